/*
 * Provides two cash-closing checks. One reads a user's confirmation flags as a string with one
 * character per module. The other opens its own local connection, compares a document's total with
 * the sum of its cash lines, and closes the connection on each path after it opened.
 */
#include "rules/EncerramentoCaixa.h"

#include "core/KilmoConsultas.h"
#include "core/KilmoLigacao.h"
#include "core/ValorMoeda.h"
#include "rules/ControloLeitura.h"

namespace Kilmo {

bool ConfirmacaoEncerramento_bln(const QString& strModulo, const QString& strUtilizador) {
    const QString flags = Procura_Campo(QStringLiteral("UtilConfGeral"), QStringLiteral("ConfirmacaoEncerramento"),
                                        QStringLiteral("Utilizador"), strUtilizador);
    if (flags.trimmed().isEmpty()) return false;
    // A module's position in this list is its index into the flag string. With flags "0010000"
    // only "ST" asks for confirmation, and a shorter string asks for none of the modules past its
    // end.
    static const QStringList modulos{"CL", "FO", "ST", "FC", "FF", "CA", "BA"};
    const qsizetype i = modulos.indexOf(strModulo);
    return i >= 0 && i < flags.size() && flags[i] == QLatin1Char('1');
}

bool Verifica_TotaisMovCaixa(const QString& strTipo, const QString& strNumero, const QString& strAno,
                             bool blnMovCliente_MovCaixa, bool blnMovFornece_MovCaixa) {
    QString tabela;
    if (blnMovCliente_MovCaixa) tabela = QStringLiteral("MovCliente");
    // When both flags are set, the supplier table wins because it is assigned last.
    if (blnMovFornece_MovCaixa) tabela = QStringLiteral("MovFornece");
    if (tabela.isEmpty()) return true;

    db::Ligacao lig;
    // If the connection cannot be opened, the check passes.
    if (!Abre_Connexao_Local(lig, 120, 60, false, false)) return true;
    const QVariantList documento{strTipo, strNumero, strAno};
    const QString onde = QStringLiteral(" WHERE Tipo = ? AND Numero = ? AND Ano = ?");
    // Each failure closes the local connection before refusing.
    const auto falha = [&](const db::Erro& e) {
        Regras::reportar(QStringLiteral("Totais de Caixa"), QStringLiteral("Verificar Totais"), e);
        Fecha_Conneccao(lig);
        return false;
    };
    std::optional<Moeda> total;
    {
        Regras::Leitura l(lig, "SELECT TotalDoc FROM " + tabela + lig.dialecto().semBloqueio() + onde, documento);
        if (l.falhou()) return falha(l.erro());
        if (!l.temLinha()) {
            Fecha_Conneccao(lig);
            return true;
        }
        total = valorMoeda(l.rs().valor(0));
    }
    Moeda caixa;
    {
        Regras::Leitura l(lig,
                          "SELECT " + lig.dialecto().somaMoeda(QStringLiteral("ValorTotal")) + " AS MValor FROM MovCaixa" +
                              lig.dialecto().semBloqueio() + onde,
                          documento);
        if (l.falhou()) return falha(l.erro());
        if (l.temLinha()) caixa = valorMoeda(l.rs().valor(0)).value_or(Moeda());
    }
    Fecha_Conneccao(lig);
    // A total that cannot be converted passes; otherwise the two must match exactly. For example,
    // a total of 100.00 with cash lines of 60.00 and 40.00 passes, while 60.00 alone fails.
    return !total || *total == caixa;
}

} // namespace Kilmo
