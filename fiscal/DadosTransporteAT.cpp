// The transport data of a document sent as a transport document: one
// DadosTransporte row, from the document, its movement type and its
// warehouse's loading address.
#include "core/Erros.h"
#include "fiscal/frmEnviarDocSaft_WebService.h"

namespace {
// Reports the failure through the shared error form under this send's caption and the option name
// CompletaDadosTransporte. It then returns an invalid QVariant, which is what
// CompletaDadosTransporte hands back on any failure.
const QString kCaptionTransporte = "Envio do Documento à AT (Webservice)";

QVariant falhar(int32_t numero, QString descricao) {
    QString caption = kCaptionTransporte, opcao = "CompletaDadosTransporte";
    PesquisaTabelas::Erros(numero, descricao, caption, opcao);
    return {};
}
QString doisDigitos(int n) { return QString("%1").arg(n, 2, 10, QChar('0')); }
// A value the driver already gives as a date-time is used as it is; otherwise the first 19
// characters of its text are parsed. A time part of 9:05:30 gives "09:05", and a value that parses
// neither way gives an empty text.
QString horaMinuto(const QVariant& dataSys) {
    QDateTime d = dataSys.toDateTime();
    if (!d.isValid()) d = QDateTime::fromString(dataSys.toString().left(19), "yyyy-MM-dd HH:mm:ss");
    return d.isValid() ? doisDigitos(d.time().hour()) + ":" + doisDigitos(d.time().minute()) : QString("");
}
} // namespace

