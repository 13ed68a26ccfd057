/*
 * Builds and drives the address editor. The constructor lays the fields out on a grid, fixes the
 * tab order and wires the buttons. preparar then fills the fields, either from the stored address
 * when changing or from the entity's own address with a proposed next code when adding. The code
 * and postal code fields are checked when they lose focus, through eventFilter. gravar pads the
 * code, checks the required fields and saves through Moradas::gravarMorada, refreshing the twin's
 * open address window before closing. m_entidade, set in preparar, is the entity every lookup and
 * the save use, so preparar must run before the dialog is shown; Carregar does both.
 */
#include "entities/frmMoradasADD.h"

#include "core/CaixaMensagem.h"
#include "core/KilmoConsultas.h"
#include "core/Sessao.h"
#include "entities/JanelasMoradas.h"
#include "entities/KilmoMoradas.h"
#include "entities/frmLocalizacaoGeografica.h"
#include "entities/frmMoradas.h"
#include "lookups/PesquisaTabelas.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>

namespace {
// Shared by the focus-out check and the save, so both refusals read alike.
const QString kReservado = QStringLiteral("Código Reservado!");
const QString kExistente = QStringLiteral("Registo Já Existente!");
} // namespace

// The twin sets the object name and the caption, and decides whether the geographic button exists.
frmMoradasADD::frmMoradasADD(const Moradas::Gemeo& g, QWidget* parent) : QDialog(parent), m_g(g) {
    JanelasMoradas::prepararDialogo(this, g.editor.toLatin1().constData(), g.captionEditor);
    auto* grelha = new QGridLayout(this);
    int linha = 0;
    // Adds a label and a length-limited field on the current grid row and answers that row before
    // moving to the next one, so a caller can put a button in column 2 of the same row.
    auto campo = [&](QLineEdit*& c, const char* nome, const char* caption, int maximo) {
        c = JanelasMoradas::criar<QLineEdit>(this, nome);
        c->setMaxLength(maximo);
        grelha->addWidget(new QLabel(QString::fromUtf8(caption), this), linha, 0);
        grelha->addWidget(c, linha, 1);
        return linha++;
    };
    // Small buttons take focus only by click, so Tab never stops on them and moves from field to
    // field.
    auto pequeno = [&](QPushButton*& b, const char* nome, const char* caption, const char* dica) {
        b = JanelasMoradas::botao(this, nome, QString::fromUtf8(caption), QString());
        b->setFocusPolicy(Qt::ClickFocus);
        if (dica) b->setToolTip(QString::fromUtf8(dica));
        return b;
    };
    const int lCodigo = campo(txtCodigo, "txtCodigo", "Código Morada", Moradas::kTamanhoCodigo);
    grelha->addWidget(pequeno(cmdProximoCodigo, "cmdProximoCodigo", "&P", nullptr), lCodigo, 2);
    campo(txtDescricao, "txtDescricao", "Descrição", 50);
    campo(txtDeferencia, "txtDeferencia", "Deferência", 20);
    const int lPostal = campo(txtCodPost, "txtCodPost", "Cód. Postal", 10);
    lblCodPost = JanelasMoradas::criar<QLabel>(this, "lblCodPost", QString());
    lblCodPost->setFrameShape(QFrame::Box);
    auto* postal = new QHBoxLayout;
    postal->addWidget(pequeno(cmdCodPost, "cmdCodPost", "...", "Pesquisar Registo"));
    postal->addWidget(lblCodPost, 1);
    postal->addWidget(pequeno(cmdActualizaMorada, "cmdActualizaMorada", "Act. &W",
                              "Preenchimento da Rua/Avenida e Morada de acordo com as definições do Código Postal"));
    grelha->addLayout(postal, lPostal, 2);
    campo(txtRua, "txtRua", "Rua / Avenida", 50);
    campo(txtPolicia, "txtPolicia", "Nº de Polícia", 20);
    campo(txtMorada, "txtMorada", "Morada", 50);
    const int lLocal = campo(txtLocal, "txtLocal", "Localidade", 50);
    // Stays null for a twin without geographic data; the connect below tests it before wiring the
    // button.
    cmdLocalizacaoGeografica = nullptr;
    if (g.geografico)
        grelha->addWidget(pequeno(cmdLocalizacaoGeografica, "cmdLocalizacaoGeografica", "L. Ge&o.",
                                  "Localização Geográfica"),
                          lLocal, 2);
    campo(txtTelefone, "txtTelefone", "Telefone", 30);
    campo(txtTelemovel, "txtTelemovel", "Telemóvel", 30);
    campo(txtFax, "txtFax", "Fax", 30);
    txtObserva = JanelasMoradas::criar<QPlainTextEdit>(this, "txtObserva");
    txtObserva->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grelha->addWidget(new QLabel(QStringLiteral("Observações"), this), linha, 0);
    // The notes span both the field column and the button column.
    grelha->addWidget(txtObserva, linha++, 1, 1, 2);
    cmdGravar = JanelasMoradas::botao(this, "cmdGravar", QStringLiteral("&Gravar Morada"));
    cmdFechar = JanelasMoradas::botao(this, "cmdFechar", QStringLiteral("&Fechar"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(cmdGravar);
    botoes->addWidget(cmdFechar);
    grelha->addLayout(botoes, linha, 0, 1, 3);

    // The Tab chain goes through every field and then the two bottom buttons; the click-only small
    // buttons are left out of it.
    QWidget* ordem[] = {txtCodigo, txtDescricao, txtDeferencia, txtCodPost, txtRua,     txtPolicia, txtMorada,
                        txtLocal,  txtTelefone,  txtTelemovel,  txtFax,     txtObserva, cmdGravar,  cmdFechar};
    for (size_t i = 1; i < std::size(ordem); ++i) setTabOrder(ordem[i - 1], ordem[i]);
    // The filter validates these two fields when focus leaves them, not on each keystroke.
    txtCodigo->installEventFilter(this);
    txtCodPost->installEventFilter(this);

    connect(cmdProximoCodigo, &QPushButton::clicked, this, &frmMoradasADD::proximoCodigo);
    connect(cmdCodPost, &QPushButton::clicked, this, [this] {
        PesquisaTabelas::TabPostal(txtCodPost, lblCodPost, true, QString(), QString());
    });
    connect(cmdActualizaMorada, &QPushButton::clicked, this, &frmMoradasADD::actualizaMorada);
    if (cmdLocalizacaoGeografica)
        connect(cmdLocalizacaoGeografica, &QPushButton::clicked, this, [this] {
            // Afterwards focus moves to the phone field, the next field after Localidade in the
            // Tab chain.
            frmLocalizacaoGeografica::Abrir(strLatitude, strLongitude, strAltitude);
            txtTelefone->setFocus();
        });
    connect(cmdGravar, &QPushButton::clicked, this, &frmMoradasADD::gravar);
    connect(cmdFechar, &QPushButton::clicked, this, &QDialog::reject);
    JanelasMoradas::finalizar(this);
}

bool frmMoradasADD::eventFilter(QObject* obj, QEvent* ev) {
    if (ev->type() == QEvent::FocusOut) {
        const Qt::FocusReason r = static_cast<QFocusEvent*>(ev)->reason();
        // Losing focus to another window or to a popup does not count as leaving the field, so the
        // message box a refusal opens does not run the check a second time.
        if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) {
            // A disabled code field means an existing address is being changed, so its code is not
            // checked again.
            if (obj == txtCodigo && txtCodigo->isEnabled()) validarCodigo();
            if (obj == txtCodPost) validarCodPost();
        }
    }
    return QDialog::eventFilter(obj, ev);
}

// The length limit grows to fit the code, because setText cuts text at maxLength; for example, a
// four-character proposal raises the limit from kTamanhoCodigo to 4.
void frmMoradasADD::mostrarCodigo(const QString& codigo) {
    // A proposal past "999" is shown whole; the save refuses it and says why.
    txtCodigo->setMaxLength(std::max<int>(Moradas::kTamanhoCodigo, codigo.size()));
    txtCodigo->setText(codigo);
}

// Change mode is chosen only when the entity exists, a code is given and that address is found.
// Every other case opens in add mode, with the fields copied from the entity's own address when
// the entity exists and left blank when it does not.
void frmMoradasADD::preparar(const QString& strEntidade, const QString& strCodigo) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_entidade = strEntidade;
    // The coordinates are cleared first, so a missing entity keeps none from an earlier call.
    strLatitude.clear();
    strLongitude.clear();
    strAltitude.clear();
    const std::optional<Moradas::DadosMorada> entidade = Moradas::moradaDaEntidade(ConnEmpresa, m_g, strEntidade);
    std::optional<Moradas::DadosMorada> morada;
    if (entidade && !strCodigo.isEmpty()) morada = Moradas::lerMorada(ConnEmpresa, m_g, strEntidade, strCodigo);
    const bool alterar = morada.has_value();
    // In change mode the code is fixed; this enabled state is also what gravar passes as the add
    // flag.
    txtCodigo->setEnabled(!alterar);
    cmdProximoCodigo->setEnabled(!alterar);
    if (entidade) {
        const Moradas::DadosMorada& d = alterar ? *morada : *entidade;
        if (alterar)
            mostrarCodigo(d.codigo);
        else
            proximoCodigo();
        txtDescricao->setText(d.descricao);
        txtDeferencia->setText(d.deferencia);
        txtMorada->setText(d.morada);
        txtLocal->setText(d.local);
        txtCodPost->setText(d.codPost);
        // Refreshes lblCodPost for the loaded postal code, in the same way as leaving the field
        // does.
        validarCodPost();
        txtRua->setText(d.rua);
        txtPolicia->setText(d.policia);
        txtTelefone->setText(d.telefone);
        txtTelemovel->setText(d.telemovel);
        txtFax->setText(d.fax);
        txtObserva->setPlainText(d.observa);
        strLatitude = d.latitude;
        strLongitude = d.longitude;
        strAltitude = d.altitude;
    }
    // The cursor is restored on every path, since nothing above returns early.
    QApplication::restoreOverrideCursor();
    if (alterar)
        txtDescricao->setFocus();
    else
        EDiv::Sel(txtCodigo);
}

