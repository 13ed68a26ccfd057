/*
 * Moves the lines of open documents whose VAT code has a change already executed on or before a
 * reference date to that change's equivalent code. It then recalculates each line's price,
 * discounts, VAT, IRS and the VAT of its other taxes. UpdateTabIvaDocsAbertos may check first: a
 * pending change stops it, a check-only call just warns, and otherwise the user is asked. The
 * rewrite runs in one transaction on the saving connection. All matching lines are read into Linha
 * records, and Reescrita rewrites them one by one. On the first failure the transaction is rolled
 * back and the error Reescrita kept is reported.
 */
#include "pricing/KilmoAlteraIva.h"

#include "core/CaixaMensagem.h"
#include "core/Erros.h"
#include "core/KilmoConsultas.h"
#include "core/Sessao.h"
#include "core/TextoMoeda.h"
#include "core/ValorMoeda.h"
#include "pricing/ContaExacta.h"
#include "pricing/KilmoLinha.h"
#include "pricing/LigacaoPrecos.h"
#include "ui/frmMsgBox.h"
#include "ui/frmMsgINFORMA.h"

#include <vector>

namespace Kilmo {

namespace {

const QString CR = QStringLiteral("\r");
const QString CRLF = QStringLiteral("\r\n");

// Blank or whitespace-only text counts as not given.
bool dado(const QString& s) {
    return !s.trimmed().isEmpty();
}

// The conditions that pick the lines of the document, with their values.
struct Condicao {
    QString sql;
    QVariantList params;
};

// Each condition appends its SQL and its value together, so params follow the order of the ?s.
// Without a number, only unnumbered lines of documents not closed with 'S' are taken. The third
// party is always compared, even when blank.
Condicao condicaoLinhas(const QString& tipo, const QString& numero, const QString& ano,
                        const QString& terceiro, const QString& utilizador) {
    Condicao c;
    if (dado(tipo)) {
        c.sql += CR + "and MovProduto.Tipo=? ";
        c.params << tipo;
    }
    if (dado(numero)) {
        c.sql += CR + "and MovProduto.Numero=?";
        c.params << numero;
    } else {
        c.sql += CR + "and COALESCE(MovProduto.Numero,'')='' and COALESCE(MovProduto.Fechado,'')<>'S'";
    }
    if (dado(ano)) {
        c.sql += CR + "and MovProduto.Ano=?";
        c.params << ano;
    }
    c.sql += CR + "and MovProduto.Terceiro=? ";
    c.params << terceiro;
    if (dado(utilizador)) {
        c.sql += CR + "and MovProduto.Utilizador=? ";
        c.params << utilizador;
    }
    return c;
}

// A change touches a client's document only when its ActualizaDocAberto_FC is 1, and a supplier's
// only when ActualizaDocAberto_FF is 1.
const QString clausulaCliFor = " and ((MovProduto.CliFor='C' and TabIva_Alteracoes.ActualizaDocAberto_FC=1) "
                               "OR (MovProduto.CliFor='F' and "
                               "TabIva_Alteracoes.ActualizaDocAberto_FF=1)) ";

// A line to rewrite, as read with its replacing code and its product.
struct Linha {
    // antigo is the line's current VAT code and novoCodigo its replacement. novoIncluido,
    // actPrecoAplicado, actPreco and medicRetira act only when 1; actDec is the number of places
    // for the applied price.
    qint64 numRegisto = 0;
    QString antigo, cliFor, terceiro, identifica, novoCodigo, medic;
    std::optional<Moeda> quant, preco, precoAplicado, valorIliq, dp1, dp2, dp3, vd1, vd2, vd3, totalDesconto,
        taxaIRS, incidIRS, valorIRS, novaTaxa, taxaCompra;
    int novoIncluido = 0, actPrecoAplicado = 0, actPreco = 0, actDec = 0, medicRetira = 0;
};

// A NULL flag reads as 0, which leaves its step off.
int inteiroAltera(const QVariant& v) {
    return v.isNull() ? 0 : v.toInt();
}

// The rewrite, in the transaction its caller holds; the first failure is
// kept for the report.
class Reescrita {
public:
    Reescrita(db::Ligacao& leitura, db::Ligacao& gravacao) : m_leitura(leitura), m_gravacao(gravacao) {}

