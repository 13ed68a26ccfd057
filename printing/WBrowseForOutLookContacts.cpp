/*
 * Lets the user tick e-mail contacts in a modal dialog and returns their addresses as one string
 * joined with ", ". ShowForm first fills the list from one of two sources: the clients and
 * suppliers tables, read through a temporary database view, or the vCard files of a folder the
 * user picks. It then runs the dialog. m_cliFor records which source filled the list, because the
 * two fills lay out columns differently and the address is read back by index in one case and by
 * field name in the other. The buttons set m_confirmado and m_resultado, and ShowForm reads them
 * after exec returns.
 */
#include "printing/WBrowseForOutLookContacts.h"

#include "core/CaixaMensagem.h"
#include "core/EDivSistema.h"
#include "core/ErroAdo.h"
#include "core/KilmoLigacao.h"
#include "ui/listas/Listas.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

WBrowseForOutLookContacts::WBrowseForOutLookContacts(QWidget* pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("WBrowseForOutLookContacts"));
    setWindowTitle(QStringLiteral("Contactos OutLook"));
    setMinimumSize(432, 292);
    resize(482, 300);
    auto* lay = new QVBoxLayout(this);
    lvwContacts = new ListView(this);
    lvwContacts->setObjectName(QStringLiteral("lvwContacts"));
    lvwContacts->setCheckboxes(true);
    lvwContacts->setContextMenuPolicy(Qt::CustomContextMenu);
    m_lista = new CListViewManager(this);
    // The list's own events: the header click sorts as every list of the program does.
    m_lista->setWithListViewEvents(false);
    fraBotoes = new QWidget(this);
    fraBotoes->setObjectName(QStringLiteral("fraBotoes"));
    auto* lb = new QHBoxLayout(fraBotoes);
    lb->setContentsMargins(0, 0, 0, 0);
    cmdSelecionar = new QPushButton(QStringLiteral("&Selecionar"), fraBotoes);
    cmdSelecionar->setObjectName(QStringLiteral("cmdSelecionar"));
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), fraBotoes);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    lb->addStretch();
    lb->addWidget(cmdSelecionar);
    lb->addWidget(cmdCancelar);
    lay->addWidget(lvwContacts, 1);
    lay->addWidget(fraBotoes);
    setTabOrder(lvwContacts, cmdCancelar);
    setTabOrder(cmdCancelar, cmdSelecionar);
    connect(cmdSelecionar, &QPushButton::clicked, this, &WBrowseForOutLookContacts::cmdSelecionar_Click);
    // A double-click goes through the same check as the button, so with nothing ticked it shows
    // the warning instead of closing.
    connect(lvwContacts, &QAbstractItemView::doubleClicked, this, &WBrowseForOutLookContacts::cmdSelecionar_Click);
    connect(lvwContacts, &ListView::ColumnClick, this, [this](int coluna) { Kilmo::OrdenaLista(*lvwContacts, int16_t(coluna)); });
    // The right button or the menu key: the check-mark menu.
    connect(lvwContacts, &QWidget::customContextMenuRequested, this,
            [this] { Kilmo::lvw_LISTA_Inverte_Check(*lvwContacts, true); });
    // Esc on the list does not close the window.
    connect(lvwContacts, &ListView::KeyPress, this, [](int& tecla) {
        if (tecla == 27) tecla = 0;
    });
    // Clearing m_confirmado makes ShowForm return an empty string.
    connect(cmdCancelar, &QPushButton::clicked, this, [this] {
        m_confirmado = false;
        hide();
        reject();
    });
}

WBrowseForOutLookContacts::~WBrowseForOutLookContacts() = default;

// Widens the dialog to fit every column plus the layout's side margins; it never narrows it, since
// a larger current width is kept.
void WBrowseForOutLookContacts::ajustarLargura()
{
    const QMargins mg = layout()->contentsMargins();
    resize(std::max(width(), lvwContacts->larguraParaColunas() + mg.left() + mg.right()), height());
}

