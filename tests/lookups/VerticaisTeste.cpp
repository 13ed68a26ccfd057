// The trades' lookups through their members: the browse default, the
// shapes the rows choose (a further control, a label that is a variable,
// a connection opened per call, the caller's join, DISTINCT word and
// connection, any widget as a control) and the members with a rule of
// their own.
#include "BasePesquisas.h"

#include "core/Sessao.h"
#include "lookups/PesquisaVerticais.h"
#include "platform/Moeda.h"

#include <QComboBox>

using namespace Lookups;
using namespace PesquisaTabelas;

namespace {

class Verticais : public teste::BasePesquisas {
protected:
    // The texts and icons of the messages shown since the last call.
    QList<QPair<QString, QString>> avisos() {
        QList<QPair<QString, QString>> r;
        for (const auto& p : respostas.pedidos())
            r << qMakePair(p.texto, p.extra.value("icone").toString());
        respostas.limpar();
        return r;
    }
    QLineEdit* caixa() { return new QLineEdit(&form); }
};

// Left out, the browse flag is the row's: the CRM members validate, the others browse.
TEST_F(Verticais, NavegarPorDefeito) {
    inserir("CRMTabZonas", {{"Codigo", "007"}, {"Descricao", "Norte"}});
    inserir("HotelTabQuartos", {{"Codigo", "0012"}, {"Descricao", "Suite"}});
    txt->setText(QStringLiteral("7"));
    EXPECT_EQ(CRMZonas(txt, lbl), Resultado::Encontrado);
    EXPECT_EQ(txt->text(), QStringLiteral("007"));
    EXPECT_EQ(lbl->text(), QStringLiteral("Norte"));
    EXPECT_TRUE(pedidos.empty());

    txt->setText(QStringLiteral("12"));
    escolher({"0012", "Suite"});
    EXPECT_EQ(Hotel_Quartos(txt, lbl), Resultado::Escolhido);
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].chave, QString()); // the typed code is no search text
    EXPECT_EQ(pedidos[0].tabela, QStringLiteral("HotelTabQuartos"));

    // A caller's flag is set by a prefix and its condition stays as given.
    bool browse = false;
    const QString extra = QStringLiteral(" And Descricao<>''");
    txt->setText(QStringLiteral("\\no"));
    escolher({"007", "Norte"});
    EXPECT_EQ(CRMZonas(txt, lbl, browse, extra), Resultado::Escolhido);
    EXPECT_TRUE(browse);
    EXPECT_EQ(pedidos.back().where, extra);
    EXPECT_EQ(extra, QStringLiteral(" And Descricao<>''"));
}

// Budgets: the year box, as typed, limits a validation; number and year come back.
TEST_F(Verticais, OrcamentosObrasPorAno) {
    inserir("MovOrcamento", {{"NumeroDoc", "00000012"}, {"AnoDoc", "2013"}, {"ClienteDescricao", "Ana"}});
    inserir("MovOrcamento", {{"NumeroDoc", "00000012"}, {"AnoDoc", "2014"}, {"ClienteDescricao", "Rui"}});
    QLineEdit* ano = caixa();
    txt->setText(QStringLiteral("12"));
    ano->setText(QStringLiteral("2014"));
    EXPECT_EQ(Orcamentos_Obras(txt, ano, false), Resultado::Encontrado);
    EXPECT_EQ(txt->text(), QStringLiteral("00000012"));
    EXPECT_EQ(ano->text(), QStringLiteral("2014"));

    // A blank in front of the year is part of it: no such budget, both boxes emptied.
    ano->setText(QStringLiteral(" 2014"));
    EXPECT_EQ(Orcamentos_Obras(txt, ano, false), Resultado::Inexistente);
    EXPECT_EQ(txt->text(), QString());
    EXPECT_EQ(ano->text(), QString());
    EXPECT_EQ(avisos(), (QList<QPair<QString, QString>>{{"Orçamento Inexistente", "critico"}}));

    // No year: the first budget of that number, whose year fills the box.
    txt->setText(QStringLiteral("12"));
    EXPECT_EQ(Orcamentos_Obras(txt, ano, false), Resultado::Encontrado);
    EXPECT_FALSE(ano->text().isEmpty());

    // A browse asks no year and copies the number and the year chosen.
    ano->setText(QStringLiteral("2013"));
    txt->setText(QStringLiteral("\\Ru"));
    escolher({"00000012", "Rui", "2014"});
    EXPECT_EQ(Orcamentos_Obras(txt, ano), Resultado::Escolhido);
    EXPECT_EQ(pedidos.back().where, QString());
    EXPECT_EQ(pedidos.back().campo, QStringLiteral("ClienteDescricao"));
    EXPECT_EQ(ano->text(), QStringLiteral("2014"));
}

