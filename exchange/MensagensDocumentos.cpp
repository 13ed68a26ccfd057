// The document messages: client documents (0002, and 5001 and 5002 to the
// head office), supplier documents (0004), supplier orders (0001, 0011, and
// 0003 from requisitions) and internal client orders (5000).
#include "core/Sessao.h"
#include "core/TextoMoeda.h"
#include "exchange/Construcao.h"
#include "pricing/Impostos.h"

#include <vector>

using namespace MensagemTCN;

namespace {

// How a line field is filled from the line's row.
enum class Fonte {
    Texto, // the column as text
    Dec4,  // the column with 4 decimals
    Dec2,  // the column with 2 decimals
};

// Binds one line field to the column that fills it; campo counts from 1, so field 1 is linha[0]
// and field 39 is linha[38], the last slot of the 39-entry line array.
struct CampoLinha {
    int campo; // line field, 1 to 39
    Fonte fonte;
    // Column name as it is looked up in the recordset; Preenchimento throws at construction when
    // the name is not among the recordset's columns.
    const char* coluna;
};

// Every line field the document builders take from a column; fields not named
// stay blank, and 4, 11 to 21, 24 and 28 to 34 of the orders are zero.
const std::vector<CampoLinha> kLinhaCliente = {
    {1, Fonte::Texto, "Codigo"},           {2, Fonte::Texto, "Descricao"},         {3, Fonte::Dec4, "QuantNormal"},
    {4, Fonte::Dec4, "Preco"},             {5, Fonte::Dec2, "DescontoPer1"},       {6, Fonte::Dec2, "DescontoPer2"},
    {7, Fonte::Dec2, "DescontoPer3"},      {8, Fonte::Texto, "IvaTabela"},         {9, Fonte::Dec2, "IvaTaxa"},
    {10, Fonte::Texto, "Unidade"},         {11, Fonte::Dec4, "ValorIva"},          {12, Fonte::Dec4, "DescontoPerGeral"},
    {13, Fonte::Dec4, "ValDescontoGeral"}, {14, Fonte::Dec4, "ValDesconto1"},      {15, Fonte::Dec4, "ValDesconto2"},
    {16, Fonte::Dec4, "ValDesconto3"},     {17, Fonte::Dec4, "TotalDesconto"},     {18, Fonte::Dec4, "ValDespesa"},
    {19, Fonte::Dec4, "DespesaPer"},       {20, Fonte::Dec4, "ValorIliq"},         {21, Fonte::Dec4, "Portes"},
    {22, Fonte::Texto, "ObsLinha"},        {23, Fonte::Texto, "OutUniCod"},        {24, Fonte::Dec4, "OutUniQuant"},
    {25, Fonte::Texto, "Lote"},            {26, Fonte::Texto, "DataValidade"},     {27, Fonte::Texto, "DataFabrico"},
    {28, Fonte::Dec4, "TaxaIRS"},          {29, Fonte::Dec4, "IncidIRS"},          {30, Fonte::Dec4, "ValorIRS"},
    {34, Fonte::Dec4, "PrecoAplicado"},    {36, Fonte::Texto, "Localizacao"},      {37, Fonte::Texto, "Armazem"},
};
// Supplier-order lines (0001, 0011): price field 4 and the amount fields are left to
// zerosEncomenda, so this table maps no price column.
const std::vector<CampoLinha> kLinhaEncomendaFornecedor = {
    {1, Fonte::Texto, "CodProduto"},   {2, Fonte::Texto, "Descricao"},    {3, Fonte::Dec4, "Quantidade"},
    {5, Fonte::Dec2, "DescC1"},        {6, Fonte::Dec2, "DescC2"},        {7, Fonte::Dec2, "DescC3"},
    {8, Fonte::Texto, "IvaTabCompra"}, {9, Fonte::Dec2, "IvaTaxaCompra"}, {10, Fonte::Texto, "UnidadeCompra"},
    {22, Fonte::Texto, "Observa"},
};
// Requisition lines (0003): PrecoCompra feeds both field 4 and field 34, and because preencher
// runs after zerosEncomenda these two overwrite the zeros the other order fields keep.
const std::vector<CampoLinha> kLinhaRequisicao = {
    {1, Fonte::Texto, "Produto"}, {2, Fonte::Texto, "Descricao"}, {3, Fonte::Dec4, "Quantidade"},
    {4, Fonte::Dec4, "PrecoCompra"}, {5, Fonte::Dec2, "DescC1"}, {6, Fonte::Dec2, "DescC2"},
    {7, Fonte::Dec2, "DescC3"},   {8, Fonte::Texto, "IvaTabC"},  {9, Fonte::Dec2, "IvaTxC"},
    {34, Fonte::Dec4, "PrecoCompra"},
};
// Internal client-order lines (5000) read from CliLinEnc, using the sales-side VAT and unit
// columns.
const std::vector<CampoLinha> kLinhaEncomendaCliente = {
    {1, Fonte::Texto, "CodProduto"},  {2, Fonte::Texto, "Descricao"},    {3, Fonte::Dec4, "Quantidade"},
    {5, Fonte::Dec2, "Desc1"},        {6, Fonte::Dec2, "Desc2"},         {7, Fonte::Dec2, "Desc3"},
    {8, Fonte::Texto, "IvaTabVenda"}, {9, Fonte::Dec2, "IvaTaxaVenda"},  {10, Fonte::Texto, "UnidadeVenda"},
    {22, Fonte::Texto, "ObsLinha"},
};
// Salesman-module lines (5000 with vendedores): only product, quantity, discounts and note come
// from the row; description, VAT table, VAT rate and unit are filled from the product card
// afterwards.
const std::vector<CampoLinha> kLinhaEncomendaVendedor = {
    {1, Fonte::Texto, "Produto"}, {3, Fonte::Dec4, "Quantidade"}, {5, Fonte::Dec2, "Desc1"},
    {6, Fonte::Dec2, "Desc2"},    {7, Fonte::Dec2, "Desc3"},      {22, Fonte::Texto, "Observa"},
};
// The line fields that orders always send as the amount zero.
constexpr int kZerosEncomenda[] = {4, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 24, 28, 29, 30, 31, 32, 33, 34};

// Zero with four decimals, written into every order amount field and into the three tax fields of
// lines sent to the client.
const QString Zero4 = QStringLiteral("0.0000");

// A table of line fields bound to the columns of a recordset, resolved once.
class Preenchimento {
public:
    // Resolves each column index once per recordset, so the row loop does no name lookups. A
    // missing column throws Falha before any row is read, so no message is built half way. The
    // table is held by reference and must outlive this object, which the namespace-level tables
    // do.
    Preenchimento(const db::Recordset& rs, const std::vector<CampoLinha>& tabela) : m_tabela(tabela) {
        for (const CampoLinha& c : tabela) {
            const int i = rs.indice(QLatin1String(c.coluna));
            if (i < 0) throw Falha{QStringLiteral("Campo Inexistente na Tabela: %1").arg(QLatin1String(c.coluna))};
            m_indices.push_back(i);
            m_nomes.push_back(QLatin1String(c.coluna));
        }
    }
    // Writes each mapped field of linha from the current row of rs. Fields outside the table are
    // not touched, so they keep whatever the caller or an earlier row left there. rs must be the
    // recordset the indices were resolved against.
    void preencher(const db::Recordset& rs, std::array<QString, 39>& linha, const QString& tipo) const {
        for (size_t k = 0; k < m_tabela.size(); ++k) {
            const CampoLinha& c = m_tabela[k];
            const QVariant v = rs.valor(m_indices[k]);
            const QString& coluna = m_nomes[k];
            // campo - 1 turns the 1-based field number into the array index; for example, field 22
            // (ObsLinha) lands in linha[21].
            QString& destino = linha[size_t(c.campo - 1)];
            switch (c.fonte) {
            case Fonte::Texto: destino = textoLinha(v, tipo, coluna); break;
            case Fonte::Dec4: destino = numeroLinha(v, 4, tipo, coluna); break;
            case Fonte::Dec2: destino = numeroLinha(v, 2, tipo, coluna); break;
            }
        }
    }

private:
    const std::vector<CampoLinha>& m_tabela;
    // Parallel to m_tabela: m_indices[k] and m_nomes[k] belong to entry k, and the names are kept
    // to label conversion errors.
    std::vector<int> m_indices;
    std::vector<QString> m_nomes;
};

// Must run before preencher for order lines: it sets every kZerosEncomenda field to Zero4, and the
// table then overwrites any of those fields it maps, such as fields 4 and 34 of requisitions.
void zerosEncomenda(std::array<QString, 39>& linha) {
    for (int n : kZerosEncomenda) linha[size_t(n - 1)] = Zero4;
}

// The first row in the order the rows were written.
const QString PorRegisto = QStringLiteral(" ORDER BY NumRegisto");

// Header values read from the columns of a row, field by field.
void doRegisto(ValoresCabecalho& v, const db::Recordset& rs, std::initializer_list<std::pair<int, const char*>> campos) {
    // Header values are indexed by the field number itself, not by number minus one as line fields
    // are, so {3, "Data"} fills v[3].
    for (const auto& [n, coluna] : campos) v[size_t(n)] = col(rs, QLatin1String(coluna));
}

// Rejects a null or invalid column value with a Falha naming the message type and the column, so a
// document without its entity code yields no message rather than one with an empty code.
QString textoObrigatorio(const QVariant& v, const QString& tipo, const QString& coluna) {
    if (!v.isValid() || v.isNull())
        throw Falha{QStringLiteral("A mensagem do tipo %1 não foi gerada: a coluna %2 do documento está vazia (Nulo).")
                        .arg(tipo, coluna)};
    return textoGuardado(v);
}

// The line's other taxes, as the product-taxes subsystem reads them.
std::optional<Moeda> g_imposto(const QString& produto, const QString& identifica, const QString& cliFor,
                               const QString& terceiro, const QString& tipo, const QString& numero, const QString& ano,
                               bool comIva) {
    // Hands a copy of the company connection to the taxes subsystem; an empty optional tells the
    // caller the value could not be read, and the caller then reports ConnEmpresa's last error.
    db::Ligacao lig = ConnEmpresa;
    return Impostos::instancia().Get_Imposto_ImpostosMovProduto(produto, identifica, cliFor, terceiro, tipo, numero,
                                                                ano, comIva, QString(), lig);
}

// Same lookup as g_imposto, but for the line's VAT, and without the with/without-VAT switch.
std::optional<Moeda> g_iva(const QString& produto, const QString& identifica, const QString& cliFor,
                           const QString& terceiro, const QString& tipo, const QString& numero, const QString& ano) {
    db::Ligacao lig = ConnEmpresa;
    return Impostos::instancia().Get_IVA_ImpostosMovProduto(produto, identifica, cliFor, terceiro, tipo, numero, ano,
                                                            lig);
}

} // namespace