    int32_t numero = 0;
    QString descricao;

    // Keeps the connection's native error number and text and returns false, so callers can end
    // with it.
    bool falhaBd(db::Ligacao& lig) {
        numero = lig.lastError().nativo;
        descricao = lig.lastError().mensagem;
        return false;
    }
    bool falha(int32_t n, const QString& texto) {
        numero = n;
        descricao = texto;
        return false;
    }
    // A value the rewrite uses, which must not be NULL.
    bool exigir(const std::optional<Moeda>& v, const char* coluna, const Linha& l, Moeda& saida) {
        // Error 94 names the empty column and the line's NumRegisto.
        if (!v)
            return falha(94, QString("A coluna %1 da linha n.º %2 de MovProduto está vazia.")
                                 .arg(QString::fromLatin1(coluna))
                                 .arg(l.numRegisto));
        saida = *v;
        return true;
    }
    bool conta(const std::optional<Moeda>& v, Moeda& saida) {
        // ContaExacta results come back empty on overflow, and that becomes error 6.
        if (!v) return falha(6, "Um valor da linha excede o limite de um montante.");
        saida = *v;
        return true;
    }
    // Passes casas as -1, by reference, to Arredonda_Valores_cur together with the line's party.
    // In this class tipo is 4 for the gross value, 5 for the discount total and 6 for VAT.
    Moeda arredonda(const Linha& l, Moeda valor, int32_t tipo) {
        int32_t casas = -1;
        return Arredonda_Valores_cur(l.cliFor, l.terceiro, valor, tipo, m_leitura, casas);
    }

