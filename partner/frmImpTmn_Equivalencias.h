#pragma once
// The listing form of the partner codes of one table (its object name is
// the member's: frmImpTmn_TabTipoMov, frmImpTmn_Clientes, ...): the order
// of the rows and the button that prints them to the screen or the printer.
#include "partner/Equivalencias.h"

#include <QWidget>

class QFrame;
class QPushButton;
class QRadioButton;

class frmImpTmn_Equivalencias : public QWidget {
    Q_OBJECT
public:
    explicit frmImpTmn_Equivalencias(const QString& tabela, QWidget* parent = nullptr);

    void cmdImprimir_Click();
    // The destination of the last listing: "S" screen, "P" printer.
    QString strDestinoListagem;
    int intResposta = 0;

    QRadioButton* optOrderCodigo;
    QRadioButton* optOrderDescricao;
    QRadioButton* optOrderEquivalencia;
    QPushButton* cmdImprimir;
    QPushButton* cmdFechar;
    QFrame* Line1;

private:
    Tmn::ConfigEquivalencia m_cfg;
};
