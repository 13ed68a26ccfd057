#include "pricing/KilmoIvaCaixa.h"

#include "core/CaixaMensagem.h"
#include "core/KilmoConsultas.h"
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

bool entidadeEmRegime(const QString& cliFor, const QString& terceiro, db::Ligacao& lig) {
    if (cliFor == "C") return val("Clientes", "IvaCaixa", terceiro, lig) == 1;
    if (cliFor == "F") return val("Fornece", "IvaCaixa", terceiro, lig) == 1;
    return false;
}

} // namespace

bool IvaCaixa_EmRegimeIvaCaixa(db::Ligacao& Conn, const QString& strCliFor, const QString& strTerceiro,
                               const QString& strTipo) {
    const bool entidade = entidadeEmRegime(strCliFor, strTerceiro, Conn);
    return entidade && val("TabTipoMov", "IvaCaixa", strTipo, Conn) == 1;
}

bool IvaCaixa_ValidaIntervenientes(db::Ligacao& Conn, const QString& strCliFor, const QString& strTerceiro,
                                   const QString& strTipo) {
    if (strTipo.trimmed().isEmpty() || strTerceiro.trimmed().isEmpty()) return true;
    if (strCliFor == "C" && Procura_Campo("TabTipoMov", "AfectaCli", "Codigo", strTipo, QString(), Conn) == "NA")
        return true;
    if (strCliFor == "F" && Procura_Campo("TabTipoMov", "AfectaFor", "Codigo", strTipo, QString(), Conn) == "NA")
        return true;
    const bool entidade = entidadeEmRegime(strCliFor, strTerceiro, Conn);
    const bool tipo = val("TabTipoMov", "IvaCaixa", strTipo, Conn) == 1;
    if (entidade == tipo) return true;
    const QString titulo = "CONTROLO DE REGIME DE IVA DE CAIXA";
    const QString linhas = "\r\n\r\nTipo: " + strTipo + "\r\nEntidade: " + strTerceiro;
    if (tipo) {
        CaixaMensagem::mostrarComTitulo(titulo, "Não pode Utilizar este Tipo de Movimento para esta Entidade." + linhas,
                                        "informacao");
        return false;
    }
    CaixaMensagem::mostrarComTitulo(titulo, "Note que este Tipo de Movimento não está no Regime de IVA de Caixa." + linhas,
                                    "informacao");
    if (QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().compare("WQuorRest_PDA",
                                                                                        Qt::CaseInsensitive) == 0)
        return true;
    return frmMsgBox::Mensagem_int("Continuar o Processo?", 2, "&Sim", "&Não", false, QString(), QString(), nullptr,
                                   0) == 1;
}

std::optional<QString> IvaCaixa_DataVenc(db::Ligacao& Conn, const QString& strTipo, const QString& strPDataDoc) {
    if (val("TabTipoMov", "IvaCaixa", strTipo, Conn) == 0) return QString();
    db::Recordset rs = Conn.abrirRs("Select COALESCE(DataFinal,'') AS MDataFinal,COALESCE(NumMesesLiquidacao,0) AS "
                                    "MNumMesesLiquidacao from ParamGeral_IvaCaixa" +
                                        Conn.dialecto().semBloqueio() + " where DataInicial<=? order by NumRegisto",
                                    {strPDataDoc});
    if (!rs.aberto()) return std::nullopt;
    if (rs.eof()) return QString();
    const QString fim = rs.texto(0);
    if (!fim.isEmpty() && strPDataDoc > fim) return QString();
    const int meses = rs.valor(1).toInt();
    if (meses <= 0) return QString();
    const QDate data = QDate::fromString(strPDataDoc.trimmed().left(10), "yyyy-MM-dd");
    if (!data.isValid()) return std::nullopt;
    // QDate::addMonths keeps to the last day of a shorter month.
    return data.addMonths(meses).toString("yyyy-MM-dd");
}

} // namespace Kilmo
