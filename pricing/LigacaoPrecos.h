#pragma once
// The connections the pricing operations read through.
#include "core/Sessao.h"

// The caller's connection when it is open, otherwise the main connection,
// which the caller's variable then keeps.
inline db::Ligacao& ligacaoOuPrincipal(db::Ligacao& lig) {
    if (!lig.aberta()) lig = ConnEmpresa;
    return lig;
}

// A connection of an operation's own to the session's company database,
// taken from the idle ones a previous operation gave back (so that a call
// pays no file open or login check) or opened anew; given back when it goes
// out of scope, unless a transaction is still open on it.
class LigacaoPropria {
public:
    // `silenciosa`: a connection that does not open is not reported.
    explicit LigacaoPropria(bool silenciosa = false);
    ~LigacaoPropria();
    LigacaoPropria(const LigacaoPropria&) = delete;
    LigacaoPropria& operator=(const LigacaoPropria&) = delete;
    // False when it could not be opened (the failure has been reported).
    bool aberta() const { return m_lig.aberta(); }
    db::Ligacao& lig() { return m_lig; }
    // Closes every idle connection (at the end of a session).
    static void esvaziar();

private:
    db::Ligacao m_lig;
};

// Whether a statement failed: it could not be opened or its reading broke off.
inline bool falhou(const db::Recordset& rs) { return !rs.aberto() || !rs.erro().ok(); }
