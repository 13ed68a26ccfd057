#pragma once
// A real HTTPS server on loopback standing for the tax authority's services:
// python3's http.server behind ssl, demanding a client certificate. It keeps
// every request it gets (the body and the client certificate's serial) and
// answers each from a list the test gives, in order. The certificates are
// made by openssl: the server's (for 127.0.0.1), the program's client
// certificate with its serial as PKCS#12, the authority's public key.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace teste {

class ServidorAT {
public:
    struct Pedido {
        QString caminho;
        QByteArray corpo;
        QString serie; // serial of the client certificate it came with
    };

    // Starts the server and points the program's settings at it (the
    // settings must already be private to the test).
    ServidorAT();
    ~ServidorAT();
    bool aCorrer() const { return m_porta > 0; }
    int porta() const { return m_porta; }

    // The answers to the next requests, each a JSON object: {"codigo": n,
    // "mensagem": "...", "codigoAT": "..."}, {"accao": "calar"} (no answer)
    // or {"accao": "cortar"} (the connection dropped in the middle of the
    // reply). Forgets the requests kept so far.
    void respostas(const QStringList& json);
    QList<Pedido> pedidos() const;

    // The certificates' folder (the public key's private half included).
    static QString pastaCertificados();
    // A port on loopback where nothing listens.
    static int portaFechada();
    // Points the settings at a port.
    static void enderecos(int porta);

private:
    QTemporaryDir m_dir;
    QProcess m_python;
    int m_porta = 0;
};

// An SNTP server on loopback (python3) standing for the time server; the
// program's settings are pointed at it when it starts.
class ServidorHoras {
public:
    enum class Modo { Responder, Calar, Dessincronizado };
    // Answers with its clock that many seconds ahead of this computer's;
    // never answers; or answers as a server that is not synchronised.
    explicit ServidorHoras(Modo modo = Modo::Responder, int segundosAdiantado = 0);
    ~ServidorHoras();
    bool aCorrer() const { return m_porta > 0; }
    // Points the settings at this server again.
    void apontar() const;

private:
    QTemporaryDir m_dir;
    QProcess m_python;
    int m_porta = 0;
};

// The leaf elements of a SOAP request's body, in document order, as (local
// name, text); parsed with libxml2. `ok` is false when the text is not XML.
QList<QPair<QString, QString>> folhasDoCorpo(const QByteArray& xml, bool& ok);
// The one request the server got: it came to `caminho` with the program's
// client certificate and parses; `corpo` and `folhas` receive it.
::testing::AssertionResult umPedido(const ServidorAT& at, const QString& caminho, QByteArray& corpo,
                                    QList<QPair<QString, QString>>& folhas);
// The text of the first element with that local name, anywhere.
QString elemento(const QByteArray& xml, const QString& nome);
// The password of the security header, deciphered as the authority would
// (the key with the public key's private half).
QString passwordDecifrada(const QByteArray& xml);
// Whether the time of the request in the security header ("Created"),
// deciphered likewise, was this computer's clock plus `desvioMs` at a moment
// between `antes` and `depois` (give or take a second).
::testing::AssertionResult horaDoPedido(const QByteArray& xml, const QDateTime& antes,
                                        const QDateTime& depois, qint64 desvioMs);

} // namespace teste