// 0002, 5001, 5002: a client document, to the client or to the head office.
QString TarvoComNet::mensagemDocumentoCliente(Pedido& p) {
    // Only 0002 goes to the client. 5001 and 5002 go to the head office and add the hashes and the
    // system time; 5001 also adds the other-tax and salesman fields of each line.
    const bool sede = p.tipo != u"0002";
    const QString numero = numeroDoDocumento(p);
    db::Recordset doc =
        abrir(QStringLiteral("SELECT * FROM MovCliente WHERE Tipo=? AND Numero=? AND Ano=?") + PorRegisto,
              {p.tipoDoc, numero, p.ano});
    // No document row means no message: an empty string is returned and p.receptor is left as it
    // was.
    if (doc.eof()) return {};
    const QString cliente = textoObrigatorio(col(doc, "Codigo"), p.tipo, QStringLiteral("Codigo"));
    // For the head office the receiver is its code; for 0002 the receiver comes from the client's
    // code through receptorDaEntidade.
    p.receptor = sede ? codigoSede(p.tipo) : receptorDaEntidade(QStringLiteral("C"), cliente, p.receptor, p.tipo);

    ValoresCabecalho v;
    doRegisto(v, doc,
              {{3, "Data"},       {6, "Codigo"},      {7, "Descricao"},   {8, "Morada"},       {9, "Local"},
               {10, "CodPostal"}, {11, "Deferencia"}, {12, "Contribuinte"}, {13, "Tipo"},      {14, "CondPag"},
               {15, "DataVenc"},  {16, "DescFinPer"}, {17, "Entregou"},   {18, "PagaComo"},    {19, "ObservaExt"},
               {20, "Observa"},   {21, "Utilizador"}, {22, "Armazem"},    {23, "Carga"},       {24, "Descarga"},
               {25, "Matricula"}, {26, "Caixa"},      {27, "CodigoMorada"}, {28, "Expedicao"}, {36, "NotaCertificacao"}});
    // Fields 29 and 30 are fixed for client documents as "C" and "N"; field 31 is the movement
    // type's description looked up in TabTipoMov.
    v[29] = QStringLiteral("C");
    v[30] = QStringLiteral("N");
    v[31] = procura(QStringLiteral("TabTipoMov"), QStringLiteral("Descricao"), QStringLiteral("Codigo"), p.tipoDoc);
    if (sede) {
        doRegisto(v, doc, {{34, "Hash"}, {35, "HashControl"}});
        // Field 37 is DataSys as date and time; like the hashes, it is only sent to the head
        // office, whose header uses the long tail.
        v[37] = dataHora(col(doc, "DataSys"));
    }
    QString r = cabecalhoDocumento(p, v, Cauda::Longa) + CRLF;

    // 5002 sends the header and totals only; 0002 and 5001 also carry the product lines.
    if (p.tipo != u"5002") {
        const auto n = ConnEmpresa.escalar(
            QStringLiteral("SELECT COUNT(*) FROM MovProduto WHERE Tipo=? AND Numero=? AND Ano=?"),
            {p.tipoDoc, numero, p.ano});
        // Reserves room for every line plus its CR LF and some spare; for example, 10 lines give
        // 10 × (LarguraLinha + 2) + 100 characters. If the count cannot be read, the string simply
        // grows as needed.
        if (n) r.reserve(r.size() + n->toLongLong() * (LarguraLinha + 2) + 100);
        db::Recordset linhas =
            abrir(QStringLiteral("SELECT * FROM MovProduto WHERE Tipo=? AND Numero=? AND Ano=?") + PorRegisto,
                  {p.tipoDoc, numero, p.ano});
        const Preenchimento preenche(linhas, kLinhaCliente);
        // Identifica and Vendedor are only needed for head-office lines, so their absence fails
        // 5001 only, with the same message the line table uses.
        const int iIdentifica = sede ? linhas.indice(QStringLiteral("Identifica")) : -1;
        const int iVendedor = sede ? linhas.indice(QStringLiteral("Vendedor")) : -1;
        if (sede && (iIdentifica < 0 || iVendedor < 0))
            throw Falha{QStringLiteral("Campo Inexistente na Tabela: %1")
                            .arg(iIdentifica < 0 ? QStringLiteral("Identifica") : QStringLiteral("Vendedor"))};
        // The type, number and year as stored in the document row are what the tax lookups key on;
        // they are read once, outside the loop.
        const QString tipoDoc = textoGuardado(col(doc, "Tipo")),
                      numeroDoc = textoGuardado(col(doc, "Numero")), ano = textoGuardado(col(doc, "Ano"));
        for (; !linhas.eof(); linhas.moveNext()) {
            // Fills the mapped fields from this row; field 1, the product code, is then used for
            // the tax lookups.
            preenche.preencher(linhas, linha, p.tipo);
            if (sede) {
                const QString produto = linha[0];
                const QString identifica = textoLinha(linhas.valor(iIdentifica), p.tipo, QStringLiteral("Identifica"));
                const auto com = g_imposto(produto, identifica, QStringLiteral("C"), cliente, tipoDoc,
                                           numeroDoc, ano, true);
                const auto iva =
                    g_iva(produto, identifica, QStringLiteral("C"), cliente, tipoDoc, numeroDoc, ano);
                const auto sem = g_imposto(produto, identifica, QStringLiteral("C"), cliente, tipoDoc,
                                           numeroDoc, ano, false);
                // If any of the three lookups fails, the whole message is aborted with the
                // connection's last error.
                if (!com || !iva || !sem)
                    throw Falha{QStringLiteral("A mensagem do tipo %1 não foi gerada: os outros impostos da linha do "
                                               "produto %2 não se puderam ler:\n%3")
                                    .arg(p.tipo, produto, ConnEmpresa.lastError().mensagem)};
                // Fields 31, 32 and 33 (indices 30 to 32) hold the other taxes with VAT, the VAT,
                // and the other taxes without VAT, each with 4 decimals; index 34 is field 35, the
                // line's salesman.
                linha[30] = numeroLinha(QVariant::fromValue(*com), 4, p.tipo, QStringLiteral("Imposto"));
                linha[31] = numeroLinha(QVariant::fromValue(*iva), 4, p.tipo, QStringLiteral("ValorIVA"));
                linha[32] = numeroLinha(QVariant::fromValue(*sem), 4, p.tipo, QStringLiteral("Imposto"));
                linha[34] = textoLinha(linhas.valor(iVendedor), p.tipo, QStringLiteral("Vendedor"));
            } else {
                // Lines to the client send the three tax fields as zero.
                linha[30] = linha[31] = linha[32] = Zero4;
            }
            r += Linha_Documento_str();
            r += CRLF;
        }
        verificarLeitura(linhas);
    }
    // Totals follow in every case, 5002 included, built from the document's Valor, Desconto, IVA
    // and TotalDoc.
    r += totais(p.tipo, {col(doc, "Valor"), col(doc, "Desconto"), col(doc, "IVA"), col(doc, "TotalDoc")});
    return r;
}

