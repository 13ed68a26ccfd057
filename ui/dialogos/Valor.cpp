/*
 * Holds an amount and shows it in the line edit Text1 in one of two states, tracked by m_emEdicao:
 * the formatted text that formatar writes, or the bare number the user types. lerDoTexto reads the
 * bare number back into m_valor at each key release. The event filter on Text1 switches between
 * the two states: focus or a click turns the formatted text back into the bare number, and leaving
 * the box or pressing Enter formats it again. The same filter screens key presses and emits the
 * control's signals.
 */
#include "ui/dialogos/Valor.h"

#include "core/CaixaMensagem.h"
#include "core/ConversaoTexto.h"
#include "core/TextoMoeda.h"
#include "ui/EDivFormularios.h"
#include "ui/dialogos/Comum.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>

namespace ValorEntrada {
namespace {
const QString kMaximo = QStringLiteral("922337203685477");
}

std::optional<Moeda> lerValor(const QString& texto) {
    return ConversaoTexto::paraMoeda(ConversaoTexto::numeroInicial(texto));
}

bool demasiadoGrande(const QString& texto) {
    const auto d = ConversaoTexto::numeroInicial(texto);
    if (d.negativo) return false;
    QString inteiro = d.inteiro;
    while (inteiro.size() > 1 && inteiro.startsWith(u'0'))
        inteiro.remove(0, 1);
    // Digit strings are compared by length first and then as text, which for equal lengths is
    // numeric order. "0922337203685478" loses its leading zero, is then greater than the maximum,
    // and so is too large; a negative number never is.
    if (inteiro.size() != kMaximo.size()) return inteiro.size() > kMaximo.size();
    if (inteiro != kMaximo) return inteiro > kMaximo;
    // An integer part equal to the maximum is too large only with a non-zero fractional digit:
    // ".00" passes, ".01" does not.
    return d.fracao.contains(QRegularExpression(QStringLiteral("[1-9]")));
}

QString textoEdicao(const QString& formatado, const QString& separador, const QString& sepMilhares) {
    QString r;
    for (QChar c : formatado) {
        // With "," as separator and "." as thousands separator, "1.234,50" becomes "1234.50".
        if (QString(c) == sepMilhares) continue;
        r += QString(c) == separador ? QStringLiteral(".") : QString(c);
    }
    return r;
}
} // namespace ValorEntrada

Valor::Valor(QWidget* parent) : QWidget(parent) {
    setObjectName("Valor");
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    Text1 = new QLineEdit(this);
    Text1->setObjectName("Text1");
    Text1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->addWidget(Text1);
    setFocusProxy(Text1);
    setMinimumHeight(EDiv::pixels(Dialogos::kAlturaMinimaTwips));
    Text1->installEventFilter(this);
    // textEdited comes only from the user's edits, not from setText, so the program's own texts
    // never mark the box as being edited.
    connect(Text1, &QLineEdit::textEdited, this, [this] { m_emEdicao = true; });
    formatar();
}

void Valor::setDecimais(const QVariant& v) {
    const auto d = ConversaoTexto::deVariante(v);
    double n = d ? ConversaoTexto::paraDouble(*d) : 0;
    // std::round takes halves away from zero: 2.5 gives 3, and -1 is clamped to 0.
    n = std::clamp(std::round(n), 0.0, 32767.0); // the formatting takes no more than that
    m_decimais = int16_t(n);
    formatar();
}

Moeda Valor::valor() const {
    return Arredonda_Moeda(m_valor, m_decimais, 1);
}

void Valor::setValor(Moeda v) {
    m_valor = v;
    formatar();
}

void Valor::setSeparador(const QString& s) {
    m_separador = s;
    formatar();
}

void Valor::setForecor(uint32_t c) {
    m_forecor = c;
    QPalette p = Text1->palette();
    p.setColor(QPalette::Text, Dialogos::corQt(c));
    Text1->setPalette(p);
}

void Valor::setBackcor(uint32_t c) {
    m_backcor = c;
    QPalette p = Text1->palette();
    p.setColor(QPalette::Base, Dialogos::corQt(c));
    Text1->setPalette(p);
}