    bool reescrever(Linha& l) {
        // Kept to tell below whether the price changed. It holds a value once exigir has accepted
        // Preco.
        const std::optional<Moeda> precoAntigo = l.preco;
        Moeda preco, aplicado, taxa;
        if (!exigir(l.preco, "Preco", l, preco)) return false;
        if (!exigir(l.novaTaxa, "Taxa de TabIva", l, taxa)) return false;
        // A medicine whose net price is its gross price less the purchase VAT.
        if (l.medic == "1" && l.medicRetira == 1 && l.precoAplicado != l.preco) {
            Moeda taxaCompra, semIva;
            if (!exigir(l.precoAplicado, "PrecoAplicado", l, aplicado) ||
                !exigir(l.taxaCompra, "IvaTaxaCompra de Produtos", l, taxaCompra) ||
                !conta(ContaExacta::semTaxa(aplicado, taxaCompra), semIva))
                return false;
            preco = Arredonda_Moeda(semIva, ::lngCasaDecPreco, 1);
        }
        // When the new code includes VAT, the applied price can be recomputed from the price at
        // the new rate, rounded to actDec places. The price can also be recomputed from the
        // applied price. With both flags set, the price comes from the applied price just
        // recomputed.
        if (l.novoIncluido == 1) {
            if (l.actPrecoAplicado == 1) {
                Moeda comIva;
                if (!conta(ContaExacta::comTaxa(preco, taxa), comIva)) return false;
                l.precoAplicado = Arredonda_Moeda(comIva, l.actDec, 1);
            }
            if (l.actPreco == 1) {
                Moeda semIva;
                if (!exigir(l.precoAplicado, "PrecoAplicado", l, aplicado) ||
                    !conta(ContaExacta::semTaxa(aplicado, taxa), semIva))
                    return false;
                preco = Arredonda_Moeda(semIva, ::lngCasaDecPreco, 1);
            }
        }
        l.preco = preco;
        Moeda valor, desconto;
        // Only a changed price recomputes the gross value and the discounts. Otherwise the stored
        // ValorIliq and TotalDesconto are kept, and only VAT and IRS are redone.
        if (preco != *precoAntigo) {
            Moeda quant, p1, p2, p3, d1, d2, d3, resto, d12, soma;
            if (!exigir(l.quant, "QuantNormal", l, quant) || !exigir(l.dp1, "DescontoPer1", l, p1) ||
                !exigir(l.dp2, "DescontoPer2", l, p2) || !exigir(l.dp3, "DescontoPer3", l, p3) ||
                !conta(ContaExacta::produto(quant, preco), valor))
                return false;
            valor = arredonda(l, valor, 4);
            // The discounts cascade: each applies to what the earlier ones leave. If percentagem
            // gives p per cent, a value of 100 with 10, 10 and 10 gives 10, 9 and 8.1, a total of
            // 27.1. Only the total is rounded; the three parts are stored as computed.
            if (!conta(ContaExacta::percentagem(p1, valor), d1) ||
                !conta(ContaExacta::diferenca(valor, d1), resto) ||
                !conta(ContaExacta::percentagem(p2, resto), d2) || !conta(ContaExacta::soma(d1, d2), d12) ||
                !conta(ContaExacta::diferenca(valor, d12), resto) ||
                !conta(ContaExacta::percentagem(p3, resto), d3) || !conta(ContaExacta::soma(d12, d3), soma))
                return false;
            desconto = arredonda(l, soma, 5);
            l.valorIliq = valor;
            l.vd1 = d1;
            l.vd2 = d2;
            l.vd3 = d3;
            l.totalDesconto = desconto;
        } else if (!exigir(l.valorIliq, "ValorIliq", l, valor) ||
                   !exigir(l.totalDesconto, "TotalDesconto", l, desconto)) {
            return false;
        }
        Moeda liquido, iva;
        // VAT is the new rate on the value less the discount. For example, 100 less 27.1 at 23
        // gives 16.767 before rounding.
        if (!conta(ContaExacta::diferenca(valor, desconto), liquido) ||
            !conta(ContaExacta::percentagem(taxa, liquido), iva))
            return false;
        iva = arredonda(l, iva, 6);
        // IRS is redone only when both its incidence and its rate are above 0. Its incidence
        // becomes the net value, and its amount is not rounded here.
        if (l.incidIRS.value_or(Moeda()) > Moeda() && l.taxaIRS.value_or(Moeda()) > Moeda()) {
            Moeda irs;
            if (!conta(ContaExacta::percentagem(*l.taxaIRS, liquido), irs)) return false;
            l.incidIRS = liquido;
            l.valorIRS = irs;
        }
        // An empty value is written as NULL, and amounts go to the database as double.
        const auto moeda = [](const std::optional<Moeda>& m) {
            return m ? QVariant(m->toDouble()) : QVariant();
        };
        if (!m_gravacao.executar(
                "Update MovProduto set Preco=?,PrecoAplicado=?,IvaTabela=?,IvaTaxa=?,ValorIliq=?,"
                "ValDesconto1=?,ValDesconto2=?,ValDesconto3=?,TotalDesconto=?,ValorIva=?,IncidIRS=?,"
                "ValorIRS=? where NumRegisto=?",
                {moeda(l.preco), moeda(l.precoAplicado), l.novoCodigo, moeda(l.novaTaxa), moeda(l.valorIliq),
                 moeda(l.vd1), moeda(l.vd2), moeda(l.vd3), moeda(l.totalDesconto), iva.toDouble(),
                 moeda(l.incidIRS), moeda(l.valorIRS), l.numRegisto}))
            return falhaBd(m_gravacao);
        // The line's other taxes move to the new code only after the line itself is saved.
        return outrosImpostos(l, taxa);
    }

private:
    // The VAT of the line's other taxes held under its old code.
    bool outrosImpostos(const Linha& l, Moeda taxa) {
        // These rows are still under the old code antigo. All of them are read, and the recordset
        // is closed at the end of the block, before any update runs on the same connection.
        std::vector<std::pair<qint64, std::optional<Moeda>>> linhas;
        {
            db::Recordset rs = m_gravacao.abrirRs(
                "Select NumRegisto,Imposto from ImpostosMovProduto where Identifica=? and TabIva=?",
                {l.identifica, l.antigo});
            if (!rs.aberto()) return falhaBd(m_gravacao);
            for (; !rs.eof(); rs.moveNext())
                linhas.emplace_back(rs.valor(0).toLongLong(), valorMoeda(rs.valor(1)));
            if (!rs.erro().ok()) return falha(rs.erro().nativo, rs.erro().mensagem);
        }
        for (const auto& [num, imposto] : linhas) {
            Moeda valor, iva;
            if (!imposto)
                return falha(
                    94,
                    QString("A coluna Imposto da linha n.º %1 de ImpostosMovProduto está vazia.").arg(num));
            // Each row's VAT is the new rate on its Imposto, rounded as VAT, and the row gets the
            // new code and rate.
            if (!conta(ContaExacta::percentagem(taxa, *imposto), iva)) return false;
            valor = arredonda(l, iva, 6);
            if (!m_gravacao.executar(
                    "Update ImpostosMovProduto set ValorIVA=?,TabIVA=?,TaxaIVA=? where NumRegisto=?",
                    {valor.toDouble(), l.novoCodigo, taxa.toDouble(), num}))
                return falhaBd(m_gravacao);
        }
        return true;
    }

