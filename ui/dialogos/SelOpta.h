#pragma once
// SelOpta: a choice from an option list ("1:Sim;0:Não;"), shown in the
// drop-down Combo1. Each entry ends with ";"; its key is what stands before
// its first ":" and its text what follows. The container writes the list
// (Lista), reads the chosen entry's key (Chave), selects by key (writing
// Chave, case ignored) and learns from Found whether that key was listed.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <optional>

class QComboBox;

namespace ListaOpcoes {
struct Entrada {
    QString chave;
    QString texto;
};
// The entries of an option list, in order; what follows the last ";" is no
// entry. `completa` is false when an entry has no ":" (the entries before it
// are given). Lists of any length are read.
struct Leitura {
    QList<Entrada> entradas;
    bool completa = true;
};
Leitura ler(const QString& lista);
} // namespace ListaOpcoes

class SelOpta : public QWidget {
    Q_OBJECT
public:
    explicit SelOpta(QWidget* parent = nullptr);

    QString Lista() const { return m_lista; }
    // Stores the text and fills the box from it; an empty text leaves the box
    // as it was. False when the list is malformed (an entry without ":", or
    // no entry at all): the box then holds the entries before the fault,
    // nothing selected.
    bool setLista(const QString& lista);
    // The key of the selected entry; empty when none.
    QString Chave() const;
    // Selects the first entry whose key equals the text (case ignored), or
    // the first entry when none does. False when no list was ever filled in.
    bool setChave(const QString& chave);
    bool Found() const { return m_found; }
    bool Enabled() const { return isEnabled(); }
    QFont Fonte() const;
    void setFonte(const QFont& f);
    void Refresh() { update(); }

    QComboBox* Combo1 = nullptr;

signals:
    // Every character key pressed in the box; 0 discards it.
    void KeyPress(int16_t& KeyAscii);
    // An entry was chosen, by the user or by Lista and Chave.
    void Click();

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    QString m_lista;
    QStringList m_chaves; // position k-1 holds the key of entry k
    bool m_preenchida = false;
    bool m_found = false;
};
