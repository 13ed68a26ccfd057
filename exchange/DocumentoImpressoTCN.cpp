/*
 * Files a printed document as an exchange message of its transaction type, with its PDF attached.
 * The SemJanelas guard lives across the generator call, and on refusal the generator's last
 * failure text is returned in erro.
 */
#include "exchange/DocumentoImpressoTCN.h"

#include "exchange/TarvoComNet.h"

#include <QFileInfo>

namespace DocumentoImpressoTCN {

bool arquivar(TarvoComNet& troca, const impressao::PedidoTCN& p, QString& erro) {
    TarvoComNet::SemJanelas semJanelas(troca);
    QString numero = p.strNumDocumento;
    const bool ok = troca.Gera_Ficheiro_bln(
        p.strTipoTransac, p.strTipoDocumento, numero, p.strGDataDocumento, QString(), p.strTexto,
        p.strCodigoEntidade, p.strCliFor, p.blnModuloVendedores, p.ficheiroPDF,
        QFileInfo(p.ficheiroPDF).fileName(), QString(), QString(), p.strCodigoEntidade_TCN);
    if (!ok) erro = troca.ultimaFalha();
    return ok;
}

} // namespace DocumentoImpressoTCN
