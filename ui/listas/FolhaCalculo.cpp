/*
 * Reads the first worksheet of a spreadsheet into a hash of cell texts keyed by row and column.
 * The .xlsx/.xlsm suffixes choose the zip reader, and any other suffix goes to freexl. abrir
 * clears earlier contents, and both readers pass every cell through guardar, which drops empty
 * texts and tracks the first and last filled rows. The xlsx path finds the sheet part through the
 * workbook and its relationships. It then reads shared texts and the styles that show dates, and
 * finally the sheet's cells. Numbers become 15-significant-digit text, date-styled numbers become
 * "dd-mm-yyyy", and booleans become Verdadeiro or Falso.
 */
#include "ui/listas/FolhaCalculo.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <QTime>
#include <QXmlStreamReader>
#include <cmath>
#include <freexl.h>
#include <memory>
#include <optional>
#include <zip.h>

namespace {
// The 'g' format drops trailing zeros: 1234.5 stays "1234.5", and 1e20 becomes "1e+20".
QString textoNumero(double v) { return QString::number(v, 'g', 15); }

// A spreadsheet's day number (days since 30-12-1899) as "dd-mm-yyyy", with the time when it has one.
QString textoDataSerie(double serie) {
    // The whole part counts days from the base day. A serie of x.5 adds 43200 seconds, shown as
    // "12:00:00".
    const double dias = std::floor(serie);
    const QDate d = QDate(1899, 12, 30).addDays(qint64(dias));
    const int segundos = int(std::lround((serie - dias) * 86400.0));
    // A fraction just under a whole day can round to 86400 seconds. That case and zero show the
    // date alone, on the same day.
    if (segundos == 0 || segundos >= 86400) return d.toString(QStringLiteral("dd-MM-yyyy"));
    return d.toString(QStringLiteral("dd-MM-yyyy")) + u' ' + QTime(0, 0).addSecs(segundos).toString(QStringLiteral("HH:mm:ss"));
}

// "AB12" -> row 12, column 28.
bool lerReferencia(QStringView ref, int& linha, int& coluna) {
    coluna = 0;
    qsizetype i = 0;
    // Letters count in base 26 with A as 1, upper-cased first: "AB" is 1*26 + 2 = 28.
    for (; i < ref.size() && ref[i].isLetter(); ++i) coluna = coluna * 26 + (ref[i].toUpper().unicode() - u'A' + 1);
    bool ok = false;
    linha = ref.mid(i).toInt(&ok);
    // A reference without letters, without a row number, or with row 0 fails, and its cell is
    // skipped.
    return ok && coluna > 0 && linha > 0;
}

bool formatoDeData(const QString& codigo) {
    // Letters of dates outside quoted text and [colour] blocks.
    bool aspas = false, bloco = false;
    for (QChar c : codigo) {
        // A quote toggles quoted text, and brackets open and close a block. Only d and y count, so
        // "mm:ss" alone is not a date code.
        if (c == u'"') aspas = !aspas;
        else if (c == u'[') bloco = true;
        else if (c == u']') bloco = false;
        else if (!aspas && !bloco && (c == u'd' || c == u'D' || c == u'y' || c == u'Y')) return true;
    }
    return false;
}

// Owns the open archive. It is discarded, not written, when the reader goes out of scope on any
// return.
struct LeitorZip {
    zip_t* z = nullptr;
    ~LeitorZip() {
        if (z) zip_discard(z);
    }
    std::optional<QByteArray> ler(const QString& nome) const {
        const QByteArray n = nome.toUtf8();
        zip_stat_t st;
        zip_stat_init(&st);
        // The entry is looked up first to learn its uncompressed size for the buffer.
        if (zip_stat(z, n.constData(), 0, &st) != 0) return std::nullopt;
        zip_file_t* f = zip_fopen(z, n.constData(), 0);
        if (!f) return std::nullopt;
        QByteArray dados(qsizetype(st.size), Qt::Uninitialized);
        const zip_int64_t lidos = zip_fread(f, dados.data(), st.size);
        zip_fclose(f);
        // A read error or a short read gives no data rather than a partial part.
        if (lidos < 0 || zip_uint64_t(lidos) != st.size) return std::nullopt;
        return dados;
    }
};
} // namespace

void FolhaCalculo::guardar(int linha, int coluna, const QString& texto) {
    // Empty texts are never stored, so they neither occupy the hash nor move the first or last
    // row.
    if (texto.isEmpty()) return;
    m_celulas.insert(chave(linha, coluna), texto);
    // m_primeira 0 means no row stored yet.
    if (m_primeira == 0 || linha < m_primeira) m_primeira = linha;
    m_ultima = std::max(m_ultima, linha);
}

