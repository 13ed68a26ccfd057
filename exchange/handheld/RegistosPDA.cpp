// The record frame, the layouts and the steps of the hand-held table files.
#include "exchange/handheld/RegistosPDA.h"

#include "platform/Ansi.h"
#include "platform/Moeda.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace PDA {
namespace {

// Each field is {column, width, side}. Depois pads with blanks after the value (left-aligned),
// Antes pads before it (right-aligned), and Numero writes exactly one digit. This configuration
// layout appears in none of the ficheirosPDA() sections; it is reached through
// layoutConfiguracao().
const Layout camposConfiguracao{
    {"Armazem", 3, Lado::Depois}, {"TabDescontosMandaDataVazia", 1, Lado::Antes},
    {"TipoPreco", 1, Lado::Antes}, {"Preco", 1, Lado::Antes}, {"TipoDesconto", 1, Lado::Antes},
    {"Desconto1", 1, Lado::Antes}, {"Desconto2", 1, Lado::Antes}, {"Desconto3", 1, Lado::Antes},
    {"DecimaisPreco", 1, Lado::Numero}, {"DecimaisQuantidade", 1, Lado::Numero},
    {"DecimaisGeral", 1, Lado::Numero}, {"VendedorDescricao", 30, Lado::Depois},
    {"Fornecedor_CodigoTCN", 4, Lado::Depois}, {"Fornecedor_Contribuinte", 9, Lado::Depois},
    {"NomeEmpresa", 50, Lado::Depois}, {"AlteraPrecos", 1, Lado::Depois}, {"AlteraDescontos", 1, Lado::Depois},
    {"TipoREC", 3, Lado::Depois}, {"UltNumeroREC", 8, Lado::Depois},
    {"MovimentaClientesBloqueados", 1, Lado::Depois}, {"Cabecalho1", 50, Lado::Depois},
    {"Cabecalho2", 50, Lado::Depois}, {"Cabecalho3", 50, Lado::Depois}, {"Cabecalho4", 50, Lado::Depois},
    {"Cabecalho5", 50, Lado::Depois}, {"Cabecalho6", 50, Lado::Depois}, {"Cabecalho7", 50, Lado::Depois},
    {"TipoREC1", 3, Lado::Depois}, {"UltNumeroREC1", 8, Lado::Depois},
    {"AlterarNumeroRecibo", 1, Lado::Depois}, {"PermiteEliminarRecibos", 1, Lado::Depois},
    {"PermiteMovimentarPrecoVendaZero", 1, Lado::Depois}, {"FornecedorDefault", 10, Lado::Depois},
    {"ProdutoDefault", 15, Lado::Depois}, {"Subcentro", 50, Lado::Depois},
    {"ArmazemDescricao", 50, Lado::Depois}
};
// Width 1 fields such as the Dec* and Arre* ones are Antes, not Numero. Any single character fits
// in them and no digit check is made.
const Layout camposClientes{
    {"Codigo", 10, Lado::Depois}, {"Descricao", 50, Lado::Depois}, {"Deferencia", 20, Lado::Depois},
    {"Morada", 50, Lado::Depois}, {"Localidade", 50, Lado::Depois}, {"CodigoPostal", 41, Lado::Depois},
    {"Contribuinte", 15, Lado::Depois}, {"Situacao", 1, Lado::Antes}, {"Telefone", 30, Lado::Depois},
    {"Telemovel", 30, Lado::Depois}, {"Fax", 30, Lado::Depois}, {"Email", 75, Lado::Depois},
    {"Precario", 1, Lado::Antes}, {"LimiteCredito", 15, Lado::Antes}, {"Desconto1", 6, Lado::Antes},
    {"Desconto2", 6, Lado::Antes}, {"Desconto3", 6, Lado::Antes}, {"Saldo", 15, Lado::Antes},
    {"NumNuvrel", 10, Lado::Depois}, {"DecValor", 1, Lado::Antes}, {"DecDesc", 1, Lado::Antes},
    {"DecIva", 1, Lado::Antes}, {"DecMerLin", 1, Lado::Antes}, {"DecDescLin", 1, Lado::Antes},
    {"DecIvaLin", 1, Lado::Antes}, {"DecMerGeral", 1, Lado::Antes}, {"DecDescGeral", 1, Lado::Antes},
    {"DecIvaGeral", 1, Lado::Antes}, {"DecTotalGeral", 1, Lado::Antes}, {"ArreValor", 1, Lado::Antes},
    {"ArreDesc", 1, Lado::Antes}, {"ArreIva", 1, Lado::Antes}, {"ArreMerLin", 1, Lado::Antes},
    {"ArreDescLin", 1, Lado::Antes}, {"ArreIvaLin", 1, Lado::Antes}, {"ArreMerGeral", 1, Lado::Antes},
    {"ArreDescGeral", 1, Lado::Antes}, {"ArreIvaGeral", 1, Lado::Antes}, {"ArreTotalGeral", 1, Lado::Antes},
    {"FormulaIVA", 1, Lado::Antes}, {"Diversos", 1, Lado::Antes}, {"CodigoPostal_Codigo", 10, Lado::Antes},
    {"CondPag", 6, Lado::Antes}, {"Grupo", 35, Lado::Depois}, {"Familia", 35, Lado::Depois},
    {"Subfamilia", 35, Lado::Depois}
};
// Prices and quantities are right-aligned in 15 positions. For example, 12.5 is written as eleven
// blanks followed by "12.5".
const Layout camposProdutos{
    {"Codigo", 15, Lado::Depois}, {"Descricao", 50, Lado::Depois}, {"Situacao", 1, Lado::Depois},
    {"Unidade", 3, Lado::Depois}, {"IvaIncluido", 1, Lado::Depois}, {"TaxaIva", 6, Lado::Antes},
    {"PrecoVenda1", 15, Lado::Antes}, {"PrecoVenda2", 15, Lado::Antes}, {"PrecoVenda3", 15, Lado::Antes},
    {"PrecoVenda4", 15, Lado::Antes}, {"Desconto1", 6, Lado::Antes}, {"Desconto2", 6, Lado::Antes},
    {"Desconto3", 6, Lado::Antes}, {"Lote", 1, Lado::Depois}, {"Existencia", 15, Lado::Antes},
    {"QtyConverteEtiquetas", 15, Lado::Antes}, {"UltPrecoCompra", 15, Lado::Antes},
    {"UltPrecoCusto", 15, Lado::Antes}, {"PrecoMedioCusto", 15, Lado::Antes}, {"PrecoVenda5", 15, Lado::Antes},
    {"PrecoVenda6", 15, Lado::Antes}, {"PrecoVenda7", 15, Lado::Antes}, {"ValorImposto", 15, Lado::Antes},
    {"TabIva", 2, Lado::Antes}, {"Grupo", 35, Lado::Depois}, {"Familia", 35, Lado::Depois},
    {"Subfamilia", 35, Lado::Depois}
};
// A record of this layout takes 3 + 15 + 3 + 10 + 10 + 10 + 15 + 5 = 71 bytes, counting the letter
// and CR LF.
const Layout camposExistencias{
    {"Produto", 15, Lado::Depois}, {"Armazem", 3, Lado::Depois}, {"Lote", 10, Lado::Depois},
    {"DataFabrico", 10, Lado::Depois}, {"DataValidade", 10, Lado::Depois}, {"Existencia", 15, Lado::Antes},
    {"Localizacao", 5, Lado::Depois}
};
const Layout camposMovClientes{
    {"Cliente", 10, Lado::Depois}, {"Data", 10, Lado::Depois}, {"DataVenc", 10, Lado::Depois},
    {"Tipo", 35, Lado::Depois}, {"Numero", 8, Lado::Depois}, {"Afecta", 2, Lado::Depois},
    {"TotalDoc", 15, Lado::Antes}, {"SaldoDoc", 15, Lado::Antes}
};
const Layout camposMovProdutos{
    {"Cliente", 10, Lado::Depois}, {"Produto", 15, Lado::Depois}, {"Data", 10, Lado::Depois},
    {"Tipo", 35, Lado::Depois}, {"Numero", 8, Lado::Depois}, {"AfectaStk", 2, Lado::Depois},
    {"AfectaCli", 2, Lado::Depois}, {"Quantidade", 15, Lado::Antes}, {"Preco", 15, Lado::Antes},
    {"Desconto1", 6, Lado::Antes}, {"Desconto2", 6, Lado::Antes}, {"Desconto3", 6, Lado::Antes},
    {"Bonus", 1, Lado::Depois}
};
const Layout camposPromocoes{
    {"Cliente", 10, Lado::Depois}, {"Produto", 15, Lado::Depois}, {"Armazem", 3, Lado::Depois},
    {"DataInicial", 10, Lado::Depois}, {"DataFinal", 10, Lado::Depois}, {"PrecoDesc", 1, Lado::Depois},
    {"PrecoDigit", 15, Lado::Antes}, {"Desc1Digit", 6, Lado::Antes}, {"Desc2Digit", 6, Lado::Antes},
    {"Desc3Digit", 6, Lado::Antes}, {"DescCli", 1, Lado::Depois}, {"DescPro", 1, Lado::Depois},
    {"PrecoPro", 1, Lado::Depois}
};
const Layout camposBonus{
    {"Codigo", 15, Lado::Depois}, {"Armazem", 3, Lado::Depois}, {"DataInicial", 10, Lado::Depois},
    {"DataFinal", 10, Lado::Depois}, {"Cliente", 10, Lado::Depois}, {"Produto", 15, Lado::Depois},
    {"FormulaAcumulativa", 1, Lado::Depois}, {"FormulaPatamar", 1, Lado::Depois}
};
// Every record of this layout takes 3 + 15 + 15 + 15 + 15 = 63 bytes.
const Layout camposBonusPatamares{
    {"Codigo", 15, Lado::Depois}, {"LimiteMinimo", 15, Lado::Antes}, {"LimiteMaximo", 15, Lado::Antes},
    {"BonusQuantidade", 15, Lado::Antes}
};
const Layout camposObjectivos{
    {"DataInicial", 10, Lado::Depois}, {"DataFinal", 10, Lado::Depois}, {"Produto", 15, Lado::Depois},
    {"Quantidade", 15, Lado::Antes}
};
// The payment method code is a single character, left-aligned.
const Layout camposFormasPagamento{
    {"Codigo", 1, Lado::Depois}, {"Descricao", 25, Lado::Depois}
};
const Layout camposClienteProdutos{
    {"Cliente", 10, Lado::Depois}, {"Produto", 15, Lado::Depois}
};
const Layout camposObras{{"ObraNumero", 10, Lado::Depois},       {"ObraDescricao", 50, Lado::Depois},
                         {"Cliente", 10, Lado::Depois},          {"ClienteDescricao", 50, Lado::Depois},
                         {"ObraDataInicio", 10, Lado::Depois},   {"ObraDataPrevista", 10, Lado::Depois}};
const Layout camposObrasEmpregados{{"Empregado", 4, Lado::Depois}, {"Descricao", 50, Lado::Depois}};

const Layout camposAnimais{{"NumSanitario", 11, Lado::Depois},      {"Descricao", 50, Lado::Depois},
                           {"Tipo", 50, Lado::Depois},              {"Raca", 50, Lado::Depois},
                           {"Activo", 3, Lado::Depois},             {"ProprietarioActual", 10, Lado::Depois},
                           {"DiasQuebraParto", 6, Lado::Depois},    {"DiasGestacao", 6, Lado::Depois}};
const Layout camposSemen{{"NumSanitario", 11, Lado::Depois}, {"Descricao", 50, Lado::Depois},
                         {"Tipo", 50, Lado::Depois},         {"Raca", 50, Lado::Depois},
                         {"Activo", 3, Lado::Depois},        {"Fornecedor", 10, Lado::Depois},
                         {"Produto", 15, Lado::Depois}};
const Layout camposTiposMovimento{{"Tipo", 3, Lado::Depois},      {"Descricao", 30, Lado::Depois},
                                  {"UltNumero", 8, Lado::Depois}, {"UltData", 10, Lado::Depois},
                                  {"UltHash", 200, Lado::Depois}, {"AfectaCli", 2, Lado::Depois},
                                  {"AfectaStk", 2, Lado::Depois}};
// Codigo takes 2 positions, so a longer seller code fails the record instead of being cut.
const Layout camposVendedoresVet{{"Codigo", 2, Lado::Depois},
                                 {"Descricao", 50, Lado::Depois},
                                 {"ArmazemINS", 3, Lado::Depois},
                                 {"CodigoInseminador", 3, Lado::Depois}};
// The column name NumSanitario_ANIMAl is matched as written here against the recordset's columns.
const Layout camposMovAnimais{{"Data", 10, Lado::Depois},                {"Cliente", 10, Lado::Depois},
                              {"Movimento", 3, Lado::Depois},            {"NumSanitario_ANIMAl", 11, Lado::Depois},
                              {"NumSanitario_Semen", 11, Lado::Depois},  {"Patologia", 50, Lado::Depois},
                              {"Produto", 15, Lado::Depois},             {"ProdutoDescricao", 50, Lado::Depois},
                              {"Quantidade", 15, Lado::Antes},           {"Preco", 15, Lado::Antes},
                              {"DescontoPer1", 6, Lado::Antes},          {"DescontoPer2", 6, Lado::Antes},
                              {"DescontoPer3", 6, Lado::Antes},          {"IvaTaxa", 6, Lado::Antes}};

// Room for a number's text: the smallest ones have some 330 digits.
using TextoNumero = std::array<char, 400>;

// A number in its shortest form with "." and no exponent, written at `t`.
// Below 1e15 the standard library's shortest fixed form is the same text,
// and quicker.
QByteArrayView numeroEm(TextoNumero& t, double d) {
    // Zero and negative zero both give "0", so no "-0" reaches a numeric field.
    if (d == 0) return "0"; // also -0
    // std::to_chars in fixed form without a precision gives the shortest text that reads back to
    // the same double. For example, 0.1 gives "0.1" and 1.5e-5 gives "0.000015".
    if (std::fabs(d) < 1e15) {
        const auto r = std::to_chars(t.data(), t.data() + t.size(), d, std::chars_format::fixed);
        return QByteArrayView(t.data(), r.ptr - t.data());
    }
    // Larger magnitudes take Qt's shortest fixed text. Even the largest double has 309 digits,
    // which fits in the 400 bytes of t.
    const QByteArray q = QByteArray::number(d, 'f', QLocale::FloatingPointShortest);
    std::memcpy(t.data(), q.constData(), size_t(q.size()));
    return QByteArrayView(t.data(), q.size());
}

QByteArrayView numeroEm(TextoNumero& t, qint64 n) {
    // Integers are written in plain decimal, for example -42 as "-42". The returned view points
    // into t, so it is valid only until t is reused.
    const auto r = std::to_chars(t.data(), t.data() + t.size(), n);
    return QByteArrayView(t.data(), r.ptr - t.data());
}

QString numeroCurto(double d) {
    TextoNumero t;
    return QString::fromLatin1(numeroEm(t, d));
}

// A blank, or a control character from tab through carriage return: tab, line feed, vertical tab,
// form feed and carriage return.
bool espacoAscii(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// An ASCII text trimmed; nothing when the text has other characters.
std::optional<QByteArrayView> asciiAparado(QByteArrayView utf8) {
    // Every byte is ORed together, so one byte with the high bit set marks the text as non-ASCII.
    // The caller then takes the slower path through the code page. For example, "  ABC\n" gives
    // the view "ABC", and any accented letter gives nullopt.
    const char* a = utf8.data();
    const char* b = a + utf8.size();
    unsigned char alto = 0;
    for (const char* x = a; x < b; ++x) alto |= static_cast<unsigned char>(*x);
    if (alto & 0x80) return std::nullopt;
    while (a < b && espacoAscii(*a)) ++a;
    while (b > a && espacoAscii(b[-1])) --b;
    return QByteArrayView(a, b - a);
}

// Copies a value's bytes, a line break as a blank.
char* copiarSemQuebras(char* o, QByteArrayView v) {
    // Returns the position just after the last byte written, so the caller can pad from there.
    for (const char c : v) *o++ = (c == '\r' || c == '\n') ? ' ' : c;
    return o;
}

} // namespace

// The layouts are returned by reference to the namespace-scope tables. The references stay valid
// for the life of the program.
const Layout& layoutConfiguracao() { return camposConfiguracao; }
const Layout& layoutClientes() { return camposClientes; }
const Layout& layoutProdutos() { return camposProdutos; }
const Layout& layoutExistencias() { return camposExistencias; }
const Layout& layoutMovClientes() { return camposMovClientes; }
const Layout& layoutMovProdutos() { return camposMovProdutos; }
const Layout& layoutPromocoes() { return camposPromocoes; }
const Layout& layoutBonus() { return camposBonus; }
const Layout& layoutBonusPatamares() { return camposBonusPatamares; }
const Layout& layoutObjectivos() { return camposObjectivos; }
const Layout& layoutFormasPagamento() { return camposFormasPagamento; }
const Layout& layoutClienteProdutos() { return camposClienteProdutos; }
const Layout& layoutObras() { return camposObras; }
const Layout& layoutObrasEmpregados() { return camposObrasEmpregados; }
const Layout& layoutAnimais() { return camposAnimais; }
const Layout& layoutSemen() { return camposSemen; }
const Layout& layoutTiposMovimento() { return camposTiposMovimento; }
const Layout& layoutVendedoresVet() { return camposVendedoresVet; }
const Layout& layoutMovAnimais() { return camposMovAnimais; }

const std::vector<FicheiroPDA>& ficheirosPDA() {
    // Built once, on the first call, as a function-local static. Each file gives its message type,
    // file name, description and sections. Each section gives a record letter, a source, the
    // ordering columns, a caption prefix, a layout pointer and, on some sections, two further
    // flags.
    static const std::vector<FicheiroPDA> ficheiros{
        {"5014",
         "Tabelas_PDA.txt",
         "Tabela para PDA",
         {{'B', "PDA_Clientes", "Descricao", "Tabela de Clientes (", &camposClientes},
          {'C', "PDA_Produtos", "Descricao", "Tabela de Produtos (", &camposProdutos},
          {'D', "PDA_ArmazensExistencia", "Produto", "Tabela de Existências (", &camposExistencias},
          {'G', "PDA_MovCliente", "Cliente, Data", "Tabela de Movimentos de Clientes (", &camposMovClientes},
          {'H', "PDA_MovProduto", "Cliente, Produto, Data", "Tabela de Movimentos de Produtos (",
           &camposMovProdutos},
          {'I', "PDA_TabDescontos", "Cliente, Produto", "Tabela de Preços/Descontos (Promoções) (",
           &camposPromocoes},
          {'E', "PDA_Bonus", "Codigo", "Tabela de Bónus (", &camposBonus},
          {'F', "PDA_BonusPatamares", "Codigo", "Tabela de Bónus (Patamares) (", &camposBonusPatamares, false,
           true},
          {'J', "PDA_TabObjectivos", "Produto", "Tabela de Objectivos (", &camposObjectivos},
          {'L', "PDA_PagaComo", "Codigo", "Tabela de Formas de Pagamento (", &camposFormasPagamento},
          {'M', "PDA_ClienteProdutos", "Produto", "Tabela de Cliente / Produtos (", &camposClienteProdutos}}},
        {"5016",
         "Tabelas_PDA_REC.txt",
         "Tabela para PDA (RecMovel)",
         {{'B', "PDA_Obras", "ObraNumero", "Tabela de Obras (", &camposObras},
          {'C', "PDA_ObrasEmpregados", "Empregado", "Tabela de Empregados (", &camposObrasEmpregados}}},
        // The veterinary file reads the clients, products, payment methods
        // and stock of the sales file in their own layouts.
        {"5025",
         "Tabelas_PDA_VET.txt",
         "Tabela para PDA",
         {{'B', "PDA_Clientes", "Descricao", "Tabela de Clientes (", &camposClientes},
          {'C', "PDA_Produtos", "Descricao", "Tabela de Produtos (", &camposProdutos},
          {'D', "PDA_PagaComo", "Codigo", "Tabela de Formas de Pagamento (", &camposFormasPagamento},
          {'E', "PDA_Vet_TabAnimais", "NumSanitario", "Tabela de Animais (", &camposAnimais},
          {'F', "PDA_Vet_TabSemen", "NumSanitario", "Tabela de Sémen (", &camposSemen},
          {'G', "PDA_Vet_TabTipoMov", "Tipo", "Tabela de Tipos de Movimento (", &camposTiposMovimento},
          {'H', "PDA_Vet_Vendedores", "Codigo", "Tabela de Vendedores VET (", &camposVendedoresVet, true},
          {'I', "PDA_Vet_MovProduto", "NumSanitario_ANIMAl, Data", "Tabela de Movimentos de Animais (",
           &camposMovAnimais},
          {'J', "PDA_ArmazensExistencia", "Produto", "Tabela de Existências (", &camposExistencias}}},
    };
    return ficheiros;
}

// Linear search over the three files by message type. An unknown type gives nullptr.
const FicheiroPDA* ficheiroDoTipo(const QString& tipo) {
    for (const FicheiroPDA& f : ficheirosPDA())
        if (tipo == QLatin1String(f.tipo)) return &f;
    return nullptr;
}

std::optional<QString> textoPadrao(const QVariant& v) {
    // An invalid or null variant gives nullopt, which acrescentarRegisto reports as a field with
    // no value.
    if (!v.isValid() || v.isNull()) return std::nullopt;
    if (v.metaType() == QMetaType::fromType<Moeda>()) return v.value<Moeda>().toString();
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: return numeroCurto(v.toDouble());
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd-MM-yyyy"));
    // Midnight is left out of a date-time. Any other time is appended after a blank as HH:mm:ss.
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        QString s = d.date().toString(QStringLiteral("dd-MM-yyyy"));
        if (d.time() != QTime(0, 0)) s += d.time().toString(QStringLiteral(" HH:mm:ss"));
        return s;
    }
    // Raw bytes are read as Windows-1252 text through Ansi::toUnicode.
    case QMetaType::QByteArray: return Ansi::toUnicode(v.toByteArray());
    default: return v.toString();
    }
}

