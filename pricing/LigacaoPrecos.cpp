/*
 * Keeps a pool of up to four idle connections keyed by the session. The LigacaoPropria constructor
 * takes one that still fits the session and closes the others it meets on the way. The destructor
 * gives its connection back, or closes it. esvaziar closes and drops all idle connections.
 */
#include "pricing/LigacaoPrecos.h"

#include "core/KilmoLigacao.h"

#include <vector>

namespace {

struct Ociosa {
    QString chave;
    db::Ligacao lig;
};

// Idle connections, all on the caller's (the window's) thread.
std::vector<Ociosa>& ociosas() {
    static std::vector<Ociosa> v;
    return v;
}

// Changing any of the server, company, login or authentication type makes a pooled connection's
// key stop matching, so it is not reused.
QString chaveSessao() {
    return strSessaoServidor + '\n' + strSessaoEmpresa + '\n' + strSessaoLogin + '\n' + strSessaoTipoAutentica;
}

constexpr size_t maxOciosas = 4;

} // namespace

LigacaoPropria::LigacaoPropria(bool silenciosa) {
    const QString chave = chaveSessao();
    auto& v = ociosas();
    // Entries are taken from the back. Any entry with another key, a closed connection or a lost
    // transaction is closed, so stale entries are dropped while searching.
    while (!v.empty()) {
        Ociosa o = std::move(v.back());
        v.pop_back();
        if (o.chave == chave && o.lig.aberta() && !o.lig.transacaoPerdida()) {
            m_lig = o.lig;
            return;
        }
        o.lig.fechar();
    }
    Kilmo::Abre_Connexao_Local(m_lig, 120, 60, silenciosa);
}

LigacaoPropria::~LigacaoPropria() {
    auto& v = ociosas();
    // A connection goes back to the pool only when it is open, has no open transaction and fewer
    // than four connections are idle. Its error is cleared so the next user does not inherit it.
    if (m_lig.aberta() && !m_lig.emTransacao() && v.size() < maxOciosas) {
        m_lig.limparErro();
        v.push_back({chaveSessao(), m_lig});
    } else {
        m_lig.fechar();
    }
}

void LigacaoPropria::esvaziar() {
    for (auto& o : ociosas()) o.lig.fechar();
    ociosas().clear();
}
