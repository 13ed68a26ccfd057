#include "app/Demonstracao.h"

#include "platform/db/Db.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <sodium.h>

namespace Demonstracao {

namespace {
QString passwordAleatoria() {
    static const char alfabeto[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QString p;
    if (sodium_init() < 0) return p;
    for (int i = 0; i < 14; ++i) p += QChar(alfabeto[randombytes_uniform(sizeof(alfabeto) - 1)]);
    return p;
}

bool dadosExemplo(db::Ligacao& lig, QString& erro);
} // namespace

Resultado preparar(const QString& pastaPedida) {
    Resultado r;
    QString pasta = QDir(pastaPedida).absolutePath();
    if (QFileInfo::exists(QDir(pasta).filePath("master.db"))) {
        r.ok = true;
        return r;
    }
    db::Erro e;
    if (!db::Embutido::criarServidor(pasta, &e)) {
        r.erro = e.mensagem;
        return r;
    }
    r.password = passwordAleatoria();
    if (!db::Embutido::criarLogin(pasta, kLogin, r.password, "SQL", &e) ||
        !db::Embutido::criarLogin(pasta, db::Embutido::contaSistema(), QString(), "WIN", &e) ||
        !db::Embutido::criarBaseDados(pasta, "Quorvant" + kEmpresa, &e)) {
        r.erro = e.mensagem;
        return r;
    }
    db::Ligacao lig;
    db::ParamLigacao p;
    p.servidor = pasta;
    p.baseDados = "Quorvant" + kEmpresa;
    p.login = kLogin;
    p.password = r.password;
    if (!lig.abrir(p) || !db::Esquema::criarTabelas(lig)) {
        r.erro = lig.lastError().mensagem;
        return r;
    }
    if (!dadosExemplo(lig, r.erro)) return r;
    r.ok = r.criado = true;
    return r;
}

namespace {
bool dadosExemplo(db::Ligacao& lig, QString& erro) {
    // A little sample data, in one transaction.
    if (!lig.iniciarTransacao()) {
        erro = lig.lastError().mensagem;
        return false;
    }
    const QDate hoje = QDate::currentDate();
    const QList<QPair<QString, QVariantMap>> linhas = {
        {"ParamGeral", {{"NomeEmpresa", "Empresa de Demonstração, Lda"}, {"ano", QString::number(hoje.year())},
                        {"mes", QString::number(hoje.month()).rightJustified(2, u'0')}, {"cambiodef", "EUR"},
                        {"cambioeuro", "EUR"}, {"casadec", 2}, {"casadecquant", 2}, {"casadecpreco", 4}}},
        {"Utilizador", {{"Codigo", "01"}, {"Login", kLogin}, {"Nome", "Administrador"}}},
        {"Armazens", {{"Codigo", "001"}, {"Descricao", "Armazém Central"}}},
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
        if (!v.contains("Utilizador")) v.insert("Utilizador", "01");
        v.insert("DataSys", QDateTime::currentDateTime());
        if (!lig.inserirLinha(tabela, v)) {
            erro = lig.lastError().mensagem;
            if (!lig.anularTransacao()) erro += "\n" + lig.lastError().mensagem;
            return false;
        }
    }
    if (!lig.confirmarTransacao()) {
        erro = lig.lastError().mensagem;
        return false;
    }
    return true;
}
} // namespace

} // namespace Demonstracao
