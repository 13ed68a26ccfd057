/*
 * Holds two program-wide single windows, each kept through a QPointer and created on first use by
 * instancia(): the wait window, with its two message lines and a progress bar, and the hidden
 * picture store. The store keeps named QLabel pictures: 16 x 16 button pictures taken from the
 * current style's icons, two pictures drawn here, and empty scratch pictures. Callers read a
 * picture, load it from a table or store it into a table by the label's object name. The store's
 * file dialog and zip controls hand straight on to QFileDialog and the archive layer. On either
 * class, descarregar() schedules deletion and clears the pointer, so the next instancia() builds a
 * fresh window.
 */
#include "ui/dialogos/frmAguardar.h"

#include "core/FicheirosBD.h"
#include "core/Sessao.h"
#include "ui/EDivFormularios.h"
#include "ui/dialogos/Comum.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// A QPointer resets itself when its window is destroyed by any means, so existe() and instancia()
// never hand back a dangling pointer.
QPointer<frmAguardar> g_aguardar;
QPointer<AAA_frm_Suport> g_suporte;

QFont sansSerif(bool negrito) {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    f.setBold(negrito);
    return f;
}
} // namespace

// The window is made without a parent, so it is a top-level window that nothing else deletes; only
// descarregar removes it.
frmAguardar* frmAguardar::instancia() {
    if (!g_aguardar) g_aguardar = new frmAguardar();
    return g_aguardar;
}
bool frmAguardar::existe() {
    return !g_aguardar.isNull();
}
void frmAguardar::descarregar() {
    if (g_aguardar) {
        g_aguardar->hide();
        // deleteLater is used rather than delete, so a call made while the window is handling one
        // of its own events does not destroy it in mid-event. The clear() that follows makes
        // existe() answer false at once, although the object lives on until the event loop runs.
        g_aguardar->deleteLater();
        g_aguardar.clear();
    }
}

frmAguardar::frmAguardar(QWidget* parent) : QDialog(parent) {
    setObjectName("frmAguardar");
    // CustomizeWindowHint together with only a title hint leaves the title bar without a close
    // box, so the user cannot dismiss the window.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The caption only: the session's company name is not written here.
    setWindowTitle(strSessaoNomeEmpresa.isEmpty() ? QStringLiteral("Em Processamento")
                                                  : strSessaoNomeEmpresa);
    lblMensagem = new QLabel(QStringLiteral("Em processamento"), this);
    lblMensagem->setObjectName("lblMensagem");
    lblMensagem->setFont(sansSerif(true));
    lblMensagemB = new QLabel(QStringLiteral("Aguarde Por Favor..."), this);
    lblMensagemB->setObjectName("lblMensagemB");
    lblMensagemB->setFont(sansSerif(false));
    prgBarras = new QProgressBar(this);
    prgBarras->setObjectName("prgBarras");
    prgBarras->setRange(0, 100);
    prgBarras->setTextVisible(false);
    prgBarras->setFixedHeight(EDiv::pixels(250));
    // The bar stays hidden until A_Mensagem is given a maximum above 0. Nothing here hides it
    // again, so once shown it stays for later messages.
    prgBarras->hide();
    auto* l = new QVBoxLayout(this);
    l->addWidget(lblMensagem);
    l->addWidget(lblMensagemB);
    l->addWidget(prgBarras);
    setFixedSize(EDiv::pixels(4755), EDiv::pixels(1140));
    Dialogos::prepararDialogo(this);
}

bool frmAguardar::A_Mensagem(const QString& strMensagemA, const QString& strMensagemB,
                             int32_t lngValorMax_PRG, int32_t lngValor_PRG) {
    lblMensagem->setText(strMensagemA);
    // Each label is repainted at once, because a long task running on the GUI thread leaves the
    // event loop no chance to paint the new text.
    lblMensagem->repaint();
    lblMensagemB->setText(strMensagemB);
    lblMensagemB->repaint();
    // A maximum of 0 or less keeps the bar's previous maximum and visibility. A positive one also
    // resets the bar to 0 before the value below is applied.
    if (lngValorMax_PRG > 0) {
        prgBarras->setMaximum(lngValorMax_PRG);
        prgBarras->setValue(0);
        prgBarras->setVisible(true);
    }
    // For example, A_Mensagem(a, b, 200, 50) sets the range to 0..200, so 50 lies inside it: the
    // bar moves and the call returns true. A later call with a maximum of 0 and a value of 250
    // finds 250 outside 0..200: the bar stays where it was and the call returns false.
    const bool dentro = lngValor_PRG >= prgBarras->minimum() && lngValor_PRG <= prgBarras->maximum();
    if (dentro) prgBarras->setValue(lngValor_PRG);
    prgBarras->repaint();
    raise();
    return dentro;
}

