#pragma once
// ComboMes and ComboSem: a month (1 to 12) or a weekday (1 to 7, Sunday 1)
// chosen in the drop-down Combo1 by its Portuguese name. One engine, two
// fixed lists. Writing a value that is not a number, or outside 0 to the
// highest value, selects the first entry; a fraction is rounded to the
// nearest whole number, halves to the even neighbour.
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <cstdint>

class QComboBox;

class ComboFixa : public QWidget {
    Q_OBJECT
public:
    // The number selected by a written value.
    static int indiceDe(const QVariant& v, int maximo);

    // The selected number; an empty variant when nothing is selected.
    QVariant numero() const;
    void setNumero(const QVariant& v);
    // The selected name; an empty variant when nothing is selected.
    QVariant nome() const;
    uint32_t Forecor() const { return m_forecor; }
    void setForecor(uint32_t c);
    uint32_t Backcor() const { return m_backcor; }
    void setBackcor(uint32_t c);
    bool Acesso() const { return isEnabled(); }
    void setAcesso(bool v) { setEnabled(v); }
    QFont Fonte() const;
    void setFonte(const QFont& f);
    void Refresh() { update(); }

    QComboBox* Combo1 = nullptr;

signals:
    // Every character key pressed in the box; 0 discards it.
    void KeyPress(int16_t& KeyAscii);

protected:
    ComboFixa(const QString& nome, const QStringList& entradas, int valorInicial, QWidget* parent);
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    uint32_t m_forecor = 0;
    uint32_t m_backcor = 0xFFFFFF;
};

class ComboMes : public ComboFixa {
    Q_OBJECT
public:
    explicit ComboMes(QWidget* parent = nullptr);
    QVariant Mes() const { return numero(); }
    void setMes(const QVariant& v) { setNumero(v); }
    QVariant DMes() const { return nome(); }
    void setDMes(const QVariant&) {}
};

class ComboSem : public ComboFixa {
    Q_OBJECT
public:
    explicit ComboSem(QWidget* parent = nullptr);
    QVariant Dia() const { return numero(); }
    void setDia(const QVariant& v) { setNumero(v); }
    QVariant dsemana() const { return nome(); }
    void setdsemana(const QVariant&) {}
};
