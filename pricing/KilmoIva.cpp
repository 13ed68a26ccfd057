/*
 * Works out VAT-related amounts and checks the VAT codes of documents and lists. A price goes
 * through ContaExacta::semTaxa with a rate from the product (Medic rows) or from the VAT code,
 * then is rounded to the price decimals. An inherent VAT rate goes through
 * ContaExacta::percentagem and is rounded as the client, supplier or cash settings say. The
 * document checks allow at most four distinct codes on a document's lines or in a list column, and
 * they refuse VAT zones that differ. Database lookups fall back to the main connection through
 * ligacaoOuPrincipal.
 */
#include "pricing/KilmoIva.h"

#include "core/CaixaMensagem.h"
#include "core/KilmoConsultas.h"
#include "core/Sessao.h"
#include "core/TextoMoeda.h"
#include "core/ValorMoeda.h"
#include "pricing/ContaExacta.h"
#include "pricing/LigacaoPrecos.h"
#include "ui/listas/KilmoListas.h"

#include <algorithm>
#include <array>

namespace Kilmo {

namespace {
// A value that does not read as an integer counts as 0, so a null flag means off.
int32_t inteiro(const QVariant& v) {
    bool ok = false;
    const int32_t i = v.toInt(&ok);
    return ok ? i : 0;
}
} // namespace

Moeda Preco_Sem_IVA_cur(const QString& strTabIva, const Moeda& curValorIncid, const QString& strProduto,
                        db::Ligacao& ConnLiga, int32_t& lngCasaDecPreco) {
    Moeda resultado = curValorIncid;
    // A negative decimal count takes the global price decimals and is written back to the caller.
    if (lngCasaDecPreco < 0) lngCasaDecPreco = ::lngCasaDecPreco;
    ligacaoOuPrincipal(ConnLiga);
    const QString semBloqueio = ConnLiga.dialecto().semBloqueio();
    {
        db::Recordset rs = ConnLiga.abrirRs("Select Medic,Medic_RetiraIvaCompras,IvaTaxaCompra from produtos" +
                                                semBloqueio + " where codigo=? and Medic='1'",
                                            {strProduto});
        // The query already keeps only Medic='1' products. Such a product with
        // Medic_RetiraIvaCompras 1 uses its IvaTaxaCompra and ignores strTabIva entirely. An
        // unreadable rate or a failed semTaxa leaves the incidence, which is still rounded.
        if (!rs.eof() && rs.texto(0) == "1" && inteiro(rs.valor(1)) == 1) {
            if (const auto taxa = valorMoeda(rs.valor(2)))
                if (const auto v = ContaExacta::semTaxa(curValorIncid, *taxa)) resultado = *v;
            return Arredonda_Moeda(resultado, lngCasaDecPreco, 1);
        }
    }
    db::Recordset rs =
        ConnLiga.abrirRs("Select Incluido,Taxa from TabIva" + semBloqueio + " where codigo=?", {strTabIva});
    // An unknown VAT code returns the incidence as given, without rounding. A known code always
    // rounds, and applies the rate only when Incluido is 1.
    if (rs.eof()) return resultado;
    if (inteiro(rs.valor(0)) == 1)
        if (const auto taxa = valorMoeda(rs.valor(1)))
            if (const auto v = ContaExacta::semTaxa(curValorIncid, *taxa)) resultado = *v;
    return Arredonda_Moeda(resultado, lngCasaDecPreco, 1);
}

Moeda Preco_Sem_IVA_cur(const QString& strTabIva, const Moeda& curValorIncid, const QString& strProduto) {
    // With a fresh unopened connection and -1 decimals, the main connection and the global price
    // decimals are used.
    db::Ligacao lig;
    int32_t casas = -1;
    return Preco_Sem_IVA_cur(strTabIva, curValorIncid, strProduto, lig, casas);
}

Moeda IVA_IntraComunitario_cur(const QString& strTabIva, const Moeda& curValorIncid, const QString& strCliFor,
                               const QString& strTerceiro, db::Ligacao& ConnLiga) {
    ligacaoOuPrincipal(ConnLiga);
    const QString semBloqueio = ConnLiga.dialecto().semBloqueio();
    db::Recordset rs = ConnLiga.abrirRs("Select TaxaInerente from TabIva" + semBloqueio + " where codigo=?", {strTabIva});
    if (rs.eof()) return Moeda();
    const auto taxa = valorMoeda(rs.valor(0));
    // A missing, unreadable or zero TaxaInerente gives 0 before any entity lookup.
    if (!taxa || taxa->raw() == 0) return Moeda();
    int32_t decimais = 0, modo = 0;
    const QString tipo = strCliFor.toUpper();
    // Clients and suppliers take DecIva and ArreIva from their own row. "CX" takes the cash
    // settings from the first ParamGeral row, whose columns come in the other order. Any other
    // type, or a missing row, rounds to 0 decimals in mode 0.
    if (tipo == "C" || tipo == "F") {
        db::Recordset e = ConnLiga.abrirRs("Select DecIva,ArreIva from " + QString(tipo == "C" ? "Clientes" : "Fornece") +
                                               semBloqueio + " where Codigo=?",
                                           {strTerceiro});
        if (!e.eof()) {
            decimais = inteiro(e.valor(0));
            modo = inteiro(e.valor(1));
        }
    } else if (tipo == "CX") {
        db::Recordset e = ConnLiga.abrirRs("Select CaiArreIvaGeral,CaiDecIvaGeral from ParamGeral" + semBloqueio +
                                           " order by NumRegisto");
        if (!e.eof()) {
            modo = inteiro(e.valor(0));
            decimais = inteiro(e.valor(1));
        }
    }
    const auto iva = ContaExacta::percentagem(*taxa, curValorIncid);
    return iva ? Arredonda_Moeda(*iva, decimais, modo) : Moeda();
}

QString ClientesTabIva_str(const QString& strCliente, const QString& strTabIva, const QString& strArmazem,
                           db::Ligacao& ConnLiga) {
    ligacaoOuPrincipal(ConnLiga);
    const QString semBloqueio = ConnLiga.dialecto().semBloqueio();
    QString resultado;
    // A warehouse equivalence is looked up first, but a client equivalence found afterwards
    // replaces it. If neither is found, the result is an empty string.
    if (!strArmazem.trimmed().isEmpty()) {
        db::Recordset rs = ConnLiga.abrirRs("Select TabIvaEquivalencia from ArmazensIVAS" + semBloqueio +
                                                " where Armazem=? and TabIva=? order by NumRegisto",
                                            {strArmazem, strTabIva});
        if (!rs.eof()) resultado = rs.texto(0);
    }
    db::Recordset rs = ConnLiga.abrirRs("Select TabIvaEquivalente from ClientesTabIVA" + semBloqueio +
                                            " where Cliente=? and TabIva=? order by NumRegisto",
                                        {strCliente, strTabIva});
    if (!rs.eof()) resultado = rs.texto(0);
    return resultado;
}

std::optional<bool> Ver_4_Ivas_MovProduto_bln(QString& strTabIva, const QString& strTipo, const QString& strNumero,
                                              const QString& strAno, const QString& strTerceiro,
                                              const QString& strCliFor, const QString& strUtilizador,
                                              db::Ligacao& ConnLiga, bool blnApenasRegistosComSelecFecha) {
    ligacaoOuPrincipal(ConnLiga);
    // The code is upper-cased in the caller's string too, so it compares with the upper-cased
    // codes read. Only the first letter of strCliFor is matched.
    strTabIva = strTabIva.toUpper();
    const QString semBloqueio = ConnLiga.dialecto().semBloqueio();
    const QVariantList chave{strTipo, strNumero, strAno, strTerceiro, strCliFor.left(1), strUtilizador};
    std::array<QString, 4> codigos;
    int conta = 0;
    // Walks the distinct codes: false when a fifth comes.
    auto percorrer = [&](const QString& sql) -> std::optional<bool> {
        codigos = {};
        conta = 0;
        db::Recordset rs = ConnLiga.abrirRs(sql, chave);
        for (; !rs.eof(); rs.moveNext()) {
            // Reaching a fifth distinct code stops reading at once with false. A read failure
            // reported by falhou gives nothing.
            if (conta == 4) return false;
            codigos[size_t(conta++)] = rs.texto(0).toUpper();
        }
        if (falhou(rs)) return std::nullopt;
        return true;
    };
    auto r = percorrer("Select distinct IvaTabela from Movproduto" + semBloqueio +
                       " where Tipo=? and Numero=? and Ano=? and Terceiro=? and CliFor=? and utilizador=?" +
                       (blnApenasRegistosComSelecFecha ? " and SelecFecha=1 " : ""));
    // r != true holds both for false and for nothing, so either is returned as it is.
    if (r != true) return r;
    // For TRA documents the codes are counted again from the products' IvaTabVenda, without the
    // SelecFecha filter, and this count replaces the first.
    if (strTipo == "TRA") {
        r = percorrer("Select distinct Produtos.IvaTabVenda as IvaTabela from Movproduto" + semBloqueio +
                      " Inner Join Produtos on produtos.Codigo=MovProduto.Codigo where MovProduto.Tipo=? and "
                      "MovProduto.Numero=? and MovProduto.Ano=? and MovProduto.Terceiro=? and MovProduto.CliFor=? "
                      "and MovProduto.utilizador=?");
        if (r != true) return r;
    }
    // With four codes already, a given code passes only if it is one of them. With fewer, it can
    // still be added, so the result is true. E.g. codes A, B, C, D with strTabIva "e" give false.
    if (!strTabIva.trimmed().isEmpty() && conta == 4)
        return std::find(codigos.begin(), codigos.end(), strTabIva) != codigos.end();
    return true;
}

bool Ver_4_Ivas_LVW_bln(ListView& lvwListta, int16_t intIndexColuna_TabIva, const QString& strNomeColuna_TabIva) {
    bool resposta = true;
    const bool porNome = !strNomeColuna_TabIva.trimmed().isEmpty();
    // When no column is named and no index is above 0, the answer is false, though the rows are
    // still walked.
    if (!porNome && intIndexColuna_TabIva < 1) resposta = false;
    std::array<QString, 10> codigos;
    const int linhas = lvwListta.modelo().numLinhas();
    for (int linha = 1; linha <= linhas; ++linha) {
        QString valor;
        if (porNome) valor = lvw_GetValue(lvwListta, linha, strNomeColuna_TabIva);
        // A positive index overrides the value of the named column.
        if (intIndexColuna_TabIva > 0) valor = lvwListta.modelo().texto(linha, intIndexColuna_TabIva);
        // A blank cell matches the first empty slot and is never stored, so blanks do not count.
        // The fifth distinct code, landing in slot 4, returns false: A, B, A, C, D, E fails at E.
        for (size_t k = 0; k < codigos.size(); ++k) {
            if (codigos[k] == valor) break;
            if (codigos[k].isEmpty()) {
                codigos[k] = valor;
                if (k >= 4) return false;
                break;
            }
        }
    }
    return resposta;
}

std::optional<bool> Ver_Zonas_IVA_MovProduto_bln(const QString& strTipo, const QString& strNumero,
                                                 const QString& strAno, const QString& strTerceiro,
                                                 const QString& strCliFor, const QString& strUtilizador,
                                                 db::Ligacao& ConnLiga, const QString& strTabIva1,
                                                 const QString& strTabIva2, const QString& strTabIva3,
                                                 const QString& strTabIva4) {
    ligacaoOuPrincipal(ConnLiga);
    // Zones are checked only when ControlaIVA_FAF in ParamGeral reads "1". The lines are then
    // matched without the user.
    if (Procura_Campo("ParamGeral", "ControlaIVA_FAF", "", "") != "1") return true;
    auto falha = [] {
        CaixaMensagem::mostrar("Estão a ser integrados Ivas de Zonas diferentes. Não pode continuar.", "critico");
        return false;
    };
    QString zona;
    db::Recordset rs = ConnLiga.abrirRs(
        "Select DISTINCT TabIva.Zona from MovProduto" + ConnLiga.dialecto().semBloqueio() +
            " Inner Join TabIva on TabIva.Codigo=MovProduto.IvaTabela where MovProduto.Tipo=? and "
            "MovProduto.Numero=? and MovProduto.Ano=? and MovProduto.Terceiro=? and MovProduto.CliFor=? "
            "order by TabIva.Zona ",
        {strTipo, strNumero, strAno, strTerceiro, strCliFor});
    if (falhou(rs)) return std::nullopt;
    if (!rs.eof()) {
        // A blank zone kept so far gives way to the next one, while a different zone after a
        // non-blank one fails with the message. So zones "", X pass, and X, Y fail.
        for (; !rs.eof(); rs.moveNext()) {
            const QString z = rs.texto(0);
            if (z == zona) continue;
            if (!zona.trimmed().isEmpty()) return falha();
            zona = z;
        }
        if (falhou(rs)) return std::nullopt;
        return true;
    }
    // The four given codes are checked only for a document with no lines. If all of them are
    // blank, the result is true.
    const QString codigos[] = {strTabIva1, strTabIva2, strTabIva3, strTabIva4};
    if ((strTabIva1 + strTabIva2 + strTabIva3 + strTabIva4).trimmed().isEmpty()) return true;
    QString zonas[4];
    for (int k = 0; k < 4; ++k) zonas[k] = Procura_Campo("TabIva", "Zona", "Codigo", codigos[k], QString(), ConnLiga);
    // Blank zones are skipped, so zones X, "", X pass and X, Y fail at Y.
    for (const QString& z : zonas) {
        if (z.trimmed().isEmpty() || z == zona) continue;
        if (!zona.trimmed().isEmpty()) return falha();
        zona = z;
    }
    return true;
}

} // namespace Kilmo
