/*
 * Writes audit entries through the open company connection. Regista_LogGeral first reads the
 * session user's switch in UtilConfGeral and returns early when it is off. Otherwise it calls
 * procedure MeteNoLogGeral with the parameter list in order. On the embedded engine, a local
 * replacement for that procedure is registered first. Regista_Erro inserts one row with bound
 * values.
 */
#include "session/LogGeral.h"

#include "core/KilmoServidorData.h"
#include "core/Sessao.h"
#include "session/LogGeralEmbutido.h"

#include <QtGlobal>

namespace LogGeral {

void Regista_LogGeral(const QString& strModulo, const QString& strAccao, const QString& strTipo,
                      const QString& strNumero, const QString& strAno, const QString& strProduto,
                      const QString& strTerceiro, const QString& strObserva, const QString& strDescricao,
                      Moeda curValor, QString& strUtilizador, db::Ligacao& connLog) {
    // The parameter is a reference, so the caller's variable becomes the main connection too.
    if (!connLog.aberta()) connLog = ConnEmpresa;
    if (!connLog.aberta()) return;
    // Registered once per process: later calls find the name already registered.
    if (connLog.motor() == db::Motor::Embutido && !db::procedimentoRegistado("MeteNoLogGeral"))
        instalarProcedimentoEmbutido();
    // The switch is looked up for strSessaoUtilizador even when strUtilizador names someone else.
    db::Recordset rs = connLog.abrirRs("SELECT ActivaLogGeral FROM UtilConfGeral" + connLog.dialecto().semBloqueio() +
                                           " WHERE Utilizador = ?",
                                       {strSessaoUtilizador});
    // When the setting cannot be read, nothing is logged.
    if (!rs.aberto() || !rs.erro().ok()) return;
    // No row or a null value leaves the log on. A numeric 0 (for example "0" or "0.0") or the text
    // "0" turns it off. Any other value keeps it on.
    if (!rs.eof() && !rs.nulo(0)) {
        bool numero = false;
        const double v = rs.valor(0).toDouble(&numero);
        const QString texto = rs.texto(0).trimmed();
        if ((numero && v == 0) || (!numero && texto == "0")) return;
    }
    // The recordset is closed before the procedure runs on the same connection.
    rs.fechar();

    using db::Direcao;
    using db::TipoCampo;
    // The server's clock is used for DataSys. When it cannot be read, the parameter goes as null.
    const auto data = Kilmo::Get_DataSysServer(connLog);
    // Each entry gives name, value, direction, type and size, for example 2 characters for the
    // user and module and 4 for the year. The return value comes first.
    QList<db::ParamProc> p = {
        {"RETURN_VALUE", QVariant(), Direcao::Retorno, TipoCampo::Inteiro, 0},
        {"@Utilizador", strUtilizador.trimmed().isEmpty() ? strSessaoUtilizador : strUtilizador, Direcao::Entrada,
         TipoCampo::Texto, 2},
        {"@Modulo", strModulo, Direcao::Entrada, TipoCampo::Texto, 2},
        {"@Accao", strAccao, Direcao::Entrada, TipoCampo::Texto, 1},
        {"@Observa", strObserva, Direcao::Entrada, TipoCampo::Texto, 1073741823},
        {"@Descricao", strDescricao, Direcao::Entrada, TipoCampo::Texto, 100},
        {"@Valor", QVariant::fromValue(curValor), Direcao::Entrada, TipoCampo::Moeda, 0},
        {"@Tipo", strTipo.trimmed(), Direcao::Entrada, TipoCampo::Texto, 3},
        {"@Numero", strNumero, Direcao::Entrada, TipoCampo::Texto, 8},
        {"@Ano", strAno, Direcao::Entrada, TipoCampo::Texto, 4},
        {"@Produto", strProduto, Direcao::Entrada, TipoCampo::Texto, 15},
        {"@Terceiro", strTerceiro, Direcao::Entrada, TipoCampo::Texto, 10},
        {"@DataSys", data ? QVariant(db::textoDataHora(*data)) : QVariant(), Direcao::Entrada, TipoCampo::Texto, 50},
    };
    // The log never stops the user's work: an entry it cannot keep is only
    // told on the program's standard error.
    if (!connLog.chamarProcedimento("MeteNoLogGeral", p))
        qWarning("Registo do log geral não gravado: %s", qUtf8Printable(connLog.lastError().mensagem));
}

void Regista_Erro(const QString& strMensagemErro, db::Ligacao& connErro) {
    if (!connErro.aberta()) return;
    // The current time comes from the dialect's expression, so it is the database server's clock.
    if (!connErro.executar("INSERT INTO Erros (Utilizador, DataSys, MensagemErro) VALUES (?, " +
                               connErro.dialecto().agora() + ", ?)",
                           {strSessaoUtilizador, strMensagemErro}))
        qWarning("Registo de erro não gravado: %s", qUtf8Printable(connErro.lastError().mensagem));
}

} // namespace LogGeral
