/*
 * Runs the company selection window. It lists the companies found on the configured servers, where
 * each server's answer arrives through ListagemEmpresas and is shown as it comes. Confirming a row
 * opens that company's database, checks the conversion flag and the version, and only then moves
 * the session's company fields and main connection over to it. When no servers are configured, it
 * can import them from an older Access file in the folder given on the command line. The name and
 * year filters are kept as settings between runs.
 */
#include "session/SelEmpresa.h"

#include "core/CaixaMensagem.h"
#include "core/EDivPassword.h"
#include "core/KilmoConsultas.h"
#include "core/KilmoLigacao.h"
#include "core/Sessao.h"
#include "crypto/clsEncripta.h"
#include "platform/Definicoes.h"
#include "session/MenuUtilitarios.h"
#include "session/Versoes.h"
#include "ui/listas/Listas.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <sql.h>
#include <sqlext.h>

namespace SelEmpresa {

// Reads the list model's columns in a fixed order, from 0 (code) to 8 (size). The list's column
// layout must keep this order.
LinhaEmpresa linha(const ModeloLista& m, int n) {
    LinhaEmpresa l;
    l.codigo = m.texto(n, 0);
    l.nome = m.texto(n, 1);
    l.ano = m.texto(n, 2);
    l.servidor = m.texto(n, 3);
    l.login = m.texto(n, 4);
    l.passwordCifrada = m.texto(n, 5);
    l.tipo = m.texto(n, 6);
    l.versao = m.texto(n, 7);
    l.tamanho = m.texto(n, 8);
    return l;
}

bool confirmar(const LinhaEmpresa& l) {
    QString password;
    if (!l.passwordCifrada.trimmed().isEmpty()) {
        clsEncripta porta;
        // A password that cannot be deciphered becomes empty, and the connection attempt below is
        // made without one.
        password = porta.Desencripta(0, clsEncripta::ChaveServidores(), l.passwordCifrada).value_or(QString());
    }
    // A blank type is treated as "SQL".
    QString tipo = l.tipo.trimmed().isEmpty() ? QString("SQL") : l.tipo;
    const DestinoVersao destino{l.servidor, l.login, password, tipo, l.codigo};

    int16_t codigo = 0;
    // A failed first check calls Actualiza_Aplicativo(true) before the call with false, which runs
    // in every case.
    if (!Verifica_Versao(destino, false, true, codigo)) Actualiza_Aplicativo(true);
    Actualiza_Aplicativo(false);

    db::Ligacao lig;
    // The database name is "Quorvant" plus the company code, so code "001" opens "Quorvant001".
    if (!Kilmo::Abre_Connexao(lig, l.servidor, "Quorvant" + l.codigo, l.login, password, QString(), tipo, 120, 60))
        return false;
    // An absent or unreadable flag converts to 0 and refuses entry just like a stored 0.
    if (Procura_Campo("ParamGeral", "ConverteuNVARCHAR", "", "", QString(), lig).toDouble() == 0) {
        lig.fechar();
        CaixaMensagem::mostrar("Não pode entrar nesta Empresa porque ainda não foi convertida!", "critico");
        return false;
    }
    // Reset so the second check starts from 0 instead of the code left by the first.
    codigo = 0;
    if (!Verifica_Versao(destino, true, false, codigo)) {
        lig.fechar();
        return false;
    }
    // Accepted: the session takes the company.
    strSessaoEmpresa = l.codigo;
    strSessaoNomeEmpresa = l.nome;
    strNomeEmpresaListagem = l.nome;
    strSessaoServidor = l.servidor;
    strSessaoLogin = l.login;
    strSessaoPassword = password;
    strSessaoTipoAutentica = tipo;
    // The old main connection is closed before the new one replaces it.
    Kilmo::Fecha_Conneccao(ConnEmpresa);
    ConnEmpresa = lig;
    return true;
}

// Keeps the first character, replaces the second with a colon and cuts at the first space. For
// example, "C:\Dados extra" becomes "C:\Dados". Text shorter than 2 characters gives an empty
// folder.
QString pastaDaLinhaComando(const QString& linha) {
    const QString t = linha.trimmed();
    if (t.size() < 2) return {};
    QString pasta = t.left(1) + ":" + t.mid(2);
    const int espaco = pasta.indexOf(' ');
    return espaco >= 0 ? pasta.left(espaco) : pasta;
}

namespace {
// The installed ODBC driver for Access files, if any (mdbtools' on Debian).
QString driverAccess(SQLHENV env) {
    // Walks the installed drivers from the first and returns the first name containing "mdb" or
    // "Access" in any case. It returns empty when none matches.
    SQLCHAR nome[256], atributos[1024];
    SQLSMALLINT n1 = 0, n2 = 0;
    SQLUSMALLINT direcao = SQL_FETCH_FIRST;
    while (SQL_SUCCEEDED(SQLDrivers(env, direcao, nome, sizeof nome, &n1, atributos, sizeof atributos, &n2))) {
        direcao = SQL_FETCH_NEXT;
        const QString d = QString::fromUtf8(reinterpret_cast<char*>(nome));
        if (d.contains("mdb", Qt::CaseInsensitive) || d.contains("Access", Qt::CaseInsensitive)) return d;
    }
    return {};
}
QString coluna(SQLHSTMT st, SQLUSMALLINT i) {
    char buf[512];
    SQLLEN n = 0;
    // Values longer than the buffer come back cut at its size. A failed read and NULL both give
    // empty text.
    if (!SQL_SUCCEEDED(SQLGetData(st, i, SQL_C_CHAR, buf, sizeof buf, &n)) || n == SQL_NULL_DATA) return {};
    return QString::fromUtf8(buf);
}
} // namespace

bool migrarListaAntiga(const QString& pastaDada) {
    QString pasta = pastaDada;
    // Backslashes become slashes so that the file path and the driver connection text use one
    // separator.
    pasta.replace('\\', '/');
    const QString ficheiro = pasta + "/Empresas.mdb";
    if (!QFileInfo::exists(ficheiro)) return false;
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT st = SQL_NULL_HSTMT;
    bool ok = false;
    if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)) &&
        SQL_SUCCEEDED(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<void*>(SQL_OV_ODBC3), 0))) {
        const QString driver = driverAccess(env);
        if (!driver.isEmpty() && SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
            const QByteArray texto = ("Driver={" + driver + "};DBQ=" + ficheiro + ";").toUtf8();
            // SQL_DRIVER_NOPROMPT makes a connection that needs more input fail instead of opening
            // a driver dialog.
            if (SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, (SQLCHAR*)texto.constData(), SQL_NTS, nullptr, 0,
                                               nullptr, SQL_DRIVER_NOPROMPT))) {
                if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st)) &&
                    SQL_SUCCEEDED(SQLExecDirect(st, (SQLCHAR*)"SELECT Server, UID, PWD FROM Firmas ORDER BY Server",
                                                SQL_NTS))) {
                    QString ultimo;
                    int n = 0;
                    // Rows come ordered by server, so skipping a repeat of the previous name (any
                    // case) keeps one entry per server, numbered 1, 2, … in that order. Each
                    // entry's password is decoded with EDiv::Decrypt and its type is always "SQL".
                    while (SQL_SUCCEEDED(SQLFetch(st))) {
                        const QString servidor = coluna(st, 1);
                        if (servidor.toUpper() == ultimo) continue;
                        ++n;
                        ListaServidores::gravar(n, servidor, coluna(st, 2), EDiv::Decrypt(coluna(st, 3)), "SQL");
                        ultimo = servidor.toUpper();
                    }
                    // True once the query has run, even when it returned no rows.
                    ok = true;
                }
                // Disconnects only a connection that was actually made. The handles are then freed
                // in reverse order of allocation.
                SQLDisconnect(dbc);
            }
        }
    }
    if (st) SQLFreeHandle(SQL_HANDLE_STMT, st);
    if (dbc) SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    if (env) SQLFreeHandle(SQL_HANDLE_ENV, env);
    return ok;
}
} // namespace SelEmpresa