// 0004: a supplier document, header and totals with its four VAT groups.
QString TarvoComNet::mensagemDocumentoFornecedor(Pedido& p) {
    const QString numero = numeroDoDocumento(p);
    db::Recordset doc =
        abrir(QStringLiteral("SELECT * FROM MovFornece WHERE Tipo=? AND Numero=? AND Ano=?") + PorRegisto,
              {p.tipoDoc, numero, p.ano});
    // No document row, no message, and the receiver stays unchanged.
    if (doc.eof()) return {};
    const QString fornecedor = textoObrigatorio(col(doc, "Codigo"), p.tipo, QStringLiteral("Codigo"));
    p.receptor = receptorDaEntidade(QStringLiteral("F"), fornecedor, p.receptor, p.tipo);
    ValoresCabecalho v;
    doRegisto(v, doc,
              {{3, "Data"},       {6, "Codigo"},      {7, "Descricao"},    {8, "Morada"},     {9, "Local"},
               {10, "CodPostal"}, {11, "Deferencia"}, {12, "Contribuinte"}, {13, "Tipo"},     {14, "CondPag"},
               {15, "DataVenc"},  {16, "DescFinPer"}, {18, "PagaComo"},    {19, "ObservaExt"}, {20, "Observa"},
               {21, "Utilizador"}, {22, "Armazem"},   {23, "Carga"},       {24, "Descarga"},  {27, "CodigoMorada"}});
    // Field 17 has no supplier column and is sent as 0; fields 29 and 30 mark a supplier ("F") and
    // "N".
    v[17] = 0;
    v[29] = QStringLiteral("F");
    v[30] = QStringLiteral("N");
    v[31] = procura(QStringLiteral("TabTipoMov"), QStringLiteral("Descricao"), QStringLiteral("Codigo"), p.tipoDoc);
    // Short tail and no product lines: the message is the header, the totals and then the VAT
    // groups.
    QString r = cabecalhoDocumento(p, v, Cauda::Curta) + CRLF;
    r += totais(p.tipo, {col(doc, "Valor"), col(doc, "Desconto"), col(doc, "IVA"), col(doc, "TotalDoc")});
    // Four VAT groups, each read from columns with the suffix 1 to 4 (Valor1, Desconto1, TabIva1,
    // TaxIva1 and ValIva1 for group 1). Each group is 13 + 13 + 2 + 6 + 13 = 47 characters, 188 in
    // all, and the labels name the group in any error.
    for (int n = 1; n <= 4; ++n) {
        const QString g = QString::number(n);
        const QString grupo = QStringLiteral(" do grupo de IVA ") + g;
        r += campo(col(doc, "Valor" + g), 13, 'D', p.tipo, QStringLiteral("Valor") + grupo);
        r += campo(col(doc, "Desconto" + g), 13, 'D', p.tipo, QStringLiteral("Desconto") + grupo);
        r += campo(col(doc, "TabIva" + g), 2, 'E', p.tipo, QStringLiteral("Tabela") + grupo);
        r += campo(col(doc, "TaxIva" + g), 6, 'D', p.tipo, QStringLiteral("Taxa") + grupo);
        r += campo(col(doc, "ValIva" + g), 13, 'D', p.tipo, QStringLiteral("IVA") + grupo);
    }
    return r;
}