bool FolhaCalculo::abrir(const QString& ficheiro, QString& erro) {
    // Reset before any check, so a failed open leaves an empty sheet.
    m_celulas.clear();
    m_primeira = m_ultima = 0;
    if (!QFileInfo(ficheiro).isFile()) {
        erro = QStringLiteral("O ficheiro \"%1\" não existe.").arg(ficheiro);
        return false;
    }
    const QString ext = QFileInfo(ficheiro).suffix().toLower();
    // Every other suffix, .xls included, goes to freexl, which refuses what it cannot read.
    if (ext == QLatin1String("xlsx") || ext == QLatin1String("xlsm")) return abrirXlsx(ficheiro, erro);
    return abrirXls(ficheiro, erro);
}

bool FolhaCalculo::abrirXls(const QString& ficheiro, QString& erro) {
    const void* h = nullptr;
    const QByteArray nome = QFile::encodeName(ficheiro);
    if (freexl_open(nome.constData(), &h) != FREEXL_OK) {
        erro = QStringLiteral("O ficheiro \"%1\" não é uma folha de cálculo que se possa ler.").arg(ficheiro);
        // The handle is closed even on failure if freexl_open gave one.
        if (h) freexl_close(h);
        return false;
    }
    // From here the handle is closed on every return by this guard.
    std::unique_ptr<const void, int (*)(const void*)> guarda(h, freexl_close);
    unsigned int linhas = 0;
    unsigned short colunas = 0;
    // Only sheet 0 is read.
    if (freexl_select_active_worksheet(h, 0) != FREEXL_OK || freexl_worksheet_dimensions(h, &linhas, &colunas) != FREEXL_OK) {
        erro = QStringLiteral("A primeira folha do ficheiro \"%1\" não se pode ler.").arg(ficheiro);
        return false;
    }
    for (unsigned int r = 0; r < linhas; ++r) {
        for (unsigned short c = 0; c < colunas; ++c) {
            FreeXL_CellValue v;
            // A cell freexl cannot read is skipped, not an error.
            if (freexl_get_cell_value(h, r, c, &v) != FREEXL_OK) continue;
            QString t;
            switch (v.type) {
            case FREEXL_CELL_INT: t = QString::number(v.value.int_value); break;
            case FREEXL_CELL_DOUBLE: t = textoNumero(v.value.double_value); break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT: t = QString::fromUtf8(v.value.text_value); break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME: {
                const QString iso = QString::fromUtf8(v.value.text_value);
                const QDate d = QDate::fromString(iso.left(10), QStringLiteral("yyyy-MM-dd"));
                // freexl gives ISO text. The first ten characters are reordered to day-month-year
                // and any time after them is kept. A text that is not a valid date stays as it
                // came.
                t = d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) + iso.mid(10) : iso;
                // A midnight time is dropped, leaving only the date.
                if (t.endsWith(QLatin1String(" 00:00:00"))) t.chop(9);
                break;
            }
            case FREEXL_CELL_TIME: t = QString::fromUtf8(v.value.text_value); break;
            default: break;
            }
            // freexl counts from 0, and the stored rows and columns count from 1.
            guardar(int(r) + 1, int(c) + 1, t);
        }
    }
    return true;
}

