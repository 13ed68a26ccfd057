#pragma once
// The backup archive as a zip file: packing the data files at a compression
// level, and, before anything of it is used, checking every member (a plain
// file name, not twice apart from letter case, a declared size within the
// limit) and extracting the members asked for into a folder.
#include "platform/Ficheiros.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace Copias {

struct Membro {
    QString nome;
    qint64 tamanho = 0; // declared uncompressed size
};

// Writes a zip whose members are deflated in blocks on every core while the
// caller goes on producing the next bytes: one deflate stream per member,
// each block but the last ending on a byte boundary (sync flush) and primed
// with the 32 KB before it, so that the blocks join. A member holds at most
// Arquivo::kTamanhoMaximo bytes.
class EscritorZip {
public:
    EscritorZip();
    ~EscritorZip();
    EscritorZip(const EscritorZip&) = delete;
    EscritorZip& operator=(const EscritorZip&) = delete;

    bool abrir(const QString& destino, int nivel, QString& erro);
    bool novaEntrada(const QString& nome, QString& erro);
    bool escrever(const char* dados, qint64 n, QString& erro);
    bool fecharEntrada(QString& erro);
    // A whole file as a member under its bare name.
    bool juntarFicheiro(const QString& caminho, QString& erro);
    // Writes the central directory and closes the file.
    bool fechar(QString& erro);

private:
    struct Estado;
    std::unique_ptr<Estado> m;
};

namespace Arquivo {
// Largest declared size accepted for one member.
inline constexpr qint64 kTamanhoMaximo = qint64(2) << 30;

// Writes a new zip at `destino` (replacing it) with each file under its bare name.
bool comprimir(const QString& destino, const QStringList& ficheiros, int nivel, QString& erro);

// True when a member name is a plain file name: not empty, no folder part,
// no "..", no drive, no control character.
bool nomeSimples(const QString& nome);

// Every member of the archive, checked; nothing (and the reason) when the
// archive is damaged or a member breaks a rule.
std::optional<QList<Membro>> verificar(const QString& arquivo, QString& erro);

// Extracts the named members (as `verificar` gave them) into `pasta`,
// checking each one's size and checksum; false at the first failure.
// `escrito`, when given, is told after every block written of member i
// (its place in `membros`), and once more with `fim` when it is complete.
bool extrair(const QString& arquivo, const QStringList& membros, const QString& pasta, QString& erro,
             const std::function<void(int i, bool fim)>& escrito = {});
} // namespace Arquivo

// Replaces `destino` by `origem` in one step: renamed when both are on one
// file system, otherwise copied to a temporary name beside `destino` first.
// The new file's data reach the disk before the rename, and the rename
// before this answers (the folder is synced too). `manterOrigem` keeps the
// source file.
bool substituirFicheiro(const QString& origem, const QString& destino, bool manterOrigem, QString& erro);

// Brings the data of a file or folder to the disk (fsync); false, with the
// reason in Portuguese, when it cannot.
bool sincronizar(const QString& caminho, QString& erro);
// Watches every sync and rename of the archive ("sincronizar <path>",
// "renomear <path>"), in order; tests set it, nothing else does.
inline std::function<void(const QString& passo)> g_observarDisco;

// The template of a private folder for one run's files, in the temporary
// folder; its name holds this process's id. Folders that runs of processes
// now ended left behind are removed first.
QString modeloPastaPrivada();

using Ficheiros::causaEscrita;

} // namespace Copias
