#pragma once
// CImportExportXML: copies every user table of a company database into a data
// file of its own and packs them into one zip archive (the backup), and loads
// such an archive back into a database (the restore); beside that pair, the
// same through ADO-format XML files.
//
// The backup is all or nothing: the files are written in a private temporary
// folder and the archive replaces the one at ZipFileName only when complete.
// The restore checks the whole archive first, extracts into a fresh private
// folder and writes everything in one transaction.
//
// Beside each data file "<prefix><table>.dat" the archive carries the table's
// key values, in row order, as "<prefix><table>.chv" (int64 little-endian
// each), so that a restore keeps the keys; an archive without them restores
// the rows with new keys.
#include "platform/db/Db.h"

#include <QObject>
#include <QTemporaryDir>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace Copias {
// The one rule for the tables left out of the backups, restores and the
// table count: a name equal (letter case aside) to an entry of the list,
// "dtproperties", or beginning with "LOCK" or "TRANSA".
bool tabelaExcluida(const QString& nome, const QStringList& entradas);
// The list split at the separator, each entry trimmed; a separator at the
// end gives a last, empty entry.
QStringList dividirLista(const QString& texto, const QString& separador);
// The temporary folder: the environment's TEMP (or temp, TMP), else the system's.
QString pastaTemporaria();
// The user tables of the database (no views, no engine tables), by name.
QStringList tabelasUtilizador(db::Ligacao& lig);
// The line break inside a message's text.
inline const QString CR = QStringLiteral("\r");
} // namespace Copias

class CImportExportXML : public QObject {
    Q_OBJECT
public:
    explicit CImportExportXML(QObject* parent = nullptr);

    // Reason of the last failed connection.
    int32_t errC = 0;
    QString errD;

    QString AddFiles;           // further file(s) for the archive, separated by blanks
    QString ZipFileName;        // the archive written or read
    QString SQLDataBase;
    QString SQLServer;
    QString SQLuID;
    QString SQLTipoAutentica = QStringLiteral("SQL");
    QString StripExcludeTables; // comma-separated tables to leave out
    QString XMLPrefixFileName;
    int32_t SQLCommandTimeout = 0;
    int32_t SQLConnectionTimeout = 0;

    void setZipCompressionFactor(int v) { m_compressao = int16_t(v < 0 ? 0 : v > 9 ? 9 : v); }
    int16_t ZipCompressionFactor() const { return m_compressao; }
    // Below 1 counts as 1.
    void setEventRespondOcur(int32_t v) { m_eventos = v < 1 ? 1 : v; }
    int32_t EventRespondOcur() const { return m_eventos; }
    void setSQLPwd(const QString& p) { m_pwd = p; }
    const QString& SQLPwd() const { return m_pwd; }

    // The binary backup and restore; true on success. With blnShowMSG the
    // operation shows its own messages; either way ultimoErro() tells why it failed.
    bool ExportDataBin(bool blnShowMSG);
    bool ImportDataBin(bool blnShowMSG);
    // The XML variant.
    bool ExportDataXML(bool blnShowMSG);
    bool ImportDataXML(bool blnShowMSG);

    // The outcome of the last operation.
    const QString& ultimoErro() const { return m_erro; }
    // Tables the binary backup left out because they have no key field.
    const QStringList& tabelasSemChave() const { return m_semChave; }
    // Destination tables that the archive held no data for (they keep their rows).
    const QStringList& tabelasEmFalta() const { return m_emFalta; }
    // After a committed restore: a later step that failed (the data stand).
    const QString& avisoPosterior() const { return m_aviso; }
    // Rows written per table by the last operation, by table name.
    const QMap<QString, qint64>& registos() const { return m_registos; }

signals:
    void AccaoActual(const QString& strMsg, const QString& strTabela);

private:
    bool OpenConnection(db::Ligacao& lig, const QString& base, int32_t& erroN, QString& erroT);
    void evento(const QString& msg, const QString& tabela = QString()) { emit AccaoActual(msg, tabela); }
    bool falhar(bool blnShowMSG, const QString& texto);
    // Clears the outcome of the last operation and rebuilds the exclusion entries.
    void reiniciar();
    bool falharPastaPrivada(bool blnShowMSG);
    // Opens the server and the source database and lists its tables.
    bool abrirOrigem(bool blnShowMSG, db::Ligacao& lig, QStringList& tabelas);
    // The start of both exports: reset, private folder, source opened and listed.
    bool prepararExportacao(bool blnShowMSG, const QTemporaryDir& privada, db::Ligacao& lig, QStringList& tabelas);
    QStringList m_exclusoes;
    int16_t m_compressao = 0;
    int32_t m_eventos = 1;
    QString m_pwd;
    QString m_erro;
    QString m_aviso;
    QStringList m_semChave;
    QStringList m_emFalta;
    QMap<QString, qint64> m_registos;
    friend class ImportacaoBin;
};
