/*
 * Builds an on-screen keyboard whose keys never take focus, so input stays with txtResultado. Each
 * character key goes through CarregaLetra. CarregaLetra applies the Caps Lock case and any accent
 * left pending by the accent keys, appends the result, then returns focus to the line edit.
 * Teclado creates the dialog, calls preparar for password and numeric-only modes, runs it modally,
 * and returns the text unless closeEvent marked a system close. Enter only hides the dialog, which
 * ends exec.
 */
#include "ui/dialogos/frmTeclado.h"

#include "core/Sessao.h"
#include "ui/EDivFormularios.h"
#include "ui/dialogos/Comum.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
QFont fonteTimes(double pontos, bool negrito, const QString& familia = QStringLiteral("Times New Roman")) {
    QFont f(familia);
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

// The accented vowel, or the letter itself when the accent does not go on it.
QString acentuar(const QString& letra, const QString& acento) {
    // The tables are keyed by capital letter and built once. Example: ("a","~") gives "ã";
    // ("E","~") gives "E", since til has no E; an accent outside the three tables returns the
    // letter unchanged.
    static const QMap<QString, QString> agudo = {{"A", "Á"}, {"E", "É"}, {"I", "Í"}, {"O", "Ó"}, {"U", "Ú"}};
    static const QMap<QString, QString> grave = {{"A", "À"}, {"E", "È"}, {"I", "Ì"}, {"O", "Ò"}, {"U", "Ù"}};
    static const QMap<QString, QString> til = {{"A", "Ã"}, {"O", "Õ"}};
    const QMap<QString, QString>* tabela = acento == u"´"   ? &agudo
                                           : acento == u"`" ? &grave
                                           : acento == u"~" ? &til
                                                            : nullptr;
    if (!tabela) return letra;
    // Only a single small letter counts as lower case; an empty or longer text is looked up as
    // given, finds nothing and comes back unchanged.
    const bool minuscula = letra.size() == 1 && letra.at(0).isLower();
    const QString r = tabela->value(letra.toUpper());
    if (r.isEmpty()) return letra;
    return minuscula ? r.toLower() : r;
}
} // namespace

// Shared by every keyboard; empty until a caller installs a chooser.
std::function<QString()> frmTeclado::escolherObservacao;

// Every key is registered in m_teclas under its object name so tecla and the accent wiring can
// find it. NoFocus keeps the caret in txtResultado. A null letra connects no typing handler,
// leaving Back, Caps Lock, templates and the accent keys to their own connections.
QPushButton* frmTeclado::novaTecla(const QString& nome, const QString& legenda, const QString& letra,
                                   QWidget* pai) {
    auto* b = new QPushButton(legenda, pai);
    b->setObjectName(nome);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    b->setFixedSize(EDiv::pixels(615), EDiv::pixels(615));
    m_teclas.insert(nome, b);
    if (!letra.isNull())
        connect(b, &QPushButton::clicked, this, [this, letra, nome] {
            // CarregaLetra takes a non-const reference and rewrites it, so the captured letter is
            // copied first.
            if (nome == QLatin1String("cmdA")) QApplication::beep();
            QString l = letra;
            CarregaLetra(l);
        });
    return b;
}