// Employees: an inactive one is taken with a notice; the works
// configuration may limit the dialog to active employees.
TEST_F(Verticais, EmpregadosObrasActivos) {
    inserir("Empregados", {{"Codigo", "0012"}, {"Nome", "Ana"}, {"Activo", 0}});
    inserir("Empregados", {{"Codigo", "0013"}, {"Nome", "Rui"}});
    txt->setText(QStringLiteral("12"));
    EXPECT_EQ(Empregados_Obras(txt, lbl, false), Resultado::Encontrado);
    EXPECT_EQ(txt->text(), QStringLiteral("0012"));
    EXPECT_EQ(lbl->text(), QStringLiteral("Ana"));
    EXPECT_EQ(avisos(), (QList<QPair<QString, QString>>{{"Este Empregado não está Activo.", "informacao"}}));

    txt->setText(QStringLiteral("13")); // Activo NULL: no notice
    EXPECT_EQ(Empregados_Obras(txt, lbl, false), Resultado::Encontrado);
    EXPECT_TRUE(avisos().isEmpty());

    // A query that fails is reported, never as an inactive employee.
    txt->setText(QStringLiteral("12"));
    EXPECT_EQ(Empregados_Obras(txt, lbl, false, QStringLiteral(" And Nada=1")), Resultado::Erro);
    const auto a = avisos();
    ASSERT_EQ(a.size(), 1);
    EXPECT_NE(a[0].first, QStringLiteral("Este Empregado não está Activo."));

    struct Caso {
        QVariant valor;
        QString where;
    };
    for (const Caso& c : {Caso{1, " and Activo=1 "}, Caso{0, ""}, Caso{2, ""}}) {
        ASSERT_TRUE(srv.lig().executar(QStringLiteral("DELETE FROM ConfigObras")));
        inserir("ConfigObras", {{"MostrarApenasEmpregadosActivos", c.valor}});
        txt->setText(QStringLiteral("/1"));
        EXPECT_EQ(Empregados_Obras(txt, lbl), Resultado::Cancelado);
        EXPECT_EQ(pedidos.back().where, c.where) << c.valor.toInt();
        EXPECT_EQ(pedidos.back().campo, QStringLiteral("Codigo"));
    }
}

// Items: the customers' items when the caller passes a condition.
TEST_F(Verticais, ItemsNormaTransitEscolheTabela) {
    inserir("TabItem", {{"Codigo", "00012"}, {"Descricao", "Porca"}});
    inserir("CliItem", {{"Item", "00012"}, {"Descricao", "Parafuso"}, {"Cliente", "C1"}});
    txt->setText(QStringLiteral("12"));
    EXPECT_EQ(Items_Norma_Transit(txt, lbl, false, QStringLiteral("  ")), Resultado::Encontrado);
    EXPECT_EQ(lbl->text(), QStringLiteral("Porca"));
    txt->setText(QStringLiteral("12"));
    EXPECT_EQ(Items_Norma_Transit(txt, lbl, false, QStringLiteral(" And Cliente='C1'")), Resultado::Encontrado);
    EXPECT_EQ(lbl->text(), QStringLiteral("Parafuso"));
    txt->setText(QStringLiteral("/1"));
    EXPECT_EQ(Items_Norma_Transit(txt, lbl, false, QStringLiteral(" And Cliente='C1'")), Resultado::Cancelado);
    EXPECT_EQ(pedidos.back().tabela, QStringLiteral("CliItem"));
    EXPECT_EQ(pedidos.back().campo, QStringLiteral("Item"));
}

