/*
 * Finds or allocates barcodes for product variants, stored on MovProduto lines. Each public
 * function first checks ParamGeral.CodigoBarras through emUso. Allocation first reads the
 * variant's existing code. Only when there is none does it open a Regras::Transaccao, read again,
 * take the next code from proximoCodigo and write it onto the variant's lines that have no code.
 * The two lookups by code read the first MovProduto line carrying it. Failures are reported under
 * the "Código de Barras" operation through falhou.
 */
#include "rules/CodigosBarras.h"

#include "core/ConversaoTexto.h"
#include "core/Sessao.h"
#include "rules/AuxiliaresRegras.h"
#include "rules/ControloLeitura.h"

#include <array>

namespace Kilmo {

namespace {

using Regras::kCaptionFuncoes;
const QString kOperacaoBarras = QStringLiteral("Código de Barras");
const QString kPrefixo = QStringLiteral("654321");
// Six prefix characters plus nine digits give codes fifteen characters long; proximoCodigo filters
// stored codes on that length.
constexpr int kDigitos = 9;

void falhou(const db::Erro& e) {
    Regras::reportar(kCaptionFuncoes, kOperacaoBarras, e);
}

// Whether barcodes are in use; nothing when the parameter cannot be read.
std::optional<bool> emUso(db::Ligacao& lig) {
    // Only the first ParamGeral row by NumRegisto is read.
    Regras::Leitura l(lig, lig.dialecto().limitar(QStringLiteral("SELECT CodigoBarras FROM ParamGeral%1 ORDER BY NumRegisto")
                                                      .arg(lig.dialecto().semBloqueio()),
                                                  1));
    if (l.falhou()) {
        falhou(l.erro());
        return std::nullopt;
    }
    // Only the exact text "1" turns barcodes on; "0", "" or a missing row give false.
    return l.temLinha() && l.texto(QStringLiteral("CodigoBarras")) == QLatin1String("1");
}

// The variant's first line with a code (lowest NumRegisto): the code, "" for
// none, nothing on failure (reported).
std::optional<QString> codigoDaVariante(db::Ligacao& lig, const QString& condicao, const QVariantList& p) {
    // condicao begins with " AND" so it follows the fixed WHERE, and p must match its placeholders
    // in order. NULL codes also fail <> '' in SQL, so only lines with a non-empty code are found.
    Regras::Leitura l(lig,
                      lig.dialecto().limitar(QStringLiteral("SELECT CodigoBarras FROM MovProduto%1 WHERE CodigoBarras <> ''")
                                                     .arg(lig.dialecto().semBloqueio()) +
                                                 condicao + QStringLiteral(" ORDER BY NumRegisto"),
                                             1),
                      p);
    if (l.falhou()) {
        falhou(l.erro());
        return std::nullopt;
    }
    // An empty text means the variant has lines but none with a code, or has no lines at all.
    return l.temLinha() ? l.texto(QStringLiteral("CodigoBarras")) : QString();
}

// The next code: one above the greatest "654321" + nine digits stored;
// nothing when none is left or the read failed (reported).
std::optional<QString> proximoCodigo(db::Ligacao& lig) {
    const db::Dialecto& d = lig.dialecto();
    // On the suite's server the read keeps others from reading the same greatest code until commit.
    const QString bloqueio = d.sabor() == db::Sabor::SqlServer ? QStringLiteral(" WITH (UPDLOCK, HOLDLOCK)") : QString();
    // Candidates are codes that start with the prefix and are exactly fifteen long, highest first.
    // LIKE lets any characters follow the prefix, so the loop walks down until it finds a
    // nine-digit suffix. Among equal-length digit texts the text order is the numeric order.
    Regras::Leitura l(lig,
                      QStringLiteral("SELECT CodigoBarras FROM MovProduto%1 WHERE CodigoBarras LIKE '%2%' AND %3 = %4 "
                                     "ORDER BY CodigoBarras DESC")
                          .arg(bloqueio, kPrefixo, d.comprimento(QStringLiteral("CodigoBarras")))
                          .arg(kPrefixo.size() + kDigitos));
    // With no matching line ultimo stays 0, so the first code given is 654321000000001. A stored
    // 654321000000041 gives 41, and the next code is 654321000000042.
    qint64 ultimo = 0;
    for (; l.temLinha(); l.rs().moveNext()) {
        const QString sufixo = l.texto(QStringLiteral("CodigoBarras")).mid(kPrefixo.size());
        bool soDigitos = sufixo.size() == kDigitos;
        for (QChar c : sufixo) soDigitos = soDigitos && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (soDigitos) {
            ultimo = sufixo.toLongLong();
            break;
        }
    }
    // The failure check comes after the loop; whatever the loop saw, a failed read returns
    // nothing.
    if (l.falhou()) {
        falhou(l.erro());
        return std::nullopt;
    }
    // 999999999 is the last nine-digit suffix. One more would need ten digits and would no longer
    // fit the fixed length.
    if (ultimo >= 999999999) {
        falhou(db::erroDe(db::TipoErro::Outro, 0,
                          QStringLiteral("Já foram usados todos os códigos de barras de %1 a %2.")
                              .arg(kPrefixo, kPrefixo + QString(kDigitos, QLatin1Char('9')))));
        return std::nullopt;
    }
    // rightJustified pads to nine digits, e.g. 42 becomes 000000042.
    return kPrefixo + QString::number(ultimo + 1).rightJustified(kDigitos, QLatin1Char('0'));
}

} // namespace

QString CodigoBarras_Retorna_NovoCodigoBarras(const QString& strCodigoProduto, const QString& strEstacao,
                                              const QString& strSexo, const QString& strReferencia,
                                              const QString& strModelo, const QString& strCor,
                                              const QString& strTamanho, const QString& strComprimento,
                                              const QString& strFornece, const QString& strLote,
                                              const QString& strPDataFabrico, const QString& strPDataValidade,
                                              bool blnApenasLeitura, db::Ligacao& ConnLiga) {
    // The caller's ConnLiga is assigned ConnEmpresa, so the caller's object is changed too.
    if (!ConnLiga.aberta()) ConnLiga = ConnEmpresa;
    // Comparing with true treats an unreadable parameter (nullopt) the same as barcodes turned
    // off.
    if (emUso(ConnLiga) != true) return {};
    bool lote = false, referencia = false;
    {
        // Only the first product row with Lote 1 or Referencia "1" is read. A product with neither
        // gets no code.
        Regras::Leitura l(ConnLiga,
                          ConnLiga.dialecto().limitar(QStringLiteral("SELECT Lote, Referencia FROM Produtos%1 WHERE Codigo = ? "
                                                                     "AND (Lote = 1 OR Referencia = '1') ORDER BY NumRegisto")
                                                          .arg(ConnLiga.dialecto().semBloqueio()),
                                                      1),
                          {strCodigoProduto});
        if (l.falhou()) {
            falhou(l.erro());
            return {};
        }
        if (!l.temLinha()) return {};
        lote = Regras::valor(l.texto(QStringLiteral("Lote"))) == 1;
        referencia = l.texto(QStringLiteral("Referencia")) == QLatin1String("1");
    }
    QString condicao = QStringLiteral(" AND Codigo = ?");
    QVariantList p{strCodigoProduto};
    // When a product has both flags, reference control wins. The variant is then matched on the
    // eight reference columns, bound in the array's order. Otherwise it is matched on lot and both
    // dates.
    if (referencia) {
        const std::array<std::pair<const char*, const QString*>, 8> colunas{{{"Estacao", &strEstacao},
                                                                             {"Sexo", &strSexo},
                                                                             {"Referencia", &strReferencia},
                                                                             {"Modelo", &strModelo},
                                                                             {"Cor", &strCor},
                                                                             {"Tamanho", &strTamanho},
                                                                             {"Comprimento", &strComprimento},
                                                                             {"Fornece", &strFornece}}};
        for (const auto& [coluna, valor] : colunas) {
            condicao += QStringLiteral(" AND %1 = ?").arg(QLatin1String(coluna));
            p << *valor;
        }
    } else if (lote) {
        condicao += QStringLiteral(" AND Lote = ? AND DataFabrico = ? AND DataValidade = ?");
        p << strLote << strPDataFabrico << strPDataValidade;
    }
    const std::optional<QString> existente = codigoDaVariante(ConnLiga, condicao, p);
    // The first lookup runs outside any transaction. A failure, an existing code or read-only mode
    // ends here, and a failure gives "".
    if (!existente || !existente->isEmpty() || blnApenasLeitura) return existente.value_or(QString());

    // The new code is read and written under the write lock.
    Regras::Transaccao t(ConnLiga, "CodigoBarras");
    if (!t.iniciar()) {
        falhou(ConnLiga.lastError());
        return {};
    }
    // The code is read again inside the transaction, because another workstation may have written
    // one since the first read.
    std::optional<QString> codigo = codigoDaVariante(ConnLiga, condicao, p);
    if (codigo && codigo->isEmpty()) {
        const std::optional<QString> novo = proximoCodigo(ConnLiga);
        if (!novo) {
            t.anular();
            return {};
        }
        // Only the variant's lines still without a code (empty or NULL) are stamped. The new code
        // binds first, ahead of condicao's parameters.
        if (!ConnLiga.executar(QStringLiteral("UPDATE MovProduto SET CodigoBarras = ? WHERE (CodigoBarras = '' OR "
                                              "CodigoBarras IS NULL)") +
                                   condicao,
                               QVariantList{*novo} + p)) {
            const db::Erro e = ConnLiga.lastError();
            t.anular();
            falhou(e);
            return {};
        }
        // The code is read back to return what is now stored. A variant without lines is touched
        // by no update and comes back "", which is committed and returned.
        codigo = codigoDaVariante(ConnLiga, condicao, p);
    }
    // Only a failed read leads here; the reported failure rolls back the write.
    if (!codigo) {
        t.anular();
        return {};
    }
    if (!t.confirmar()) {
        falhou(ConnLiga.lastError());
        return {};
    }
    return *codigo;
}

QString CodigoBarras_Retorna_CodigoProduto(const QString& strCodigoBarras) {
    // Uses the main connection directly.
    if (emUso(ConnEmpresa) != true) return {};
    Regras::Leitura l(ConnEmpresa,
                      ConnEmpresa.dialecto().limitar(
                          QStringLiteral("SELECT Codigo FROM MovProduto%1 WHERE CodigoBarras = ? ORDER BY NumRegisto")
                              .arg(ConnEmpresa.dialecto().semBloqueio()),
                          1),
                      {strCodigoBarras});
    // A failed read is reported, and the function then goes on to the row check.
    if (l.falhou()) falhou(l.erro());
    return l.temLinha() ? l.texto(QStringLiteral("Codigo")) : QString();
}

bool CodigoBarras_Retorna_Referencias(const QString& strCodigoBarras, QString& strCodigoProduto, QString& strEstacao,
                                      QString& strSexo, QString& strReferencia, QString& strModelo, QString& strCor,
                                      QString& strTamanho, QString& strComprimento, QString& strFornece,
                                      QString& strLote, QString& strPDataFabrico, QString& strPDataValidade) {
    // A blank barcode is not looked up.
    if (ConversaoTexto::emBranco(strCodigoBarras) || emUso(ConnEmpresa) != true) return false;
    Regras::Leitura l(ConnEmpresa,
                      ConnEmpresa.dialecto().limitar(
                          QStringLiteral("SELECT Codigo, Estacao, Sexo, Referencia, Modelo, Cor, Tamanho, Comprimento, "
                                         "Fornece, Lote, DataFabrico, DataValidade FROM MovProduto%1 WHERE "
                                         "CodigoBarras = ? ORDER BY NumRegisto")
                              .arg(ConnEmpresa.dialecto().semBloqueio()),
                          1),
                      {strCodigoBarras});
    if (l.falhou()) falhou(l.erro());
    if (!l.temLinha()) return false;
    QString* destinos[] = {&strCodigoProduto, &strEstacao, &strSexo,  &strReferencia, &strModelo,       &strCor,
                           &strTamanho,       &strComprimento, &strFornece, &strLote,  &strPDataFabrico, &strPDataValidade};
    // Fields are copied by position, so the twelve SELECT columns must stay in the order of
    // destinos. Regras::texto turns NULL into "" and dates into yyyy-mm-dd.
    for (int i = 0; i < 12; ++i) *destinos[i] = Regras::texto(l.rs(), l.rs().campo(i).nome);
    return true;
}

} // namespace Kilmo
