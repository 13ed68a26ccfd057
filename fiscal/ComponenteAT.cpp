/*
 * Keeps one replaceable maker per class in a function-local static. The create functions call that
 * maker when one is set and otherwise build the plain class, so installing empty functions brings
 * back the plain classes. The transport class falls back to a 30-second timeout for zero or
 * negative values and collects its lines before a send.
 */
#include "fiscal/ComponenteAT.h"

void WSGuiasAT::DefineTimeOut(int32_t segundos) { m_tempo = segundos > 0 ? segundos : 30; }
void WSGuiasAT::AdicionaLinha(const QVariantList& valores) { m_linhas.append(valores); }

namespace ComponenteAT {
namespace {
std::function<std::unique_ptr<WSFacturasAT>()>& fabricaFacturas() {
    static std::function<std::unique_ptr<WSFacturasAT>()> f;
    return f;
}
std::function<std::unique_ptr<WSGuiasAT>()>& fabricaGuias() {
    static std::function<std::unique_ptr<WSGuiasAT>()> f;
    return f;
}
} // namespace

std::unique_ptr<WSFacturasAT> criarFacturas() {
    // An empty std::function tests false, so no maker means the plain class is built.
    return fabricaFacturas() ? fabricaFacturas()() : std::make_unique<WSFacturasAT>();
}
std::unique_ptr<WSGuiasAT> criarGuias() {
    return fabricaGuias() ? fabricaGuias()() : std::make_unique<WSGuiasAT>();
}
void instalarFabricas(std::function<std::unique_ptr<WSFacturasAT>()> facturas,
                      std::function<std::unique_ptr<WSGuiasAT>()> guias) {
    fabricaFacturas() = std::move(facturas);
    fabricaGuias() = std::move(guias);
}
FalhaAT naoCriado(const QString& classe) {
    // The number of an object that cannot be created.
    return {429, "O componente de comunicação com a AT (classe " + classe + ") não pode ser criado."};
}
} // namespace ComponenteAT
