#pragma once
// Inteiro: a number between two whole-number bounds. The amount box Valor1
// holds and edits the value; the up-down arrows UpDown1 at its right, and the
// up and down keys in the box, step it by 1 while it is short of the bound in
// that direction; leaving the box pulls a value outside the bounds back to
// the nearest bound (the lower bound first).
#include "platform/Moeda.h"

#include <QWidget>
#include <cstdint>

class Valor;
namespace Dialogos {
class UpDown;
}

class Inteiro : public QWidget {
    Q_OBJECT
public:
    explicit Inteiro(QWidget* parent = nullptr);

    Moeda valor() const;
    void setValor(Moeda v);
    bool Acesso() const { return isEnabled(); }
    void setAcesso(bool v) { setEnabled(v); }
    uint32_t Backcor() const;
    void setBackcor(uint32_t c);
    uint32_t Forecor() const;
    void setForecor(uint32_t c);
    QFont Fonte() const;
    void setFonte(const QFont& f);
    int16_t Maximo() const { return m_maximo; }
    void setMaximo(int16_t v);
    int16_t Minimo() const { return m_minimo; }
    void setMinimo(int16_t v);
    void Refresh() { update(); }

    Valor* Valor1 = nullptr;
    Dialogos::UpDown* UpDown1 = nullptr;

signals:
    void Change();
    // 13 when Enter was pressed in the box.
    void KeyPress(int16_t& KeyAscii);

protected:
    void mouseReleaseEvent(QMouseEvent* ev) override;

private:
    void subir();
    void descer();
    void limitar();

    int16_t m_maximo = 10;
    int16_t m_minimo = 0;
};
