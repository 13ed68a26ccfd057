// What our component sends for one invoice and for one transport document,
// and how it reads the authority's reply.
#include "fiscal/ComponenteAT.h"
#include "fiscal/ServicoAT.h"

namespace {
using ServicoAT::No;

QString texto(const QVariantList& v, int i) {
    return v.value(i).toString();
}
No folha(const QString& nome, const QString& valor) {
    return No{nome, valor, {}};
}
No morada(const QString& nome, const QVariantList& v, int primeiro) {
    return No{nome,
              {},
              {folha("Addressdetail", texto(v, primeiro)), folha("City", texto(v, primeiro + 1)),
               folha("PostalCode", texto(v, primeiro + 2)), folha("Country", texto(v, primeiro + 3))}};
}
// The portal's user is the company's tax number, "/" and the sub-user's
// number, unless the sub-user is kept whole ("500000000/2").
ServicoAT::Credenciais credenciais(const QVariantList& v, int contribuinte, qint64 desvioMs) {
    const QString sub = texto(v, 3).trimmed();
    return {sub.contains('/') ? sub : texto(v, contribuinte).trimmed() + "/" + sub, texto(v, 4), texto(v, 1),
            texto(v, 2), desvioMs};
}
} // namespace

std::optional<RespostaFacturaAT> WSFacturasAT::EnviaFactura(const QVariantList& v) {
    // 0 test flag, 1-2 certificates' serials, 3 sub-user, 4 password, 5 status,
    // 6 type, 7 series, 8 number, 9 date, 10 company's tax number, 11 client's,
    // 12 total, 13 client's country.
    const QString tipo = texto(v, 6), pais = texto(v, 13);
    No doc{"RegisterInvoiceElem",
           {},
           {folha("TaxRegistrationNumber", texto(v, 10)),
            folha("InvoiceNo", tipo + " " + texto(v, 7) + "/" + texto(v, 8)),
            folha("InvoiceDate", texto(v, 9)), folha("InvoiceType", tipo),
            folha("InvoiceStatus", texto(v, 5))}};
    if (pais.isEmpty() || pais.compare("PT", Qt::CaseInsensitive) == 0)
        doc.filhos << folha("CustomerTaxID", texto(v, 11));
    else
        doc.filhos << No{"InternationalCustomerTaxID",
                         {},
                         {folha("TaxIDNumber", texto(v, 11)), folha("TaxIDCountry", pais)}};
    double liquido = 0, iva = 0;
    // A credit note's lines are debits; every other document's, credits.
    const QString lado = tipo == "NC" ? "DebitAmount" : "CreditAmount";
    for (const QVariantList& l : m_linhasIVA) {
        // 0 net, 1 (unused), 2 VAT, 3 tax type, 4 region, 5 rate, 6 exemption reason.
        No linha{"Line",
                 {},
                 {folha(lado, ServicoAT::numero(l.value(0).toDouble())),
                  No{"Tax",
                     {},
                     {folha("TaxType", texto(l, 3)), folha("TaxCountryRegion", texto(l, 4)),
                      folha("TaxPercentage", ServicoAT::numero(l.value(5).toDouble()))}}}};
        if (!texto(l, 6).isEmpty()) linha.filhos << folha("TaxExemptionReason", texto(l, 6));
        doc.filhos << linha;
        liquido += l.value(0).toDouble();
        iva += l.value(2).toDouble();
    }
    doc.filhos << No{"DocumentTotals",
                     {},
                     {folha("TaxPayable", ServicoAT::numero(iva)),
                      folha("NetTotal", ServicoAT::numero(liquido)),
                      folha("GrossTotal", ServicoAT::numero(v.value(12).toDouble()))}};
    const auto r =
        ServicoAT::enviar(ServicoAT::enderecoFacturas(), "http://servicos.portaldasfinancas.gov.pt/faturas/",
                          doc, credenciais(v, 10, m_desvioMs), m_tempo, *m_falha);
    if (!r) return std::nullopt;
    return RespostaFacturaAT{r->codigo, r->mensagem};
}

std::optional<RespostaGuiaAT> WSGuiasAT::EnviaGuia(const QVariantList& v) {
    // The thirty-five values of the sender, from 0: test flag, serials (1-2),
    // sub-user, password, the company (5-10), type, number, date, previous
    // code, status, classification, "C"/"F", the client or supplier (18-23),
    // loading (24-27) and unloading (28-31) places, start, end, vehicle.
    const bool cliente = texto(v, 17) != "F";
    const QString quem = cliente ? "Customer" : "Supplier";
    No doc{"envioDocumentoTransporteRequestElem",
           {},
           {folha("TaxRegistrationNumber", texto(v, 5)), folha("CompanyName", texto(v, 6)),
            morada("CompanyAddress", v, 7),
            folha("DocumentNumber", texto(v, 16) + " " + texto(v, 11) + "/" + texto(v, 12))}};
    if (!texto(v, 14).isEmpty()) doc.filhos << folha("ATDocCodeID", texto(v, 14));
    doc.filhos << folha("MovementStatus", texto(v, 15)) << folha("MovementDate", texto(v, 13))
               << folha("MovementType", texto(v, 16)) << folha(quem + "TaxID", texto(v, 18))
               << folha(quem + "Name", texto(v, 19)) << morada(quem + "Address", v, 20)
               << morada("AddressFrom", v, 24) << morada("AddressTo", v, 28)
               << folha("MovementStartTime", texto(v, 32)) << folha("MovementEndTime", texto(v, 33))
               << folha("VehicleID", texto(v, 34));
    for (const QVariantList& l : m_linhas) {
        // Description, quantity, unit, price, the guide it refers to.
        No linha{"Line",
                 {},
                 {folha("ProductDescription", texto(l, 0)),
                  folha("Quantity", ServicoAT::numero(l.value(1).toDouble(), 6)),
                  folha("UnitOfMeasure", texto(l, 2)),
                  folha("UnitPrice", ServicoAT::numero(l.value(3).toDouble(), 6))}};
        if (!texto(l, 4).isEmpty())
            linha.filhos << No{"OrderReferences", {}, {folha("OriginatingON", texto(l, 4))}};
        doc.filhos << linha;
    }
    m_textoRetorno.clear();
    const auto r = ServicoAT::enviar(ServicoAT::enderecoGuias(),
                                     "https://servicos.portaldasfinancas.gov.pt/sgdtws/documentosTransporte/",
                                     doc, credenciais(v, 5, m_desvioMs), m_tempo, m_falha, &m_textoRetorno);
    if (!r) return std::nullopt;
    return RespostaGuiaAT{r->codigo, r->mensagem, r->codigoAT};
}
