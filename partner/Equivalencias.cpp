/*
 * Holds the five fixed table configurations and does the database work behind the partner-code
 * editors and their listing. CarregarEquivalencias builds one query per configuration: it joins
 * the company table to Tmn_Equivalencias and adds movement-type or product-reference columns when
 * the configuration asks. It can also hand rows out in slices while it reads. GravarEquivalencia
 * replaces one record's code inside a transaction and rolls back on any failed step.
 * LinhasListagem reads the stored codes joined to the records that still exist.
 */
#include "partner/Equivalencias.h"

#include "core/KilmoServidorData.h"
#include "partner/TabelasTmn.h"

#include <QElapsedTimer>

namespace Tmn {

namespace {
// Used by clients, warehouses and suppliers; Equivalência is their fourth column, which is why
// their colunaEquivalencia is 3.
const QString kColunasEntidade = "Considera Registo,0/Código,1250/Descrição,6200/Equivalência,1900/";
}

const QList<ConfigEquivalencia>& Configuracoes() {
    // Built once on the first call; the pointers Configuracao returns point into this list and
    // stay valid afterwards.
    static const QList<ConfigEquivalencia> c = {
        {kTabTipoMov, "frmTmn_TabTipoMov", "Equivalências para Tipos de Movimento", "&Localizar Tipo Mov.",
         "Tipo de Movimento", " Configurações do Tipo de Movimento seleccionado",
         "Considera Registo,0/Código,700/Descrição,3120/Módulo,600,C/Af.Clientes,700,C/Af.Fornecedores,700,C/"
         "Af.Stocks,700,C/Equivalência,1000/Movimentos,600,C/Vendas,600,C/Inventário,600,C/",
         7, true, false, "frmImpTmn_TabTipoMov", "Listagem de Equivalências para Tipos de Movimento",
         "Ordenação pelo Código do Tipo de Movimento", "Ordenação pela Descrição do Tipo de Movimento", 35,
         135},
        {kClientes, "frmTmn_Clientes", "Equivalências para Clientes", "&Localizar Cliente", "Cliente",
         " Configurações do Cliente seleccionado", kColunasEntidade, 3, false, false, "frmImpTmn_Clientes",
         "Listagem de Equivalências para Clientes", "Ordenação pelo Código do Cliente",
         "Ordenação pela Descrição do Cliente", 35, 135},
        {kProdutos, "frmTmn_Produtos", "Equivalências para Produtos", "&Localizar Produto", "Produto",
         " Configurações do Produto seleccionado",
         "Considera Registo,0/Código,1650/Descrição,5000/Ctrl de Referência,800,C/Equivalência,1900/", 4,
         false, true, "frmImpTmn_Produtos", "Listagem de Equivalências para Produtos",
         "Ordenação pelo Código do Produto", "Ordenação pela Descrição do Produto", 40, 140},
        {kArmazens, "frmTmn_Armazens", "Equivalências para Armazéns", "&Localizar Armazém", "Armazém",
         " Configurações do Armazém seleccionado ", kColunasEntidade, 3, false, false, "frmImpTmn_Armazens",
         "Listagem de Equivalências para Armazéns", "Ordenação pelo Código do Armazém",
         "Ordenação pela Descrição do Armazém", 35, 135},
        {kFornece, "frmTmn_Fornecedores", "Equivalências para Fornecedores", "&Localizar Fornecedor",
         "Fornecedor", " Configurações do Fornecedor seleccionado", kColunasEntidade, 3, false, false,
         "frmImpTmn_Fornecedores", "Listagem de Equivalências para Fornecedores",
         "Ordenação pelo Código do Fornecedor", "Ordenação pela Descrição do Fornecedor", 35, 135},
    };
    return c;
}

const ConfigEquivalencia* Configuracao(const QString& nome) {
    // The first configuration whose table, editor or listing name matches wins.
    const QString n = nome.trimmed();
    for (const ConfigEquivalencia& c : Configuracoes())
        if (n.compare(c.tabela, Qt::CaseInsensitive) == 0 ||
            n.compare(c.nomeForm, Qt::CaseInsensitive) == 0 ||
            n.compare(c.nomeFormListagem, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

std::optional<QList<LinhaEquivalencia>> CarregarEquivalencias(db::Ligacao& lig, const ConfigEquivalencia& cfg,
                                                              const std::optional<QString>& codigo,
                                                              const FatiaEquivalencias& porFatia) {
    const QString t = cfg.tabela;
    // Codigo is qualified because the joined Tmn_Equivalencias has a Codigo of its own.
    QString colunas = t + ".Codigo, " + t + ".Descricao";
    if (cfg.tiposMovimento) colunas += ", Modulo, AfectaCli, AfectaFor, AfectaStk";
    if (cfg.controloReferencia) colunas += ", " + t + ".Referencia";
    // COALESCE makes a record without a partner row read as empty text instead of NULL.
    colunas += ", COALESCE(e.Equivalencia, '') AS MEquivalencia";
    if (cfg.tiposMovimento)
        colunas += ", COALESCE(e.Movimento, '') AS MMovimento, COALESCE(e.Venda, '') AS MVenda,"
                   " COALESCE(e.Inventario, '') AS MInventario";
    QString sql = "SELECT " + colunas + " FROM " + t + lig.dialecto().semBloqueio() +
                  " LEFT OUTER JOIN Tmn_Equivalencias e ON (e.Tabela = ? AND e.Codigo = " + t + ".Codigo)";
    sql += cfg.tiposMovimento ? " WHERE (Modulo = 'FC' OR Modulo = 'FF' OR Modulo = 'ST') AND GuiaTransp <> 1"
                              : " WHERE " + t + ".Codigo <> ''";
    // The parameters follow the placeholders in order: the table name for e.Tabela first, then the
    // optional code.
    QVariantList params{t};
    if (codigo) {
        sql += " AND " + t + ".Codigo = ?";
        params << *codigo;
    }
    sql += cfg.tiposMovimento ? " ORDER BY Modulo, AfectaCli, AfectaFor, AfectaStk, " + t + ".Descricao"
                              : " ORDER BY " + t + ".Descricao";
    db::Recordset rs = lig.abrirRs(sql, params);
    if (!rs.aberto()) return std::nullopt;
    QList<LinhaEquivalencia> linhas;
    QElapsedTimer fatia;
    fatia.start();
    for (; !rs.eof(); rs.moveNext()) {
        // Checked only when the row count is a multiple of 64 and 25 ms have passed; for example,
        // 64 rows read in 30 ms are handed over, the list is emptied and the clock restarts.
        if (porFatia && (linhas.size() & 63) == 0 && fatia.elapsed() >= 25) {
            // A false answer stops the reading; the rows not yet handed over are dropped.
            if (!porFatia(linhas)) return QList<LinhaEquivalencia>();
            linhas.clear();
            fatia.restart();
        }
        LinhaEquivalencia l;
        // Every selected column is taken in order, so colunas[0] is Codigo, the list's subitem 1.
        for (int i = 0; i < rs.numCampos(); ++i)
            l.colunas << rs.texto(i);
        // For products, column 2 is Referencia, shown as "S" when it holds 1 and "N" otherwise.
        if (cfg.controloReferencia) l.colunas[2] = rs.valor(2).toInt() == 1 ? "S" : "N";
        l.temEquivalencia = !rs.texto("MEquivalencia").isEmpty();
        linhas << l;
    }
    // An error in the middle of the reading discards every row gathered so far.
    if (!rs.erro().ok()) return std::nullopt;
    return linhas;
}

bool GravarEquivalencia(db::Ligacao& lig, const ConfigEquivalencia& cfg, const QString& codigo,
                        const QString& equivalencia, const FlagsTipo& flags, const QString& utilizador,
                        QString& erro) {
    const QString texto = equivalencia.trimmed();
    // Rolls back, builds the message from the failed step and the connection's last error, and
    // returns false so callers can return it directly.
    const auto falhou = [&](const QString& passo) {
        db::anularAposFalha(lig); // a rollback that fails too is added to the last error
        erro = "O código de parceiro de \"" + codigo + "\" não foi gravado: " + passo +
               ".\nVerifique a ligação à base de dados e tente de novo.\n[ " + lig.lastError().mensagem +
               " ]";
        return false;
    };
    // Checked before any database work, so a long code changes nothing.
    if (texto.size() > 10) {
        erro = "O código de parceiro tem mais de 10 caracteres.\nEncurte o código e tente de novo.";
        return false;
    }
    std::optional<QDateTime> agora;
    // The server's time is read only when a row will be inserted, and before the transaction
    // opens; clearing a code needs none.
    if (!texto.isEmpty()) {
        agora = Kilmo::Get_DataSysServer(lig);
        if (!agora) return falhou("a data do servidor não foi lida");
    }
    if (!lig.iniciarTransacao()) return falhou("a transacção não começou");
    // Deleting every row for the table and code leaves at most one after the insert, even if
    // duplicates were stored.
    if (!lig.executar("DELETE FROM Tmn_Equivalencias WHERE Tabela = ? AND Codigo = ?", {cfg.tabela, codigo}))
        return falhou("o código anterior não foi apagado");
    if (!texto.isEmpty()) {
        QVariantMap v{{"Tabela", cfg.tabela},
                      {"Codigo", codigo},
                      {"Equivalencia", texto},
                      {"Utilizador", utilizador},
                      {"DataSys", *agora}};
        // Only the movement-type editor stores the three flags, each as "S" or "N".
        if (cfg.tiposMovimento) {
            v.insert("Movimento", flags.movimento ? "S" : "N");
            v.insert("Venda", flags.venda ? "S" : "N");
            v.insert("Inventario", flags.inventario ? "S" : "N");
        }
        if (!lig.inserirLinha("Tmn_Equivalencias", v)) return falhou("o novo código não foi inserido");
    }
    if (!lig.confirmarTransacao()) return falhou("a transacção não foi confirmada");
    return true;
}

std::optional<QList<LinhaListagem>> LinhasListagem(db::Ligacao& lig, const ConfigEquivalencia& cfg,
                                                   OrdemListagem ordem) {
    const QString t = cfg.tabela, nl = lig.dialecto().semBloqueio();
    // Descricao orders by the company table's column; any other value than Codigo or Descricao
    // orders by the partner code.
    const QString ordenacao = ordem == OrdemListagem::Codigo      ? QString(" ORDER BY e.Codigo")
                              : ordem == OrdemListagem::Descricao ? " ORDER BY " + t + ".Descricao"
                                                                  : QString(" ORDER BY e.Equivalencia");
    // The INNER JOIN drops codes whose record no longer exists in the company table.
    db::Recordset rs = lig.abrirRs("SELECT e.Codigo, e.Equivalencia, " + t +
                                       ".Descricao FROM Tmn_Equivalencias e" + nl + " INNER JOIN " + t + nl +
                                       " ON (" + t + ".Codigo = e.Codigo AND e.Tabela = ?)" + ordenacao,
                                   {t});
    if (!rs.aberto()) return std::nullopt;
    QList<LinhaListagem> r;
    for (; !rs.eof(); rs.moveNext())
        r << LinhaListagem{rs.texto(0), rs.texto(2), rs.texto(1)};
    if (!rs.erro().ok()) return std::nullopt;
    return r;
}

} // namespace Tmn
