/*
 * Helpers that forms call to fill combos and option lists from the database, put pictures on
 * buttons, lay out and fill table grids, and fit pictures. Others show a progress window, close or
 * enable open forms, and enable or colour controls chosen by their name prefix. Forms are found
 * among named top-level widgets and the widgets inside MDI subwindows. Controls are classified by
 * prefixes such as CMD or EVAL, then filtered through a TiposControlo. Colours are integers with
 * red in the low byte, converted by corQt. Most functions answer an empty QVariant or QString
 * whatever they did.
 */
#include "ui/listas/KilmoControlos.h"

#include "core/CaixaMensagem.h"
#include "core/Sessao.h"
#include "platform/Definicoes.h"
#include "ui/EDivFormularios.h"
#include "ui/KilmoFormularios.h"
#include "ui/dialogos/Inteiro.h"
#include "ui/dialogos/SelOpta.h"
#include "ui/dialogos/Valor.h"
#include "ui/dialogos/frmAguardar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QInputDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QTableWidget>
#include <cmath>

namespace Kilmo {
namespace {
// Red is the low byte, then green, then blue: 0x0000FF is pure red.
QColor corQt(int64_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// Table and column names from callers are used only when the catalogue knows them.
bool nomesConhecidos(db::Ligacao& lig, const QString& tabela, const QStringList& colunas) {
    // One unknown column rejects the whole set, so callers build no query at all.
    if (!lig.existeTabela(tabela.trimmed())) return false;
    for (const QString& c : colunas)
        if (!lig.existeColuna(tabela.trimmed(), c.trimmed())) return false;
    return true;
}

// ---- button pictures
struct Regra {
    const char* chave;
    const char* imagem;
};
// Keys are letters 4 to 8 of the lower-cased object name, as cut by imagemDoNome. The first
// matching rule wins.
const Regra kPorNome[] = {
    {"actua", "picGravar"},    {"adici", "picAdicionar"}, {"forne", "picAdicionar"}, {"agend", "picAgenda"},
    {"alter", "picAlterar"},   {"anali", "picAnalise"},   {"histo", "picAnalise"},   {"anula", "picEliminar"},
    {"anter", "picAnterior"},  {"calcu", "picCalcular"},  {"dimen", "picCalcular"},  {"cance", "picCancelar"},
    {"carre", "picRefresh"},   {"clona", "picCopiar"},    {"confi", "picCalcular"},  {"conti", "picOk"},
    {"copia", "picCopiar"},    {"criar", "picAdicionar"}, {"efect", "picOk"},        {"elimi", "picEliminar"},
    {"execu", "picOk"},        {"expor", "picOk"},        {"fecha", "picFechar"},    {"fiche", "picFicheiro"},
    {"grava", "picGravar"},    {"lanca", "picGravar"},    {"impor", "picImportar"},  {"impri", "picImprimir"},
    {"impre", "picImprimir"},  {"inver", "picInverter"},  {"movim", "picPesquisar"}, {"ok", "picOk"},
    {"pesqu", "picPesquisar"}, {"procu", "picPesquisar"}, {"proce", "picGravar"},    {"proxi", "picSeguinte"},
    {"refre", "picRefresh"},   {"remov", "picEliminar"},  {"repor", "picInverter"},  {"sair", "picFechar"},
    {"scan", "picAdicionar"},  {"segui", "picSeguinte"},  {"selec", "picOk"},        {"sim", "picOk"},
    {"todos", "picSelectAll"}, {"trasf", "picOk"},        {"ver*", "picVer"},        {"volta", "picAnterior"},
};
// Caption rules: a trailing "*" tests the caption's beginning.
const Regra kPorLegenda[] = {
    {"cancelar", "picCancelar"}, {"não", "picCancelar"}, {"fecha documento", "picOk"}, {"ok", "picOk"},
    {"selec*", "picOk"},         {"sim", "picOk"},       {"continuar", "picOk"},       {"documento em aberto", "picAlterar"},
    {"todos", "picSelectAll"},   {"anula*", "picEliminar"}, {"inverte*", "picInverter"},
};

// A linear scan in table order. A key ending in "*" matches a prefix, and any other key must equal
// the whole text.
QString procurar(const Regra* regras, size_t n, const QString& texto) {
    for (size_t i = 0; i < n; ++i) {
        const QString chave = QString::fromUtf8(regras[i].chave);
        const bool prefixo = chave.endsWith(u'*');
        if (prefixo ? texto.startsWith(chave.chopped(1)) : texto == chave) return QString::fromUtf8(regras[i].imagem);
    }
    return {};
}

// ---- forms
QList<QWidget*> formularios() {
    // Collects named top-level widgets, leaving out MDI subwindows themselves, and the content
    // widget of every subwindow of each MDI area. A named window that holds an MDI area appears
    // too.
    QList<QWidget*> r;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->objectName().isEmpty() && !qobject_cast<QMdiSubWindow*>(w)) r << w;
        for (QMdiArea* area : w->findChildren<QMdiArea*>())
            for (QMdiSubWindow* s : area->subWindowList())
                if (s->widget()) r << s->widget();
    }
    return r;
}

QWidget* formulario(const QString& nome) {
    // Case-insensitive after trimming. An empty name finds nothing, and the first match wins.
    const QString n = nome.trimmed().toUpper();
    if (n.isEmpty()) return nullptr;
    for (QWidget* w : formularios())
        if (w->objectName().toUpper() == n) return w;
    return nullptr;
}

void fechar(QWidget* w) {
    // A form inside an MDI subwindow is closed through that subwindow, which is deleted later only
    // if it accepts the close.
    if (auto* s = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
        if (s->close()) s->deleteLater();
        return;
    }
    // A top-level form that is not deleted on close is also hidden.
    if (w->close() && !w->testAttribute(Qt::WA_DeleteOnClose)) w->hide();
}

// ---- controls by name prefix
enum class Kind { Nenhum, CMD, TXT, EINT, EVAL, EDAT, CHK, ESEL, CMB, OPT, LBL };

Kind tipoDoNome(const QString& nome) {
    // Case-insensitive prefix: "cmdOk" is CMD. An unmatched name is Nenhum and is never touched by
    // porTipo.
    const QString p3 = nome.left(3).toUpper(), p4 = nome.left(4).toUpper();
    if (p3 == QLatin1String("CMD")) return Kind::CMD;
    if (p3 == QLatin1String("TXT")) return Kind::TXT;
    if (p4 == QLatin1String("EINT")) return Kind::EINT;
    if (p4 == QLatin1String("EVAL")) return Kind::EVAL;
    if (p4 == QLatin1String("EDAT")) return Kind::EDAT;
    if (p3 == QLatin1String("CHK")) return Kind::CHK;
    if (p4 == QLatin1String("ESEL")) return Kind::ESEL;
    if (p3 == QLatin1String("CMB")) return Kind::CMB;
    if (p3 == QLatin1String("OPT")) return Kind::OPT;
    if (p3 == QLatin1String("LBL")) return Kind::LBL;
    return Kind::Nenhum;
}

bool escolhido(Kind k, const TiposControlo& t) {
    switch (k) {
    case Kind::CMD: return t.CMD;
    case Kind::TXT: return t.TXT;
    case Kind::EINT: return t.EINT;
    case Kind::EVAL: return t.EVAL;
    case Kind::EDAT: return t.EDAT;
    case Kind::CHK: return t.CHK;
    case Kind::ESEL: return t.ESEL;
    case Kind::CMB: return t.CMB;
    case Kind::OPT: return t.OPT;
    case Kind::LBL: return t.LBL;
    default: return false;
    }
}

template <typename F>
void porTipo(QWidget* forme, const TiposControlo& t, F acao) {
    if (!forme) return;
    // Searches all descendants, not just direct children.
    for (QWidget* w : forme->findChildren<QWidget*>()) {
        const Kind k = tipoDoNome(w->objectName());
        if (k != Kind::Nenhum && escolhido(k, t)) acao(w, k);
    }
}

PerguntaTexto& perguntaTexto() {
    // The default asks through an input dialog on the active window, and Cancel gives nullopt.
    // Being static, a replacement from instalarPerguntaTexto lasts for later calls.
    static PerguntaTexto p = [](const QString& prompt, const QString& titulo, const QString& proposta) -> std::optional<QString> {
        bool ok = false;
        const QString r = QInputDialog::getText(QApplication::activeWindow(), titulo, prompt, QLineEdit::Normal, proposta, &ok);
        return ok ? std::optional<QString>(r) : std::nullopt;
    };
    return p;
}

void celulasDaLinha(QTableWidget* g, int linha, int coluna, const std::function<void(QTableWidgetItem*)>& f) {
    // A column of 1 or more styles that one cell. Anything below 1 styles every column of the row,
    // so column 0 is reached only through the whole row.
    if (!g || linha < 0 || linha >= g->rowCount()) return;
    auto fazer = [&](int c) {
        QTableWidgetItem* it = g->item(linha, c);
        if (!it) {
            // A missing cell gets an item, so the style has somewhere to stay.
            it = new QTableWidgetItem;
            g->setItem(linha, c, it);
        }
        // The current cell follows each cell touched and ends on the last.
        g->setCurrentCell(linha, c);
        f(it);
    };
    if (coluna >= 1) {
        if (coluna < g->columnCount()) fazer(coluna);
        return;
    }
    for (int c = 0; c < g->columnCount(); ++c) fazer(c);
}
} // namespace

