/*
 * Keeps per-user settings in UtilConfig_Div as text plus a type tag and turns them back into typed
 * values, and replaces NULLs in a table's rows by neutral values. Saving tags a value through
 * etiquetaETexto and reading rebuilds it through lerComo, so both must agree on "Currency",
 * "Long", "Integer", "Single", "Double", "Boolean" and "String". The settings calls work on
 * ConnEmpresa; LimpaCamposNulos uses the connection it is given and wraps its updates in a
 * transaction of its own only when none is open.
 */
#include "core/KilmoConfigUtilizador.h"

#include "core/EDivFormato.h"
#include "core/ErroAdo.h"
#include "core/KilmoConsultas.h"
#include "core/KilmoProgresso.h"
#include "core/KilmoServidorData.h"
#include "core/KilmoTabelas.h"
#include "core/Sessao.h"
#include "core/TabelasColunas.h"
#include "core/TextoMoeda.h"
#include "platform/Moeda.h"

#include <cmath>

namespace Kilmo {

namespace {
// Shared by saving and reading: column 0 is the row key, 1 the stored text, 2 its type tag.
const QString kSelecao = "SELECT NumRegisto, Conteudo, TipoConteudo FROM UtilConfig_Div "
                         "WHERE Utilizador = ? AND NomeForm = ? AND Chave = ?";

// The type tag and the text of a value; nothing for NULL.
std::optional<std::pair<QString, QString>> etiquetaETexto(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return std::nullopt;
    // Moeda is a registered user type with no fixed QMetaType id, so it is tested before the
    // switch, whose case labels must be constants.
    if (v.typeId() == qMetaTypeId<Moeda>()) return std::pair{QString("Currency"), EDiv::CurToSQL(v.value<Moeda>())};
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong: return std::pair{QString("Long"), QString::number(v.toLongLong())};
    // Single keeps 7 significant digits and Double 15.
    case QMetaType::Float: return std::pair{QString("Single"), QString::number(v.toFloat(), 'g', 7)};
    case QMetaType::Short:
    case QMetaType::UShort: return std::pair{QString("Integer"), QString::number(v.toInt())};
    case QMetaType::Double: return std::pair{QString("Double"), QString::number(v.toDouble(), 'g', 15)};
    case QMetaType::Bool: return std::pair{QString("Boolean"), QString(v.toBool() ? "True" : "False")};
    // Dates and date-times are stored under the "String" tag, so they come back as text, not as
    // QDate or QDateTime.
    case QMetaType::QDate: return std::pair{QString("String"), EDiv::GData(db::textoData(v.toDate()))};
    case QMetaType::QDateTime: return std::pair{QString("String"), v.toDateTime().toString("dd-MM-yyyy HH:mm:ss")};
    default: return std::pair{QString("String"), v.toString()};
    }
}

QVariant lerComo(const QString& tipo, const QVariant& conteudo) {
    const QString t = conteudo.toString();
    if (tipo == "Currency") return QVariant::fromValue(Texto_Para_Moeda(t, ",", "."));
    if (tipo == "Integer" || tipo == "Long") {
        if (conteudo.isNull()) return QVariant();
        // trunc cuts toward zero: "3.7" reads back as 3 and "-3.7" as -3; a text that is not a
        // number reads as 0.
        double d = t.trimmed().toDouble();
        return tipo == "Integer" ? QVariant(int(std::trunc(d))) : QVariant(qint64(std::trunc(d)));
    }
    if (tipo == "Single") return QVariant(t.trimmed().toFloat());
    if (tipo == "Double") return QVariant(t.trimmed().toDouble());
    if (tipo == "Boolean") {
        QString b = t.trimmed().toLower();
        // The saved "True"/"False" are compared lowercased; "-1", "1" and "verdadeiro" are also
        // read as true, any other text as false.
        return QVariant(b == "true" || b == "-1" || b == "1" || b == "verdadeiro");
    }
    // "String" and any unknown tag answer the stored text as it is.
    return QVariant(t);
}
} // namespace

bool UtilConfig_Div_Guarda_bln(const QString& strUtilizador, const QString& strNomeForme, const QString& strChave,
                               const QVariant& Conteudo) {
    auto valor = etiquetaETexto(Conteudo);
    if (!valor || !ConnEmpresa.aberta()) return false;
    // Every saved row is stamped with the time Get_DataSysServer answers; without that time
    // nothing is saved.
    auto agora = Get_DataSysServer(ConnEmpresa);
    if (!agora) return false;
    const QVariantList chave = {strUtilizador, strNomeForme, strChave};
    // The second pass serves a lost race: after a duplicate-key insert it reads the row again and
    // updates it. A second duplicate falls out of the loop and answers false.
    for (int tentativa = 0; tentativa < 2; ++tentativa) {
        db::Recordset rs = ConnEmpresa.abrirRs(kSelecao, chave);
        if (!rs.aberto()) return false;
        if (!rs.eof()) {
            QVariant n = rs.valor(0);
            rs.fechar();
            return ConnEmpresa.atualizarLinha("UtilConfig_Div", "NumRegisto", n,
                                              {{"Conteudo", valor->second},
                                               {"TipoConteudo", valor->first},
                                               {"DataSys", *agora}});
        }
        rs.fechar();
        if (ConnEmpresa.inserirLinha("UtilConfig_Div", {{"Utilizador", strUtilizador},
                                                         {"NomeForm", strNomeForme},
                                                         {"Chave", strChave},
                                                         {"Conteudo", valor->second},
                                                         {"TipoConteudo", valor->first},
                                                         {"DataSys", *agora}}))
            return true;
        // Another workstation added the row in the meantime: rewrite it.
        if (ConnEmpresa.lastError().tipo != db::TipoErro::ChaveDuplicada) return false;
    }
    return false;
}