    // m_leitura serves only the rounding. The rewrite's reads and writes go through m_gravacao,
    // inside the caller's transaction.
    db::Ligacao& m_leitura;
    db::Ligacao& m_gravacao;
};

} // namespace

// In the check path, returns true when no line is affected or the user answers Não. strCliFor and
// strTerceiro are overwritten with the party of each line as it is rewritten.
bool UpdateTabIvaDocsAbertos(db::Ligacao& connRead, db::Ligacao& ConnSave, const QString& strPDataRef,
                             const QString& strTipo, const QString& strNumero, const QString& strAno,
                             const QString& strUtilizador, QString& strCliFor, QString& strTerceiro,
                             const QString& strSQLAdicional, bool blnVerificaAltera, bool blnsoVerifica,
                             const QString& strTabIva1, const QString& strTabIva2, const QString& strTabIva3,
                             const QString& strTabIva4, const QVariantList& parametrosAdicionais) {
    // A closed reading connection reads through the main one, as the
    // rounding of the lines would make it.
    ligacaoOuPrincipal(connRead);
    // Built once and shared by the checks and the rewrite; its values always come first among the
    // parameters.
    const Condicao cond = condicaoLinhas(strTipo, strNumero, strAno, strTerceiro, strUtilizador);
    Reescrita r(connRead, ConnSave);
    // Reports the error kept in r and always yields false, so each failure can return through it.
    const auto reportar = [&]() {
        QString caption = "Update Tab Iva Doc. Abertos", opcao = "Executar";
        PesquisaTabelas::Erros(r.numero, r.descricao, caption, opcao);
        return false;
    };
    if (blnsoVerifica || blnVerificaAltera) {
        const QString semBloqueio = connRead.dialecto().semBloqueio();
        // The codes to check: those given, or those of the lines.
        QStringList codigos;
        // Only the non-blank codes among the four count.
        for (const QString* c : {&strTabIva1, &strTabIva2, &strTabIva3, &strTabIva4})
            if (dado(*c)) codigos << *c;
        if (codigos.isEmpty()) {
            db::Recordset rs = connRead.abrirRs("Select Distinct IvaTabela from MovProduto" + semBloqueio +
                                                    " Where NumRegisto>0 " + cond.sql + CR + strSQLAdicional,
                                                cond.params + parametrosAdicionais);
            if (!rs.aberto()) return r.falhaBd(connRead), reportar();
            for (; !rs.eof(); rs.moveNext())
                codigos << rs.texto(0);
        }
        QString filtro;
        // With no codes at all, no filter is added, so any pending change blocks. Codes A and B
        // give " and CodigoIva IN (?,?) ", with the reference date first in params.
        if (!codigos.isEmpty())
            filtro = " and CodigoIva IN (" + QStringList(codigos.size(), "?").join(',') + ") ";
        QVariantList params{strPDataRef};
        for (const QString& c : codigos)
            params << c;
        // A change is pending when JaExecutado is 0 and its execution date is non-blank and on or
        // before the reference date. One such row stops the operation with a notice.
        db::Recordset pendentes =
            connRead.abrirRs("Select NumRegisto from TabIva_Alteracoes" + semBloqueio +
                                 " where JaExecutado=0 and  DataExecucao<>'' and DataExecucao<=?" + filtro,
                             params);
        if (!pendentes.aberto()) return r.falhaBd(connRead), reportar();
        if (!pendentes.eof()) {
            pendentes.fechar();
            frmMsgINFORMA::Informacao(
                "Detectou-se que existem alterações pendentes ao nível das Taxas do IVA em vigor." + CR +
                    "Esta operação deve ser executada no WQuorvant (BackOffice)" + CRLF +
                    "Aguarde que este processo esteja completo ou contacte o responsável por esta operação.",
                "C", "Alteração do IVA em Vigor", "MS Sans Serif", false, 10, false);
            return false;
        }
        const QString classifica =
            Procura_Campo("TabTipoMov", "TipoMovClassifica", "Codigo", strTipo, QString(), connRead);
        // Uses the same joins and filters as the rewrite's select, limited to one row by the
        // dialect, only to learn whether any line is affected. Its values follow its placeholders:
        // the line filter, the reference date, then the extra SQL.
        const QString teste =
            "Select MovProduto.NumRegisto from MovProduto" + semBloqueio + CR +
            "Inner Join TabIva_Alteracoes on TabIva_Alteracoes.CodigoIva=MovProduto.IvaTabela" + CR +
            "Where MovProduto.NumRegisto>0" + cond.sql + CR + " and TabIva_Alteracoes.JaExecutado=1 " + CR +
            " and TabIva_Alteracoes.DataExecucao<=?" + CR + clausulaCliFor + CR + strSQLAdicional;
        db::Recordset afectadas =
            connRead.abrirRs(connRead.dialecto().limitar(teste, 1),
                             cond.params + QVariantList{strPDataRef} + parametrosAdicionais);
        if (!afectadas.aberto()) return r.falhaBd(connRead), reportar();
        if (afectadas.eof()) return true;
        afectadas.fechar();
        if (blnsoVerifica) {
            CaixaMensagem::mostrar(
                "O documento " + strTipo + " " + strNumero + " da entidade " + strTerceiro +
                    " tem taxas de IVA que não estão a vigorar." + CRLF +
                    "Pode efectuar o processo mas deixando o documento em aberto para posteriormente "
                    "alterar (excepto no processamento de devoluções de Guias de Remessa).",
                "informacao");
            return false;
        }
        // The default button is 1 (Sim) for a client's document whose movement type is not
        // classified "NC", and 2 (Não) otherwise.
        const int16_t defeito = strCliFor == "C" && classifica != "NC" ? 1 : 2;
        const int16_t resposta = frmMsgBox::Mensagem_int(
            "O documento " + strTipo + " " + strNumero + " da entidade " + strTerceiro +
                "  tem taxas de IVA que não estão a vigorar!" + CRLF + CRLF +
                "Alterar as taxas de IVA de acordo com as equivalências predefinidas?",
            defeito, "&Sim", "&Não", true, QString(), QString(), nullptr, 0);
        // Não returns true with nothing changed. Any answer other than Sim returns false.
        if (resposta == 2) return true;
        if (resposta != 1) return false;
    }

    // The rewrite, every line or none.
    if (!ConnSave.iniciarTransacao()) return r.falhaBd(ConnSave), reportar();
    // Rolls back and reports; the rollback's own result is ignored.
    const auto anular = [&]() {
        (void)ConnSave.anularTransacao();
        return reportar();
    };
    std::vector<Linha> linhas;
    {
        // The column order here must match the i++ reads below, so a new column has to take the
        // same position in both.
        const QString sql =
            "Select MovProduto.NumRegisto,MovProduto.IvaTabela,MovProduto.QuantNormal,MovProduto.Preco,"
            "MovProduto.PrecoAplicado,MovProduto.ValorIliq,MovProduto.DescontoPer1,MovProduto.DescontoPer2,"
            "MovProduto.DescontoPer3,MovProduto.CliFor,MovProduto.Terceiro,MovProduto.ValDesconto1,"
            "MovProduto.ValDesconto2,MovProduto.ValDesconto3,MovProduto.TotalDesconto,MovProduto.Identifica,"
            "MovProduto.TaxaIRS,MovProduto.IncidIRS,MovProduto.ValorIRS,TabIva.Codigo AS New_TabIva,"
            "TabIva.Taxa AS New_TaxaIva,TabIva.Incluido AS New_IvaIncluido,"
            "TabIva_Alteracoes.ActualizaDocAberto_PrecoAplicado,TabIva_Alteracoes.ActualizaDocAberto_Preco,"
            "TabIva_Alteracoes.ActualizaDocAberto_DEC,Produtos.Medic,Produtos.Medic_RetiraIvaCompras,"
            "Produtos.IvaTaxaCompra AS Pro_IvaTaxaCompra" +
            CR + "from MovProduto " + CR +
            "Inner Join TabIva_Alteracoes on TabIva_Alteracoes.CodigoIva=MovProduto.IvaTabela" + CR +
            "Inner Join TabIva on TabIva.Codigo=TabIva_Alteracoes.CodigoIvaEquivalencia" + CR +
            "Inner Join Produtos on Produtos.Codigo=MovProduto.Codigo" + CR +
            "Where MovProduto.NumRegisto>0 " + cond.sql + CR + " and TabIva_Alteracoes.JaExecutado=1 " + CR +
            " and TabIva_Alteracoes.DataExecucao<=?" + CR + clausulaCliFor + CR + strSQLAdicional + CR +
            " Order By MovProduto.NumRegisto";
        // The lines are read through ConnSave, inside the transaction, and all are kept in memory
        // before any update runs.
        db::Recordset rs =
            ConnSave.abrirRs(sql, cond.params + QVariantList{strPDataRef} + parametrosAdicionais);
        if (!rs.aberto()) return r.falhaBd(ConnSave), anular();
        for (; !rs.eof(); rs.moveNext()) {
            Linha l;
            int i = 0;
            l.numRegisto = rs.valor(i++).toLongLong();
            l.antigo = rs.texto(i++);
            for (std::optional<Moeda>* m :
                 {&l.quant, &l.preco, &l.precoAplicado, &l.valorIliq, &l.dp1, &l.dp2, &l.dp3})
                *m = valorMoeda(rs.valor(i++));
            l.cliFor = rs.texto(i++);
            l.terceiro = rs.texto(i++);
            for (std::optional<Moeda>* m : {&l.vd1, &l.vd2, &l.vd3, &l.totalDesconto})
                *m = valorMoeda(rs.valor(i++));
            l.identifica = rs.texto(i++);
            for (std::optional<Moeda>* m : {&l.taxaIRS, &l.incidIRS, &l.valorIRS})
                *m = valorMoeda(rs.valor(i++));
            l.novoCodigo = rs.texto(i++);
            l.novaTaxa = valorMoeda(rs.valor(i++));
            l.novoIncluido = inteiroAltera(rs.valor(i++));
            l.actPrecoAplicado = inteiroAltera(rs.valor(i++));
            l.actPreco = inteiroAltera(rs.valor(i++));
            l.actDec = inteiroAltera(rs.valor(i++));
            l.medic = rs.texto(i++);
            l.medicRetira = inteiroAltera(rs.valor(i++));
            l.taxaCompra = valorMoeda(rs.valor(i++));
            linhas.push_back(std::move(l));
        }
        // A read error that shows up after the loop also rolls back.
        if (!rs.erro().ok()) return r.falha(rs.erro().nativo, rs.erro().mensagem), anular();
    }
    for (Linha& l : linhas) {
        // On a failure, these hold the party of the line that failed.
        strCliFor = l.cliFor;
        strTerceiro = l.terceiro;
        // The first failing line rolls back every line already rewritten.
        if (!r.reescrever(l)) return anular();
    }
    if (!ConnSave.confirmarTransacao()) return r.falhaBd(ConnSave), anular();
    return false;
}

} // namespace Kilmo