frmSelEmpresa::frmSelEmpresa(QWidget* pai) : QWidget(pai) {
    setObjectName("frmSelEmpresa");
    setWindowTitle(QString::fromUtf8("Selecção de Empresas"));
    // The window deletes itself when closed, so no pointer to it may be used after close().
    setAttribute(Qt::WA_DeleteOnClose);
    if (!picIconePrograma.isNull()) setWindowIcon(picIconePrograma);

    auto* barra = new QMenuBar(this);
    mnuUtilitarios = barra->addMenu(QString::fromUtf8("Utilitários"));
    mnuUtilitarios->setObjectName("mnuUtilitarios");
    mnuConfigServer = mnuUtilitarios->addAction(QString::fromUtf8("Configurações de Acessos SQL"));
    mnuConfigServer->setObjectName("mnuConfigServer");
    mnuREABRIR = mnuUtilitarios->addAction("REABRIR a Empresa Seleccionada");
    mnuREABRIR->setObjectName("mnuREABRIR");
    mnuIMPORTAR = mnuUtilitarios->addAction("IMPORTAR Dados do Servidor");
    mnuIMPORTAR->setObjectName("mnuIMPORTAR");
    mnuDESACTIVAR = mnuUtilitarios->addAction("DESACTIVAR a Empresa Seleccionada");
    mnuDESACTIVAR->setObjectName("mnuDESACTIVAR");
    // The detach, import and reopen commands belong to another program of the suite.
    const bool veldorin = Programa::nome().toUpper() == "WVELDORIN";
    // The three maintenance entries are hidden under every other program, but they stay connected.
    for (QAction* a : {mnuREABRIR, mnuIMPORTAR, mnuDESACTIVAR}) a->setVisible(veldorin);
    MenuUtilitarios::ligar(*this);

    lvwEmpresas = new ListView(this);
    lvwEmpresas->setObjectName("lvwEmpresas");
    Empresa_Validacoes::prepararLista(*lvwEmpresas);
    lvwEmpresas->setGridLines(false);
    lvwEmpresas->installEventFilter(this);

    txtPescaNomeEmpresa = new QLineEdit(this);
    txtPescaNomeEmpresa->setObjectName("txtPescaNomeEmpresa");
    txtPescaNomeEmpresa->setToolTip("Pesquisar por nome das Empresas");
    txtAno = new QLineEdit(this);
    txtAno->setObjectName("txtAno");
    txtAno->setAlignment(Qt::AlignCenter);
    txtAno->setMaxLength(4);
    txtAno->setToolTip("Pesquisar por Ano das Empresas");
    txtAno->setFixedWidth(60);
    cmdFiltrar = new QPushButton("&P", this);
    cmdFiltrar->setObjectName("cmdFiltrar");
    cmdFiltrar->setFocusPolicy(Qt::NoFocus);
    cmdFiltrar->setFixedWidth(28);

    cmdOk = new QPushButton("O&K", this);
    cmdOk->setObjectName("cmdOk");
    cmdCancel = new QPushButton("&Fechar", this);
    cmdCancel->setObjectName("cmdCancel");
    lblStatuss = new QLabel(this);
    lblStatuss->setObjectName("lblStatuss");
    pgBar = new QProgressBar(this);
    pgBar->setObjectName("pgBar");
    pgBar->hide();

    imgActualizacoes = new QLabel(this);
    imgActualizacoes->setObjectName("imgActualizacoes");
    imgActualizacoes->setText(QString::fromUtf8("Está disponível uma nova versão do programa."));
    imgActualizacoes->setAlignment(Qt::AlignCenter);
    imgActualizacoes->setStyleSheet("background: #ffd24d; font-weight: bold; padding: 12px;");
    imgActualizacoes->hide();
    lblVersao = new QLabel(this);
    lblVersao->setObjectName("lblVersao");
    lblVersao->setAutoFillBackground(true);
    QPalette pal = lblVersao->palette();
    pal.setColor(QPalette::Window, QColor(224, 224, 224));
    lblVersao->setPalette(pal);
    lblVersao->hide();

    auto* grelha = new QGridLayout(this);
    grelha->setMenuBar(barra);
    grelha->addWidget(lvwEmpresas, 0, 0, 1, 4);
    auto* filtros = new QHBoxLayout;
    filtros->addWidget(txtPescaNomeEmpresa, 1);
    filtros->addWidget(txtAno);
    filtros->addWidget(cmdFiltrar);
    grelha->addLayout(filtros, 1, 0, 1, 4);
    grelha->addWidget(cmdOk, 2, 0);
    grelha->addWidget(lblStatuss, 2, 1, 1, 2);
    // The status label and the progress bar share the same cell.
    grelha->addWidget(pgBar, 2, 1, 1, 2);
    grelha->addWidget(cmdCancel, 2, 3);
    grelha->addWidget(imgActualizacoes, 3, 0, 1, 4);
    grelha->addWidget(lblVersao, 4, 0, 1, 4);
    grelha->setColumnStretch(1, 1);
    setTabOrder(lvwEmpresas, cmdOk);
    setTabOrder(cmdOk, cmdCancel);
    setTabOrder(cmdCancel, txtPescaNomeEmpresa);
    setTabOrder(txtPescaNomeEmpresa, txtAno);
    resize(480, 340);

    m_listagem = new ListagemEmpresas(this);
    // Each server's result is added as it arrives. The status line shows how many are still
    // pending and clears when none remain. Focus moves to the list only when the user is not
    // typing in a filter.
    connect(m_listagem, &ListagemEmpresas::servidorListado, this, [this](const ResultadoServidor& r) {
        Empresa_Validacoes::mostrar(*lvwEmpresas, r);
        lblStatuss->setText(m_listagem->emCurso()
                                ? QString::fromUtf8("A aguardar resposta de %1 servidor(es)...").arg(m_listagem->pendentes())
                                : QString());
        if (lvwEmpresas->modelo().numLinhas() > 0 && !txtPescaNomeEmpresa->hasFocus() && !txtAno->hasFocus())
            lvwEmpresas->setFocus();
    });
    connect(cmdOk, &QPushButton::clicked, this, &frmSelEmpresa::Confirmar);
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        close();
        emit fechar();
    });
    connect(cmdFiltrar, &QPushButton::clicked, this, &frmSelEmpresa::Listar);
    connect(lvwEmpresas, &ListView::doubleClicked, this, [this] { Confirmar(); });
    connect(lvwEmpresas, &ListView::ColumnClick, this, [this](int coluna) { Kilmo::OrdenaLista(*lvwEmpresas, int16_t(coluna)); });

    // With the form load inhibited, the window is built but keeps empty filters and lists nothing.
    if (blnInibeFormLoad) return;
    txtAno->setText(Definicoes::GetSetting(Programa::nome(), "Config", "ME_Ano", QString::number(QDate::currentDate().year())));
    txtPescaNomeEmpresa->setText(Definicoes::GetSetting(Programa::nome(), "Config", "ME_Empresa"));

    bool novas = false, i2 = false, i3 = false;
    QString disponivel;
    Consulta_Novas_Actualizacoes(novas, i2, i3, disponivel);
    lblVersao->setText(QString("Versão Actual [%1.%2]    Versão já disponível na Internet [%3.%4]")
                           .arg(Versao::kMaior)
                           .arg(Versao::kRevisao)
                           .arg(disponivel.left(1), disponivel.right(3)));
    if (novas) {
        imgActualizacoes->show();
        lblVersao->show();
    }
    Listar();
}

