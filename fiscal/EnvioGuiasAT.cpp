// Transport-document sending: one client or supplier document to the
// authority's transport-document service (an annulled one from its copy in
// the LOG_ tables); the outcome is kept on the document's row.
#include "core/EDivPassword.h"
#include "core/Erros.h"
#include "core/KilmoServidorData.h"
#include "core/KilmoValidacao.h"
#include "fiscal/ComponenteAT.h"
#include "fiscal/RespostasAT.h"
#include "fiscal/frmEnviarDocSaft_WebService.h"
#include "ui/EDivFormularios.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QRegularExpression>

namespace {
using ComponenteAT::kSerieCliente;
using ComponenteAT::kSeriePublica;
using ComponenteAT::kSerieTestes;
// Compared as text with the document's VersaoApp, so versions order correctly only when both have
// this same twelve-character zero-padded form.
const QString kVersaoMinima = "000400000234";
const QString kForaDePortugal =
    "As moradas a reportar à AT tem que ser nacionais. Este documento não será reportado.";

QString ouDesconhecido(const QString& t) {
    return t.trimmed().isEmpty() ? QString("Desconhecido") : t;
}

// A stored date as "yyyy-mm-dd", whatever time a date column adds to it.
QString dia(const QVariant& v) {
    // Date values are formatted directly. A text whose eleventh character is a space or T after a
    // valid yyyy-MM-dd keeps only those ten characters; any other text comes back trimmed but
    // otherwise unchanged.
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.toDate().toString("yyyy-MM-dd");
    const QString t = v.toString().trimmed();
    if (t.size() > 10 && (t[10] == ' ' || t[10] == 'T') &&
        QDate::fromString(t.left(10), "yyyy-MM-dd").isValid())
        return t.left(10);
    return t;
}
// A stored hour as "HH:MM".
QString hora(const QVariant& v) {
    const QString t = v.toString().trimmed();
    static const QRegularExpression comSegundos(R"(^\d\d:\d\d:\d\d)");
    // "14:30:00" gives "14:30"; a text without seconds, such as "14:30", comes back as it is.
    return comSegundos.match(t).hasMatch() ? t.left(5) : t;
}
// The start or end of the transport "yyyy-mm-ddTHH:MM:00".
QString momento(const QVariant& data, const QVariant& h) {
    // Seconds are always sent as 00, so a stored hour of 08:15:59 becomes T08:15:00.
    return dia(data) + "T" + hora(h) + ":00";
}

// The first of a line's four values that is missing, named for the user.
QString faltaNaLinha(const QVariantList& l) {
    // Description and unit must be non-blank, while quantity and price need only be non-null, so
    // zero passes. The fifth value, the guide reference, is not checked.
    auto vazio = [&](int i) { return l[i].isNull() || l[i].toString().trimmed().isEmpty(); };
    if (vazio(0)) return QString::fromUtf8("descrição");
    if (l[1].isNull()) return "quantidade";
    if (vazio(2)) return "unidade";
    if (l[3].isNull()) return QString::fromUtf8("preço");
    return {};
}
} // namespace

