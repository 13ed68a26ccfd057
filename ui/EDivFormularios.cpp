/*
 * Shared helpers for forms: twip and pixel conversion, the "Tag" and "Cancel" dynamic properties,
 * key presses synthesised as posted events, form placement, and reading a value from a
 * "key:value;" list. FiltroFormulario is an event filter parented to a form and installed on the
 * form and on each widget descendant, including ones added later. Of each key press it takes only
 * the copy at the focused control, or at the form when the focus is outside it. Enter goes to the
 * focused button or else the default button, and Esc to the button marked Cancel. Other keys
 * optionally pass through ControlEnter, which rewrites or swallows certain codes and, for controls
 * tagged "1", turns Enter into Tab and Esc into Shift+Tab.
 */
#include "ui/EDivFormularios.h"

#include "platform/Definicoes.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QChildEvent>
#include <QComboBox>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QVariant>
#include <cmath>

namespace {

constexpr int16_t kEnter = 13;
constexpr int16_t kEsc = 27;

// The key senders: one key press (down, then up) on the focused control,
// queued so that it arrives after the current event handler returns.
bool enviarTecla(Qt::Key tecla, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& texto = {}) {
    QWidget* alvo = QApplication::focusWidget();
    if (!alvo) alvo = QApplication::activeWindow();
    if (!alvo) return false;
    QCoreApplication::postEvent(alvo, new QKeyEvent(QEvent::KeyPress, tecla, mods, texto));
    QCoreApplication::postEvent(alvo, new QKeyEvent(QEvent::KeyRelease, tecla, mods, texto));
    return true;
}

// Virtual-key codes as Qt keys; 0 when the code has no key here.
Qt::Key teclaVirtual(int32_t vk) {
    if (vk >= '0' && vk <= '9') return Qt::Key(Qt::Key_0 + (vk - '0'));
    if (vk >= 'A' && vk <= 'Z') return Qt::Key(Qt::Key_A + (vk - 'A'));
    if (vk >= 0x70 && vk <= 0x7B) return Qt::Key(Qt::Key_F1 + (vk - 0x70));
    switch (vk) {
    case 0x08:
        return Qt::Key_Backspace;
    case 0x09:
        return Qt::Key_Tab;
    case 0x0D:
        return Qt::Key_Return;
    case 0x10:
        return Qt::Key_Shift;
    case 0x11:
        return Qt::Key_Control;
    case 0x12:
        return Qt::Key_Alt;
    case 0x1B:
        return Qt::Key_Escape;
    case 0x20:
        return Qt::Key_Space;
    case 0x21:
        return Qt::Key_PageUp;
    case 0x22:
        return Qt::Key_PageDown;
    case 0x23:
        return Qt::Key_End;
    case 0x24:
        return Qt::Key_Home;
    case 0x25:
        return Qt::Key_Left;
    case 0x26:
        return Qt::Key_Up;
    case 0x27:
        return Qt::Key_Right;
    case 0x28:
        return Qt::Key_Down;
    case 0x2D:
        return Qt::Key_Insert;
    case 0x2E:
        return Qt::Key_Delete;
    default:
        return Qt::Key(0);
    }
}

// Selects all the text of an edit control; false for other controls.
bool selecionarTudo(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->selectAll();
    else if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
        s->selectAll();
    else if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit())
        c->lineEdit()->selectAll();
    else if (auto* t = qobject_cast<QTextEdit*>(w))
        t->selectAll();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        p->selectAll();
    else
        return false;
    return true;
}

// The key's code as the key filter sees it; -1 for keys it leaves alone.
int16_t codigoTecla(const QKeyEvent* ev) {
    if (ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter) return kEnter;
    if (ev->key() == Qt::Key_Escape) return kEsc;
    const QString t = ev->text();
    if (t.size() == 1 && t.at(0).unicode() <= 255) return int16_t(t.at(0).unicode());
    return -1;
}

bool usavel(const QWidget* w, const QWidget* form) {
    return w->isEnabled() && w->isVisibleTo(form);
}

} // namespace

