#pragma once
// The sending side of our tax-authority component layer: the two classes'
// objects are made by one factory, which tests replace to record the calls.
// A member that fails leaves no reply: the sender reads the failure (a number
// and a description) from `falha()`.
#include "fiscal/WSFacturasAT.h"

#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

struct FalhaAT {
    int32_t numero = 0;
    QString descricao;
};

struct RespostaFacturaAT {
    int32_t CodigoRetorno = 0;
    QString DescricaoRetorno;
};

struct RespostaGuiaAT {
    int32_t CodigoRetorno = 0;
    QString DescricaoRetorno;
    QString CodigoDocumentoAT;
};

// Transport documents.
class WSGuiasAT {
public:
    virtual ~WSGuiasAT() = default;
    virtual void DefineTimeOut(int32_t segundos);
    // The offset of the time server's clock from this computer's (taken by
    // WSFacturasAT::SincronizaDataHora), added to the time of the following
    // requests.
    void definirDesvioRelogio(qint64 ms) { m_desvioMs = ms; }
    // Five values per line, in the order the sender gives them.
    virtual void AdicionaLinha(const QVariantList& valores);
    // Thirty-five values; no reply when the sending failed (see falha()).
    virtual std::optional<RespostaGuiaAT> EnviaGuia(const QVariantList& valores);
    // The whole text of the last reply.
    virtual QString TextoRetorno() const { return m_textoRetorno; }
    const FalhaAT& falha() const { return m_falha; }

protected:
    int32_t m_tempo = 30;
    qint64 m_desvioMs = 0;
    QList<QVariantList> m_linhas;
    QString m_textoRetorno;
    FalhaAT m_falha;
};

namespace ComponenteAT {
// A null object when the class cannot be made.
std::unique_ptr<WSFacturasAT> criarFacturas();
std::unique_ptr<WSGuiasAT> criarGuias();
// Tests put their own makers in place; an empty function restores ours.
void instalarFabricas(std::function<std::unique_ptr<WSFacturasAT>()> facturas,
                      std::function<std::unique_ptr<WSGuiasAT>()> guias);
// The failure of a class that cannot be made.
FalhaAT naoCriado(const QString& classe);
// The serial numbers of the certificates the senders name: the program's own,
// the tax authority's public key, and the program's own for the authority's
// test service.
inline const QString kSerieCliente = QStringLiteral("76D81F20888794977407");
inline const QString kSeriePublica = QStringLiteral("0FDECBC7326999119910");
inline const QString kSerieTestes = QStringLiteral("3E21E75A2342986664D9");
} // namespace ComponenteAT
