/*
 * Writes and reads a binary row file. The file starts with a header of columns (count, then each
 * column's ANSI name, server type and precision), and every field after it is stored as its name,
 * a tag, a payload chosen by the tag and an ADO type. Strings are ANSI bytes behind a 16-bit
 * length. EscritorDados fills a 1 MB buffer and flushes it to a QFile or to an open EscritorZip
 * member; the call order is abrir, cabecalho, the fields of each row, then fechar. LeitorDados
 * reads through its own buffer and checks each field name against the header. It can wait on a
 * file that is still short of its expected size, and it has a fast path that walks a row where it
 * lies in the buffer. The file also maps server type names to ADO types and converts Decimal to
 * text, integer and double.
 */
#include "backup/FicheiroDados.h"

#include "backup/ArquivoCopia.h"
#include "platform/Ansi.h"

#include <QFileInfo>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace Copias {

namespace {

// The size of the writer's buffer and of each reader fill.
constexpr qint64 kBuffer = 1 << 20;


// Every server type the archive may name, with its ADO type; the texts first.
struct TipoServidor {
    const char* nome;
    int16_t ado;
};
// tipoTexto relies on this order: the first kNumTiposTexto entries are exactly the text types.
const TipoServidor kTipos[] = {
    {"char", AdoChar},         {"varchar", AdoVarChar},     {"text", AdoLongVarChar},
    {"nchar", AdoWChar},       {"nvarchar", AdoVarWChar},   {"ntext", AdoLongVarWChar},
    {"uniqueidentifier", AdoGuid},
    {"smallint", AdoSmallInt}, {"int", AdoInteger},         {"bigint", AdoBigInt},
    {"integer", AdoInteger},   {"real", AdoSingle},         {"float", AdoDouble},
    {"money", AdoCurrency},    {"smallmoney", AdoCurrency}, {"datetime", AdoDBTimeStamp},
    {"smalldatetime", AdoDBTimeStamp}, {"date", AdoDBDate}, {"bit", AdoBoolean},
    {"numeric", AdoNumeric},   {"decimal", AdoNumeric},     {"tinyint", AdoTinyInt},
    {"binary", AdoBinary},     {"varbinary", AdoVarBinary}, {"image", AdoLongVarBinary}};
constexpr int kNumTiposTexto = 7;

// A case-insensitive linear search that gives -1 for a name not in the table.
int indiceTipo(const QString& tipo) {
    for (int i = 0; i < int(std::size(kTipos)); ++i)
        if (tipo.compare(QLatin1String(kTipos[i].nome), Qt::CaseInsensitive) == 0) return i;
    return -1;
}

} // namespace

bool tipoTexto(const QString& tipo) {
    const int i = indiceTipo(tipo);
    return i >= 0 && i < kNumTiposTexto;
}

bool tipoConhecido(const QString& tipo) { return indiceTipo(tipo) >= 0; }

// An unknown type gives ADO type 0.
int16_t tipoAdo(const QString& tipo) {
    const int i = indiceTipo(tipo);
    return i < 0 ? int16_t(0) : kTipos[i].ado;
}

// ---- Decimal ------------------------------------------------------------

QString Decimal::texto() const {
    // The 96-bit magnitude is joined from hi and lo, and its digits come out by repeated division
    // by 10. Zeros are padded in so at least one digit precedes the point. For example, lo = 5
    // with escala 3 gives "5", then "0005", then "0.005".
    unsigned __int128 m = (static_cast<unsigned __int128>(hi) << 64) | lo;
    std::string dig;
    do {
        dig.insert(dig.begin(), char('0' + int(m % 10)));
        m /= 10;
    } while (m != 0);
    if (escala > 0) {
        while (dig.size() <= escala) dig.insert(dig.begin(), '0');
        dig.insert(dig.end() - escala, '.');
    }
    if (negativo) dig.insert(dig.begin(), '-');
    return QString::fromStdString(dig);
}

Decimal Decimal::deInteiro(int64_t v) {
    Decimal d;
    d.negativo = v < 0;
    // The magnitude is taken by unsigned negation, so INT64_MIN converts without overflow.
    d.lo = v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
    return d;
}

