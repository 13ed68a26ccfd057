#pragma once
// The street picker: the streets of one postal code, one TabPostal row each,
// ordered by street; answers the chosen row's NumRegisto, 0 when none.
#include "ui/listas/ListView.h"

#include <QDialog>
#include <QPushButton>
#include <cstdint>

class frmTabPostalRuas : public QDialog {
    Q_OBJECT
public:
    explicit frmTabPostalRuas(QWidget* parent = nullptr);
    // Shows the streets of CodigoPostal modally; 0 on cancel or close box.
    static int32_t AbreRuas(const QString& CodigoPostal);

    ListView* lvwRuas;
    QPushButton* cmdSeleccionar;
    QPushButton* cmdCancelar;

private:
    void carregar(const QString& codigoPostal);
    bool m_cancelado = true;
};
