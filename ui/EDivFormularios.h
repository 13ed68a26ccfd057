#pragma once
// Helpers that every form uses: named colours, a busy wait, select-all and
// focus for edit controls, the Enter-as-Tab key filter of entry forms,
// always-on-top placement, a key sender, centring, enabling the controls of a
// frame and the lookup of a text in an option list ("key:text;key:text;").
//
// Controls carry their tag in the dynamic property "Tag" and a form's cancel
// button is marked with the property "Cancel"; the default button is the
// QPushButton marked default. FiltroFormulario gives a form the keyboard
// behaviour of the system's forms: Enter clicks the focused or the default
// button, Esc the cancel button, and, for forms that preview keys, the
// ControlEnter rules plus select-all when an edit control takes the focus.
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <optional>

class QAbstractItemView;
class QKeyEvent;
class QPushButton;
class QWidget;

namespace EDiv {

// Colours, 0x00BBGGRR.
inline constexpr uint32_t VERDE_ESCURO = 0x008000;
inline constexpr uint32_t MAGNENTA = 0xFF00FF;
inline constexpr uint32_t CINZENTO = 0xC0C0C0;
inline constexpr uint32_t BRANCO = 0xFFFFFF;
inline constexpr uint32_t PRETO = 0;
inline constexpr uint32_t AMARELO = 0x00FFFF;
inline constexpr uint32_t VERMELHO = 0x0000FF;
inline constexpr uint32_t VERDE = 0x00FF00;
inline constexpr uint32_t AZUL = 0xC00000;

// Screen units: forms place and size some controls by computed twips.
inline constexpr int kTwipsPorPixel = 15;
int pixels(double twips);
double twips(int pixels);

// A control's tag and the cancel-button mark.
QString Tag(const QWidget* controlo);
void setTag(QWidget* controlo, const QString& tag);
void setCancel(QPushButton* botao, bool cancel);
bool isCancel(const QWidget* botao);

// Waits NSec clock seconds without processing window events.
void Espera(int16_t NSec);
// Focuses an edit control and selects all its text.
void Sel(QWidget* controlo);
// Full-row selection in a list view.
void RowListview(QAbstractItemView* lista);
// The key filter of entry forms: the apostrophe becomes the grave accent;
// the tilde, circumflex, grave and acute accents and the diaeresis are
// swallowed (KeyAscii 0); with Tag exactly "1", Enter sends Tab and Esc
// Shift+Tab to the focused control and the key is swallowed.
void ControlEnter(int16_t& KeyAscii, const QString& Tag);
// Keeps the form above other windows at the position of its "X" and "Y"
// settings (twips; section = the form's name). False when a setting is not
// a number.
bool FormAlwaysOnTop(QWidget* mForm);
// One press of a virtual key (0 to 255) on the focused control, delivered
// after the current event handler returns. False for a key outside 0 to 255
// or without a meaning here.
bool MandaTeclas(int32_t Key);
// Centres FormX on ParentForm, or on the screen when ParentForm is null.
void CenterForm(QWidget* FormX, QWidget* ParentForm = nullptr);
// Enables or disables the controls of frmForm whose container is named like
// fraFrame, except those tagged "0".
void EnableFrame(QWidget* frmForm, QWidget* fraFrame, bool blnValue);
// Running inside the development environment: never.
bool ISDesign();
// The text of the entry of option list Lista whose key is Chave (case
// ignored, untrimmed); "" when none. Nothing for a list longer than 32767
// characters or with an entry without ":".
std::optional<QString> eselChave(const QString& Chave, const QString& Lista);

struct OpcoesFormulario {
    bool controlEnter = true;      // the form previews keys through ControlEnter
    bool selecionarAoFocar = true; // edit controls select all their text when focused
};

// The keyboard behaviour of a form, watching the form and every control it
// has or gets. Owned by the form.
class FiltroFormulario : public QObject {
    Q_OBJECT
public:
    FiltroFormulario(QWidget* form, OpcoesFormulario opcoes);
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void vigiar(QObject* obj);
    bool teclaNoControlo(QWidget* controlo, QKeyEvent* ev);
    QPushButton* botaoDefeito() const;
    QPushButton* botaoCancelar() const;

    QPointer<QWidget> m_form;
    OpcoesFormulario m_opcoes;
    bool m_aReenviar = false;
};

FiltroFormulario* instalarFiltro(QWidget* form, OpcoesFormulario opcoes = {});

} // namespace EDiv
