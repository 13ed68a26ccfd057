#pragma once
// The suite's utility classes, over the libraries the program uses: the PDF
// signer (OpenSSL), the spreadsheet writer of the capture file
// (libxlsxwriter), the printer chooser and the mail sender (libcurl SMTP).
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace TarvoComUtils {

// Signs a PDF in place with the certificate of a PKCS#12 file: an
// incremental update with a signature field whose value is a detached CMS
// signature of the file's bytes. False with the reason in LastErrorMessage;
// the file is then left as it was.
class CPDFSign {
public:
    bool SignPDF(const QString& ficheiroPDF, const QString& ficheiroCertificado, const QString& password,
                 const QString& localizacao, const QString& razao);
    QString LastErrorMessage() const { return m_erro; }

private:
    QString m_erro;
};

// Lays the cells of a spreadsheet-capture file out as rows (page, then line)
// and columns (position across), typed as the capture says, into an .xlsx file.
class CPrinter2XLS {
public:
    bool Converte(const QString& ficheiroCaptura, const QString& ficheiroXLS);
    int32_t LastErrorNum() const { return m_num; }
    QString LastErrorMessage() const { return m_msg; }

private:
    int32_t m_num = 0;
    QString m_msg;
};

// Makes a printer the program's default for this user (never the system's);
// false when it is not installed or the setting could not be kept.
class CSelPrinters {
public:
    bool SetDefaultPrinter(const QString& nome);
};

// The mail sender: a queue of messages sent with one SMTP session.
class CSendMail {
public:
    QString SMTPServer, Login, Password, From, ReceiptAddress;
    int32_t Port = 25;
    // The certificates a TLS server's must chain to (a PEM file); empty: the
    // system's.
    QString CAInfo;
    // TLS from the start; unset: on port 465 only.
    std::optional<bool> TlsImplicito;
    // Queues one message.
    void AddMessage(const QString& To, const QString& CC, const QString& BCC, const QString& Subject,
                    const QString& Message);
    // Sends every queued message with the attachments (one path a line).
    // `ssl`: TLS from the start on port 465 (or as `TlsImplicito` says),
    // STARTTLS required otherwise; the server's certificate must verify.
    bool Send(bool ssl, const QString& attachments);
    QString LastError() const { return m_erro; }
    void Cancel() { m_cancelar = true; }
    // Progress: operation, total, current.
    std::function<void(const QString&, long, long)> onMailSend;
    // The message as it goes on the wire (for the tests).
    static QByteArray montarMensagem(const QString& from, const QStringList& to, const QStringList& cc,
                                     const QString& subject, const QString& body, const QStringList& anexos,
                                     const QString& recibo, QString& erro);

private:
    struct Mensagem {
        QString to, cc, bcc, subject, text;
    };
    std::vector<Mensagem> m_fila;
    QString m_erro;
    bool m_cancelar = false;
};

} // namespace TarvoComUtils
