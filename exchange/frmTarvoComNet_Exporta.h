#pragma once
// The window that files one document, or one disk file, as a message of the
// document exchange. Exporta_Documento decides whether the document may go
// (AceitaExporta, silent on a refusal) and then shows the window modally for
// the user to press "&Exportar", or exports at once. While it exports, the
// window is the generator's display: progress in lblCabecalho, the built text
// in rtfFicheiro, the document lines it carries in lvwListaTMP(). One shared
// instance, created on first use and released when it unloads.
#include "ui/JanelaPartilhada.h"
#include "exchange/ExibicaoTarvoComNet.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <array>

class ListView;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// Whether a document may be filed as a message of type strTipoTransac: the
// company has an exchange code, the client takes the document type, the
// receiver has an exchange identifier, the user may send the type, the
// document type affects the client's account. Every value is bound.
bool AceitaExporta(const QString& strTipoTransac, const QString& strCodigoEntidade,
                   const QString& strTipoDocumento, const QString& strCliFor);

// The year a document's date text gives the message: today's year for an
// empty text, empty for a text that is no date.
QString AnoDoDocumento(const QString& strData);

class frmTarvoComNet_Exporta : public QDialog, public ExibicaoTarvoComNet {
    Q_OBJECT
public:
    // The shared instance, created and loaded when there is none.
    static frmTarvoComNet_Exporta* instancia();
    // The loaded instance, or null.
    static frmTarvoComNet_Exporta* aberta();
    ~frmTarvoComNet_Exporta() override;

    // Files the document: refused silently by the acceptance rules; shown
    // modally when blnMostraFORM, otherwise exported at once. The window is
    // unloaded when it returns.
    void Exporta_Documento(const QString& strTipoTransac, const QString& strCodigoEntidade,
                           const QString& strTipoDocumento, const QString& strNumDocumento,
                           const QString& strGDataDocumento, const QString& strTexto, const QString& strCliFor,
                           bool blnModuloVendedores, ListView* LVW_Lista, const QString& strAnexo1,
                           const QString& strNomeFicheiro1, const QString& strAnexo2,
                           const QString& strNomeFicheiro2, const QString& strCodigoEntidade_TCN,
                           bool blnMostraFORM);

    void cmdExportar_Click();
    void cmdFechar_Click();

    // The generator's display.
    void iniciar(const QString& linha) override;
    void acrescentar(const QString& linha) override;
    void marcarFalha() override;
    void mostrarTexto(const QString& texto) override;
    const QList<QStringList>& lvwListaTMP() const override { return m_lvwListaTMP; }

    QTabWidget* tabPagina;
    std::array<QLabel*, 4> Label9{}; // indexes 0, 1 and 3
    QComboBox* cmbTipo;
    QLabel* lblTipoDoc;
    QLabel* lblNumero;
    QLabel* lblData;
    QLabel* lblCabecalho;
    QPushButton* cmdExportar;
    QCheckBox* chkFechaJanela;
    QPushButton* cmdFechar;
    QPlainTextEdit* rtfFicheiro;
    // Value holders, never shown.
    QLabel* lblCodigoEntidade;
    QLabel* lblCodigoEntidade_TCN;
    QPlainTextEdit* rtfTextoGeralApoio;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    friend struct JanelaPartilhada<frmTarvoComNet_Exporta>;
    frmTarvoComNet_Exporta();
    void Form_Load();
    // Saves the setting and releases the shared instance; the window is
    // deleted once control is back in the event loop.
    void Descarregar();

    QList<QStringList> m_lvwListaTMP;
    QString m_strCliFor;
    bool m_blnModuloVendedores = false;
    QString m_strAnexo1, m_strNomeFicheiro1, m_strAnexo2, m_strNomeFicheiro2;
    bool m_descarregado = false;
};
