/*
 * Assigns a customer receipt to an invoice. It checks that the user has assignments enabled, that
 * the receipt has no lines, and that the invoice movement exists. It then refuses a
 * negative-to-negative pairing. In one transaction it inserts an Atribui row and lowers SaldoDoc
 * on the invoice's movement and on the receipt's movements by the assigned amount. Database
 * failures set strMensagemValidacao and return false; other refusals return false with no message
 * unless stated.
 */
#include "rules/Atribuicoes.h"

#include "core/KilmoConsultas.h"
#include "core/KilmoServidorData.h"
#include "core/Sessao.h"
#include "core/ValorMoeda.h"
#include "rules/AuxiliaresRegras.h"

namespace Kilmo {

namespace {
// Lets each failure path set the message and return false in one statement.
bool falhou(db::Ligacao& lig) {
    strMensagemValidacao = QStringLiteral("Não foi possível atribuir o documento: ") + lig.lastError().mensagem;
    return false;
}
} // namespace

bool AtribuiDoc(db::Ligacao& Conn, const QString& strRec_Tipo, const QString& strREC_Numero,
                const QString& strREC_PData, const QString& strFac_Tipo, const QString& strFAC_Numero,
                const QString& strFAC_PData, Moeda curTotalDoc) {
    // Assignments switched off for the session's user return false with no message.
    if (Regras::valor(Procura_Campo(QStringLiteral("UtilConfGeral"), QStringLiteral("ActivaAtribuicoes"),
                                    QStringLiteral("Utilizador"), strSessaoUtilizador, QString(), Conn)) == 0)
        return false;
    // The receipt's year is the first four characters of its date text, matching AnoRec and Ano.
    const QString anoRec = strREC_PData.left(4);
    const QString semBloqueio = Conn.dialecto().semBloqueio();
    {
        db::Recordset rs = Conn.abrirRs(
            QStringLiteral("SELECT NumRegisto FROM LinRec%1 WHERE TipoRec = ? AND NumRec = ? AND AnoRec = ?").arg(semBloqueio),
            {strRec_Tipo, strREC_Numero, anoRec});
        if (!rs.aberto() || !rs.erro().ok()) return falhou(Conn);
        // A receipt that already has lines is not assigned.
        if (!rs.eof()) return false;
    }
    qint64 registo = 0;
    QString codigo, afecta;
    std::optional<Moeda> saldo;
    {
        // Only the lowest-numbered movement of the invoice is read.
        db::Recordset rs = Conn.abrirRs(
            Conn.dialecto().limitar(QStringLiteral("SELECT NumRegisto, Codigo, SaldoDoc, Afecta FROM MovCliente "
                                                   "WHERE Tipo = ? AND Numero = ? AND Data = ? ORDER BY NumRegisto"),
                                    1),
            {strFac_Tipo, strFAC_Numero, strFAC_PData});
        if (!rs.aberto() || !rs.erro().ok()) return falhou(Conn);
        if (rs.eof()) return false;
        registo = rs.valor(QStringLiteral("NumRegisto")).toLongLong();
        codigo = Regras::texto(rs, QStringLiteral("Codigo"));
        afecta = Regras::texto(rs, QStringLiteral("Afecta"));
        saldo = valorMoeda(rs.valor(QStringLiteral("SaldoDoc")));
    }
    // An invoice whose Afecta ends in '-' paired with a receipt type whose AfectaCli also ends in
    // '-' is refused.
    if (afecta.endsWith(QLatin1Char('-')) &&
        Procura_Campo(QStringLiteral("TabTipoMov"), QStringLiteral("AfectaCli"), QStringLiteral("Codigo"), strRec_Tipo,
                      QString(), Conn)
            .endsWith(QLatin1Char('-'))) {
        strMensagemValidacao = QStringLiteral("Por norma interna do Programa, não é possível atribuir documentos com "
                                              "afectações (C- a D-)  ou  (D- a C-)");
        return false;
    }
    // A missing balance assigns nothing, unless there is nothing to assign.
    const Moeda valor = saldo ? std::min(*saldo, curTotalDoc) : curTotalDoc;
    // Zero or negative amounts succeed without writing anything.
    if (valor <= Moeda()) return true;
    if (!saldo) return false;

    // The server's clock stamps the assignment.
    const std::optional<QDateTime> agora = Get_DataSysServer(Conn);
    if (!agora) return falhou(Conn);
    Regras::Transaccao t(Conn, "AtribuiDoc");
    if (!t.iniciar()) return falhou(Conn);
    // Shared UPDATE head that subtracts the bound amount from SaldoDoc, wrapped by the dialect's
    // currency expression.
    const QString baixa = QStringLiteral("UPDATE MovCliente SET SaldoDoc = %1 WHERE ")
                              .arg(Conn.dialecto().moeda(QStringLiteral("SaldoDoc - ?")));
    const bool ok =
        Conn.inserirLinha(QStringLiteral("Atribui"), {{QStringLiteral("tipo0"), strRec_Tipo},
                                                      {QStringLiteral("num0"), strREC_Numero},
                                                      {QStringLiteral("ano0"), anoRec},
                                                      {QStringLiteral("data0"), strREC_PData},
                                                      {QStringLiteral("tipo1"), strFac_Tipo},
                                                      {QStringLiteral("num1"), strFAC_Numero},
                                                      {QStringLiteral("ano1"), strFAC_PData.left(4)},
                                                      {QStringLiteral("data1"), strFAC_PData},
                                                      {QStringLiteral("avalor"), QVariant::fromValue(valor)},
                                                      {QStringLiteral("clifor"), QStringLiteral("C")},
                                                      {QStringLiteral("terceiro"), codigo},
                                                      {QStringLiteral("utilizador"), strSessaoUtilizador},
                                                      {QStringLiteral("datasys"), *agora},
                                                      {QStringLiteral("DocManual"), 0}})
            .has_value() &&
        Conn.executar(baixa + QStringLiteral("NumRegisto = ?"), {QVariant::fromValue(valor), registo}) &&
        Conn.executar(baixa + QStringLiteral("Tipo = ? AND Numero = ? AND Ano = ?"),
                      {QVariant::fromValue(valor), strRec_Tipo, strREC_Numero, anoRec});
    // Any failed insert or update rolls back all three writes.
    if (!ok) {
        t.anular();
        return falhou(Conn);
    }
    // A failed commit is reported like any other database failure.
    if (!t.confirmar()) return falhou(Conn);
    return true;
}

} // namespace Kilmo
