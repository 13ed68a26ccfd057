#include "ui/JanelasPrompt.h"

#include "ui/WAlert1.h"
#include "ui/frmMsgBox.h"
#include "ui/frmMsgINFORMA.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>

namespace {
// The icons a request names in extra "icone".
QMessageBox::Icon icone(const QString& nome) {
    static const QMap<QString, QMessageBox::Icon> icones{
        {QStringLiteral("critico"), QMessageBox::Critical},
        {QStringLiteral("exclamacao"), QMessageBox::Warning},
        {QStringLiteral("informacao"), QMessageBox::Information},
        {QStringLiteral("pergunta"), QMessageBox::Question}};
    return icones.value(nome, QMessageBox::NoIcon);
}

// The plain message box: the request's buttons, OK when it has none; answers
// the 1-based button, the cancel button (or the default) when closed.
int caixaSimples(const Prompt::Pedido& p) {
    QMessageBox caixa;
    caixa.setWindowTitle(p.titulo);
    // Line breaks are carriage returns, alone or followed by a line feed.
    caixa.setText(QString(p.texto)
                      .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                      .replace(QLatin1Char('\r'), QLatin1Char('\n')));
    caixa.setIcon(icone(p.extra.value(QStringLiteral("icone")).toString()));
    const QStringList legendas = p.botoes.isEmpty() ? QStringList{QStringLiteral("OK")} : p.botoes;
    QList<QAbstractButton*> botoes;
    for (const QString& l : legendas)
        botoes << caixa.addButton(l, QMessageBox::AcceptRole);
    if (p.botaoDefeito >= 1 && p.botaoDefeito <= botoes.size())
        caixa.setDefaultButton(qobject_cast<QPushButton*>(botoes[p.botaoDefeito - 1]));
    const int cancelar = p.botaoCancelar > 0 ? p.botaoCancelar : p.botaoDefeito;
    if (cancelar >= 1 && cancelar <= botoes.size()) caixa.setEscapeButton(botoes[cancelar - 1]);
    caixa.exec();
    const int i = int(botoes.indexOf(caixa.clickedButton()));
    return i >= 0 ? i + 1 : cancelar;
}
} // namespace

namespace JanelasPrompt {
int responder(const Prompt::Pedido& p) {
    switch (p.tipo) {
    case Prompt::Tipo::Informacao:
        return frmMsgINFORMA::responder(p);
    case Prompt::Tipo::Pergunta:
        return frmMsgBox::responder(p);
    case Prompt::Tipo::Escolha:
        return WAlert1::responder(p);
    case Prompt::Tipo::Mensagem:
        return caixaSimples(p);
    }
    return p.botaoDefeito;
}

void instalar() {
    Prompt::instalar(&responder);
}
} // namespace JanelasPrompt
