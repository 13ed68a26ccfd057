#pragma once
// frmSendMail: the modal window "Tarvo - SMTP" that sends one message, or a
// queue of messages, and shows how far the sending has got, with a button to
// cancel it. The port and the encrypted connection come from the company's
// parameters.
#include "printing/TarvoComUtils.h"

#include <QDialog>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

class frmSendMail : public QDialog {
    Q_OBJECT
public:
    QLabel* lblInfo;
    QProgressBar* prgBar;
    QPushButton* cmdCancelar;
    std::unique_ptr<TarvoComUtils::CSendMail> mvSendMail;

    // Queues one message (loads the window when needed).
    static void AppendReceipient(const QString& sTo, const QString& CC, const QString& BCC, const QString& Subject,
                                 const QString& Message);
    // Sends the queued messages; attachments one path a line. True when sent.
    static bool SendMailVarious(const QString& SMTPServer, const QString& Login, const QString& Password,
                                const QString& From, const QString& AttachCRLF, bool RequestReceipt,
                                const QString& ReceiptAddress);
    // Sends one message with every file of AttachPath that matches
    // AttachPattern. True when sent; a failure has been shown.
    static bool SendMail(const QString& SMTPServer, const QString& sTo, const QString& From, const QString& Subject,
                         const QString& Text, const QString& CC, QString AttachPath, const QString& AttachPattern,
                         const QString& uID, const QString& Pwd, bool RequestReceipt, const QString& ReceiptAddress);
    // The attachment lines of a folder and a pattern, in name order.
    static QString listaAnexos(QString AttachPath, const QString& AttachPattern);
    static frmSendMail* instancia();
    static void descarregar();
    QString anexos;
    bool ssl = false;
    int32_t porta = 25;
    bool enviado = false;

protected:
    void showEvent(QShowEvent* e) override;

private:
    frmSendMail();
    static frmSendMail* carregar();
    void enviar();
    void conta(const QString& servidor, const QString& login, const QString& password, const QString& de, bool recibo,
               const QString& enderecoRecibo);
    bool mostrarEEnviar();
};
