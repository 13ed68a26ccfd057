/*
 * Prepares the demo server for a start with the demo option. preparar keeps any folder that
 * already holds master.db and lists it again when no entry of the server list names it. Otherwise
 * it builds a new server with two logins, a company database and its tables, sample rows, a backup
 * schedule and the partner's export data. registarServidor and entradaDaPasta share the server
 * list read through ListaServidores, limited to its first kEntradas entries. The generated
 * password reaches the caller only in the Resultado of the run that created the server.
 */
#include "app/Demonstracao.h"
#include "partner/Parceiro.h"

#include "backup/Segurancas.h"
#include "platform/Definicoes.h"
#include "platform/db/Db.h"
#include "session/Empresas.h"
#include "session/Versoes.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <sodium.h>

namespace Demonstracao {

namespace {
// The entries of the server list that company selection reads.
constexpr int kEntradas = 20;

QString passwordAleatoria() {
    // The alphabet holds 57 characters; I, O, l, 0 and 1 are not among them.
    static const char alfabeto[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QString p;
    // When libsodium cannot start, an empty string is returned.
    if (sodium_init() < 0) return p;
    // sizeof counts the terminating NUL, so the bound is 57 and each index falls in 0..56; 14
    // draws give a 14-character password.
    for (int i = 0; i < 14; ++i) p += QChar(alfabeto[randombytes_uniform(sizeof(alfabeto) - 1)]);
    return p;
}

// Declared here so that preparar can call it; it is defined at the end of the file.
bool dadosExemplo(db::Ligacao& lig, QString& erro);
} // namespace

namespace {
// The server list's entry that names the folder, or 0.
int entradaDaPasta(const QList<EntradaServidor>& lista, const QString& pasta) {
    // Each entry's folder is made absolute before comparing, so the caller must pass an absolute
    // `pasta` as well.
    for (const EntradaServidor& e : lista)
        if (QDir(e.servidor).absolutePath() == pasta) return e.n;
    return 0;
}
int entradaDaPasta(const QString& pasta) {
    // Reads the list on each call, so it sees entries written by an earlier registarServidor.
    return entradaDaPasta(ListaServidores::ler(kEntradas), pasta);
}
} // namespace

bool registarServidor(const QString& pastaPedida, const QString& password, QString* erro) {
    // Made absolute so that it matches the absolute paths that entradaDaPasta compares against.
    const QString pasta = QDir(pastaPedida).absolutePath();
    const QList<EntradaServidor> lista = ListaServidores::ler(kEntradas);
    // A folder that already has an entry keeps its number, so listing it again updates that entry
    // instead of adding a duplicate.
    int n = entradaDaPasta(lista, pasta);
    // Takes the lowest number from 1 to kEntradas that no entry uses; with entries 1, 2 and 4
    // taken, n becomes 3.
    for (int i = 1; i <= kEntradas && n == 0; ++i)
        if (std::none_of(lista.begin(), lista.end(), [i](const EntradaServidor& e) { return e.n == i; }))
            n = i;
    if (n == 0) {
        if (erro)
            *erro =
                QString("A lista de servidores de %1 não tem entrada livre: as %2 entradas que a selecção de "
                        "empresas lê estão ocupadas.")
                    .arg(Definicoes::ficheiro("WQuorvant"))
                    .arg(kEntradas);
        return false;
    }
    // The entry records the demo login with SQL authentication; on the relisting path the password
    // is empty.
    return ListaServidores::gravar(n, pasta, kLogin, password, "SQL", erro);
}

Resultado preparar(const QString& pastaPedida) {
    Resultado r;
    QString pasta = QDir(pastaPedida).absolutePath();
    const QFileInfo info(pasta);
    // A file at the path cannot become a server folder.
    if (info.exists() && !info.isDir()) {
        r.erro = "O caminho " + pasta + " já existe e não é uma pasta: o servidor de demonstração não pode ser "
                                        "criado ali.";
        return r;
    }
    if (QFileInfo::exists(QDir(pasta).filePath("master.db"))) {
        // A server folder is never moved nor made again: it may hold the
        // user's companies.
        r.ok = true;
        // Already listed: ok, with neither a warning nor a password.
        if (entradaDaPasta(pasta) > 0) return r;
        // While the settings file has a problem, nothing is written to the list, so the server is
        // kept and only a warning is given.
        const QString problema = Definicoes::problema("WQuorvant");
        if (!problema.isEmpty()) {
            r.aviso = "O servidor de demonstração " + pasta + " ficou como estava, com as suas empresas, mas não "
                      "aparece na lista de servidores enquanto o ficheiro de definições " +
                      Definicoes::ficheiro("WQuorvant") + " não for corrigido ou apagado.";
            return r;
        }
        // Named by no entry (its settings lost, or made by an earlier
        // version): listed again, without the password, which is not kept.
        QString porque;
        const bool listado = registarServidor(pasta, QString(), &porque);
        r.aviso = "O servidor de demonstração " + pasta + " não estava na lista de servidores de " +
                  Definicoes::ficheiro("WQuorvant") + ". Ficou como estava, com as suas empresas, ";
        if (listado)
            r.aviso +=
                "e voltou à lista com o login " + kLogin +
                ", sem a password, que não está guardada: escreva-a em Utilitários, Configurações de Acessos "
                "SQL.";
        else
            r.aviso += "mas não pôde voltar à lista. " + porque;
        return r;
    }
    // A folder that exists but is empty is accepted as a new server's place; one with any other
    // files is refused untouched.
    if (info.exists() && !QDir(pasta).isEmpty()) {
        r.erro = "A pasta " + pasta + " já tem ficheiros e não é um servidor (não tem master.db): ficou como "
                                      "estava e o servidor de demonstração não foi criado.";
        return r;
    }
    db::Erro e;
    if (!db::Embutido::criarServidor(pasta, &e)) {
        r.erro = e.mensagem;
        return r;
    }
    // Generated only for a newly created server; the kept paths above return no password.
    r.password = passwordAleatoria();
    // Two logins: the demo login with the generated password and SQL authentication, and the
    // system account with Windows authentication and no password.
    if (!db::Embutido::criarLogin(pasta, kLogin, r.password, "SQL", &e) ||
        !db::Embutido::criarLogin(pasta, db::Embutido::contaSistema(), QString(), "WIN", &e)) {
        r.erro = e.mensagem;
        return r;
    }
    // Listed at once, so that a start that stops half-way leaves a server
    // whose password is known.
    if (QString porque; !registarServidor(pasta, r.password, &porque))
        r.aviso = "O servidor de demonstração " + pasta +
                  " foi criado, mas não pôde entrar na lista de servidores e a selecção de empresas não o "
                  "mostra. " +
                  porque;
    // The company database is named "Quorvant" followed by kEmpresa.
    if (!db::Embutido::criarBaseDados(pasta, "Quorvant" + kEmpresa, &e)) {
        r.erro = e.mensagem;
        return r;
    }
    db::Ligacao lig;
    db::ParamLigacao p;
    p.servidor = pasta;
    p.baseDados = "Quorvant" + kEmpresa;
    p.login = kLogin;
    p.password = r.password;
    // Connects as the demo login with its new password, so the login must already exist; a failure
    // to open or to create the tables both report through the connection's last error.
    if (!lig.abrir(p) || !db::Esquema::criarTabelas(lig)) {
        r.erro = lig.lastError().mensagem;
        return r;
    }
    // On failure dadosExemplo has already filled r.erro.
    if (!dadosExemplo(lig, r.erro)) return r;
    // The backup offered every day when the administrator leaves.
    Segurancas::Agenda agenda;
    // One code per entry of kDias, concatenated, so the schedule covers every day that list holds.
    for (const Segurancas::DiaAgenda& d : Segurancas::kDias) agenda.dias += QString::fromUtf8(d.codigo);
    agenda.opcao = "Saida";
    agenda.hora = "00:00";
    agenda.utilizadores = {"01"};
    if (!Segurancas::gravarAgenda(lig, agenda, r.erro)) return r;
    // The partner's codes and a day of movements, ready to export into a
    // folder of the demo server.
    const QString pastaExportacao = QDir(pasta).filePath("exportacao");
    if (!QDir().mkpath(pastaExportacao)) {
        r.erro = "A pasta " + pastaExportacao + " não pode ser criada.";
        return r;
    }
    if (!Tmn::DadosDemonstracao(lig, pastaExportacao, r.erro)) return r;
    // Only a run that reaches this point sets criado; every early return leaves ok false.
    r.ok = r.criado = true;
    return r;
}

namespace {
// Inserts the sample rows inside one transaction, rolling back on the first failed insert.
bool dadosExemplo(db::Ligacao& lig, QString& erro) {
    // A little sample data, in one transaction.
    if (!lig.iniciarTransacao()) {
        // Nothing has been inserted yet, so there is nothing to roll back.
        erro = lig.lastError().mensagem;
        return false;
    }
    // The year, the month and the movement dates all derive from today; March gives the month "03"
    // through rightJustified.
    const QDate hoje = QDate::currentDate();
    // Inserted in list order: two TLM-X100 purchases a week back, then today's sale of the first
    // reference and a SIM purchase into warehouse 002.
    const QList<QPair<QString, QVariantMap>> linhas = {
        {"ParamGeral", {{"NomeEmpresa", "Empresa de Demonstração, Lda"}, {"ano", QString::number(hoje.year())},
                        {"mes", QString::number(hoje.month()).rightJustified(2, u'0')}, {"cambiodef", "EUR"},
                        {"cambioeuro", "EUR"}, {"casadec", 2}, {"casadecquant", 2}, {"casadecpreco", 4},
                        {"ConverteuNVARCHAR", 1}, {"registosvisualizar", 100}, {"GridLine", 1}}},
        {"Actualiza", {{"Versao", Versao::texto()}}},
        {"Utilizador", {{"Codigo", "01"}, {"Login", kLogin}, {"Nome", "Administrador"}, {"AlteraPassWord", 0}}},
        {"UtilConfGeral", {{"Utilizador", "01"}, {"codigo", "01"}, {"armazem", "001"}, {"caixa", "001"},
                           {"ActivaLogGeral", 0}}},
        {"Localizacao", {{"Codigo", "A1"}, {"Descricao", "Prateleira A1"}, {"Armazem", "001"}}},
        {"Armazens", {{"Codigo", "001"}, {"Descricao", "Armazém Central"}, {"linha1", "Empresa de Demonstração, Lda"},
                      {"linha2", "Rua do Comércio, 10"}, {"linha3", "1100-150 Lisboa"}}},
        {"Armazens", {{"Codigo", "002"}, {"Descricao", "Loja do Porto"}}},
        {"Produtos", {{"Codigo", "TLM-X100"}, {"Descricao", "Telemóvel X100"}}},
        {"Produtos", {{"Codigo", "SIM-PRE"}, {"Descricao", "Cartão SIM pré-pago"}}},
        {"Clientes", {{"Codigo", "0000000001"}, {"Descricao", "Comunicações do Norte, Lda"},
                      {"Contribuinte", "123456789"}, {"Pais", "PT"}}},
        {"Fornece", {{"Codigo", "0000000001"}, {"Descricao", "Distribuidora Atlântica, SA"}, {"Pais", "PT"}}},
        {"TabTipoMov", {{"Codigo", "CFT"}, {"Descricao", "Compra a Fornecedor"}, {"AfectaStk", "E+"}}},
        {"TabTipoMov", {{"Codigo", "VD"}, {"Descricao", "Venda a Dinheiro"}, {"AfectaStk", "S+"}}},
        {"TabTipoMov", {{"Codigo", "TRF"}, {"Descricao", "Transferência entre Armazéns"}, {"AfectaStk", "S+"}}},
        {"MovProduto", {{"Codigo", "TLM-X100"}, {"Tipo", "CFT"}, {"Data", hoje.addDays(-7)}, {"AfectaStk", "E+"},
                        {"Terceiro", "0000000001"}, {"QuantNormal", 1}, {"Armazem", "001"},
                        {"Referencia", "356938035643809"}, {"Utilizador", "01"}}},
        {"MovProduto", {{"Codigo", "TLM-X100"}, {"Tipo", "CFT"}, {"Data", hoje.addDays(-7)}, {"AfectaStk", "E+"},
                        {"Terceiro", "0000000001"}, {"QuantNormal", 1}, {"Armazem", "001"},
                        {"Referencia", "356938035643817"}, {"Utilizador", "01"}}},
        {"MovProduto", {{"Codigo", "TLM-X100"}, {"Tipo", "VD"}, {"Data", hoje}, {"AfectaStk", "S+"},
                        {"Terceiro", "0000000001"}, {"QuantNormal", 1}, {"Armazem", "001"},
                        {"Referencia", "356938035643809"}, {"Utilizador", "01"}}},
        {"MovProduto", {{"Codigo", "SIM-PRE"}, {"Tipo", "CFT"}, {"Data", hoje}, {"AfectaStk", "E+"},
                        {"Terceiro", "0000000001"}, {"QuantNormal", 50}, {"Armazem", "002"},
                        {"Referencia", ""}, {"Utilizador", "01"}}},
    };
    for (const auto& [tabela, valores] : linhas) {
        QVariantMap v;
        // Only the columns this schema has; the stamp columns of every row.
        for (auto it = valores.begin(); it != valores.end(); ++it)
            if (lig.existeColuna(tabela, it.key())) v.insert(it.key(), it.value());
        // A table with a Utilizador column gets "01" unless its row sets one.
        if (!v.contains("Utilizador") && lig.existeColuna(tabela, "Utilizador")) v.insert("Utilizador", "01");
        if (lig.existeColuna(tabela, "DataSys")) v.insert("DataSys", QDateTime::currentDateTime());
        if (!lig.inserirLinha(tabela, v)) {
            erro = lig.lastError().mensagem;
            // A failed rollback appends its own message below the insert's error.
            if (!lig.anularTransacao()) erro += "\n" + lig.lastError().mensagem;
            return false;
        }
    }
    // A failed commit reports the connection's error.
    if (!lig.confirmarTransacao()) {
        erro = lig.lastError().mensagem;
        return false;
    }
    return true;
}
} // namespace

} // namespace Demonstracao
