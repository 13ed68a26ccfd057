#pragma once
// frmProcessando: the program's small progress window ("Processando Dados.
// Aguarde Por Favor!" and a bar). One window for the whole program, created
// on first use; a long operation sets the bounds, shows it modeless, moves
// the bar and unloads it at the end. It centres itself on the main window.
#include "ui/dialogos/Comum.h"

#include <QDialog>
#include <QRectF>
#include <cstdint>

class QGroupBox;
class QLabel;
class QProgressBar;

class frmProcessando : public Dialogos::Dialogo {
    Q_OBJECT
public:
    // The program's window, created on first use.
    static frmProcessando* instancia();
    // Whether it exists now.
    static bool existe();

    // The top-left corner, in twips, that centres a window of the given size
    // on the main window's rectangle (twips).
    static QPointF posicaoCentrada(const QRectF& menu, const QSizeF& janela);

    void pgMax(int32_t v) { m_max = v; }
    void pgMin(int32_t v) { m_min = v; }
    // Outside the bar's bounds the bar stays where it was.
    void SetValor(int32_t valor);
    // Applies the stored bounds and shows the window without waiting. False
    // (and nothing shown) when the minimum is above the maximum.
    bool ShowForm();
    // Unloads the window: the next use gets a fresh one.
    void UnloadForm();

    QGroupBox* Frame1;
    QLabel* Label1;
    QProgressBar* pgBar;

private:
    explicit frmProcessando(QWidget* parent = nullptr);
    void centrar();
    int32_t m_max = 0, m_min = 0;
};