// Bonuses: the amount, as money, in the caller's variable; never a 0 that
// reads as found.
TEST_F(Verticais, MovBonusMontante) {
    inserir("MovBonus", {{"Numero", "00000015"}, {"Bonus", 1234.5}});
    QVariant bonus;
    txt->setText(QStringLiteral("15"));
    EXPECT_EQ(MovBonus(txt, bonus, false), Resultado::Encontrado);
    EXPECT_EQ(txt->text(), QStringLiteral("00000015"));
    ASSERT_TRUE(bonus.canConvert<Moeda>());
    EXPECT_EQ(bonus.value<Moeda>(), Moeda::fromString(QStringLiteral("1234.5")).value());

    txt->setText(QStringLiteral("16"));
    EXPECT_EQ(MovBonus(txt, bonus, false, QString(), QStringLiteral("Sem bónus")), Resultado::Inexistente);
    EXPECT_EQ(bonus.toString(), QStringLiteral("Sem bónus"));

    txt->setText(QStringLiteral("15"));
    bonus = QVariant::fromValue(Moeda::fromString(QStringLiteral("9")).value());
    EXPECT_EQ(MovBonus(txt, bonus, false, QStringLiteral(" And Nada=1")), Resultado::Erro);
    EXPECT_NE(bonus.metaType(), QMetaType::fromType<Moeda>());
    EXPECT_EQ(bonus.toString(), QString());

    txt->setText(QStringLiteral("\\15"));
    escolher({"00000015", "1,234.50"});
    EXPECT_EQ(MovBonus(txt, bonus), Resultado::Escolhido);
    EXPECT_EQ(pedidos.back().campo, QStringLiteral("Numero"));
    EXPECT_EQ(bonus.value<Moeda>(), Moeda::fromString(QStringLiteral("1234.5")).value());

    escolher({});
    EXPECT_EQ(MovBonus(txt, bonus, true, QString(), QStringLiteral("Nenhum")), Resultado::Cancelado);
    EXPECT_EQ(bonus.toString(), QStringLiteral("Nenhum"));
}

// Finished products: the product rule, then the code resolved (a barcode
// gives its base product).
TEST_F(Verticais, NomenclaturaResolveCodigo) {
    inserir("nomenclatura", {{"ProdutoAcabado", "000000000000123"}, {"DescProdutoAcabado", "Mesa"}});
    inserir("Produtos", {{"Codigo", "P9"}, {"Descricao", "Cadeira"}});
    inserir("ProdutosCodigosBarras", {{"CodigoBarras", "5601234"}, {"ProdutoBase", "P9"}});
    inserir("nomenclatura", {{"ProdutoAcabado", "P9"}, {"DescProdutoAcabado", "Cadeira"}});
    txt->setText(QStringLiteral("123"));
    EXPECT_EQ(Nomenclatura_Prod(txt, lbl, false), Resultado::Encontrado);
    EXPECT_EQ(txt->text(), QStringLiteral("000000000000123"));
    EXPECT_EQ(lbl->text(), QStringLiteral("Mesa"));
    blnZerarProduto = 0;
    txt->setText(QStringLiteral("5601234"));
    EXPECT_EQ(Nomenclatura_Prod(txt, lbl, false), Resultado::Encontrado);
    EXPECT_EQ(txt->text(), QStringLiteral("P9"));
    EXPECT_TRUE(avisos().isEmpty());
}

