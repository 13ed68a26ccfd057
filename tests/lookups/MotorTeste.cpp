// Every row of the definitions table through the engine, over a company that
// holds one record of the row's table: found (with the row's own preparation
// of the typed code), not found, hostile text, a failing read, a refused
// right, and a browse asked with a prefix.
#include "BasePesquisas.h"

using namespace Lookups;

namespace {

struct Amostra {
    QString tabela;        // where the record goes
    QString tabelaChamada; // the table named by the call (caller-named tables)
    int largura = -1;
    QString digitado, guardado;
    QVariantMap extra; // further columns of the record
    // Records the row's join needs, in the tables it joins.
    QList<QPair<QString, QVariantMap>> antes;
    bool descricaoNoRegisto = true; // the description is a column of the row's own table
    QString descricaoLida;          // the description the lookup shows, when it is computed
};

Amostra amostra(const Definicao& d) {
    Amostra a;
    a.tabela = QString::fromUtf8(d.tabela);
    const QString membro = QString::fromUtf8(d.membro);
    if (a.tabela == QLatin1String("%T")) {
        a.tabela = membro == QLatin1String("Encomendas") ? QStringLiteral("CliMovEnc")
                                                         : QStringLiteral("TabVendedor");
        a.tabelaChamada = a.tabela;
    }
    switch (d.preparacao) {
    case Preparacao::Zeros: {
        // A caller-named table (the salesmen's) is padded as its own lookup pads it.
        const int w = d.largura > 0 ? d.largura : 2;
        if (d.largura <= 0) a.largura = 2;
        a.digitado = QStringLiteral("7");
        a.guardado = a.digitado.rightJustified(w, u'0');
        break;
    }
    case Preparacao::Maiusculas:
        a.digitado = QStringLiteral("ab7");
        a.guardado = QStringLiteral("AB7");
        break;
    case Preparacao::ZerarCliente:
    case Preparacao::ZerarFornece:
        a.digitado = QStringLiteral("7");
        a.guardado = QStringLiteral("0000000007");
        break;
    case Preparacao::Produto:
        a.digitado = QStringLiteral("7");
        a.guardado = QStringLiteral("000000000000007");
        break;
    case Preparacao::TiraPontos:
        a.digitado = QStringLiteral("2.1.1");
        a.guardado = QStringLiteral("211");
        break;
    case Preparacao::Nenhuma:
    case Preparacao::Intacto:
        a.digitado = a.guardado = QStringLiteral("K7");
        break;
    }
    const QString descricao = QStringLiteral("Descrição em ") + a.tabela;
    if (a.tabela == QLatin1String("PontosCartoes")) {
        a.extra = {{"TipoCartao", "T1"}};
        a.antes << qMakePair(QStringLiteral("PontosTiposCartoes"), QVariantMap{{"Codigo", "T1"}, {"Descricao", descricao}});
        a.descricaoNoRegisto = false;
    }
    if (a.tabela == QLatin1String("CalculoDescontos")) {
        a.extra = {{"Tipo", "FT"}, {"Numero", "1"}, {"Data", "2014"}};
        a.descricaoNoRegisto = false;
        a.descricaoLida = QStringLiteral("FT / 1 / 2014");
    }
    if (a.tabela == QLatin1String("Lotes"))
        a.antes << qMakePair(QStringLiteral("Produtos"), QVariantMap{{"Codigo", descricao}, {"Descricao", "Acabado"}});
    if (a.tabela == QLatin1String("ContaBan")) a.extra = {{"Banco", "01"}};
    if (a.tabela == QLatin1String("ClientesMoradas")) a.extra = {{"Cliente", "C1"}};
    if (a.tabela == QLatin1String("ForneceMoradas")) a.extra = {{"Fornece", "F1"}};
    if (a.tabela == QLatin1String("TabLotes")) a.extra = {{"Produto", "P1"}};
    if (a.tabela == QLatin1String("Contas")) a.extra = {{"Tipo", "M"}};
    return a;
}

class MotorTabela : public teste::BasePesquisas {};

TEST_F(MotorTabela, CadaLinhaDaTabela) {
    outrasBases();
    inserir("Bancos", {{"Codigo", "01"}, {"Descricao", "Banco"}});
    db::Ligacao fechada;
    QStringList usadas;
    int linhas = 0;
    for (const Definicao& d : definicoes()) {
        if (!*d.selectValida) continue; // browse-only members have tests of their own
        ++linhas;
        const QString membro = QString::fromUtf8(d.membro);
        SCOPED_TRACE(membro.toStdString());
        const Amostra a = amostra(d);
        QVariantMap registo = a.extra;
        registo.insert(QString::fromUtf8(d.lidoCodigo), a.guardado);
        const QString descricao =
            a.descricaoLida.isEmpty() ? QStringLiteral("Descrição em ") + a.tabela : a.descricaoLida;
        if (d.lidoDescricao && a.descricaoNoRegisto) registo.insert(QString::fromUtf8(d.lidoDescricao), descricao);
        db::Ligacao& lig = d.base == Base::Manutencao      ? brenvic
                           : d.base == Base::Contabilidade ? contab
                                                           : srv.lig();
        // A record whose NumRegisto is not above zero does not exist.
        const QString apagado = QStringLiteral("Z8");
        if (!usadas.contains(a.tabela)) {
            // Members that share a table share the record.
            for (const auto& [tabela, valores] : a.antes)
                ASSERT_TRUE(lig.inserirLinha(tabela, valores).has_value()) << tabela.toStdString();
            ASSERT_TRUE(lig.inserirLinha(a.tabela, registo).has_value())
                << a.tabela.toStdString() << ": " << lig.lastError().mensagem.toStdString();
            QVariantMap zero = registo;
            zero.insert(QString::fromUtf8(d.lidoCodigo), preparar(d, apagado, a.largura >= 0 ? a.largura : d.largura));
            zero.insert(a.tabela == QLatin1String("PDocumentos") ? QStringLiteral("Record") : QStringLiteral("NumRegisto"), 0);
            ASSERT_TRUE(lig.inserirLinha(a.tabela, zero).has_value()) << lig.lastError().mensagem.toStdString();
        }
        usadas << a.tabela;
        const auto nome = [&a](const char* campo) { return QString::fromUtf8(campo).replace("%T", a.tabela); };

        enum class Caso { Encontrado, Inexistente, Apagado, Hostil, Erro, Recusado, Prefixo, Cancelado };
        for (Caso caso : {Caso::Encontrado, Caso::Inexistente, Caso::Apagado, Caso::Hostil, Caso::Erro,
                          Caso::Recusado, Caso::Prefixo, Caso::Cancelado}) {
            // Rows on a database of their own open it for each call (tested apart).
            if (caso == Caso::Erro && d.base != Base::Chamador) continue;
            SCOPED_TRACE(int(caso));
            bool browse = false;
            Chamada c = chamada(txt, lbl, browse, QString(), QStringLiteral("Nenhum"));
            c.tabela = a.tabelaChamada;
            c.largura = a.largura;
            lbl->setText(QStringLiteral("anterior"));
            mensagens();
            pedidos.clear();
            switch (caso) {
            case Caso::Encontrado:
                txt->setText(d.preparacao == Preparacao::Intacto ? a.digitado
                                                                 : QStringLiteral(" ") + a.digitado + QStringLiteral(" "));
                EXPECT_EQ(executar(d, c), Resultado::Encontrado);
                EXPECT_EQ(txt->text(), a.guardado);
                if (d.lidoDescricao) {
                    EXPECT_EQ(lbl->text(), descricao);
                }
                EXPECT_TRUE(mensagens().isEmpty());
                break;
            case Caso::Inexistente:
            case Caso::Apagado:
            case Caso::Hostil: {
                txt->setText(caso == Caso::Hostil    ? QStringLiteral("x' or '1'='1")
                             : caso == Caso::Apagado ? apagado
                                                     : QStringLiteral("Z9"));
                EXPECT_EQ(executar(d, c), Resultado::Inexistente);
                EXPECT_EQ(txt->text(), QString());
                EXPECT_EQ(lbl->text(), QStringLiteral("Nenhum"));
                ASSERT_FALSE(respostas.pedidos().empty());
                EXPECT_EQ(respostas.pedidos().back().extra.value("icone").toString(), QStringLiteral("critico"));
                const QStringList m = mensagens();
                ASSERT_EQ(m.size(), 1);
                EXPECT_TRUE(
                    m.at(0).startsWith(QString::fromUtf8(d.mensagem).section(QStringLiteral("%1"), 0, 0)))
                    << m.at(0).toStdString();
                break;
            }
            case Caso::Erro:
                c.ligacao = &fechada;
                txt->setText(a.digitado);
                EXPECT_EQ(executar(d, c), Resultado::Erro);
                EXPECT_FALSE(txt->text().isEmpty());
                EXPECT_EQ(lbl->text(), QString()); // never an unchecked code beside an old description
                EXPECT_EQ(mensagens().size(), 1);  // the failure is reported
                break;
            case Caso::Recusado:
                instalarDireito([](const QString&, const QString&) { return false; });
                txt->setText(a.digitado);
                EXPECT_EQ(executar(d, c), Resultado::Recusado);
                instalarDireito({});
                EXPECT_EQ(txt->text(), QString());
                EXPECT_EQ(mensagens().size(), 1);
                break;
            case Caso::Prefixo:
                txt->setText(QStringLiteral("\\de"));
                escolher({a.guardado, descricao, descricao});
                EXPECT_EQ(executar(d, c), Resultado::Escolhido);
                EXPECT_TRUE(browse);
                ASSERT_EQ(pedidos.size(), 1u);
                EXPECT_EQ(pedidos[0].chave, QStringLiteral("de"));
                {
                    // The dialog's statement runs on the engine.
                    Pesquisa::PedidoConsulta pc;
                    pc.select = pedidos[0].select;
                    pc.tabelaBase = pedidos[0].tabela;
                    pc.order = pedidos[0].order;
                    const Pesquisa::Consulta q = Pesquisa::compor(pc, lig.dialecto().sabor());
                    db::Recordset rs = lig.abrirRs(q.sql, q.parametros);
                    EXPECT_TRUE(rs.aberto() && rs.erro().ok()) << q.sql.toStdString() << ": "
                                                                << lig.lastError().mensagem.toStdString();
                }
                EXPECT_EQ(pedidos[0].campo, nome(d.campoDescricao));
                EXPECT_EQ(pedidos[0].order, QStringLiteral(" Order by ") + nome(d.campoDescricao));
                EXPECT_EQ(txt->text(), d.elementoCodigo == 1 ? a.guardado : descricao);
                if (d.lidoDescricao) {
                    EXPECT_EQ(lbl->text(), descricao);
                }
                break;
            case Caso::Cancelado:
                browse = true;
                txt->setText(a.digitado);
                escolher({});
                EXPECT_EQ(executar(d, c), Resultado::Cancelado);
                EXPECT_EQ(txt->text(), QString());
                EXPECT_EQ(lbl->text(), QStringLiteral("Nenhum"));
                break;
            }
        }
    }
    EXPECT_GT(linhas, 0);
}

// A browse closed without a choice empties both and shows the default label;
// one that cannot load leaves the box as it was.
TEST_F(MotorTabela, PesquisaSemEscolhaOuQueFalha) {
    txt->setText(QStringLiteral("12"));
    lbl->setText(QStringLiteral("Antigo"));
    bool browse = true;
    EXPECT_EQ(PesquisaTabelas::Vendedores(txt, lbl, browse, QString(), QStringLiteral("Nenhum")),
              Resultado::Cancelado);
    EXPECT_EQ(txt->text(), QString());
    EXPECT_EQ(lbl->text(), QStringLiteral("Nenhum"));
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].chave, QString()); // the typed code is no filter
    EXPECT_EQ(pedidos[0].order, QStringLiteral(" Order by Codigo"));

    falhaNavegacao = true;
    txt->setText(QStringLiteral("12"));
    lbl->setText(QStringLiteral("Antigo"));
    EXPECT_EQ(PesquisaTabelas::Vendedores(txt, lbl, browse), Resultado::Erro);
    EXPECT_EQ(txt->text(), QStringLiteral("12"));
    EXPECT_EQ(lbl->text(), QStringLiteral("Antigo"));
}