QFont Valor::Fonte() const {
    return Text1->font();
}
void Valor::setFonte(const QFont& f) {
    Text1->setFont(f);
}
bool Valor::Locked() const {
    return Text1->isReadOnly();
}
void Valor::setLocked(bool v) {
    Text1->setReadOnly(v);
}

void Valor::SelCtrl() {
    Text1->setCursorPosition(0);
    Text1->selectAll();
}

void Valor::formatar() {
    m_texto =
        Formata_Valor(m_valor, 1, std::min<int16_t>(m_decimais, 30), m_separador, m_sepMilhares).trimmed();
    Text1->setText(m_texto);
    m_emEdicao = false;
}

void Valor::recusarTecla() {
    Text1->setFocus();
    Text1->end(false);
    QApplication::beep();
}

void Valor::lerDoTexto() {
    // The formatted text is not the number the user typed: reading it would
    // take "1,234.50" for 1.
    if (!m_emEdicao) return;
    if (ValorEntrada::demasiadoGrande(Text1->text())) {
        CaixaMensagem::mostrar(
            QStringLiteral("Número demasiado Grande !\ro Máximo é 922,337,203,685,477.00"));
        Text1->setText(QStringLiteral("0"));
    }
    // When lerValor gives nothing for the text, the previous amount stays.
    if (const auto v = ValorEntrada::lerValor(Text1->text())) m_valor = *v;
}

bool Valor::eventFilter(QObject* obj, QEvent* ev) {
    if (obj != Text1) return QWidget::eventFilter(obj, ev);
    switch (ev->type()) {
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(ev);
        if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
            int16_t codigo = Dialogos::codigoTecla(k), shift = Dialogos::estadoShift(k);
            emit KeyDown(codigo, shift);
            // Pending events are handled before the whole text is selected, and the key is
            // consumed so the arrow never moves the caret.
            QCoreApplication::processEvents();
            Text1->selectAll();
            return true;
        }
        const int16_t c = Dialogos::codigoCaracter(k);
        // Keys with no character, and Ctrl or Alt combinations, reach the box without screening.
        if (c == 0 || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
        const QString t = Text1->text();
        const QChar ch = c == 8 || c == 13 ? QChar() : k->text().at(0);
        // When the text has no "." and is longer than Comprimento, every key but "." is refused,
        // Backspace and Enter included, because ch is empty for those two.
        if (!t.contains(u'.') && t.size() > m_comprimento && ch != u'.') {
            recusarTecla();
            return true;
        }
        if (c == 13) {
            formatar();
            emit Enter();
            int16_t codigo = 13;
            emit KeyPress(codigo);
            // Returning false lets the box handle Enter too, after Enter() and KeyPress were
            // emitted.
            return false;
        }
        if (c == 8) return false;
        if (ch.isDigit() || ch == u'-' || ch == u'.') {
            // The box's own length limit, for typed text only.
            if (t.size() - Text1->selectedText().size() >= m_comprimento) return true;
            return false;
        }
        recusarTecla();
        return true;
    }
    case QEvent::KeyRelease: {
        auto* k = static_cast<QKeyEvent*>(ev);
        if (k->isAutoRepeat()) return false;
        // Auto-repeated releases are skipped. Each real release reads the amount before KeyUp, so
        // valor() in a KeyUp handler already gives the typed amount.
        lerDoTexto();
        int16_t codigo = Dialogos::codigoTecla(k), shift = Dialogos::estadoShift(k);
        emit KeyUp(codigo, shift);
        return false;
    }
    case QEvent::FocusIn:
    case QEvent::MouseButtonRelease:
        if (ev->type() == QEvent::FocusIn && Dialogos::janelaTrocada(ev)) return false;
        if (!m_emEdicao) {
            // Only the first focus or click of an edit converts the text; later clicks keep what
            // was typed.
            Text1->setText(ValorEntrada::textoEdicao(Text1->text(), m_separador, m_sepMilhares));
            m_emEdicao = true;
        }
        // The selection is deferred to the next turn of the event loop, so it runs after the box's
        // own handling of the event, which is passed on.
        QTimer::singleShot(0, Text1, [this] { SelCtrl(); });
        return false;
    case QEvent::FocusOut:
        if (Dialogos::janelaTrocada(ev)) return false;
        formatar();
        emit LostFocus();
        return false;
    default:
        return false;
    }
}
