#pragma once
// Valor: the amount input control, a text box Text1 that fills it. While the
// box has the focus it holds the bare number ("-1234.5", "." as the decimal
// point) and takes only digits, "-", "." and Backspace; the amount is read
// from the text at every key release. Leaving the box, or Enter, writes the
// amount with thousands grouping, Decimais decimals and the control's own
// separators ("1,234.50"). The formatted text is never read back as an amount.
#include "platform/Moeda.h"

#include <QString>
#include <QWidget>
#include <cstdint>

class QLineEdit;

namespace ValorEntrada {
// The amount a typed text holds: the number at its start ("." decimal point,
// optional leading "-"). Nothing when it is beyond the amount's range.
std::optional<Moeda> lerValor(const QString& texto);
// A typed number above 922337203685477.
bool demasiadoGrande(const QString& texto);
// The formatted text of the bare number typed in the box, back to the bare number.
QString textoEdicao(const QString& formatado, const QString& separador, const QString& sepMilhares);
} // namespace ValorEntrada

class Valor : public QWidget {
    Q_OBJECT
public:
    explicit Valor(QWidget* parent = nullptr);

    int32_t Comprimento() const { return m_comprimento; }
    void setComprimento(int32_t v) { m_comprimento = v; }
    int16_t Decimais() const { return m_decimais; }
    // Any value; a value that is not a number counts as 0.
    void setDecimais(const QVariant& v);
    // The amount rounded to Decimais places, halves up.
    Moeda valor() const;
    void setValor(Moeda v);
    QString Texto() const { return m_texto; }
    QString Separador() const { return m_separador; }
    void setSeparador(const QString& s);
    QString SepMilhares() const { return m_sepMilhares; }
    void setSepMilhares(const QString& s) { m_sepMilhares = s; }
    uint32_t Forecor() const { return m_forecor; }
    void setForecor(uint32_t c);
    uint32_t Backcor() const { return m_backcor; }
    void setBackcor(uint32_t c);
    QFont Fonte() const;
    void setFonte(const QFont& f);
    bool Acesso() const { return isEnabled(); }
    void setAcesso(bool v) { setEnabled(v); }
    bool Locked() const;
    void setLocked(bool v);
    void Refresh() { update(); }
    // Caret at the start and the whole text selected.
    void SelCtrl();

    QLineEdit* Text1 = nullptr;

signals:
    // Enter was pressed, after the text was formatted.
    void Enter();
    void KeyUp(int16_t& KeyCode, int16_t& Shift);
    // Only for the up (38) and down (40) arrows.
    void KeyDown(int16_t& KeyCode, int16_t& Shift);
    // Only for Enter, right after Enter(), with 13 in a variable of its own.
    void KeyPress(int16_t& KeyAscii);
    // The box lost the focus (after the text was formatted).
    void LostFocus();

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void formatar();
    void recusarTecla();
    void lerDoTexto();

    Moeda m_valor;
    int16_t m_decimais = 2;
    int32_t m_comprimento = 10;
    QString m_texto;
    QString m_separador = QStringLiteral(".");
    QString m_sepMilhares = QStringLiteral(",");
    uint32_t m_forecor = 0x80000008u;
    uint32_t m_backcor = 0x80000005u;
    // The box holds what the user typed (not the formatted text).
    bool m_emEdicao = false;
};
