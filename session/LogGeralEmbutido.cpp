/*
 * Registers a local body for procedure MeteNoLogGeral. It maps the procedure's named parameters
 * onto the twelve columns of LogGeral and inserts one row, creating the table first if it is
 * missing.
 */
#include "session/LogGeralEmbutido.h"

#include "platform/db/Db.h"

namespace LogGeral {
namespace {
const char* const kDdl = "CREATE TABLE IF NOT EXISTS LogGeral (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, "
                         "Utilizador varchar(2), Modulo varchar(2), Accao varchar(1), Observa text, "
                         "Descricao varchar(100), Valor numeric(19,4), Tipo varchar(3), Numero varchar(8), "
                         "Ano varchar(4), Produto varchar(15), Terceiro varchar(10), DataSys datetime)";
const char* const kColunas[] = {"Utilizador", "Modulo", "Accao", "Observa", "Descricao", "Valor",
                                "Tipo",       "Numero", "Ano",   "Produto", "Terceiro",  "DataSys"};
} // namespace

void instalarProcedimentoEmbutido() {
    db::registarProcedimento(
        "MeteNoLogGeral", [](db::Ligacao& lig, QList<db::ParamProc>& params, db::Recordset*, db::Erro& erro) {
            QStringList colunas, marcas;
            QVariantList valores;
            // Builds the column, placeholder and value lists in step. The parameter for each
            // column is found by "@" plus the column name, ignoring case. A column with no
            // parameter gets a null value. RETURN_VALUE matches no column and is ignored.
            for (const char* c : kColunas) {
                colunas << c;
                marcas << "?";
                QVariant v;
                for (const db::ParamProc& p : std::as_const(params))
                    if (p.nome.compare(QString("@") + c, Qt::CaseInsensitive) == 0) v = p.valor;
                valores << v;
            }
            // The table statement runs on every call and is harmless once the table exists. If
            // either statement fails, the connection's error is copied out and the call fails.
            if (!lig.executar(kDdl) || !lig.executar("INSERT INTO LogGeral (" + colunas.join(", ") +
                                                         ") VALUES (" + marcas.join(", ") + ")",
                                                     valores)) {
                erro = lig.lastError();
                return false;
            }
            // On success the return parameter is set to 0.
            for (db::ParamProc& p : params)
                if (p.direcao == db::Direcao::Retorno) p.valor = 0;
            return true;
        });
}
} // namespace LogGeral
