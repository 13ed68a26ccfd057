/*
 * Works out and records document numbers per movement type from TabTipoMov and the module's
 * movement table. ProximoNumTabTipoMov chooses one of three schemes from the type's flags:
 * continue the year's greatest stored number, continue the month's greatest within a month band,
 * or increment UltNumero. ActTabTipoMov writes UltNumero back with an update conditioned on the
 * value it read. Numbers are eight zero-padded digits capped at 99999999, parsed, formatted and
 * bounded by the anonymous helpers. Two further checks warn about numbers out of date order and
 * about non-digit characters.
 */
#include "rules/NumeracaoDocumentos.h"

#include "core/CaixaMensagem.h"
#include "core/EDivFormato.h"
#include "core/KilmoConsultas.h"
#include "core/Sessao.h"
#include "rules/ControloLeitura.h"

#include <QDateTime>

namespace {

const QString kCaptionNumeracao = QStringLiteral("Numeração de Documentos");
constexpr qint64 kMaiorNumero = 99999999;

// The movement table of a module code; the date-order check also knows "BC"
// and "CX".
QString tabelaDoModulo(const QString& modulo, bool tambemBcCx) {
    // Only the date-order check passes tambemBcCx, so for ProximoNumTabTipoMov a type of module
    // "BC" or "CX" has no table and uses UltNumero.
    if (modulo == QLatin1String("FC") || modulo == QLatin1String("CL")) return QStringLiteral("MovCliente");
    if (modulo == QLatin1String("FF") || modulo == QLatin1String("FO")) return QStringLiteral("MovFornece");
    if (modulo == QLatin1String("ST")) return QStringLiteral("MovProduto");
    if (modulo == QLatin1String("BA") || (tambemBcCx && modulo == QLatin1String("BC")))
        return QStringLiteral("MovBanco");
    if (modulo == QLatin1String("CA") || (tambemBcCx && modulo == QLatin1String("CX")))
        return QStringLiteral("MovCaixa");
    return {};
}

// The number the leading digits of a stored number make (0 for none).
qint64 valorNumero(const QString& texto) {
    const QString t = texto.trimmed();
    qint64 v = 0;
    for (const QChar c : t) {
        // Parsing stops at the first non-digit: "00000123A" gives 123 and "A1" gives 0. The guard
        // stops growth once the value passes ten times the cap, which keeps long digit strings far
        // from overflow while staying above any cap the callers test.
        if (c < QLatin1Char('0') || c > QLatin1Char('9') || v > kMaiorNumero * 10) break;
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

// 42 gives "00000042"; the width is a minimum, so larger values come out longer.
QString oitoDigitos(qint64 v) { return QStringLiteral("%1").arg(v, 8, 10, QLatin1Char('0')); }

struct Proximo {
    QString numero;
    bool esgotado = false;
};

// The number after `texto`, refused past `maximo`.
Proximo seguinte(const QString& texto, qint64 maximo) {
    // "00000041" gives "00000042"; with maximo 99999999, "99999999" becomes 100000000 and is
    // refused as used up.
    const qint64 v = valorNumero(texto) + 1;
    if (v > maximo) return {QString(), true};
    return {oitoDigitos(v), false};
}

// The greatest number of the type's documents that meet `condicao`.
std::optional<QString> maiorNumero(db::Ligacao& lig, const QString& tabela, const QString& condicao,
                                   const QVariantList& params, bool& temLinha) {
    Regras::Leitura l(lig,
                      lig.dialecto().limitar("SELECT Numero FROM " + tabela + lig.dialecto().semBloqueio() +
                                                 " WHERE Tipo = ? AND " + condicao + " ORDER BY Numero DESC",
                                             1),
                      params);
    if (l.falhou()) {
        Regras::reportar(kCaptionNumeracao, QStringLiteral("Próximo Número"), l.erro());
        return std::nullopt;
    }
    // temLinha tells "no document yet" apart from a stored blank number, since both return "".
    temLinha = l.temLinha();
    return temLinha ? l.texto(QStringLiteral("Numero")) : QString();
}

void avisoEsgotado(const QString& texto) {
    CaixaMensagem::mostrarComTitulo(QStringLiteral("A T E N Ç Ã O !"), texto, QStringLiteral("critico"));
}

// Date values are shown as dd-MM-yyyy; any other value passes its first ten characters to
// EDiv::GData.
QString dataMostrada(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("dd-MM-yyyy"));
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd-MM-yyyy"));
    return EDiv::GData(v.toString().left(10));
}

} // namespace

namespace Kilmo {

QString ProximoNumTabTipoMov(const QString& strTipo, const QString& strPData, db::Ligacao& ConnLiga) {
    if (!ConnLiga.aberta()) ConnLiga = ConnEmpresa;
    db::Ligacao& lig = ConnLiga;

    QString ultimo, modulo;
    bool porMes = false, porCopia = false;
    {
        Regras::Leitura l(lig,
                          "SELECT UltNumero, IncrementaMes, ControloHash, Modulo, CopiaDocumentoOriginal, "
                          "CopiaDocumentoOriginal_Manual, CopiaDocumentoOriginal_Integrado FROM TabTipoMov" +
                              lig.dialecto().semBloqueio() + " WHERE Codigo = ?",
                          {strTipo});
        if (l.falhou()) {
            Regras::reportar(kCaptionNumeracao, QStringLiteral("Próximo Número"), l.erro());
            return {};
        }
        // An unknown type gives "" without a message.
        if (!l.temLinha()) return {};
        ultimo = l.texto(QStringLiteral("UltNumero"));
        modulo = l.texto(QStringLiteral("Modulo"));
        // Numbering by month needs IncrementaMes 1 and ControloHash other than 1.
        porMes = l.inteiro(QStringLiteral("IncrementaMes")) == 1 && l.inteiro(QStringLiteral("ControloHash")) != 1;
        const auto nulo = [&](const char* c) { return l.rs().nulo(l.rs().indice(QLatin1String(c))); };
        // Numbering from stored documents needs all three copy columns non-NULL, with
        // CopiaDocumentoOriginal 1 and the manual and integrated flags 0.
        porCopia = !nulo("CopiaDocumentoOriginal") && !nulo("CopiaDocumentoOriginal_Manual") &&
                   !nulo("CopiaDocumentoOriginal_Integrado") && l.inteiro(QStringLiteral("CopiaDocumentoOriginal")) == 1 &&
                   l.inteiro(QStringLiteral("CopiaDocumentoOriginal_Manual")) == 0 &&
                   l.inteiro(QStringLiteral("CopiaDocumentoOriginal_Integrado")) == 0;
    }
    const QString tabela = tabelaDoModulo(modulo, false);
    // The type fills %1 now; %2 is left for the cap and filled only if the numbers run out.
    const QString esgotados =
        QStringLiteral("O Tipo de Movimento %1 já usou todos os números (até %2).").arg(strTipo);

    Proximo r;
    bool numerado = false;
    // This yearly scheme takes the year from the first four characters of strPData, and a year
    // without documents starts at "00000001". A module with no table falls through to UltNumero.
    if (porCopia && !tabela.isEmpty()) {
        bool temLinha = false;
        const std::optional<QString> n =
            maiorNumero(lig, tabela, QStringLiteral("Ano = ?"), {strTipo, strPData.left(4)}, temLinha);
        if (!n) return {};
        r = temLinha ? seguinte(*n, kMaiorNumero) : Proximo{oitoDigitos(1), false};
        numerado = true;
    } else if (porMes && !strPData.trimmed().isEmpty() && !tabela.isEmpty()) {
        // The month comes from characters 6-7 of "yyyy-mm-dd". Month 03 gives a band cap of
        // 3999999, shown as "03999999". A month that does not parse gives 0, and only the overall
        // cap applies.
        const qint64 mes = strPData.mid(5, 2).toLongLong();
        const qint64 maximoMes = mes > 0 ? std::min(kMaiorNumero, mes * 1000000 + 999999) : kMaiorNumero;
        bool temLinha = false;
        // Documents match on the first seven characters of Data (year and month), compared with
        // the same prefix of strPData.
        const std::optional<QString> n =
            maiorNumero(lig, tabela, lig.dialecto().subtexto(QStringLiteral("Data"), "1", "7") + " = ?",
                        {strTipo, strPData.left(7)}, temLinha);
        if (!n) return {};
        if (temLinha) {
            r = seguinte(*n, maximoMes);
            // Running out of the month band warns with the month's cap and gives "", without
            // falling back to UltNumero.
            if (r.esgotado) {
                avisoEsgotado(QStringLiteral("O Tipo de Movimento %1 já usou todos os números do mês (até %2).")
                                  .arg(strTipo, oitoDigitos(maximoMes)));
                return {};
            }
        } else {
            r = {strPData.mid(5, 2).rightJustified(2, QLatin1Char('0')) + QStringLiteral("000001"), false};
        }
        numerado = true;
    }
    // UltNumero also serves a monthly type given a blank date or a module without a table. A blank
    // or non-numeric UltNumero starts at "00000001".
    if (!numerado) r = seguinte(ultimo, kMaiorNumero);
    if (r.esgotado) {
        avisoEsgotado(esgotados.arg(oitoDigitos(kMaiorNumero)));
        return {};
    }
    return r.numero;
}

bool ActTabTipoMov(const QString& Tipo, const QString& Numero, db::Ligacao& ConnLiga) {
    if (!ConnLiga.aberta()) ConnLiga = ConnEmpresa;
    db::Ligacao& lig = ConnLiga;
    // Optimistic: the row is written only while it still holds what was read.
    for (int tentativa = 0; tentativa < 3; ++tentativa) {
        Regras::Leitura l(lig, QStringLiteral("SELECT UltNumero FROM TabTipoMov WHERE Codigo = ?"), {Tipo});
        if (!l.temLinha()) return false;
        const QVariant atual = l.rs().valor(0);
        const bool nulo = !atual.isValid() || atual.isNull();
        // A stored number equal to or above the new one ends the call at once, so numbers never go
        // back.
        if (!nulo && valorNumero(atual.toString()) >= valorNumero(Numero)) return false;
        l.rs().fechar();
        long alteradas = 0;
        // The WHERE clause repeats the value read, or IS NULL. If another writer changed UltNumero
        // in between, no row changes and the loop reads again, up to three times.
        const bool ok = nulo ? lig.executar(QStringLiteral("UPDATE TabTipoMov SET UltNumero = ? WHERE Codigo = ? AND "
                                                           "UltNumero IS NULL"),
                                            {Numero, Tipo}, &alteradas)
                             : lig.executar(QStringLiteral("UPDATE TabTipoMov SET UltNumero = ? WHERE Codigo = ? AND "
                                                           "UltNumero = ?"),
                                            {Numero, Tipo, atual.toString()}, &alteradas);
        // A failed statement and a successful write both leave with false, as do the exhausted
        // retries; the result is false on every path.
        if (!ok || alteradas > 0) return false;
    }
    return false;
}

bool Ver_Compara_Numero_Data_bln(const QString& strModulo, const QString& strTipo, const QString& strNumero,
                                 const QString& strPData) {
    // The check is opt-in: only users whose MensagemCompara_Numero_Data is "1" get it; everyone
    // else passes.
    if (Procura_Campo(QStringLiteral("UtilConfGeral"), QStringLiteral("MensagemCompara_Numero_Data"),
                      QStringLiteral("Utilizador"), strSessaoUtilizador) != QLatin1String("1"))
        return true;
    const QString tabela = tabelaDoModulo(strModulo.toUpper(), true);
    if (tabela.isEmpty()) return true;
    db::Ligacao& lig = ConnEmpresa;
    // Only the most recent later-dated document is fetched, with the highest number breaking ties
    // on date.
    Regras::Leitura l(lig,
                      lig.dialecto().limitar("SELECT Tipo, Numero, Data FROM " + tabela + lig.dialecto().semBloqueio() +
                                                 " WHERE Tipo = ? AND Data > ? ORDER BY Data DESC, Numero DESC",
                                             1),
                      {strTipo, strPData});
    // A failed read is reported and refuses the number.
    if (l.falhou()) {
        Regras::reportar(kCaptionNumeracao, QStringLiteral("Comparar Número e Data"), l.erro());
        return false;
    }
    if (!l.temLinha()) return true;
    const QString numero = l.texto(QStringLiteral("Numero"));
    // Numbers are compared as text, which matches numeric order for equal-width zero-padded
    // numbers. A new "00000050" against a later-dated "00000040" triggers the warning.
    if (!(strNumero > numero)) return true;
    CaixaMensagem::mostrarComTitulo(
        QStringLiteral(" A V I S O "),
        QStringLiteral("Já Existem Documentos com Data Superior e Numeração Inferior!\r\r") +
            QStringLiteral("Data  [ %1 ]     Tipo  [ %2 ]     Nº  [ %3 ]")
                .arg(dataMostrada(l.rs().valor(QStringLiteral("Data"))), l.texto(QStringLiteral("Tipo")), numero),
        QStringLiteral("exclamacao"));
    return false;
}

bool ValidaNumeroDoc(const QString& strNumero, bool blnMostraAviso) {
    // A blank number passes; otherwise every character of the untrimmed text must be a digit 0-9,
    // so " 12" fails.
    if (strNumero.trimmed().isEmpty()) return true;
    for (const QChar c : strNumero)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            if (blnMostraAviso)
                CaixaMensagem::mostrarComTitulo(QStringLiteral("Controlo ao abrigo da Portaria Nº 363/2010"),
                                                QStringLiteral("O número do documento apenas pode conter algarismos."),
                                                QStringLiteral("critico"));
            return false;
        }
    return true;
}

} // namespace Kilmo