// ---------------------------------------------------------------- combos and option lists

QString Carregar_CMB(QComboBox* cmb, const QString& strCampo, const QString& strTabela, db::Ligacao& lig,
                     const QString& strWhere_Completo, const QString& strUNION) {
    if (!cmb || !lig.aberta() || strCampo.trimmed().isEmpty() || strTabela.trimmed().isEmpty()) return {};
    QStringList nomes;
    // Fields are split on commas only for the catalogue check. The query uses strCampo as given.
    for (const QString& n : strCampo.split(u',')) nomes << n.trimmed();
    if (!nomesConhecidos(lig, strTabela, nomes)) return {};
    cmb->clear();
    // Repainting and processing events show the emptied combo before the query runs.
    cmb->repaint();
    QCoreApplication::processEvents();
    // The where and union texts are inserted as given, after the table name and the dialect's
    // no-lock text.
    db::Recordset rs = lig.abrirRs("Select Distinct " + strCampo + " from " + strTabela + lig.dialecto().semBloqueio() + u' ' +
                                   strWhere_Completo + strUNION + " order by " + strCampo);
    for (; rs.aberto() && !rs.eof(); rs.moveNext()) {
        if (rs.nulo(0)) continue;
        // A null first field is skipped. With three or more fields, no row is added.
        if (nomes.size() == 1) cmb->addItem(rs.texto(0));
        else if (nomes.size() == 2) cmb->addItem(rs.texto(0) + QStringLiteral(" - ") + rs.texto(1));
    }
    return {};
}