// 0001, 0011: a supplier order with its "P" lines; no prices, zero totals.
QString TarvoComNet::mensagemEncomendaFornecedor(Pedido& p) {
    const QString numero = numeroDoDocumento(p);
    // Orders are keyed by NumEnc alone, with no type or year.
    db::Recordset enc =
        abrir(QStringLiteral("SELECT * FROM ForMovEnc WHERE NumEnc=?") + PorRegisto, {numero});
    if (enc.eof()) return {};
    const QString fornecedor = textoObrigatorio(col(enc, "CodFornece"), p.tipo, QStringLiteral("CodFornece"));
    p.receptor = receptorDaEntidade(QStringLiteral("F"), fornecedor, p.receptor, p.tipo);
    ValoresCabecalho v;
    doRegisto(v, enc,
              {{3, "DataPedido"}, {6, "CodFornece"}, {7, "Descricao"}, {8, "Morada"}, {9, "Local"}, {10, "CodPostal"},
               {11, "Deferencia"}, {12, "Contribuinte"}, {20, "Observa"}, {21, "Utilizador"}, {22, "Armazem"}});
    // Fields 16 and 17 are sent as 0, and field 31 is a fixed description instead of a TabTipoMov
    // lookup.
    v[16] = v[17] = 0;
    v[29] = QStringLiteral("F");
    v[30] = QStringLiteral("N");
    v[31] = QStringLiteral("Encomenda ao Fornecedor");
    QString r = cabecalhoDocumento(p, v, Cauda::Curta) + CRLF;
    db::Recordset linhas = abrir(
        QStringLiteral("SELECT * FROM ForLinEnc WHERE TipoMov='P' AND NumEnc=?") + PorRegisto, {numero});
    const Preenchimento preenche(linhas, kLinhaEncomendaFornecedor);
    for (; !linhas.eof(); linhas.moveNext()) {
        // Zeros first, then the row's columns; with no price in the table, the price and amount
        // fields go out as zero.
        zerosEncomenda(linha);
        preenche.preencher(linhas, linha, p.tipo);
        r += Linha_Documento_str() + CRLF;
    }
    verificarLeitura(linhas);
    // Orders carry zero totals.
    return r + totais(p.tipo, {0, 0, 0, 0});
}

