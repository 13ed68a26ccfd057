/*
 * Reads layout element rows from a query into ElementoLayout values, one per row, in the
 * recordset's order. Each column is located by name once. A missing column leaves its field at
 * zero, false or empty, and i16 and booleano do the same for NULLs and unreadable values. converte
 * tells whether an element's convcamb text starts with a nonzero number.
 */
#include "documents/ElementoLayout.h"

#include <QRegularExpression>

namespace documentos {

namespace {
// A 16-bit column; a NULL or a value out of range keeps `padrao`.
int16_t i16(const db::Recordset& rs, int i, int16_t padrao = 0)
{
    // Example: 12.6 gives 13, while 40000 or "abc" keeps padrao.
    if (i < 0 || rs.nulo(i)) return padrao;
    bool ok = false;
    const double d = rs.valor(i).toDouble(&ok);
    if (!ok || d < -32768 || d > 32767) return padrao;
    return int16_t(std::lround(d));
}
bool booleano(const db::Recordset& rs, int i)
{
    if (i < 0 || rs.nulo(i)) return false;
    const QVariant v = rs.valor(i);
    // Strings count as true for "true" in any case or a nonzero number. So "False" and "yes" are
    // false, and "1" is true.
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
        return t.toDouble() != 0;
    }
    return v.toDouble() != 0;
}
} // namespace

bool ElementoLayout::converte() const
{
    // "1.5" or "2x" converts; "0", "" and "abc" do not.
    static const QRegularExpression re(QStringLiteral("^\\s*[-+]?(\\d+(\\.\\d*)?|\\.\\d+)"));
    const auto m = re.match(convcamb);
    return m.hasMatch() && m.captured(0).toDouble() != 0;
}

std::vector<ElementoLayout> lerElementos(db::Ligacao& lig, const QString& sql, const QVariantList& params)
{
    std::vector<ElementoLayout> v;
    auto rs = lig.abrirRs(sql, params);
    // An empty result gives an empty vector.
    if (rs.eof()) return v;
    // A column absent from the result yields an index below 0; every reader below checks for that.
    auto col = [&](const char* n) { return rs.indice(QLatin1String(n)); };
    const int cId = col("ID"), cTipo = col("tipo"), cX = col("x"), cY = col("y"), cFname = col("fname"),
              cFsize = col("fsize"), cBold = col("fbold"), cItal = col("fitalic"), cSub = col("funderline"),
              cCor = col("fcolor"), cX1 = col("x1"), cY1 = col("y1"), cX2 = col("x2"), cY2 = col("y2"),
              cRaio = col("raio"), cWidth = col("width"), cAlign = col("align"), cEnabled = col("enabled"),
              cDraw = col("drawtype"), cSpecial = col("special"), cField = col("fieldid"), cCmd = col("command"),
              cComp = col("comprimento"), cSepDec = col("sepdec"), cSepMil = col("sepmil"), cDec = col("decimais"),
              cExt = col("extenso"), cConv = col("convcamb"), cObsc = col("obsc"), cNlobs = col("nlobs"),
              cFmtData = col("FormataDataAnoMesDia"), cZero = col("NaoImpSeValorIgualZero"),
              cCorDes = col("ColorDesenho"), cMemo = col("LinhaInicialMEMO");
    auto texto = [&](int i) { return i < 0 ? QString() : rs.texto(i); };
    for (; !rs.eof(); rs.moveNext()) {
        ElementoLayout e;
        // id is 0 without an ID column.
        e.id = cId < 0 ? 0 : rs.valor(cId).toInt();
        e.tipo = i16(rs, cTipo);
        // A stored tipo of -1 is kept as 5, so Imprime_Elemento's date, time and page-total branch
        // handles it.
        if (e.tipo == -1) e.tipo = 5;
        e.x = i16(rs, cX);
        e.y = i16(rs, cY);
        e.fname = texto(cFname);
        e.fsize = i16(rs, cFsize);
        e.fbold = booleano(rs, cBold);
        e.fitalic = booleano(rs, cItal);
        e.funderline = booleano(rs, cSub);
        e.fcolor = cCor < 0 ? 0 : int32_t(rs.valor(cCor).toLongLong());
        e.x1 = i16(rs, cX1);
        e.y1 = i16(rs, cY1);
        e.x2 = i16(rs, cX2);
        e.y2 = i16(rs, cY2);
        e.raio = i16(rs, cRaio);
        e.width = i16(rs, cWidth);
        e.align = i16(rs, cAlign);
        // Recorded apart because i16 turns a NULL or missing enabled into 0 like a real 0.
        e.enabledNulo = cEnabled < 0 || rs.nulo(cEnabled);
        e.enabled = i16(rs, cEnabled);
        e.drawtype = i16(rs, cDraw);
        e.special = i16(rs, cSpecial);
        e.fieldid = texto(cField);
        e.command = texto(cCmd);
        // comprimento and decimais are read without range checks; only a missing column gives 0.
        e.comprimento = cComp < 0 ? 0.f : rs.valor(cComp).toFloat();
        e.sepdec = texto(cSepDec);
        e.sepmil = texto(cSepMil);
        e.decimais = cDec < 0 ? 0 : rs.valor(cDec).toInt();
        e.extenso = i16(rs, cExt);
        e.convcamb = texto(cConv);
        e.obsc = i16(rs, cObsc);
        e.nlobs = i16(rs, cNlobs);
        e.FormataDataAnoMesDia = i16(rs, cFmtData);
        e.NaoImpSeValorIgualZero = i16(rs, cZero);
        e.ColorDesenho = texto(cCorDes);
        e.LinhaInicialMEMO = i16(rs, cMemo);
        v.push_back(std::move(e));
    }
    return v;
}

} // namespace documentos
