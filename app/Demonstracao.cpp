#include "app/Demonstracao.h"

#include "platform/db/Db.h"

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
    const QList<QPair<QString, QVariantMap>> linhas = {
        {"ParamGeral", {{"NomeEmpresa", "Empresa de Demonstração, Lda"}, {"Ano", QDate::currentDate().year()}}},
        {"Utilizador", {{"Codigo", "01"}, {"Login", "admin"}, {"Nome", "Administrador"}}},
    };
    for (const auto& [tabela, valores] : linhas) {
        QVariantMap v;
        for (auto it = valores.begin(); it != valores.end(); ++it)
            if (lig.existeColuna(tabela, it.key())) v.insert(it.key(), it.value());
        if (!lig.inserirLinha(tabela, v)) {
            erro = lig.lastError().mensagem;
            lig.anularTransacao();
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