// ---- picture store

namespace {
// Pairs a label's object name with the standard style icon drawn into it.
struct Imagem {
    const char* nome;
    QStyle::StandardPixmap icone;
};
// The button pictures, from the style's own icons.
const Imagem kBotoes[] = {
    {"picAdicionar", QStyle::SP_FileDialogNewFolder},
    {"picAlterar", QStyle::SP_FileDialogDetailedView},
    {"picEliminar", QStyle::SP_TrashIcon},
    {"picVer", QStyle::SP_FileDialogContentsView},
    {"picPesquisar", QStyle::SP_FileDialogListView},
    {"picRefresh", QStyle::SP_BrowserReload},
    {"picFechar", QStyle::SP_DialogCloseButton},
    {"picCancelar", QStyle::SP_DialogCancelButton},
    {"picAnalise", QStyle::SP_FileDialogInfoView},
    {"picGravar", QStyle::SP_DialogSaveButton},
    {"picOk", QStyle::SP_DialogOkButton},
    {"picAgenda", QStyle::SP_FileDialogStart},
    {"picAnterior", QStyle::SP_ArrowBack},
    {"picSeguinte", QStyle::SP_ArrowForward},
    {"picInverter", QStyle::SP_BrowserStop},
    {"picImprimir", QStyle::SP_DriveFDIcon},
    {"picImportar", QStyle::SP_ArrowDown},
    {"picCopiar", QStyle::SP_FileLinkIcon},
    {"picCalcular", QStyle::SP_ComputerIcon},
    {"picSelectAll", QStyle::SP_DialogYesButton},
    {"picFicheiro", QStyle::SP_FileIcon},
};

// The painter's origin is moved to (237, 209), half of 474 x 418, so the stamp turned by -30
// degrees stays centred. The 420 x 120 frame and the centred text are drawn in that turned frame.
QPixmap carimboAnulado() {
    QPixmap p(474, 418);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.translate(237, 209);
    g.rotate(-30);
    g.setPen(QPen(QColor(200, 0, 0), 10));
    g.drawRoundedRect(QRectF(-210, -60, 420, 120), 20, 20);
    QFont f(QStringLiteral("Sans Serif"));
    f.setPixelSize(80);
    f.setBold(true);
    g.setFont(f);
    g.drawText(QRectF(-210, -60, 420, 120), Qt::AlignCenter, QStringLiteral("ANULADO"));
    return p;
}

// A white picture with the body's outline and a text label for each part, each placed at a fixed
// point.
QPixmap viatura() {
    QPixmap p(640, 356);
    p.fill(Qt::white);
    QPainter g(&p);
    g.setPen(QPen(Qt::black, 2));
    g.drawRoundedRect(QRectF(60, 78, 520, 200), 60, 60);
    g.drawRect(QRectF(230, 98, 180, 160));
    QFont f(QStringLiteral("Sans Serif"));
    f.setPixelSize(14);
    g.setFont(f);
    const std::pair<QPointF, const char*> partes[] = {
        {{90, 180}, "Capot"},           {{250, 180}, "Tejadilho"},   {{450, 180}, "Mala"},
        {{180, 110}, "Porta"},          {{180, 260}, "Porta"},       {{90, 100}, "Farol"},
        {{540, 100}, "Farolim"},        {{20, 180}, "Pára-choques"}, {{190, 180}, "Pára-brisas"},
        {{420, 140}, "Vidro traseiro"}, {{100, 60}, "Guarda-lamas"}, {{470, 320}, "Roda suplente"},
    };
    for (const auto& [ponto, texto] : partes)
        g.drawText(ponto, QString::fromUtf8(texto));
    return p;
}
} // namespace

AAA_frm_Suport* AAA_frm_Suport::instancia() {
    if (!g_suporte) g_suporte = new AAA_frm_Suport();
    return g_suporte;
}
bool AAA_frm_Suport::existe() {
    return !g_suporte.isNull();
}
void AAA_frm_Suport::descarregar() {
    if (g_suporte) {
        g_suporte->deleteLater();
        g_suporte.clear();
    }
}