// 0003: a supplier order made from requisitions; the supplier's data from its card.
QString TarvoComNet::mensagemRequisicao(Pedido& p) {
    const QString numero = numeroDoDocumento(p);
    db::Recordset req = abrir(
        QStringLiteral("SELECT * FROM ReqPedidos WHERE TipoSTK=? AND NumSTK=? AND AnoSTK=?") + PorRegisto,
        {p.tipoDoc, numero, p.ano});
    // The requisition rows serve both as the header source (the first row) and as the lines.
    if (req.eof()) return {};
    QString r;
    // The supplier's details come from the Fornece card of the first row's supplier, not from the
    // requisition.
    db::Recordset forn =
        abrir(QStringLiteral("SELECT * FROM Fornece WHERE Codigo=?") + PorRegisto, {textoGuardado(col(req, "Fornece"))});
    // Without a supplier card, no header is written and p.receptor is not set, but the lines are
    // still appended to an empty r.
    if (!forn.eof()) {
        p.receptor = receptorDaEntidade(QStringLiteral("F"), textoGuardado(col(forn, "Codigo")), p.receptor, p.tipo);
        const QVariant quando = col(req, "datasys");
        if (quando.isNull() || !quando.isValid())
            throw Falha{QStringLiteral("A mensagem do tipo %1 não foi gerada: a coluna datasys da requisição está "
                                       "vazia (Nulo).")
                            .arg(p.tipo)};
        ValoresCabecalho v;
        const QDateTime dt = quando.toDateTime();
        // A datasys that converts to a valid date and time is sent as yyyy-MM-dd; otherwise its
        // stored text is sent as it is.
        v[3] = dt.isValid() ? dt.date().toString(QStringLiteral("yyyy-MM-dd")) : textoGuardado(quando);
        doRegisto(v, forn,
                  {{6, "Codigo"}, {7, "Descricao"}, {8, "Morada"}, {9, "Local"}, {10, "CodPost"}, {11, "Deferencia"},
                   {12, "Contribuinte"}});
        v[21] = col(req, "Utilizador");
        v[16] = v[17] = 0;
        v[29] = QStringLiteral("F");
        v[30] = QStringLiteral("N");
        v[31] = QStringLiteral("Encomenda ao Fornecedor (Req.)");
        r = cabecalhoDocumento(p, v, Cauda::Curta) + CRLF;
    }
    // The loop starts from the row the header was read from, since nothing moves req before it.
    const Preenchimento preenche(req, kLinhaRequisicao);
    // This cannot be -1: kLinhaRequisicao maps Produto, so the constructor above would already
    // have thrown.
    const int iProduto = req.indice(QStringLiteral("Produto"));
    for (; !req.eof(); req.moveNext()) {
        zerosEncomenda(linha);
        preenche.preencher(req, linha, p.tipo);
        // Field 10, the unit, is the product card's purchase unit, looked up by the row's product
        // code.
        linha[9] = procura(QStringLiteral("Produtos"), QStringLiteral("UnidadeCompra"), QStringLiteral("Codigo"),
                           textoGuardado(req.valor(iProduto)));
        r += Linha_Documento_str() + CRLF;
    }
    verificarLeitura(req);
    return r + totais(p.tipo, {0, 0, 0, 0});
}

