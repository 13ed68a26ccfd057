#pragma once
// Files the program writes: why a write failed, in words the user can act
// on; a file that takes its name only when every byte of it reached the
// disk; and the removal of what a write killed before its rename left.
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QIODevice;
class QSaveFile;

namespace Ficheiros {

// Why a write under `pasta` failed, in Portuguese: a full disk, a file size
// limit, a quota, a read-only disk, a permission, a missing folder, an I/O
// error, or the system's number (`erroSistema`, an errno value; 0 when the
// system gave none).
QString causaEscrita(const QString& pasta, int erroSistema);

class GravacaoPorNome;

// A file written whole or not at all: under a temporary name in its folder,
// flushed, synced and renamed over `caminho` by concluir(). A symbolic link
// at `caminho` is replaced, never followed. Without concluir() (or when any
// step failed) the temporary file goes with the object and `caminho` keeps
// what it had.
class Gravacao {
public:
    explicit Gravacao(QString caminho);
    ~Gravacao();
    Gravacao(const Gravacao&) = delete;
    Gravacao& operator=(const Gravacao&) = delete;

    bool abrir();
    // All of `dados`, or false.
    bool escrever(QByteArrayView dados);
    // The open file, for a writer of its own (an XML stream, say).
    QIODevice* dispositivo();
    // Every byte to the file (a failure of the last flush included), then
    // the name.
    bool concluir();
    // The cause of the first failure (see causaEscrita); empty while none.
    const QString& causa() const { return m_causa; }
    const QString& caminho() const { return m_caminho; }

private:
    bool falhar(int erroSistema);

    QString m_caminho;
    std::unique_ptr<QSaveFile> m_f;
    QString m_causa;
    // Where a symbolic link stands at the name: the file beside it that replaces it.
    std::unique_ptr<GravacaoPorNome> m_emVezDaLigacao;
};

// The same for a file that a library opens by its name (a PDF, a
// spreadsheet): reservar() makes an empty file under a temporary name in
// the folder of `caminho`, which the library is given (temporario());
// concluir() syncs it and renames it over `caminho`, a symbolic link there
// replaced, never followed. Without concluir() the temporary file goes with
// the object and `caminho` keeps what it had.
class GravacaoPorNome {
public:
    explicit GravacaoPorNome(QString caminho);
    ~GravacaoPorNome();
    GravacaoPorNome(const GravacaoPorNome&) = delete;
    GravacaoPorNome& operator=(const GravacaoPorNome&) = delete;

    bool reservar();
    const QString& temporario() const { return m_temporario; }
    bool concluir();
    const QString& causa() const { return m_causa; }

private:
    bool falhar(int erroSistema);

    QString m_caminho, m_temporario, m_causa;
};

// The parts, in order, as the whole file `caminho` (see Gravacao); false with
// the cause in `causa`.
bool gravar(const QString& caminho, const std::vector<QByteArray>& partes, QString* causa = nullptr);
bool gravar(const QString& caminho, QByteArrayView dados, QString* causa = nullptr);

// Removes from `pasta` what a write killed between its last byte and its
// rename left behind: files named after one of `nomes` followed by "." and
// six letters or digits (the temporary name of Gravacao), last changed
// before `antesDe` and open in no process. Links and folders stay.
void removerRestos(const QString& pasta, const QStringList& nomes, const QDateTime& antesDe);

} // namespace Ficheiros