// The maintenance product's database, opened for each call: found there,
// departments padded only when its parameters say so, and a database that
// cannot be reached is told once and keeps the typed code.
TEST_F(Verticais, BaseDeManutencao) {
    outrasBases();
    ASSERT_TRUE(brenvic.inserirLinha("TabClientes", {{"Codigo", "0000000007"}, {"Descricao", "Cliente Brenvic"}}).has_value());
    ASSERT_TRUE(brenvic.inserirLinha("TabDepart", {{"Codigo", "000007"}, {"Descricao", "Seis"}}).has_value());
    ASSERT_TRUE(brenvic.inserirLinha("TabDepart", {{"Codigo", "7"}, {"Descricao", "Um"}}).has_value());
    inserir("TabClientes", {{"Codigo", "0000000008"}, {"Descricao", "Da empresa"}});
    txt->setText(QStringLiteral("7"));
    EXPECT_EQ(Clientes_WBrenvic(txt, lbl, false), Resultado::Encontrado);
    EXPECT_EQ(lbl->text(), QStringLiteral("Cliente Brenvic"));
    txt->setText(QStringLiteral("8"));
    EXPECT_EQ(Clientes_WBrenvic(txt, lbl, false), Resultado::Inexistente);
    EXPECT_EQ(avisos(), (QList<QPair<QString, QString>>{{"Clientes Inexistente (WBrenvic)", "critico"}}));

    struct Caso {
        QVariant zera;
        QString codigo, descricao;
    };
    for (const Caso& c : {Caso{1, "000007", "Seis"}, Caso{0, "7", "Um"}, Caso{QVariant(), "7", "Um"}}) {
        ASSERT_TRUE(brenvic.executar(QStringLiteral("DELETE FROM ParamGeral")));
        ASSERT_TRUE(brenvic.inserirLinha("ParamGeral", {{"ZeraDepart", c.zera}}).has_value());
        txt->setText(QStringLiteral("7"));
        EXPECT_EQ(Depart_WBrenvic(txt, lbl, false), Resultado::Encontrado);
        EXPECT_EQ(txt->text(), c.codigo);
        EXPECT_EQ(lbl->text(), c.descricao);
    }

    // A browse runs on the call's own connection.
    txt->setText(QStringLiteral("\\Cli"));
    escolher({"0000000007", "Cliente Brenvic"});
    EXPECT_EQ(Tecnicos_WBrenvic(txt, lbl), Resultado::Escolhido);
    ASSERT_NE(pedidos.back().ligacao, nullptr);

    // Unreachable: one message, the code stays as typed, the label is cleared.
    ASSERT_TRUE(srv.lig().executar(QStringLiteral("UPDATE WBrenvic SET Empresa='9999'")));
    for (auto* membro : {&Clientes_WBrenvic, &Depart_WBrenvic}) {
        txt->setText(QStringLiteral(" 7 "));
        lbl->setText(QStringLiteral("Antiga"));
        EXPECT_EQ(membro(txt, lbl, false, QString(), QString()), Resultado::Erro);
        EXPECT_EQ(txt->text(), QStringLiteral("7"));
        EXPECT_EQ(lbl->text(), QString());
        EXPECT_EQ(avisos().size(), 1);
    }
    ASSERT_TRUE(srv.lig().executar(QStringLiteral("DELETE FROM WBrenvic")));
    txt->setText(QStringLiteral("7"));
    EXPECT_EQ(Clientes_WBrenvic(txt, lbl, false), Resultado::Erro);
    EXPECT_EQ(avisos(), (QList<QPair<QString, QString>>{{"Não definiu a ligação ao WBrenvic", "critico"}}));
}

// Accounting: departments and programmes from the accounting database, on
// a connection of the call; an unreachable one is told once.
TEST_F(Verticais, BaseDaContabilidade) {
    outrasBases();
    ASSERT_TRUE(contab.inserirLinha("CRV_TabProgramas", {{"Codigo", "P1"}, {"Descricao", "Programa Um"}}).has_value());
    txt->setText(QStringLiteral("P1"));
    EXPECT_EQ(CRV_Programas(txt, lbl, false), Resultado::Encontrado);
    EXPECT_EQ(lbl->text(), QStringLiteral("Programa Um"));
    txt->setText(QStringLiteral("P2"));
    EXPECT_EQ(CRV_Programas(txt, lbl, false, QString(), QStringLiteral("Nenhum")), Resultado::Inexistente);
    EXPECT_EQ(lbl->text(), QStringLiteral("Nenhum"));
    EXPECT_EQ(avisos(), (QList<QPair<QString, QString>>{{"Programa Inexistente (CRV)", "critico"}}));

    ASSERT_TRUE(srv.lig().executar(QStringLiteral("UPDATE ParamGeral SET ServerSNC=''")));
    txt->setText(QStringLiteral("P1"));
    EXPECT_EQ(CRV_Departamentos(txt, lbl, false), Resultado::Erro);
    EXPECT_EQ(txt->text(), QStringLiteral("P1"));
    const auto a = avisos();
    ASSERT_EQ(a.size(), 1);
    EXPECT_TRUE(a[0].first.contains(QStringLiteral("Contabilidade"))) << a[0].first.toStdString();
}