QString Carregar_ESEL(SelOpta* esel, const QString& strCampoChave, QString& strCampoDescricao, const QString& strTabela,
                      db::Ligacao& lig, const QString& strWhere_Completo) {
    if (!esel || !lig.aberta() || strCampoChave.trimmed().isEmpty() || strTabela.trimmed().isEmpty()) return {};
    // The description defaults to the key and is written back to the caller's variable.
    if (strCampoDescricao.trimmed().isEmpty()) strCampoDescricao = strCampoChave;
    if (!nomesConhecidos(lig, strTabela, {strCampoChave, strCampoDescricao})) return {};
    esel->setLista(QString());
    esel->repaint();
    QCoreApplication::processEvents();
    db::Recordset rs = lig.abrirRs("Select Distinct " + strCampoChave + "," + strCampoDescricao + " as CampoDescricao from " +
                                   strTabela + lig.dialecto().semBloqueio() + u' ' + strWhere_Completo + " order by " +
                                   strCampoChave);
    if (!rs.aberto()) return {};
    QString lista;
    for (; !rs.eof(); rs.moveNext()) {
        if (rs.nulo(0)) continue;
        if (rs.nulo(1)) return {}; // a row without a description leaves the list empty
        // ";" and ":" separate entries and key from description, so they are replaced inside
        // values: "a:b" is stored as "a.b".
        auto limpo = [](QString t) { return t.replace(u';', u',').replace(u':', u'.'); };
        lista += limpo(rs.texto(0)) + u':' + limpo(rs.texto(1)) + u';';
    }
    // A read error after rows were gathered leaves the list as cleared above.
    if (!rs.erro().ok()) return {};
    esel->setLista(lista);
    return {};
}

QString Descricao_Lista(const QString& eselLista, const QString& strChave) {
    // The entry whose key (the text before its first ":") is the key asked for.
    for (const QString& entrada : eselLista.split(u';')) {
        const QString e = entrada.trimmed();
        const qsizetype dois = e.indexOf(u':');
        // The key must equal the text before the colon exactly. The description is up to 200
        // characters after the colon, trimmed.
        if (dois >= 0 && e.left(dois) == strChave) return e.mid(dois + 1, 200).trimmed();
    }
    return {};
}

