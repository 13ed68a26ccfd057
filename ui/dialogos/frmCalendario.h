#pragma once
// frmCalendario: picks a date on a month calendar, from 1 January of the
// working year on. Returns the chosen date ("dd-mm-yyyy"), the reference text
// unchanged when cancelled (also by the close box), or an empty text for
// "&Não definir Data".
#include "ui/dialogos/Comum.h"

#include <QDialog>

class QCalendarWidget;
class QPushButton;

class frmCalendario : public Dialogos::Dialogo {
    Q_OBJECT
public:
    // strDataRef_: the date to open on (blank: today); strNomeForm: the
    // caption (blank keeps "Calendário").
    static QString Calendario(const QString& strDataRef_, const QString& strNomeForm = QString());

    explicit frmCalendario(QWidget* parent = nullptr);
    void preparar(const QString& strDataRef_, const QString& strNomeForm);
    QString resultado() const;

    QCalendarWidget* MthCalendario;
    QPushButton* cmdSelecionar;
    QPushButton* cmdCancelar;
    QPushButton* cmdSemData;

private:
    QString m_escolhida;
    QString m_referencia;
};