bool WBrowseForOutLookContacts::preencherClientesFornecedores()
{
    m_cliFor = true;
    m_lista->setListView(lvwContacts);
    ModeloLista& m = lvwContacts->modelo();
    m.limparColunas();
    // The untitled first column is left empty in every row, which puts the e-mail at index 2, the
    // index cmdSelecionar_Click reads in this mode.
    m.adicionarColuna({}, QString(), 330);
    m.adicionarColuna({}, QStringLiteral("Entidade"), 3300);
    m.adicionarColuna({}, QStringLiteral("Email"), 3200);
    m.limparLinhas();
    ajustarLargura();
    db::Ligacao propria;
    // On a failed connection the list keeps its headers with no rows, and false is returned.
    if (!Kilmo::Abre_Connexao_Local(propria)) return false;
    const QString vista = QStringLiteral("TEMP_Emails");
    // The view is made anew each time; the first time there is none to drop.
    static_cast<void>(propria.executar(QStringLiteral("drop view ") + vista));
    // Union All keeps duplicates across both tables; the distinct query below collapses them, so
    // an entity with the same name and e-mail in both tables appears once. Rows with an empty
    // Email are left out.
    const bool criada = propria.executar(QStringLiteral("CREATE VIEW ") + vista + QStringLiteral(" AS ")
                     + QStringLiteral("Select Clientes.NumRegisto, Clientes.Descricao as Entidade,Clientes.Email as "
                                      "EMail from Clientes where Clientes.Email<>''")
                     + QStringLiteral(" Union All ")
                     + QStringLiteral("Select Fornece.NumRegisto,Fornece.Descricao as Entidade,Fornece.Email as EMail "
                                      "from Fornece where Fornece.Email<>''"));
    // The connection is closed before returning, so a failed view creation leaves nothing open.
    if (!criada) {
        reportarErroDb(propria.lastError(), windowTitle(), QStringLiteral("Carregar Contactos"));
        Kilmo::Fecha_Conneccao(propria);
        return false;
    }
    db::Recordset rs =
        propria.abrirRs(QStringLiteral("Select distinct Entidade,Email from ") + vista + QStringLiteral(" order by Entidade,Email"));
    std::vector<QStringList> linhas;
    // If the recordset did not open, the loop adds nothing and the method still returns true with
    // an empty list.
    for (; rs.aberto() && !rs.eof(); rs.moveNext()) linhas.push_back({QString(), rs.texto(0), rs.texto(1)});
    m.acrescentarLinhas(std::move(linhas));
    rs.fechar();
    Kilmo::Fecha_Conneccao(propria);
    return true;
}