QString Descricao_Esel(const SelOpta* esel) { return esel ? Descricao_Lista(esel->Lista(), esel->Chave()) : QString(); }

QVariant CarregarFontes(QComboBox* cmb) {
    if (!cmb) return {};
    cmb->clear();
    cmb->addItems(QFontDatabase::families());
    // Times New Roman is offered by default when editable, or selected when present.
    if (cmb->isEditable()) cmb->setEditText(QStringLiteral("Times New Roman"));
    else if (int i = cmb->findText(QStringLiteral("Times New Roman")); i >= 0) cmb->setCurrentIndex(i);
    return {};
}

// ---------------------------------------------------------------- movement types

QVariant Carregar_TiposMovimento_lvw(ListView& lvw, const QString& strSQL_AND, bool modulo, bool cli, bool forn, bool stk,
                                     bool blnItemCheck, bool caixa, bool banco, QString& strOrder) {
    // The default order is written back into the caller's string.
    if (strOrder.trimmed().isEmpty()) strOrder = QStringLiteral(" Order by Modulo,Descricao");
    ModeloLista& m = lvw.modelo();
    m.limparLinhas();
    // Rows are cleared even when the connection is closed.
    if (!ConnEmpresa.aberta()) return {};
    db::Recordset rs = ConnEmpresa.abrirRs("Select * from TabTipoMov" + ConnEmpresa.dialecto().semBloqueio() +
                                           " where Numregisto>0 " + strSQL_AND + strOrder);
    // Each requested column takes the next column after 1, so requested ones pack left: only cli
    // and stk fill columns 2 and 3.
    const std::pair<bool, const char*> opcionais[] = {{modulo, "Modulo"}, {cli, "AfectaCli"},     {forn, "AfectaFor"},
                                                      {stk, "AfectaSTK"},  {caixa, "AfectaCAIXA"}, {banco, "AfectaBan"}};
    for (; rs.aberto() && !rs.eof(); rs.moveNext()) {
        const int l = m.adicionarLinha(rs.texto(QStringLiteral("Codigo")));
        m.setTexto(l, 1, rs.texto(QStringLiteral("Descricao")));
        if (blnItemCheck) m.setMarcada(l, true);
        int coluna = 1;
        for (const auto& [pedido, campo] : opcionais)
            if (pedido) m.setTexto(l, ++coluna, rs.texto(QString::fromLatin1(campo)));
    }
    return {};
}

// ---------------------------------------------------------------- button pictures

QString imagemDoNome(const QString& nome) {
    // Letters 4 to 8 of the name, lower-cased: "cmdGravarTudo" gives "grava".
    const QString chave = nome.toLower().mid(3, 5);
    return procurar(kPorNome, std::size(kPorNome), chave);
}

QString imagemDaLegenda(const QString& legenda) {
    // Mnemonic ampersands are removed: "&Cancelar" matches "cancelar".
    return procurar(kPorLegenda, std::size(kPorLegenda), legenda.toLower().remove(u'&'));
}

QVariant IconBotao(QWidget* form, bool porNome, bool porLegenda) {
    if (!form) return {};
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
        const QString n = b->objectName().toLower();
        // Only buttons named cmd… or chk… whose Style property is 1 get a picture.
        if (!n.startsWith(QLatin1String("cmd")) && !n.startsWith(QLatin1String("chk"))) continue;
        if (b->property("Style").toInt() != 1) continue;
        QString imagem = porNome ? imagemDoNome(b->objectName()) : QString();
        // The caption is tried only when the name gave no picture.
        if (imagem.isEmpty() && porLegenda) imagem = imagemDaLegenda(b->text());
        if (!imagem.isEmpty()) b->setIcon(QIcon(AAA_frm_Suport::imagem(imagem)));
    }
    AAA_frm_Suport::descarregar();
    return {};
}

// ---------------------------------------------------------------- grids

QVariant Flex_Back_Cor(QTableWidget* g, int64_t Mcor, int linha, int coluna) {
    celulasDaLinha(g, linha, coluna, [&](QTableWidgetItem* it) { it->setBackground(corQt(Mcor)); });
    return {};
}

QVariant Flex_Fore_Cor(QTableWidget* g, int64_t Mcor, int linha, int coluna) {
    celulasDaLinha(g, linha, coluna, [&](QTableWidgetItem* it) { it->setForeground(corQt(Mcor)); });
    return {};
}

