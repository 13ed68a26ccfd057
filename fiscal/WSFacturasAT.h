#pragma once
// Our own layer in place of the tax-authority web-service component: the
// members the program calls at start (internet check, time-out, clock,
// certificate check and "installation").
//
// There is no system certificate store to install into on Linux: a
// certificate is "installed" by reading its file (PEM or DER, or PKCS#12
// with its password) through Qt's SSL classes, checking that it is valid
// today, and keeping it for this run of the program in the store number
// given. Every start therefore reads the files again.
#include <QDateTime>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

struct FalhaAT;
struct RespostaFacturaAT;

class WSFacturasAT {
public:
    WSFacturasAT();
    virtual ~WSFacturasAT();

    // Whether the service can be reached (a TCP connection to its host
    // within the time-out). Tests replace the probe.
    virtual bool LigacaoInternet();
    virtual void DefineTimeOut(int32_t& segundos);
    // A program cannot set the computer's clock: this asks the time server
    // (RelogioAT) how far its clock is from the computer's and adds that
    // offset to the time of every following request of this object. False
    // when the server gave no usable answer within the time-out (at most
    // three seconds): the offset stays as it was and falha() says why.
    virtual bool SincronizaDataHora();
    qint64 desvioRelogio() const { return m_desvioMs; }

    // One invoice: IniciaDocumento, one AdicionaLinhaIVA per VAT group (seven
    // values), EnviaFactura (fourteen values). No reply when the sending
    // failed: falha() tells why.
    virtual void IniciaDocumento();
    virtual void AdicionaLinhaIVA(const QVariantList& valores);
    virtual std::optional<RespostaFacturaAT> EnviaFactura(const QVariantList& valores);
    const FalhaAT& falha() const;

    // Whether a certificate with that serial number (hexadecimal, any case,
    // with or without ":") was installed in that store during this run.
    bool CertificadoInstalado(const QString& serial, int loja) const;
    // Reads and checks the file; false with `erro` (in Portuguese) when it is
    // missing, unreadable, refused by its password or outside its validity.
    bool InstalaCertificado(const QString& caminho, const QString& password, bool, int loja, QString& erro);

    // Puts a probe in place of ours (an empty function puts ours back).
    static void instalarSonda(std::function<bool(int segundos)> sonda);
    // Forgets what was installed (a new run of the program).
    static void limparLojas();
    // The clock that decides validity (tests fix it).
    static void definirRelogio(std::function<QDateTime()> agora);

protected:
    int32_t m_tempo = 30;
    qint64 m_desvioMs = 0;
    QList<QVariantList> m_linhasIVA;
    std::unique_ptr<FalhaAT> m_falha;
};