// The veterinary shape: the code as typed, the caller's connection (given
// the main one when it named none), join and DISTINCT word.
TEST_F(Verticais, Veterinario) {
    inserir("Clientes", {{"Codigo", "C1"}, {"Descricao", "Dono"}});
    inserir("Vet_TabAnimais", {{"NumSanitario", "123"}, {"Descricao", "Vaca"}, {"ProprietarioActual", "C1"}});
    db::Ligacao* conn = nullptr;
    txt->setText(QStringLiteral("123"));
    EXPECT_EQ(Animal_Vet(txt, lbl, false, QString(), QString(), 8, QString(), QString(), conn),
              Resultado::Encontrado);
    EXPECT_EQ(conn, &ConnEmpresa);
    EXPECT_EQ(lbl->text(), QStringLiteral("Vaca"));
    txt->setText(QStringLiteral(" 123"));
    EXPECT_EQ(Animal_Vet(txt, lbl, false), Resultado::Inexistente);
    EXPECT_EQ(avisos(), (QList<QPair<QString, QString>>{{"Animal não encontrado!", "critico"}}));

    // A connection that is not open: reported, nothing written.
    db::Ligacao fechada;
    db::Ligacao* outra = &fechada;
    txt->setText(QStringLiteral("123"));
    lbl->setText(QStringLiteral("Antiga"));
    EXPECT_EQ(Animal_Vet(txt, lbl, false, QString(), QString(), 8, QString(), QString(), outra), Resultado::Erro);
    EXPECT_EQ(txt->text(), QStringLiteral("123"));
    EXPECT_EQ(outra, &fechada);

    // The dialog lists the owner's name through the outer join, on the engine.
    txt->setText(QStringLiteral("\\Va"));
    escolher({"123", "Vaca", "Dono"});
    EXPECT_EQ(Animal_Vet(txt, lbl, false, QString(), QString(), 8, QString(), QStringLiteral("Distinct")),
              Resultado::Escolhido);
    EXPECT_EQ(pedidos.back().order, QStringLiteral(" Order by Vet_TabAnimais.Descricao"));
    Pesquisa::PedidoConsulta pc;
    pc.select = pedidos.back().select;
    pc.tabelaBase = pedidos.back().tabela;
    db::Recordset rs = srv.lig().abrirRs(Pesquisa::compor(pc, srv.lig().dialecto().sabor()).sql);
    ASSERT_TRUE(rs.aberto() && !rs.eof()) << srv.lig().lastError().mensagem.toStdString();
    EXPECT_EQ(rs.texto(QStringLiteral("CDescricao")), QStringLiteral("Dono"));
}

// The agricultural shape: the caller's join narrows both selects.
TEST_F(Verticais, AgricolaComJuncao) {
    inserir("CRV_TabZonas", {{"Codigo", "00007"}, {"Descricao", "Vale"}});
    inserir("CRV_TabMeios", {{"Codigo", "00008"}, {"Descricao", "Tractor"}});
    const QString juncao = QStringLiteral(" inner join CRV_TabMeios on CRV_TabMeios.Codigo=CRV_TabZonas.Codigo ");
    txt->setText(QStringLiteral("7"));
    EXPECT_EQ(CRV_Zonas(txt, lbl, false), Resultado::Encontrado);
    txt->setText(QStringLiteral("7"));
    EXPECT_EQ(CRV_Zonas(txt, lbl, false, QString(), QString(), juncao, QStringLiteral("Distinct")),
              Resultado::Inexistente);
    txt->setText(QStringLiteral("\\Va"));
    escolher({});
    EXPECT_EQ(CRV_Terras(txt, lbl), Resultado::Cancelado);
    EXPECT_EQ(pedidos.back().campo, QStringLiteral("CRV_TabTerras.Descricao"));
    EXPECT_EQ(pedidos.back().campos.at(1).campo, QStringLiteral("CRV_TabTerras.Descricao"));
}

