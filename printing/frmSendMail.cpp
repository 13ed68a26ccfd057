/*
 * One shared window sends mail through a CSendMail. The static entry points load the window, give
 * the sender the account and queue messages and attachments, then run it modally. showEvent defers
 * sending to the event loop, and enviar records the result, reports a failure and closes the
 * window. After each exec the sender and its queue are discarded. The progress callback keeps the
 * label and bar up to date while sending.
 */
#include "printing/frmSendMail.h"

#include "core/CaixaMensagem.h"
#include "core/EDivFormato.h"
#include "core/KilmoConsultas.h"
#include "core/KilmoLigacao.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {
// The QPointer becomes null when the window is deleted, so carregar builds a new one.
QPointer<frmSendMail> g_mail;
}

frmSendMail::frmSendMail()
{
    setObjectName(QStringLiteral("frmSendMail"));
    setWindowTitle(QStringLiteral("Tarvo - SMTP"));
    setModal(true);
    auto* lay = new QVBoxLayout(this);
    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setMinimumWidth(320);
    prgBar = new QProgressBar(this);
    prgBar->setObjectName(QStringLiteral("prgBar"));
    prgBar->setRange(0, 100);
    prgBar->setValue(0);
    cmdCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    lay->addWidget(lblInfo);
    lay->addWidget(prgBar);
    lay->addWidget(cmdCancelar, 0, Qt::AlignHCenter);
    // the port and the encrypted connection, read on a short connection of its own
    db::Ligacao propria;
    if (Kilmo::Abre_Connexao_Local(propria, 120, 60, true)) {
        porta = int32_t(std::lround(Procura_Campo("ParamGeral", "EMail_SMTPPort", "", "", "", propria).toDouble()));
        const int s = int(std::lround(Procura_Campo("ParamGeral", "EMail_SMTPSSL", "", "", "", propria).toDouble()));
        ssl = s == 1;
        Kilmo::Fecha_Conneccao(propria);
    }
    // A port of zero or less falls back to 465 with SSL and to 25 without.
    if (porta <= 0) porta = ssl ? 465 : 25;
    mvSendMail = std::make_unique<TarvoComUtils::CSendMail>();
    mvSendMail->Port = porta;
    mvSendMail->onMailSend = [this](const QString& op, long total, long atual) {
        lblInfo->setText(op);
        // Example: 3 of 4 parts gives 75; a total of 0 gives 0.
        prgBar->setValue(total > 0 ? int(100.0 * double(atual) / double(total)) : 0);
    };
    connect(cmdCancelar, &QPushButton::clicked, this, [this] {
        // Cancelling only asks the sender to stop; the outcome comes back through Send's result in
        // enviar.
        if (mvSendMail) mvSendMail->Cancel();
    });
}

frmSendMail* frmSendMail::instancia() { return g_mail.data(); }

frmSendMail* frmSendMail::carregar()
{
    if (!g_mail) g_mail = new frmSendMail();
    return g_mail;
}

void frmSendMail::descarregar()
{
    // Deleting through the QPointer leaves it null for the next carregar.
    if (g_mail) delete g_mail.data();
}

void frmSendMail::AppendReceipient(const QString& sTo, const QString& CC, const QString& BCC, const QString& Subject,
                                   const QString& Message)
{
    // Messages pile up on the shared sender until the next send takes them all.
    carregar()->mvSendMail->AddMessage(sTo, CC, BCC, Subject, Message);
}

void frmSendMail::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A zero-delay timer lets the window finish showing before the blocking Send starts.
    QTimer::singleShot(0, this, &frmSendMail::enviar);
}

void frmSendMail::enviar()
{
    // Without a sender the send counts as failed.
    enviado = mvSendMail && mvSendMail->Send(ssl, anexos);
    if (!enviado)
        CaixaMensagem::mostrarComTitulo(QStringLiteral("Envio de E-mail"),
                                        QStringLiteral("Não foi possível enviar E-mail\r")
                                            + (mvSendMail ? mvSendMail->LastError() : QString()),
                                        QStringLiteral("exclamacao"));
    hide();
    // Ends the modal exec in mostrarEEnviar with the result.
    done(enviado ? QDialog::Accepted : QDialog::Rejected);
}

void frmSendMail::conta(const QString& servidor, const QString& login, const QString& password, const QString& de,
                        bool recibo, const QString& enderecoRecibo)
{
    mvSendMail->SMTPServer = servidor;
    mvSendMail->Login = login;
    mvSendMail->From = de;
    mvSendMail->Password = password;
    // The receipt address is set only when a receipt is requested; otherwise any earlier value
    // stays.
    if (recibo) mvSendMail->ReceiptAddress = enderecoRecibo;
}

bool frmSendMail::mostrarEEnviar()
{
    exec();
    const bool ok = enviado;
    // The sender is dropped after each send, with its queued messages and account.
    mvSendMail.reset();
    return ok;
}

bool frmSendMail::SendMailVarious(const QString& SMTPServer, const QString& Login, const QString& Password,
                                  const QString& From, const QString& AttachCRLF, bool RequestReceipt,
                                  const QString& ReceiptAddress)
{
    frmSendMail* f = carregar();
    f->conta(SMTPServer, Login, Password, From, RequestReceipt, ReceiptAddress);
    f->anexos = AttachCRLF;
    return f->mostrarEEnviar();
}

// Trailing slashes and backslashes are stripped, then each matching file becomes "folder/name"
// plus "\r\n". Example: "/tmp/out/" with "*.pdf" and a.pdf gives "/tmp/out/a.pdf\r\n".
QString frmSendMail::listaAnexos(QString AttachPath, const QString& AttachPattern)
{
    while (AttachPath.endsWith(QLatin1Char('/')) || AttachPath.endsWith(QLatin1Char('\\'))) AttachPath.chop(1);
    QString out;
    const QDir d(AttachPath);
    for (const QString& n : d.entryList({AttachPattern}, QDir::Files, QDir::Name))
        out += AttachPath + QLatin1Char('/') + n + QStringLiteral("\r\n");
    return out;
}

bool frmSendMail::SendMail(const QString& SMTPServer, const QString& sTo, const QString& From, const QString& Subject,
                           const QString& Text, const QString& CC, QString AttachPath, const QString& AttachPattern,
                           const QString& uID, const QString& Pwd, bool RequestReceipt, const QString& ReceiptAddress)
{
    frmSendMail* f = carregar();
    f->conta(SMTPServer, uID, Pwd, From, RequestReceipt, ReceiptAddress);
    // Added to whatever is already queued, with no BCC.
    f->mvSendMail->AddMessage(sTo, CC, QString(), Subject, Text);
    f->anexos = listaAnexos(AttachPath, AttachPattern);
    return f->mostrarEEnviar();
}
