/*
 * Builds the whole-number control from an amount box and up-down arrows, and keeps its value
 * inside the bounds. The arrows' clicks and the box's Up and Down keys go to subir and descer,
 * which step the box's value by one whole Moeda unit. Losing the focus runs limitar, and Enter
 * becomes a KeyPress of 13. m_minimo and m_maximo live here and are copied into the arrows by
 * setMinimo and setMaximo, while the value lives only in the box.
 */
#include "ui/dialogos/Inteiro.h"

#include "ui/EDivFormularios.h"
#include "ui/dialogos/Comum.h"
#include "ui/dialogos/Valor.h"

#include <QHBoxLayout>
#include <QLineEdit>

Inteiro::Inteiro(QWidget* parent) : QWidget(parent) {
    setObjectName("Inteiro");
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    Valor1 = new Valor(this);
    Valor1->setObjectName("Valor1");
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    Valor1->setFonte(f);
    UpDown1 = new Dialogos::UpDown(this);
    // The arrows start with the same bounds as the control.
    UpDown1->setMinimo(m_minimo);
    UpDown1->setMaximo(m_maximo);
    l->addWidget(Valor1, 1);
    l->addWidget(UpDown1);
    setFocusProxy(Valor1);
    setMinimumHeight(EDiv::pixels(Dialogos::kAlturaMinimaTwips));
    // White background and black text, given as 0x00BBGGRR values.
    setBackcor(0xFFFFFF);
    setForecor(0);

    connect(UpDown1, &Dialogos::UpDown::UpClick, this, &Inteiro::subir);
    connect(UpDown1, &Dialogos::UpDown::DownClick, this, &Inteiro::descer);
    connect(UpDown1, &Dialogos::UpDown::Change, this, &Inteiro::Change);
    connect(Valor1, &Valor::KeyDown, this, [this](int16_t& codigo, int16_t&) {
        // 40 and 38 are the virtual-key codes of Down and Up.
        if (codigo == 40)
            descer();
        else if (codigo == 38)
            subir();
    });
    connect(Valor1, &Valor::KeyUp, this, [this](int16_t& codigo, int16_t&) {
        if (codigo == 38 || codigo == 40) Valor1->SelCtrl();
    });
    connect(Valor1, &Valor::LostFocus, this, &Inteiro::limitar);
    connect(Valor1, &Valor::Enter, this, [this] {
        int16_t codigo = 13;
        // A change the handler makes to the code is not read back.
        emit KeyPress(codigo);
    });
}

Moeda Inteiro::valor() const {
    return Valor1->valor();
}
void Inteiro::setValor(Moeda v) {
    Valor1->setValor(v);
}
uint32_t Inteiro::Backcor() const {
    return Valor1->Backcor();
}
void Inteiro::setBackcor(uint32_t c) {
    Valor1->setBackcor(c);
}
uint32_t Inteiro::Forecor() const {
    return Valor1->Forecor();
}
void Inteiro::setForecor(uint32_t c) {
    Valor1->setForecor(c);
}
QFont Inteiro::Fonte() const {
    return Valor1->Fonte();
}
void Inteiro::setFonte(const QFont& f) {
    Valor1->setFonte(f);
}

void Inteiro::setMaximo(int16_t v) {
    m_maximo = v;
    UpDown1->setMaximo(v);
}

void Inteiro::setMinimo(int16_t v) {
    m_minimo = v;
    UpDown1->setMinimo(v);
}

void Inteiro::subir() {
    // One whole unit is Escala raw units, and the bound is scaled the same way. Only a value short
    // of the bound steps, so with Maximo 10 a value of 9 goes to 10 and then stays.
    const Moeda um = Moeda::fromRaw(Moeda::Escala);
    if (Valor1->valor() < Moeda::fromRaw(int64_t(m_maximo) * Moeda::Escala)) {
        Valor1->setValor(Valor1->valor() + um);
        Valor1->setValor(Valor1->valor());
    }
    // Change is raised even when the value was already at the bound.
    emit Change();
}

void Inteiro::descer() {
    const Moeda um = Moeda::fromRaw(Moeda::Escala);
    if (Valor1->valor() > Moeda::fromRaw(int64_t(m_minimo) * Moeda::Escala)) {
        Valor1->setValor(Valor1->valor() - um);
        Valor1->setValor(Valor1->valor());
    }
    emit Change();
}

void Inteiro::limitar() {
    const Moeda minimo = Moeda::fromRaw(int64_t(m_minimo) * Moeda::Escala);
    const Moeda maximo = Moeda::fromRaw(int64_t(m_maximo) * Moeda::Escala);
    // The lower bound is applied first, so when Minimo exceeds Maximo every value ends at Maximo.
    if (Valor1->valor() < minimo) Valor1->setValor(minimo);
    if (Valor1->valor() > maximo) Valor1->setValor(maximo);
}

void Inteiro::mouseReleaseEvent(QMouseEvent* ev) {
    QWidget::mouseReleaseEvent(ev);
    Refresh();
}