// Further controls: a machine's year, a budget's series (only from the
// dialog), a contract's revision and subject, a print model's description
// in a variable.
TEST_F(Verticais, ControlosAdicionais) {
    inserir("TabMaquinas", {{"Codigo", "M7"}, {"Descricao", "Grua"}, {"Ano", "2001"}});
    QLineEdit* ano = caixa();
    txt->setText(QStringLiteral("M7"));
    EXPECT_EQ(Maquinas_Obras(txt, lbl, ano, false), Resultado::Encontrado);
    EXPECT_EQ(ano->text(), QStringLiteral("2001"));
    txt->setText(QStringLiteral("M8"));
    EXPECT_EQ(Maquinas_Obras(txt, lbl, ano, false, QString(), QStringLiteral("Nenhuma")), Resultado::Inexistente);
    EXPECT_EQ(ano->text(), QString());
    EXPECT_EQ(lbl->text(), QStringLiteral("Nenhuma"));

    QLineEdit* serie = caixa();
    serie->setText(QStringLiteral("A"));
    txt->setText(QStringLiteral("99"));
    EXPECT_EQ(ORC_Orcamentos(txt, lbl, serie, false), Resultado::Inexistente);
    EXPECT_EQ(serie->text(), QStringLiteral("A"));
    escolher({"0000000001", "B", "Obra nova", "Cliente"});
    EXPECT_EQ(ORC_Orcamentos(txt, lbl, serie), Resultado::Escolhido);
    EXPECT_EQ(serie->text(), QStringLiteral("B"));
    EXPECT_EQ(lbl->text(), QStringLiteral("Obra nova"));

    inserir("PRVMovContratos", {{"Processo", "0000000007"}, {"Revisao", "R2"}, {"Assunto", "Limpeza"}});
    QLineEdit* revisao = caixa();
    QVariant assunto;
    txt->setText(QStringLiteral("7"));
    EXPECT_EQ(PRV_MovContratos(txt, revisao, assunto, false), Resultado::Encontrado);
    EXPECT_EQ(revisao->text(), QStringLiteral("R2"));
    EXPECT_EQ(assunto.toString(), QStringLiteral("Limpeza"));
    escolher({});
    EXPECT_EQ(PRV_MovContratos(txt, revisao, assunto, true, QString(), QStringLiteral("Nada")), Resultado::Cancelado);
    EXPECT_EQ(pedidos.back().order, QStringLiteral(" Order by Processo,Revisao"));
    EXPECT_EQ(revisao->text(), QString());
    EXPECT_EQ(assunto.toString(), QStringLiteral("Nada"));

    inserir("PRVTabModelosPrint", {{"Codigo", "0003"}, {"Descricao", "Modelo A"}});
    QVariant modelo;
    txt->setText(QStringLiteral("3"));
    EXPECT_EQ(PRV_ModelosPRINT(txt, modelo, false), Resultado::Encontrado);
    EXPECT_EQ(modelo.toString(), QStringLiteral("Modelo A"));
}

// The control adapter: any widget with a value serves as code box or label;
// one without a value is skipped.
TEST_F(Verticais, QualquerControlo) {
    inserir("TabSeccoesObra", {{"Codigo", "0002"}, {"Descricao", "Cofragem"}});
    inserir("PindraItems", {{"Codigo", "007"}, {"Descricao", "Contentor"}});
    auto* combo = new QComboBox(&form);
    combo->setEditable(true);
    combo->setEditText(QStringLiteral("2"));
    EXPECT_EQ(Seccoes_Obras(combo, lbl, false, QString(), QString(), 12), Resultado::Encontrado);
    EXPECT_EQ(combo->currentText(), QStringLiteral("0002"));
    EXPECT_EQ(lbl->text(), QStringLiteral("Cofragem"));

    QLineEdit* descricao = caixa();
    txt->setText(QStringLiteral("7"));
    EXPECT_EQ(Items_Pindra(txt, descricao, false), Resultado::Encontrado);
    EXPECT_EQ(descricao->text(), QStringLiteral("Contentor"));

    QWidget semValor(&form);
    txt->setText(QStringLiteral("7"));
    EXPECT_EQ(Items_Pindra(txt, &semValor, false), Resultado::Encontrado);
    EXPECT_FALSE(semValor.property("text").isValid()); // nothing was added to it
    EXPECT_EQ(txt->text(), QStringLiteral("007"));
}

} // namespace
