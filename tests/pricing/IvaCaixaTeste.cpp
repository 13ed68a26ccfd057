#include "PrecosBase.h"

#include "pricing/KilmoIvaCaixa.h"

namespace {

class IvaCaixa : public PrecosTeste {
protected:
    IvaCaixa() : PrecosTeste({"Clientes", "Fornece", "TabTipoMov", "ParamGeral_IvaCaixa"}) {
        executar("INSERT INTO Clientes (Codigo, IvaCaixa) VALUES ('CI', 1);"
                 "INSERT INTO Clientes (Codigo, IvaCaixa) VALUES ('CN', 0);"
                 "INSERT INTO Fornece (Codigo, IvaCaixa) VALUES ('FI', 1);"
                 "INSERT INTO TabTipoMov (Codigo, IvaCaixa, AfectaCli, AfectaFor) VALUES ('TI', 1, 'D+', 'NA');"
                 "INSERT INTO TabTipoMov (Codigo, IvaCaixa, AfectaCli, AfectaFor) VALUES ('TN', 0, 'D+', 'C+');"
                 "INSERT INTO ParamGeral_IvaCaixa (DataInicial, DataFinal, NumMesesLiquidacao) "
                 "VALUES ('2013-01-01', '2014-06-30', 1);");
    }
};

} // namespace

TEST_F(IvaCaixa, RegimeEIntervenientes) {
    db::Ligacao& lig = srv.lig();
    EXPECT_TRUE(Kilmo::IvaCaixa_EmRegimeIvaCaixa(lig, "C", "CI", "TI"));
    EXPECT_FALSE(Kilmo::IvaCaixa_EmRegimeIvaCaixa(lig, "c", "CI", "TI"));
    EXPECT_TRUE(Kilmo::IvaCaixa_EmRegimeIvaCaixa(lig, "F", "FI", "TI"));
    EXPECT_FALSE(Kilmo::IvaCaixa_EmRegimeIvaCaixa(lig, "F", "CI", "TI")); // suppliers read Fornece
    struct Caso {
        const char *cliFor, *terceiro, *tipo;
        int resposta;
        bool esperado;
        const char* mensagem; // the first box, or nullptr for none
        size_t pedidos;
    } casos[] = {
        {"C", "CI", "", 1, true, nullptr, 0},
        {"C", " ", "TI", 1, true, nullptr, 0},
        {"C", "CI", "TI", 1, true, nullptr, 0},
        {"C", "CN", "TN", 1, true, nullptr, 0},
        {"F", "XX", "TI", 1, true, nullptr, 0}, // the type does not concern suppliers
        {"C", "CN", "TI", 1, false, "Não pode Utilizar este Tipo de Movimento para esta Entidade.", 1},
        {"C", "CI", "TN", 1, true, "Note que este Tipo de Movimento não está no Regime de IVA de Caixa.", 2},
        {"C", "CI", "TN", 2, false, "Note que este Tipo de Movimento não está no Regime de IVA de Caixa.", 2},
    };
    for (const Caso& c : casos) {
        Prompt::RespostasGravadas respostas;
        respostas.responder(1);
        respostas.responder(c.resposta);
        EXPECT_EQ(Kilmo::IvaCaixa_ValidaIntervenientes(lig, c.cliFor, c.terceiro, c.tipo), c.esperado)
            << c.terceiro << " " << c.tipo;
        ASSERT_EQ(respostas.pedidos().size(), c.pedidos) << c.terceiro << " " << c.tipo;
        if (c.mensagem) {
            EXPECT_EQ(respostas.pedidos()[0].titulo, "CONTROLO DE REGIME DE IVA DE CAIXA");
            EXPECT_EQ(respostas.pedidos()[0].texto,
                      QString(c.mensagem) + "\r\n\r\nTipo: " + c.tipo + "\r\nEntidade: " + c.terceiro);
        }
    }
}

TEST_F(IvaCaixa, DataDeVencimento) {
    struct Caso {
        const char *tipo, *data, *esperado;
    } casos[] = {
        {"TI", "2014-01-31", "2014-02-28"}, {"TI", "2014-07-01", ""}, {"TN", "2014-01-31", ""},
        {"TI", "2012-12-31", ""},
    };
    for (const Caso& c : casos) EXPECT_EQ(Kilmo::IvaCaixa_DataVenc(srv.lig(), c.tipo, c.data), QString(c.esperado)) << c.data;
    executar("UPDATE ParamGeral_IvaCaixa SET NumMesesLiquidacao=0");
    EXPECT_EQ(Kilmo::IvaCaixa_DataVenc(srv.lig(), "TI", "2014-01-31"), QString());
}