frmSelEmpresa::~frmSelEmpresa() = default;

void frmSelEmpresa::Listar() {
    lvwEmpresas->modelo().limparLinhas();
    // When the list is empty, the older file is imported, but this call goes on with the empty
    // list it already read. The imported servers appear from the next Listar.
    const QList<EntradaServidor> servidores = ListaServidores::ler(20);
    if (servidores.isEmpty()) {
        const QStringList args = QCoreApplication::arguments().mid(1);
        const QString linha = args.join(' ').trimmed();
        if (!linha.isEmpty()) SelEmpresa::migrarListaAntiga(SelEmpresa::pastaDaLinhaComando(linha));
    }
    lblStatuss->setText(servidores.isEmpty() ? QString()
                                             : QString::fromUtf8("A listar %1 servidor(es)...").arg(servidores.size()));
    m_listagem->iniciar(servidores, txtAno->text(), txtPescaNomeEmpresa->text());
}

void frmSelEmpresa::Confirmar() {
    const int atual = lvwEmpresas->modelo().atual();
    // Ignored while a confirmation is running, so a double click and Enter together cannot start
    // two.
    if (lvwEmpresas->modelo().numLinhas() == 0 || m_blnOcupado) return;
    // Row 0 means no row is current; rows count from 1.
    if (atual == 0) {
        QString desc = "Não há nenhuma empresa seleccionada.", cap = windowTitle(), op = "Seleccionar a Empresa";
        CaixaMensagem::mostrarComTitulo(cap + " -> " + op, desc, "critico");
        return;
    }
    m_blnOcupado = true;
    // The window is disabled and the busy flag set until the confirmation returns. The Ampulheta's
    // scope ends before the window is enabled again.
    setEnabled(false);
    bool ok = false;
    {
        Ampulheta ampulheta;
        ok = SelEmpresa::confirmar(SelEmpresa::linha(lvwEmpresas->modelo(), atual));
    }
    setEnabled(true);
    m_blnOcupado = false;
    if (!ok) return;
    m_aceite = true;
    emit aceite(); // the login window opens before this one closes, so the program never runs out of windows
    close();
}