// Returns true both when there is nothing to write and after a row is written, and an invalid
// QVariant after a reported failure. enviarGuia calls it with DocsTransportePoeData true just
// before its query inner-joins DadosTransporte, so this row is what lets that join find the
// document.
QVariant frmEnviarDocSaft_WebService::CompletaDadosTransporte(db::Ligacao& connActiva, const QString& CliFor,
                                                              const QString& Tipo, const QString& Numero,
                                                              const QString& Ano, bool DocsTransportePoeData) {
    // The flag picks both the movement table and the entity table, so any other value is refused
    // before any SQL is built.
    if (CliFor != "C" && CliFor != "F")
        return falhar(5, "O documento " + Tipo + " " + Numero + "/" + Ano + " não é de cliente (\"C\") nem de "
                         "fornecedor (\"F\"): \"" + CliFor + "\".");
    const bool cliente = CliFor == "C";
    const QString mov = cliente ? "MovCliente" : "MovFornece";
    const QString nl = connActiva.dialecto().semBloqueio();
    // Result positions used below are 3 Data, 4 DataSys, 5 Armazem, 6 Codigo, 7 to 9 the
    // document's address, 10 and 11 the type's flags, and 12 the postal code's description. The
    // inner join to Clientes or Fornece drops a document whose entity is missing.
    const QString sql =
        "SELECT M.Tipo, M.Numero, M.Ano, M.Data, M.DataSys, M.Armazem, M.Codigo, M.Morada, M.CodPostal, M.Pais, "
        "T.TipoMovClassifica, T.AutoFacturacao, COALESCE(P.Descricao, '') AS CodPostalDesc\r"
        "FROM " + mov + " M" + nl + "\r"
        "INNER JOIN TabTipoMov T" + nl + " ON T.Codigo = M.Tipo\r"
        "INNER JOIN " + (cliente ? "Clientes" : "Fornece") + " E" + nl + " ON E.Codigo = M.Codigo\r"
        "LEFT OUTER JOIN v_TabPostal P" + nl + " ON P.Codigo = M.CodPostal\r"
        "WHERE M.Tipo = ? AND M.Numero = ? AND M.Ano = ?\r"
        "AND NOT EXISTS (SELECT 1 FROM DadosTransporte D WHERE D.Tipo = M.Tipo AND D.Numero = M.Numero "
        "AND D.Ano = M.Ano)";
    db::Recordset doc = connActiva.abrirRs(sql, {Tipo, Numero, Ano});
    if (!doc.aberto()) return falhar(connActiva.lastError().nativo, connActiva.lastError().mensagem);
    // No row means the document is absent, lacks its entity, or already has transport data. All
    // three count as done, so a second call writes nothing.
    if (doc.eof()) return true;

    // The warehouse's loading address; a missing warehouse or an empty field
    // gives empty texts.
    QString armazem[4];
    db::Recordset a = connActiva.abrirRs("SELECT Carga_Morada, Carga_Localidade, Carga_CodPostal, Carga_Pais FROM "
                                         "Armazens" + nl + " WHERE Codigo = ?",
                                         {doc.valor(5)});
    if (!a.aberto()) return falhar(connActiva.lastError().nativo, connActiva.lastError().mensagem);
    if (!a.eof())
        for (int i = 0; i < 4; ++i) armazem[i] = a.valor(i).toString();
    const QVariant wMorada = armazem[0], wLocalidade = armazem[1], wCodPostal = armazem[2], wPais = armazem[3];
    const QVariant dMorada = doc.valor(7), dCodPostal = doc.valor(8), dPais = doc.valor(9),
                   dLocalidade = doc.valor(12);
    // A client return (NC or GD) or a self-billing document carries goods from the document's
    // address to the warehouse. The two places therefore swap below, and neither side gets an
    // _Armazem column. Supplier documents never swap.
    const bool inverso =
        cliente && (doc.valor(10).toString() == "NC" || doc.valor(10).toString() == "GD" || doc.valor(11).toInt() == 1);

    QStringList colunas = {"Tipo", "Numero", "Ano", "Terceiro", "CliFor", "Hora_Inicio", "Data_Inicio", "Data_Fim",
                           "Hora_Fim", "Data_Recepcao", "Data_Entrega"};
    // Terceiro takes the entity code. With DocsTransportePoeData false the start hour and date are
    // stored as empty texts, and the end and delivery fields always start empty.
    QVariantList valores = {doc.valor(0), doc.valor(1), doc.valor(2), doc.valor(6), CliFor,
                            DocsTransportePoeData ? QVariant(horaMinuto(doc.valor(4))) : QVariant(""),
                            DocsTransportePoeData ? doc.valor(3) : QVariant(""), "", "", "", ""};
    const QString vazio("");
    auto por = [&](const QString& c, const QVariant& v) {
        colunas << c;
        valores << v;
    };
    // The place the goods leave from and the place they go to.
    auto lugar = [&](const QString& lado, const QVariant& morada, const QVariant& localidade,
                     const QVariant& codPostal, const QVariant& pais) {
        por(lado + "_EntregaID", vazio);
        if (!inverso) por(lado + "_Armazem", vazio);
        por(lado + "_ArmazemDescricao", vazio);
        por(lado + "_Localizacao", vazio);
        por(lado + "_CodPostal", codPostal);
        por(lado + "_Rua", vazio);
        por(lado + "_Policia", vazio);
        por(lado + "_Morada", morada);
        por(lado + "_Localidade", localidade);
        por(lado + "_Distrito", vazio);
        por(lado + "_Pais", pais);
    };
    if (inverso) {
        lugar("Carga", dMorada, dLocalidade, dCodPostal, dPais);
        lugar("Descarga", wMorada, wLocalidade, wCodPostal, wPais);
    } else {
        lugar("Carga", wMorada, wLocalidade, wCodPostal, wPais);
        lugar("Descarga", dMorada, dLocalidade, dCodPostal, dPais);
    }
    // The absence test and the insert are one statement: two callers at the
    // same moment never write two rows.
    QStringList marcas;
    // Markers are counted before the three keys are appended, so they match the columns while the
    // keys fill the NOT EXISTS test. Without the swap that gives 11 + 2 × 11 = 33 columns and 36
    // values; with it, 31 and 34.
    for (int i = 0; i < colunas.size(); ++i) marcas << "?";
    valores << doc.valor(0) << doc.valor(1) << doc.valor(2);
    if (!connActiva.executar("INSERT INTO DadosTransporte (" + colunas.join(", ") + ")\rSELECT " + marcas.join(", ") +
                                 "\rWHERE NOT EXISTS (SELECT 1 FROM DadosTransporte WHERE Tipo = ? AND Numero = ? "
                                 "AND Ano = ?)",
                             valores))
        return falhar(connActiva.lastError().nativo, connActiva.lastError().mensagem);
    return true;
}