QString numeroInicial(const QString& texto) {
    // Reads the leading number of a text: blanks and tabs, an optional sign, ASCII digits and at
    // most one dot. It stops at the first other character and returns the result in the shortest
    // form. For example, "  12.5kg" gives "12.5", "007" gives "7", "1.2.3" gives "1.2", and "abc",
    // "-" or "" give "0".
    qsizetype i = 0;
    while (i < texto.size() && (texto[i] == u' ' || texto[i] == u'\t')) ++i;
    QString n;
    if (i < texto.size() && (texto[i] == u'-' || texto[i] == u'+')) n += texto[i++];
    bool ponto = false, digito = false;
    for (; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c.isDigit() && c.unicode() < 128) {
            n += c;
            digito = true;
        } else if (c == u'.' && !ponto) {
            n += c;
            ponto = true;
        } else {
            break;
        }
    }
    if (!digito) return QStringLiteral("0");
    return numeroCurto(n.toDouble());
}

int comprimentoRegisto(const Layout& layout) {
    // The record letter plus CR LF add 3 to the sum of the widths. For example, the bonus tiers
    // give 3 + 60 = 63.
    int n = 3; // the letter, CR LF
    for (const Campo& c : layout) n += c.largura;
    return n;
}

// Appends one fixed-width record for the current row of rs. Returns nullopt on success. On failure
// it returns the message and leaves buffer at its earlier size, so a refused row leaves no partial
// record.
std::optional<FalhaRegisto> acrescentarRegisto(QByteArray& buffer, char letra, const Layout& layout,
                                               const db::Recordset& rs, std::vector<int>& indices,
                                               const QString& ficheiro, const QString& tabela, long registo) {
    const auto onde = [&](const Campo& c) {
        return QStringLiteral("a coluna %1 da tabela %2 (registo %3 da letra %4 do ficheiro \"%5\")")
            .arg(QLatin1String(c.coluna), tabela)
            .arg(registo)
            .arg(QLatin1Char(letra))
            .arg(ficheiro);
    };
    // Column indices are looked up only when their count differs from the layout's size. The
    // caller passes the same vector for every row of one recordset, and a vector of the same size
    // as the layout is taken as already matching rs. After a missing column the vector is left
    // shorter than the layout, so the next call looks the columns up again.
    if (indices.size() != layout.size()) {
        indices.clear();
        for (const Campo& c : layout) {
            const int i = rs.indice(QLatin1String(c.coluna));
            if (i < 0)
                return FalhaRegisto{QStringLiteral("A tabela %1 não tem a coluna %2 de que o ficheiro \"%3\" precisa.")
                                        .arg(tabela, QLatin1String(c.coluna), ficheiro)};
            indices.push_back(i);
        }
    }
    // The whole record's room at once: every field takes its width exactly.
    const qsizetype inicio = buffer.size();
    qsizetype pos = inicio;
    // The full record length is reserved in one resize. Every branch below writes exactly its
    // field's width, so pos ends at inicio + comprimentoRegisto(layout) - 2, where CR LF goes.
    buffer.resize(inicio + comprimentoRegisto(layout));
    const auto espaco = [&] { return buffer.data() + pos; };
    const auto falha = [&](const QString& mensagem) {
        buffer.truncate(inicio);
        return FalhaRegisto{mensagem};
    };
    const auto nulo = [&](const Campo& c) {
        return falha(QStringLiteral("Campo com conteúdo Nulo: %1 não tem valor.").arg(onde(c)));
    };
    *espaco() = letra;
    ++pos;
    // numero holds a number's text and geral holds a code-page conversion. Both are reused from
    // field to field, and each view v points into one of them or into the row's own bytes.
    TextoNumero numero;
    QByteArray geral;
    for (size_t k = 0; k < layout.size(); ++k) {
        const Campo& c = layout[k];
        const int i = indices[k];
        // The value's bytes, trimmed; a line break inside becomes a blank
        // when they are copied (it would split the record for the terminal).
        QByteArrayView v;
        // Integers, reals and pure ASCII texts are read directly without building a QVariant. Any
        // other value sets lido to false and goes through the slower conversion below.
        bool lido = true;
        const db::ValorDirecto d = rs.valorDirecto(i);
        switch (d.tipo) {
        case db::ValorDirecto::Tipo::Nulo: return nulo(c);
        case db::ValorDirecto::Tipo::Inteiro: v = numeroEm(numero, d.inteiro); break;
        case db::ValorDirecto::Tipo::Real: v = numeroEm(numero, d.real); break;
        case db::ValorDirecto::Tipo::Texto:
            if (const auto a = asciiAparado(d.utf8)) v = *a;
            else lido = false;
            break;
        case db::ValorDirecto::Tipo::Outro: lido = false; break;
        }
        // A non-ASCII text is decoded from UTF-8. A column typed as text is read with rs.texto,
        // and anything else goes through textoPadrao, so dates and booleans get their fixed forms.
        if (!lido) {
            // Texts are read as they are, without a variant on the way.
            std::optional<QString> t = d.tipo == db::ValorDirecto::Tipo::Texto ? QString::fromUtf8(d.utf8)
                                       : rs.nulo(i)                            ? std::nullopt
                                       : rs.campo(i).tipo == db::TipoCampo::Texto
                                           ? std::optional<QString>(rs.texto(i))
                                           : textoPadrao(rs.valor(i));
            if (!t) return nulo(c);
            t->replace(u'\r', u' ').replace(u'\n', u' ');
            const QStringView u = QStringView(*t).trimmed();
            geral.resize(0);
            // Ansi::anexar appends the Windows-1252 bytes to geral. It returns the index of the
            // first character the code page lacks, or a negative value when every character was
            // converted.
            const qsizetype falta = Ansi::anexar(geral, u);
            if (falta >= 0)
                return falha(
                    QStringLiteral("O carácter \"%1\" de %2 não existe no código de página Windows-1252 do ficheiro.")
                        .arg(QString(u[falta]), onde(c)));
            v = geral;
        }
        // The value is reduced to its leading number before writing. "2", "2.0" and "" give "2",
        // "2" and "0", which are accepted. "10", "-1" and "2.5" are refused.
        if (c.lado == Lado::Numero) {
            // Only ASCII counts in a number: the code page's other letters read as any other.
            const QByteArray n = numeroInicial(QString::fromLatin1(v)).toLatin1();
            // A second character would move every later field of the record.
            if (n.size() != 1 || n[0] < '0' || n[0] > '9') {
                // The location text is reused as the start of a sentence, so its first letter is
                // upper-cased.
                QString o = onde(c);
                o[0] = o[0].toUpper();
                return falha(
                    QStringLiteral("%1 tem o valor \"%2\": o número de decimais é um só algarismo, de 0 a 9.")
                        .arg(o, Ansi::toUnicode(v.toByteArray())));
            }
            *espaco() = n[0];
            ++pos;
            continue;
        }
        // The width is checked in bytes. Each Windows-1252 character is one byte, so this equals
        // the character count. A value that is too long fails the whole record instead of being
        // cut.
        if (v.size() > c.largura) {
            QString texto = Ansi::toUnicode(v.toByteArray());
            texto.replace(u'\r', u' ').replace(u'\n', u' ');
            return falha(QStringLiteral("O valor \"%1\" de %2 tem %3 caracteres e o campo só tem %4: o registo "
                                        "deslocaria todos os campos seguintes.")
                             .arg(texto, onde(c))
                             .arg(v.size())
                             .arg(c.largura));
        }
        // For example, "12.5" in an Antes field of width 6 gives "  12.5", and "AB" in a Depois
        // field of width 5 gives "AB   ".
        const size_t brancos = size_t(c.largura - v.size());
        char* o = espaco();
        if (c.lado == Lado::Antes) {
            std::memset(o, ' ', brancos);
            // The fast path trims line breaks only at the ends, so breaks inside a value are
            // turned into blanks here as the bytes are copied.
            copiarSemQuebras(o + brancos, v);
        } else {
            std::memset(copiarSemQuebras(o, v), ' ', brancos);
        }
        pos += c.largura;
    }
    // CR LF closes the record in the last two reserved bytes.
    std::memcpy(espaco(), "\r\n", 2);
    return std::nullopt;
}

} // namespace PDA
