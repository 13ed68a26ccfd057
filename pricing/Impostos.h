#pragma once
// The other taxes of products besides VAT: computed per document line from
// the product's taxes (ProdutosImpostos) and the client's or supplier's list
// of tax codes, stored per line (ImpostosMovProduto) and per document and tax
// code (ImpostosMovTerceiro), read back, deleted, and added into sale prices.
//
// Nothing here traps a failure: an operation whose statement fails (or whose
// arithmetic needs a value that is NULL, or leaves the money range) stops and
// answers false or nothing, the cause in the connection's lastError(), for
// the caller's own error handling. Caller fragments of SQL (strSQL_Extra) are
// program text whose values are marked "?" and given in `parametrosExtra`.
#include "platform/Moeda.h"
#include "platform/db/Db.h"

#include <QString>
#include <QVariantList>
#include <optional>

class Impostos {
public:
    // The one instance, for the whole run.
    static Impostos& instancia();

    // --- A document line's taxes ---

    // Adds one ImpostosMovProduto row per tax of the product that the
    // entity's list names, for the stored line (by NumRegisto when not 0,
    // else by Identifica when given) of the table strTabela_Origem_Para_Calculo.
    // A closed ConnLiga becomes the main connection, written back.
    bool CalculaImposto(const QString& strCliFor, const QString& strTerceiro, const QString& strProduto,
                        const QString& strTabela_Origem_Para_Calculo,
                        qint64 lngNumRegisto_Origem_Para_Calculo,
                        const QString& strIdentifica_Origem_Para_Calculo, const QString& strTipo,
                        const QString& strNumero, const QString& strAno, db::Ligacao& ConnLiga);
    // The same taxes of a line given by its amounts, on the main connection,
    // nothing stored or rounded: the taxes that bear VAT, their VAT and the
    // taxes that bear none. A tax not computed for a zero price, or whose
    // supplier entry is not processed, is left out.
    bool CalculaImposto_Virtual(const QString& strCliFor, const QString& strTerceiro,
                                const QString& strProduto, const Moeda& curQuantidade,
                                const Moeda& curValorIliq, const Moeda& curTotalDesconto,
                                const Moeda& curTaxaIVA, Moeda& curValorImposto, Moeda& curValorIVA,
                                Moeda& curValorImpostoNaoSujeitoIVA);
    // The withholding of the supplier on curValorIncidencia; 0 when it has
    // none or no connection opens; nothing when the read fails.
    std::optional<Moeda> CalculaImposto_IRS_Integracao(const QString& strCliFor, const QString& strTerceiro,
                                                       const Moeda& curValorIncidencia);

    // --- A document's totals per tax code ---

    // One ImpostosMovTerceiro row per tax code of the document's processed
    // line rows (or of the guide's, when strTipoGuia is given), split over up
    // to four VAT codes; existing rows are left as they are. A closed
    // ConnLanc becomes the main connection, written back.
    bool Calcula_Impostos_MovTerceiro(const QString& strCliFor, const QString& strTerceiro,
                                      const QString& strTipo, const QString& strNumero, const QString& strAno,
                                      const QString& strTipoGuia, const QString& strNumGuia,
                                      const QString& strAnoGuia, db::Ligacao& ConnLanc);

    // --- Readers and deleters ---