// A failed proposal leaves the code field as it was. Focus only moves when the dialog is visible,
// because preparar calls this before it is shown.
void frmMoradasADD::proximoCodigo() {
    if (const std::optional<QString> c = Moradas::proximoCodigo(ConnEmpresa, m_g, m_entidade)) mostrarCodigo(*c);
    if (isVisible()) txtCodigo->setFocus();
}

void frmMoradasADD::validarCodigo() {
    // The formatted code is shown before the checks, so the padded form is both the one tested and
    // the one kept. A blank field formats to empty and skips every check.
    const QString codigo = Moradas::formatarCodigo(txtCodigo->text());
    if (codigo.isEmpty()) return;
    mostrarCodigo(codigo);
    auto recusar = [this](const QString& texto) {
        CaixaMensagem::mostrar(texto, "critico");
        txtCodigo->clear();
        txtCodigo->setFocus();
    };
    // A reserved code is refused without any database lookup.
    if (Moradas::codigoReservado(codigo)) return recusar(kReservado);
    // A failed existence lookup counts as not existing, leaving the final word to the save.
    if (Moradas::existeCodigo(ConnEmpresa, m_g, m_entidade, codigo).value_or(false)) recusar(kExistente);
}

void frmMoradasADD::validarCodPost() {
    PesquisaTabelas::TabPostal(txtCodPost, lblCodPost, false, QString(), QString());
}

