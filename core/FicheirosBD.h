#pragma once
// EDiv's members that move whole files and pictures between disk and a long
// column of a database row, and two small file helpers.
#include "core/EDiv.h"
#include "platform/db/Db.h"

#include <QImage>
#include <QString>
#include <QVariantList>
#include <optional>

namespace EDiv {

// Writes the value of column `campo` of the current row of `rs` into the file
// FName, replacing any file of that name (also a read-only one) through a
// temporary name. A binary column is written as its bytes, a text column as
// ANSI bytes; a NULL value or a column of another type gives an empty file.
// False when `rs` has no current row or the file cannot be written.
bool BlobToFile(const db::Recordset& rs, const QString& campo, const QString& FName);

// Stores the file FName into column `campo` of the row of `tabela` whose key
// `colunaChave` equals `chave`: bytes into a binary column, ANSI text into a
// text column. A missing or unreadable file, a column of another type or a
// key that finds no row change nothing and answer false.
bool FileToBlob(const QString& FName, db::Ligacao& lig, const QString& tabela, const QString& campo,
                const QVariant& chave, const QString& colunaChave = QStringLiteral("NumRegisto"));

// The picture kept in column `strField` of the first row of `strTable` that
// `sqlWHERE` picks (a condition with "?" placeholders for `params`; blank for
// the first row of the table). A null QImage when no row matches (the caller
// clears its picture); nothing on any failure (the caller keeps its picture).
std::optional<QImage> GetImagemFromTable(db::Ligacao& ConnDB, const QString& strTable,
                                         const QString& strField, const QString& sqlWHERE,
                                         const QVariantList& params = {});

// Stores the picture file `strImgFilePath` into column `strField` of the first
// row that `sqlWHERE` picks, and loads it into `ctrlPicture`; an empty path
// stores two zero bytes and leaves the picture. Failures are shown in a
// message box and answer false; a blank condition is refused.
bool AddImagemToTable(const QString& strImgFilePath, QImage& ctrlPicture, db::Ligacao& ConnDB,
                      const QString& strTable, const QString& strField, const QString& sqlWHERE,
                      const QVariantList& params = {});

// The title with each of \ / : * ? " < > | replaced by a blank.
QString CheckFileName(const QString& FileName);

// Deletes the file, also a read-only one; failures are ignored.
void DeleteTempFile(const QString& FileName);

} // namespace EDiv