    // The taxes of the document (of one product or line when given) that
    // bear VAT (blnComIVA) or bear none; a supplier's processed rows only;
    // from the log of cancelled documents with blnDocAnulado.
    std::optional<Moeda>
    Get_Imposto_ImpostosMovProduto(const QString& strProduto, const QString& strIdentifica,
                                   const QString& strCliFor, const QString& strTerceiro,
                                   const QString& strTipo, const QString& strNumero, const QString& strAno,
                                   bool blnComIVA, const QString& strSQL_Extra, db::Ligacao& ConnLanc,
                                   bool blnDocAnulado = false, const QVariantList& parametrosExtra = {});
    // The taxes of a supplier's stock entry that count as a cost of the goods.
    std::optional<Moeda> Get_Imposto_ImpostosMovProduto_Como_Despesa(
        const QString& strProduto, const QString& strIdentifica, const QString& strCliFor,
        const QString& strTerceiro, const QString& strTipo, const QString& strNumero, const QString& strAno);
    // The document's tax total, or that of the VAT code strTabIva over the
    // four VAT groups. ConnImpostos closed: a connection of its own, given
    // back at the end (the variable comes back closed); 0 when none opens.
    std::optional<Moeda> Get_Imposto_ImpostosMovTerceiro(const QString& strCliFor, const QString& strTerceiro,
                                                         const QString& strTipo, const QString& strNumero,
                                                         const QString& strAno, const QString& strTabIva,
                                                         int16_t intColuna, const QString& strSQL_Extra,
                                                         db::Ligacao& ConnImpostos,
                                                         const QVariantList& parametrosExtra = {});
    // The VAT on the taxes of one line of the document.
    std::optional<Moeda> Get_IVA_ImpostosMovProduto(const QString& strProduto, const QString& strIdentifica,
                                                    const QString& strCliFor, const QString& strTerceiro,
                                                    const QString& strTipo, const QString& strNumero,
                                                    const QString& strAno, db::Ligacao& ConnImpostos,
                                                    bool blnDocAnulado = false);
    // The VAT on the document's taxes, or on those of the VAT code strTabIva.
    std::optional<Moeda> Get_IVA_ImpostosMovTerceiro(const QString& strCliFor, const QString& strTerceiro,
                                                     const QString& strTipo, const QString& strNumero,
                                                     const QString& strAno, const QString& strTabIva,
                                                     int16_t intColuna, db::Ligacao& ConnImpostos);
    // Deletes the tax rows of the MovProduto line.
    bool Delete_Produto_ImpostosMovProduto(qint64 lngNumRegisto_MovProduto);
    // Deletes the document's totals rows.
    bool Delete_Produto_ImpostosMovTerceiro(const QString& strCliFor, const QString& strTerceiro,
                                            const QString& strTipo, const QString& strNumero,
                                            const QString& strAno);
    // Deletes and computes again the tax rows of a guide line from its
    // HistoricoGuias row, both in one transaction.
    bool Actualiza_Produto_ImpostosMovProduto_HistoricoGuias(qint64 lngNumRegisto_MovProduto);

    // --- Prices and descriptions ---

    // The sale price of price list intPrecario (1 to 7) without VAT (or as
    // stored, blnPrecoFicha), with VAT when asked, plus the unit taxes; 0 for
    // a zero price. In the product-search mode a tax that bears VAT gets it
    // when the product's VAT code includes VAT (once).
    std::optional<Moeda>
    PrecoVenda_ComImposto_cur(const QString& strProduto, int32_t intPrecario, bool blnComIVA,
                              const QString& strSQL_Extra = QString(), bool blnPrecoFicha = false,
                              bool blnApenaspParaPesquisaProdutosAcordoTabelaAlternativaKTV = false);
    // The same for labels, from curPrecoVendaFIXO when not 0; the taxes count
    // whatever the price.
    std::optional<Moeda>
    PrecoVenda_ComImposto_Apenas_Para_Etiquetas_cur(const QString& strProduto, int32_t intPrecario,
                                                    bool blnComIVA, const QString& strSQL_Extra = QString(),
                                                    const Moeda& curPrecoVendaFIXO = Moeda());
    // The other taxes of one unit for price list intPreco.
    std::optional<Moeda> Produto_Valor_Imposto_cur(const QString& strProduto, const Moeda& curPreco,
                                                   int16_t intPreco, bool blnComIVA);
    // The codes of the product's taxes that have an amount, joined by "/".
    std::optional<QString> Produto_Descricoes_Impostos_str(const QString& strProduto);
    // Whether the document (its product or line, when given) has tax rows;
    // yes also when they cannot be counted.
    bool Ver_Se_Tem_Impostos_Lancados(const QString& strProduto, const QString& strIdentifica,
                                      const QString& strCliFor, const QString& strTerceiro,
                                      const QString& strTipo, const QString& strNumero, const QString& strAno,
                                      const QString& strSQL_Extra, db::Ligacao& ConnLanc,
                                      const QVariantList& parametrosExtra = {});
    // A line's taxes that bear VAT, their VAT and those that bear none, as the
    // company database's procedure GetOutrosImpostosMovPro_Grelha gives them;
    // zeros when it cannot be asked. Conn closed: the main connection.
    void OutrosImpostosMovPro_GetValoresGrelha(const QString& Identifica, Moeda& ByRefImpostosComIva,
                                               Moeda& ByRefValorIva, Moeda& ByRefImpostosSemIva,
                                               db::Ligacao& Conn);

private:
    Impostos();
};