std::optional<Decimal> Decimal::deDouble(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    char buf[64];
    // Scientific to_chars without a precision gives the shortest text that reads back to the same
    // double.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    if (r.ec != std::errc()) return std::nullopt;
    std::string s(buf, r.ptr);
    Decimal d;
    size_t i = 0;
    if (s[i] == '-') {
        d.negativo = true;
        ++i;
    }
    size_t e = s.find('e');
    std::string mant;
    int casas = 0;
    bool depois = false;
    for (size_t k = i; k < e; ++k) {
        if (s[k] == '.') {
            depois = true;
            continue;
        }
        mant += s[k];
        if (depois) ++casas;
    }
    int expo = std::stoi(s.substr(e + 1));
    // The scale is the fractional digit count minus the exponent. For example, "1.2345e+03" gives
    // the digits 12345, 4 places and exponent 3, so escala 1 means 1234.5. "1e+03" gives escala
    // -3, which the loop below turns into the digits 1000 with escala 0.
    int escala = casas - expo;
    while (escala < 0) {
        mant += '0';
        ++escala;
    }
    // Trailing zeros are trimmed while there is a scale left to reduce, but at least one digit is
    // kept.
    while (escala > 0 && mant.size() > 1 && mant.back() == '0') {
        mant.pop_back();
        --escala;
    }
    // The result is refused if the scale passes 28 or the magnitude does not fit in 96 bits.
    if (escala > 28) return std::nullopt;
    unsigned __int128 m = 0;
    const unsigned __int128 limite = static_cast<unsigned __int128>(1) << 96;
    for (char c : mant) {
        m = m * 10 + unsigned(c - '0');
        if (m >= limite) return std::nullopt;
    }
    d.escala = uint8_t(escala);
    d.hi = uint32_t(m >> 64);
    d.lo = uint64_t(m);
    // A zero keeps the double's sign, so -0.0 stays negative.
    if (m == 0) d.negativo = std::signbit(v);
    return d;
}

QVariant Decimal::valor() const {
    // Only a scale of 0 with a magnitude within int64 becomes an integer; everything else goes
    // through the text to a double.
    if (escala == 0 && hi == 0 && lo <= uint64_t(INT64_MAX)) {
        int64_t v = int64_t(lo);
        return QVariant(qint64(negativo ? -v : v));
    }
    std::string t = texto().toStdString();
    double d = 0;
    std::from_chars(t.data(), t.data() + t.size(), d);
    return d;
}


// Each byte becomes 1, 2 or 3 UTF-8 bytes through the ANSI table, so utf8 needs room for up to 3*n
// bytes. The result is the count of bytes written.
int ansiParaUtf8(const char* ansi, int n, char* utf8) {
    char* o = utf8;
    for (int i = 0; i < n; ++i) {
        const unsigned char b = static_cast<unsigned char>(ansi[i]);
        if (b < 0x80) {
            *o++ = char(b);
            continue;
        }
        const char16_t c = Ansi::byteToChar(b);
        if (c < 0x800) {
            *o++ = char(0xC0 | (c >> 6));
            *o++ = char(0x80 | (c & 0x3F));
        } else {
            *o++ = char(0xE0 | (c >> 12));
            *o++ = char(0x80 | ((c >> 6) & 0x3F));
            *o++ = char(0x80 | (c & 0x3F));
        }
    }
    return int(o - utf8);
}

std::optional<QByteArray> textoAnsi(const QString& s) {
    // 65535 is the most the 16-bit length field can hold. Any character that is neither ASCII nor
    // in the ANSI set makes the result nullopt.
    if (s.size() > 65535) return std::nullopt;
    QByteArray out(s.size(), Qt::Uninitialized);
    char* o = out.data();
    const QChar* p = s.constData();
    for (qsizetype i = 0; i < s.size(); ++i) {
        char16_t c = p[i].unicode();
        if (c < 0x80) o[i] = char(c);
        else if (Ansi::representable(c)) o[i] = char(Ansi::charToByte(c));
        else return std::nullopt;
    }
    return out;
}

