#pragma once
// Where the message generator shows its work: the progress lines of its
// header label (blue while it works, red when nothing was stored), the text it
// built, and the list rows that the list messages copy. The export window is
// one such display; RegistoExibicao keeps everything in memory for callers
// that show no window.
#include <QList>
#include <QString>
#include <QStringList>

class ExibicaoTarvoComNet {
public:
    virtual ~ExibicaoTarvoComNet() = default;
    // The label turns blue and its caption becomes the line and CR LF.
    virtual void iniciar(const QString& linha) = 0;
    // The line and CR LF appended to the caption.
    virtual void acrescentar(const QString& linha) = 0;
    virtual void marcarFalha() = 0;
    // The built message, shown whole.
    virtual void mostrarTexto(const QString& texto) = 0;
    // The rows of the hidden list: column 0 the item text, then sub-items 1...
    virtual const QList<QStringList>& lvwListaTMP() const = 0;
};

class RegistoExibicao : public ExibicaoTarvoComNet {
public:
    void iniciar(const QString& linha) override {
        cabecalho = linha + QStringLiteral("\r\n");
        falhou = false;
    }
    void acrescentar(const QString& linha) override { cabecalho += linha + QStringLiteral("\r\n"); }
    void marcarFalha() override { falhou = true; }
    void mostrarTexto(const QString& t) override { texto = t; }
    const QList<QStringList>& lvwListaTMP() const override { return linhas; }

    QString cabecalho;
    QString texto;
    bool falhou = false;
    QList<QStringList> linhas;
};
