#pragma once
// A whole file kept inside a text column of one row: the file is packed into a
// zip archive and the archive's Base64 text is stored in the column. Export
// unpacks it into a folder. The temporary files live in a private temporary
// folder of each call.
#include "platform/db/Db.h"

#include <QString>
#include <QVariantList>

class cImportExportFilesDB {
public:
    // Stores FileName into column FieldName of the first row of TableName that
    // `Where` picks (a condition with "?" placeholders for `params`, without
    // the word WHERE); with no such row a row is added. A missing file shows
    // "Ficheiro Inválido ou Não Encontrado!"; other failures show their text.
    bool ImportFile(db::Ligacao& ConnDB, const QString& TableName, const QString& FieldName,
                    const QString& Where, const QString& FileName, const QVariantList& params = {});

    // Unpacks the file kept in the column into the folder OutputPath,
    // replacing files of the same name. A missing folder shows "Directório
    // Não Encontrado!". False, with ultimoErro() telling why, when there is no
    // row, the column holds no archive or an entry name would leave the folder.
    bool ExportFile(db::Ligacao& ConnDB, const QString& TableName, const QString& FieldName,
                    const QString& Where, const QString& OutputPath, const QVariantList& params = {});

    // What made the last call fail (empty after a success).
    const QString& ultimoErro() const { return m_erro; }

private:
    QString m_erro;
};
