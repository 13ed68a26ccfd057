#pragma once
// Per-user settings in place of the registry: each application is an INI
// file of the user's, each section a group, each key a key.
//
// A file is only read when it is whole: no bigger than kTamanhoMaximo, plain
// UTF-8 text (no NUL bytes, no UTF-16), readable. A file that fails is kept as
// it is and never written over: its keys read as their defaults (what the
// INI reader could make of a file with malformed lines still reads), the
// writes to it fail, and problema() says what is wrong with it. Writes go to
// a temporary file in the same folder, reach the disk, and are renamed over
// the file, so a link in its place is replaced, never followed.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace Definicoes {
inline constexpr qint64 kTamanhoMaximo = 1024 * 1024;

QString GetSetting(const QString& app, const QString& seccao, const QString& chave,
                   const QString& valorDefeito = QString());
// False when the value could not be written (the file is kept as it was);
// `erro` then receives why, in a sentence that names the file.
bool SaveSetting(const QString& app, const QString& seccao, const QString& chave, const QString& valor,
                 QString* erro = nullptr);
// Deletes a key, or the whole section when the key is empty.
bool DeleteSetting(const QString& app, const QString& seccao, const QString& chave = QString(),
                   QString* erro = nullptr);
QStringList GetAllKeys(const QString& app, const QString& seccao);
// Folder of the INI files; tests point it at a private folder.
void setPasta(const QString& pasta);
QString pasta();
// The application's INI file.
QString ficheiro(const QString& app);
// What is wrong with the application's file, in a sentence that names it;
// empty when it reads well or does not exist yet.
QString problema(const QString& app);

// The settings one window saves, written together: the keys of each file in
// one temporary copy renamed over it. A save that fails is told once, in a
// message box titled for the window, naming the file and why; the
// other files are still written.
class Lote {
public:
    // `janela`: the caption of the window whose choices are saved.
    explicit Lote(QString janela);
    Lote& guardar(const QString& app, const QString& seccao, const QString& chave, const QString& valor);
    // Deletes a key, or the whole section when the key is empty.
    Lote& apagar(const QString& app, const QString& seccao, const QString& chave = QString());
    // Writes what was gathered and empties the batch; false when a file was
    // not written. The first failure is told, once in the batch's life: a
    // window that saves again through the same batch is not told twice.
    bool gravar();
    // The same, telling nobody; `erro` receives the first failure.
    bool gravarSemAvisar(QString* erro = nullptr);

private:
    struct Mudanca {
        QString app, seccao, chave, valor;
        bool apagar;
    };
    QString m_janela;
    std::vector<Mudanca> m_mudancas;
    bool m_avisado = false;
};
} // namespace Definicoes
