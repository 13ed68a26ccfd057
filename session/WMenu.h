#pragma once
// The main window WMenu: MDI area, the program's menus (every window command
// through the rights gate), the status bar with its 1-second timer, the
// 10-second version watch, the in-use mark and the program's tables.
#include <QDateTime>
#include <QMainWindow>
#include <QPointer>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QProgressBar;
class QTimer;
class frmImagemNova;

// Pending list-view commands of the popup menu ListView_Inverte.
inline bool blnLvwInverte = false;
inline bool blnLvwLiga = false;
inline bool blnLvwDesliga = false;

class WMenu : public QMainWindow {
    Q_OBJECT
public:
    static inline const QString kCaption = QString::fromUtf8("Menu Principal - Exportação TMN");

    explicit WMenu(QWidget* pai = nullptr);
    ~WMenu() override;

    // The load steps; false when the program was ended by them.
    bool carregar();

    QMdiArea* mdiArea;
    QStatusBar* StatusBar1;
    QLabel* painel[5];
    QProgressBar* prgMenu;
    QTimer* Timer1;
    QTimer* tmrVersao;
    QMenu* mnuEquivalencias;
    QMenu* mnuListagens;
    QMenu* mnuUtilitarios;
    QMenu* ListView_Inverte;
    QAction* mnuExportacao;
    QAction* mnuDefImpressorass;
    QAction* Informa;
    QAction* LogOff;

    // The window command of the menus: the form of that name through the gate.
    // Answers the subwindow shown, or null.
    QMdiSubWindow* abrirJanela(const QString& nomeForm, const QString& strCaption);
    frmImagemNova* fundo() const { return m_fundo; }

    void Timer1_Timer();
    // A moment as the status bar shows it: the user's regional date and time.
    static QString dataHoraRegional(const QDateTime& t);
    void tmrVersao_Timer();

signals:
    void fechada(); // log-off: the login window takes over

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QPointer<frmImagemNova> m_fundo;
    bool m_fechada = false;
};

// The main window's backdrop: paints the program's picture as the MDI area's
// background, so it is always behind the child windows; runs the tax-authority certificate
// check when it is created.
class frmImagemNova : public QWidget {
    Q_OBJECT
public:
    explicit frmImagemNova(QWidget* pai = nullptr);
    void ResizeForm();
    QLabel* imgImagem;
    // The program's picture (a neutral one when the table has none).
    static QPixmap imagemDoPrograma(const QString& codigoPrograma, const QSize& tamanho, bool* encontrada = nullptr);
};
