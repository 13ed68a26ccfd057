/*
 * Handles received exchange messages and their attached files. textoDaMensagem decrypts a message
 * and checks that the sender and receiver in its first 20 characters match the ones it was
 * registered under. gravarAnexo vets an attachment's name, checks free space and writes the file
 * into a private temporary folder. executavel decides whether a saved file may be executable, from
 * its extension, its permission bits or its first bytes. The file opener and the free-space probe
 * are process-wide and replaceable, and each install call returns the one it replaced so it can be
 * put back.
 */
#include "exchange/RecepcaoTCN.h"

#include "core/EDivPassword.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace RecepcaoTCN {

namespace {

class AbridorDesktop : public AbridorFicheiros {
public:
    // Opens the file with the desktop's default handler for it.
    bool abrir(const QString& caminho) override { return QDesktopServices::openUrl(QUrl::fromLocalFile(caminho)); }
};

AbridorFicheiros*& abridorInstalado() {
    // Null means abridor falls back to the desktop opener.
    static AbridorFicheiros* a = nullptr;
    return a;
}

SondaEspaco& sonda() {
    // Empty until one is installed; espacoLivre then asks the file system.
    static SondaEspaco s;
    return s;
}

qint64 espacoLivre(const QString& pasta) {
    // Returns -1 when the space is unknown, and gravarAnexo then skips its size check.
    if (sonda()) return sonda()(pasta);
    const QStorageInfo info(pasta);
    return info.isValid() ? info.bytesAvailable() : -1;
}

// Sizes are formatted for Portuguese (Portugal) in the messages.
QString tamanho(qint64 bytes) { return QLocale(QLocale::Portuguese, QLocale::Portugal).formattedDataSize(bytes); }

} // namespace

AbridorFicheiros& abridor() {
    static AbridorDesktop desktop;
    return abridorInstalado() ? *abridorInstalado() : desktop;
}

AbridorFicheiros* instalarAbridor(AbridorFicheiros* a) {
    AbridorFicheiros* antes = abridorInstalado();
    abridorInstalado() = a;
    return antes;
}

SondaEspaco instalarSondaEspaco(SondaEspaco s) {
    // The current probe is moved out before the new one is installed, so the caller gets back
    // exactly what was in place, possibly empty.
    SondaEspaco antes = std::move(sonda());
    sonda() = std::move(s);
    return antes;
}

std::optional<QString> textoDaMensagem(qint64 numero, const QString& conteudo, const QString& emissor,
                                       const QString& receptor, QString& motivo) {
    const std::optional<QString> texto = EDiv::Decrypt_Novo(conteudo);
    if (!texto) {
        motivo = QStringLiteral("O conteúdo da mensagem n.º %1 não se pode decifrar: não foi cifrado com a chave da "
                                "troca de documentos ou chegou danificado.")
                     .arg(numero);
        return std::nullopt;
    }
    // Characters 0 to 9 are the sender and 10 to 19 the receiver, compared trimmed and without
    // regard to case; on success the whole decrypted text is returned, header included.
    const QString de = texto->left(10).trimmed(), para = texto->mid(10, 10).trimmed();
    if (de.compare(emissor.trimmed(), Qt::CaseInsensitive) != 0 ||
        para.compare(receptor.trimmed(), Qt::CaseInsensitive) != 0) {
        motivo = QStringLiteral("A mensagem n.º %1 está registada de \"%2\" para \"%3\", mas o seu conteúdo diz ser "
                                "de \"%4\" para \"%5\".")
                     .arg(numero)
                     .arg(emissor.trimmed(), receptor.trimmed(), de, para);
        return std::nullopt;
    }
    return texto;
}

// An empty result means the name is accepted; otherwise the result is the reason, checked in the
// order empty, folder slash, "..", control character.
QString motivoNomeRecusado(const QString& nome) {
    if (nome.trimmed().isEmpty()) return QStringLiteral("A mensagem não dá nome ao ficheiro anexo.");
    if (nome.contains(u'/') || nome.contains(u'\\'))
        return QStringLiteral("O nome do ficheiro anexo \"%1\" contém uma barra de pastas (\"/\" ou \"\\\").").arg(nome);
    if (nome.contains(QStringLiteral("..")))
        return QStringLiteral("O nome do ficheiro anexo \"%1\" contém \"..\".").arg(nome);
    for (QChar c : nome)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return QStringLiteral("O nome do ficheiro anexo \"%1\" contém caracteres de controlo.").arg(nome);
    return {};
}

