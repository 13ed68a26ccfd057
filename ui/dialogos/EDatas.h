#pragma once
// EDatas: the date input control. A text box Text1 with the up-down arrows
// UpDown1 at its right. The user types a short date ("5", "153", "15-3",
// "1503", "150314", "15032014", "15-03-2014"); the control completes it with
// the current month and year, holds it as "dd-mm-yyyy" (Conteudo) and shows
// it as "dd-mmm-yyyy" ("15-mar-2014"). While the box has the focus it shows
// the held text, selected. The arrows and the up and down keys move the date
// by one day. An impossible date shows "Data Inválida !" and empties it.
#include <QDate>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>

class QLineEdit;
namespace Dialogos {
class UpDown;
}

namespace DatasEntrada {
// A date text in day-month-year order, with the month as a number or a
// Portuguese name ("05-mar-2014", "5-Março-2014"); two-digit years 1930-2029.
std::optional<QDate> lerData(const QString& texto);
// "dd-mmm-yyyy" with the Portuguese abbreviation of the month ("05-mar-2014").
QString textoMostrado(const QDate& d);

// What the completion of a typed text gives.
struct Completacao {
    enum Resultado { Vazio, Recusada, Composta } resultado = Vazio;
    QString guardado; // the held text
    QString mostrado; // what the box shows
};
// Completes the box's text T on the day `hoje`.
Completacao Completa_Data(const QString& T, const QDate& hoje);
} // namespace DatasEntrada

class EDatas : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Conteudo READ Conteudo WRITE setConteudo)
    Q_PROPERTY(bool DataSys READ DataSys WRITE setDataSys)
public:
    explicit EDatas(QWidget* parent = nullptr);
    ~EDatas() override;

    bool DataSys() const { return m_dataSys; }
    void setDataSys(bool v);
    QFont Fonte() const;
    void setFonte(const QFont& f);
    // "05 de Março de 2014"; empty when the held text is no date.
    QString LongData() const;
    QString Conteudo() const { return m_conteudo; }
    // A text that is not blank and no date shows "Data Inválida !" and
    // empties the control; any other is completed as if typed.
    void setConteudo(const QString& texto);
    void Refresh() { update(); }

    QLineEdit* Text1 = nullptr;
    Dialogos::UpDown* UpDown1 = nullptr;

signals:
    void UpClick();
    void DownClick();
    // Enter (13) or Esc (27), after the completion ran; the key is then
    // discarded whatever the handler did with it. An Enter on a date that
    // was refused, or that is impossible ("3213" is 32-13), is not raised:
    // the date is refused at once.
    void KeyPress(int16_t& KeyAscii);

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;
    void showEvent(QShowEvent* ev) override;

private:
    // False when the text was refused.
    bool Completa_Data();
    void recusar();
    void passo(int dias);
    void focoPerdido();

    QString m_conteudo;
    bool m_dataSys = false;
    bool m_aRecusar = false;
};
