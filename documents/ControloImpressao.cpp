/*
 * Decides whether a document may be printed. Pode_Imprimir_Documento_bln runs its checks in order
 * on ConnEmpresa: a layout fingerprint against an enciphered copy in PDocumentos, then, for types
 * with hash control, a recomputed signature of the client, supplier or transfer document, and last
 * the transport-code rule. A signature is recomputed by Texto_Assinado, chained to the previous
 * document's hash, and signed by Assina_Nova with SHA-1 and the RSA key that
 * Carrega_Chave_Assinatura reads. A check that cannot run gives nullopt with erro, kept apart from
 * false.
 */
#include "documents/ControloImpressao.h"

#include "core/CaixaMensagem.h"
#include "core/EDivFormato.h"
#include "core/EDivPassword.h"
#include "core/KilmoConsultas.h"
#include "core/Sessao.h"
#include "platform/Definicoes.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QXmlStreamReader>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

#include <cmath>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace Assinatura {

namespace {

const QString kTituloAssinaturas = QStringLiteral("Controlo de Assinaturas");
const QString kTituloTransporte = QStringLiteral("Controlo de Documentos de Transporte");
const QString kAssinaturaInvalida = QStringLiteral(
    "Não pode Imprimir este Documento porque a Assinatura não é Válida!\r\nPor favor contacte o seu administrador.");

// Every message goes through here, so blnMensagens false silences them all without changing the
// answer.
void avisar(bool mensagens, const QString& titulo, const QString& texto)
{
    if (mensagens) CaixaMensagem::mostrarComTitulo(titulo, texto, QStringLiteral("exclamacao"));
}

// The settings application name used to find the key file path. It falls back to a fixed name when
// the application has none.
QString app()
{
    const QString n = QCoreApplication::applicationName();
    return n.isEmpty() ? QStringLiteral("WTarvoTmn") : n;
}

// A sum as the text of its numeric value: no padding, no thousands marks,
// "." before decimals when there are any.
QString textoNumero(const QVariant& v)
{
    // These texts build the layout fingerprint, so a given sum must always give the same text.
    // Null gives 0, integer types give their digits, and whole doubles below 1e15 print as
    // integers (3.0 gives 3).
    if (v.isNull()) return QStringLiteral("0");
    bool inteiro = false;
    const qlonglong i = v.toLongLong(&inteiro);
    if (inteiro && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float) return QString::number(i);
    const double d = v.toDouble();
    if (std::floor(d) == d && std::fabs(d) < 1e15) return QString::number(qlonglong(d));
    QString s = QString::number(d, 'g', 15);
    // Exponent form from 'g' is rewritten in fixed form with trailing zeros cut: 1e-05 becomes
    // 0.000010000000000 and then 0.00001.
    if (s.contains(QLatin1Char('e'))) {
        s = QString::number(d, 'f', 15);
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    return s;
}

// A date column as stored: yyyy-mm-dd.
QString textoData(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd"));
    const QString s = v.toString().trimmed();
    // Keeps the date part of a text like 2013-07-01 10:20:30. Later checks compare these texts as
    // strings, which sorts correctly only in this form.
    if (s.size() > 10 && s.at(4) == QLatin1Char('-') && s.at(7) == QLatin1Char('-')) return s.left(10);
    return s;
}

std::optional<QDateTime> dataHora(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay();
    // Takes up to 19 characters, gives a bare date midnight, and turns a space into T, so
    // "2012-05-03 10:20:30.500" reads as 2012-05-03T10:20:30.
    QString s = v.toString().trimmed().left(19);
    if (s.size() == 10) s += QStringLiteral("T00:00:00");
    s.replace(QLatin1Char(' '), QLatin1Char('T'));
    const QDateTime d = QDateTime::fromString(s, Qt::ISODate);
    if (!d.isValid()) return std::nullopt;
    return d;
}

std::optional<Moeda> moeda(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return std::nullopt;
    // Doubles go through fromDouble; any other type is parsed from its trimmed text.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) return Moeda::fromDouble(v.toDouble());
    return Moeda::fromString(v.toString().trimmed());
}

// The amount as the signed text writes it: two decimals, "." before them.
QString textoValor(Moeda valor)
{
    int32_t dec = 2;
    int16_t alinha = 0, comp = 3;
    QString mil = QStringLiteral(","), sdec = QStringLiteral(".");
    // FDNum's thousands mark is set to ',' and then removed, leaving digits, '.' and two decimals;
    // a formatted 1,234.50 becomes 1234.50.
    return EDiv::FDNum(valor, dec, alinha, comp, mil, sdec).trimmed().remove(QLatin1Char(','));
}

QString erroLigacao(const db::Ligacao& c)
{
    return QStringLiteral("Erro na base de dados: %1").arg(c.lastError().mensagem);
}

// The signature of the document of the same series just below this one.
std::optional<QString> hashAnterior(db::Ligacao& Conn, const QString& tabela, const QString& Tipo,
                                    const QString& Numero, const QString& ano, QString& erro)
{
    const auto& d = Conn.dialecto();
    // Finds the highest Numero below this one for the same Tipo and year, one row through the
    // dialect's limitar.
    const QString sql = d.limitar(QStringLiteral("SELECT COALESCE(Hash,'') AS MHash FROM ") + tabela +
                                      d.semBloqueio() +
                                      QStringLiteral(" WHERE Tipo=? AND Numero<? AND Ano=? ORDER BY Numero DESC"),
                                  1);
    db::Recordset rs = Conn.abrirRs(sql, {Tipo, Numero, ano});
    if (!rs.aberto() || !rs.erro().ok()) {
        erro = erroLigacao(Conn);
        return std::nullopt;
    }
    // With no earlier document the result is an empty text, which Texto_Assinado then puts last. A
    // query failure gives nullopt with erro set.
    return rs.eof() ? QString() : rs.texto(0);
}

std::optional<bool> validar(db::Ligacao& Conn, const QString& tabelaAnterior, const QString& Hash,
                            const QString& Tipo, const QString& Numero, const QString& Data, const QVariant& DataSys,
                            Moeda valor, QString& erro)
{
    // The year is the first four characters of Data, so Data must be yyyy-mm-dd as textoData gives
    // it.
    const auto anterior = hashAnterior(Conn, tabelaAnterior, Tipo, Numero, Data.left(4), erro);
    if (!anterior) return std::nullopt;
    const QString texto = Texto_Assinado(Data, DataSys, Tipo, Numero, valor, *anterior);
    if (texto.isEmpty()) {
        erro = QStringLiteral("A data do sistema do documento %1 %2 não é válida.").arg(Tipo, Numero);
        return std::nullopt;
    }
    const auto chave = Carrega_Chave_Assinatura(erro);
    if (!chave) return std::nullopt;
    // Signing again with the private key and comparing Base64 texts works because RSA signing with
    // OpenSSL's default padding gives the same bytes for the same text and key.
    const auto assinatura = Assina_Nova(texto, *chave, erro);
    if (!assinatura) return std::nullopt;
    return *assinatura == Hash;
}

struct LibertaPkey {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
using Pkey = std::unique_ptr<EVP_PKEY, LibertaPkey>;

Pkey chaveRsa(const ChaveAssinatura& k, QString& erro)
{
    // partes and nomes must stay in the same order: entry i of one names entry i of the other.
    const QString* partes[] = {&k.Modulus, &k.Exponent, &k.D, &k.P, &k.Q, &k.DP, &k.DQ, &k.InverseQ};
    const char* nomes[] = {OSSL_PKEY_PARAM_RSA_N,        OSSL_PKEY_PARAM_RSA_E,         OSSL_PKEY_PARAM_RSA_D,
                           OSSL_PKEY_PARAM_RSA_FACTOR1,  OSSL_PKEY_PARAM_RSA_FACTOR2,   OSSL_PKEY_PARAM_RSA_EXPONENT1,
                           OSSL_PKEY_PARAM_RSA_EXPONENT2, OSSL_PKEY_PARAM_RSA_COEFFICIENT1};
    OSSL_PARAM_BLD* bld = OSSL_PARAM_BLD_new();
    std::vector<BIGNUM*> bns;
    bool ok = bld != nullptr;
    for (int i = 0; ok && i < 8; ++i) {
        // Each part is the Base64 of a big-endian integer. An empty or undecodable part stops the
        // build and leaves pkey null.
        const QByteArray bytes = QByteArray::fromBase64(partes[i]->trimmed().toLatin1());
        BIGNUM* bn = bytes.isEmpty() ? nullptr
                                     : BN_bin2bn(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                                 int(bytes.size()), nullptr);
        if (!bn) {
            ok = false;
            break;
        }
        bns.push_back(bn);
        ok = OSSL_PARAM_BLD_push_BN(bld, nomes[i], bn) == 1;
    }
    OSSL_PARAM* params = ok ? OSSL_PARAM_BLD_to_param(bld) : nullptr;
    EVP_PKEY* pkey = nullptr;
    if (params) {
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
        // EVP_PKEY_KEYPAIR needs the private parts too. Any failure here also leaves pkey null,
        // and it is reported once below.
        if (ctx && EVP_PKEY_fromdata_init(ctx) == 1) EVP_PKEY_fromdata(ctx, &pkey, EVP_PKEY_KEYPAIR, params);
        EVP_PKEY_CTX_free(ctx);
    }
    OSSL_PARAM_free(params);
    OSSL_PARAM_BLD_free(bld);
    // The BIGNUMs are freed only after OSSL_PARAM_BLD_to_param has taken their values;
    // BN_clear_free also wipes them.
    for (BIGNUM* bn : bns) BN_clear_free(bn);
    if (!pkey) erro = QStringLiteral("A chave de assinatura não é uma chave RSA válida.");
    return Pkey(pkey);
}

} // namespace

QString Texto_Assinado(const QString& Data, const QVariant& DataSys, const QString& Tipo, const QString& Numero,
                       Moeda Valor, const QString& HashAnterior)
{
    const auto sys = dataHora(DataSys);
    // An unreadable system date gives an empty text, which validar reports as an error.
    if (!sys) return {};
    // Fields are joined by ';': Data, system time, "Tipo year/Numero", amount, previous hash. Data
    // 2012-05-03, time 10:20:30 that day, FT 15, 100.00 and no previous hash give
    // "2012-05-03;2012-05-03T10:20:30;FT 2012/15;100.00;".
    return QStringList{Data, sys->toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")),
                       Tipo + QLatin1Char(' ') + Data.left(4) + QLatin1Char('/') + Numero, textoValor(Valor),
                       HashAnterior}
        .join(QLatin1Char(';'));
}

std::optional<ChaveAssinatura> Carrega_Chave_Assinatura(QString& erro)
{
    const QString caminho =
        Definicoes::GetSetting(app(), QStringLiteral("Assinatura"), QStringLiteral("FicheiroChave")).trimmed();
    if (caminho.isEmpty()) {
        erro = QStringLiteral("Não está definido o ficheiro da chave de assinatura dos documentos.");
        return std::nullopt;
    }
    struct stat st {};
    // stat takes the path in the local 8-bit encoding, the form QFile uses to open it.
    if (::stat(QFile::encodeName(caminho).constData(), &st) != 0) {
        erro = QStringLiteral("O ficheiro da chave de assinatura \"%1\" não existe.").arg(caminho);
        return std::nullopt;
    }
    // 077 covers every group and other permission bit, so modes 0600 and 0400 pass and 0640 does
    // not. The owner must also be the effective user.
    if ((st.st_mode & 077) != 0 || st.st_uid != ::geteuid()) {
        erro = QStringLiteral("O ficheiro da chave de assinatura \"%1\" pode ser lido por outros utilizadores: "
                              "só o seu dono o pode ler.")
                   .arg(caminho);
        return std::nullopt;
    }
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        erro = QStringLiteral("Não foi possível ler o ficheiro da chave de assinatura \"%1\": %2")
                   .arg(caminho, f.errorString());
        return std::nullopt;
    }
    ChaveAssinatura k;
    QString* const campos[] = {&k.Modulus, &k.Exponent, &k.P, &k.Q, &k.DP, &k.DQ, &k.InverseQ, &k.D};
    const char* const nomes[] = {"Modulus", "Exponent", "P", "Q", "DP", "DQ", "InverseQ", "D"};
    QXmlStreamReader xml(&f);
    while (!xml.atEnd()) {
        // Matches the eight element names anywhere in the XML; a name that appears twice keeps its
        // last text.
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        for (int i = 0; i < 8; ++i)
            if (xml.name() == QLatin1String(nomes[i])) *campos[i] = xml.readElementText().trimmed();
    }
    // A parse error or any empty part rejects the whole file.
    for (int i = 0; i < 8; ++i)
        if (xml.hasError() || campos[i]->isEmpty()) {
            erro = QStringLiteral("O ficheiro da chave de assinatura \"%1\" não tem uma chave completa.").arg(caminho);
            return std::nullopt;
        }
    return k;
}

std::optional<QString> Assina_Nova(const QString& texto, const ChaveAssinatura& chave, QString& erro)
{
    const Pkey pkey = chaveRsa(chave, erro);
    if (!pkey) return std::nullopt;
    const QByteArray dados = texto.toUtf8();
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    size_t tamanho = 0;
    QByteArray assinatura;
    // The first EVP_DigestSign call, with a null buffer, only gives the maximum length. The second
    // call signs, and the resize after it keeps only the bytes actually written.
    bool ok = md && EVP_DigestSignInit(md, nullptr, EVP_sha1(), nullptr, pkey.get()) == 1 &&
              EVP_DigestSign(md, nullptr, &tamanho, reinterpret_cast<const unsigned char*>(dados.constData()),
                             size_t(dados.size())) == 1;
    if (ok) {
        assinatura.resize(qsizetype(tamanho));
        ok = EVP_DigestSign(md, reinterpret_cast<unsigned char*>(assinatura.data()), &tamanho,
                            reinterpret_cast<const unsigned char*>(dados.constData()), size_t(dados.size())) == 1;
        assinatura.resize(qsizetype(tamanho));
    }
    EVP_MD_CTX_free(md);
    if (!ok) {
        erro = QStringLiteral("Não foi possível calcular a assinatura do documento.");
        return std::nullopt;
    }
    // Returns the signature as Base64 text, the form that is compared with the stored Hash.
    return QString::fromLatin1(assinatura.toBase64());
}

std::optional<QString> Impressao_Digital_Layout(db::Ligacao& Conn, const QString& Layout)
{
    const auto& d = Conn.dialecto();
    QString sql = QStringLiteral("SELECT CodigoDoc");
    // Over the layout's pcampos rows, text columns add the sum of their lengths through the
    // dialect's comprimento, and numeric columns add their plain sum.
    for (const char* c : {"fieldID", "Command", "FName"})
        sql += QStringLiteral(", SUM(%1) AS M_%2").arg(d.comprimento(QStringLiteral("COALESCE(%1,'')").arg(c)), c);
    for (const char* c : {"FSize", "x", "y", "x1", "y1", "x2", "y2", "Comprimento", "Enabled", "Decimais"})
        sql += QStringLiteral(", SUM(COALESCE(%1,0)) AS M_%1").arg(QLatin1String(c));
    sql += QStringLiteral(" FROM pcampos") + d.semBloqueio() + QStringLiteral(" WHERE codigodoc=? GROUP BY codigoDoc");
    db::Recordset rs = Conn.abrirRs(sql, {Layout});
    if (!rs.aberto() || !rs.erro().ok()) return std::nullopt;
    if (rs.eof()) return QString();
    QString texto = rs.texto(0);
    // The fingerprint is CodigoDoc with every sum appended through textoNumero, with no separator.
    // A layout with no pcampos rows gives an empty text.
    for (int i = 1; i < rs.numCampos(); ++i) texto += textoNumero(rs.valor(i));
    return texto;
}

bool Controlo_Layout_bln(db::Ligacao& Conn, const QString& Layout, bool& blnVerifica)
{
    // No layout is named, so there is nothing to check.
    if (Layout.trimmed().isEmpty()) return true;
    // A layout that cannot be read is never taken as unchanged.
    const auto digital = Impressao_Digital_Layout(Conn, Layout);
    if (!digital) return false;
    // With blnVerifica false the fingerprint is stored enciphered instead of compared, and the
    // answer is whether the UPDATE ran.
    if (!blnVerifica)
        return Conn.executar(QStringLiteral("UPDATE PDocumentos SET Imagem=? WHERE Codigo=?"),
                             {EDiv::Encrypt_Novo(*digital), Layout});
    const auto imagem = Conn.escalar(QStringLiteral("SELECT COALESCE(Imagem,'') AS Imagem FROM PDocumentos") +
                                         Conn.dialecto().semBloqueio() + QStringLiteral(" WHERE Codigo=?"),
                                     {Layout});
    // No value and no error means no PDocumentos row or a null Imagem, which is compared as an
    // empty text.
    if (!imagem && !Conn.lastError().ok()) return false;
    // A stored value that does not decipher matches nothing but an empty layout.
    const QString guardada = imagem ? EDiv::Decrypt_Novo(imagem->toString()).value_or(QString()) : QString();
    return guardada == *digital;
}

std::optional<bool> Valida_Assinatura_Documento_bln(db::Ligacao& Conn, const QString& Hash, const QString& Tipo,
                                                    const QString& Numero, const QString& Data,
                                                    const QVariant& DataSys, Moeda TotalDoc, const QString& Origem,
                                                    const QVariant& ValorIRS, const QVariant& VersaoApp,
                                                    QString& erro)
{
    const Moeda irs = moeda(ValorIRS).value_or(Moeda());
    const QString versao = VersaoApp.isNull() ? QString() : VersaoApp.toString();
    // Version texts are compared as strings. Versions below 000400000254 signed TotalDoc alone,
    // later ones TotalDoc plus IRS. A null version compares as empty and so counts as below.
    const Moeda valor = versao < QLatin1String("000400000254") ? TotalDoc : TotalDoc + irs;
    // Origem F takes the previous document from the supplier table; anything else takes it from
    // the client table.
    const QString tabela = Origem == QLatin1String("F") ? QStringLiteral("MovFornece") : QStringLiteral("MovCliente");
    return validar(Conn, tabela, Hash, Tipo, Numero, Data, DataSys, valor, erro);
}

std::optional<bool> Valida_Assinatura_Transferencia_bln(db::Ligacao& Conn, const QString& Hash,
                                                        const QString& Tipo, const QString& Numero,
                                                        const QString& Data, const QVariant& DataSys,
                                                        Moeda TotalDoc, QString& erro)
{
    // Transfers take the previous hash from MovProduto_Hash.
    return validar(Conn, QStringLiteral("MovProduto_Hash"), Hash, Tipo, Numero, Data, DataSys, TotalDoc, erro);
}

namespace {

// True (with `erro`) when a value the signature needs is missing.
bool semValor(const db::Recordset& rs, std::initializer_list<const char*> colunas, const QString& Tipo,
              const QString& Numero, QString& erro)
{
    // Reports only the first null column it finds.
    for (const char* col : colunas)
        if (rs.valor(QLatin1String(col)).isNull()) {
            erro = QStringLiteral("O documento %1 %2 não tem o campo %3 preenchido.").arg(Tipo, Numero, col);
            return true;
        }
    return false;
}

// The signature control of a client or supplier document; nullopt (with
// `erro`) when it could not be done.
std::optional<bool> assinaturaDocumento(db::Ligacao& c, const QString& tabela, const QString& origem,
                                        const QString& Tipo, const QString& Numero, const QString& Ano,
                                        QString& erro)
{
    const QString nl = c.dialecto().semBloqueio();
    const QVariantList chave{Tipo, Numero, Ano};
    db::Recordset rs = c.abrirRs(
        QStringLiteral("SELECT Tipo, Numero, Ano, Data, DataSys, TotalDoc, Hash, HashControl, ValorIRS, VersaoApp, "
                       "COALESCE(Estado,'') AS Estado FROM ") +
            tabela + nl + QStringLiteral(" WHERE Tipo=? AND Numero=? AND Ano=?"),
        chave);
    if (!rs.aberto() || !rs.erro().ok()) {
        erro = erroLigacao(c);
        return std::nullopt;
    }
    // With no row there is nothing signed to check, so the answer is true.
    if (rs.eof()) return true;
    if (semValor(rs, {"Hash", "Tipo", "Numero", "Data", "DataSys", "TotalDoc", "ValorIRS"}, Tipo, Numero, erro))
        return std::nullopt;
    auto total = moeda(rs.valor(QStringLiteral("TotalDoc")));
    QVariant irs = rs.valor(QStringLiteral("ValorIRS"));
    // For Estado A the totals come from the LOG_ copy of the table under the same key and replace
    // those read above. A value missing there leaves total or irs empty, and a default Moeda is
    // used.
    if (rs.texto(QStringLiteral("Estado")) == QLatin1String("A")) {
        const QString log = QStringLiteral("LOG_") + tabela;
        const QString onde = nl + QStringLiteral(" WHERE Tipo=? AND Numero=? AND Ano=?");
        total = moeda(Kilmo::Select_Retorna_Campo_var(QStringLiteral("SELECT TotalDoc FROM ") + log + onde,
                                                      QStringLiteral("TotalDoc"), c, true, chave));
        irs = Kilmo::Select_Retorna_Campo_var(QStringLiteral("SELECT ValorIRS FROM ") + log + onde,
                                              QStringLiteral("ValorIRS"), c, true, chave);
    }
    return Valida_Assinatura_Documento_bln(c, rs.texto(QStringLiteral("Hash")), rs.texto(QStringLiteral("Tipo")),
                                           rs.texto(QStringLiteral("Numero")), textoData(rs.valor(QStringLiteral("Data"))),
                                           rs.valor(QStringLiteral("DataSys")), total.value_or(Moeda()), origem, irs,
                                           rs.valor(QStringLiteral("VersaoApp")), erro);
}

std::optional<bool> assinaturaTransferencia(db::Ligacao& c, const QString& Tipo, const QString& Numero,
                                            const QString& Ano, QString& erro)
{
    const QString nl = c.dialecto().semBloqueio();
    const QVariantList chave{Tipo, Numero, Ano};
    const auto data = c.escalar(QStringLiteral("SELECT Data FROM MovProduto") + nl +
                                    QStringLiteral(" WHERE Tipo=? AND Numero=? AND Ano=?"),
                                chave);
    if (!data && !c.lastError().ok()) {
        erro = erroLigacao(c);
        return std::nullopt;
    }
    // Transfers dated before 2012-04-01 are not checked. With no MovProduto row the date text is
    // empty, which also sorts before that date and passes.
    if ((data ? textoData(*data) : QString()) < QLatin1String("2012-04-01")) return true;
    db::Recordset rs = c.abrirRs(QStringLiteral("SELECT Tipo, Numero, Ano, Data, DataSys, TotalDoc, Hash, HashControl "
                                                "FROM MovProduto_Hash") +
                                     nl + QStringLiteral(" WHERE Tipo=? AND Numero=? AND Ano=?"),
                                 chave);
    if (!rs.aberto() || !rs.erro().ok()) {
        erro = erroLigacao(c);
        return std::nullopt;
    }
    // A transfer from that date on with no MovProduto_Hash row fails the control.
    if (rs.eof()) return false;
    if (semValor(rs, {"Hash", "Tipo", "Numero", "Data", "DataSys", "TotalDoc"}, Tipo, Numero, erro))
        return std::nullopt;
    return Valida_Assinatura_Transferencia_bln(c, rs.texto(QStringLiteral("Hash")), rs.texto(QStringLiteral("Tipo")),
                                               rs.texto(QStringLiteral("Numero")),
                                               textoData(rs.valor(QStringLiteral("Data"))),
                                               rs.valor(QStringLiteral("DataSys")),
                                               moeda(rs.valor(QStringLiteral("TotalDoc"))).value_or(Moeda()), erro);
}

// The transport-code rule: 0 nothing, 1 warn, 2 refuse.
int regraTransporte(db::Ligacao& c, const QString& tabela, const QString& Tipo, const QString& Numero,
                    const QString& Ano)
{
    const QString t = tabela;
    // tabela is written into the SQL text rather than bound; the only caller passes MovCliente or
    // MovFornece.
    db::Recordset rs = c.abrirRs(
        QStringLiteral("SELECT %1.Data, COALESCE(%1.ATDocCodeID,'') AS MATDocCodeID, "
                       "COALESCE(%1.VersaoApp,'') AS MVersaoAPP, COALESCE(%1.Pais,'') AS MPais_Mov, "
                       "COALESCE(DadosTransporte.Carga_Pais,'') AS MPais_Carga, "
                       "COALESCE(DadosTransporte.Descarga_Pais,'') AS MPais_Descarga FROM %1")
                .arg(t) +
            c.dialecto().semBloqueio() +
            QStringLiteral(" LEFT OUTER JOIN DadosTransporte ON (DadosTransporte.Tipo=%1.Tipo AND "
                           "DadosTransporte.Numero=%1.Numero AND DadosTransporte.Ano=%1.Ano) "
                           "WHERE %1.Tipo=? AND %1.Numero=? AND %1.Ano=?")
                .arg(t),
        {Tipo, Numero, Ano});
    // Columns: 0 date, 1 document code, 2 version, 3 to 5 the document, loading and unloading
    // countries. No row, or a failed query, means no rule.
    if (!rs.aberto() || rs.eof()) return 0;
    const QString pt = QStringLiteral("PT");
    // The rule applies only to a document without a code, with all three countries PT, made by
    // version 000400000234 or later.
    if (rs.texto(1) != QString() || rs.texto(3) != pt || rs.texto(4) != pt || rs.texto(5) != pt ||
        rs.texto(2) < QLatin1String("000400000234"))
        return 0;
    QString inicio = Procura_Campo(QStringLiteral("ParamGeral"), QStringLiteral("Transp_DataIniReporte"), {}, {})
                         .trimmed();
    // Without a ParamGeral start date, documents dated 2013-07-01 or later are covered.
    if (inicio.isEmpty()) inicio = QStringLiteral("2013-07-01");
    if (textoData(rs.valor(0)) < inicio) return 0;
    bool numero = false;
    const double recusa =
        Procura_Campo(QStringLiteral("ParamGeral"), QStringLiteral("Transp_NaoPermiteImpSemCodigo"), {}, {})
            .trimmed()
            .toDouble(&numero);
    // Printing is refused only when the parameter parses as a number equal to 1. An empty or any
    // other value gives a warning.
    return numero && recusa == 1 ? 2 : 1;
}

} // namespace

bool Pode_Imprimir_Documento_bln(bool& blnMensagens, const QString& Tipo, const QString& Numero, const QString& Ano,
                                 const QString& Layout)
{
    // A document that is not fully identified is let through unchecked.
    if (Tipo.trimmed().isEmpty() || Numero.trimmed().isEmpty() || Ano.trimmed().isEmpty()) return true;
    db::Ligacao& c = ConnEmpresa;
    // verifica true makes Controlo_Layout_bln compare rather than store.
    bool verifica = true;
    if (!Controlo_Layout_bln(c, Layout, verifica)) {
        avisar(blnMensagens, QStringLiteral("IMPRESSÃO DE DOCUMENTOS"),
               QStringLiteral("O Layout de Impressão foi alterado indevidamente!\r\nFavor contactar o responsável."));
        return false;
    }
    bool resposta = true;
    db::Recordset tm = c.abrirRs(
        QStringLiteral("SELECT Modulo, COALESCE(ControloHash,0) AS MControloHash, "
                       "COALESCE(TipoMovClassifica,'') AS MTipoMovClassifica, "
                       "COALESCE(DocTranspEnviaAT,0) AS MDocTranspEnviaAT FROM TabTipoMov") +
            c.dialecto().semBloqueio() + QStringLiteral(" WHERE Codigo=?"),
        {Tipo});
    if (!tm.aberto() || !tm.erro().ok()) {
        avisar(blnMensagens, kTituloAssinaturas,
               QStringLiteral("Não foi possível verificar o documento.\r\n") + erroLigacao(c));
        return false;
    }
    // A type missing from TabTipoMov turns every later check off, so only the layout check
    // applies.
    const bool comTipo = !tm.eof();
    const QString modulo = comTipo ? tm.texto(0).trimmed().toUpper() : QString();
    const bool controlo = comTipo && tm.valor(1).toInt() == 1;
    const bool transporte =
        comTipo && tm.texto(2).startsWith(QLatin1Char('G'), Qt::CaseInsensitive) && tm.valor(3).toInt() == 1;
    QString tabela, origem;
    // Modules FC and CL map to client documents, and FF and FO to supplier ones. Any other module
    // has no table, which skips the document signature and the transport rule.
    if (modulo == QLatin1String("FC") || modulo == QLatin1String("CL"))
        tabela = QStringLiteral("MovCliente"), origem = QStringLiteral("C");
    else if (modulo == QLatin1String("FF") || modulo == QLatin1String("FO"))
        tabela = QStringLiteral("MovFornece"), origem = QStringLiteral("F");

    // Ano is compared as text, so four-digit years from 2011 on are checked.
    if (controlo && Ano.trimmed() >= QLatin1String("2011")) {
        QString erro;
        std::optional<bool> valida = true;
        if (!tabela.isEmpty()) valida = assinaturaDocumento(c, tabela, origem, Tipo, Numero, Ano, erro);
        // TRA documents also have their transfer signature checked, but only when the document
        // check passed or had no table.
        if (valida && *valida && Tipo == QLatin1String("TRA"))
            valida = assinaturaTransferencia(c, Tipo, Numero, Ano, erro);
        // nullopt (the check could not run) and false (the signature does not match) both refuse
        // printing, each with its own message.
        if (!valida) {
            avisar(blnMensagens, kTituloAssinaturas,
                   QStringLiteral("Não foi possível verificar a assinatura do documento.\r\n") + erro);
            resposta = false;
        } else if (!*valida) {
            avisar(blnMensagens, kTituloAssinaturas, kAssinaturaInvalida);
            resposta = false;
        }
    }
    // The transport rule runs even after a signature refusal; its own refusal can only keep
    // resposta false.
    if (transporte && !tabela.isEmpty()) {
        switch (regraTransporte(c, tabela, Tipo, Numero, Ano)) {
        case 2:
            avisar(blnMensagens, kTituloTransporte,
                   QStringLiteral("Não pode Imprimir este Documento porque não tem o Código atribuido pela AT "
                                  "(Finanças)!\r\nPor favor contacte o seu administrador."));
            resposta = false;
            break;
        case 1:
            // Only a warning: an earlier refusal stands.
            avisar(blnMensagens, kTituloTransporte,
                   QStringLiteral("Não deve Imprimir este Documento porque não tem o Código atribuido pela AT "
                                  "(Finanças)!"));
            break;
        default:
            break;
        }
    }
    return resposta;
}

} // namespace Assinatura