QVariant Flex_Fonte(QTableWidget* g, const QString& Fonte, int intTamanho, bool blnBolt, int linha, int coluna) {
    celulasDaLinha(g, linha, coluna, [&](QTableWidgetItem* it) {
        QFont f = it->font();
        if (!Fonte.trimmed().isEmpty()) f.setFamily(Fonte);
        if (intTamanho > 0) f.setPointSizeF(intTamanho);
        f.setBold(blnBolt);
        it->setFont(f);
    });
    return {};
}

QVariant Flex_Colunas_Tamanhos(QTableWidget* g, const QString& strCompletos) {
    if (!g) return {};
    // Clearing removes every item. Row 0 then serves as a header row holding the captions as
    // cells.
    g->clear();
    g->setColumnCount(1);
    g->setRowCount(1);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    int coluna = 0;
    // Entries are "caption,width,align" separated by "/". An empty caption takes no column. Align
    // E or empty is left, C is centre, D is right, and any other letter keeps the default.
    for (const QString& entrada : strCompletos.split(u'/')) {
        const QStringList itens = entrada.split(u',');
        const QString caption = itens.value(0).trimmed();
        if (caption.isEmpty()) continue;
        g->setColumnCount(coluna + 1);
        const int largura = int(std::lround(itens.value(1).trimmed().toDouble()));
        g->setColumnWidth(coluna, EDiv::pixels(largura));
        auto* it = new QTableWidgetItem(caption);
        QFont f = it->font();
        f.setBold(true);
        it->setFont(f);
        it->setBackground(g->palette().button());
        it->setFlags(Qt::ItemIsEnabled);
        g->setItem(0, coluna, it);
        const QString a = itens.value(2).trimmed();
        int alinhamento = -1;
        if (a.isEmpty() || a == QLatin1String("E")) alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
        else if (a == QLatin1String("C")) alinhamento = Qt::AlignCenter;
        else if (a == QLatin1String("D")) alinhamento = Qt::AlignRight | Qt::AlignVCenter;
        // The alignment is stored in the header data under UserRole so Flex_PutValue can apply it
        // to later cells.
        if (alinhamento >= 0) g->model()->setHeaderData(coluna, Qt::Horizontal, alinhamento, Qt::UserRole);
        if (alinhamento >= 0) it->setTextAlignment(Qt::Alignment(alinhamento));
        ++coluna;
    }
    return {};
}

int32_t Flex_AddLinha(QTableWidget* g) {
    if (!g) return 0;
    g->insertRow(g->rowCount());
    // The count after insertion, one more than the new row's index.
    return g->rowCount();
}

QVariant Flex_PutValue(QTableWidget* g, int linha, int coluna, const QString& Conteudo, int64_t Backcor, int64_t Forecor) {
    if (!g) return {};
    // Row 0 appends a row at the end but still writes into row 0.
    if (linha == 0) g->insertRow(g->rowCount());
    if (linha < 0 || linha >= g->rowCount() || coluna < 0 || coluna >= g->columnCount()) return {};
    QTableWidgetItem* it = g->item(linha, coluna);
    if (!it) {
        it = new QTableWidgetItem;
        g->setItem(linha, coluna, it);
    }
    it->setText(Conteudo);
    // The colours go on the cell just written.
    const QVariant al = g->model()->headerData(coluna, Qt::Horizontal, Qt::UserRole);
    if (al.isValid()) it->setTextAlignment(Qt::Alignment(al.toInt()));
    it->setBackground(corQt(Backcor));
    it->setForeground(corQt(Forecor));
    g->setCurrentCell(linha, coluna);
    return {};
}

// ---------------------------------------------------------------- pictures, charts, captions, wait

QVariant Imagem_Ajustrar(QLabel* img, int32_t alturaMax, int32_t larguraMax, int32_t centrarLeft, int32_t centrarTop) {
    if (!img || alturaMax <= 0 || larguraMax <= 0) return {};
    const QPixmap p = img->pixmap();
    // Starts from the picture's size, or the label's size when it has no picture.
    QSizeF t = p.isNull() ? QSizeF(img->size()) : QSizeF(p.size());
    if (t.width() <= 0 || t.height() <= 0) return {};
    img->setScaledContents(true);
    img->hide();
    // A coarse pass by 20 % steps, one step back, then 1 % steps until it fits.
    for (double fator : {0.2, 0.01}) {
        do t *= (1.0 - fator);
        while (t.width() > larguraMax || t.height() > alturaMax);
        if (fator == 0.2) t *= 1.2;
    }
    img->resize(int(t.width()), int(t.height()));
    img->show();
    // Centring happens only for a positive offset, which is added to the centred position.
    if (centrarLeft > 0) img->move(int(larguraMax / 2.0 - t.width() / 2.0 + centrarLeft), img->y());
    if (centrarTop > 0) img->move(img->x(), int(alturaMax / 2.0 - t.height() / 2.0 + centrarTop));
    return {};
}