QVariant UtilConfig_Div_Retorna_var(const QString& strUtilizador, const QString& strNomeForme,
                                    const QString& strChave, const QVariant& strDefault) {
    if (!ConnEmpresa.aberta()) return QVariant();
    // r starts as empty text, so a missing row answers "" when no default is given.
    QVariant r = QString();
    bool nuloNumerico = false;
    db::Recordset rs = ConnEmpresa.abrirRs(kSelecao, {strUtilizador, strNomeForme, strChave});
    if (!rs.eof()) {
        QString tipo = rs.texto(2);
        r = lerComo(tipo, rs.valor(1));
        // A NULL under "Integer" or "Long" comes back as NULL, default or not.
        nuloNumerico = rs.nulo(1) && (tipo == "Integer" || tipo == "Long");
    }
    rs.fechar();
    // The blank test works on the text, so a stored 0 or False is not blank and keeps its value
    // over a default.
    bool vazio = !r.isValid() || r.toString().trimmed().isEmpty();
    // E.g. a stored "" under "String" with default 5 answers 5, while a NULL under "Long" answers
    // NULL even with that default.
    if (strDefault.isValid() && !strDefault.isNull() && vazio && !nuloNumerico) r = strDefault;
    return r;
}

QVariant LimpaCamposNulos(db::Ligacao& Coneccao, const QString& strTabela, qint64 lngNumRegisto,
                          const QString& strSQL_AND, bool blnMostra_prgMenu, const QVariantList& parametros) {
    if (!Coneccao.aberta()) return {};
    auto tabela = Coneccao.nomeTabela(strTabela);
    if (!tabela) return {};
    const db::Dialecto& d = Coneccao.dialecto();
    const QString chave = ColunaChave(*tabela);
    QString condicao;
    QVariantList params;
    // A non-zero row number wins: strSQL_AND and parametros are then left out of the select. With
    // neither, every row is selected.
    if (lngNumRegisto != 0) {
        condicao = " WHERE " + d.citar(chave) + " = ?";
        params << lngNumRegisto;
    } else if (!strSQL_AND.trimmed().isEmpty()) {
        // "> 0" gives strSQL_AND, which begins with "and", a condition to join onto.
        condicao = " WHERE " + d.citar(chave) + " > 0 " + strSQL_AND;
        params = parametros;
    }
    if (blnMostra_prgMenu) {
        QString campo;
        // The bar's length is the count of the rows strSQL_AND picks, with parametros.
        prgMenu(true, ContaRegistos_lng(*tabela, campo, strSQL_AND, &Coneccao, QString(), false, parametros));
    }
    // The fields to clean, with what each one takes in place of NULL.
    QList<QPair<QString, QVariant>> campos;
    for (const db::InfoCampo& c : Coneccao.colunas(*tabela)) {
        if (EColunaChave(c.nome) || c.nome.compare("CONFPASSA", Qt::CaseInsensitive) == 0) continue;
        switch (c.tipo) {
        case db::TipoCampo::Inteiro:
        case db::TipoCampo::Decimal:
        case db::TipoCampo::Moeda:
        case db::TipoCampo::Booleano: campos << QPair<QString, QVariant>{c.nome, 0}; break;
        case db::TipoCampo::Texto: campos << QPair<QString, QVariant>{c.nome, QString()}; break;
        default: break; // dates and binary fields keep their NULLs
        }
    }
    // The static cursor gives recordCount before the loop and a fixed list of keys while those
    // rows are updated.
    db::Recordset rs =
        Coneccao.abrirRs("SELECT " + d.citar(chave) + " FROM " + d.citar(*tabela) + condicao, params, db::Cursor::Estatico);
    // A transaction is begun only when there are rows and none is open; inside a caller's
    // transaction the updates join it, and commit or rollback are left to the caller.
    bool propria = rs.recordCount() > 0 && !Coneccao.emTransacao() && Coneccao.iniciarTransacao();
    bool ok = rs.erro().ok();
    for (; ok && !rs.eof(); rs.moveNext()) {
        if (blnMostra_prgMenu) prgMenu_Value();
        for (const auto& [nome, valor] : campos)
            if (!Coneccao.executar("UPDATE " + d.citar(*tabela) + " SET " + d.citar(nome) + " = ? WHERE " +
                                       d.citar(chave) + " = ? AND " + d.citar(nome) + " IS NULL",
                                   {valor, rs.valor(0)})) {
                ok = false;
                break;
            }
    }
    // Taken now because the commit and rollback below replace lastError.
    db::Erro erro = Coneccao.lastError();
    if (propria) {
        // All or nothing: a failed update or commit leaves no row half-cleaned
        // and no transaction open.
        if (ok && !Coneccao.confirmarTransacao()) {
            ok = false;
            erro = Coneccao.lastError();
        }
        // Reached after a failed loop or a failed commit; a rollback error replaces the saved one
        // only if the transaction is still open afterwards.
        if (Coneccao.emTransacao() && !Coneccao.anularTransacao() && Coneccao.emTransacao())
            erro = Coneccao.lastError();
    }
    if (blnMostra_prgMenu) prgMenu(false, 0);
    if (!ok) {
        reportarErroDb(erro, QStringLiteral("Limpa Campos Nulos"), *tabela);
        // Puts the reported failure back on the connection, so the caller reads it through
        // lastError.
        Coneccao.definirErro(erro);
        // false marks a failure; success answers an invalid QVariant, not true.
        return false;
    }
    return {};
}

bool Ver_Se_Existe_Tabela_bln(const QString& strNomeTabela, db::Ligacao& Conn) {
    return Existe_Tabela(Conn, strNomeTabela);
}

} // namespace Kilmo
