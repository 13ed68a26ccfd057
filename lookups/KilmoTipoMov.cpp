#include "lookups/KilmoTipoMov.h"

#include "core/CaixaMensagem.h"
#include "core/Sessao.h"
#include "lookups/Motor.h"

namespace Kilmo {

bool TipoMov_Utilizador_bln(const QString& strTipoMov, const QString& strUtilizador, bool blnMostraMSG) {
    const auto existe = [](const QString& sql, const QVariantList& params, bool& falhou) {
        db::Recordset rs = ConnEmpresa.abrirRs(sql, params);
        falhou = !rs.aberto() || !rs.erro().ok();
        if (falhou)
            Lookups::reportarErro(QStringLiteral("Tipos de Movimento por Utilizador"),
                                  rs.aberto() ? rs.erro() : ConnEmpresa.lastError());
        return !falhou && !rs.eof();
    };
    bool falhou = false;
    bool permitido = existe(QStringLiteral("Select Tipo from TabTipoMovUtilizador where Tipo=? and Util=?"),
                            {strTipoMov, strUtilizador}, falhou);
    if (!permitido && !falhou)
        permitido = !existe(QStringLiteral("Select Tipo from TabTipoMovUtilizador where Util=?"),
                            {strUtilizador}, falhou) &&
                    !falhou;
    if (!permitido && !falhou && blnMostraMSG && !strTipoMov.trimmed().isEmpty())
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
        return membro != QLatin1String("TipoMov") || Kilmo::TipoMov_Utilizador_bln(codigo, utilizador, false);
    };
}

} // namespace Lookups
