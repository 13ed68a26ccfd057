/*
 * Writes and reads recordsets in the rowset XML layout. EscritorRowset writes the schema of column
 * attribute types in abrir, one z:row per linha call, and closes the document in fechar, so calls
 * go abrir, then linha any number of times, then fechar. LeitorRowset reads the schema in abrir,
 * stopping at the start of rs:data, and each proxima then yields one row until the data ends. Both
 * map a column's TipoRowset to its XML datatype through one table, and convert values to and from
 * attribute text by type. The control-file helpers use the two classes for a single-row file of
 * three columns.
 */
#include "core/Rowset.h"

#include "core/DataAuto.h"
#include "platform/Ficheiros.h"
#include "platform/Moeda.h"
#include "platform/db/Db.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <charconv>

namespace Copias {

namespace {
// Namespace URIs of the format; the reader compares element namespaces against these same strings,
// so a file must use them exactly.
const QString kNsS = QStringLiteral("uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882");
const QString kNsDt = QStringLiteral("uuid:C2F41010-65B3-11d1-A29F-00AA00C14882");
const QString kNsRs = QStringLiteral("urn:schemas-microsoft-com:rowset");
const QString kNsZ = QStringLiteral("#RowsetSchema");

// One row of the type mapping: the dt:type for a TipoRowset and, when set, the rs:dbtype that
// tells apart types sharing a dt:type, as money and decimal both use number.
struct TipoXml {
    TipoRowset tipo;
    const char* dt;
    const char* db; // rs:dbtype, or null
};
// The writer indexes this by int(TipoRowset), so the rows follow the enum's order; a new enum
// value needs its row at the same position.
const TipoXml kTipos[] = {
    {TipoRowset::Texto, "string", "str"},        {TipoRowset::Inteiro, "i8", nullptr},
    {TipoRowset::Real, "float", nullptr},        {TipoRowset::Moeda, "number", "currency"},
    {TipoRowset::Decimal, "number", "numeric"},  {TipoRowset::Data, "dateTime", "timestamp"},
    {TipoRowset::Booleano, "boolean", nullptr},  {TipoRowset::Binario, "bin.hex", nullptr},
};

// A usable attribute name: a letter or underscore, then letters, digits or underscores; a space or
// an accented letter fails.
bool nomeXmlValido(const QString& n) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(n).hasMatch();
}

// std::to_chars with no format gives the shortest text that reads back as the same double, with a
// dot whatever the locale, so 0.1 is written as 0.1.
QString textoReal(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

// Attribute text of a non-NULL value; texts fall through to QVariant::toString.
QString textoValor(TipoRowset t, const QVariant& v) {
    switch (t) {
    case TipoRowset::Inteiro: return QString::number(v.toLongLong());
    case TipoRowset::Real: return textoReal(v.toDouble());
    case TipoRowset::Moeda: return v.value<Moeda>().toString();
    case TipoRowset::Decimal:
        return v.typeId() == QMetaType::Double ? textoReal(v.toDouble()) : v.toString();
    // A ten-character text, a day alone, gains a midnight time; then the character at index 10,
    // between day and time, becomes T, so such a day ends as that day followed by T00:00:00.
    case TipoRowset::Data: {
        QString s = v.toString();
        if (s.size() == 10) s += QStringLiteral(" 00:00:00");
        return s.replace(10, 1, 'T');
    }
    // Written as True or False; the reader also accepts 1, 0, true and false.
    case TipoRowset::Booleano: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // Upper-case hex, two characters per byte: bytes 0x0A and 0xFF give 0AFF.
    case TipoRowset::Binario: return QString::fromLatin1(v.toByteArray().toHex().toUpper());
    case TipoRowset::Texto: break;
    }
    return v.toString();
}

// Turns attribute text back into a value of the column's type; ok is cleared when the text does
// not parse, and proxima then refuses the row.
QVariant valorDeTexto(TipoRowset t, const QString& s, bool& ok) {
    ok = true;
    switch (t) {
    case TipoRowset::Inteiro: return QVariant(s.toLongLong(&ok));
    case TipoRowset::Real: return QVariant(s.toDouble(&ok));
    case TipoRowset::Moeda: {
        auto m = Moeda::fromString(s);
        ok = m.has_value();
        return ok ? QVariant::fromValue(*m) : QVariant();
    }
    // Tries a whole number first, so 12 reads as an integer and 12.5 as a double.
    case TipoRowset::Decimal: {
        qlonglong i = s.toLongLong(&ok);
        if (ok) return QVariant(i);
        return QVariant(s.toDouble(&ok));
    }
    // Undoes the T, then parses and re-renders through DataAuto so the value has the program's own
    // date text; unparseable text gives ok false and an invalid value.
    case TipoRowset::Data: {
        QString d = s;
        d.replace('T', ' ');
        auto v = DataAuto::deTexto(d);
        ok = v.has_value();
        return ok ? QVariant(DataAuto::texto(*v)) : QVariant();
    }
    // Only these six spellings are valid; the value is true for True, 1 or true.
    case TipoRowset::Booleano:
        ok = s == "True" || s == "False" || s == "1" || s == "0" || s == "true" || s == "false";
        return QVariant(s == "True" || s == "1" || s == "true");
    case TipoRowset::Binario: {
        QByteArray b = QByteArray::fromHex(s.toLatin1());
        // fromHex skips what is not hex, so the byte count must be exactly half the text's length:
        // ABC gives two bytes, 4 is not 3, and the text is refused.
        ok = b.size() * 2 == s.size();
        return b;
    }
    case TipoRowset::Texto: break;
    }
    return s;
}
} // namespace

// Truncates the file, then writes the root with its four namespaces and the schema, one
// AttributeType per column numbered from 1. The columns and attribute names are kept for linha, so
// abrir must come first. Answers false when the file cannot be opened or the writer reports an
// error.
bool EscritorRowset::abrir(const QString& caminho, const QList<ColunaRowset>& colunas) {
    m_f.setFileName(caminho);
    if (!m_f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    m_colunas = colunas;
    m_atributos.clear();
    m_x.setDevice(&m_f);
    m_x.setAutoFormatting(true);
    m_x.writeStartElement(QStringLiteral("xml"));
    m_x.writeNamespace(kNsS, QStringLiteral("s"));
    m_x.writeNamespace(kNsDt, QStringLiteral("dt"));
    m_x.writeNamespace(kNsRs, QStringLiteral("rs"));
    m_x.writeNamespace(kNsZ, QStringLiteral("z"));
    m_x.writeStartElement(kNsS, QStringLiteral("Schema"));
    m_x.writeAttribute(QStringLiteral("id"), QStringLiteral("RowsetSchema"));
    m_x.writeStartElement(kNsS, QStringLiteral("ElementType"));
    m_x.writeAttribute(QStringLiteral("name"), QStringLiteral("row"));
    m_x.writeAttribute(QStringLiteral("content"), QStringLiteral("eltOnly"));
    m_x.writeAttribute(kNsRs, QStringLiteral("updatable"), QStringLiteral("true"));
    for (int i = 0; i < colunas.size(); ++i) {
        const ColunaRowset& c = colunas[i];
        // A name that is not usable as an attribute is written as c plus the column's index, with
        // the real name in rs:name: a column Valor Total at index 3 is written as c3.
        QString atributo = nomeXmlValido(c.nome) ? c.nome : QStringLiteral("c%1").arg(i);
        m_atributos << atributo;
        m_x.writeStartElement(kNsS, QStringLiteral("AttributeType"));
        m_x.writeAttribute(QStringLiteral("name"), atributo);
        if (atributo != c.nome) m_x.writeAttribute(kNsRs, QStringLiteral("name"), c.nome);
        m_x.writeAttribute(kNsRs, QStringLiteral("number"), QString::number(i + 1));
        if (c.aceitaNulo) m_x.writeAttribute(kNsRs, QStringLiteral("nullable"), QStringLiteral("true"));
        if (c.identidade) m_x.writeAttribute(kNsRs, QStringLiteral("autoincrement"), QStringLiteral("true"));
        m_x.writeAttribute(kNsRs, QStringLiteral("writeunknown"), QStringLiteral("true"));
        m_x.writeEmptyElement(kNsS, QStringLiteral("datatype"));
        const TipoXml& t = kTipos[int(c.tipo)];
        m_x.writeAttribute(kNsDt, QStringLiteral("type"), QLatin1String(t.dt));
        if (t.db) m_x.writeAttribute(kNsRs, QStringLiteral("dbtype"), QLatin1String(t.db));
        // Size is written only when positive; 0 stands for a long column and writes no maxLength.
        if (c.tamanho > 0) m_x.writeAttribute(kNsDt, QStringLiteral("maxLength"), QString::number(c.tamanho));
        if (!c.aceitaNulo) m_x.writeAttribute(kNsRs, QStringLiteral("maybenull"), QStringLiteral("false"));
        if (c.identidade) m_x.writeAttribute(kNsRs, QStringLiteral("fixedlength"), QStringLiteral("true"));
        m_x.writeEndElement();
    }
    m_x.writeEmptyElement(kNsS, QStringLiteral("extends"));
    m_x.writeAttribute(QStringLiteral("type"), QStringLiteral("rs:rowbase"));
    m_x.writeEndElement(); // ElementType
    m_x.writeEndElement(); // Schema
    // Left open: linha writes the rows inside it, and fechar closes it together with the root.
    m_x.writeStartElement(kNsRs, QStringLiteral("data"));
    return !m_x.hasError();
}

// Decimals with a positive scale become Decimal and the others Real, unlisted field types become
// Texto, and only text fields keep their size.
ColunaRowset colunaRowset(const db::InfoCampo& c) {
    ColunaRowset r;
    r.nome = c.nome;
    switch (c.tipo) {
    case db::TipoCampo::Inteiro: r.tipo = TipoRowset::Inteiro; break;
    case db::TipoCampo::Decimal: r.tipo = c.escala > 0 ? TipoRowset::Decimal : TipoRowset::Real; break;
    case db::TipoCampo::Moeda: r.tipo = TipoRowset::Moeda; break;
    case db::TipoCampo::DataHora: r.tipo = TipoRowset::Data; break;
    case db::TipoCampo::Booleano: r.tipo = TipoRowset::Booleano; break;
    case db::TipoCampo::Binario: r.tipo = TipoRowset::Binario; break;
    default: r.tipo = TipoRowset::Texto; break;
    }
    r.tamanho = c.tipo == db::TipoCampo::Texto ? c.tamanho : 0;
    r.aceitaNulo = c.aceitaNulo;
    r.identidade = c.identidade;
    return r;
}

// NULL comes back as an invalid QVariant, which linha leaves out of the row; dates and texts are
// taken as the recordset's text, which textoValor then reshapes for dates.
QVariant valorRowset(const db::Recordset& rs, int i, TipoRowset t) {
    if (rs.nulo(i)) return {};
    if (t == TipoRowset::Data || t == TipoRowset::Texto) return rs.texto(i);
    return rs.valor(i);
}

// One column per field of the result, in field order, so linha(rs) reads field i for column i.
bool EscritorRowset::abrir(const QString& caminho, const db::Recordset& rs) {
    QList<ColunaRowset> colunas;
    for (int i = 0; i < rs.numCampos(); ++i) colunas << colunaRowset(rs.campo(i));
    return abrir(caminho, colunas);
}

void EscritorRowset::linha(const db::Recordset& rs) {
    QVariantList v;
    for (int i = 0; i < m_colunas.size(); ++i) v << valorRowset(rs, i, m_colunas[i].tipo);
    linha(v);
}

// Starts an empty z:row and attaches one attribute per non-NULL value; values past the column
// count are ignored and missing ones stay NULL, since the reader treats an absent attribute as
// NULL.
void EscritorRowset::linha(const QVariantList& valores) {
    m_x.writeEmptyElement(kNsZ, QStringLiteral("row"));
    for (int i = 0; i < m_colunas.size() && i < valores.size(); ++i) {
        const QVariant& v = valores[i];
        if (!v.isValid() || v.isNull()) continue;
        m_x.writeAttribute(m_atributos[i], textoValor(m_colunas[i].tipo, v));
    }
}

// Closes rs:data and the root, then flushes and closes the file; on failure erro describes the
// cause from the file's folder and the errno of the flush.
bool EscritorRowset::fechar(QString& erro) {
    m_x.writeEndElement(); // data
    m_x.writeEndElement(); // xml
    // errno is cleared before the flush and saved right after it, so the saved cause is the
    // flush's and not that of an earlier or later call.
    errno = 0;
    bool ok = !m_x.hasError() && m_f.flush();
    const int e = errno;
    m_f.close();
    // close writes what remains buffered and can fail too, which the file's error then shows.
    ok = ok && m_f.error() == QFileDevice::NoError;
    if (!ok) erro = Ficheiros::causaEscrita(QFileInfo(m_f.fileName()).absolutePath(), e);
    return ok;
}

namespace {
// What the XML reader found wrong, and where.
QString erroXml(const QXmlStreamReader& x) {
    QString o;
    switch (x.error()) {
    case QXmlStreamReader::PrematureEndOfDocumentError: o = QStringLiteral("o ficheiro termina a meio"); break;
    case QXmlStreamReader::UnexpectedElementError: o = QStringLiteral("elemento inesperado"); break;
    case QXmlStreamReader::NotWellFormedError: o = QStringLiteral("não é XML bem formado"); break;
    default: o = QStringLiteral("não é XML válido"); break;
    }
    return QStringLiteral("%1 (linha %2, coluna %3)").arg(o).arg(x.lineNumber()).arg(x.columnNumber());
}
} // namespace

// Reads the schema only: each AttributeType starts a column, its datatype fills type and size, and
// its end tag adds the column and its attribute name. Answers true as soon as rs:data starts,
// leaving the reader there for proxima; a file whose XML ends first is refused.
bool LeitorRowset::abrir(const QString& caminho, QString& erro) {
    m_f.setFileName(caminho);
    if (!m_f.open(QIODevice::ReadOnly)) {
        erro = QStringLiteral("Não foi possível abrir o ficheiro %1.").arg(caminho);
        return false;
    }
    m_x.setDevice(&m_f);
    m_colunas.clear();
    m_atributos.clear();
    ColunaRowset atual;
    QString atributo;
    while (!m_x.atEnd()) {
        m_x.readNext();
        if (m_x.isStartElement()) {
            if (m_x.namespaceUri() == kNsS && m_x.name() == QLatin1String("AttributeType")) {
                atual = ColunaRowset();
                atributo = m_x.attributes().value(QStringLiteral("name")).toString();
                QString rsNome = m_x.attributes().value(kNsRs, QStringLiteral("name")).toString();
                // rs:name, written when the real name was not usable as an attribute, wins over
                // the attribute name; the attribute name is still kept to match row attributes.
                atual.nome = rsNome.isEmpty() ? atributo : rsNome;
                atual.identidade = m_x.attributes().value(kNsRs, QStringLiteral("autoincrement")) == QLatin1String("true");
                atual.aceitaNulo = m_x.attributes().value(kNsRs, QStringLiteral("nullable")) == QLatin1String("true");
            } else if (m_x.namespaceUri() == kNsS && m_x.name() == QLatin1String("datatype")) {
                QString dt = m_x.attributes().value(kNsDt, QStringLiteral("type")).toString();
                QString dbt = m_x.attributes().value(kNsRs, QStringLiteral("dbtype")).toString();
                bool achou = false;
                for (const TipoXml& t : kTipos)
                    if (dt == QLatin1String(t.dt) && (!t.db || dbt == QLatin1String(t.db) || t.tipo == TipoRowset::Texto)) {
                        atual.tipo = t.tipo;
                        achou = true;
                        break;
                    }
                // Other integer widths of the format read as whole numbers.
                if (!achou && (dt == "int" || dt == "i2" || dt == "i4" || dt == "ui1" || dt == "i1")) {
                    atual.tipo = TipoRowset::Inteiro;
                    achou = true;
                }
                if (!achou && (dt == "r4" || dt == "r8")) {
                    atual.tipo = TipoRowset::Real;
                    achou = true;
                }
                if (!achou) {
                    erro = QStringLiteral("Tipo de dados desconhecido (%1) na coluna %2.").arg(dt, atual.nome);
                    return false;
                }
                // An absent maxLength reads as 0, a long column.
                atual.tamanho = m_x.attributes().value(kNsDt, QStringLiteral("maxLength")).toInt();
            } else if (m_x.namespaceUri() == kNsRs && m_x.name() == QLatin1String("data")) {
                return true;
            }
        } else if (m_x.isEndElement() && m_x.namespaceUri() == kNsS && m_x.name() == QLatin1String("AttributeType")) {
            // A column with no name at all is refused rather than added.
            if (atual.nome.isEmpty()) {
                erro = QStringLiteral("Coluna sem nome no ficheiro %1.").arg(caminho);
                return false;
            }
            m_colunas << atual;
            m_atributos << atributo;
        }
    }
    // Reaching the end without rs:data means damage when the reader failed, and otherwise a file
    // with no data section.
    erro = m_x.hasError() ? QStringLiteral("O ficheiro %1 está danificado: %2").arg(caminho, erroXml(m_x))
                          : QStringLiteral("O ficheiro %1 não tem dados.").arg(caminho);
    return false;
}

// Goes on from where abrir or the previous call stopped, skipping text and end tags until the next
// start element or the end of rs:data.
bool LeitorRowset::proxima(QVariantList& valores) {
    while (!m_x.atEnd()) {
        m_x.readNext();
        if (m_x.isStartElement()) {
            // Anything but z:row inside the data counts as damage.
            if (m_x.namespaceUri() != kNsZ || m_x.name() != QLatin1String("row")) {
                m_erro = QStringLiteral("Elemento inesperado: %1").arg(m_x.name().toString());
                return false;
            }
            // Every column starts as an invalid QVariant, so a column with no attribute reads as
            // NULL.
            valores = QVariantList(m_colunas.size());
            const QXmlStreamAttributes at = m_x.attributes();
            for (const QXmlStreamAttribute& a : at) {
                // Attributes are matched to columns by local name; a name the schema did not
                // declare stops the reading.
                int i = int(m_atributos.indexOf(a.name().toString()));
                if (i < 0) {
                    m_erro = QStringLiteral("Atributo desconhecido: %1").arg(a.name().toString());
                    return false;
                }
                bool ok = true;
                valores[i] = valorDeTexto(m_colunas[i].tipo, a.value().toString(), ok);
                if (!ok) {
                    m_erro = QStringLiteral("Valor inválido na coluna %1: %2").arg(m_colunas[i].nome, a.value().toString());
                    return false;
                }
            }
            return true;
        }
        // The clean end: m_erro is left as it was, so an empty erro() tells the end apart from
        // damage.
        if (m_x.isEndElement() && m_x.namespaceUri() == kNsRs && m_x.name() == QLatin1String("data")) return false;
    }
    // The document ended, or broke, before rs:data closed.
    if (m_x.hasError()) m_erro = QStringLiteral("O ficheiro está danificado: ") + erroXml(m_x);
    else m_erro = QStringLiteral("O ficheiro termina antes do fim dos dados.");
    return false;
}

// Writes a one-row file of three text columns, codigo, Nome and Ano, none of them nullable,
// holding the given values.
bool escreverControlo(const QString& caminho, const QString& codigo, const QString& nome, const QString& ano,
                      QString& erro) {
    auto col = [](const QString& n, const QString& v) {
        ColunaRowset c;
        c.nome = n;
        // Each column's size is its value's length, at least 1, so an empty value is not declared
        // long.
        c.tamanho = std::max<int>(1, int(v.size()));
        c.aceitaNulo = false;
        return c;
    };
    EscritorRowset w;
    if (!w.abrir(caminho, {col("codigo", codigo), col("Nome", nome), col("Ano", ano)})) {
        erro = QStringLiteral("Não foi possível criar %1.").arg(caminho);
        return false;
    }
    w.linha({codigo, nome, ano});
    return w.fechar(erro);
}

// The three columns are found by name whatever their position or case, so nome matches Nome; other
// columns are ignored.
std::optional<QList<Controlo>> lerControlo(const QString& caminho, QString& erro) {
    LeitorRowset r;
    if (!r.abrir(caminho, erro)) return std::nullopt;
    auto indice = [&](const QString& n) {
        for (int i = 0; i < r.colunas().size(); ++i)
            if (r.colunas()[i].nome.compare(n, Qt::CaseInsensitive) == 0) return i;
        return -1;
    };
    int iC = indice("codigo"), iN = indice("nome"), iA = indice("ano");
    if (iC < 0 || iN < 0 || iA < 0) {
        erro = QStringLiteral("O ficheiro de controle não tem as colunas codigo, Nome e Ano.");
        return std::nullopt;
    }
    QList<Controlo> out;
    QVariantList v;
    while (r.proxima(v)) out << Controlo{v[iC].toString(), v[iN].toString(), v[iA].toString()};
    // A false from proxima is the end only when no error was set; on damage the rows read so far
    // are dropped.
    if (!r.erro().isEmpty()) {
        erro = r.erro();
        return std::nullopt;
    }
    return out;
}

} // namespace Copias