// The nova lambda makes a direct child label named after the picture and sized to it. imagem,
// lerImagem and gravarImagem look labels up by that name among direct children only, so these
// names are the keys callers use.
AAA_frm_Suport::AAA_frm_Suport(QWidget* parent) : QWidget(parent) {
    setObjectName("AAA_frm_Suport");
    setWindowTitle(QStringLiteral("Form1"));
    QStyle* estilo = QApplication::style();
    auto nova = [this](const QString& nome, const QPixmap& p) {
        auto* l = new QLabel(this);
        l->setObjectName(nome);
        l->setPixmap(p);
        l->resize(p.size());
    };
    for (const Imagem& i : kBotoes) {
        // Some of the style's icons are narrower than 16 x 16: centred on a 16 x 16 picture.
        QPixmap p(16, 16);
        p.fill(Qt::transparent);
        QPainter g(&p);
        estilo->standardIcon(i.icone).paint(&g, QRect(0, 0, 16, 16));
        // The painter is ended before the pixmap is handed to the label, so all drawing on it is
        // finished first.
        g.end();
        nova(QString::fromLatin1(i.nome), p);
    }
    nova(QStringLiteral("picAnulado"), carimboAnulado());
    nova(QStringLiteral("picCarro"), viatura());
    // These start as null pixmaps; lerImagem and gravarImagem fill them later by name.
    nova(QStringLiteral("picTMP"), QPixmap());
    nova(QStringLiteral("PicGrafico"), QPixmap());
    nova(QStringLiteral("imgImagem"), QPixmap());
    rtfTEMP = new QTextEdit(this);
    rtfTEMP->setObjectName("rtfTEMP");
    dlgFiles = new DialogoFicheiros(this);
    dlgFiles->setObjectName("dlgFiles");
    Zip = new ControloZip(this);
    Zip->setObjectName("Zip");
    UnZip = new ControloUnZip(this);
    UnZip->setObjectName("UnZip");
    CarregaImagemViatura();
}

QPixmap AAA_frm_Suport::imagem(const QString& nomeControlo) {
    // Going through instancia() means that reading a picture creates the store if it does not
    // exist yet.
    auto* l = instancia()->findChild<QLabel*>(nomeControlo, Qt::FindDirectChildrenOnly);
    return l ? l->pixmap() : QPixmap();
}

bool AAA_frm_Suport::lerImagem(const QString& nomeControlo, db::Ligacao& lig, const QString& tabela,
                               const QString& campo, const QString& condicao, const QVariantList& params) {
    auto* l = instancia()->findChild<QLabel*>(nomeControlo, Qt::FindDirectChildrenOnly);
    if (!l) return false;
    const auto imagem = EDiv::GetImagemFromTable(lig, tabela, campo, condicao, params);
    // When the table read gives nothing, the call returns false and the label keeps its current
    // picture.
    if (!imagem) return false;
    l->setPixmap(QPixmap::fromImage(*imagem));
    return true;
}

bool AAA_frm_Suport::gravarImagem(const QString& nomeControlo, const QString& ficheiro, db::Ligacao& lig,
                                  const QString& tabela, const QString& campo, const QString& condicao,
                                  const QVariantList& params) {
    auto* l = instancia()->findChild<QLabel*>(nomeControlo, Qt::FindDirectChildrenOnly);
    if (!l) return false;
    // The label's current picture is handed to AddImagemToTable, which can change it. Only after
    // it succeeds is the result shown in the label; on failure the label is left as it was.
    QImage imagem = l->pixmap().toImage();
    if (!EDiv::AddImagemToTable(ficheiro, imagem, lig, tabela, campo, condicao, params)) return false;
    l->setPixmap(QPixmap::fromImage(imagem));
    return true;
}

QVariant AAA_frm_Suport::CarregaImagemViatura() {
    return QVariant();
}

QString DialogoFicheiros::abrir(QWidget* dono, const QString& titulo, const QString& pasta,
                                const QString& filtro) const {
    // QFileDialog returns an empty string when the user cancels.
    return QFileDialog::getOpenFileName(dono, titulo, pasta, filtro);
}

QString DialogoFicheiros::gravar(QWidget* dono, const QString& titulo, const QString& pasta,
                                 const QString& filtro) const {
    return QFileDialog::getSaveFileName(dono, titulo, pasta, filtro);
}

bool ControloZip::comprimir(const QString& arquivo, const QList<Zip::Entrada>& entradas,
                            QString* erro) const {
    return Zip::comprimir(arquivo, entradas, erro);
}

bool ControloUnZip::extrair(const QString& arquivo, const QString& pasta, QStringList* extraidos,
                            QString* erro) const {
    return Zip::extrair(arquivo, pasta, extraidos, erro);
}
