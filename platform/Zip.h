#pragma once
// Zip archives over libzip: packing files into an archive and unpacking an
// archive into a folder. Unpacking checks every entry name first and refuses
// the whole archive when one of them would land outside the folder (an
// absolute path, a drive letter or a ".." step); each file is written under a
// temporary name and renamed over any file it replaces.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace Zip {

// The text of a libzip error code.
QString textoErro(int codigo);

struct Entrada {
    QString nome;     // name inside the archive ("pasta/ficheiro.txt")
    QString ficheiro; // the file on disk that supplies its bytes
};

// Writes a new archive (replacing any file of that name) with the given entries, deflated.
bool comprimir(const QString& arquivo, const QList<Entrada>& entradas, QString* erro = nullptr);

// The entry names of an archive, in order; nothing when it cannot be read.
std::optional<QStringList> nomes(const QString& arquivo, QString* erro = nullptr);

// True when an entry name stays inside the folder it is unpacked into.
bool nomeSeguro(const QString& nome);

// Unpacks every entry into `pasta` (which must exist). `extraidos` receives the
// paths written. Nothing is written when the archive cannot be read or holds an
// unsafe name.
bool extrair(const QString& arquivo, const QString& pasta, QStringList* extraidos = nullptr,
             QString* erro = nullptr);

} // namespace Zip
