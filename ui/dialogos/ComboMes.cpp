/*
 * ComboFixa puts a fixed list of names in Combo1, entry i carrying the number i + 1 as its data,
 * and turns any written value into an index through indiceDe. ComboMes and ComboSem only supply
 * their names, an initial value from today's date and, for months, a bold font. Key presses in
 * Combo1 go through Dialogos::teclaAoContentor, so a KeyPress handler can replace or discard a
 * character before the box sees it.
 */
#include "ui/dialogos/ComboMes.h"

#include "core/ConversaoTexto.h"
#include "ui/dialogos/Comum.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <cmath>

ComboFixa::ComboFixa(const QString& nome, const QStringList& entradas, int valorInicial, QWidget* parent)
    : QWidget(parent) {
    setObjectName(nome);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName("Combo1");
    for (int i = 0; i < entradas.size(); ++i)
        Combo1->addItem(entradas.at(i), i + 1);
    l->addWidget(Combo1);
    // Focusing this widget focuses the drop-down.
    setFocusProxy(Combo1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    Combo1->installEventFilter(this);
    // The palette is only written by the setters, so the default black-on-white is applied once
    // here.
    setForecor(m_forecor);
    setBackcor(m_backcor);
    setNumero(valorInicial);
}

int ComboFixa::indiceDe(const QVariant& v, int maximo) {
    const auto d = ConversaoTexto::deVariante(v);
    double n = d ? ConversaoTexto::paraDouble(*d) : 0;
    // n may equal maximo, the entry count, which selects the last entry. Traces: 13 with 12
    // entries becomes 0 and selects the first; 0.4 gives n - 1 = -0.6, so index 0; 2.5 gives 1.5,
    // rounded to 2 (the third entry); 1.5 gives 0.5, rounded to 0.
    if (n < 0 || n > maximo) n = 0;
    if (n - 1 < 0) return 0;
    return int(std::nearbyint(n - 1)); // halves to even, as the default rounding mode does
}

QVariant ComboFixa::numero() const {
    // currentIndex is -1 only when nothing is selected.
    if (Combo1->currentIndex() < 0) return QVariant();
    return Combo1->currentData();
}

void ComboFixa::setNumero(const QVariant& v) {
    Combo1->setCurrentIndex(indiceDe(v, Combo1->count()));
}

QVariant ComboFixa::nome() const {
    if (Combo1->currentIndex() < 0) return QVariant();
    return Combo1->currentText();
}

void ComboFixa::setForecor(uint32_t c) {
    m_forecor = c;
    QPalette p = Combo1->palette();
    p.setColor(QPalette::Text, Dialogos::corQt(c));
    p.setColor(QPalette::ButtonText, Dialogos::corQt(c));
    Combo1->setPalette(p);
}

void ComboFixa::setBackcor(uint32_t c) {
    m_backcor = c;
    QPalette p = Combo1->palette();
    p.setColor(QPalette::Base, Dialogos::corQt(c));
    p.setColor(QPalette::Button, Dialogos::corQt(c));
    Combo1->setPalette(p);
}

QFont ComboFixa::Fonte() const {
    return Combo1->font();
}
void ComboFixa::setFonte(const QFont& f) {
    Combo1->setFont(f);
}

bool ComboFixa::eventFilter(QObject* obj, QEvent* ev) {
    if (obj == Combo1 && ev->type() == QEvent::KeyPress) {
        // True consumes the key; false lets Combo1 handle it unchanged.
        return Dialogos::teclaAoContentor(Combo1, this, static_cast<QKeyEvent*>(ev),
                                          [this](int16_t& codigo) { emit KeyPress(codigo); });
    }
    return QWidget::eventFilter(obj, ev);
}

// QDate months already run 1 to 12, matching the entries' numbers.
ComboMes::ComboMes(QWidget* parent)
    : ComboFixa(QStringLiteral("ComboMes"),
                {QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
                 QStringLiteral("Abril"), QStringLiteral("Maio"), QStringLiteral("Junho"),
                 QStringLiteral("Julho"), QStringLiteral("Agosto"), QStringLiteral("Setembro"),
                 QStringLiteral("Outubro"), QStringLiteral("Novembro"), QStringLiteral("Dezembro")},
                ConversaoTexto::hoje().month(), parent) {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    setFonte(f);
}

ComboSem::ComboSem(QWidget* parent)
    : ComboFixa(QStringLiteral("ComboSem"),
                {QStringLiteral("Domingo"), QStringLiteral("Segunda-Feira"), QStringLiteral("Terça-Feira"),
                 QStringLiteral("Quarta-Feira"), QStringLiteral("Quinta-Feira"),
                 QStringLiteral("Sexta-Feira"), QStringLiteral("Sábado")},
                ConversaoTexto::hoje().dayOfWeek() % 7 + 1, parent) {}
