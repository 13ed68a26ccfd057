#pragma once
// The export run: one day's stock movements, sales and stock positions of
// the company, translated into the partner's codes, written as the three
// partner files "XNET_<agent>_M_|_V_|_I_<yyyymmddhhnnss><extension>":
// twelve "|"-separated fields a line, CR LF after every line, Windows-1252.
//
// The run is apart from its window: the window hands it the values of its
// fields and a clock, and shows what it reports.
#include "platform/db/Db.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace Tmn {

// The export window's values, as the run reads and completes them.
struct ParametrosExportacao {
    QString strCodigoAgente;
    // Names of the last files written (without folder and extension); the
    // run replaces them with the names it generates.
    QString strFicheiro_M, strFicheiro_V, strFicheiro_I;
    // Extensions; the run puts a "." in front of one that lacks it.
    QString strExtensao_M, strExtensao_V, strExtensao_I;
    // Local folder; the run completes it with a final separator.
    QString strLocalizacaoExporta;
    // The export date as the date box keeps it, "dd-mm-yyyy" (empty: none).
    QString strData;
    bool blnMovimentos = true; // M file
    bool blnVendas = true;     // V file
    bool blnStock = true;      // I file
};

// The field a run found empty, in the order they are checked.
enum class CampoExportacao { Nenhum, CodigoAgente, Ficheiro_M, Ficheiro_V, Ficheiro_I, Localizacao, Data };

// The first required field that is empty (trimmed), or Nenhum.
CampoExportacao CampoEmFalta(const ParametrosExportacao& p);

// What the run tells its window while it works.
struct ProgressoExportacao {
    // A section ('M', 'V' or 'I') starts; its bar runs from 0 to `maximo`.
    std::function<void(char seccao, int maximo)> inicioSeccao;
    // The bar of a section moves to `valor`; `legenda` is the frame's caption.
    std::function<void(char seccao, int valor, const QString& legenda)> passo;
};

struct ResultadoExportacao {
    bool ok = false;
    QStringList ficheirosEscritos; // full paths, in the order M, V, I
    QString ficheirosFtp;          // the three names with extensions, ";"-joined, written or not
    QString mensagem;              // what went wrong, for the user
};

using RelogioExportacao = std::function<QDateTime()>;

// The run, from the moment the question was answered. Completes the names,
// extensions and folder in `p`, reads over `lig` (never closed here) and
// writes each file that has lines under a temporary name, renamed when
// whole. A failure (connection, read, an agent code or extension with a path
// separator, "..", the upload list's ";" or a wildcard "*", "?", "[", "]", a
// file that cannot be written) ends the run with `ok` false and a message;
// nothing is written once a read failed.
ResultadoExportacao Exportar(db::Ligacao& lig, ParametrosExportacao& p, const RelogioExportacao& relogio,
                             const ProgressoExportacao& progresso = {});

} // namespace Tmn