int32_t Imagem_Largura(const QImage& i) {
    if (i.isNull() || i.dotsPerMeterX() <= 0) return 0;
    // Pixels divided by dots per metre, times 1000, gives millimetres. A missing resolution gives
    // 0.
    return int32_t(std::nearbyint(i.width() * 1000.0 / i.dotsPerMeterX()));
}

int32_t Imagem_Altura(const QImage& i) {
    if (i.isNull() || i.dotsPerMeterY() <= 0) return 0;
    return int32_t(std::nearbyint(i.height() * 1000.0 / i.dotsPerMeterY()));
}

QVariant Grafico_MudaTipo(QObject* grafico) {
    if (!grafico) return {};
    int t = grafico->property("ChartType").toInt();
    // Moves ChartType through 0 to 15 until the object keeps the value, trying at most 16 times.
    for (int tentativa = 0; tentativa < 16; ++tentativa) {
        t = (t + 1) % 16;
        grafico->setProperty("ChartType", t);
        if (grafico->property("ChartType").toInt() == t) break;
    }
    return {};
}

PerguntaTexto instalarPerguntaTexto(PerguntaTexto p) {
    // The previous asker is returned so a caller can put it back.
    PerguntaTexto anterior = perguntaTexto();
    perguntaTexto() = std::move(p);
    return anterior;
}

QVariant AlterarCaptions(QAbstractButton* botao, int intBotaoRato) {
    // Acts only when intBotaoRato is 2.
    if (!botao || intBotaoRato != 2) return {};
    const auto r = perguntaTexto()(QStringLiteral("Nome do Botão seleccionado"), QStringLiteral("Alteração de Nomes"), botao->text());
    if (!r || r->trimmed().isEmpty()) return {};
    botao->setText(*r);
    const QWidget* form = botao->window();
    // The new caption is saved through Definicoes under the application, form and button names, in
    // a batch named after the window title.
    Definicoes::Lote(form ? form->windowTitle() : QString())
        .guardar(QCoreApplication::applicationName(), form ? form->objectName() : QString(),
                 botao->objectName(), botao->text())
        .gravar();
    return {};
}

QVariant Barras(int32_t lngValor, int32_t lngTotal, bool blnMostraBarra) {
    frmAguardar* w = frmAguardar::instancia();
    w->show();
    w->raise();
    w->prgBarras->setVisible(blnMostraBarra);
    // The maximum changes only for a positive total. A value outside the range leaves the bar as
    // it was.
    if (lngTotal > 0) w->prgBarras->setMaximum(lngTotal);
    if (lngValor >= w->prgBarras->minimum() && lngValor <= w->prgBarras->maximum()) w->prgBarras->setValue(lngValor);
    // Reaching the total unloads the window in the same call.
    if (lngValor == lngTotal) frmAguardar::descarregar();
    return {};
}

// ---------------------------------------------------------------- open forms

QVariant Form_Fecha(const QString& strNomeForm) {
    if (QWidget* w = formulario(strNomeForm)) fechar(w);
    return {};
}

QVariant Form_Fecha_TODAS() {
    // A QPointer becomes null if its widget is destroyed while the loop runs, and those are
    // skipped.
    QList<QPointer<QWidget>> todos;
    for (QWidget* w : formularios()) todos << w;
    for (const QPointer<QWidget>& w : todos) {
        if (!w) continue;
        const QString n = w->objectName().toUpper();
        // The WMENU and WMENU_MENU forms stay open.
        if (n != QLatin1String("WMENU") && n != QLatin1String("WMENU_MENU")) fechar(w);
    }
    return {};
}

bool Enabled_FORM(const QString& strNomeForm, bool blnEnabled_Form) {
    if (QWidget* w = formulario(strNomeForm)) w->setEnabled(blnEnabled_Form);
    // Answers false whether or not the form was found.
    return false;
}

