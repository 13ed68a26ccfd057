#pragma once
// How our component reaches the tax authority's web services: SOAP 1.1 over
// HTTPS (libcurl), signed in with the program's client certificate, the
// server's certificate always verified.
//
// Settings (application "WQuorvant", section "WebServiceAT"):
//   "EnderecoFacturas", "EnderecoGuias"  the two services' addresses (https only)
//   "FicheiroCA"          certificates that vouch for the server (PEM); empty:
//                         the system's certificate authorities
//   "CertificadoCliente"  the client certificate (PKCS#12); empty: the file of
//                         the certificate check at start, in its folder
//   "CertificadoTestes"   likewise for the test client certificate
//   "ChavePublicaAT"      the authority's public-key certificate; empty: the
//                         file of the certificate check at start
//   "TempoLigacao"        seconds to wait for the connection (default 10)
//   "ServidorHoras", "PortaHoras"  the time server (RelogioAT.h)
// The certificate passwords are the suite's secrets "PasswordCertificadoAT"
// and "PasswordCertificadoTestes".
//
// The network work runs on a thread of its own while the calling window's
// events go on; the call returns when the exchange has ended.
#include "fiscal/ComponenteAT.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>

namespace ServicoAT {

QString enderecoFacturas();
QString enderecoGuias();

// One element of a request's body: a name with a text, or with children.
struct No {
    QString nome;
    QString texto;
    QList<No> filhos;
};

// The authority's reply: its code, its message and, for transport
// documents, the code it gave the document.
struct Retorno {
    int32_t codigo = 0;
    QString mensagem;
    QString codigoAT;
};

struct Credenciais {
    QString utilizador;   // company tax number "/" sub-user
    QString password;     // plain, kept in memory only for the call
    QString serieCliente; // which client certificate signs in
    QString seriePublica; // the authority's public-key certificate
    qint64 desvioMs = 0;  // added to this computer's clock for the request's time
};

// The numbers the component gives for failures of an exchange.
inline constexpr int32_t kNomeDesconhecido = -2147012889;
inline constexpr int32_t kTempoEsgotado = -2147012894;
inline constexpr int32_t kSemLigacao = -2147012867;
inline constexpr int32_t kLigacaoInterrompida = -2147012866;
inline constexpr int32_t kRespostaInvalida = -2147012744;
inline constexpr int32_t kSeguranca = -2147012721;

// Sends one request (the body's root element in namespace `ns`) and reads
// the reply's return code, message and document code. No reply: `falha`
// says why (a number and a description in Portuguese). `texto` receives the
// whole reply as it came, when one came.
std::optional<Retorno> enviar(const QString& endereco, const QString& ns, const No& corpo,
                              const Credenciais& cred, int32_t segundos, FalhaAT& falha,
                              QString* texto = nullptr);

// Whether one of the services accepts a connection within `segundos`.
bool responde(int segundos);

// Runs `trabalho` on a thread of its own; the calling thread keeps serving
// its events until it ends.
void foraDaJanela(const std::function<void()>& trabalho);

// Amounts and quantities as the service reads them ("." decimals, no
// thousands).
QString numero(double v, int casas = 2);

} // namespace ServicoAT
