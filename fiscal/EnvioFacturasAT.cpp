// Invoice sending: one client invoice, credit or debit note to the
// authority's invoice service; the outcome is kept on the document's row.
#include "core/EDivPassword.h"
#include "core/Erros.h"
#include "core/KilmoConsultas.h"
#include "core/KilmoServidorData.h"
#include "fiscal/ComponenteAT.h"
#include "fiscal/RespostasAT.h"
#include "fiscal/frmEnviarDocSaft_WebService.h"

#include <QApplication>
#include <QLabel>

namespace {
using ComponenteAT::kSerieCliente;
using ComponenteAT::kSeriePublica;

// Amounts in ten-thousandths, as the currency type keeps them.
qint64 moeda(const QVariant& v) { return qRound64(v.toDouble() * 10000.0); }
// moeda and dobro move between doubles and whole ten-thousandths, so 12.34567 becomes 123457 and
// comes back as 12.3457. Each group's net is worked out on these integers.
double dobro(qint64 m) { return double(m) / 10000.0; }

// One of the document's four VAT groups. An empty codigo marks an unused group, whose tipo, regiao
// and codigoAT then stay empty.
struct GrupoIVA {
    QString codigo, motivo, tipo, codigoAT, regiao;
    qint64 liquido = 0, iva = 0, taxa = 0;
};

// The document is found by its day, whatever time its date column holds.
QString diaSeguinte(const QString& data) {
    // Gives the day after the first ten characters, used as the exclusive upper bound of the
    // document search. A date column holding any time of that day therefore still falls inside
    // [day, next day).
    return QDate::fromString(data.left(10), "yyyy-MM-dd").addDays(1).toString("yyyy-MM-dd");
}
} // namespace

