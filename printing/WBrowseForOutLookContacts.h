#pragma once
// WBrowseForOutLookContacts: the window in which the user ticks e-mail
// recipients and gets them back as one text joined by ", ". Two sources: the
// clients' and suppliers' addresses (through the view TEMP_Emails, created
// anew each time), or the contacts of the vCard files (.vcf) of a folder the
// user chooses.
#include <QDialog>

class CListViewManager;
class ListView;
class QPushButton;
class QWidget;

class WBrowseForOutLookContacts : public QDialog {
    Q_OBJECT
public:
    explicit WBrowseForOutLookContacts(QWidget* pai = nullptr);
    ~WBrowseForOutLookContacts() override;
    ListView* lvwContacts; // a check box on each row
    QWidget* fraBotoes;
    QPushButton* cmdCancelar;
    QPushButton* cmdSelecionar;

    // Empty when the user cancels or nothing could be read.
    static QString ShowForm(bool blnTabelaCliFor, QWidget* pai = nullptr);
    // Fill the list; false when nothing could be read.
    bool preencherClientesFornecedores();
    bool preencherVCard(const QString& pasta);
    // Confirm: false (with the warning) when no row is ticked.
    bool cmdSelecionar_Click();
    QString resultado() const { return m_resultado; }

private:
    // Widens the window when the screen font widens the list's columns.
    void ajustarLargura();
    CListViewManager* m_lista; // bound to lvwContacts at each filling
    bool m_cliFor = false;
    bool m_confirmado = false;
    QString m_resultado;
};

namespace EDiv {
// The recipients the user ticks in the picker, joined by ", ": the clients'
// and suppliers' addresses, or the contacts of a folder of vCard files.
QString BrowseForOutLookContacts(bool blnTabelaCliFor, QWidget* pai = nullptr);
} // namespace EDiv
