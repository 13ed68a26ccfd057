/*
 * Builds a date-picking dialog around a month calendar and returns a date as text. Calendario
 * creates the dialog on the stack, calls preparar to set the reference date and the lower limit,
 * runs it modally, then reads resultado. Each of the three buttons only sets m_escolhida and
 * m_referencia and hides the dialog, which ends exec. resultado falls back to the reference when
 * nothing was chosen, so Cancelar yields the reference and Não definir Data yields an empty text.
 */
#include "ui/dialogos/frmCalendario.h"

#include "core/ConversaoTexto.h"
#include "core/Sessao.h"
#include "ui/dialogos/Comum.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

frmCalendario::frmCalendario(QWidget* parent) : Dialogo(parent) {
    setObjectName("frmCalendario");
    setWindowTitle(QStringLiteral("Calendário"));
    MthCalendario = new QCalendarWidget(this);
    MthCalendario->setObjectName("MthCalendario");
    MthCalendario->setLocale(QLocale(QLocale::Portuguese, QLocale::Portugal));
    MthCalendario->setFirstDayOfWeek(Qt::Monday);
    MthCalendario->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    cmdSelecionar = new QPushButton(QStringLiteral("&Selecionar"), this);
    cmdSelecionar->setObjectName("cmdSelecionar");
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar->setObjectName("cmdCancelar");
    cmdSemData = new QPushButton(QStringLiteral("&Não definir Data"), this);
    cmdSemData->setObjectName("cmdSemData");
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(cmdSelecionar);
    botoes->addWidget(cmdCancelar);
    botoes->addWidget(cmdSemData);
    auto* l = new QVBoxLayout(this);
    l->addWidget(MthCalendario);
    l->addLayout(botoes);
    setTabOrder(MthCalendario, cmdSelecionar);
    setTabOrder(cmdSelecionar, cmdCancelar);
    setTabOrder(cmdCancelar, cmdSemData);

    // The selected date is formatted as day-month-year with dashes, e.g. 5 March 2024 gives
    // "05-03-2024".
    connect(cmdSelecionar, &QPushButton::clicked, this, [this] {
        m_escolhida = MthCalendario->selectedDate().toString(QStringLiteral("dd-MM-yyyy"));
        hide();
    });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] {
        m_escolhida.clear();
        hide();
    });
    // Clearing the reference as well is what makes resultado return an empty text instead of the
    // date the dialog opened on.
    connect(cmdSemData, &QPushButton::clicked, this, [this] {
        m_escolhida.clear();
        m_referencia.clear();
        hide();
    });
    // A click on a day moves focus to Selecionar, ready to confirm the date just picked.
    connect(MthCalendario, &QCalendarWidget::clicked, this, [this] { cmdSelecionar->setFocus(); });
    Dialogos::prepararDialogo(this);
}

// Must run before exec: it resets the choice, so a reused dialog never returns an earlier pick.
// When "01-01-" plus strAnoCalculo does not parse, the calendar's minimum is left as it was.
void frmCalendario::preparar(const QString& strDataRef_, const QString& strNomeForm) {
    m_referencia = strDataRef_;
    m_escolhida.clear();
    if (const auto minimo = ConversaoTexto::lerData(QStringLiteral("01-01-") + strAnoCalculo))
        MthCalendario->setMinimumDate(*minimo);
    // A blank reference opens on today; a non-blank one that does not parse becomes an invalid
    // date, which the check below skips.
    QDate d = ConversaoTexto::hoje();
    if (!ConversaoTexto::emBranco(strDataRef_)) {
        const auto ref = ConversaoTexto::lerData(strDataRef_);
        d = ref ? *ref : QDate();
    }
    // A reference that is no date, or before the lower limit, leaves the
    // calendar where it is.
    if (d.isValid() && d >= MthCalendario->minimumDate()) MthCalendario->setSelectedDate(d);
    if (!ConversaoTexto::emBranco(strNomeForm)) setWindowTitle(strNomeForm);
}

// A non-blank choice wins. Otherwise the reference comes back, e.g. "10-02-2023" after Cancelar,
// or empty after Não definir Data.
QString frmCalendario::resultado() const {
    return ConversaoTexto::emBranco(m_escolhida) ? m_referencia : m_escolhida;
}

QString frmCalendario::Calendario(const QString& strDataRef_, const QString& strNomeForm) {
    frmCalendario janela(QApplication::activeWindow());
    janela.preparar(strDataRef_, strNomeForm);
    janela.exec(); // the close box, like Esc, ends it as a cancel: nothing chosen
    return janela.resultado();
}