// ---------------------------------------------------------------- controls and colours

QVariant Enabled_Objectos(QWidget* Forme, const TiposControlo& Fecha) {
    // Disables every chosen control.
    porTipo(Forme, Fecha, [](QWidget* w, Kind) { w->setEnabled(false); });
    return {};
}

QVariant Enabled_Objectos_FALSE(QWidget* Forme, const TiposControlo& Abre) {
    // Enables every chosen control.
    porTipo(Forme, Abre, [](QWidget* w, Kind) { w->setEnabled(true); });
    return {};
}

QVariant Cor_Objectos(QWidget* Forme, int64_t Mcor, const TiposControlo& Aplica) {
    porTipo(Forme, Aplica, [&](QWidget* w, Kind k) {
        if (k == Kind::EINT) {
            // Integer and amount controls take the colour through setBackcor, cut to 32 bits. A
            // control with that prefix but another class is left unchanged.
            if (auto* c = qobject_cast<Inteiro*>(w)) c->setBackcor(uint32_t(Mcor));
            return;
        }
        if (k == Kind::EVAL) {
            if (auto* c = qobject_cast<Valor*>(w)) c->setBackcor(uint32_t(Mcor));
            return;
        }
        QPalette p = w->palette();
        // Other controls get the colour as background, Base and Button. Auto-fill makes the
        // background actually painted.
        p.setColor(w->backgroundRole(), corQt(Mcor));
        p.setColor(QPalette::Base, corQt(Mcor));
        p.setColor(QPalette::Button, corQt(Mcor));
        w->setPalette(p);
        w->setAutoFillBackground(true);
    });
    return {};
}

int64_t Cor_GetRGB(int64_t Color, int16_t intPercentReduz) {
    // intPercentReduz is added to each byte and clamped, not applied as a percentage: bytes 16,
    // 32, 48 with -20 give 0, 12, 28.
    auto componente = [&](int desloca) { return std::clamp(int((Color >> desloca) & 0xFF) + intPercentReduz, 0, 255); };
    return int64_t(componente(0)) | (int64_t(componente(8)) << 8) | (int64_t(componente(16)) << 16);
}

// Complements each byte of a 24-bit colour: 0x0000FF becomes 0xFFFF00.
int64_t Inverte_Cores(int64_t lngCorOrigem) { return 16777215 - lngCorOrigem; }

int64_t GetCores(std::vector<std::pair<QString, int64_t>>& varCores, const QString& strChave) {
    // Returns the key's colour when it is non-zero. Otherwise the scan stops at the key or at the
    // first empty slot, and that slot gets a new random colour. A table with no free slot gives 0.
    size_t i = 0;
    for (; i < varCores.size(); ++i) {
        if (varCores[i].first == strChave && varCores[i].second != 0) return varCores[i].second;
        if (varCores[i].first.isEmpty() || varCores[i].first == strChave) break;
    }
    if (i >= varCores.size()) return 0; // the table is full
    varCores[i] = {strChave, Cor_Aleatoria()};
    return varCores[i].second;
}

QVariant Print_no_Pricture(QLabel* Picture, int intX, int intY, const QString& strTexto, const QString& strFonte_Nome,
                           const QString& intFonte_Tamanho) {
    if (!Picture) return {};
    QPixmap p = Picture->pixmap();
    // Without a picture, a transparent one of the label's size is drawn on.
    if (p.isNull()) {
        p = QPixmap(Picture->size());
        p.fill(Qt::transparent);
    }
    QPainter pintor(&p);
    QFont f = Picture->font();
    if (!strFonte_Nome.trimmed().isEmpty()) f.setFamily(strFonte_Nome);
    if (const double t = intFonte_Tamanho.toDouble(); t > 0) f.setPointSizeF(t);
    pintor.setFont(f);
    // intY is the top of the text. The ascent is added because drawText places the baseline.
    pintor.drawText(QPoint(intX, intY + pintor.fontMetrics().ascent()), strTexto);
    pintor.end();
    Picture->setPixmap(p);
    return {};
}

int64_t Cor_Aleatoria() {
    QRandomGenerator* g = QRandomGenerator::global();
    // Each component lies in 0 to 255, and red takes the low byte, as corQt reads it.
    const int r = int(g->generateDouble() * 256), v = int(g->generateDouble() * 256), a = int(g->generateDouble() * 256);
    return r + 256 * v + 65536 * a;
}

} // namespace Kilmo
