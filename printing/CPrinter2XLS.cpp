/*
 * Turns a captured listing in XML into an .xlsx sheet with libxlsxwriter. Each R element starts a
 * cell whose child elements give its SortL/SortC keys, type, value and font styles. The distinct
 * keys, ranked in string order, become row and column numbers. Each cell is then written as a
 * number, a date or text, with one of eight style formats. The workbook is built under a temporary
 * name that takes the target name only when complete; failures set m_num and m_msg.
 */
#include "printing/TarvoComUtils.h"
#include "printing/cPrinter.h"
#include "platform/Ficheiros.h"

#include <QDate>
#include <QFile>
#include <QXmlStreamReader>
#include <map>
#include <set>
#include <xlsxwriter.h>

namespace TarvoComUtils {

namespace {
struct Celula {
    QString sortL, sortC, tipo, valor;
    bool negrito = false, italico = false, sublinhado = false;
};
} // namespace

bool CPrinter2XLS::Converte(const QString& ficheiroCaptura, const QString& ficheiroXLS)
{
    m_num = 0;
    m_msg.clear();
    QFile f(ficheiroCaptura);
    if (!f.open(QIODevice::ReadOnly)) {
        m_num = 53;
        m_msg = QStringLiteral("O ficheiro da listagem não existe: ") + ficheiroCaptura;
        return false;
    }
    std::vector<Celula> celulas;
    QXmlStreamReader x(&f);
    Celula atual;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement()) continue;
        const auto nome = x.name();
        if (nome == QLatin1String("R")) {
            // A cell is kept only if it had a SortL; the one being filled is flushed when the next
            // R starts and once more after the loop.
            if (!atual.sortL.isEmpty()) celulas.push_back(atual);
            atual = Celula();
            continue;
        }
        if (nome == QLatin1String("ExportExcel")) continue;
        // Text of any other element is read and then ignored.
        const QString t = x.readElementText();
        if (nome == QLatin1String("SortL")) atual.sortL = t;
        else if (nome == QLatin1String("SortC")) atual.sortC = t;
        else if (nome == QLatin1String("datatype")) atual.tipo = t;
        else if (nome == QLatin1String("value")) atual.valor = t;
        else if (nome == QLatin1String("FontBold")) atual.negrito = t == QLatin1String("True");
        else if (nome == QLatin1String("FontItalic")) atual.italico = t == QLatin1String("True");
        else if (nome == QLatin1String("FontUnderline")) atual.sublinhado = t == QLatin1String("True");
    }
    if (!atual.sortL.isEmpty()) celulas.push_back(atual);
    if (x.hasError()) {
        m_num = 1;
        m_msg = QStringLiteral("O ficheiro da listagem está danificado: ") + x.errorString();
        return false;
    }
    // Keys rank as strings, so SortL values "1", "2" and "10" become rows 0, 2 and 1.
    std::set<QString> linhas, colunas;
    for (const auto& c : celulas) {
        linhas.insert(c.sortL);
        colunas.insert(c.sortC);
    }
    std::map<QString, int> linhaDe, colunaDe;
    int i = 0;
    for (const auto& l : linhas) linhaDe[l] = i++;
    i = 0;
    for (const auto& c : colunas) colunaDe[c] = i++;

    // The spreadsheet takes its name only when whole; a failure leaves what was there.
    Ficheiros::GravacaoPorNome ficheiro(ficheiroXLS);
    if (!ficheiro.reservar()) {
        m_num = 75;
        m_msg = QStringLiteral("Não foi possível criar o ficheiro ") + ficheiroXLS + QStringLiteral(": ") + ficheiro.causa();
        return false;
    }
    const QByteArray caminho = QFile::encodeName(ficheiro.temporario());
    lxw_workbook* wb = workbook_new(caminho.constData());
    if (!wb) {
        m_num = 75;
        m_msg = QStringLiteral("Não foi possível criar o ficheiro ") + ficheiroXLS;
        return false;
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    // The eight slots are indexed by the three style bits, and each has a twin with the dd-mm-yyyy
    // number format for dates.
    lxw_format* formatos[8] = {};
    lxw_format* formatosData[8] = {};
    for (int k = 0; k < 8; ++k) {
        for (lxw_format** alvo : {&formatos[k], &formatosData[k]}) {
            *alvo = workbook_add_format(wb);
            if (k & 1) format_set_bold(*alvo);
            if (k & 2) format_set_italic(*alvo);
            if (k & 4) format_set_underline(*alvo, LXW_UNDERLINE_SINGLE);
        }
        format_set_num_format(formatosData[k], "dd-mm-yyyy");
    }
    for (const auto& c : celulas) {
        const lxw_row_t r = lxw_row_t(linhaDe[c.sortL]);
        const lxw_col_t col = lxw_col_t(colunaDe[c.sortC]);
        // Example: bold and underlined gives 1 | 4 = 5.
        const int k = (c.negrito ? 1 : 0) | (c.italico ? 2 : 0) | (c.sublinhado ? 4 : 0);
        if (c.tipo == QLatin1String("Currency")) {
            // Currency text is converted by cPrinter::Texto_Para_Numero, given "," and "." as the
            // separators.
            worksheet_write_number(ws, r, col, cPrinter::Texto_Para_Numero(c.valor, ",", "."), formatos[k]);
        } else if (c.tipo == QLatin1String("Date")) {
            QDate d = QDate::fromString(c.valor.trimmed(), QStringLiteral("dd-MM-yyyy"));
            // Dates are tried first as dd-MM-yyyy and then as yyyy-MM-dd.
            if (!d.isValid()) d = QDate::fromString(c.valor.trimmed(), QStringLiteral("yyyy-MM-dd"));
            lxw_datetime dt = {d.year(), d.month(), d.day(), 0, 0, 0};
            worksheet_write_datetime(ws, r, col, &dt, formatosData[k]);
        } else {
            QString v = c.valor;
            if (v.startsWith(QLatin1Char('\''))) v.remove(0, 1); // kept as text: the cell is a text cell
            worksheet_write_string(ws, r, col, v.toUtf8().constData(), formatos[k]);
        }
    }
    // Closing the workbook is what writes the file, so its errors only show here and become m_num.
    const lxw_error e = workbook_close(wb);
    if (e != LXW_NO_ERROR) {
        m_num = int32_t(e);
        m_msg = QString::fromUtf8(lxw_strerror(e));
        return false;
    }
    // Only now does the temporary file take the target name.
    if (!ficheiro.concluir()) {
        m_num = 75;
        m_msg = QStringLiteral("Não foi possível escrever o ficheiro ") + ficheiroXLS + QStringLiteral(": ") + ficheiro.causa();
        return false;
    }
    return true;
}


} // namespace TarvoComUtils
