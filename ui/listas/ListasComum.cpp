/*
 * Quotes text as an SQL literal in the open connection's dialect, else SQL Server's.
 */
#include "ui/listas/ListasComum.h"

#include "core/Sessao.h"

QString literalSQL(const QString& valor) {
    static const db::Dialecto padrao(db::Sabor::SqlServer);
    return (ConnEmpresa.aberta() ? ConnEmpresa.dialecto() : padrao).literal(valor);
}