bool FolhaCalculo::abrirXlsx(const QString& ficheiro, QString& erro) {
    int codigo = 0;
    LeitorZip zip;
    zip.z = zip_open(QFile::encodeName(ficheiro).constData(), ZIP_RDONLY, &codigo);
    const QString ilegivel = QStringLiteral("O ficheiro \"%1\" não é uma folha de cálculo que se possa ler.").arg(ficheiro);
    if (!zip.z) {
        erro = ilegivel;
        return false;
    }
    // The first sheet of the workbook and where its part lives.
    const auto livro = zip.ler(QStringLiteral("xl/workbook.xml"));
    const auto relacoes = zip.ler(QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (!livro || !relacoes) {
        erro = ilegivel;
        return false;
    }
    QString idFolha;
    // Stops at the first sheet element. The attribute is matched by local name "id", whatever its
    // prefix.
    for (QXmlStreamReader x(*livro); !x.atEnd() && idFolha.isEmpty();)
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("sheet"))
            for (const auto& a : x.attributes())
                if (a.name() == QLatin1String("id")) idFolha = a.value().toString();
    QString parte;
    // The relationship whose Id matches the sheet gives the part's path in Target.
    for (QXmlStreamReader x(*relacoes); !x.atEnd() && parte.isEmpty();)
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("Relationship") &&
            x.attributes().value(QLatin1String("Id")) == idFolha)
            parte = x.attributes().value(QLatin1String("Target")).toString();
    if (parte.isEmpty()) {
        erro = ilegivel;
        return false;
    }
    // A Target with a leading "/" is taken from the archive root. Otherwise it is relative to
    // "xl/": "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
    parte = parte.startsWith(u'/') ? parte.mid(1) : QStringLiteral("xl/") + parte;

    // Shared texts (rich runs joined) and the styles that show dates.
    QStringList textos;
    // Shared texts are optional. Without them every "s" cell comes out empty.
    if (const auto sst = zip.ler(QStringLiteral("xl/sharedStrings.xml"))) {
        QString atual;
        bool dentro = false;
        for (QXmlStreamReader x(*sst); !x.atEnd();) {
            const auto t = x.readNext();
            // Each si entry joins all its t runs, and phonetic rPh runs are skipped. Position in
            // textos is the index that "s" cells carry.
            if (t == QXmlStreamReader::StartElement && x.name() == QLatin1String("si")) {
                atual.clear();
                dentro = true;
            } else if (t == QXmlStreamReader::StartElement && dentro && x.name() == QLatin1String("t")) {
                atual += x.readElementText();
            } else if (t == QXmlStreamReader::StartElement && x.name() == QLatin1String("rPh")) {
                x.skipCurrentElement();
            } else if (t == QXmlStreamReader::EndElement && x.name() == QLatin1String("si")) {
                textos << atual;
                dentro = false;
            }
        }
    }
    QList<bool> estiloData;
    if (const auto estilos = zip.ler(QStringLiteral("xl/styles.xml"))) {
        // Starts from a fixed set of built-in format ids and adds each custom numFmt whose code
        // has a date letter.
        QSet<int> formatosData{14, 15, 16, 17, 18, 19, 20, 21, 22, 45, 46, 47};
        bool emXfs = false;
        for (QXmlStreamReader x(*estilos); !x.atEnd();) {
            const auto t = x.readNext();
            if (t == QXmlStreamReader::StartElement && x.name() == QLatin1String("numFmt")) {
                if (formatoDeData(x.attributes().value(QLatin1String("formatCode")).toString()))
                    formatosData.insert(x.attributes().value(QLatin1String("numFmtId")).toInt());
            } else if (t == QXmlStreamReader::StartElement && x.name() == QLatin1String("cellXfs")) {
                emXfs = true;
            } else if (t == QXmlStreamReader::EndElement && x.name() == QLatin1String("cellXfs")) {
                emXfs = false;
            } else if (t == QXmlStreamReader::StartElement && emXfs && x.name() == QLatin1String("xf")) {
                // One flag per xf inside cellXfs, in order, so a cell's style number s indexes
                // this list directly.
                estiloData << formatosData.contains(x.attributes().value(QLatin1String("numFmtId")).toInt());
            }
        }
    }

    const auto folha = zip.ler(parte);
    if (!folha) {
        erro = ilegivel;
        return false;
    }
    QXmlStreamReader x(*folha);
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement || x.name() != QLatin1String("c")) continue;
        int linha = 0, coluna = 0;
        const auto at = x.attributes();
        // The reader stays on this c element, and the inner loop below consumes it up to its end.
        if (!lerReferencia(at.value(QLatin1String("r")), linha, coluna)) continue;
        const QString tipo = at.value(QLatin1String("t")).toString();
        // A missing s attribute reads as style 0.
        const int estilo = at.value(QLatin1String("s")).toInt();
        QString valor, inline_;
        // Collects the v value and every t run up to the end of this cell. Inline rich runs are
        // joined.
        while (!(x.isEndElement() && x.name() == QLatin1String("c")) && !x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("v")) valor = x.readElementText();
            else if (x.isStartElement() && x.name() == QLatin1String("t")) inline_ += x.readElementText();
        }
        QString t;
        if (tipo == QLatin1String("s")) {
            const int i = valor.toInt();
            // An out-of-range shared-text index gives an empty text, so the cell is not stored.
            t = (i >= 0 && i < textos.size()) ? textos[i] : QString();
        } else if (tipo == QLatin1String("inlineStr")) {
            t = inline_;
        } else if (tipo == QLatin1String("str") || tipo == QLatin1String("e")) {
            t = valor;
        } else if (tipo == QLatin1String("b")) {
            t = valor == QLatin1String("1") ? QStringLiteral("Verdadeiro") : QStringLiteral("Falso");
        } else if (!valor.isEmpty()) {
            const double v = valor.toDouble();
            // Numbers are shown as dates only when their style index is in range and flagged;
            // otherwise they are shown as plain numbers.
            t = (estilo >= 0 && estilo < estiloData.size() && estiloData[estilo]) ? textoDataSerie(v) : textoNumero(v);
        }
        guardar(linha, coluna, t);
    }
    // A parse error fails the open, but cells already stored stay in m_celulas.
    if (x.hasError()) {
        erro = ilegivel;
        return false;
    }
    return true;
}
