/*
 * Works out the VAT-cash regime of documents: whether a client or supplier and a movement type are
 * under it, a document's due date from the dated regime periods, and how much of a VAT code's base
 * and VAT a document still has free. The balance functions read the document's four VAT slots with
 * lerSlots, add the matching slot with somarSlot, then take off the AtribuiIvaCaixa rows through
 * subtrairAtribuido, all on the connection passed in. Every amount step goes through ContaExacta,
 * so an overflow or a NULL ends a balance with false rather than a wrong figure.
 */
#include "pricing/KilmoIvaCaixa.h"

#include "core/CaixaMensagem.h"
#include "core/KilmoConsultas.h"
#include "core/ValorMoeda.h"
#include "pricing/ContaExacta.h"
#include "pricing/LeituraPrecos.h"
#include "pricing/LigacaoPrecos.h"
#include "ui/frmMsgBox.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>

namespace Kilmo {

namespace {

double val(const QString& tabela, const QString& coluna, const QString& codigo, db::Ligacao& lig) {
    return LeituraPrecos::valorNumerico(Procura_Campo(tabela, coluna, "Codigo", codigo, QString(), lig));
}

// Any kind other than "C" or "F" counts as outside the regime, and no table is read.
bool entidadeEmRegime(const QString& cliFor, const QString& terceiro, db::Ligacao& lig) {
    if (cliFor == "C") return val("Clientes", "IvaCaixa", terceiro, lig) == 1;
    if (cliFor == "F") return val("Fornece", "IvaCaixa", terceiro, lig) == 1;
    return false;
}

// One VAT slot of a document: its code, net base and VAT (nothing for NULL).
struct SlotIva {
    QString codigo;
    // The base is the slot's Valor less its Desconto; it stays empty when either is NULL or the
    // difference leaves the money range, and somarSlot then fails.
    std::optional<Moeda> incidencia, iva;
};

// Callers treat SemLinha, a document that does not exist, as a zero balance; only Falhou is an
// error.
enum class Leitura { Falhou, SemLinha, Lida };

// The four VAT vagas of a client ("C") or supplier document.
Leitura lerSlots(const QString& cliFor, const QString& tipo, const QString& numero, const QString& ano,
                 db::Ligacao& lig, SlotIva (&vagas)[4]) {
    // Any kind other than "C" reads the supplier table.
    const QString tabela = cliFor == "C" ? "MovCliente" : "MovFornece";
    db::Recordset rs = lig.abrirRs("Select TabIva1,TabIva2,TabIva3,TabIva4,Valor1,Valor2,Valor3,Valor4,Desconto1,"
                                   "Desconto2,Desconto3,Desconto4,ValIva1,ValIva2,ValIva3,ValIva4 from " +
                                       tabela + lig.dialecto().semBloqueio() + " Where Tipo=? and Numero=? and Ano=?",
                                   {tipo, numero, ano});
    if (falhou(rs)) return Leitura::Falhou;
    if (rs.eof()) return Leitura::SemLinha;
    // Columns are read by position in the select list: slot n has its code at n, value at 4+n,
    // discount at 8+n and VAT at 12+n.
    for (int n = 0; n < 4; ++n) {
        vagas[n].codigo = rs.texto(n);
        const auto valor = valorMoeda(rs.valor(4 + n)), desconto = valorMoeda(rs.valor(8 + n));
        vagas[n].incidencia = valor && desconto ? ContaExacta::diferenca(*valor, *desconto) : std::nullopt;
        vagas[n].iva = valorMoeda(rs.valor(12 + n));
    }
    return Leitura::Lida;
}

// Subtracts from the two amounts what is attributed of the VAT code of the
// document, on side 0 and on side 1. With a reference date, a row counts only
// when a link between the same two documents is dated on or before it (the
// other document's date).
bool subtrairAtribuido(const QString& tabIva, const QString& tipo, const QString& numero, const QString& ano,
                       const QString& dataRef, db::Ligacao& lig, Moeda& incidencia, Moeda& montante) {
    const db::Dialecto& d = lig.dialecto();
    // Sides 0 and 1 are the two ends of an attribution, so the document's attributions count
    // whichever end it is on; both sums come off the same running amounts.
    for (const char* lado : {"0", "1"}) {
        const QString l = QString::fromLatin1(lado), outro = l == "0" ? "1" : "0";
        QString sql = "Select " + d.somaMoeda("a.Incidencia") + " AS MIncid," + d.somaMoeda("a.Montante") +
                      " AS MMont from AtribuiIvaCaixa a" + d.semBloqueio() + " Where a.Tipo" + l + "=? and a.Num" +
                      l + "=? and a.Ano" + l + "=? and a.TabIva=?";
        QVariantList params{tipo, numero, ano, tabIva};
        // A blank reference date adds no EXISTS filter, so every attribution of the code counts.
        if (!dataRef.trimmed().isEmpty()) {
            sql += " and EXISTS (Select 1 from Atribui k" + d.semBloqueio() +
                   " Where k.Tipo0=a.Tipo0 and k.Num0=a.Num0 and k.Ano0=a.Ano0 and k.Tipo1=a.Tipo1 and k.Num1=a.Num1"
                   " and k.Ano1=a.Ano1 and k.Data" + outro + "<=?)";
            params << dataRef;
        }
        db::Recordset rs = lig.abrirRs(sql, params);
        if (falhou(rs) || rs.eof()) return false;
        // A sum over no rows is NULL and counts as 0, so a side without attributions changes
        // nothing.
        const auto i = ContaExacta::diferenca(incidencia, valorMoeda(rs.valor(0)).value_or(Moeda()));
        const auto m = ContaExacta::diferenca(montante, valorMoeda(rs.valor(1)).value_or(Moeda()));
        if (!i || !m) return false;
        incidencia = *i;
        montante = *m;
    }
    return true;
}

// Adds a slot's base and VAT to the two amounts; false for a NULL or an overflow.
bool somarSlot(const SlotIva& slot, Moeda& incidencia, Moeda& montante) {
    if (!slot.incidencia || !slot.iva) return false;
    const auto i = ContaExacta::soma(incidencia, *slot.incidencia);
    const auto m = ContaExacta::soma(montante, *slot.iva);
    if (!i || !m) return false;
    incidencia = *i;
    montante = *m;
    return true;
}

} // namespace

bool IvaCaixa_EmRegimeIvaCaixa(db::Ligacao& Conn, const QString& strCliFor, const QString& strTerceiro,
                               const QString& strTipo) {
    // When the entity is not under the regime, && stops and the type is never read.
    const bool entidade = entidadeEmRegime(strCliFor, strTerceiro, Conn);
    return entidade && val("TabTipoMov", "IvaCaixa", strTipo, Conn) == 1;
}

bool IvaCaixa_ValidaIntervenientes(db::Ligacao& Conn, const QString& strCliFor, const QString& strTerceiro,
                                   const QString& strTipo) {
    // With no type or no entity there is nothing to compare, so the check passes.
    if (strTipo.trimmed().isEmpty() || strTerceiro.trimmed().isEmpty()) return true;
    // A type marked "NA" for this kind of entity does not affect it and passes.
    if (strCliFor == "C" && Procura_Campo("TabTipoMov", "AfectaCli", "Codigo", strTipo, QString(), Conn) == "NA")
        return true;
    if (strCliFor == "F" && Procura_Campo("TabTipoMov", "AfectaFor", "Codigo", strTipo, QString(), Conn) == "NA")
        return true;
    const bool entidade = entidadeEmRegime(strCliFor, strTerceiro, Conn);
    const bool tipo = val("TabTipoMov", "IvaCaixa", strTipo, Conn) == 1;
    if (entidade == tipo) return true;
    const QString titulo = "CONTROLO DE REGIME DE IVA DE CAIXA";
    const QString linhas = "\r\n\r\nTipo: " + strTipo + "\r\nEntidade: " + strTerceiro;
    // A type under the regime with an entity outside it is refused; the opposite mismatch only
    // warns.
    if (tipo) {
        CaixaMensagem::mostrarComTitulo(titulo, "Não pode Utilizar este Tipo de Movimento para esta Entidade." + linhas,
                                        "informacao");
        return false;
    }
    CaixaMensagem::mostrarComTitulo(titulo, "Note que este Tipo de Movimento não está no Regime de IVA de Caixa." + linhas,
                                    "informacao");
    // When the running program's file base name matches this one (case ignored), the warning is
    // shown but nothing is asked and processing goes on.
    if (QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().compare("WQuorRest_PDA",
                                                                                        Qt::CaseInsensitive) == 0)
        return true;
    return frmMsgBox::Mensagem_int("Continuar o Processo?", 2, "&Sim", "&Não", false, QString(), QString(), nullptr,
                                   0) == 1;
}

std::optional<QString> IvaCaixa_DataVenc(db::Ligacao& Conn, const QString& strTipo, const QString& strPDataDoc) {
    if (val("TabTipoMov", "IvaCaixa", strTipo, Conn) == 0) return QString();
    // Only the first period by NumRegisto that starts on or before the document date is used, even
    // when several qualify.
    db::Recordset rs = Conn.abrirRs("Select COALESCE(DataFinal,'') AS MDataFinal,COALESCE(NumMesesLiquidacao,0) AS "
                                    "MNumMesesLiquidacao from ParamGeral_IvaCaixa" +
                                        Conn.dialecto().semBloqueio() + " where DataInicial<=? order by NumRegisto",
                                    {strPDataDoc});
    if (!rs.aberto()) return std::nullopt;
    if (rs.eof()) return QString();
    const QString fim = rs.texto(0);
    // Dates are compared as text, which for "yyyy-mm-dd" follows date order; a blank end leaves
    // the period open.
    if (!fim.isEmpty() && strPDataDoc > fim) return QString();
    const int meses = rs.valor(1).toInt();
    if (meses <= 0) return QString();
    // Only the first ten characters are parsed, so a trailing time is ignored; an unparsable date
    // gives nothing, unlike the empty results above.
    const QDate data = QDate::fromString(strPDataDoc.trimmed().left(10), "yyyy-MM-dd");
    if (!data.isValid()) return std::nullopt;
    // QDate::addMonths keeps to the last day of a shorter month.
    return data.addMonths(meses).toString("yyyy-MM-dd");
}

bool IvaCaixa_SaldoDisponivelTabIva(const QString& strTabIva, Moeda& curIncidenciaDISP_RET,
                                    Moeda& curMontanteDISP_RET, const QString& strTipo, const QString& strNumero,
                                    const QString& strAno, const QString& strCliFor, db::Ligacao& connRead,
                                    const QString& strPDataRef) {
    curIncidenciaDISP_RET = Moeda();
    curMontanteDISP_RET = Moeda();
    SlotIva vagas[4];
    const Leitura l = lerSlots(strCliFor, strTipo, strNumero, strAno, connRead, vagas);
    if (l == Leitura::Falhou) return false;
    // With SemLinha nothing is added, yet attributions still come off, so the amounts can end
    // below 0.
    if (l == Leitura::Lida)
        for (const SlotIva& slot : vagas)
            if (slot.codigo == strTabIva) {
                if (!somarSlot(slot, curIncidenciaDISP_RET, curMontanteDISP_RET)) return false;
                // Only the first slot with the code counts; a later slot with the same code is
                // ignored.
                break;
            }
    return subtrairAtribuido(strTabIva, strTipo, strNumero, strAno, strPDataRef, connRead, curIncidenciaDISP_RET,
                             curMontanteDISP_RET);
}

bool IvaCaixa_SaldoDisponivelDoc(const QString& strTipoBase, const QString& strNumeroBase, const QString& strAnoBase,
                                 const QString& strTipo, const QString& strNumero, const QString& strAno,
                                 const QString& strCliFor, db::Ligacao& connRead, Moeda& curIncidenciaDISP_RET,
                                 Moeda& curMontanteDISP_RET) {
    curIncidenciaDISP_RET = Moeda();
    curMontanteDISP_RET = Moeda();
    SlotIva base[4], doc[4];
    Leitura l = lerSlots(strCliFor, strTipoBase, strNumeroBase, strAnoBase, connRead, base);
    // A missing base or document gives true with zero amounts; only a failing statement gives
    // false.
    if (l != Leitura::Lida) return l != Leitura::Falhou;
    l = lerSlots(strCliFor, strTipo, strNumero, strAno, connRead, doc);
    if (l != Leitura::Lida) return l != Leitura::Falhou;
    QStringList contados;
    for (const SlotIva& b : base) {
        // contados keeps a code that the base repeats in several slots from being added and
        // subtracted twice; blank codes are skipped.
        if (b.codigo.trimmed().isEmpty() || contados.contains(b.codigo)) continue;
        for (const SlotIva& slot : doc) {
            if (slot.codigo.trimmed().isEmpty() || slot.codigo != b.codigo) continue;
            contados << b.codigo;
            // Attributions are taken off here without a reference date, so every link counts.
            if (!somarSlot(slot, curIncidenciaDISP_RET, curMontanteDISP_RET) ||
                !subtrairAtribuido(slot.codigo, strTipo, strNumero, strAno, QString(), connRead,
                                   curIncidenciaDISP_RET, curMontanteDISP_RET))
                return false;
            break;
        }
    }
    return true;
}

} // namespace Kilmo
