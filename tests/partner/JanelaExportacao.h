#pragma once
// The export window as the window tests open it: kept when it closes, its
// clock at 11-03-2026 08:00, agent "AG", files into `pasta`, the day 10-03-2026.
#include "partner/frmTmn_Exportacao.h"
#include "ui/dialogos/EDatas.h"

#include <QLineEdit>

namespace teste {

inline void prepararJanelaExportacao(frmTmn_Exportacao& w, const QString& pasta) {
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.setRelogio([] { return QDateTime(QDate(2026, 3, 11), QTime(8, 0)); });
    w.txtLocalizacaoExporta->setText(pasta);
    w.txtCodigoAgente->setText("AG");
    w.edatData->setConteudo("10-03-2026");
}

} // namespace teste