namespace EDiv {

// lround rounds halves away from zero.
int pixels(double twips) {
    return int(std::lround(twips / kTwipsPorPixel));
}
double twips(int pixels) {
    return double(pixels) * kTwipsPorPixel;
}

// A missing control or property gives an empty string. setTag does not accept a null control.
QString Tag(const QWidget* controlo) {
    return controlo ? controlo->property("Tag").toString() : QString();
}
void setTag(QWidget* controlo, const QString& tag) {
    controlo->setProperty("Tag", tag);
}
void setCancel(QPushButton* botao, bool cancel) {
    botao->setProperty("Cancel", cancel);
}
bool isCancel(const QWidget* botao) {
    return botao && botao->property("Cancel").toBool();
}

// Blocks the calling thread, polling every 5 ms, and processes no events meanwhile. It compares
// whole seconds of the clock, so a wait started at 10.9 s with NSec 1 ends at 11.0 s.
void Espera(int16_t NSec) {
    if (NSec <= 0) return;
    const qint64 inicio = QDateTime::currentSecsSinceEpoch();
    while (QDateTime::currentSecsSinceEpoch() - inicio < NSec)
        QThread::msleep(5);
}

// Events are processed between steps so that the pending focus change arrives before the text is
// selected.
void Sel(QWidget* controlo) {
    if (!controlo) return;
    QCoreApplication::processEvents();
    controlo->setFocus();
    QCoreApplication::processEvents();
    selecionarTudo(controlo);
    QCoreApplication::processEvents();
}

void RowListview(QAbstractItemView* lista) {
    if (lista) lista->setSelectionBehavior(QAbstractItemView::SelectRows);
}

// Codes 39 and those listed below are handled whatever the tag: 39 becomes 96 and the listed codes
// become 0 (swallowed). Enter and Esc are rewritten only when the tag is exactly "1", and they are
// then set to 0 once the Tab or Shift+Tab has been posted.
void ControlEnter(int16_t& KeyAscii, const QString& Tag) {
    switch (KeyAscii) {
    case 39:
        KeyAscii = 96;
        return;
    case 126:
    case 94:
    case 96:
    case 180:
    case 168:
        KeyAscii = 0;
        return;
    default:
        break;
    }
    if (Tag != QLatin1String("1")) return;
    if (KeyAscii == kEnter) {
        enviarTecla(Qt::Key_Tab);
        KeyAscii = 0;
    } else if (KeyAscii == kEsc) {
        enviarTecla(Qt::Key_Backtab, Qt::ShiftModifier);
        KeyAscii = 0;
    }
}

// X and Y are read under the application and the form's object name, with "0" as the default. Both
// are checked before anything moves, so a bad Y leaves the form untouched. Setting a window flag
// hides a visible window, which is why it is shown again.
bool FormAlwaysOnTop(QWidget* mForm) {
    if (!mForm) return false;
    const QString app = QCoreApplication::applicationName();
    int posicao[2] = {0, 0};
    const char* chaves[2] = {"X", "Y"};
    for (int i = 0; i < 2; ++i) {
        bool ok = false;
        const double v = Definicoes::GetSetting(app, mForm->objectName(), chaves[i], QStringLiteral("0"))
                             .trimmed()
                             .toDouble(&ok);
        if (!ok || std::fabs(v) > 2147483647.0) return false;
        posicao[i] = int(std::nearbyint(v)) / kTwipsPorPixel; // whole twips, then whole pixels
    }
    const bool visivel = mForm->isVisible();
    mForm->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    mForm->move(posicao[0], posicao[1]);
    if (visivel) mForm->show();
    return true;
}

// Keys outside 0 to 255, or with no mapping, send nothing and return false.
bool MandaTeclas(int32_t Key) {
    if (Key < 0 || Key > 255) return false;
    const Qt::Key tecla = teclaVirtual(Key);
    if (tecla == Qt::Key(0)) return false;
    return enviarTecla(tecla);
}

// Without a parent, the form is centred on its own screen or else on the primary screen. Over a
// parent, a form larger than the parent in one direction is aligned to the parent's top or left in
// that direction. For example, a 400x300 form over an 800x600 parent at (100,50) goes to
// (300,200).
void CenterForm(QWidget* FormX, QWidget* ParentForm) {
    if (!FormX) return;
    const QSize f = FormX->frameGeometry().size();
    if (!ParentForm) {
        const QScreen* ecra = FormX->screen() ? FormX->screen() : QGuiApplication::primaryScreen();
        const QRect e = ecra->geometry();
        FormX->move(e.left() + e.width() / 2 - f.width() / 2, e.top() + e.height() / 2 - f.height() / 2);
        return;
    }
    const QRect p = ParentForm->frameGeometry();
    const int top = p.height() >= f.height() ? p.top() + (p.height() - f.height()) / 2 : p.top();
    const int left = p.width() >= f.width() ? p.left() + (p.width() - f.width()) / 2 : p.left();
    FormX->move(left, top);
}

// Only direct children of a widget whose object name equals the frame's are changed, and controls
// tagged "0" are skipped. Deeper descendants keep their state.
void EnableFrame(QWidget* frmForm, QWidget* fraFrame, bool blnValue) {
    if (!frmForm || !fraFrame) return;
    const QString nomeFrame = fraFrame->objectName();
    for (QWidget* c : frmForm->findChildren<QWidget*>()) {
        if (Tag(c) == QLatin1String("0")) continue;
        const QWidget* contentor = c->parentWidget();
        if (contentor && contentor->objectName() == nomeFrame) c->setEnabled(blnValue);
    }
}

bool ISDesign() {
    return false;
}

// Entries end with ";" and split at the first ":". For example, key "B" in "a:1;b:2;" gives "2",
// and the first matching entry wins. An empty list or no match gives an empty string. A list over
// 32767 characters, or an entry checked before a match that has no ":", gives no value.
std::optional<QString> eselChave(const QString& Chave, const QString& Lista) {
    if (Lista.isEmpty()) return QString();
    if (Lista.size() > 32767) return std::nullopt;
    const QStringList partes = Lista.split(QLatin1Char(';'));
    // Text after the last ";" is not an entry.
    for (qsizetype i = 0; i + 1 < partes.size(); ++i) {
        const QString& entrada = partes.at(i);
        const qsizetype dois = entrada.indexOf(QLatin1Char(':'));
        if (dois < 0) return std::nullopt;
        if (entrada.left(dois).compare(Chave, Qt::CaseInsensitive) == 0) return entrada.mid(dois + 1);
    }
    return QString();
}

// The form owns the filter, so the filter is destroyed with the form.
FiltroFormulario::FiltroFormulario(QWidget* form, OpcoesFormulario opcoes)
    : QObject(form), m_form(form), m_opcoes(opcoes) {
    vigiar(form);
}

void FiltroFormulario::vigiar(QObject* obj) {
    if (!obj->isWidgetType()) return;
    obj->installEventFilter(this);
    for (QObject* filho : obj->children())
        vigiar(filho);
}

// Only an enabled button visible within this form and in the same window counts; the first one
// found is returned. botaoCancelar uses the same rules.
QPushButton* FiltroFormulario::botaoDefeito() const {
    for (QPushButton* b : m_form->findChildren<QPushButton*>())
        if (b->isDefault() && usavel(b, m_form) && b->window() == m_form->window()) return b;
    return nullptr;
}

QPushButton* FiltroFormulario::botaoCancelar() const {
    for (QPushButton* b : m_form->findChildren<QPushButton*>())
        if (isCancel(b) && usavel(b, m_form) && b->window() == m_form->window()) return b;
    return nullptr;
}

// Returns true when the key was consumed. Enter reaches ControlEnter only when no button took it.
bool FiltroFormulario::teclaNoControlo(QWidget* controlo, QKeyEvent* ev) {
    const int16_t codigo = codigoTecla(ev);
    if (codigo == kEnter) {
        // A focused command button takes Enter; otherwise the default button.
        if (auto* b = qobject_cast<QPushButton*>(controlo); b && b->isEnabled()) {
            b->click();
            return true;
        }
        if (QPushButton* d = botaoDefeito()) {
            d->click();
            return true;
        }
    } else if (codigo == kEsc) {
        if (QPushButton* c = botaoCancelar()) {
            c->click();
            return true;
        }
    }
    if (!m_opcoes.controlEnter || codigo < 0) return false;

    // The active control's tag: the control's own, or that of the composite
    // control it belongs to.
    QString tag;
    // The walk stops at the first widget that has a "Tag" property at all, even an empty one, and
    // never goes above the form.
    for (QWidget* w = controlo; w; w = w == m_form ? nullptr : w->parentWidget()) {
        if (w->property("Tag").isValid()) {
            tag = Tag(w);
            break;
        }
    }
    int16_t novo = codigo;
    ControlEnter(novo, tag);
    // An unchanged code lets the key through. A code set to 0 is swallowed.
    if (novo == codigo) return false;
    if (novo != 0) {
        // The key reaches the control as the new character (only the grave
        // accent in place of the apostrophe).
        QKeyEvent troca(QEvent::KeyPress, Qt::Key_QuoteLeft, ev->modifiers(), QString(QChar(char16_t(novo))));
        // The flag makes the filter ignore the replacement event, so it is not rewritten a second
        // time.
        m_aReenviar = true;
        QCoreApplication::sendEvent(controlo, &troca);
        m_aReenviar = false;
    }
    return true;
}

bool FiltroFormulario::eventFilter(QObject* obj, QEvent* ev) {
    if (!m_form || !obj->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(obj);
    switch (ev->type()) {
    case QEvent::ChildAdded:
        vigiar(static_cast<QChildEvent*>(ev)->child());
        break;
    case QEvent::FocusIn:
        if (m_opcoes.selecionarAoFocar && w->window() == m_form->window()) {
            // After the focus change ends, so that a click that gave the focus
            // does not undo the selection.
            QTimer::singleShot(0, w, [w] { selecionarTudo(w); });
        }
        break;
    case QEvent::KeyPress: {
        if (m_aReenviar || w->window() != m_form->window()) break;
        auto* tecla = static_cast<QKeyEvent*>(ev);
        QWidget* foco = QApplication::focusWidget();
        // A key that no widget accepts propagates to the parents, so the filter sees it several
        // times. Acting only at the focused widget, or at the form when the focus is elsewhere,
        // handles each key once.
        const bool primeiro = w == foco || (w == m_form && (!foco || !m_form->isAncestorOf(foco)));
        if (primeiro && teclaNoControlo(w, tecla)) return true;
        // Enter and Esc that no control took stop at the form, so that a
        // dialog neither closes on Esc nor clicks a button of its own choice.
        if (w == m_form) {
            const int16_t c = codigoTecla(tecla);
            if (c == kEnter || c == kEsc) return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}

FiltroFormulario* instalarFiltro(QWidget* form, OpcoesFormulario opcoes) {
    return form ? new FiltroFormulario(form, opcoes) : nullptr;
}

} // namespace EDiv
