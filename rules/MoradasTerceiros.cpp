/*
 * Looks up the delivery addresses of clients and suppliers, using "000" for the address on the
 * party's own card. The anonymous tabelas helper maps the party kind to its address and listing
 * tables and their key columns. Each public function starts from it, and an unknown kind
 * short-circuits to "000" or to success. Ver_se_Existe_Outras_Moradas_STR opens the chooser window
 * only after a read confirms that the party has at least one address row.
 */
#include "rules/MoradasTerceiros.h"

#include "core/ConversaoTexto.h"
#include "core/Sessao.h"
#include "entities/frmMoradas.h"
#include "lookups/PesquisaTabelas.h"
#include "rules/AuxiliaresRegras.h"
#include "rules/ControloLeitura.h"

using ConversaoTexto::apara;
using ConversaoTexto::emBranco;

namespace Kilmo {

namespace {
const QString kProprio = QStringLiteral("000");

// The tables of a kind of party, or nothing for another kind.
struct Tabelas {
    QString moradas, chaveMoradas, listagens, chaveListagens;
};
// The kind is matched without regard to case. The suppliers' listing table keys on "Fornecedor",
// while their address table keys on "Fornece".
std::optional<Tabelas> tabelas(const QString& cliFor) {
    const QString k = cliFor.toUpper();
    if (k == QLatin1String("C"))
        return Tabelas{QStringLiteral("ClientesMoradas"), QStringLiteral("Cliente"),
                       QStringLiteral("ClientesMoradasListagens"), QStringLiteral("Cliente")};
    if (k == QLatin1String("F"))
        return Tabelas{QStringLiteral("ForneceMoradas"), QStringLiteral("Fornece"),
                       QStringLiteral("ForneceMoradasListagens"), QStringLiteral("Fornecedor")};
    return std::nullopt;
}

// A chooser installed in PesquisaTabelas takes precedence; without one, a new address form for the
// party kind is loaded. Either way the answer is the chosen code, blank when none was chosen.
QString escolher(bool cliente, const QString& terceiro) {
    const PesquisaTabelas::JanelaMoradas& janela =
        cliente ? PesquisaTabelas::frmClientesMoradas_Carregar : PesquisaTabelas::frmForneceMoradas_Carregar;
    if (janela) return janela(terceiro, false);
    return (cliente ? frmClientesMoradas() : frmForneceMoradas()).Carregar(terceiro, false);
}
} // namespace

QString Ver_se_Existe_Outras_Moradas_STR(const QString& strCliFor, const QString& strTerceiro) {
    const std::optional<Tabelas> t = tabelas(strCliFor);
    if (!t) return kProprio;
    bool tem = false;
    {
        // Only existence matters, so the read is limited to one row. A failure is reported but
        // does not stop the function; temLinha alone decides whether the window opens.
        Regras::Leitura l(ConnEmpresa,
                          ConnEmpresa.dialecto().limitar(QStringLiteral("SELECT %1 FROM %2%3 WHERE %1 = ? ORDER BY Codigo")
                                                             .arg(t->chaveMoradas, t->moradas,
                                                                  ConnEmpresa.dialecto().semBloqueio()),
                                                         1),
                          {strTerceiro});
        if (l.falhou()) Regras::reportar(QStringLiteral("FUNC"), QStringLiteral("Moradas do Terceiro"), l.erro());
        tem = l.temLinha();
    }
    QString codigo = tem ? escolher(strCliFor.toUpper() == QLatin1String("C"), strTerceiro) : QString();
    // A blank choice falls back to the card's own address.
    return emBranco(codigo) ? kProprio : codigo;
}

bool Morada_Terceiro(const QString& CliFor, const QString& strTerceiro, QString& strDeferencia,
                     QString& strCodigoMorada, QString& strMorada, QString& strLocal, QString& strCodPostal,
                     QString& strTelefone, QString& strFax) {
    // A blank code is written back as "000" before the check, so the caller sees "000" even on an
    // early return.
    if (emBranco(strCodigoMorada)) strCodigoMorada = kProprio;
    if (apara(strCodigoMorada) == kProprio) return true;
    // Unlike the other functions, this one trims the kind before mapping, so " C" still finds the
    // client tables.
    const std::optional<Tabelas> t = tabelas(apara(CliFor));
    if (!t) return true;
    Regras::Leitura l(ConnEmpresa,
                      QStringLiteral("SELECT Deferencia, Morada, Local, CodPost, Telefone, Fax FROM %1%2 WHERE %3 = ? "
                                     "AND Codigo = ? ORDER BY NumRegisto")
                          .arg(t->moradas, ConnEmpresa.dialecto().semBloqueio(), t->chaveMoradas),
                      {strTerceiro, strCodigoMorada});
    if (l.falhou()) {
        Regras::reportar(QStringLiteral("FUNC"), QStringLiteral("Morada do Terceiro"), l.erro());
        return false;
    }
    // A missing address leaves every field untouched and still counts as success.
    if (!l.temLinha()) return true;
    QString* destinos[] = {&strDeferencia, &strMorada, &strLocal, &strCodPostal, &strTelefone, &strFax};
    // Indices 0 to 5 follow the column order of the SELECT, so destinos must keep that order; the
    // address code is not among them.
    for (int i = 0; i < 6; ++i) *destinos[i] = l.rs().texto(i);
    return true;
}

QString Morada_Listagem_str(const QString& strCliFor, const QString& strTerceiro, const QString& strCodigoListagem) {
    const std::optional<Tabelas> t = tabelas(strCliFor);
    if (!t) return kProprio;
    Regras::Leitura l(ConnEmpresa,
                      ConnEmpresa.dialecto().limitar(QStringLiteral("SELECT CodigoMorada FROM %1%2 WHERE %3 = ? AND "
                                                                    "CodigoListagem = ? ORDER BY NumRegisto")
                                                         .arg(t->listagens, ConnEmpresa.dialecto().semBloqueio(),
                                                              t->chaveListagens),
                                                     1),
                      {strTerceiro, strCodigoListagem});
    // A failed read is not reported here; it gives "000", as a missing or blank CodigoMorada does.
    const QString codigo = l.temLinha() ? l.texto(QStringLiteral("CodigoMorada")) : QString();
    return emBranco(codigo) ? kProprio : codigo;
}

} // namespace Kilmo