// Sends the client document named by strTipo, strNumero and strPData over ConnEnvio. Every exit
// after the wait cursor goes through terminarEnvio, which receives true only when the authority
// answers with code 0.
void frmEnviarDocSaft_WebService::enviarFactura() {
    lblResposta_Cod->clear();
    lblResposta_Desc->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Relatorio("A Enviar o documento para o servidor da AT.\r\nAguarde por favor...");
    db::Ligacao& c = *ConnEnvio;
    const QString nl = c.dialecto().semBloqueio();

    QString subUtilizador, password, contribuinteEmpresa;
    {
        db::Recordset p = c.abrirRs("SELECT COALESCE(DesactivaEnvioTempoReal, 0) AS DesactivaEnvioTempoReal, "
                                    "COALESCE(Saft_WebPassword, '') AS Saft_WebPassword, "
                                    "COALESCE(Saft_WebSubUtilizador, '') AS Saft_WebSubUtilizador, "
                                    "ContribuinteEmpresa FROM ParamGeral");
        // A missing settings row or a set disable flag ends the send before any request or write.
        if (!p.aberto() || p.eof()) {
            Relatorio("Sem ParamGeral!");
            return terminarEnvio(false);
        }
        if (p.valor(0).toInt() != 0) {
            Relatorio("Modo de Envio desactivado");
            return terminarEnvio(false);
        }
        // A password that cannot be decrypted becomes empty and is sent as it is.
        password = EDiv::Decrypt_Novo(p.valor(1).toString()).value_or(QString());
        subUtilizador = p.valor(2).toString();
        contribuinteEmpresa = p.valor(3).toString();
    }
    QString classificacao;
    int autoFacturacao = 0;
    {
        db::Recordset t = c.abrirRs("SELECT TipoMovClassifica, AutoFacturacao FROM TabTipoMov WHERE Codigo = ?", {strTipo});
        if (t.aberto() && !t.eof()) {
            classificacao = t.valor(0).toString();
            autoFacturacao = t.valor(1).toInt();
        }
    }
    // FR documents go out as FT. A missing type row leaves the classification empty, which this
    // check refuses.
    if (classificacao == "FR") classificacao = "FT";
    if (!QStringList{"FT", "FS", "NC", "ND"}.contains(classificacao)) {
        Relatorio("Tipo de Movimento sem enquadramento!");
        return terminarEnvio(false);
    }
    if (autoFacturacao == 1) {
        Relatorio(QString::fromUtf8("Tipo de Autofacturação. Não pode ser enviado."));
        return terminarEnvio(false);
    }

    // This first entry holds five columns in one text, so the four groups' nine columns each begin
    // from position 5.
    QStringList campos = {"M.NumRegisto, M.Data, M.Contribuinte, M.Pais, M.Armazem"};
    QString juncoes;
    for (int g = 1; g <= 4; ++g) {
        const QString n = QString::number(g);
        campos << "M.TabIva" + n + ", M.TaxIva" + n + ", M.Valor" + n + ", M.Desconto" + n + ", M.ValIva" + n +
                      ", M.TabIva" + n + "MotivoIse, I" + n + ".Saft_TaxType, I" + n + ".Saft_TaxCountryRegion, I" +
                      n + ".Saft_TaxCode";
        juncoes += "\rLEFT OUTER JOIN TabIva I" + n + " ON I" + n + ".Codigo = M.TabIva" + n;
    }
    campos << "M.TotalDoc";
    db::Recordset d = c.abrirRs("SELECT " + campos.join(",\r") + "\rFROM MovCliente M" + nl + juncoes +
                                    "\rWHERE M.Tipo = ? AND M.Numero = ? AND M.Data >= ? AND M.Data < ?",
                                {strTipo, strNumero, strPData, diaSeguinte(strPData)});
    if (!d.aberto() || d.eof()) {
        Relatorio(QString::fromUtf8("Documento não encontrado!"));
        return terminarEnvio(false);
    }
    const qint64 numRegisto = d.valor(0).toLongLong();
    const QString data = d.valor(1).toString().left(10);
    const QString contribuinte = d.valor(2).toString(), pais = d.valor(3).toString();
    const QString armazem = d.valor(4).toString();
    GrupoIVA grupos[4];
    for (int g = 0; g < 4; ++g) {
        // Group g occupies positions 5 + 9g to 13 + 9g: code, rate, value, discount, VAT and
        // exemption reason, then the three TabIva fields. Group 4 ends at 40, and TotalDoc sits at
        // 41.
        const int b = 5 + g * 9;
        GrupoIVA& x = grupos[g];
        x.codigo = d.valor(b).toString();
        x.taxa = moeda(d.valor(b + 1));
        x.liquido = moeda(d.valor(b + 2)) - moeda(d.valor(b + 3));
        x.iva = moeda(d.valor(b + 4));
        x.motivo = d.valor(b + 5).toString();
        // A non-blank exemption reason that does not start with M is sent as M99; a blank one
        // stays blank.
        if (!x.motivo.trimmed().isEmpty() && !x.motivo.trimmed().startsWith('M')) x.motivo = "M99";
        if (!x.codigo.isEmpty()) {
            x.tipo = d.valor(b + 6).toString();
            x.regiao = d.valor(b + 7).toString();
            x.codigoAT = d.valor(b + 8).toString();
        }
    }
    const qint64 totalDoc = moeda(d.valor(41));
    bool semCodigos = true;
    for (const GrupoIVA& g : grupos) semCodigos = semCodigos && g.codigo.trimmed().isEmpty();
    // When no group has a code, the whole document total goes out as one exempt group. It uses
    // code SC, type IVA and AT code ISE, with the region taken from the warehouse's
    // ClassificacaoIvaIsento.
    if (semCodigos) {
        grupos[0].codigo = "SC";
        grupos[0].liquido = totalDoc;
        grupos[0].tipo = "IVA";
        grupos[0].regiao = Procura_Campo("Armazens", "ClassificacaoIvaIsento", "Codigo", armazem, QString(), c);
        grupos[0].codigoAT = "ISE";
    }

    std::unique_ptr<WSFacturasAT> ws = ComponenteAT::criarFacturas();
    bool aceite = false;
    // Writes the outcome on the row found by NumRegisto. A failed write is reported only for an
    // accepted reply; every other outcome was already shown through resposta before this call.
    auto guardar = [&](int envio, int32_t codigo, const QString& descricao, const QString& quando) {
        if (c.executar("UPDATE MovCliente SET Saft_Envio = ?, Saft_DataEnvio = ?, Saft_RetornoAT_Cod = ?, "
                       "Saft_RetornoAT_Desc = ? WHERE NumRegisto = ?",
                       {envio, quando, codigo, Updates::semApostrofo(descricao), numRegisto}) ||
            envio != 1)
            return;
        // An accepted reply is never lost without a word.
        QString texto = QString::fromUtf8("A AT aceitou o documento %1 %2 de %3 (código %4), mas a resposta não "
                                          "pôde ser guardada no documento: %5")
                            .arg(strTipo, strNumero, strPData, QString::number(codigo), c.lastError().mensagem);
        QString caption = windowTitle(), opcao = "EnviarFacturas";
        PesquisaTabelas::Erros(c.lastError().nativo, texto, caption, opcao);
    };
    // No reply: the failure is shown and kept on the document with the time.
    auto falhou = [&](const FalhaAT& f) {
        const auto agora = Kilmo::Get_DataSysServer(c);
        resposta(f.numero, f.descricao);
        guardar(0, f.numero, f.descricao, agora ? agora->toString("yyyy-MM-dd HH:mm:ss") : QString());
    };
    // A component that cannot be created is recorded on the document in the same way as a missing
    // reply.
    if (!ws) {
        falhou(ComponenteAT::naoCriado("WSFacturasAT"));
        return terminarEnvio(false);
    }
    int32_t tempo = Procura_Campo("ParamGeral", "Saft_WebTimeOut", "", "", QString(), c).toInt();
    ws->DefineTimeOut(tempo);
    ws->IniciaDocumento();
    // Groups with a zero net add no line, which also leaves out unused groups.
    for (const GrupoIVA& g : grupos)
        if (g.liquido != 0)
            ws->AdicionaLinhaIVA({dobro(g.liquido), 0.0, dobro(g.iva), g.tipo, g.regiao, dobro(g.taxa), g.motivo});
    const QVariantList valores = {false,           kSerieCliente,       kSeriePublica, subUtilizador, password,
                                  "N",             classificacao,       strTipo,       strNumero,     data,
                                  contribuinteEmpresa, contribuinte, dobro(totalDoc), pais};
    bool repetido = false;
    // At most two attempts are made. A first reply with code 9, 10 or 11 adjusts the clock through
    // acertarRelogio and resends once; acceptance, any other code, a missing reply or a second
    // reply ends the loop. Each reply is shown and stored before that choice is made.
    for (;;) {
        const std::optional<RespostaFacturaAT> r = ws->EnviaFactura(valores);
        if (!r) {
            falhou(ws->falha());
            break;
        }
        const auto agora = Kilmo::Get_DataSysServer(c);
        const QString quando = agora ? agora->toString("yyyy-MM-dd HH:mm:ss") : QString();
        resposta(r->CodigoRetorno, Updates::Mensagem_Erro_AT_str(r->CodigoRetorno, r->DescricaoRetorno,
                                                                 blnDocumentoTransporte));
        aceite = r->CodigoRetorno == 0;
        guardar(aceite ? 1 : 0, r->CodigoRetorno, r->DescricaoRetorno, quando);
        if (aceite || repetido || r->CodigoRetorno < 9 || r->CodigoRetorno > 11) break;
        repetido = true;
        acertarRelogio(*ws);
    }
    terminarEnvio(aceite);
}
