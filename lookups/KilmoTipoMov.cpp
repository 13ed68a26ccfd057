/*
 * Decides whether a user may use a movement type by reading TabTipoMovUtilizador, and installs
 * that answer as the lookup right for the TipoMov member. The first read looks for the user's row
 * for the type. Only when that finds nothing, and did not fail, a second read asks whether the
 * user has any row at all.
 */
#include "lookups/KilmoTipoMov.h"

#include "core/CaixaMensagem.h"
#include "core/Sessao.h"
#include "lookups/Motor.h"

namespace Kilmo {

QString TipoMov_Utilizador_sql(const db::Dialecto& d, bool comTipo) {
    return "Select Tipo from TabTipoMovUtilizador" + d.semBloqueio() +
           (comTipo ? QStringLiteral(" where Tipo=? and Util=?") : QStringLiteral(" where Util=?"));
}

bool TipoMov_Utilizador_bln(const QString& strTipoMov, const QString& strUtilizador, bool blnMostraMSG) {
    // Sets falhou when the recordset did not open or carries an error, and reports that failure
    // once here. It yields true only for a successful read with at least one row.
    const auto existe = [](bool comTipo, const QVariantList& params, bool& falhou) {
        db::Recordset rs =
            ConnEmpresa.abrirRs(TipoMov_Utilizador_sql(ConnEmpresa.dialecto(), comTipo), params);
        falhou = !rs.aberto() || !rs.erro().ok();
        if (falhou)
            Lookups::reportarErro(QStringLiteral("Tipos de Movimento por Utilizador"),
                                  rs.aberto() ? rs.erro() : ConnEmpresa.lastError());
        return !falhou && !rs.eof();
    };
    bool falhou = false;
    bool permitido = existe(true, {strTipoMov, strUtilizador}, falhou);
    // No rows at all for the user means every type is allowed. A failure in this second read
    // refuses the type, because of the trailing !falhou.
    if (!permitido && !falhou) permitido = !existe(false, {strUtilizador}, falhou) && !falhou;
    // Only blanks make an empty type: a tab or a line break is a code the user typed.
    const bool semTipo = QString(strTipoMov).remove(u' ').isEmpty();
    // The message is shown only for a refusal that came from the data. A failed read has already
    // been reported inside existe.
    if (!permitido && !falhou && blnMostraMSG && !semTipo)
        CaixaMensagem::mostrarComTitulo(
            QStringLiteral("A T E N Ç Ã O !"),
            QStringLiteral("Não pode Movimentar este Tipo de Movimento (%1)").arg(strTipoMov),
            QStringLiteral("informacao"));
    return permitido;
}

} // namespace Kilmo

namespace Lookups {

Direito direitosDoUtilizador(const QString& utilizador) {
    return [utilizador](const QString& membro, const QString& codigo) {
        // Members other than TipoMov pass without any query. For TipoMov the lookup's code is
        // checked with the message suppressed.
        return membro != QLatin1String("TipoMov") || Kilmo::TipoMov_Utilizador_bln(codigo, utilizador, false);
    };
}

} // namespace Lookups
