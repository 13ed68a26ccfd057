/*
 * Keeps per-user rights rows in table acessos on ConnEmpresa and applies them to loaded forms.
 * Keys are built by concatenation: the program's name alone for the program row, that plus the
 * form's name and caption for a form row, and that plus the button's objectName for a button row.
 * Writing (GetBotoes) and reading (direitoForm, FormAcessos) must join the same pieces in the same
 * order, or a row is never found. FormAcessos is the gate for a form: it reads the form row,
 * creates missing rows through GetBotoes, then enables buttons from their rows.
 */
#include "session/Acessos.h"

#include "core/Sessao.h"
#include "session/Versoes.h"

#include <QAbstractButton>
#include <QWidget>

namespace Acessos {

namespace {
const QString kFechar = "&Fechar";
// The buttons of an equivalences editor; only the search button's caption differs between editors.
QList<Botao> editor(const QString& localizar) {
    return {{"cmdLocalizar", localizar},
            {"cmdRefresh", "&Carregar Registos"},
            {"cmdFechar", kFechar},
            {"cmdActualizar", "&Actualizar"}};
}
QList<Botao> listagem() { return {{"cmdImprimir", "&Imprimir"}, {"cmdFechar", kFechar}}; }

// The user and key are bound a second time for the NOT EXISTS test. chave1 receives the parent
// key: the program name for the program row, and the form key for form and button rows.
bool inserir(const QString& u, const QString& chave, int valor, const QString& chave1, const QString& form,
             const QString& ctrl, const QString& caption, const QString& ctrlcap) {
    return ConnEmpresa.executar(
        "INSERT INTO acessos (utilizador, chave, value, chave1, form, ctrl, caption, ctrlcap) "
        "SELECT ?, ?, ?, ?, ?, ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM acessos WHERE utilizador = ? AND chave = ?)",
        {u, chave, valor, chave1, form, ctrl, caption, ctrlcap, u, chave});
}

// Callers read an empty result as "no row".
std::optional<QVariant> valor(const QString& u, const QString& chave) {
    auto v = ConnEmpresa.escalar("SELECT value FROM acessos WHERE utilizador = ? AND chave = ?", {u, chave});
    return v;
}

// The two administrator codes are compared after trimming, so " 01" also passes.
bool administrador(const QString& u) { return u.trimmed() == "00" || u.trimmed() == "01"; }
} // namespace

const QList<DescricaoForm>& formsDoPrograma() {
    static const QList<DescricaoForm> t = {
        {"frmTmn_TabTipoMov", "Equivalências para Tipos de Movimento", editor("&Localizar Tipo Mov.")},
        {"frmTmn_Clientes", "Equivalências para Clientes", editor("&Localizar Cliente")},
        {"frmTmn_Produtos", "Equivalências para Produtos", editor("&Localizar Produto")},
        {"frmTmn_Armazens", "Equivalências para Armazéns", editor("&Localizar Armazém")},
        {"frmTmn_Fornecedores", "Equivalências para Fornecedores", editor("&Localizar Fornecedor")},
        {"frmImpTmn_TabTipoMov", "Listagem de Equivalências para Tipos de Movimento", listagem()},
        {"frmImpTmn_Clientes", "Listagem de Equivalências para Clientes", listagem()},
        {"frmImpTmn_Produtos", "Listagem de Equivalências para Produtos", listagem()},
        {"frmImpTmn_Armazens", "Listagem de Equivalências para Armazéns", listagem()},
        {"frmImpTmn_Fornecedores", "Listagem de Equivalências para Fornecedores", listagem()},
        {"frmTmn_Exportacao", "Exportação de Dados para TMN", {{"cmdExportar", "&Exportar"}, {"cmdFechar", kFechar}}},
    };
    return t;
}

DescricaoForm descrever(const QWidget& form) {
    DescricaoForm d{form.objectName(), form.windowTitle(), {}};
    // Keeps only buttons whose objectName begins with "cmd" in any case; captions are kept with
    // their '&'.
    for (const QAbstractButton* b : form.findChildren<QAbstractButton*>())
        if (b->objectName().left(3).toLower() == "cmd") d.botoes.append({b->objectName(), b->text()});
    return d;
}

QString semAcelerador(const QString& caption) { return QString(caption).remove('&').trimmed(); }

namespace {
bool fechoOuSaida(const QString& captionMaiusculas) {
    // Matches by prefix on an upper-cased caption, so "Fechar", "Sair" and also "SAIDA..." all
    // match.
    for (const char* p : {"FECHA", "CANCEL", "VOLTA", "SAI"})
        if (captionMaiusculas.startsWith(p)) return true;
    return false;
}
} // namespace

bool botaoSemDireito(const Botao& b) {
    const QString c = semAcelerador(b.caption);
    return fechoOuSaida(c.toUpper()) || c.startsWith('.') || b.nome.compare("cmdSim", Qt::CaseInsensitive) == 0 ||
           b.nome.compare("cmdNao", Qt::CaseInsensitive) == 0;
}

bool GetBotoes(const DescricaoForm& f, const QString& u, int strNew) {
    const QString programa = Programa::nome();
    // For program "X", form "frmTmn_Clientes" and caption "Equivalências para Clientes", the key
    // is "XfrmTmn_ClientesEquivalências para Clientes"; its cmdRefresh row appends "cmdRefresh".
    const QString chaveForm = programa + f.nome + f.caption;
    bool ok = inserir(u, chaveForm, strNew, chaveForm, f.nome, QString(), f.caption, QString());
    for (const Botao& b : f.botoes) {
        if (botaoSemDireito(b)) continue;
        // The call comes before `&& ok`, so every button is still tried after an earlier failure.
        ok = inserir(u, chaveForm + b.nome, 1, chaveForm, f.nome, b.nome, f.caption, semAcelerador(b.caption)) && ok;
    }
    return ok;
}

// The second argument is ignored.
bool CriaTodososAcessos(const QString& u, int) {
    if (administrador(u)) return true;
    const QString programa = Programa::nome();
    bool ok = inserir(u, programa, 0, programa, QString(), QString(), QString(), QString());
    for (const DescricaoForm& f : formsDoPrograma()) ok = GetBotoes(f, u, 1) && ok;
    return ok;
}

bool CheckUtilizApp(const QString& u) {
    auto v = valor(u, Programa::nome());
    // The value is read as a number: a missing, null or 0 value refuses.
    return v && v->isValid() && !v->isNull() && v->toDouble() != 0;
}

bool ApagaTodososAcessos(const QString& u) {
    if (u == "TODOS") return ConnEmpresa.executar("DELETE FROM acessos");
    return ConnEmpresa.executar("DELETE FROM acessos WHERE utilizador = ?", {u});
}

Direito direitoForm(const QString& u, const QString& nome, const QString& caption) {
    auto v = valor(u, Programa::nome() + nome + caption);
    if (!v) return Direito::SemLinha;
    return v->isValid() && !v->isNull() && v->toDouble() != 0 ? Direito::Permitido : Direito::Negado;
}

bool FormAcessos(QWidget& form, const QString& u, const QString& strCaption, const QString& strName,
                 bool blnShowForm) {
    // The administrator test and the creation of missing rows use the session user
    // strSessaoUtilizador, while the rights are read for `u`.
    if (administrador(strSessaoUtilizador)) {
        if (blnShowForm) form.show();
        return true;
    }
    // The given name and caption are used only when both are non-empty; otherwise the form's own
    // objectName and windowTitle are used.
    const bool dados = !strName.isEmpty() && !strCaption.isEmpty();
    const QString nome = dados ? strName : form.objectName();
    const QString caption = dados ? strCaption : form.windowTitle();
    switch (direitoForm(u, nome, caption)) {
    case Direito::SemLinha: {
        DescricaoForm d = descrever(form);
        d.nome = nome;
        d.caption = caption;
        // New form rows get the value 0, so the first opening creates the rows and refuses, and
        // the form stays refused until that value is changed.
        GetBotoes(d, strSessaoUtilizador, 0);
        return false;
    }
    case Direito::Negado:
        return false;
    case Direito::Permitido:
        break;
    }
    // Button keys use the form's own objectName and windowTitle. When strName and strCaption were
    // given, button rows are therefore looked up under a different form key than the one the form
    // row was read with.
    const QString chaveForm = Programa::nome() + form.objectName() + form.windowTitle();
    for (QAbstractButton* b : form.findChildren<QAbstractButton*>()) {
        if (b->objectName().left(3).toLower() != "cmd") continue;
        if (fechoOuSaida(b->text().trimmed().toUpper())) {
            b->setEnabled(true);
            continue;
        }
        auto v = valor(u, chaveForm + b->objectName());
        // A button without a row stays enabled; a button with a row is enabled only when its value
        // is 1.
        b->setEnabled(!v || (v->isValid() && v->toDouble() == 1));
    }
    if (blnShowForm) form.show();
    return true;
}

} // namespace Acessos
