#pragma once
// Small file services: open a file (also one kept in a database column) in
// the program associated with it, copy a file between a column and the disk,
// make and delete folders and files, split paths and write a whole text file.
#include <QObject>
#include <QString>
#include <functional>

namespace Kilmo {
// Opens the file in the program associated with its type, without waiting.
// With lngNumRegisto above 0 the file comes from column strNomeCampo of row
// lngNumRegisto of strTabela: it is unpacked into a private temporary folder,
// made read-only and opened from there (never when it is a program or
// script); blnVaiBaseDados tells which case it was.
void AbrirFicheiro(QObject* Formmy, bool& blnVaiBaseDados, const QString& strFicheiroNome,
                   const QString& strFicheiroCaminho, const QString& strTabela, const QString& strNomeCampo,
                   qint64 lngNumRegisto);
// How files are handed to the desktop; tests replace it.
using AbridorFicheiros = std::function<bool(const QString& caminho)>;
AbridorFicheiros instalarAbridor(AbridorFicheiros a);

// Column strNomeCampo of row lngNumRegisto (the first row for 0 or less) of
// strTabela, written to strFicheiroCaminho. True when that file exists now.
bool FicheiroSqlToDisk(const QString& strFicheiroNome, const QString& strFicheiroCaminho, const QString& strTabela,
                       const QString& strNomeCampo, qint64 lngNumRegisto);
// The file strFicheiroCaminho stored into that column. False, writing
// nothing, for a blank path, a missing file or no such row.
bool FicheiroDiskToSql(const QString& strFicheiroNome, const QString& strFicheiroCaminho, const QString& strTabela,
                       const QString& strNomeCampo, qint64 lngNumRegisto);

// Creates the last folder of the path (its parent must exist); false when
// anything of that name exists or on failure.
bool Cria_Directorio(const QString& strCaminho_Directorio);
// The file part of a path ("" for a blank path or one ending in a separator).
QString Nome_do_Ficheiro_str(const QString& strCaminhoCompleto);
// The part after / up to and including the last separator. The default
// separator is the path separator ("\" or "/"); any other is taken exactly.
QString Directorio_Actual(const QString& strCaminho_Completo, const QString& strSeparador_ = QStringLiteral("\\"));
QString Directorio_Completo(const QString& strCaminho_Completo,
                            const QString& strSeparador_ = QStringLiteral("\\"));
// Deletes the file (every match of "*" and "?"); false when none was there.
bool EliminarFicheiro(const QString& strCaminho);
// Writes the text, in ANSI, as the whole file strDirectorio + "/" +
// strNomeFicheiro; failures are reported and answer false.
bool TXT_GravarFicheiro(const QString& strDirectorio, const QString& strNomeFicheiro,
                        const QString& strConteudoTXT);
} // namespace Kilmo