// ---- Writer -------------------------------------------------------------

void EscritorDados::novoBuffer() {
    // The buffer has 64 KB of room beyond kBuffer.
    m_buf.resize(kBuffer + 65536);
    m_dados = m_buf.data();
    m_capacidade = m_buf.size();
    m_usados = 0;
}

bool EscritorDados::abrir(const QString& caminho) {
    m_f.setFileName(caminho);
    novoBuffer();
    errno = 0;
    // Unbuffered, because the class already keeps its own buffer.
    if (!m_f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        m_erro = causaEscrita(QFileInfo(caminho).absolutePath(), errno);
        return false;
    }
    return true;
}

bool EscritorDados::abrir(EscritorZip& zip, const QString& membro) {
    m_zip = &zip;
    novoBuffer();
    // The zip member is opened at once, and every later flush goes into it.
    return zip.novaEntrada(membro, m_erro);
}

// Whatever is buffered is flushed first. Then the buffer grows to n bytes if it is smaller, and
// all n bytes count as used; the caller fills them and the next despejar writes them.
char* EscritorDados::reservarCheio(qint64 n) {
    despejar();
    if (n > m_buf.size()) m_buf.resize(n);
    m_dados = m_buf.data();
    m_capacidade = m_buf.size();
    m_usados = n;
    return m_dados;
}

// Writes the name length, the name and the tag, and returns where the n payload bytes go.
char* EscritorDados::inicioCampo(const QByteArray& nomeAnsi, uint16_t tag, qint64 n) {
    const uint16_t tam = uint16_t(nomeAnsi.size());
    char* p = reservar(2 + tam + 2 + n);
    std::memcpy(p, &tam, 2);
    std::memcpy(p + 2, nomeAnsi.constData(), tam);
    std::memcpy(p + 2 + tam, &tag, 2);
    return p + 2 + tam + 2;
}

void EscritorDados::campoNulo(const QByteArray& nomeAnsi, int16_t tipoAdo) {
    // A null field's 2 bytes are just the ADO type, which is what the reader takes after a null
    // tag.
    std::memcpy(inicioCampo(nomeAnsi, TagNulo, 2), &tipoAdo, 2);
}

template <typename T>
void EscritorDados::poe(T v) {
    std::memcpy(reservar(sizeof(T)), &v, sizeof(T)); // the file is little-endian, as this machine
}

void EscritorDados::texto(const QByteArray& b) {
    char* p = reservar(2 + b.size());
    const uint16_t n = uint16_t(b.size());
    std::memcpy(p, &n, 2);
    if (!b.isEmpty()) std::memcpy(p + 2, b.constData(), size_t(b.size()));
}

// The count is an int16, and each precision an int32. The header is flushed at once so that a
// write error shows up before any row.
bool EscritorDados::cabecalho(const QList<Coluna>& colunas) {
    poe<int16_t>(int16_t(colunas.size()));
    for (const Coluna& c : colunas) {
        texto(Ansi::fromUnicode(c.nome));
        texto(Ansi::fromUnicode(c.tipo));
        poe<int32_t>(c.precisao);
    }
    return despejar();
}

