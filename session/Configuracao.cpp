/*
 * Checks, in a fixed order, that the company is configured well enough to work. The checks cover
 * tables that must have rows, session values that must be set, and a UtilConfGeral row for users.
 * The first check that fails shows its message with its icon and returns false, so only one
 * message is ever shown.
 */
#include "session/Configuracao.h"

#include "core/CaixaMensagem.h"
#include "core/ParametrosEmpresa.h"
#include "core/Sessao.h"

#include <functional>

namespace {
// A statement with at least one row; a failed statement counts as none.
bool temLinha(const QString& sql, const QVariantList& p = {}) {
    db::Recordset rs = ConnEmpresa.abrirRs(sql, p);
    // A statement that fails to open or read counts as having no row, so a failed query shows the
    // configuration message.
    return rs.aberto() && rs.erro().ok() && !rs.eof();
}

struct Verificacao {
    std::function<bool()> passa;
    const char* mensagem;
    const char* icone;
};
} // namespace

bool Verifica_Configuracao() {
    // Each step pairs a test with its message and icon; the order of the list decides which
    // message appears when several checks fail.
    const QList<Verificacao> passos = {
        {[] { return temLinha("SELECT * FROM Localizacao"); }, "Não tem Localizações definidas!", "critico"},
        {[] { return !strCambioDef.isEmpty(); }, "Não tem Câmbio de Moeda Nacional Definido!", "informacao"},
        {[] { return !strCambioEuro.isEmpty(); }, "Não tem Câmbio de Moeda Europeia Definida!", "informacao"},
        {[] { return !strAno.isEmpty(); }, "Não tem o Ano Definido!", "informacao"},
        {[] { return !mes.isEmpty(); }, "Não tem o Mês Definido!", "informacao"},
        {[] { return !strSimbolo.isEmpty(); }, "Não tem o Simbolo Definido!", "informacao"},
        {[] { return !strArmazemDefeito.isEmpty(); }, "Não tem o Armazém Definido!", "informacao"},
        {[] { return !strCaixaDefeito.isEmpty(); }, "Não tem o Caixa Definido!", "informacao"},
        {[] { return temLinha("SELECT * FROM Armazens"); }, "Tem que definir os Armazens!", "informacao"},
        {[] { return temLinha("SELECT NumRegisto FROM UtilConfGeral"); }, "Tem que Configurar os Utilizadores!",
         "informacao"},
    };
    for (const Verificacao& v : passos)
        if (!v.passa()) {
            CaixaMensagem::mostrar(QString::fromUtf8(v.mensagem), v.icone);
            return false;
        }
    const auto falta = [](const QString& codigo) {
        CaixaMensagem::mostrar("Tem que Configurar o Utilizador -> " + codigo + " !", "informacao");
        return false;
    };
    // For user "01", every user except "00" must have a UtilConfGeral row, and the first one
    // missing is named. The codes are collected before checking, and a failed listing yields no
    // codes, so this part then passes.
    if (strSessaoUtilizador == "01") {
        QStringList codigos;
        for (db::Recordset rs = ConnEmpresa.abrirRs("SELECT Codigo FROM Utilizador ORDER BY Codigo");
             rs.aberto() && !rs.eof(); rs.moveNext())
            codigos.append(rs.texto(0));
        for (const QString& c : codigos)
            if (c != "00" && !temLinha("SELECT NumRegisto FROM UtilConfGeral WHERE utilizador = ?", {c})) return falta(c);
    }
    // The session user itself must have a row, looked up through Codigo; this applies to "00" and
    // "01" too.
    if (!temLinha("SELECT Codigo FROM UtilConfGeral WHERE utilizador = ?", {strSessaoUtilizador}))
        return falta(strSessaoUtilizador);
    return true;
}
