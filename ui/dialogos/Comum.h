#pragma once
// Small pieces shared by the input controls and the dialogs: key codes as the
// controls report them to their containers, colour values, the up-down arrows
// of the date and integer controls, and the placing of a dialog when it loads.
#include <QColor>
#include <QDialog>
#include <QWidget>
#include <cstdint>
#include <functional>

class QEvent;
class QKeyEvent;
class QToolButton;

namespace Dialogos {

// Virtual-key code of a key event (Enter 13, Esc 27, Backspace 8, arrows 37 to
// 40, letters and digits as their capital character code); 0 when unknown.
int16_t codigoTecla(const QKeyEvent* ev);
// Shift 1, Ctrl 2, Alt 4, added.
int16_t estadoShift(const QKeyEvent* ev);
// The character code of a key press (0 for a key without a character).
int16_t codigoCaracter(const QKeyEvent* ev);

// A focus change that the controls' focus handlers ignore: a popup opening,
// and leaving for another window (coming back counts as entering).
bool janelaTrocada(QEvent* ev);

// Hands a character key pressed in `controlo` to the container's KeyPress
// handler, which may change the code or set it to 0 to discard the key.
// Answers whether the original event is to be dropped (an event filter's answer).
bool teclaAoContentor(QWidget* controlo, QObject* filtro, QKeyEvent* ev,
                      const std::function<void(int16_t&)>& keyPress);

// A colour value 0x00BBGGRR; 0x80000000 + n is system colour n (5 window
// background, 8 window text, 15 button face, 13 highlight).
QColor corQt(uint32_t cor);
inline constexpr uint32_t kCorFundoJanela = 0x80000005u;
inline constexpr uint32_t kCorTextoJanela = 0x80000008u;

// Lower limit of an input control's height, 315 twips.
inline constexpr int kAlturaMinimaTwips = 315;

// The platform's up-down arrows: two stacked buttons, 240 twips wide. Its own
// position runs from Minimo to Maximo; a click moves it by one within them.
class UpDown : public QWidget {
    Q_OBJECT
public:
    explicit UpDown(QWidget* parent = nullptr);
    int Minimo() const { return m_min; }
    int Maximo() const { return m_max; }
    void setMinimo(int v);
    void setMaximo(int v);
    QToolButton* botaoCima() const { return m_cima; }
    QToolButton* botaoBaixo() const { return m_baixo; }

signals:
    void UpClick();
    void DownClick();
    // The arrows' own position changed.
    void Change();

private:
    void mover(int passo);
    QToolButton* m_cima;
    QToolButton* m_baixo;
    int m_min = 0, m_max = 10, m_pos = 0;
};

// A dialog of the system: whenever it stops being the active window it
// sends the main window's backdrop behind all other windows.
class Dialogo : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

protected:
    void changeEvent(QEvent* ev) override;
};

// What every dialog does when it loads: the program's icon and the centre of
// the screen.
void prepararDialogo(QWidget* janela);
// Sends the main window's backdrop behind all other windows.
void backdropAtras();

} // namespace Dialogos