// After the name and tag comes the payload for that tag, and the ADO type always comes last. The
// TagBytes payload, with one dimension, a length and a lower bound of 0, is the only form the
// reader accepts.
void EscritorDados::campo(const QByteArray& nomeAnsi, const Valor& v, int16_t tipoAdo) {
    texto(nomeAnsi);
    poe<uint16_t>(v.tag);
    switch (v.tag) {
    case TagNulo: break;
    case TagInt16:
    case TagBool: poe<int16_t>(int16_t(v.inteiro)); break;
    case TagInt32: poe<int32_t>(int32_t(v.inteiro)); break;
    case TagFloat: poe<float>(float(v.real)); break;
    case TagDouble:
    case TagData: poe<double>(v.real); break;
    case TagMoeda: poe<int64_t>(v.inteiro); break;
    case TagTexto: texto(v.bytes); break;
    case TagDecimal:
        poe<uint8_t>(v.decimal.escala);
        poe<uint8_t>(v.decimal.negativo ? 0x80 : 0);
        poe<uint32_t>(v.decimal.hi);
        poe<uint64_t>(v.decimal.lo);
        break;
    case TagByte: poe<uint8_t>(uint8_t(v.inteiro)); break;
    case TagBytes: {
        poe<int16_t>(1);
        poe<int32_t>(int32_t(v.bytes.size()));
        poe<int32_t>(0);
        if (!v.bytes.isEmpty()) std::memcpy(reservar(v.bytes.size()), v.bytes.constData(), size_t(v.bytes.size()));
        break;
    }
    }
    poe<int16_t>(tipoAdo);
}

bool EscritorDados::campoTexto(const QByteArray& nomeAnsi, const QString& t, int16_t ado) {
    const qsizetype n = t.size();
    // The limit is on characters because each one becomes one ANSI byte.
    if (n > 65535) return false;
    const qint64 antes = m_usados;
    texto(nomeAnsi);
    char* p = reservar(2 + 2 + n + 2);
    const uint16_t tag = TagTexto, tam = uint16_t(n);
    std::memcpy(p, &tag, 2);
    std::memcpy(p + 2, &tam, 2);
    char* o = p + 4;
    const QChar* c = t.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = c[i].unicode();
        if (u < 0x80) o[i] = char(u);
        else if (Ansi::representable(u)) o[i] = char(Ansi::charToByte(u));
        else {
            // The caller stops the file here; the field is dropped from the buffer.
            m_usados = std::min(m_usados, antes);
            return false;
        }
    }
    std::memcpy(o + n, &ado, 2);
    return true;
}

bool EscritorDados::campoTexto(const QByteArray& nomeAnsi, QByteArrayView utf8, int16_t ado) {
    const qsizetype n = utf8.size();
    const char* u = utf8.data();
    qsizetype i = 0;
    // A field that is all ASCII can be copied unchanged, since ASCII bytes are the same in ANSI.
    while (i < n && static_cast<unsigned char>(u[i]) < 0x80)
        ++i;
    // Past the first character outside ASCII, through the text's characters.
    if (i < n || n > 65535) return campoTexto(nomeAnsi, QString::fromUtf8(utf8), ado);
    char* p = inicioCampo(nomeAnsi, TagTexto, 2 + n + 2);
    const uint16_t tam = uint16_t(n);
    std::memcpy(p, &tam, 2);
    if (n > 0) std::memcpy(p + 2, u, size_t(n));
    std::memcpy(p + 2 + n, &ado, 2);
    return true;
}

bool EscritorDados::despejar() {
    // Once an error is recorded, later data is thrown away and every flush returns false.
    if (!m_erro.isEmpty()) {
        m_usados = 0;
        return false;
    }
    if (m_usados == 0) return true;
    if (m_zip) {
        const bool ok = m_zip->escrever(m_buf.constData(), m_usados, m_erro);
        // The buffer counts as empty whether the write worked or not.
        m_usados = 0;
        return ok;
    }
    errno = 0;
    if (m_f.write(m_buf.constData(), m_usados) != m_usados) {
        m_erro = causaEscrita(QFileInfo(m_f.fileName()).absolutePath(), errno);
        m_usados = 0;
        return false;
    }
    m_usados = 0;
    return true;
}

bool EscritorDados::fechar() {
    bool ok = despejar();
    // For a zip member, closing the writer also closes the member.
    if (m_zip) return ok && m_zip->fecharEntrada(m_erro);
    if (m_f.isOpen()) {
        errno = 0;
        m_f.close();
        if (ok && m_f.error() != QFileDevice::NoError) {
            m_erro = causaEscrita(QFileInfo(m_f.fileName()).absolutePath(), errno);
            ok = false;
        }
    }
    return ok && m_erro.isEmpty();
}

// ---- Reader -------------------------------------------------------------

