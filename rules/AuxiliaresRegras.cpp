/*
 * Implements the helpers the rules share. valor and texto turn field values into numbers and
 * display texts. Transaccao runs iniciar and then confirmar or anular. At iniciar it picks between
 * a transaction of its own and, when the connection already has one open, a savepoint named after
 * the rule. The destructor undoes whatever is still open, so an early return without confirmar
 * rolls back.
 */
#include "rules/AuxiliaresRegras.h"

#include "core/ConversaoTexto.h"

#include <QDateTime>

namespace Regras {

double valor(const QString& t) { return ConversaoTexto::paraDouble(ConversaoTexto::numeroInicial(t)); }

QString texto(const db::Recordset& rs, const QString& campo) {
    const QVariant v = rs.valor(campo);
    if (!v.isValid() || v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return db::textoData(v.toDate());
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime d = v.toDateTime();
        // A date-time at exactly 00:00 prints as the date alone; any other time of day adds the
        // time.
        return d.time() == QTime(0, 0) ? db::textoData(d.date()) : db::textoDataHora(d);
    }
    return v.toString();
}

Transaccao::Transaccao(db::Ligacao& lig, const char* nome) : m_lig(lig), m_nome(QString::fromLatin1(nome)) {}

Transaccao::~Transaccao() {
    if (m_aberta) anular();
}

bool Transaccao::iniciar() {
    // Whether this is a savepoint is decided once, here; confirmar and anular follow that choice.
    m_interna = m_lig.emTransacao();
    if (!m_interna) {
        m_aberta = m_lig.iniciarTransacao();
        return m_aberta;
    }
    const bool sqlServer = m_lig.dialecto().sabor() == db::Sabor::SqlServer;
    // The savepoint is named from the constructor's text, so nested rules need different names to
    // be told apart.
    m_aberta = m_lig.executar((sqlServer ? QStringLiteral("SAVE TRANSACTION ") : QStringLiteral("SAVEPOINT ")) + m_nome);
    return m_aberta;
}

bool Transaccao::confirmar() {
    if (!m_aberta) return false;
    m_aberta = false;
    if (!m_interna) {
        if (m_lig.confirmarTransacao()) return true;
        db::anularAposFalha(m_lig);
        return false;
    }
    // On SQL Server a saved point has no release statement; its writes simply become part of the
    // caller's transaction.
    if (m_lig.dialecto().sabor() == db::Sabor::SqlServer) return true;
    if (m_lig.executar(QStringLiteral("RELEASE SAVEPOINT ") + m_nome)) return true;
    // A failed release marks the state open again, so that anular can roll back to the savepoint.
    m_aberta = true;
    anular();
    return false;
}

void Transaccao::anular() {
    if (!m_aberta) return;
    m_aberta = false;
    if (!m_interna) {
        db::anularAposFalha(m_lig);
        return;
    }
    // The failure stays the last error: the rollback to the savepoint is
    // recorded only when it fails too.
    const db::Erro falha = m_lig.lastError();
    const bool sqlServer = m_lig.dialecto().sabor() == db::Sabor::SqlServer;
    bool ok = m_lig.executar((sqlServer ? QStringLiteral("ROLLBACK TRANSACTION ") : QStringLiteral("ROLLBACK TO SAVEPOINT ")) +
                             m_nome);
    if (ok && !sqlServer) ok = m_lig.executar(QStringLiteral("RELEASE SAVEPOINT ") + m_nome);
    if (ok) m_lig.definirErro(falha);
}

} // namespace Regras