void frmSelEmpresa::closeEvent(QCloseEvent* e) {
    // The filters are saved in a single batch on every close, whether through Fechar, Escape or
    // the window frame.
    Definicoes::Lote(windowTitle())
        .guardar(Programa::nome(), "Config", "ME_Ano", txtAno->text())
        .guardar(Programa::nome(), "Config", "ME_Empresa", txtPescaNomeEmpresa->text())
        .gravar();
    e->accept();
}

void frmSelEmpresa::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        // Escape goes through the Fechar button, so it both closes the window and emits fechar.
        cmdCancel->click();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool frmSelEmpresa::eventFilter(QObject* o, QEvent* e) {
    if (o == lvwEmpresas && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Enter on the list confirms the current row, as a double click does.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            Confirmar();
            return true;
        }
        const QString t = k->text();
        // A printable key replaces the name filter instead of adding to it, and places the cursor
        // after the typed text.
        if (!t.isEmpty() && t.at(0).isPrint() && k->key() != Qt::Key_Escape) {
            // Typing over the list starts a new name filter, which "&P" applies.
            txtPescaNomeEmpresa->setText(t);
            txtPescaNomeEmpresa->setFocus();
            txtPescaNomeEmpresa->setCursorPosition(t.size());
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            cmdCancel->click();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}