bool LeitorDados::abrir(const QString& caminho) {
    m_f.setFileName(caminho);
    m_buf.clear();
    m_pos = m_lidos = 0;
    if (!m_f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        m_erro = QStringLiteral("não foi possível abrir %1").arg(caminho);
        return false;
    }
    // The expected size is the file's size, and there is no waiting.
    m_tamanho = m_f.size();
    m_esperar = nullptr;
    return true;
}

bool LeitorDados::abrir(const QString& caminho, qint64 tamanho, std::function<bool()> esperar) {
    if (!abrir(caminho)) return false;
    m_tamanho = tamanho;
    // tamanho is the size the data will reach. Whenever a read returns nothing before that many
    // bytes have been taken, esperar is called, and the read is tried again for as long as it
    // returns true.
    m_esperar = std::move(esperar);
    return true;
}

// A null destino skips n bytes. The result is false once the data ends before n bytes, and any
// part already read is still counted in m_pos and m_lidos.
bool LeitorDados::ler(void* destino, qint64 n) {
    if (m_pos + n <= m_buf.size()) { // the common case: all of it in the buffer
        if (destino) std::memcpy(destino, m_buf.constData() + m_pos, size_t(n));
        m_pos += n;
        m_lidos += n;
        return true;
    }
    char* d = static_cast<char*>(destino);
    while (n > 0) {
        if (m_pos >= m_buf.size()) { // the buffer's room is kept from one fill to the next
            m_buf.resize(kBuffer);
            qint64 lidos = m_f.read(m_buf.data(), kBuffer);
            while (lidos == 0 && m_esperar && m_lidos < m_tamanho && m_esperar())
                lidos = m_f.read(m_buf.data(), kBuffer);
            // A failed read (-1) counts as no data, which ends the read.
            m_buf.resize(std::max<qint64>(0, lidos));
            m_pos = 0;
            if (m_buf.isEmpty()) return false;
        }
        qint64 k = std::min<qint64>(n, m_buf.size() - m_pos);
        if (d) {
            std::memcpy(d, m_buf.constData() + m_pos, size_t(k));
            d += k;
        }
        m_pos += k;
        m_lidos += k;
        n -= k;
    }
    return true;
}

bool LeitorDados::lerTexto(QByteArray& b) {
    uint16_t n = 0;
    if (!ler(&n, 2)) return false;
    // A length that would run past the expected size is refused before any memory is allocated for
    // it.
    if (m_lidos + n > m_tamanho) return false;
    b.resize(n);
    return n == 0 || ler(b.data(), n);
}

bool LeitorDados::nomeIgual(const QByteArray& esperado) {
    const qint64 n = esperado.size();
    // When the name lies whole in the buffer, it is compared in place without being copied into
    // m_nome.
    if (m_pos + 2 + n <= m_buf.size()) { // compared where it lies in the buffer
        uint16_t k;
        std::memcpy(&k, m_buf.constData() + m_pos, 2);
        if (k != n || std::memcmp(m_buf.constData() + m_pos + 2, esperado.constData(), size_t(n)) != 0) return false;
        m_pos += 2 + n;
        m_lidos += 2 + n;
        return true;
    }
    return lerTexto(m_nome) && m_nome == esperado;
}

bool LeitorDados::cabecalho(QList<Coluna>& colunas) {
    colunas.clear();
    m_nomes.clear();
    int16_t n = 0;
    // A negative column count is refused.
    if (!ler(&n, 2) || n < 0) {
        m_erro = QStringLiteral("cabeçalho inválido");
        return false;
    }
    for (int i = 0; i < n; ++i) {
        Coluna c;
        QByteArray nome, tipo;
        if (!lerTexto(nome) || !lerTexto(tipo) || !ler(&c.precisao, 4)) {
            m_erro = QStringLiteral("definição da coluna %1 incompleta").arg(i + 1);
            return false;
        }
        c.nome = Ansi::toUnicode(nome);
        c.tipo = Ansi::toUnicode(tipo);
        // The raw ANSI names are kept so every row can be checked field by field against them.
        m_nomes << nome;
        colunas << c;
    }
    return true;
}

