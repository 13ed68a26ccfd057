#pragma once
// One element of a document layout (a PCampos row) as the section printers
// read it: every column in the form it is used, read once per section and
// kept in memory, since each section walks its elements for every line.
#include "platform/db/Db.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace documentos {

struct ElementoLayout {
    int32_t id = 0;
    int16_t tipo = 0; // -1 is read as 5
    int16_t x = 0, y = 0;
    QString fname;
    int16_t fsize = 0;
    bool fbold = false, fitalic = false, funderline = false;
    int32_t fcolor = 0;
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0, raio = 0, width = 0, align = 0;
    int16_t enabled = 0; // as stored; the printers turn it into a flag
    bool enabledNulo = true;
    int16_t drawtype = 0, special = 0;
    QString fieldid, command;
    float comprimento = 0;
    QString sepdec, sepmil;
    int32_t decimais = 0;
    int16_t extenso = 0;
    QString convcamb; // read as text: a number at its start other than 0 converts
    int16_t obsc = 0;
    int16_t nlobs = 0;
    int16_t FormataDataAnoMesDia = 0, NaoImpSeValorIgualZero = 0;
    QString ColorDesenho; // "16777215" (white) or empty: no fill
    int16_t LinhaInicialMEMO = 0;

    // The name of the element's value column in the data queries.
    QString colunaDados() const { return QStringLiteral("ID") + QString::number(id); }
    bool converte() const;
};

// The rows of a PCampos SELECT ("select * ..." with its own condition).
std::vector<ElementoLayout> lerElementos(db::Ligacao& lig, const QString& sql, const QVariantList& params);

} // namespace documentos