void frmMoradasADD::actualizaMorada() {
    // Nothing happens without a postal code.
    const QString codigo = txtCodPost->text().trimmed();
    if (codigo.isEmpty()) return;
    // A cancelled street picker leaves what the user typed as it was.
    const std::optional<int32_t> registo = Moradas::registoPostal(codigo);
    if (!registo) return;
    // The street comes from the chosen TabPostal row, found by its NumRegisto. Localidade takes
    // the postal description shown in lblCodPost. Morada is rebuilt as street, comma and door
    // number; for example, "Rua X" and "12" give "Rua X, 12".
    txtRua->setText(Kilmo::Select_Retorna_Campo_var("SELECT Rua FROM TabPostal" + ConnEmpresa.dialecto().semBloqueio() +
                                                        " WHERE NumRegisto = ?",
                                                    "Rua", ConnEmpresa, false, {*registo})
                        .toString());
    txtLocal->setText(lblCodPost->text());
    txtMorada->setText(txtRua->text() + ", " + txtPolicia->text());
    txtRua->setFocus();
}

// The brace list fills DadosMorada in member order, so this order must follow that type's fields.
Moradas::DadosMorada frmMoradasADD::dados() const {
    return {txtCodigo->text(),   txtDescricao->text(), txtDeferencia->text(), txtMorada->text(),
            txtLocal->text(),    txtCodPost->text(),   txtRua->text(),        txtPolicia->text(),
            txtTelefone->text(), txtTelemovel->text(), txtFax->text(),        txtObserva->toPlainText(),
            strLatitude,         strLongitude,         strAltitude};
}