// When m_saltar is set, text and byte payloads are checked and skipped rather than copied into
// v.bytes.
bool LeitorDados::lerValor(Valor& v) {
    // The text buffer is kept (not freed) for the next value.
    v.inteiro = 0;
    v.real = 0;
    v.decimal = Decimal();
    v.bytes.resize(0);
    if (!ler(&v.tag, 2)) return false;
    switch (v.tag) {
    case TagNulo: return true;
    case TagInt16:
    case TagBool: {
        int16_t x;
        if (!ler(&x, 2)) return false;
        v.inteiro = x;
        return true;
    }
    case TagInt32: {
        int32_t x;
        if (!ler(&x, 4)) return false;
        v.inteiro = x;
        return true;
    }
    case TagFloat: {
        float x;
        if (!ler(&x, 4)) return false;
        v.real = x;
        return true;
    }
    case TagDouble:
    case TagData: return ler(&v.real, 8);
    case TagMoeda: return ler(&v.inteiro, 8);
    case TagTexto: {
        if (!m_saltar) return lerTexto(v.bytes);
        uint16_t n = 0;
        // The length is checked against the expected size before the text is skipped.
        return ler(&n, 2) && m_lidos + n <= m_tamanho && ler(nullptr, n);
    }
    case TagDecimal: {
        uint8_t sinal = 0;
        if (!ler(&v.decimal.escala, 1) || !ler(&sinal, 1) || !ler(&v.decimal.hi, 4) || !ler(&v.decimal.lo, 8))
            return false;
        v.decimal.negativo = sinal & 0x80;
        // A scale above 28 marks the value as damaged.
        return v.decimal.escala <= 28;
    }
    case TagByte: {
        uint8_t x;
        if (!ler(&x, 1)) return false;
        v.inteiro = x;
        return true;
    }
    case TagBytes: {
        int16_t dims;
        int32_t n, base;
        if (!ler(&dims, 2) || !ler(&n, 4) || !ler(&base, 4)) return false;
        // Only a single-dimension array with lower bound 0 and a length that fits the rest of the
        // data is accepted.
        if (dims != 1 || base != 0 || n < 0 || m_lidos + n > m_tamanho) return false;
        if (m_saltar) return ler(nullptr, n);
        v.bytes.resize(n);
        return n == 0 || ler(v.bytes.data(), n);
    }
    default: return false;
    }
}