// The caller's extra condition takes part in the query and comes back as it
// was given; an empty box runs no query and applies the default label.
TEST_F(MotorTabela, CondicaoDoChamadorEVazio) {
    inserir("TabVendedor", {{"Codigo", "07"}, {"Descricao", "Sete"}});
    const QString extra = QStringLiteral(" and Descricao<>'Sete'");
    txt->setText(QStringLiteral("7"));
    EXPECT_EQ(PesquisaTabelas::Vendedores(txt, lbl, false, extra), Resultado::Inexistente);
    EXPECT_EQ(extra, QStringLiteral(" and Descricao<>'Sete'"));
    txt->setText(QStringLiteral("7"));
    EXPECT_EQ(PesquisaTabelas::Vendedores(txt, lbl, false, QString()), Resultado::Encontrado);
    EXPECT_EQ(lbl->text(), QStringLiteral("Sete"));

    txt->setText(QStringLiteral("   "));
    EXPECT_EQ(PesquisaTabelas::Vendedores(txt, lbl, false, QString(), QStringLiteral("Todos")),
              Resultado::Vazio);
    EXPECT_EQ(lbl->text(), QStringLiteral("Todos"));

    // A found row whose description is NULL clears the label.
    inserir("TabVendedor", {{"Codigo", "08"}});
    txt->setText(QStringLiteral("8"));
    lbl->setText(QStringLiteral("Sete"));
    EXPECT_EQ(PesquisaTabelas::Vendedores(txt, lbl, false), Resultado::Encontrado);
    EXPECT_EQ(lbl->text(), QString());
}

} // namespace
