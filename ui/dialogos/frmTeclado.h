#pragma once
// frmTeclado: the on-screen keyboard. The user types a text (at most 100
// characters) by clicking keys; Enter returns it. Caps Lock starts on; the
// accent keys "´", "`" and "~" put an accent on the next vowel (capital or
// small). "Tabela  de Observações" takes a standard note instead.
#include <QDialog>
#include <QMap>
#include <functional>

class QFrame;
class QLineEdit;
class QPushButton;

class frmTeclado : public QDialog {
    Q_OBJECT
public:
    // Shows the keyboard modally and returns the text typed; empty when the
    // window was closed by the system instead of Enter. blnPassword shows "*"
    // for each character; blnApenasTecladoNumerico shows the numeric block only.
    static QString Teclado(bool blnPassword, bool blnApenasTecladoNumerico);

    // The standard-notes browse of "Tabela  de Observações": the chosen
    // note's text, empty when closed without a choice. The lookups install
    // theirs (Observacoes_str); without one the key empties the text.
    static std::function<QString()> escolherObservacao;

    explicit frmTeclado(QWidget* parent = nullptr);
    void preparar(bool blnPassword, bool blnApenasTecladoNumerico);
    // Appends one key's text at the end, with the case of Caps Lock and the
    // pending accent; strLetra is rewritten with what was typed.
    void CarregaLetra(QString& strLetra);
    // The key of a control name ("cmdA", "cmd7", "cmdEspaco", ...).
    QPushButton* tecla(const QString& nome) const { return m_teclas.value(nome); }
    QString strAcentoPendente;

    QLineEdit* txtResultado;
    QFrame* Frame1;
    QFrame* Frame2;
    QPushButton* cmdEnter;
    QPushButton* cmdEspaco;
    QPushButton* cmdBack;
    QPushButton* chkCapsLock;
    QPushButton* cmdTemplates;

    void reject() override {} // no cancel key

protected:
    void closeEvent(QCloseEvent* ev) override;
    void showEvent(QShowEvent* ev) override;

private:
    QPushButton* novaTecla(const QString& nome, const QString& legenda, const QString& letra, QWidget* pai);
    void chkCapsLock_Click();
    bool m_fechadoSistema = false;
    QMap<QString, QPushButton*> m_teclas;
};