// Walks one row where it lies in the buffer and never refills it. It gives false, with the
// position left as it was, when a field does not fit in what is buffered or does not match the
// header. Any ValorVisto it fills points into m_buf, so it holds only until the buffer is next
// refilled.
bool LeitorDados::saltarLinha(std::vector<ValorVisto>* valores) {
    const char* const inicio = m_buf.constData() + m_pos;
    // The end is the nearer of the end of the buffer and the end of the expected data.
    const char* const fim = inicio + std::min<qint64>(m_buf.size() - m_pos, m_tamanho - m_lidos);
    const char* p = inicio;
    auto u16 = [](const char* q) {
        uint16_t v;
        std::memcpy(&v, q, 2);
        return v;
    };
    if (valores) valores->resize(size_t(m_nomes.size()));
    ValorVisto* v = valores ? valores->data() : nullptr;
    for (const QByteArray& nome : std::as_const(m_nomes)) {
        const qint64 k = nome.size();
        if (fim - p < 2 + k + 2 || u16(p) != k || std::memcmp(p + 2, nome.constData(), size_t(k)) != 0) return false;
        p += 2 + k;
        const uint16_t tag = u16(p);
        p += 2;
        qint64 carga;
        switch (tag) {
        case TagNulo: carga = 0; break;
        case TagByte: carga = 1; break;
        case TagInt16:
        case TagBool: carga = 2; break;
        case TagInt32:
        case TagFloat: carga = 4; break;
        case TagDouble:
        case TagData:
        case TagMoeda: carga = 8; break;
        case TagDecimal:
            if (fim - p < 1 || uint8_t(*p) > 28) return false;
            // A decimal payload is 14 bytes: scale, sign, a 4-byte hi and an 8-byte lo.
            carga = 14;
            break;
        case TagTexto:
            if (fim - p < 2) return false;
            carga = 2 + u16(p);
            break;
        case TagBytes: {
            if (fim - p < 10) return false;
            int16_t dims;
            int32_t n, base;
            std::memcpy(&dims, p, 2);
            std::memcpy(&n, p + 2, 4);
            std::memcpy(&base, p + 6, 4);
            if (dims != 1 || base != 0 || n < 0) return false;
            carga = 10 + qint64(n);
            break;
        }
        default: return false;
        }
        // The payload and the 2-byte ADO type after it must both lie in the buffer.
        if (fim - p < carga + 2) return false;
        if (v) {
            v->tag = tag;
            v->inteiro = 0;
            v->real = 0;
            v->bytes = nullptr;
            v->n = 0;
            switch (tag) {
            case TagByte: v->inteiro = uint8_t(*p); break;
            case TagInt16:
            case TagBool: v->inteiro = int16_t(u16(p)); break;
            case TagInt32: {
                int32_t x;
                std::memcpy(&x, p, 4);
                v->inteiro = x;
                break;
            }
            case TagFloat: {
                float x;
                std::memcpy(&x, p, 4);
                v->real = x;
                break;
            }
            case TagDouble:
            case TagData: std::memcpy(&v->real, p, 8); break;
            case TagMoeda: std::memcpy(&v->inteiro, p, 8); break;
            case TagDecimal:
                v->decimal.escala = uint8_t(p[0]);
                v->decimal.negativo = uint8_t(p[1]) & 0x80;
                std::memcpy(&v->decimal.hi, p + 2, 4);
                std::memcpy(&v->decimal.lo, p + 6, 8);
                break;
            case TagTexto:
                v->bytes = p + 2;
                v->n = int32_t(carga - 2);
                break;
            case TagBytes:
                v->bytes = p + 10;
                v->n = int32_t(carga - 10);
                break;
            default: break;
            }
            ++v;
        }
        p += carga + 2; // the payload and the ADO type
    }
    // The position moves only after the whole row has been walked.
    m_pos += p - inicio;
    m_lidos += p - inicio;
    return true;
}

bool LeitorDados::linhaNoBuffer(std::vector<ValorVisto>& valores) {
    // False both at the end of the data and when the row is not whole in the buffer; the caller
    // then falls back to linha.
    return m_lidos < m_tamanho && !m_nomes.isEmpty() && saltarLinha(&valores);
}

LeitorDados::Estado LeitorDados::linha(QList<Valor>& valores, QList<int16_t>* tiposAdo) {
    // Fim means every expected byte has been read; a file that ends early surfaces as Erro
    // instead.
    if (m_lidos >= m_tamanho) return Estado::Fim;
    const int n = int(m_nomes.size());
    if (n == 0) {
        m_erro = QStringLiteral("dados depois do cabeçalho de uma tabela sem campos");
        return Estado::Erro;
    }
    // Checking only, with the whole row in the buffer: walked over where it
    // lies. Anything else (a row across two fills, a fault) takes the way
    // below, which says what is wrong.
    if (m_saltar && !tiposAdo && saltarLinha()) return Estado::Linha;
    valores.resize(n);
    if (tiposAdo) tiposAdo->resize(n);
    for (int i = 0; i < n; ++i) {
        int16_t ado = 0;
        // Each field must carry the header's name in the header's order, and the error message
        // gives the byte position reached.
        if (!nomeIgual(m_nomes[i]) || !lerValor(valores[i]) || !ler(&ado, 2)) {
            m_erro = QStringLiteral("registo danificado ou incompleto no campo %1 (posição %2)")
                         .arg(Ansi::toUnicode(m_nomes[i]))
                         .arg(m_lidos);
            return Estado::Erro;
        }
        if (tiposAdo) (*tiposAdo)[i] = ado;
    }
    return Estado::Linha;
}

} // namespace Copias