frmTeclado::frmTeclado(QWidget* parent) : QDialog(parent) {
    setObjectName("frmTeclado");
    setWindowTitle(QStringLiteral("Teclado"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    Frame1 = new QFrame(this);
    Frame1->setObjectName("Frame1");
    Frame1->setFrameShape(QFrame::StyledPanel);
    auto* g1 = new QGridLayout(Frame1);
    // Null cells leave gaps. "0" spans two columns at double width, and the point key takes the
    // third column of that row.
    const char* numeros[4][3] = {{"7", "8", "9"}, {"4", "5", "6"}, {"1", "2", "3"}, {"0", nullptr, nullptr}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            if (numeros[r][c]) {
                const QString n = QString::fromLatin1(numeros[r][c]);
                QPushButton* b = novaTecla("cmd" + n, n, n, Frame1);
                b->setFont(fonteTimes(27.75, true));
                if (n == u"0") {
                    b->setFixedWidth(EDiv::pixels(1215));
                    g1->addWidget(b, r, c, 1, 2);
                } else {
                    g1->addWidget(b, r, c);
                }
            }
    QPushButton* ponto = novaTecla("cmdPonto", ".", ".", Frame1);
    ponto->setFont(fonteTimes(27.75, true));
    ponto->setToolTip(QStringLiteral("Ponto"));
    g1->addWidget(ponto, 3, 2);

    Frame2 = new QFrame(this);
    Frame2->setObjectName("Frame2");
    Frame2->setFrameShape(QFrame::StyledPanel);
    auto* g2 = new QGridLayout(Frame2);
    // A null letra marks a key that types nothing itself; the three accent keys are wired below
    // instead.
    struct Tecla {
        const char* nome;
        QString legenda;
        QString letra; // null: no character
        const char* dica;
    };
    const QList<QList<Tecla>> linhas = {
        {{"cmdPercent", "%", "%", nullptr},
         {"cmdCardinal", "#", "#", nullptr},
         {"cmdDolar", "$", "$", nullptr},
         {"cmdEuro", "€", "€", nullptr},
         {"cmdBarraEsq", "\\", "\\", nullptr},
         {"cmdBarraDir", "/", "/", nullptr},
         {"cmdParenEsq", "(", "(", nullptr},
         {"cmdParenDir", ")", ")", nullptr},
         {"cmdIgual", "=", "=", nullptr},
         {"cmdMais", "+", "+", nullptr},
         {"cmdAteris", "*", "*", nullptr}},
        {{"cmdQ", "Q", "Q", nullptr},
         {"cmdW", "W", "W", nullptr},
         {"cmdE", "E", "E", nullptr},
         {"cmdR", "R", "R", nullptr},
         {"cmdT", "T", "T", nullptr},
         {"cmdY", "Y", "Y", nullptr},
         {"cmdU", "U", "U", nullptr},
         {"cmdI", "I", "I", nullptr},
         {"cmdO", "O", "O", nullptr},
         {"cmdP", "P", "P", nullptr},
         {"cmdAcentoDir", "´", QString(), nullptr}},
        {{"cmdA", "A", "A", nullptr},
         {"cmdS", "S", "S", nullptr},
         {"cmdD", "D", "D", nullptr},
         {"cmdF", "F", "F", nullptr},
         {"cmdG", "G", "G", nullptr},
         {"cmdH", "H", "H", nullptr},
         {"cmdJ", "J", "J", nullptr},
         {"cmdK", "K", "K", nullptr},
         {"cmdL", "L", "L", nullptr},
         {"cmdÇ", "Ç", "Ç", nullptr},
         {"cmdTilo", "~", QString(), nullptr}},
        {{"cmdZ", "Z", "Z", nullptr},
         {"cmdX", "X", "X", nullptr},
         {"cmdC", "C", "C", nullptr},
         {"cmdV", "V", "V", nullptr},
         {"cmdB", "B", "B", nullptr},
         {"cmdN", "N", "N", nullptr},
         {"cmdM", "M", "M", nullptr},
         {"cmdVir", ",", ",", "Virgula"},
         {"cmdPonto1", ".", ".", "Ponto"},
         {"cmdMenos", "-", "-", nullptr},
         {"cmdAcentoEsq", "`", QString(), nullptr}},
    };
    for (int r = 0; r < linhas.size(); ++r)
        for (int c = 0; c < linhas[r].size(); ++c) {
            const Tecla& t = linhas[r][c];
            QPushButton* b = novaTecla(QString::fromUtf8(t.nome), t.legenda, t.letra, Frame2);
            // Row 0 symbols are 20.25 points, with parentheses at 18 and the asterisk at 24. Every
            // other row is 24, and row 0 keys are also shorter (495 twips against 615).
            b->setFont(fonteTimes(r == 0 ? (t.legenda == u"(" || t.legenda == u")" ? 18
                                            : t.legenda == u"*"                    ? 24
                                                                                   : 20.25)
                                         : 24,
                                  true));
            if (r == 0) b->setFixedHeight(EDiv::pixels(495));
            if (t.dica) b->setToolTip(QString::fromLatin1(t.dica));
            g2->addWidget(b, r, c);
        }
    // An accent key only stores the accent, and the next CarregaLetra applies and clears it. A
    // second accent before a letter replaces the first.
    const std::pair<const char*, QString> acentos[] = {
        {"cmdAcentoDir", "´"}, {"cmdAcentoEsq", "`"}, {"cmdTilo", "~"}};
    for (const auto& [nome, acento] : acentos)
        connect(m_teclas.value(QString::fromLatin1(nome)), &QPushButton::clicked, this,
                [this, a = acento] { strAcentoPendente = a; });

    // Enter is not made through novaTecla, so it is absent from m_teclas and tecla("cmdEnter")
    // returns null.
    cmdEnter = new QPushButton(QStringLiteral("Enter"), this);
    cmdEnter->setObjectName("cmdEnter");
    cmdEnter->setFont(fonteTimes(21.75, true));
    cmdEnter->setFocusPolicy(Qt::NoFocus);
    cmdEnter->setAutoDefault(false);
    cmdEnter->setFixedSize(EDiv::pixels(1815), EDiv::pixels(615));
    // Space passes through case conversion and acentuar unchanged, but it still consumes a pending
    // accent.
    cmdEspaco = novaTecla("cmdEspaco", "Espaço", " ", this);
    cmdEspaco->setFixedWidth(EDiv::pixels(2655));
    cmdEspaco->setFont(fonteTimes(20.25, true));
    cmdEspaco->setToolTip(QStringLiteral("SpaceBar"));
    cmdBack = novaTecla("cmdBack", "<--", QString(), this);
    cmdBack->setFixedWidth(EDiv::pixels(1215));
    cmdBack->setFont(fonteTimes(24, true, QStringLiteral("Courier New")));
    cmdBack->setToolTip(QStringLiteral("BackSpace"));
    // Checkable, with no character. chkCapsLock_Click only recolours it; CarregaLetra reads the
    // case from isChecked.
    chkCapsLock = novaTecla("chkCapsLock", " Caps Lock", QString(), this);
    chkCapsLock->setCheckable(true);
    chkCapsLock->setMinimumWidth(EDiv::pixels(1215));
    chkCapsLock->setMaximumWidth(QWIDGETSIZE_MAX);
    chkCapsLock->setFont(fonteTimes(12, true, QStringLiteral("Courier New")));
    cmdTemplates = novaTecla("cmdTemplates", "Tabela  de Observações", QString(), this);
    cmdTemplates->setMinimumWidth(EDiv::pixels(1335));
    cmdTemplates->setMaximumWidth(QWIDGETSIZE_MAX);
    cmdTemplates->setFont(fonteTimes(9.75, false));

    txtResultado = new QLineEdit(this);
    txtResultado->setObjectName("txtResultado");
    // setText truncates to this length, so keys typed, or a note taken, past 100 characters are
    // dropped.
    txtResultado->setMaxLength(100);
    txtResultado->setFont(fonteTimes(24, false));
    txtResultado->setFixedHeight(EDiv::pixels(615));

    auto* linhaBaixo = new QHBoxLayout;
    linhaBaixo->addWidget(cmdEspaco);
    linhaBaixo->addWidget(cmdBack);
    linhaBaixo->addWidget(chkCapsLock);
    linhaBaixo->addWidget(cmdTemplates);
    linhaBaixo->addStretch();
    auto* g = new QGridLayout(this);
    g->addWidget(Frame1, 0, 0);
    g->addWidget(Frame2, 0, 1);
    g->addWidget(cmdEnter, 1, 0);
    g->addLayout(linhaBaixo, 1, 1);
    g->addWidget(txtResultado, 2, 0, 1, 2);
    // The dialog takes its layout's size and cannot be resized; after preparar hides the blocks,
    // adjustSize shrinks it.
    g->setSizeConstraint(QLayout::SetFixedSize);

    // Hiding ends exec with m_fechadoSistema still false, so Teclado returns the text.
    connect(cmdEnter, &QPushButton::clicked, this, &QDialog::hide);
    // Backspace drops the last character. The empty CarregaLetra then clears any pending accent
    // and puts the caret back at the end.
    connect(cmdBack, &QPushButton::clicked, this, [this] {
        txtResultado->setText(txtResultado->text().left(txtResultado->text().size() - 1));
        QString vazio;
        CarregaLetra(vazio);
    });
    connect(chkCapsLock, &QPushButton::clicked, this, &frmTeclado::chkCapsLock_Click);
    // The chosen note replaces the whole text rather than being appended; without a chooser the
    // text is emptied.
    connect(cmdTemplates, &QPushButton::clicked, this, [this] {
        txtResultado->setText(escolherObservacao ? escolherObservacao() : QString());
        txtResultado->setFocus();
    });
    // Return in the line edit acts as Enter. Because reject does nothing, Esc leaves the keyboard
    // open.
    connect(txtResultado, &QLineEdit::returnPressed, cmdEnter, &QPushButton::click);

    if (!picIconePrograma.isNull()) setWindowIcon(picIconePrograma);
    // Caps Lock starts on and shows its green background from the first display.
    chkCapsLock->setChecked(true);
    chkCapsLock_Click();
}

void frmTeclado::chkCapsLock_Click() {
    chkCapsLock->setStyleSheet(chkCapsLock->isChecked() ? QStringLiteral("background-color: #00ff00;")
                                                        : QString());
}

// Example: Caps off, "´" pending, key "E" appends "é". With Caps on, "~" then "N" appends "N",
// since til has no N, and the accent is still cleared. processEvents excludes user input, so the
// new text paints without handling further clicks midway.
void frmTeclado::CarregaLetra(QString& strLetra) {
    strLetra = chkCapsLock->isChecked() ? strLetra.toUpper() : strLetra.toLower();
    if (!strAcentoPendente.trimmed().isEmpty()) strLetra = acentuar(strLetra, strAcentoPendente);
    txtResultado->setText(txtResultado->text() + strLetra);
    strAcentoPendente.clear();
    txtResultado->end(false);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    txtResultado->setFocus();
}

// In password mode the style sets the mask character to code 42, "*". Numeric-only mode hides the
// letter block and the bottom-row keys; Enter and the text box remain. adjustSize runs before
// centring so the centre uses the final size.
void frmTeclado::preparar(bool blnPassword, bool blnApenasTecladoNumerico) {
    txtResultado->setEchoMode(blnPassword ? QLineEdit::Password : QLineEdit::Normal);
    if (blnPassword) txtResultado->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    txtResultado->clear();
    if (blnApenasTecladoNumerico) {
        Frame2->hide();
        for (QWidget* w : {static_cast<QWidget*>(cmdEspaco), static_cast<QWidget*>(cmdBack),
                           static_cast<QWidget*>(chkCapsLock), static_cast<QWidget*>(cmdTemplates)})
            w->hide();
    }
    adjustSize();
    EDiv::CenterForm(this);
}

QString frmTeclado::Teclado(bool blnPassword, bool blnApenasTecladoNumerico) {
    frmTeclado janela(QApplication::activeWindow());
    janela.preparar(blnPassword, blnApenasTecladoNumerico);
    janela.exec();
    // A window-system close returns empty even if text was typed.
    return janela.m_fechadoSistema ? QString() : janela.txtResultado->text();
}

void frmTeclado::showEvent(QShowEvent* ev) {
    QDialog::showEvent(ev);
    // Focus is set after the show completes, so the line edit keeps it.
    QTimer::singleShot(0, txtResultado, [this] { txtResultado->setFocus(); });
}

// Accepting and hiding ends exec; the flag tells Teclado to return an empty text.
void frmTeclado::closeEvent(QCloseEvent* ev) {
    m_fechadoSistema = true;
    ev->accept();
    hide();
}
