#include "printing/WBrowseForOutLookContacts.h"

#include "core/CaixaMensagem.h"
#include "core/EDivSistema.h"
#include "core/ErroAdo.h"
#include "core/KilmoLigacao.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
void marcavel(QTreeWidgetItem* it)
{
    it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
    it->setCheckState(0, Qt::Unchecked);
}
} // namespace

WBrowseForOutLookContacts::WBrowseForOutLookContacts(QWidget* pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("WBrowseForOutLookContacts"));
    setWindowTitle(QStringLiteral("Contactos OutLook"));
    setMinimumSize(432, 292);
    resize(482, 300);
    auto* lay = new QVBoxLayout(this);
    lvwContacts = new QTreeWidget(this);
    lvwContacts->setObjectName(QStringLiteral("lvwContacts"));
    lvwContacts->setRootIsDecorated(false);
    lvwContacts->setSortingEnabled(true);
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
    connect(lvwContacts, &QTreeWidget::itemDoubleClicked, this, &WBrowseForOutLookContacts::cmdSelecionar_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, [this] {
        m_confirmado = false;
        hide();
        reject();
    });
}

bool WBrowseForOutLookContacts::preencherClientesFornecedores()
{
    m_cliFor = true;
    lvwContacts->clear();
    lvwContacts->setHeaderLabels({QString(), QStringLiteral("Entidade"), QStringLiteral("Email")});
    lvwContacts->setColumnWidth(0, 22);
    lvwContacts->setColumnWidth(1, 220);
    db::Ligacao propria;
    if (!Kilmo::Abre_Connexao_Local(propria)) return false;
    const QString vista = QStringLiteral("TEMP_Emails");
    // The view is made anew each time; the first time there is none to drop.
    static_cast<void>(propria.executar(QStringLiteral("drop view ") + vista));
    const bool criada = propria.executar(QStringLiteral("CREATE VIEW ") + vista + QStringLiteral(" AS ")
                     + QStringLiteral("Select Clientes.NumRegisto, Clientes.Descricao as Entidade,Clientes.Email as "
                                      "EMail from Clientes where Clientes.Email<>''")
                     + QStringLiteral(" Union All ")
                     + QStringLiteral("Select Fornece.NumRegisto,Fornece.Descricao as Entidade,Fornece.Email as EMail "
                                      "from Fornece where Fornece.Email<>''"));
    if (!criada) {
        reportarErroDb(propria.lastError(), windowTitle(), QStringLiteral("Carregar Contactos"));
        Kilmo::Fecha_Conneccao(propria);
        return false;
    }
    db::Recordset rs =
        propria.abrirRs(QStringLiteral("Select distinct Entidade,Email from ") + vista + QStringLiteral(" order by Entidade,Email"));
    lvwContacts->setSortingEnabled(false);
    for (; rs.aberto() && !rs.eof(); rs.moveNext()) {
        auto* it = new QTreeWidgetItem(lvwContacts, {QString(), rs.texto(0), rs.texto(1)});
        marcavel(it);
    }
    lvwContacts->setSortingEnabled(true);
    rs.fechar();
    Kilmo::Fecha_Conneccao(propria);
    return true;
}

bool WBrowseForOutLookContacts::preencherVCard(const QString& pasta)
{
    m_cliFor = false;
    lvwContacts->clear();
    lvwContacts->setHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Email")});
    lvwContacts->setColumnWidth(0, 200);
    const QDir d(pasta);
    if (pasta.isEmpty() || !d.exists()) return false;
    lvwContacts->setSortingEnabled(false);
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
            if (chave.endsWith(QLatin1String("BEGIN"))) {
                nome.clear();
                emails.clear();
            } else if (chave == QLatin1String("FN") || chave.endsWith(QLatin1String(".FN"))) {
                nome = valor;
            } else if (chave == QLatin1String("EMAIL") || chave.endsWith(QLatin1String(".EMAIL"))) {
                if (!valor.isEmpty()) emails << valor;
            } else if (chave == QLatin1String("END") && !emails.isEmpty()) {
                auto* it = new QTreeWidgetItem(lvwContacts, {nome, emails.join(QStringLiteral(", "))});
                marcavel(it);
            }
        }
    }
    lvwContacts->setSortingEnabled(true);
    lvwContacts->sortByColumn(0, Qt::AscendingOrder);
    if (lvwContacts->topLevelItemCount() > 0) lvwContacts->setCurrentItem(lvwContacts->topLevelItem(0));
    return true;
}

bool WBrowseForOutLookContacts::cmdSelecionar_Click()
{
    const int colEmail = m_cliFor ? 2 : 1;
    QStringList escolhidos;
    for (int i = 0; i < lvwContacts->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = lvwContacts->topLevelItem(i);
        if (it->checkState(0) == Qt::Checked) escolhidos << it->text(colEmail);
    }
    if (escolhidos.isEmpty()) {
        CaixaMensagem::mostrar(QStringLiteral("Não Seleccionou Nenhum Contacto!"), QStringLiteral("exclamacao"));
        lvwContacts->setFocus();
        return false;
    }
    m_resultado = escolhidos.join(QStringLiteral(", "));
    m_confirmado = true;
    hide();
    accept();
    return true;
}

QString WBrowseForOutLookContacts::ShowForm(bool blnTabelaCliFor, QWidget* pai)
{
    WBrowseForOutLookContacts w(pai);
    if (blnTabelaCliFor) {
        w.preencherClientesFornecedores();
    } else {
        const QString pasta = EDiv::BrowseForFolder(pai, QStringLiteral("Pasta dos contactos (ficheiros vCard):"));
        if (pasta.isEmpty() || !w.preencherVCard(pasta)) return QString();
    }
    w.exec();
    return w.m_confirmado ? w.m_resultado : QString();
}

namespace EDiv {
QString BrowseForOutLookContacts(bool blnTabelaCliFor, QWidget* pai)
{
    return WBrowseForOutLookContacts::ShowForm(blnTabelaCliFor, pai);
}
} // namespace EDiv
