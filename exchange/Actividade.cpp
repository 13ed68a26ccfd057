// The entity check, the pending hand-held documents and the communication
// alert.
#include "core/Erros.h"
#include "core/KilmoConsultas.h"
#include "core/KilmoLigacaoOutras.h"
#include "core/Sessao.h"
#include "exchange/TarvoComNet.h"
#include "exchange/frmComNet_ALERT.h"
#include "platform/db/Db.h"

namespace {

// The company's own TarvoComNet code, read from TarvoComNet_Config with no key given; blank when
// it is not configured.
QString codigoProprio() {
    return Procura_Campo(QStringLiteral("TarvoComNet_Config"), QStringLiteral("Codigo"), QString(), QString());
}

// Reports a database error under the TarvoComNet caption, with the option naming the check that
// failed.
void reportar(const db::Erro& e, const QString& opcao) {
    QString d = e.mensagem, caption = QStringLiteral("TarvoComNet"), o = opcao;
    PesquisaTabelas::Erros(e.nativo, d, caption, o);
}

// A row of the company's own waiting documents, or else an unprocessed message
// of the type from the terminal to this company. Empty keys answer false.
bool pendentes(const QString& consultaEmpresa, const QString& chaveEmpresa, const QString& cliente,
               const QString& tipoMensagem, const QString& opcao) {
    // The terminal is the client's ID_TarvoComNet; it is looked up before the blank-key check,
    // although only the second stage uses it.
    const QString terminal = Procura_Campo(QStringLiteral("Clientes"), QStringLiteral("ID_TarvoComNet"),
                                           QStringLiteral("Codigo"), cliente);
    const QString proprio = codigoProprio();
    if (cliente.trimmed().isEmpty() || chaveEmpresa.trimmed().isEmpty()) return false;
    // First stage: any single row of the company's own waiting documents answers true, and limitar
    // caps the query at one row.
    const auto v = ConnEmpresa.escalar(ConnEmpresa.dialecto().limitar(consultaEmpresa, 1), {chaveEmpresa});
    if (v) return true;
    // No value and no error means no row was found. An error is reported and ends with false,
    // skipping the second stage.
    if (!ConnEmpresa.lastError().ok()) {
        reportar(ConnEmpresa.lastError(), opcao);
        return false;
    }
    // The second stage needs both the terminal and the company's own code. The exchange connection
    // is opened for this one query and closed before returning.
    if (terminal.trimmed().isEmpty() || proprio.trimmed().isEmpty()) return false;
    db::Ligacao lig;
    if (!Kilmo::Abre_Conn_TarvoComNet_bln(lig, false)) return false;
    const auto m = lig.escalar(lig.dialecto().limitar(QStringLiteral("SELECT NumRegisto FROM FicheirosRecebe WHERE "
                                                                     "Emissor=? AND Receptor=? AND Tipo=? AND "
                                                                     "Processada='N'"),
                                                      1),
                               {terminal, proprio, tipoMensagem});
    // An error here is reported and still answers false.
    if (!m && !lig.lastError().ok()) reportar(lig.lastError(), opcao);
    lig.fechar();
    return m.has_value();
}

} // namespace

// True when any of the client, supplier or delegate tables has this ID_TarvoComNet. A 10-character
// code that matched none of them is then also tried as a client or supplier Codigo.
bool TarvoComNet::Ver_Se_Existe_Entidade_bln(const QString& strCodigoTCN) {
    bool r = false;
    for (const char* t : {"Clientes", "Fornece", "Delegados"})
        if (!Procura_Campo(QLatin1String(t), QStringLiteral("ID_TarvoComNet"), QStringLiteral("ID_TarvoComNet"),
                           strCodigoTCN)
                 .trimmed()
                 .isEmpty())
            r = true;
    if (strCodigoTCN.size() == 10 && !r)
        for (const char* t : {"Clientes", "Fornece"})
            if (!Procura_Campo(QLatin1String(t), QStringLiteral("Codigo"), QStringLiteral("Codigo"), strCodigoTCN)
                     .isEmpty())
                r = true;
    return r;
}

bool TarvoComNet::VerRecibosPendentes(const QString& strClienteVendedor) {
    // Receipts are keyed by the client's salesperson, while the message stage still uses the
    // client itself; a client with no salesperson answers false.
    const QString vendedor =
        Procura_Campo(QStringLiteral("Clientes"), QStringLiteral("Vendedor"), QStringLiteral("Codigo"), strClienteVendedor);
    return pendentes(QStringLiteral("SELECT NumRegisto FROM PDA_Recibos WHERE COALESCE(Processado,'')<>'S' AND "
                                    "COALESCE(EnviadoTCN,'')<>'S' AND Vendedor=?"),
                     vendedor, strClienteVendedor, QStringLiteral("5015"), QStringLiteral("Recibos Pendentes"));
}

// Veterinary documents are keyed by the given user.
bool TarvoComNet::VerVetPendentes(const QString& strClienteVendedor, const QString& strUtilizador) {
    return pendentes(QStringLiteral("SELECT NumRegisto FROM Vet_MovCliente WHERE COALESCE(Integrado,'')<>'S' AND "
                                    "Utilizador=?"),
                     strUtilizador, strClienteVendedor, QStringLiteral("5026"),
                     QStringLiteral("Documentos Veterinários Pendentes"));
}

void TarvoComNet::Actividade() {
    // Nothing is checked while the company has no TarvoComNet code of its own, or when the
    // exchange connection cannot be opened.
    if (codigoProprio().trimmed().isEmpty()) return;
    db::Ligacao lig;
    if (!Kilmo::Abre_Conn_TarvoComNet_bln(lig, false)) return;
    db::Recordset rs = lig.abrirRs(QStringLiteral("SELECT Erro_Comunicacao_Descricao FROM Actividade WHERE "
                                                  "Erro_Comunicacao=1 ORDER BY NumRegisto"));
    // A failed read counts as rows found, as it always did.
    const bool erros = !rs.aberto() || !rs.eof() || !rs.erro().ok();
    if (erros) {
        // The alert is created and shown, lowered behind other windows, only when it was not
        // already open; an alert that is already open only gets its texts refreshed.
        const bool nova = frmComNet_ALERT::aberta() == nullptr;
        frmComNet_ALERT* a = frmComNet_ALERT::instancia();
        if (nova) {
            a->lower();
            a->show();
        }
        a->lblAlerta->setText(QStringLiteral("Favor de verificar o sistema TCN"));
        // The message comes from the first error row in NumRegisto order, when that row has one.
        if (rs.aberto() && !rs.eof() && !rs.nulo(0)) a->lblMensagem->setText(rs.texto(0));
    } else if (frmComNet_ALERT* a = frmComNet_ALERT::aberta()) {
        a->close();
    }
    rs.fechar();
    lig.fechar();
}