void frmMoradasADD::gravar() {
    // A code saved without leaving its field is padded as on leaving it.
    if (txtCodigo->isEnabled() && !txtCodigo->text().trimmed().isEmpty())
        mostrarCodigo(Moradas::formatarCodigo(txtCodigo->text()));
    const Moradas::DadosMorada d = dados();
    // A non-empty answer names the first required field that is missing. Focus goes to the widget
    // at the same index in campos as the name in nomes, so the two lists must stay aligned.
    const QString falta = Moradas::campoEmFalta(d);
    if (!falta.isEmpty()) {
        QWidget* campos[] = {txtCodigo, txtDescricao, txtMorada, txtCodPost};
        const QStringList nomes{"Codigo", "Descricao", "Morada", "CodPost"};
        campos[nomes.indexOf(falta)]->setFocus();
        return;
    }
    using G = Moradas::Gravacao;
    // The enabled code field tells gravarMorada that this is an add rather than a change; the
    // window title is passed along with it.
    switch (Moradas::gravarMorada(ConnEmpresa, m_g, m_entidade, d, txtCodigo->isEnabled(), windowTitle())) {
    case G::Gravada: {
        // The twin's address window is rebuilt only when it is open, so the new or changed address
        // shows in it at once.
        JanelaMoradas& janela = janelaMoradas(m_g);
        if (janela.janela() && janela.janela()->isVisible()) janela.Carregar(m_entidade, false);
        accept();
        return;
    }
    case G::CodigoReservado:
    case G::JaExistente:
        // Both outcomes share one path; the text is chosen again from the code, so a reserved code
        // shows the reserved message and any other code shows the existing-record message.
        CaixaMensagem::mostrar(Moradas::codigoReservado(d.codigo) ? kReservado : kExistente, "critico");
        txtCodigo->clear();
        txtCodigo->setFocus();
        return;
    case G::CodigoLongo:
        // The code stays in the field so the user can shorten it.
        CaixaMensagem::mostrar("O Código da Morada não pode ter mais de 3 caracteres (" + d.codigo.trimmed() + ")!",
                               "critico");
        txtCodigo->setFocus();
        return;
    // The entity is gone; the editor stays open with its data.
    case G::EntidadeEliminada:
        CaixaMensagem::mostrar(m_g.entidadeEliminada, "critico");
        return;
    case G::FaltaCampo:
    case G::Falhou: // reported; the editor stays with its data
        return;
    }
}

// The dialog lives on the stack for its modal run and is destroyed when exec returns.
void frmMoradasADD::Carregar(const Moradas::Gemeo& g, const QString& strEntidade, const QString& strCodigo) {
    frmMoradasADD f(g);
    f.preparar(strEntidade, strCodigo);
    f.exec();
}