bool executavel(const QString& caminho) {
    static const QStringList extensoes = {
        "sh",   "bash", "csh",  "ksh",  "zsh",      "fish",  "run",  "bin",   "out", "elf",     "so",
        "exe",  "com",  "bat",  "cmd",  "msi",      "msp",   "scr",  "pif",   "cpl", "dll",     "lnk",
        "ps1",  "psm1", "vbs",  "vbe",  "js",       "jse",   "wsf",  "wsh",   "hta", "reg",     "jar",
        "py",   "pyw",  "pl",   "rb",   "php",      "desktop", "appimage", "flatpakref", "snap", "deb", "rpm",
        "apk",  "command", "app", "url", "x86_64"};
    const QFileInfo fi(caminho);
    if (extensoes.contains(fi.suffix(), Qt::CaseInsensitive)) return true;
    // Any execute bit counts, whether for owner, group or others.
    if (fi.permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther)) return true;
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return true; // what cannot be looked at is not opened either
    // Only the first 64 bytes are examined for the known executable and launcher signatures.
    const QByteArray inicio = f.read(64);
    return inicio.startsWith("\x7f" "ELF") || inicio.startsWith("#!") || inicio.startsWith("MZ") ||
           inicio.trimmed().startsWith("[Desktop Entry]");
}

QString pastaPrivada() {
    static std::unique_ptr<QTemporaryDir> pasta;
    // The folder is created again if it was never made, is invalid or was deleted from under the
    // program; the static QTemporaryDir removes it when it is destroyed.
    if (!pasta || !pasta->isValid() || !QFileInfo(pasta->path()).isDir()) {
        QString base = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
        if (base.isEmpty()) base = QDir::tempPath();
        pasta = std::make_unique<QTemporaryDir>(base + QStringLiteral("/WTarvoTmn-recebidos-XXXXXX"));
        if (!pasta->isValid()) return {};
        // Access is restricted to the owner.
        QFile::setPermissions(pasta->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return pasta->path();
}

std::optional<QString> gravarAnexo(const QString& nome, const QByteArray& dados, QString& motivo) {
    motivo = motivoNomeRecusado(nome);
    if (!motivo.isEmpty()) return std::nullopt;
    const QString pasta = pastaPrivada();
    if (pasta.isEmpty()) {
        motivo = QStringLiteral("Não foi possível criar a pasta temporária privada para os ficheiros recebidos.");
        return std::nullopt;
    }
    const qint64 livre = espacoLivre(pasta);
    if (livre >= 0 && dados.size() > livre) {
        motivo = QStringLiteral("O ficheiro anexo \"%1\" tem %2 e só há %3 livres em %4.")
                     .arg(nome, tamanho(dados.size()), tamanho(livre), pasta);
        return std::nullopt;
    }
    const QString destino = pasta + u'/' + nome;
    // The file is written under a hidden temporary name and renamed only after the write, flush
    // and fsync succeed, so the final name never points at a partial file; on failure tmp removes
    // its file when it goes out of scope.
    QTemporaryFile tmp(pasta + QStringLiteral("/.recebido-XXXXXX"));
    if (!tmp.open()) {
        motivo = QStringLiteral("Não foi possível criar um ficheiro em %1: %2").arg(pasta, tmp.errorString());
        return std::nullopt;
    }
    if (tmp.write(dados) != dados.size() || !tmp.flush() || ::fsync(tmp.handle()) != 0) {
        motivo = QStringLiteral("Não foi possível escrever o ficheiro anexo \"%1\" em %2: %3")
                     .arg(nome, pasta, tmp.errorString());
        return std::nullopt;
    }
    tmp.close();
    // On POSIX, std::rename replaces an existing file of the same name, so an earlier attachment
    // called nome is overwritten.
    if (std::rename(QFile::encodeName(tmp.fileName()).constData(), QFile::encodeName(destino).constData()) != 0) {
        motivo = QStringLiteral("Não foi possível dar o nome \"%1\" ao ficheiro anexo em %2: %3")
                     .arg(nome, pasta, QString::fromLocal8Bit(std::strerror(errno)));
        return std::nullopt;
    }
    // The file now lives under destino, and auto-removal is turned off so tmp's destructor does
    // not act on its old name.
    tmp.setAutoRemove(false);
    return destino;
}

} // namespace RecepcaoTCN
