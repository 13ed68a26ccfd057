/*
 * Makes the document into a PDF in a temporary folder, signs it with the company certificate when
 * ParamGeral asks for that, and passes the folder and file name to the mail form to send with the
 * SMTP account. Stored secrets are read through LerSegredo, which tries the newer envelope before
 * the older cipher, so both stored forms are read. contaSmtp starts from the ParamGeral account
 * and replaces it whole with the other program's settings only when all four of those are filled.
 * Envia_PDF_Email keeps the QTemporaryDir alive until SendMail returns, because the attachment and
 * the extracted certificate both live in it and go away with it.
 */
#include "printing/EnvioPDF.h"

#include "core/CaixaMensagem.h"
#include "core/EDivPassword.h"
#include "core/FicheirosBD.h"
#include "core/KilmoConsultas.h"
#include "core/KilmoFicheiros.h"
#include "core/KilmoTexto.h"
#include "core/Sessao.h"
#include "platform/Definicoes.h"
#include "printing/TarvoComUtils.h"
#include "printing/VsPrinter.h"
#include "printing/frmSendMail.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>

namespace impressao {

QString LerSegredo(const QString& guardado)
{
    // An empty stored value gives an empty secret without calling either decryptor, so an unset
    // password stays unset.
    if (guardado.isEmpty()) return QString();
    // An empty optional means the value is not in the newer envelope, so the older Decrypt is
    // tried next.
    if (auto s = EDiv::Decrypt_Novo(guardado)) return *s;
    return EDiv::Decrypt(guardado);
}

// An empty secret is stored as an empty string rather than enciphered, so LerSegredo's early
// return reads it back as empty.
QString GuardarSegredo(const QString& segredo) { return segredo.isEmpty() ? QString() : EDiv::Encrypt_Novo(segredo); }

ContaSmtp contaSmtp()
{
    ContaSmtp c;
    c.servidor = Procura_Campo(QStringLiteral("ParamGeral"), QStringLiteral("EMail_SMTPServer"), {}, {});
    c.login = Procura_Campo(QStringLiteral("ParamGeral"), QStringLiteral("EMail_SMTPLogin"), {}, {});
    c.password = LerSegredo(Procura_Campo(QStringLiteral("ParamGeral"), QStringLiteral("EMail_SMTPPassword"), {}, {}));
    c.remetente = Procura_Campo(QStringLiteral("ParamGeral"), QStringLiteral("EMail_SMTPFrom"), {}, {});
    const QString app = QStringLiteral("WQuorBus"), sec = QStringLiteral("Config");
    const QString s = Definicoes::GetSetting(app, sec, QStringLiteral("SMTPServer"));
    const QString l = Definicoes::GetSetting(app, sec, QStringLiteral("SMTPLogin"));
    const QString p = Definicoes::GetSetting(app, sec, QStringLiteral("SMTPPassword"));
    const QString f = Definicoes::GetSetting(app, sec, QStringLiteral("SMTPFrom"));
    // All four must be non-blank after trimming. If any one is blank, the ParamGeral account is
    // kept as it is, so the two sources are never mixed field by field.
    if (!s.trimmed().isEmpty() && !l.trimmed().isEmpty() && !p.trimmed().isEmpty() && !f.trimmed().isEmpty()) {
        // the other program's password: enciphered when it was stored so, else as stored
        const auto decifrada = EDiv::Decrypt_Novo(p);
        c = {s, l, decifrada ? *decifrada : p, f};
    }
    return c;
}

bool Envia_PDF_Email(VsPrinter& vp, const QString& destinatarios, QString& ficheiro)
{
    // The caller's string is rewritten in place, so after the call it holds the name the
    // attachment was given.
    ficheiro = Kilmo::TiraAcentos(ficheiro, false);
    const QString nomePdf = EDiv::CheckFileName(ficheiro) + QStringLiteral(".pdf");
    QTemporaryDir pasta; // private to this sending; removed with everything in it
    if (!pasta.isValid()) {
        CaixaMensagem::mostrar(QStringLiteral("Não foi possível criar a pasta temporária do PDF."),
                               QStringLiteral("critico"));
        return false;
    }
    // SendMail gets the folder and the bare file name separately, so the PDF must sit directly in
    // the folder under nomePdf.
    const QString caminho = pasta.filePath(nomePdf);
    QString erro;
    if (!vp.ExportarPDF(caminho, erro)) {
        CaixaMensagem::mostrar(QStringLiteral("Não foi possível criar o PDF a enviar.\r\n") + erro,
                               QStringLiteral("critico"));
        return false;
    }
    bool recibo = false;
    QString enderecoRecibo, assunto, corpo;
    db::Recordset rs = ConnEmpresa.abrirRs(QStringLiteral("SELECT * FROM ParamGeral"));
    if (rs.aberto() && !rs.eof()) {
        // The flag is stored as text. It is trimmed, converted and rounded, so "1", " 1.0 " and
        // "0.6" all switch signing on. Text that is not a number converts to 0 and leaves signing
        // off.
        if (std::lround(rs.texto("EMail_CertificaPDF").trimmed().toDouble()) == 1) {
            const QString nomeCert = rs.texto("EMail_FicheiroCertificadoNome");
            // If the flag is on but the certificate name is blank, the PDF is sent unsigned and no
            // message is shown.
            if (!nomeCert.trimmed().isEmpty()) {
                // The certificate goes into the same temporary folder, so it is deleted together
                // with the PDF.
                const QString certificado = pasta.filePath(EDiv::CheckFileName(nomeCert.trimmed()));
                TarvoComUtils::CPDFSign assinador;
                const bool escrito = Kilmo::FicheiroSqlToDisk(nomeCert, certificado, QStringLiteral("ParamGeral"),
                                                              QStringLiteral("EMail_FicheiroCertificado"), 0);
                // When the certificate cannot be written out, SignPDF is not called, and the
                // message says the certificate could not be read instead of giving the signer's
                // error.
                if (!escrito
                    || !assinador.SignPDF(caminho, certificado, LerSegredo(rs.texto("EMail_CertificadoPassword")),
                                          rs.texto("EMail_CertificadoLocalidade"), rs.texto("EMail_CertificadoRazao"))) {
                    CaixaMensagem::mostrar(QStringLiteral("Não foi possível assinar o PDF com o certificado da "
                                                          "empresa; o documento não foi enviado.\r\n")
                                               + (escrito ? assinador.LastErrorMessage()
                                                          : QStringLiteral("O certificado não pôde ser lido."))
                                               + QStringLiteral("\r\nVerifique o certificado nos Parâmetros Gerais."),
                                           QStringLiteral("critico"));
                    // When signing was asked for and failed, sending stops: an unsigned copy is
                    // never mailed in place of the signed one.
                    return false;
                }
            }
        }
        // Uses the same rounding rule as the signing flag.
        recibo = std::lround(rs.texto("EMail_RecebeRecibo").trimmed().toDouble()) == 1;
        if (recibo) {
            enderecoRecibo = rs.texto("EMail_Recibo");
            // If a receipt is asked for but no address is set, the receipt is turned off and the
            // mail still goes.
            if (enderecoRecibo.trimmed().isEmpty()) recibo = false;
        }
        assunto = rs.texto("EMail_Assunto");
        corpo = rs.texto("EMail_CorpoMensagem");
    }
    // If ParamGeral has no row, the subject and body stay empty, no receipt is asked for, and the
    // sending goes on.
    rs.fechar();
    const ContaSmtp conta = contaSmtp();
    // Only the server and the sender address are required; a blank login or password is passed on
    // to SendMail as it is.
    if (conta.remetente.trimmed().isEmpty() || conta.servidor.trimmed().isEmpty()) {
        CaixaMensagem::mostrar(
            QStringLiteral("Deve configurar o Servidor e email de Origem do SMTP (WVantUtil ou Parâmetros Gerais)"),
            QStringLiteral("critico"));
        return false;
    }
    const bool ok = frmSendMail::SendMail(conta.servidor, destinatarios, conta.remetente, assunto, corpo, QString(),
                                          pasta.path(), nomePdf, conta.login, conta.password, recibo, enderecoRecibo);
    // The mail form is unloaded whether the sending succeeded or not.
    frmSendMail::descarregar();
    return ok;
}

} // namespace impressao