bool WBrowseForOutLookContacts::preencherVCard(const QString& pasta)
{
    m_cliFor = false;
    m_lista->setListView(lvwContacts);
    ModeloLista& m = lvwContacts->modelo();
    m.limparColunas();
    // These columns carry field names, so rows are written and read by name rather than by
    // position.
    m_lista->AppendColumns(QStringLiteral("Nome"), 3000, 0, 0, 0, {}, QStringLiteral("Nome"));
    m_lista->AppendColumns(QStringLiteral("Email"), 3000, 0, 0, 0, {}, QStringLiteral("Email"));
    m.limparLinhas();
    ajustarLargura();
    const QDir d(pasta);
    // This check runs after the columns are set, so a bad folder leaves an empty, titled list;
    // false makes ShowForm return without showing the dialog.
    if (pasta.isEmpty() || !d.exists()) return false;
    // Files are read in name order, and one that cannot be opened is skipped.
    for (const QString& n : d.entryList({QStringLiteral("*.vcf"), QStringLiteral("*.VCF")}, QDir::Files, QDir::Name)) {
        QFile f(d.filePath(n));
        if (!f.open(QIODevice::ReadOnly)) continue;
        // unfold continued lines, then read FN and every EMAIL of each card
        QString texto = QString::fromUtf8(f.readAll());
        texto.replace(QRegularExpression(QStringLiteral("\\r?\\n[ \\t]")), QString());
        QString nome;
        QStringList emails;
        for (const QString& linha : texto.split(QRegularExpression(QStringLiteral("\\r?\\n")))) {
            const qsizetype k = linha.indexOf(QLatin1Char(':'));
            if (k < 0) continue;
            const QString chave = linha.left(k).section(QLatin1Char(';'), 0, 0).trimmed().toUpper();
            const QString valor = linha.mid(k + 1).trimmed();
            // Each card resets the name and addresses, so a card without FN gets an empty name,
            // not the previous card's.
            if (chave.endsWith(QLatin1String("BEGIN"))) {
                nome.clear();
                emails.clear();
            } else if (chave == QLatin1String("FN") || chave.endsWith(QLatin1String(".FN"))) {
                nome = valor;
            } else if (chave == QLatin1String("EMAIL") || chave.endsWith(QLatin1String(".EMAIL"))) {
                if (!valor.isEmpty()) emails << valor;
            } else if (chave == QLatin1String("END") && !emails.isEmpty()) {
                const int linha = m_lista->AddNewItem(0);
                m_lista->SetColumnValue(QStringLiteral("Nome"), nome, linha);
                m_lista->SetColumnValue(QStringLiteral("Email"), emails.join(QStringLiteral(", ")), linha);
            }
        }
    }
    // Rows are 1-based; sorting by name and selecting the first happen only when a row was read.
    if (m.numLinhas() > 0) {
        m_lista->OrderByField(QStringLiteral("Nome"), 0);
        m_lista->SetSelectedItem(1);
    }
    // Every row starts unticked.
    for (int i = 1; i <= m.numLinhas(); ++i) m.setMarcada(i, false);
    return true;
}

bool WBrowseForOutLookContacts::cmdSelecionar_Click()
{
    const ModeloLista& m = lvwContacts->modelo();
    // With nothing ticked the dialog stays open and false is returned.
    if (m_lista->GetCheckedCount() == 0) {
        CaixaMensagem::mostrar(QStringLiteral("Não Seleccionou Nenhum Contacto!"), QStringLiteral("exclamacao"));
        lvwContacts->setFocus();
        return false;
    }
    QStringList escolhidos;
    for (int i = 1; i <= m.numLinhas(); ++i) {
        if (!m.marcada(i)) continue;
        // A vCard row may already hold several addresses joined by ", ", so the result is one flat
        // comma-separated list.
        escolhidos << (m_cliFor ? m.texto(i, 2) : m_lista->GetColumnValue(QStringLiteral("email"), i).toString());
    }
    m_resultado = escolhidos.join(QStringLiteral(", "));
    m_confirmado = true;
    hide();
    accept();
    return true;
}

QString WBrowseForOutLookContacts::ShowForm(bool blnTabelaCliFor, QWidget* pai)
{
    // The dialog lives on the stack for this call only.
    WBrowseForOutLookContacts w(pai);
    if (blnTabelaCliFor) {
        w.preencherClientesFornecedores();
    } else {
        const QString pasta = EDiv::BrowseForFolder(pai, QStringLiteral("Pasta dos contactos (ficheiros vCard):"));
        // With no folder chosen, or one that does not exist, the empty string is returned and the
        // dialog is never shown.
        if (pasta.isEmpty() || !w.preencherVCard(pasta)) return QString();
    }
    w.exec();
    // Only a confirmed selection yields addresses; any other way of closing gives the empty
    // string.
    return w.m_confirmado ? w.m_resultado : QString();
}

namespace EDiv {
QString BrowseForOutLookContacts(bool blnTabelaCliFor, QWidget* pai)
{
    return WBrowseForOutLookContacts::ShowForm(blnTabelaCliFor, pai);
}
} // namespace EDiv