// 5000: an internal client order to the head office, from the order tables or
// from the salesman module.
QString TarvoComNet::mensagemEncomendaInterna(Pedido& p) {
    // vendedores selects the salesman tables VendEncCab and VendEncCli instead of CliMovEnc and
    // CliLinEnc.
    const bool vend = p.vendedores;
    const QString numero = numeroDoDocumento(p);
    db::Recordset enc =
        abrir(QStringLiteral("SELECT * FROM %1 WHERE NumEnc=?")
                      .arg(vend ? QStringLiteral("VendEncCab") : QStringLiteral("CliMovEnc")) +
                  PorRegisto,
              {numero});
    if (enc.eof()) return {};
    // Once the order exists, the receiver is the head office for both sources.
    p.receptor = codigoSede(p.tipo);
    ValoresCabecalho v;
    // The salesman header supplies only the date, client, note and user; fields 7 to 12 are read
    // from the client's Clientes card.
    if (vend) {
        const QString cliente = textoObrigatorio(col(enc, "Cliente"), p.tipo, QStringLiteral("Cliente"));
        doRegisto(v, enc, {{3, "Data"}, {6, "Cliente"}, {20, "Observa"}, {21, "Utilizador"}});
        const std::pair<int, const char*> doCliente[] = {{7, "Descricao"}, {8, "Morada"}, {9, "Local"},
                                                         {10, "Codpost"}, {11, "Deferencia"}, {12, "Contribuinte"}};
        for (const auto& [n, c] : doCliente)
            v[size_t(n)] = procura(QStringLiteral("Clientes"), QLatin1String(c), QStringLiteral("Codigo"), cliente);
    } else {
        doRegisto(v, enc,
                  {{3, "DataPedido"}, {6, "CodCliente"}, {7, "Descricao"}, {8, "Morada"}, {9, "Local"},
                   {10, "CodPostal"}, {11, "Deferencia"}, {12, "Contribuinte"}, {20, "Observa"}, {21, "Utilizador"},
                   {22, "Armazem"}});
    }
    v[16] = v[17] = 0;
    v[29] = QStringLiteral("C");
    // Field 30 is "S" for salesman orders and "N" otherwise; the same switch picks the description
    // and the header tail.
    v[30] = vend ? QStringLiteral("S") : QStringLiteral("N");
    v[31] = vend ? QStringLiteral("Encomenda de Cliente (Interna - Vend.)") : QStringLiteral("Encomenda de Cliente (Interna)");
    QString r = cabecalhoDocumento(p, v, vend ? Cauda::Vendedor : Cauda::Curta) + CRLF;

    db::Recordset linhas =
        vend ? abrir(QStringLiteral("SELECT * FROM VendEncCli WHERE NumEnc=?") + PorRegisto, {numero})
             : abrir(QStringLiteral("SELECT * FROM CliLinEnc WHERE TipoMov='P' AND NumEnc=?") + PorRegisto,
                     {numero});
    // The table follows the same switch as the line query, so each table's columns are looked up
    // in the recordset it was made for.
    const Preenchimento preenche(linhas, vend ? kLinhaEncomendaVendedor : kLinhaEncomendaCliente);
    for (; !linhas.eof(); linhas.moveNext()) {
        zerosEncomenda(linha);
        preenche.preencher(linhas, linha, p.tipo);
        // Salesman rows carry no product details, so the description, VAT table, VAT rate and unit
        // come from the product card of field 1.
        if (vend) {
            const QString produto = linha[0];
            const auto doProduto = [&](const char* c) {
                return procura(QStringLiteral("Produtos"), QLatin1String(c), QStringLiteral("Codigo"), produto);
            };
            linha[1] = doProduto("Descricao");
            linha[7] = doProduto("IvaTabVenda");
            // The card's IvaTaxaVenda text goes through Texto_Para_Moeda with "," and "." before
            // it is written with 2 decimals.
            linha[8] = numeroLinha(QVariant::fromValue(Texto_Para_Moeda(doProduto("IvaTaxaVenda"), QStringLiteral(","),
                                                                        QStringLiteral("."))),
                                   2, p.tipo, QStringLiteral("IvaTaxaVenda"));
            linha[9] = doProduto("UnidadeVenda");
        }
        r += Linha_Documento_str() + CRLF;
    }
    verificarLeitura(linhas);
    return r + totais(p.tipo, {0, 0, 0, 0});
}
