#pragma once
// What a received message must be before its attached file reaches the disk
// and the desktop: a content that deciphers under the exchange's key and
// starts with the row's own emitter and receiver, a plain file name, room on
// the disk. Attachments go to a private folder of the program's, written
// through a temporary name; programs and desktop launchers are never handed
// to the desktop. The desktop's "open" and the free-space reading are behind
// hooks that tests replace.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace RecepcaoTCN {

// Opens a file in the application the desktop associates with its type.
class AbridorFicheiros {
public:
    virtual ~AbridorFicheiros() = default;
    virtual bool abrir(const QString& caminho) = 0;
};
// The installed opener: QDesktopServices unless a test installed its own.
AbridorFicheiros& abridor();
// Installs an opener (null: the desktop's again) and returns the one it replaces.
AbridorFicheiros* instalarAbridor(AbridorFicheiros* a);

// Bytes free for the program in a folder; -1 when unknown.
using SondaEspaco = std::function<qint64(const QString& pasta)>;
// Installs a probe (empty: the file system's own) and returns the one it replaces.
SondaEspaco instalarSondaEspaco(SondaEspaco s);

// The plain text of message n.º numero; nothing, with the reason in
// `motivo`, when it does not decipher or does not start with its emitter
// (positions 1-10) and receiver (11-20).
std::optional<QString> textoDaMensagem(qint64 numero, const QString& conteudo, const QString& emissor,
                                       const QString& receptor, QString& motivo);

// Why an attachment's name cannot be used as a file name here (empty, a
// folder separator, "..", a control character); empty when it can.
QString motivoNomeRecusado(const QString& nome);

// Whether the file is a program or a launcher: an execute permission, the
// start of a binary or a script, or a known extension.
bool executavel(const QString& caminho);

// The program's private folder for received files (owner only), created on
// first use and removed when the program ends; empty when it cannot be made.
QString pastaPrivada();

// Writes the attachment into the private folder under `nome`, through a
// temporary name renamed over any earlier copy (a link in its place is
// replaced, never followed). The path written, or nothing with the reason.
std::optional<QString> gravarAnexo(const QString& nome, const QByteArray& dados, QString& motivo);

} // namespace RecepcaoTCN
