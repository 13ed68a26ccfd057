/*
 * Moves a whole file between disk and one column. Import zips the file, Base64-encodes the archive
 * and writes the text through ColunaLonga; export reads the text back, decodes it, writes the
 * archive and unpacks it into the folder. Each call works in its own QTemporaryDir, which is
 * removed when the call returns. Each call records its failure reason in m_erro, which is cleared
 * at the start. A missing file or folder and every import failure show a message box; export's
 * other failures only set m_erro.
 */
#include "core/ZipBD.h"

#include "core/CaixaMensagem.h"

#include "core/ColunaLonga.h"
#include "platform/Base64.h"
#include "platform/Ficheiros.h"
#include "platform/Zip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {
void aviso(const QString& texto) { CaixaMensagem::mostrarComTitulo("Atenção:", texto, "informacao"); }

// The critical box's text starts with a number: 75 for the temporary folder, 53 for reading the
// archive, 0 for a zip failure, and the database's native code for a write failure.
void falhaCritica(int numero, const QString& descricao) {
    CaixaMensagem::mostrarComTitulo({}, QString::number(numero) + " - " + descricao, "critico");
}
} // namespace

bool cImportExportFilesDB::ImportFile(db::Ligacao& ConnDB, const QString& TableName, const QString& FieldName,
                                      const QString& Where, const QString& FileName,
                                      const QVariantList& params) {
    m_erro.clear();
    QFileInfo info(FileName);
    if (FileName.isEmpty() || !info.isFile()) {
        m_erro = "Ficheiro Inválido ou Não Encontrado!";
        aviso(m_erro);
        return false;
    }
    // Each later import failure both records and shows its text, then returns false to the caller.
    auto falha = [this](int numero, const QString& descricao) {
        m_erro = descricao;
        falhaCritica(numero, descricao);
        return false;
    };
    QTemporaryDir tmp;
    if (!tmp.isValid()) return falha(75, "Não foi possível criar a pasta temporária.");
    QString arquivo = tmp.filePath("ficheiro.zip");
    QString erroZip;
    // The archive holds one entry named after the source file, without its folders.
    if (!Zip::comprimir(arquivo, {{info.fileName(), info.absoluteFilePath()}}, &erroZip))
        return falha(0, erroZip);
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return falha(53, f.errorString());
    // The archive's bytes are stored as Base64 text so that a text column can hold them.
    QString texto = Base64::codificar(f.readAll());
    f.close();
    db::Erro erro;
    if (!ColunaLonga::gravar(ConnDB, TableName, FieldName, Where, params, texto, true, erro))
        return falha(erro.nativo, erro.mensagem);
    return true;
}

bool cImportExportFilesDB::ExportFile(db::Ligacao& ConnDB, const QString& TableName, const QString& FieldName,
                                      const QString& Where, const QString& OutputPath,
                                      const QVariantList& params) {
    m_erro.clear();
    if (OutputPath.isEmpty() || !QFileInfo(OutputPath).isDir()) {
        m_erro = "Directório Não Encontrado!";
        aviso(m_erro);
        return false;
    }
    // A blank condition is refused before the database is queried.
    if (Where.trimmed().isEmpty()) {
        m_erro = "Falta a condição que escolhe o registo.";
        return false;
    }
    ColunaLonga::Leitura l = ColunaLonga::ler(ConnDB, TableName, FieldName, Where, params);
    if (!l.ok) {
        m_erro = l.erro.mensagem;
        return false;
    }
    // A query that ran but matched no row is told apart from a query that failed.
    if (!l.temLinha) {
        m_erro = "Nenhum registo corresponde à condição.";
        return false;
    }
    auto dados = Base64::descodificar(l.valor.toString());
    // Text that is not Base64, or that decodes to nothing, is not treated as an archive.
    if (!dados || dados->isEmpty()) {
        m_erro = "A coluna não contém um ficheiro.";
        return false;
    }
    QTemporaryDir tmp;
    if (!tmp.isValid()) {
        m_erro = "Não foi possível criar a pasta temporária.";
        return false;
    }
    QString arquivo = tmp.filePath("ficheiro.zip");
    QString causa;
    if (!Ficheiros::gravar(arquivo, *dados, &causa)) {
        m_erro = QStringLiteral("Não foi possível gravar o ficheiro %1: %2").arg(arquivo, causa);
        return false;
    }
    // Extraction happens while tmp still exists; m_erro is passed in to receive the cause of a
    // failure.
    return Zip::extrair(arquivo, OutputPath, nullptr, &m_erro);
}
