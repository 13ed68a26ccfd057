// PDF signing: an incremental update that adds a signature field to the
// first page, with a detached CMS signature (OpenSSL) over every byte of the
// file but the signature's own contents.
#include "printing/TarvoComUtils.h"

#include "platform/Ficheiros.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

namespace TarvoComUtils {

namespace {
// The /Contents placeholder holds twice this many hexadecimal zeros; a DER signature longer than
// this many bytes is refused.
constexpr int kTamanhoAssinatura = 8192; // bytes reserved for the CMS blob

QString erroOpenSsl()
{
    // Reports only the earliest queued OpenSSL error, or an empty string when the queue is empty.
    const unsigned long e = ERR_get_error();
    if (!e) return QString();
    char buf[256];
    ERR_error_string_n(e, buf, sizeof buf);
    return QString::fromLatin1(buf);
}

// A PDF text string: UTF-16BE in hexadecimal, so any character goes.
QByteArray textoPdf(const QString& s)
{
    QByteArray out = "<FEFF";
    // Each UTF-16 code unit becomes four upper-case hex digits after the FEFF mark, so "é"
    // (U+00E9) gives <FEFF00E9>.
    for (QChar c : s) out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    out += '>';
    return out;
}

// The dictionary of object `num` in the file (its last definition).
QByteArray dicionarioDe(const QByteArray& pdf, int num)
{
    // Anchored to a line start, so "12 0 obj" does not match inside "112 0 obj".
    const QRegularExpression re(QStringLiteral("(?:^|[\\r\\n])%1 0 obj").arg(num));
    const QString texto = QString::fromLatin1(pdf);
    QRegularExpressionMatch m;
    qsizetype inicio = -1, pos = 0;
    // Keeps the last match, because incremental updates redefine objects further down the file.
    while ((m = re.match(texto, pos)).hasMatch()) {
        inicio = m.capturedEnd();
        pos = inicio;
    }
    if (inicio < 0) return {};
    const qsizetype fim = pdf.indexOf("endobj", inicio);
    if (fim < 0) return {};
    QByteArray corpo = pdf.mid(inicio, fim - inicio).trimmed();
    // Only a plain dictionary is accepted; a stream or another kind of object gives empty, which
    // the caller treats as an unusable structure.
    if (!corpo.startsWith("<<") || !corpo.endsWith(">>") || corpo.contains("stream")) return {};
    return corpo;
}

int referencia(const QByteArray& dic, const char* chave)
{
    // Takes the first generation-0 reference after the key, so "/Root 1 0 R" gives 1; -1 when
    // there is none.
    const QRegularExpression re(QStringLiteral("%1\\s+(\\d+)\\s+0\\s+R").arg(QLatin1String(chave)));
    const auto m = re.match(QString::fromLatin1(dic));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}
} // namespace

bool CPDFSign::SignPDF(const QString& ficheiroPDF, const QString& ficheiroCertificado, const QString& password,
                       const QString& localizacao, const QString& razao)
{
    m_erro.clear();
    QFile f(ficheiroPDF);
    if (!f.open(QIODevice::ReadOnly)) {
        m_erro = QStringLiteral("O ficheiro PDF não existe: ") + ficheiroPDF;
        return false;
    }
    QByteArray pdf = f.readAll();
    f.close();
    QFile fc(ficheiroCertificado);
    if (!fc.open(QIODevice::ReadOnly)) {
        m_erro = QStringLiteral("O ficheiro do certificado não existe: ") + ficheiroCertificado;
        return false;
    }
    const QByteArray p12bytes = fc.readAll();

    // certificate and key
    const unsigned char* pp = reinterpret_cast<const unsigned char*>(p12bytes.constData());
    PKCS12* p12 = d2i_PKCS12(nullptr, &pp, long(p12bytes.size()));
    if (!p12) {
        m_erro = QStringLiteral("O certificado não é um ficheiro PKCS#12 válido.");
        return false;
    }
    EVP_PKEY* chave = nullptr;
    X509* cert = nullptr;
    STACK_OF(X509)* cadeia = nullptr;
    const QByteArray pass = password.toUtf8();
    const int okP12 = PKCS12_parse(p12, pass.constData(), &chave, &cert, &cadeia);
    PKCS12_free(p12);
    // Frees what PKCS12_parse produced; it runs on every exit after parsing, including straight
    // after signing.
    auto libertar = [&] {
        EVP_PKEY_free(chave);
        X509_free(cert);
        sk_X509_pop_free(cadeia, X509_free);
    };
    if (!okP12 || !chave || !cert) {
        m_erro = QStringLiteral("Não foi possível abrir o certificado (palavra-passe errada?).");
        libertar();
        return false;
    }

    // the file's structure: the last trailer
    const qsizetype posStartxref = pdf.lastIndexOf("startxref");
    const qsizetype posTrailer = pdf.lastIndexOf("trailer");
    if (posStartxref < 0 || posTrailer < 0) {
        m_erro = QStringLiteral("O ficheiro PDF não tem uma tabela de referências que se possa atualizar.");
        libertar();
        return false;
    }
    // The number after the last startxref is the previous cross-reference offset, written as /Prev
    // so the new table chains to the old one.
    const long prev = pdf.mid(posStartxref + 9, 24).trimmed().split('\n').value(0).trimmed().toLong();
    const QByteArray trailer = pdf.mid(posTrailer, posStartxref - posTrailer);
    const QRegularExpression reSize(QStringLiteral("/Size\\s+(\\d+)"));
    const int tamanho = reSize.match(QString::fromLatin1(trailer)).captured(1).toInt();
    const int raiz = referencia(trailer, "/Root");
    const int info = referencia(trailer, "/Info");
    const QByteArray catalogo = dicionarioDe(pdf, raiz);
    const int paginas = referencia(catalogo, "/Pages");
    const QByteArray arvore = dicionarioDe(pdf, paginas);
    const QRegularExpression reKids(QStringLiteral("/Kids\\s*\\[\\s*(\\d+)\\s+0\\s+R"));
    const int pagina1 = reKids.match(QString::fromLatin1(arvore)).captured(1).toInt();
    const QByteArray dicPagina = dicionarioDe(pdf, pagina1);
    // A catalogue that already has an /AcroForm is refused, as are a missing trailer size, root,
    // catalogue or first page.
    if (tamanho <= 0 || raiz < 0 || catalogo.isEmpty() || dicPagina.isEmpty() || catalogo.contains("/AcroForm")) {
        m_erro = QStringLiteral("A estrutura do ficheiro PDF não permite acrescentar a assinatura.");
        libertar();
        return false;
    }
    // /Size is the next free object number, so the new signature, field and form take it and the
    // two numbers after it.
    const int idAssin = tamanho, idCampo = tamanho + 1, idForm = tamanho + 2;

    // the update
    QByteArray upd = "\n";
    std::vector<std::pair<int, qsizetype>> offsets;
    auto objeto = [&](int id, const QByteArray& corpo) {
        // Each offset is measured in the final file (original bytes plus the update so far), as
        // the xref needs.
        offsets.emplace_back(id, pdf.size() + upd.size());
        upd += QByteArray::number(id) + " 0 obj\n" + corpo + "\nendobj\n";
    };
    QByteArray novoCatalogo = catalogo;
    // chop(2) drops the closing ">>" so the new key can go before a fresh one.
    novoCatalogo.chop(2);
    novoCatalogo += "/AcroForm " + QByteArray::number(idForm) + " 0 R\n>>";
    objeto(raiz, novoCatalogo);
    QByteArray novaPagina = dicPagina;
    if (novaPagina.contains("/Annots")) {
        const qsizetype k = novaPagina.indexOf('[', novaPagina.indexOf("/Annots"));
        novaPagina.insert(k + 1, QByteArray::number(idCampo) + " 0 R ");
    } else {
        novaPagina.chop(2);
        novaPagina += "/Annots [" + QByteArray::number(idCampo) + " 0 R]\n>>";
    }
    objeto(pagina1, novaPagina);
    // The fixed-width zeros reserve exactly the bytes the real range takes, so writing it later
    // moves no offset.
    const QByteArray marcaRange = "/ByteRange [0 0000000000 0000000000 0000000000]";
    const QByteArray data = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    objeto(idAssin, "<<\n/Type /Sig\n/Filter /Adobe.PPKLite\n/SubFilter /adbe.pkcs7.detached\n" + marcaRange
                        + "\n/Contents <" + QByteArray(2 * kTamanhoAssinatura, '0') + ">\n/M (D:" + data
                        + "Z)\n/Reason " + textoPdf(razao) + "\n/Location " + textoPdf(localizacao) + "\n>>");
    objeto(idCampo, "<<\n/Type /Annot\n/Subtype /Widget\n/FT /Sig\n/F 132\n/Rect [0 0 0 0]\n/T (Assinatura1)\n/V "
                        + QByteArray::number(idAssin) + " 0 R\n/P " + QByteArray::number(pagina1) + " 0 R\n>>");
    // SigFlags 3 marks the document as holding signatures and to be changed only by appending.
    objeto(idForm, "<<\n/Fields [" + QByteArray::number(idCampo) + " 0 R]\n/SigFlags 3\n>>");
    const qsizetype posXref = pdf.size() + upd.size();
    // Entry 0 heads the free list; each new object gets a one-entry subsection of its own, in
    // number order.
    upd += "xref\n0 1\n0000000000 65535 f \n";
    std::sort(offsets.begin(), offsets.end());
    for (const auto& [id, off] : offsets)
        upd += QByteArray::number(id) + " 1\n" + QByteArray::number(qlonglong(off)).rightJustified(10, '0')
               + " 00000 n \n";
    upd += "trailer\n<<\n/Size " + QByteArray::number(idForm + 1) + "\n/Root " + QByteArray::number(raiz) + " 0 R\n";
    if (info >= 0) upd += "/Info " + QByteArray::number(info) + " 0 R\n";
    upd += "/Prev " + QByteArray::number(qlonglong(prev)) + "\n>>\nstartxref\n" + QByteArray::number(qlonglong(posXref))
           + "\n%%EOF\n";
    QByteArray tudo = pdf + upd;

    // byte range around the contents' hexadecimal string
    const qsizetype posRange = tudo.lastIndexOf(marcaRange);
    // The index of "/Contents <" plus 10 is the position of "<" itself.
    const qsizetype lt = tudo.indexOf("/Contents <", posRange) + 10;
    const qsizetype gt = tudo.indexOf('>', lt);
    // Example: with "<" at 5000, ">" lands at 21385 (16384 zeros between), giving [0 5000 21386
    // size-21386]; each number is padded to ten digits to fit the placeholder.
    const QByteArray range = "/ByteRange [0 " + QByteArray::number(qlonglong(lt)).rightJustified(10, '0') + " "
                             + QByteArray::number(qlonglong(gt + 1)).rightJustified(10, '0') + " "
                             + QByteArray::number(qlonglong(tudo.size() - gt - 1)).rightJustified(10, '0') + "]";
    tudo.replace(posRange, marcaRange.size(), range);

    // The signed bytes are everything outside the hex string and its brackets, joined together.
    const QByteArray assinado = tudo.left(lt) + tudo.mid(gt + 1);
    BIO* bio = BIO_new_mem_buf(assinado.constData(), int(assinado.size()));
    // Detached and binary: the content is not embedded, and no line-ending translation touches the
    // bytes.
    CMS_ContentInfo* cms = CMS_sign(cert, chave, cadeia, bio, CMS_DETACHED | CMS_BINARY);
    BIO_free(bio);
    libertar();
    if (!cms) {
        m_erro = QStringLiteral("A assinatura foi recusada: ") + erroOpenSsl();
        return false;
    }
    unsigned char* der = nullptr;
    const int n = i2d_CMS_ContentInfo(cms, &der);
    CMS_ContentInfo_free(cms);
    if (n <= 0 || n > kTamanhoAssinatura) {
        OPENSSL_free(der);
        m_erro = QStringLiteral("A assinatura não cabe no espaço reservado.");
        return false;
    }
    const QByteArray hex = QByteArray(reinterpret_cast<const char*>(der), n).toHex().toUpper();
    OPENSSL_free(der);
    // Overwrites only the leading zeros; the rest of the placeholder stays as padding, so the file
    // length and the byte range still hold.
    tudo.replace(lt + 1, hex.size(), hex);

    QString causa;
    if (!Ficheiros::gravar(ficheiroPDF, tudo, &causa)) {
        m_erro = QStringLiteral("Não foi possível gravar o PDF assinado %1: %2").arg(ficheiroPDF, causa);
        return false;
    }
    return true;
}

} // namespace TarvoComUtils
