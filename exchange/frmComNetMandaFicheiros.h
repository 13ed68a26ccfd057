#pragma once
// The window that sends a disk file to a client, supplier or delegate of the
// document exchange (a "1006" message filed through the export window) or,
// opened on a received message with AbrirRegisto, shows who sent it, opens
// its attached file and, when it closes, asks whether the reception is
// confirmed. One shared instance, released when it unloads.
#include "ui/JanelaPartilhada.h"
#include <QDialog>
#include <array>
#include <cstdint>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class frmComNetMandaFicheiros : public QDialog {
    Q_OBJECT
public:
    // The shared instance, created and loaded when there is none.
    static frmComNetMandaFicheiros* instancia();
    // The loaded instance, or null.
    static frmComNetMandaFicheiros* aberta();
    ~frmComNetMandaFicheiros() override;

    // Opens the received message n.º lngNumReGGG in view mode, modally; the
    // window is unloaded when it returns.
    void AbrirRegisto(int32_t lngNumReGGG);

    // The open-file dialog; tests replace it. Answers the chosen path, empty
    // when cancelled.
    using DialogoFicheiro = QString (*)(QWidget* pai, const QString& pastaInicial);
    static DialogoFicheiro dlgFiles;

    // Event handlers, public so that the window can be driven headless.
    void optTipo_Click();
    void cmdCliente_Click();
    void txtCliente_LostFocus();
    void cmdObserva_Click();
    void cmdFicheiroTXT_Click();
    void txtCaminho_LostFocus();
    void cmdEnviar_Click();
    void cmdVisualizar_Click();
    void cmdFechar_Click();

    std::array<QLabel*, 4> Label2{};
    QRadioButton* optCliente;
    QRadioButton* optFornecedor;
    QRadioButton* optDelegados;
    QLineEdit* txtCliente;
    QPushButton* cmdCliente;
    QLabel* lblCliente;
    QLabel* lblID_TarvoComNet;
    QPlainTextEdit* txtObservacao;
    QPushButton* cmdObserva;
    QFrame* fraCaminho;
    QLineEdit* txtCaminho;
    QPushButton* cmdFicheiroTXT;
    QPushButton* cmdEnviar;
    QPushButton* cmdVisualizar;
    QPushButton* cmdFechar;

    // The received message's number (0 in send mode), whether a send is under
    // way, and, in view mode, why the message cannot be trusted (empty when
    // it can).
    int32_t numRegisto() const { return m_lngNumRegisto; }
    bool aEnviar() const { return m_blnEnviando; }
    const QString& motivoRecusa() const { return m_motivoRecusa; }

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;
    void closeEvent(QCloseEvent* e) override;

private:
    friend struct JanelaPartilhada<frmComNetMandaFicheiros>;
    frmComNetMandaFicheiros();
    void Form_Load();
    void Descarregar();
    // The kind of entity chosen: its table and its letter.
    const char* tabelaEntidade() const;
    QString letraEntidade() const;
    // The lookup of the chosen kind, validating or browsing.
    void pesquisar(bool browse);
    void avisar(const QString& texto) const;

    int32_t m_lngNumRegisto = 0;
    bool m_blnEnviando = false;
    QString m_motivoRecusa;
    // Why the last "&Visualizar" wrote no file; empty once one was written.
    QString m_anexoNaoGravado;
    bool m_descarregado = false;
    bool m_emAbertura = false;
};
