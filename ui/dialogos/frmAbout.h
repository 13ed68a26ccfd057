#pragma once
// frmAbout: the about box: the product title, the program's version and its
// legal notice. Enter, Esc, "OK" and the close box close it.
#include "ui/dialogos/Comum.h"

#include <QDialog>

class QLabel;
class QPushButton;

class frmAbout : public Dialogos::Dialogo {
    Q_OBJECT
public:
    // "Versão 4.0.311" from "4.0.311" (or "04.00.0311"): each number plain,
    // without leading zeros; missing numbers are 0.
    static QString textoVersao(const QString& versao);
    // The legal notice of the program's version information; the program sets it.
    static QString avisoLegal;

    explicit frmAbout(QWidget* parent = nullptr);

    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* lblCR;
    QPushButton* cmdOk;
};
