/*
 * Shared pieces of the dialogs. Qt key events are turned into the numeric key, shift-state and
 * character codes the forms' handlers use, and teclaAoContentor feeds a character code to a
 * handler and then replays, passes or drops the key by what the handler left. corQt turns the
 * forms' 0x00BBGGRR colours and system colour codes into QColor. UpDown keeps a position bounded
 * by its minimum and maximum, and the dialog helpers set the program's icon, centre the window and
 * send the frmImagemNova form to the back when a dialog loses activation.
 */
#include "ui/dialogos/Comum.h"

#include "core/Sessao.h"
#include "ui/EDivFormularios.h"
#include "ui/KilmoFormularios.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QToolButton>
#include <QVBoxLayout>

namespace Dialogos {

// Named keys get fixed virtual-key numbers; digits and letters keep their Qt codes, which are
// their uppercase ASCII values.
int16_t codigoTecla(const QKeyEvent* ev) {
    const int k = ev->key();
    switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Minus:
        return 189;
    case Qt::Key_Period:
        return 190;
    default:
        break;
    }
    if ((k >= Qt::Key_0 && k <= Qt::Key_9) || (k >= Qt::Key_A && k <= Qt::Key_Z)) return int16_t(k);
    // F5 gives 112 + 4 = 116.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return int16_t(112 + (k - Qt::Key_F1));
    return 0;
}

int16_t estadoShift(const QKeyEvent* ev) {
    int16_t s = 0;
    // Bit mask: Shift 1, Ctrl 2, Alt 4, so Ctrl+Shift gives 3.
    if (ev->modifiers() & Qt::ShiftModifier) s |= 1;
    if (ev->modifiers() & Qt::ControlModifier) s |= 2;
    if (ev->modifiers() & Qt::AltModifier) s |= 4;
    return s;
}

int16_t codigoCaracter(const QKeyEvent* ev) {
    if (ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter) return 13;
    if (ev->key() == Qt::Key_Escape) return 27;
    if (ev->key() == Qt::Key_Backspace) return 8;
    const QString t = ev->text();
    // No text, or text of more than one character, counts as no character.
    if (t.size() != 1) return 0;
    const char16_t c = t.at(0).unicode();
    // Other control characters, such as the 0x01 that Ctrl+A produces, give 0.
    return c >= 32 || c == 8 || c == 13 || c == 27 ? int16_t(c) : 0;
}

bool teclaAoContentor(QWidget* controlo, QObject* filtro, QKeyEvent* ev,
                      const std::function<void(int16_t&)>& keyPress) {
    const int16_t c = codigoCaracter(ev);
    if (c == 0) return false;
    int16_t codigo = c;
    keyPress(codigo);
    // The handler set 0, so the key is swallowed.
    if (codigo == 0) return true;
    // An unchanged code lets the original event go on to the control.
    if (codigo == c) return false;
    QKeyEvent troca(QEvent::KeyPress, ev->key(), ev->modifiers(), QString(QChar(char16_t(codigo))));
    // The filter is taken off while the replacement is sent so that it does not filter its own
    // event again; it goes back on as the control's most recently installed filter.
    controlo->removeEventFilter(filtro);
    QCoreApplication::sendEvent(controlo, &troca);
    controlo->installEventFilter(filtro);
    return true;
}

bool janelaTrocada(QEvent* ev) {
    const auto r = static_cast<QFocusEvent*>(ev)->reason();
    // Coming back to the window counts as entering the control.
    if (ev->type() == QEvent::FocusIn) return r == Qt::PopupFocusReason;
    // For focus out, losing window activation also counts, besides a popup.
    return r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason;
}

QColor corQt(uint32_t cor) {
    // The high bit marks a system colour: its low byte picks a palette role, and any unlisted
    // value gives the window colour.
    if (cor & 0x80000000u) {
        const QPalette p = QApplication::palette();
        switch (cor & 0xFF) {
        case 5:
            return p.color(QPalette::Base);
        case 8:
            return p.color(QPalette::Text);
        case 13:
            return p.color(QPalette::Highlight);
        case 15:
            return p.color(QPalette::Button);
        default:
            return p.color(QPalette::Window);
        }
    }
    // AZUL, 0xC00000, becomes red 0, green 0, blue 0xC0.
    return QColor(int(cor & 0xFF), int((cor >> 8) & 0xFF), int((cor >> 16) & 0xFF));
}

UpDown::UpDown(QWidget* parent) : QWidget(parent) {
    setObjectName("UpDown1");
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    m_cima = new QToolButton(this);
    m_baixo = new QToolButton(this);
    m_cima->setArrowType(Qt::UpArrow);
    m_baixo->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {m_cima, m_baixo}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        b->setFixedWidth(EDiv::pixels(240));
        // The two arrows share the height of the box beside them.
        b->setMinimumHeight(1);
        l->addWidget(b);
    }
    setFixedWidth(EDiv::pixels(240));
    // Ignored lets the layout give the arrows any height, so they can match the box beside them.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    connect(m_cima, &QToolButton::clicked, this, [this] {
        emit UpClick();
        // UpClick and DownClick are emitted on every click, even at a limit; Change only when the
        // position moves.
        mover(1);
    });
    connect(m_baixo, &QToolButton::clicked, this, [this] {
        emit DownClick();
        mover(-1);
    });
}

void UpDown::setMinimo(int v) {
    m_min = v;
    // Ordering the bounds with min and max keeps clamp valid when the minimum is set above the
    // maximum.
    m_pos = std::clamp(m_pos, std::min(m_min, m_max), std::max(m_min, m_max));
}
void UpDown::setMaximo(int v) {
    m_max = v;
    m_pos = std::clamp(m_pos, std::min(m_min, m_max), std::max(m_min, m_max));
}

void UpDown::mover(int passo) {
    // With a range of 0 to 10 and position 10, an up step clamps 11 back to 10 and emits nothing.
    const int novo = std::clamp(m_pos + passo, std::min(m_min, m_max), std::max(m_min, m_max));
    if (novo == m_pos) return;
    m_pos = novo;
    emit Change();
}

void Dialogo::changeEvent(QEvent* ev) {
    QDialog::changeEvent(ev);
    // Only losing activation sends the backdrop form behind, as WAlert1::event does.
    if (ev->type() == QEvent::ActivationChange && !isActiveWindow()) backdropAtras();
}

void prepararDialogo(QWidget* janela) {
    if (!picIconePrograma.isNull()) janela->setWindowIcon(picIconePrograma);
    // Without a parent, CenterForm centres the window on the screen.
    EDiv::CenterForm(janela);
}

void backdropAtras() {
    if (QWidget* fundo = Janelas::formulario(QStringLiteral("frmImagemNova"))) fundo->lower();
}

} // namespace Dialogos
