/*
 * Guards the deletion or change of documents and products. Each operation reads company tables on
 * ConnEmpresa and returns true when the action is allowed. A refusal is shown by the operation
 * itself, either through the information form or a critical message box. A failed read is reported
 * under one caption and refuses. The two signature checks share regraAssinatura and differ only in
 * the statement that reads the type's signature columns.
 */
#include "rules/EliminacaoDocumentos.h"

#include "core/CaixaMensagem.h"
#include "core/KilmoConsultas.h"
#include "core/Sessao.h"
#include "rules/AuxiliaresRegras.h"
#include "rules/ControloLeitura.h"
#include "ui/frmMsgINFORMA.h"

namespace {

const QString kCaptionEliminar = QStringLiteral("Permite Eliminar");
const QString kOpcao = QStringLiteral("Eliminar Documentos");

// Reports and returns false, so callers refuse in one statement.
bool falha(const db::Erro& erro) {
    Regras::reportar(kCaptionEliminar, kOpcao, erro);
    return false;
}

// Only the text and the caption vary; the form's other arguments are fixed here.
void informa(const QString& texto, const QString& legenda) {
    frmMsgINFORMA::Informacao(texto, QStringLiteral("C"), legenda, QStringLiteral("MS Sans Serif"), false, 10, false);
}

void recusa(const QString& texto) { CaixaMensagem::mostrar(texto, QStringLiteral("critico")); }

// Used both for a document's own type and for the origin type of a bank movement.
QString moduloDoTipo(const QString& tipo) {
    return Procura_Campo(QStringLiteral("TabTipoMov"), QStringLiteral("Modulo"), QStringLiteral("Codigo"), tipo);
}

// The signature rule: documents dated before 2011 pass unless the company
// asks otherwise; a type that signs (or has no row) refuses, with the note.
bool regraAssinatura(const QString& strTipo, const QString& strPDataDoc, const QString& sql) {
    // The company flag is truncated to int, so only a value whose whole part is 0 lets older
    // documents pass without the check.
    const double antes2011 = Regras::valor(Procura_Campo(QStringLiteral("ParamGeral"),
                                                         QStringLiteral("ActivaHashAntes2011"), QString(), QString()));
    // strPDataDoc is compared as text, so it must be in year-month-day form for this comparison to
    // order by date.
    if (int(antes2011) == 0 && strPDataDoc < QLatin1String("2011-01-01")) return true;
    bool permite = false;
    {
        // sql must take the type code as its only parameter.
        Regras::Leitura l(ConnEmpresa, sql, {strTipo});
        if (l.falhou()) return falha(l.erro());
        if (l.temLinha()) {
            const db::Recordset& rs = l.rs();
            // With a row, the type allows deletion unless some non-NULL column equals 1. With no
            // row, permite stays false and the note is shown. For example, CopiaDocumentoOriginal
            // 0 with ControloHash 1 refuses, while both NULL allows.
            permite = true;
            for (int i = 0; i < rs.numCampos(); ++i)
                if (!rs.nulo(i) && l.inteiro(rs.campo(i).nome) == 1) permite = false;
        }
    }
    if (permite) return true;
    QString nota = QStringLiteral("Esta função foi desactivada ao abrigo da Alínea d) do Artigo 3º, da Portaria nº "
                                  "363/2010 de 23 de Junho.\r\n\r\n");
    // The type is named in the note only when one was given.
    if (!strTipo.trimmed().isEmpty()) nota += QStringLiteral("(Tipo de Movimento: ") + strTipo + ')';
    informa(nota, QStringLiteral("NOTA INFORMATIVA"));
    return false;
}

} // namespace

