/*
 * Moves files between disk and database columns, opens stored files, and splits and deletes paths.
 * AbrirFicheiro exports a row's file into a private folder of the run, refuses programs and
 * scripts, and hands the path to the opener, which instalarAbridor can swap. FicheiroSqlToDisk and
 * FicheiroDiskToSql go through EDiv::BlobToFile and FileToBlob on ConnEmpresa, addressing the row
 * by NumRegisto or, for a key of 0 or less, the first row.
 */
#include "core/KilmoFicheiros.h"

#include "core/Erros.h"
#include "core/FicheirosBD.h"
#include "core/Sessao.h"
#include "core/ZipBD.h"
#include "platform/Ansi.h"
#include "platform/Ficheiros.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

namespace Kilmo {

namespace {
AbridorFicheiros& abridor() {
    // Built on first use; the default opener asks the desktop to open the local file with the
    // program it associates with it.
    static AbridorFicheiros a = [](const QString& c) { return QDesktopServices::openUrl(QUrl::fromLocalFile(c)); };
    return a;
}

// One private folder per run for the files opened from the database.
QString pastaTemporaria() {
    static std::unique_ptr<QTemporaryDir> d;
    // Made again when missing or invalid; QTemporaryDir removes the folder and its contents when
    // the static is destroyed at exit. An empty answer means no folder could be made.
    if (!d || !d->isValid()) d = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/WTarvoTmn-abrir-XXXXXX");
    return d->isValid() ? d->path() : QString();
}

// Programs and scripts are never opened from what the database holds.
bool eExecutavel(const QString& caminho) {
    static const QStringList extensoes = {"exe", "com", "bat", "cmd", "scr", "pif", "msi", "vbs", "vbe", "js",
                                          "jse", "wsf", "ps1", "sh", "bash", "run", "bin", "desktop", "appimage",
                                          "jar", "py", "pl", "rb", "lnk", "reg", "hta", "cpl", "dll", "so"};
    QFileInfo fi(caminho);
    if (extensoes.contains(fi.suffix().toLower())) return true;
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return false;
    // Beyond the suffix, the first bytes catch a renamed program: "#!" scripts, ELF and "MZ"
    // executables. A file that cannot be read is not counted as one.
    QByteArray inicio = f.read(4);
    return inicio.startsWith("#!") || inicio.startsWith("\x7f" "ELF") || inicio.startsWith("MZ");
}

bool eSeparadorCaminho(QChar c) { return c == u'\\' || c == u'/'; }

// Position of the last separator, or -1. The default separator stands for
// both path separators.
qsizetype ultimoSeparador(const QString& caminho, const QString& sep) {
    // E.g. "C:\a/b.txt" answers 4, the slash, so the name after it is "b.txt".
    if (sep == QStringLiteral("\\")) {
        for (qsizetype i = caminho.size() - 1; i >= 0; --i)
            if (eSeparadorCaminho(caminho[i])) return i;
        return -1;
    }
    // A separator of more than one character finds nothing, so mid answers the whole path and left
    // answers "".
    if (sep.size() != 1) return -1;
    return caminho.lastIndexOf(sep[0]);
}

// A key of 0 or less adds no condition: the first row the select answers is used.
QString condicaoLinha(qint64 chave) { return chave > 0 ? QStringLiteral(" WHERE NumRegisto = ?") : QString(); }
QVariantList paramsLinha(qint64 chave) { return chave > 0 ? QVariantList{chave} : QVariantList{}; }
} // namespace

AbridorFicheiros instalarAbridor(AbridorFicheiros a) {
    AbridorFicheiros antigo = abridor();
    abridor() = std::move(a);
    return antigo;
}

void AbrirFicheiro(QObject*, bool& blnVaiBaseDados, const QString& strFicheiroNome,
                   const QString& strFicheiroCaminho, const QString& strTabela, const QString& strNomeCampo,
                   qint64 lngNumRegisto) {
    // Tells the caller whether the file came from the database.
    blnVaiBaseDados = lngNumRegisto > 0;
    QString ficheiro = strFicheiroCaminho;
    if (lngNumRegisto > 0) {
        QString pasta = pastaTemporaria();
        // Only the name part of strFicheiroNome is used, so the opened path stays inside the
        // private folder; if no file of that name was exported, nothing opens.
        QString nome = QFileInfo(strFicheiroNome).fileName();
        if (pasta.isEmpty() || nome.isEmpty()) return;
        cImportExportFilesDB exportador;
        exportador.ExportFile(ConnEmpresa, strTabela, strNomeCampo, "NumRegisto = ?", pasta, {lngNumRegisto});
        ficheiro = QDir(pasta).filePath(nome);
        if (!QFileInfo::exists(ficheiro) || eExecutavel(ficheiro)) return;
        QFile::setPermissions(ficheiro, QFileDevice::ReadOwner | QFileDevice::ReadUser);
    }
    if (ficheiro.trimmed().isEmpty()) return;
    abridor()(ficheiro);
}

bool FicheiroSqlToDisk(const QString&, const QString& strFicheiroCaminho, const QString& strTabela,
                       const QString& strNomeCampo, qint64 lngNumRegisto) {
    auto tabela = ConnEmpresa.nomeTabela(strTabela);
    if (tabela && ConnEmpresa.existeColuna(*tabela, strNomeCampo)) {
        const db::Dialecto& d = ConnEmpresa.dialecto();
        db::Recordset rs = ConnEmpresa.abrirRs("SELECT " + d.citar(strNomeCampo.trimmed()) + " FROM " +
                                                   d.citar(*tabela) + d.semBloqueio() + condicaoLinha(lngNumRegisto),
                                               paramsLinha(lngNumRegisto));
        if (!rs.eof()) EDiv::BlobToFile(rs, strNomeCampo.trimmed(), strFicheiroCaminho);
    }
    // The answer is whether a file is at the path afterwards, so a file already there answers true
    // even when nothing was written.
    return QFileInfo::exists(strFicheiroCaminho);
}

bool FicheiroDiskToSql(const QString&, const QString& strFicheiroCaminho, const QString& strTabela,
                       const QString& strNomeCampo, qint64 lngNumRegisto) {
    if (strFicheiroCaminho.trimmed().isEmpty()) return false;
    auto tabela = ConnEmpresa.nomeTabela(strTabela);
    if (!tabela) return false;
    QVariant chave = lngNumRegisto;
    if (lngNumRegisto <= 0) {
        // No key: the first row of the table.
        const db::Dialecto& d = ConnEmpresa.dialecto();
        auto primeira = ConnEmpresa.escalar(
            d.limitar("SELECT " + d.citar("NumRegisto") + " FROM " + d.citar(*tabela), 1));
        if (!primeira) return false;
        chave = *primeira;
    }
    return EDiv::FileToBlob(strFicheiroCaminho, ConnEmpresa, *tabela, strNomeCampo.trimmed(), chave);
}

bool Cria_Directorio(const QString& strCaminho_Directorio) {
    if (strCaminho_Directorio.trimmed().isEmpty() || QFileInfo::exists(strCaminho_Directorio)) return false;
    // QDir::mkdir makes only the last level, so a missing parent makes it fail; an existing path
    // answers false.
    return QDir().mkdir(strCaminho_Directorio);
}

QString Nome_do_Ficheiro_str(const QString& strCaminhoCompleto) {
    if (strCaminhoCompleto.trimmed().isEmpty()) return {};
    return strCaminhoCompleto.mid(ultimoSeparador(strCaminhoCompleto, QStringLiteral("\\")) + 1);
}

QString Directorio_Actual(const QString& strCaminho_Completo, const QString& strSeparador_) {
    if (strCaminho_Completo.trimmed().isEmpty()) return {};
    return strCaminho_Completo.mid(ultimoSeparador(strCaminho_Completo, strSeparador_) + 1);
}

QString Directorio_Completo(const QString& strCaminho_Completo, const QString& strSeparador_) {
    if (strCaminho_Completo.trimmed().isEmpty()) return {};
    return strCaminho_Completo.left(ultimoSeparador(strCaminho_Completo, strSeparador_) + 1);
}

bool EliminarFicheiro(const QString& strCaminho) {
    if (strCaminho.trimmed().isEmpty()) return false;
    QFileInfo fi(strCaminho);
    QString nome = fi.fileName();
    if (!nome.contains(u'*') && !nome.contains(u'?')) {
        if (!fi.exists() || fi.isDir()) return false;
        // Owner write permission is added first so a read-only file can still be removed; a folder
        // or missing path answers false.
        QFile::setPermissions(strCaminho, QFile::permissions(strCaminho) | QFileDevice::WriteOwner);
        return QFile::remove(strCaminho);
    }
    QDir pasta = fi.dir();
    const QFileInfoList lista = pasta.entryInfoList({nome}, QDir::Files | QDir::Hidden | QDir::System);
    bool algum = false;
    // remove comes before || so no file is skipped; true when at least one file went.
    for (const QFileInfo& f : lista) algum = QFile::remove(f.absoluteFilePath()) || algum;
    return algum;
}

bool TXT_GravarFicheiro(const QString& strDirectorio, const QString& strNomeFicheiro,
                        const QString& strConteudoTXT) {
    const QString caminho = strDirectorio + "/" + strNomeFicheiro;
    QString causa;
    // The text is written as ANSI bytes; a failure is reported with code 75 and its cause, and
    // answers false.
    const bool ok = Ficheiros::gravar(caminho, Ansi::fromUnicode(strConteudoTXT), &causa);
    if (!ok) {
        QString desc = QStringLiteral("Não foi possível gravar o ficheiro %1: %2").arg(caminho, causa),
                cap = "Gravar Ficheiro TXT", op = "Gravar Ficheiro TXT";
        PesquisaTabelas::Erros(75, desc, cap, op);
    }
    return ok;
}

} // namespace Kilmo
