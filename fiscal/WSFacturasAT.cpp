/*
 * Implements the invoice-service object. It collects VAT lines per document, probes the services,
 * measures the clock offset used for requests and keeps a process-wide registry of installed
 * certificates by store number. The registry, the probe and the clock used for validity checks are
 * function-local statics, so every object shares them. Tests can swap the probe and the clock and
 * can empty the registry.
 */
#include "fiscal/WSFacturasAT.h"

#include "fiscal/ComponenteAT.h"
#include "fiscal/RelogioAT.h"
#include "fiscal/ServicoAT.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMultiMap>
#include <QRegularExpression>

namespace {
// A multimap, so each store can hold several certificates, and reinstalling one adds another
// entry.
QMultiMap<int, QSslCertificate>& lojas() {
    static QMultiMap<int, QSslCertificate> l;
    return l;
}
std::function<bool(int)>& sonda() {
    static std::function<bool(int)> s = &ServicoAT::responde;
    return s;
}
std::function<QDateTime()>& relogio() {
    static std::function<QDateTime()> r = [] { return QDateTime::currentDateTimeUtc(); };
    return r;
}
QString normalizarSerie(QString s) { return s.remove(':').remove(' ').toUpper().remove(QRegularExpression("^0+")); }
} // namespace

WSFacturasAT::WSFacturasAT() : m_falha(std::make_unique<FalhaAT>()) {}
WSFacturasAT::~WSFacturasAT() = default;

void WSFacturasAT::IniciaDocumento() { m_linhasIVA.clear(); }
void WSFacturasAT::AdicionaLinhaIVA(const QVariantList& valores) { m_linhasIVA.append(valores); }
const FalhaAT& WSFacturasAT::falha() const { return *m_falha; }

bool WSFacturasAT::LigacaoInternet() { return sonda()(m_tempo); }
// Non-positive values fall back to 30 seconds; the argument itself is left unchanged.
void WSFacturasAT::DefineTimeOut(int32_t& segundos) { m_tempo = segundos > 0 ? segundos : 30; }
bool WSFacturasAT::SincronizaDataHora() {
    // The time query waits at most 3 seconds, or less when the timeout is shorter. On failure, the
    // previous offset stays in m_desvioMs and the reason gets a suffix.
    const std::optional<qint64> desvio = RelogioAT::desvioMs(std::min<int32_t>(m_tempo, 3), *m_falha);
    if (!desvio) {
        m_falha->descricao += QString::fromUtf8(": a hora dos pedidos à AT não foi acertada.");
        return false;
    }
    m_desvioMs = *desvio;
    return true;
}

// Serials are compared in normalised form, so colon-separated, spaced or zero-padded serials still
// match.
bool WSFacturasAT::CertificadoInstalado(const QString& serial, int loja) const {
    const QString procurada = normalizarSerie(serial);
    for (const QSslCertificate& c : lojas().values(loja))
        if (normalizarSerie(QString::fromLatin1(c.serialNumber())) == procurada) return true;
    return false;
}

// The third argument is ignored. Files ending in .pfx or .p12 (any case) are opened as PKCS#12
// with the password; anything else is tried as PEM, then DER, taking the first certificate. The
// certificate must be valid at the hook clock's time, both ends inclusive, before it is stored.
bool WSFacturasAT::InstalaCertificado(const QString& caminho, const QString& password, bool, int loja, QString& erro) {
    QFile f(caminho);
    if (!f.exists()) {
        erro = "O ficheiro do certificado \"" + caminho + "\" não existe.";
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        erro = "O ficheiro do certificado \"" + caminho + "\" não pode ser lido.";
        return false;
    }
    const QByteArray dados = f.readAll();
    QSslCertificate certificado;
    if (QFileInfo(caminho).suffix().compare("pfx", Qt::CaseInsensitive) == 0 ||
        QFileInfo(caminho).suffix().compare("p12", Qt::CaseInsensitive) == 0) {
        f.seek(0);
        QSslKey chave;
        if (!QSslCertificate::importPkcs12(&f, &chave, &certificado, nullptr, password.toUtf8())) {
            erro = "O certificado \"" + QFileInfo(caminho).fileName() +
                   "\" não pode ser aberto: a password não é a certa ou o ficheiro está danificado.";
            return false;
        }
    } else {
        QList<QSslCertificate> l = QSslCertificate::fromData(dados, QSsl::Pem);
        if (l.isEmpty()) l = QSslCertificate::fromData(dados, QSsl::Der);
        if (l.isEmpty()) {
            erro = "O ficheiro \"" + QFileInfo(caminho).fileName() + "\" não contém um certificado.";
            return false;
        }
        certificado = l.first();
    }
    const QDateTime agora = relogio()();
    if (agora < certificado.effectiveDate() || agora > certificado.expiryDate()) {
        erro = "O certificado \"" + QFileInfo(caminho).fileName() + "\" só é válido de " +
               certificado.effectiveDate().toLocalTime().toString("dd-MM-yyyy") + " a " +
               certificado.expiryDate().toLocalTime().toString("dd-MM-yyyy") + ".";
        return false;
    }
    lojas().insert(loja, certificado);
    return true;
}

// An empty function restores the default probe; definirRelogio does the same for the clock.
void WSFacturasAT::instalarSonda(std::function<bool(int)> s) {
    sonda() = s ? std::move(s) : &ServicoAT::responde;
}
void WSFacturasAT::limparLojas() { lojas().clear(); }
void WSFacturasAT::definirRelogio(std::function<QDateTime()> agora) {
    relogio() = agora ? std::move(agora) : [] { return QDateTime::currentDateTimeUtc(); };
}
