/*
 * Builds the about box: a bold title, a version line made by textoVersao from the application's
 * version string, and the legal notice from the static avisoLegal, above an OK button that accepts
 * the dialog.
 */
#include "ui/dialogos/frmAbout.h"

#include "ui/EDivFormularios.h"
#include "ui/dialogos/Comum.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Read only while a box is being built, so it must be set before the box is made; changing it
// later leaves an open box's notice as it was.
QString frmAbout::avisoLegal;

QString frmAbout::textoVersao(const QString& versao) {
    const QStringList partes = versao.split(u'.');
    QStringList numeros;
    for (int i = 0; i < 3; ++i)
        numeros << QString::number(i < partes.size() ? partes.at(i).trimmed().toLongLong() : 0);
    return QStringLiteral("Versão ") + numeros.join(u'.');
}

frmAbout::frmAbout(QWidget* parent) : Dialogo(parent) {
    setObjectName("frmAbout");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("Informações ") + QCoreApplication::applicationName());
    lblTitle = new QLabel(QStringLiteral("WQuorvant 2000"), this);
    lblTitle->setObjectName("lblTitle");
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    lblTitle->setFont(f);
    lblVersion = new QLabel(textoVersao(QCoreApplication::applicationVersion()), this);
    lblVersion->setObjectName("lblVersion");
    lblCR = new QLabel(avisoLegal, this);
    lblCR->setObjectName("lblCR");
    lblCR->setWordWrap(true);
    const QString destaque = QStringLiteral("color: palette(highlight);");
    lblVersion->setStyleSheet(destaque);
    lblCR->setStyleSheet(destaque);
    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName("cmdOk");
    cmdOk->setDefault(true);
    cmdOk->setFixedWidth(EDiv::pixels(1260));
    // Marks OK as the cancel button as well as the default one, so Esc and Enter both close the
    // box.
    EDiv::setCancel(cmdOk, true);
    auto* baixo = new QHBoxLayout;
    baixo->addWidget(lblCR, 1);
    baixo->addWidget(cmdOk, 0, Qt::AlignBottom);
    auto* l = new QVBoxLayout(this);
    l->addWidget(lblTitle);
    l->addWidget(lblVersion);
    l->addStretch();
    l->addLayout(baixo);
    setFixedSize(EDiv::pixels(5715), EDiv::pixels(3735));
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    Dialogos::prepararDialogo(this);
}
