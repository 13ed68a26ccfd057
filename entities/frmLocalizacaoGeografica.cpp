/*
 * Edits latitude, longitude and altitude in a small modal form. Abrir copies the caller's strings
 * into the fields, runs the dialog, and writes the fields back only when Continuar has set
 * m_confirmado.
 */
#include "entities/frmLocalizacaoGeografica.h"

#include "entities/JanelasMoradas.h"

#include <QFormLayout>
#include <QHBoxLayout>

frmLocalizacaoGeografica::frmLocalizacaoGeografica(QWidget* parent) : QDialog(parent) {
    JanelasMoradas::prepararDialogo(this, "frmLocalizacaoGeografica", QStringLiteral("Localização Geográfica"), false);
    auto* form = new QFormLayout(this);
    // The table holds the addresses of the member pointers, so one loop creates all three fields
    // with the same 20-character limit and right alignment. It also sets each field's row caption.
    const struct {
        QLineEdit** campo;
        const char* nome;
        const char* caption;
    } campos[] = {{&txtLatitude, "txtLatitude", "Latitude"},
                  {&txtLongitude, "txtLongitude", "Longitude"},
                  {&txtAltitude, "txtAltitude", "Altitude"}};
    for (const auto& c : campos) {
        *c.campo = JanelasMoradas::criar<QLineEdit>(this, c.nome);
        (*c.campo)->setMaxLength(20);
        (*c.campo)->setAlignment(Qt::AlignRight);
        form->addRow(QString::fromLatin1(c.caption), *c.campo);
    }
    cmdContinuar = JanelasMoradas::botao(this, "cmdContinuar", QStringLiteral("Continua&r"));
    cmdCancelar = JanelasMoradas::botao(this, "cmdCancelar", QStringLiteral("&Cancelar"));
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(cmdContinuar);
    botoes->addWidget(cmdCancelar);
    form->addRow(botoes);
    connect(cmdContinuar, &QPushButton::clicked, this, [this] {
        m_confirmado = true;
        accept();
    });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] {
        m_confirmado = false;
        reject();
    });
    JanelasMoradas::finalizar(this);
}

void frmLocalizacaoGeografica::Abrir(QString& strLatitude, QString& strLongitude, QString& strAltitude) {
    frmLocalizacaoGeografica f;
    f.txtLatitude->setText(strLatitude);
    f.txtLongitude->setText(strLongitude);
    f.txtAltitude->setText(strAltitude);
    f.m_confirmado = false;
    f.exec();
    // Cancelar or closing the window leaves m_confirmado false, so the caller's strings stay
    // exactly as passed.
    if (!f.m_confirmado) return;
    strLatitude = f.txtLatitude->text();
    strLongitude = f.txtLongitude->text();
    strAltitude = f.txtAltitude->text();
}
