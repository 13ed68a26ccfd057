#pragma once
// frmAlterarConteudos: asks for one new value of a named field (an amount, a
// number, a date, a free text or an amount kept as text) and returns it, or
// "*VAZIO*" when the user cancels (the close box cancels too).
#include "ui/dialogos/Comum.h"

#include <QDialog>
#include <QVariant>
#include <cstdint>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class frmAlterarConteudos : public Dialogos::Dialogo {
    Q_OBJECT
public:
    // The new value: a Moeda for blnValor, a double for blnInteiro, the text
    // for the others; with several kinds, that of the last in this order.
    // "*VAZIO*" when cancelled or when no kind is asked.
    static QVariant Carregar(const QString& strNome_LBL, const QString& strConteudo_G, bool blnValor,
                             bool blnInteiro, bool blnData, bool blnTexto, const QString& strCaption_Form,
                             bool blntxtValor, int32_t lngNumDecimais_);

    explicit frmAlterarConteudos(QWidget* parent = nullptr);
    // The steps of Carregar before and after the modal display.
    void preparar(const QString& strNome_LBL, const QString& strConteudo_G, bool blnValor, bool blnInteiro,
                  bool blnData, bool blnTexto, const QString& strCaption_Form, bool blntxtValor,
                  int32_t lngNumDecimais_);
    QVariant resultado() const;

    QLabel* lblCampoAlterar;
    QLineEdit* evalValor;
    QLineEdit* eintInteiro;
    QLineEdit* edatData;
    QLineEdit* txtTexto;
    QLineEdit* txtValor;
    QFrame* lnLinha;
    QPushButton* cmdAceitar;
    QPushButton* cmdCancelar;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;
    void closeEvent(QCloseEvent* ev) override;

private:
    QString formatarValor(const QString& texto) const;
    bool m_cancelado = false;
    int32_t m_decimais = 0;
    bool m_pedidos[5] = {};
};
