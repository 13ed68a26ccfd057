#include "crypto/clsEncripta.h"

#include "crypto/clsCrypBlowfish.h"
#include "crypto/clsCrypDES.h"
#include "crypto/clsCrypGost.h"
#include "crypto/clsCrypRC4.h"
#include "crypto/clsCrypRijndael.h"
#include "crypto/clsCrypSerpent.h"
#include "crypto/clsCrypSkipjack.h"
#include "crypto/clsCrypTEA.h"
#include "crypto/clsCrypTwofish.h"
#include "platform/Definicoes.h"

#include <algorithm>

namespace {

using FabricaCifra = std::unique_ptr<CifraTexto> (*)();

template <class C> std::unique_ptr<CifraTexto> cria() {
    return std::make_unique<C>();
}

// The ciphers of the front door, one row per selector, in selector order.
// An empty row answers like an unknown selector.
constexpr std::array<FabricaCifra, clsEncripta::NumeroCifras> kCifrasDoSelector = {
    cria<clsCrypBlowfish>, // 0
    cria<clsCrypDES>,      // 1
    cria<clsCrypGost>,     // 2
    cria<clsCrypRC4>,      // 3
    cria<clsCrypRijndael>, // 4
    cria<clsCrypSerpent>,  // 5
    cria<clsCrypSkipjack>, // 6
    cria<clsCrypTEA>,      // 7
    cria<clsCrypTwofish>,  // 8
};

// The suite's key of the server list; kept as the default so that the
// passwords stored by every program of the suite stay readable.
const QString kChaveServidoresSuite = QStringLiteral("SolBarunEfti");

// A text of nothing but spaces holds no secret.
bool emBranco(const QString& texto) {
    return std::all_of(texto.begin(), texto.end(), [](QChar c) { return c == u' '; });
}

} // namespace

clsEncripta::clsEncripta() {
    for (size_t i = 0; i < m_cifras.size(); ++i)
        if (kCifrasDoSelector[i]) m_cifras[i] = kCifrasDoSelector[i]();
}

clsEncripta::~clsEncripta() {
    for (auto& c : m_cifras)
        c.reset(); // released in selector order
}

CifraTexto* clsEncripta::cifraComChave(int32_t Tipo, const QString& Password) const {
    // An empty key would leave in force whatever key the cipher was given
    // before: refused like an unknown selector.
    if (Tipo < 0 || Tipo >= NumeroCifras || Password.isEmpty()) return nullptr;
    return m_cifras[size_t(Tipo)].get();
}

QString clsEncripta::Encripta(int32_t Tipo, const QString& Password, const QString& Buffer) {
    if (emBranco(Buffer)) return QString();
    CifraTexto* c = cifraComChave(Tipo, Password);
    if (!c) return QString();
    return c->EncryptString(Buffer, Password, true).value_or(QString());
}

std::optional<QString> clsEncripta::Desencripta(int32_t Tipo, const QString& Password,
                                                const QString& Buffer) {
    if (emBranco(Buffer)) return QString();
    CifraTexto* c = cifraComChave(Tipo, Password);
    if (!c) return std::nullopt;
    return c->DecryptString(Buffer, Password, true);
}

QString clsEncripta::ChaveServidores() {
    const QString chave = Definicoes::GetSetting("WQuorvant", "Cifra", "ChaveServidores");
    return chave.isEmpty() ? kChaveServidoresSuite : chave;
}