namespace Kilmo {

bool PermiteDEL(const QString& strTipo, const QString& strPDataDoc, const QString& strNumeroDOC) {
    // The module decides which movement table holds the sent-to-AT mark.
    const QString modulo = moduloDoTipo(strTipo);
    const bool ivaCaixa =
        int(Regras::valor(Procura_Campo(QStringLiteral("TabTipoMov"), QStringLiteral("IvaCaixa"),
                                        QStringLiteral("Codigo"), strTipo))) == 1;
    // The cash-regime check needs both a document number and an IvaCaixa type. Otherwise only the
    // signature rule applies.
    if (!strNumeroDOC.trimmed().isEmpty() && ivaCaixa) {
        QString mensagem;
        // Returns nullopt on a failed read, which has already been reported. Returns false when
        // the document is absent or CtrlTFS is 0 or NULL (through COALESCE), and true when CtrlTFS
        // is 1.
        const auto enviado = [&](const QString& tabela) -> std::optional<bool> {
            Regras::Leitura l(ConnEmpresa,
                              "SELECT Codigo, COALESCE(CtrlTFS, 0) AS MCtrlTFS FROM " + tabela +
                                  ConnEmpresa.dialecto().semBloqueio() + " WHERE Tipo = ? AND Numero = ? AND Data = ?",
                              {strTipo, strNumeroDOC, strPDataDoc});
            if (l.falhou()) {
                falha(l.erro());
                return std::nullopt;
            }
            return l.temLinha() && l.inteiro(QStringLiteral("MCtrlTFS")) == 1;
        };
        bool permite = true;
        // Client modules (FC, CL) look in MovCliente and supplier modules (FF, FO) in MovFornece.
        // A module in neither list skips both reads and goes on to the signature rule.
        for (const auto& [tabela, modulos] : {std::pair{QStringLiteral("MovCliente"), QStringList{"FC", "CL"}},
                                              std::pair{QStringLiteral("MovFornece"), QStringList{"FF", "FO"}}}) {
            if (!modulos.contains(modulo)) continue;
            const std::optional<bool> e = enviado(tabela);
            if (!e) return false;
            if (*e) {
                mensagem = QStringLiteral("Este documento já foi enviado para a AT.\r\nNão pode Alterar/Eliminar");
                permite = false;
            }
        }
        if (!permite) {
            if (!mensagem.trimmed().isEmpty()) informa(mensagem, QStringLiteral("REGIME IVA DE CAIXA"));
            return false;
        }
    }
    // For ordinary types, either CopiaDocumentoOriginal or ControloHash can refuse.
    return regraAssinatura(strTipo, strPDataDoc,
                           "SELECT CopiaDocumentoOriginal, ControloHash FROM TabTipoMov" +
                               ConnEmpresa.dialecto().semBloqueio() + " WHERE Codigo = ?");
}

bool PermiteDEL_Pindra(const QString& strTipo, const QString& strPDataDoc) {
    return regraAssinatura(strTipo, strPDataDoc,
                           "SELECT ControloHash FROM PindraTipos" + ConnEmpresa.dialecto().semBloqueio() +
                               " WHERE Codigo = ?");
}

bool Eliminar_Doc_Ver_IntegracaoContab(const QString& strTabelaMov, int32_t lngNumRegisto) {
    db::Ligacao& lig = ConnEmpresa;
    {
        // The protection applies only when some ParamGeral row has NaoDelDocIntegraContab 1.
        // Without such a row, deletion is allowed.
        Regras::Leitura l(lig, "SELECT NaoDelDocIntegraContab FROM ParamGeral" + lig.dialecto().semBloqueio() +
                                   " WHERE NaoDelDocIntegraContab = 1");
        if (l.falhou()) return falha(l.erro());
        if (!l.temLinha()) return true;
    }
    // The caller's table name is spliced into the statement, so only the catalogue's quoted
    // spelling is used. An unknown name is reported as a missing object and refuses.
    const std::optional<QString> tabela = Regras::tabelaCitada(lig, strTabelaMov);
    if (!tabela)
        return falha(db::erroDe(db::TipoErro::ObjetoInexistente, 208,
                                QStringLiteral("Tabela inexistente: %1").arg(strTabelaMov)));
    Regras::Leitura l(lig,
                      "SELECT Integrou, Tipo, Numero, Ano FROM " + *tabela + lig.dialecto().semBloqueio() +
                          " WHERE NumRegisto = ?",
                      {lngNumRegisto});
    if (l.falhou()) return falha(l.erro());
    // A missing row, or an Integrou other than "S", allows deletion.
    if (!l.temLinha() || l.texto(QStringLiteral("Integrou")) != QLatin1String("S")) return true;
    recusa(QStringLiteral("Não pode Eliminar o Documento %1 - Número %2 - Ano %3 !\rDocumento Integrado na "
                          "Contabilidade")
               .arg(l.texto(QStringLiteral("Tipo")), l.texto(QStringLiteral("Numero")), l.texto(QStringLiteral("Ano"))));
    return false;
}

bool Eliminar_Doc_Ver_LINREC(const QString& strTipo, const QString& strNumero, const QString& strAno,
                             bool blnProc_Atribuicao) {
    // colunas gives three column names in the order type, number, year. They are split on commas
    // to build the WHERE clause, and the same three values are bound every time.
    const auto existe = [&](const QString& colunas) -> std::optional<bool> {
        const QStringList c = colunas.split(',');
        Regras::Leitura l(ConnEmpresa,
                          "SELECT " + colunas + " FROM LinRec" + ConnEmpresa.dialecto().semBloqueio() + " WHERE " +
                              c[0] + " = ? AND " + c[1] + " = ? AND " + c[2] + " = ?",
                          {strTipo, strNumero, strAno});
        if (l.falhou()) {
            falha(l.erro());
            return std::nullopt;
        }
        return l.temLinha();
    };
    const QString documento = QStringLiteral(" %1 com o Número %2 do Ano de %3 !\rDocumento Integrado no Processamento "
                                             "Automático de Recibos")
                                  .arg(strTipo, strNumero, strAno);
    // First the document itself is looked up in the type, number and year columns.
    const std::optional<bool> liquidado = existe(QStringLiteral("Tipo,Num,Ano"));
    if (!liquidado) return false;
    if (*liquidado) {
        recusa(QStringLiteral("Não pode Eliminar o Documento") + documento);
        return false;
    }
    // The receipt columns are checked only when a settlement is being undone.
    if (!blnProc_Atribuicao) return true;
    const std::optional<bool> recibo = existe(QStringLiteral("TipoRec,NumRec,AnoRec"));
    if (!recibo) return false;
    if (*recibo) {
        recusa(QStringLiteral("Não pode Anular a Atribuição do Documento") + documento);
        return false;
    }
    return true;
}

bool Pode_Eliminar_Documento_Refletido_bln(const QString& strModulo_CA_BA, const QString& strUtilizador,
                                           const QString& strTipo, const QString& strNumero, const QString& strAno,
                                           int32_t lngNumRegisto) {
    db::Ligacao& lig = ConnEmpresa;
    const QString nl = lig.dialecto().semBloqueio();
    bool caixaProibida = false, bancoProibido = false;
    {
        Regras::Leitura l(lig,
                          "SELECT PermiteEliminarMovBancoReflectidos, PermiteEliminarMovCaixaReflectidos FROM "
                          "UtilConfGeral" +
                              nl + " WHERE Utilizador = ?",
                          {strUtilizador});
        if (l.falhou()) return falha(l.erro());
        // A user with no UtilConfGeral row may delete.
        if (!l.temLinha()) return true;
        // A column forbids deletion only when it holds 0; NULL or any other value allows it. For
        // example, cash NULL with bank 0 forbids only bank deletions.
        const auto zero = [&](const char* c) {
            return !l.rs().nulo(l.rs().indice(QLatin1String(c))) && l.inteiro(QLatin1String(c)) == 0;
        };
        caixaProibida = zero("PermiteEliminarMovCaixaReflectidos");
        bancoProibido = zero("PermiteEliminarMovBancoReflectidos");
        if (!caixaProibida && !bancoProibido) return true;
    }
    bool permite = true;
    // A cash movement counts as a reflection when its own type's module is not "CA".
    if (strModulo_CA_BA == QLatin1String("CA") && caixaProibida && moduloDoTipo(strTipo) != QLatin1String("CA"))
        permite = false;
    if (strModulo_CA_BA == QLatin1String("BA") && bancoProibido) {
        QString sql = "SELECT TipoOrigem FROM MovBanco" + nl + " WHERE Tipo = ? AND Numero = ? AND Ano = ?";
        QVariantList params{strTipo, strNumero, strAno};
        // A positive record number narrows the match to one row. With 0 or less, the first
        // matching row decides.
        if (lngNumRegisto > 0) {
            sql += QStringLiteral(" AND NumRegisto = ?");
            params << lngNumRegisto;
        }
        Regras::Leitura l(lig, sql, params);
        if (l.falhou()) return falha(l.erro());
        if (l.temLinha()) {
            const QString origem = l.texto(QStringLiteral("TipoOrigem"));
            // An empty origin allows deletion. A non-empty origin whose type belongs to a module
            // other than "BA" refuses.
            if (!origem.trimmed().isEmpty() && moduloDoTipo(origem) != QLatin1String("BA")) permite = false;
        }
    }
    if (!permite)
        recusa(QStringLiteral("O Documento %1 nº %2 do Ano de %3, não pode ser Eliminado porque é uma reflexão de outro "
                              "documento!")
                   .arg(strTipo, strNumero, strAno));
    return permite;
}

bool Ver_Se_Pode_EliminaProdutoLorvet(bool blnPublicidade, const QString& strProdutoLorvet) {
    db::Ligacao& lig = ConnEmpresa;
    // The table and column come from two fixed pairs, so the splice only ever adds these names.
    const QString tabela = blnPublicidade ? QStringLiteral("LorvetPublicidadeProdutos") : QStringLiteral("LorvetAssinaturasProdutos");
    const QString coluna = blnPublicidade ? QStringLiteral("ProdutoPub") : QStringLiteral("ProdutoAss");
    // The message names the first contract, by NumRegisto, that holds the product.
    Regras::Leitura l(lig,
                      lig.dialecto().limitar("SELECT NumContrato FROM " + tabela + lig.dialecto().semBloqueio() +
                                                 " WHERE " + coluna + " = ? ORDER BY NumRegisto",
                                             1),
                      {strProdutoLorvet});
    if (l.falhou()) return falha(l.erro());
    if (!l.temLinha()) return true;
    recusa(QStringLiteral("A T E N Ç Ã O\rProduto Já Integrado Em %1 -> (Contrato nº %2)\rNão pode Eliminar")
               .arg(blnPublicidade ? QStringLiteral("Publicidade") : QStringLiteral("Assinaturas"),
                    l.texto(QStringLiteral("NumContrato"))));
    return false;
}

} // namespace Kilmo