// Sends the document named by strTipo, strNumero and strAnoDoc over ConnEnvio. Each refusal ends
// through terminarEnvio with a message, and the final call passes true only for an accepted
// document.
void frmEnviarDocSaft_WebService::enviarGuia() {
    lblResposta_Cod->clear();
    lblResposta_Desc->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Relatorio("A Enviar o documento de Transporte para o servidor da AT.\r\nAguarde por favor...");
    db::Ligacao& c = *ConnEnvio;
    const QString nl = c.dialecto().semBloqueio();
    auto recusar = [this](const QString& mensagem) { terminarEnvio(false, mensagem); };

    // The company's settings.
    db::Recordset p = c.abrirRs(
        "SELECT NomeEmpresa, MoradaEmpresa, CodPostEmpresa, LocalidadeEmpresa, PaisEmpresa, "
        "ContribuinteEmpresa, "
        "COALESCE(Transp_DesactivaEnvioTempoReal, 0) AS Transp_DesactivaEnvioTempoReal, "
        "COALESCE(Transp_WebPassword, '') AS Transp_WebPassword, "
        "COALESCE(Transp_WebSubUtilizador, '') AS Transp_WebSubUtilizador, "
        "COALESCE(Transp_WebTimeout, 5) AS Transp_WebTimeout, Transp_DataIniReporte, Transp_ModoReporte, "
        "Transp_ActivaLog FROM ParamGeral" +
        nl);
    if (!p.aberto() || p.eof()) return recusar("Sem ParamGeral");
    // A null reporting mode is allowed; any set mode other than 2 is refused.
    if (!p.nulo(11) && p.valor(11).toInt() != 2) return recusar("Modo de Envio não é por WEB");
    if (p.valor(6).toInt() != 0) return recusar("Modo de Envio desactivado");
    QString nomeEmpresa = p.texto(0), moradaEmpresa = p.texto(1), codPostEmpresa = p.texto(2),
            localidadeEmpresa = p.texto(3), paisEmpresa = p.texto(4), contribuinteEmpresa = p.texto(5);
    const QString password = EDiv::Decrypt_Novo(p.texto(7)).value_or(QString());
    const QString subUtilizador = p.texto(8);
    // The timeout defaults to 5 through COALESCE when unset.
    const int32_t tempo = p.valor(9).toInt();
    const QVariant dataIniReporte = p.valor(10);
    const bool activaLog = p.valor(12).toInt() == 1;
    p.fechar();
    // This test is case-sensitive and runs before the country is upper-cased further down.
    if (paisEmpresa != "PT") return recusar("Sem País Definido nos Parâmetros Gerais");

    // The movement type.
    int enviaAT = 0, autoFacturacao = 0, guiaTransp = 0, contaTerceiros = 0;
    QString classificacao, modulo;
    {
        db::Recordset t =
            c.abrirRs("SELECT TipoMovClassifica, Modulo, DocTranspEnviaAT, DocContaTerc, GuiaTransp, "
                      "AutoFacturacao FROM TabTipoMov" +
                          nl + " WHERE Codigo = ?",
                      {strTipo});
        if (t.aberto() && !t.eof()) {
            classificacao = t.texto(0);
            modulo = t.texto(1);
            enviaAT = t.valor(2).toInt();
            contaTerceiros = t.valor(3).toInt();
            guiaTransp = t.valor(4).toInt();
            autoFacturacao = t.valor(5).toInt();
        }
    }
    // A missing type row leaves every flag at 0, so such a document is refused here.
    if (enviaAT == 0) return recusar("Tipo de Movimento não é para reportar à AT.");
    if (autoFacturacao == 1)
        return recusar(QString::fromUtf8("Tipo de Autofacturação. Não pode ser enviado."));
    if (!QStringList{"GR", "GT", "GA", "GC", "GD"}.contains(classificacao))
        return recusar("Tipo de Movimento sem enquadramento");
    if (modulo != "FC" && modulo != "FF")
        return recusar(QString::fromUtf8("Módulo desconhecido -> ") + modulo);
    // FC documents belong to a client and FF documents to a supplier. The letter selects the
    // tables and is also sent to the service as cliFor.
    const QString cliFor = modulo == "FC" ? "C" : "F";

    // The document, its transport data and its lines: an annulled document
    // from its copies, the lines of a guide type from the guides' history.
    const QString tabela =
        (blnDocAnulado ? "LOG_" : "") + QString(cliFor == "C" ? "MovCliente" : "MovFornece");
    const QString linhas = blnDocAnulado     ? "LOG_MovProduto"
                           : guiaTransp != 0 ? "HistoricoGuias"
                                             : "MovProduto";
    // The status sent to the service is A for annulled, T for a third-party-account type and N
    // otherwise; annulment takes precedence over third-party.
    const QString estado = blnDocAnulado ? "A" : contaTerceiros == 1 ? "T" : "N";
    // Positions are 0 NumRegMov; 1 to 3 taxpayer, description and plate; 4 prior AT code; 5
    // VersaoApp; 6 to 9 the third party's address; 10 to 13 transport start and end; 14 to 17
    // loading; 18 to 21 unloading; 22 to 26 the line. There is one row per line, so a document
    // without lines or without transport data is not found.
    const QString sql =
        "SELECT M.NumRegisto AS NumRegMov, M.Contribuinte, M.Descricao, M.Matricula, "
        "COALESCE(M.ATDocCodeID, '') AS MATDocCodeID, M.VersaoApp,\r"
        "M.Morada AS Terc_Morada, M.Local AS Terc_Local, M.CodPostal AS Terc_CodPost, M.Pais AS Terc_Pais,\r"
        "D.Data_Inicio, D.Hora_Inicio, D.Data_Fim, D.Hora_Fim,\r"
        "COALESCE(D.Carga_Morada, '') AS Carga_Morada, COALESCE(D.Carga_Localidade, '') AS "
        "Carga_Localidade,\r"
        "COALESCE(D.Carga_CodPostal, '') AS Carga_CodPostal, COALESCE(D.Carga_Pais, '') AS Carga_Pais,\r"
        "COALESCE(D.Descarga_Morada, '') AS Descarga_Morada, COALESCE(D.Descarga_Localidade, '') AS "
        "Descarga_Localidade,\r"
        "COALESCE(D.Descarga_CodPostal, '') AS Descarga_CodPostal, COALESCE(D.Descarga_Pais, '') AS "
        "Descarga_Pais,\r"
        "L.Descricao AS Pro_Desc, L.QuantNormal AS Pro_Quant, L.Unidade AS Pro_Uni, L.Preco AS Pro_Preco, "
        "COALESCE(L.GuiaRef, '') AS Pro_GuiaRef\r"
        "FROM " +
        tabela + " M" + nl +
        "\r"
        "INNER JOIN " +
        (cliFor == "C" ? "Clientes" : "Fornece") +
        " E ON E.Codigo = M.Codigo\r"
        "INNER JOIN DadosTransporte D ON D.Tipo = M.Tipo AND D.Numero = M.Numero AND D.Ano = M.Ano\r"
        "INNER JOIN " +
        linhas + " L" + nl +
        " ON L.Tipo = M.Tipo AND L.Numero = M.Numero AND L.Ano = M.Ano\r"
        "WHERE M.Tipo = ? AND M.Numero = ? AND M.Ano = ?\r"
        "ORDER BY L.NumRegisto";

    // Writes the DadosTransporte row that the query's inner join needs, using the document date
    // and its DataSys hour as the start. Its result is ignored: it reports its own failures, and
    // an existing row is left as it is.
    CompletaDadosTransporte(c, cliFor, strTipo, strNumero, strAnoDoc, true);

    // A component that cannot be created is one that is not installed: the
    // document is refused as when the service cannot be reached, after the
    // checks of the document itself.
    std::unique_ptr<WSGuiasAT> guias = ComponenteAT::criarGuias();
    std::unique_ptr<WSFacturasAT> facturas = ComponenteAT::criarFacturas();
    const bool instalado = guias && facturas;
    if (guias) guias->DefineTimeOut(tempo);

    db::Recordset d = c.abrirRs(sql, {strTipo, strNumero, strAnoDoc});
    if (!d.aberto() || d.eof()) return recusar(QString::fromUtf8("Documento não Encontrado"));
    // A live document that already holds an AT code was already accepted, so it is refused. For an
    // annulled document, this code is sent on to the service as codigoAnterior.
    const QString codigoAnterior = d.texto(4);
    if (!blnDocAnulado && !codigoAnterior.isEmpty())
        return recusar(QString::fromUtf8("Documento já tem o campo (ATDocCodeID) preenchido"));
    // A null VersaoApp passes; only documents with a recorded, lower version are refused.
    if (!d.nulo(5) && d.texto(5) < kVersaoMinima)
        return recusar(QString::fromUtf8("O Documento foi processado antes da versão 4.0.234"));
    const qint64 numRegMov = d.valor(0).toLongLong();
    const QString contribuinte = d.texto(1), descricao = d.texto(2), matricula = d.texto(3);
    QString tercMorada = d.texto(6), tercLocal = d.texto(7), tercCodPost = d.texto(8), tercPais = d.texto(9);
    QString carga[4], descarga[4];
    for (int i = 0; i < 4; ++i) {
        carga[i] = d.texto(14 + i);
        descarga[i] = d.texto(18 + i);
    }
    const QString inicio = momento(d.valor(10), d.valor(11));
    // The end is sent only when both its date and its hour are non-blank; otherwise it goes as an
    // empty text.
    const QString fim = d.texto(12).trimmed().isEmpty() || d.texto(13).trimmed().isEmpty()
                            ? QString("")
                            : momento(d.valor(12), d.valor(13));
    // Every line must say what goes, how much of it, in what unit and at what
    // price: a document with an incomplete line is not sent at all.
    for (int n = 1; !d.eof(); ++n, d.moveNext()) {
        const QVariantList l = {d.valor(22), d.valor(23), d.valor(24), d.valor(25), d.valor(26)};
        const QString falta = faltaNaLinha(l);
        if (!falta.isEmpty())
            return recusar(
                QString::fromUtf8("A linha %1 do documento não tem %2: o documento não pode ser enviado.")
                    .arg(n)
                    .arg(falta));
        if (guias)
            guias->AdicionaLinha(
                {l[0].toString(), l[1].toDouble(), l[2].toString(), l[3].toDouble(), l[4].toString()});
    }
    d.fechar();

    // Compared as text, which orders by date only while strPData is in the same yyyy-MM-dd form
    // that dia produces.
    if (!dataIniReporte.isNull() && strPData < dia(dataIniReporte))
        return recusar("Data inferior à data do Transporte");
    if (!instalado || !Updates::Ligacao_Internet_AT_bln())
        return recusar(QString::fromUtf8("Sem ligação à Internet!"));
    // The server time is read once, so every write of this send, including one after a retry,
    // carries the same time. Without a server time it is empty.
    const auto agora = Kilmo::Get_DataSysServer(c);
    const QString quando = agora ? agora->toString("yyyy-MM-dd HH:mm:ss") : QString();
    const bool modoTeste = EDiv::ISDesign();

    paisEmpresa = paisEmpresa.toUpper();
    tercPais = tercPais.toUpper();
    carga[3] = carga[3].toUpper();
    descarga[3] = descarga[3].toUpper();
    // Countries are upper-cased and postal codes passed through Kilmo::ValidaCodPostal4_3 before
    // both the country test and the request use them.
    codPostEmpresa = Kilmo::ValidaCodPostal4_3(codPostEmpresa);
    tercCodPost = Kilmo::ValidaCodPostal4_3(tercCodPost);
    carga[2] = Kilmo::ValidaCodPostal4_3(carga[2]);
    descarga[2] = Kilmo::ValidaCodPostal4_3(descarga[2]);

    // One statement for every outcome; false when the row could not be written.
    auto guardar = [&](int envio, int32_t codigo, const QString& texto, const QString* codigoAT) {
        QString s = "UPDATE " + tabela +
                    " SET Saft_Envio = ?, Saft_DataEnvio = ?, Saft_RetornoAT_Cod = ?, "
                    "Saft_RetornoAT_Desc = ?";
        QVariantList v = {envio, quando, codigo, Updates::semApostrofo(texto)};
        if (codigoAT) {
            s += ", ATDocCodeID = ?";
            v << *codigoAT;
        }
        v << numRegMov;
        return c.executar(s + " WHERE NumRegisto = ?", v);
    };

    // If any of the company, third-party, loading or unloading countries is not PT, the document
    // is stored with outcome -1000 and kForaDePortugal. It is then refused without a request.
    if (paisEmpresa != "PT" || tercPais != "PT" || carga[3] != "PT" || descarga[3] != "PT") {
        guardar(0, -1000, kForaDePortugal, nullptr);
        return recusar("Este documento não pode ser enviado porque o Pais não é PT");
    }
    // Passed to EnviaGuia in this order. modoTeste picks both the first value and the test series.
    const QVariantList valores = {modoTeste,
                                  modoTeste ? kSerieTestes : kSerieCliente,
                                  kSeriePublica,
                                  subUtilizador,
                                  password,
                                  contribuinteEmpresa,
                                  nomeEmpresa,
                                  ouDesconhecido(moradaEmpresa),
                                  ouDesconhecido(localidadeEmpresa),
                                  codPostEmpresa,
                                  paisEmpresa,
                                  strTipo,
                                  strNumero,
                                  strPData,
                                  codigoAnterior,
                                  estado,
                                  classificacao,
                                  cliFor,
                                  contribuinte,
                                  descricao,
                                  ouDesconhecido(tercMorada),
                                  ouDesconhecido(tercLocal),
                                  tercCodPost,
                                  tercPais,
                                  carga[0],
                                  carga[1],
                                  carga[2],
                                  carga[3],
                                  descarga[0],
                                  descarga[1],
                                  descarga[2],
                                  descarga[3],
                                  inicio,
                                  fim,
                                  matricula};

    bool aceite = false, repetido = false;
    for (;;) {
        // With the log on, every reply is logged first, whatever its code.
        const std::optional<RespostaGuiaAT> r = guias->EnviaGuia(valores);
        if (r && activaLog)
            Regista_DocTranspATRet(c, r->CodigoRetorno, Updates::semApostrofo(r->DescricaoRetorno), *guias);
        if (!r) {
            resposta(guias->falha().numero, guias->falha().descricao);
            guardar(0, guias->falha().numero, guias->falha().descricao, nullptr);
            break;
        }
        // A code of -100 counts as success: it is shown and stored as 0 and accepts the document
        // even without an AT code. Code 0 accepts only with a non-blank AT code; code 0 with a
        // blank one is stored as not sent and ends the loop.
        const int32_t codigo = r->CodigoRetorno == -100 ? 0 : r->CodigoRetorno;
        resposta(codigo, Updates::Mensagem_Erro_AT_str(r->CodigoRetorno, r->DescricaoRetorno,
                                                       blnDocumentoTransporte));
        if (r->CodigoRetorno == -100 || (codigo == 0 && !r->CodigoDocumentoAT.trimmed().isEmpty())) {
            aceite = true;
            // Only an accepted document stores its AT code. This write's result decides whether
            // the failure report below runs.
            if (!guardar(1, 0, r->DescricaoRetorno, &r->CodigoDocumentoAT)) {
                // An accepted document whose answer could not be kept: say so,
                // and keep the answer in the reply log all the same.
                const db::Erro erro = c.lastError();
                QString texto =
                    QString::fromUtf8("A AT aceitou o documento de transporte %1 %2/%3 com o código "
                                      "\"%4\", mas a resposta não pôde ser guardada no documento: %5")
                        .arg(strTipo, strNumero, strAnoDoc, r->CodigoDocumentoAT, erro.mensagem);
                QString caption = windowTitle(), opcao = "EnviarGuias";
                PesquisaTabelas::Erros(erro.nativo, texto, caption, opcao);
                // This keeps the AT code in the reply log even when the document row could not
                // hold it; with the log on, the reply was already logged above.
                if (!activaLog)
                    Regista_DocTranspATRet(c, r->CodigoRetorno, Updates::semApostrofo(r->DescricaoRetorno),
                                           *guias);
            }
            break;
        }
        guardar(0, codigo, r->DescricaoRetorno, nullptr);
        // Codes 9 to 11 on the first reply adjust the clock through the invoice component, copy
        // its offset to the guide component and resend once. Anything else ends the loop.
        if (repetido || codigo < 9 || codigo > 11) break;
        repetido = true;
        acertarRelogio(*facturas);
        guias->definirDesvioRelogio(facturas->desvioRelogio());
    }
    terminarEnvio(aceite, QString());
}
