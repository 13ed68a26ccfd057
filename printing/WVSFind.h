#pragma once
// WVSFind: the modal dialog "Procurar" that finds the next occurrence of a
// text in the preview, within a range of pages. The occurrence is shown and,
// on request, framed in red on the screen (the frame is never printed).
#include "printing/VsPrinter.h"

#include <QDialog>
#include <QVariant>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class WVSFind : public QDialog {
    Q_OBJECT
public:
    QLabel *Label1, *Label2, *Label3;
    QLineEdit *txtPagIni, *txtPagFim, *txtTexto;
    QCheckBox *chkMarca, *chkDifMn;
    QPushButton *cmdProcurar, *cmdCancelar;
    impressao::VsPrinter* mvPrinter = nullptr;

    static bool ShowProcurar(impressao::VsPrinter* VPrinter, int16_t PagIni, int16_t PagFim, const QString& Texto,
                             QWidget* pai = nullptr);
    static WVSFind* instancia();
    static void fechar();
    // One press of Procurar: false when the search reached its end ("Fim de Pesquisa!").
    bool Procurar();
    int16_t ultimaPagina() const { return m_ultimaPagina; }

    explicit WVSFind(QWidget* pai = nullptr);

private:
    double m_posicao = 0;
    int16_t m_ultimaPagina = 1;
};
