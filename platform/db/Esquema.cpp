/*
 * Creates database tables from a generated list of table names paired with DDL scripts. Names are
 * matched without regard to case, and a table that already exists on the connection is skipped
 * instead of being run again.
 */
#include "platform/db/Backend.h"

#include <QRegularExpression>

namespace db::detalhe {
const QList<QPair<QString, QString>>& esquemaGerado();
}

namespace db::Esquema {

QStringList tabelas() {
    QStringList r;
    for (const auto& p : detalhe::esquemaGerado()) r << p.first;
    return r;
}

QString ddl(const QString& tabela) {
    for (const auto& p : detalhe::esquemaGerado())
        if (p.first.compare(tabela, Qt::CaseInsensitive) == 0) return p.second;
    return {};
}

bool criarTabelas(Ligacao& lig, const QStringList& pedidas) {
    // An empty request means every table, in the generated list's order. The first unknown name
    // stops the loop, and any tables created before it stay created.
    QStringList nomes = pedidas.isEmpty() ? tabelas() : pedidas;
    for (const QString& n : nomes) {
        QString d = ddl(n);
        if (d.isEmpty()) {
            Erro e;
            e.tipo = TipoErro::ObjetoInexistente;
            e.mensagem = QString("Não existe definição para a tabela '%1'.").arg(n);
            if (lig.impl()) lig.impl()->m_erro = e;
            return false;
        }
        if (lig.existeTabela(n)) continue;
        if (!lig.executarScript(d)) return false;
    }
    return true;
}

} // namespace db::Esquema
