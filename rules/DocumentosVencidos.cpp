/*
 * Runs the overdue-documents control on the company connection, plus three smaller client checks.
 * Controlo_Doc_Vencidos works in a fixed order: it settles the client's group through SubClientes,
 * reads the client's card, and sums the open debit balances that fell due by a cut-off taken from
 * the server date. It then picks one block for the movement type and passes it to the installed
 * alert. The alert sits in one function-local static that instalarAlertaVencidos replaces. Failed
 * reads are reported under one caption and refuse.
 */
#include "rules/DocumentosVencidos.h"

#include "core/CaixaMensagem.h"
#include "core/EDivFormato.h"
#include "core/KilmoConsultas.h"
#include "core/KilmoServidorData.h"
#include "core/ParametrosEmpresa.h"
#include "core/ValorMoeda.h"
#include "entities/frmClienteBloqueioDocumentos_ALERT.h"
#include "rules/AuxiliaresRegras.h"
#include "rules/ControloLeitura.h"
#include "rules/Guias.h"

namespace {

// Every failure in this file is reported under this caption, with the operation text naming the
// step that failed.
const QString kCaptionVencidos = QStringLiteral("Documentos Vencidos");

// Being a function-local static, the alert is built on first use. By default it forwards to the
// alert form. Returning a reference lets instalarAlertaVencidos overwrite it in place.
Regras::AlertaVencidos& alertaInstalado() {
    static Regras::AlertaVencidos a = [](const QString& m1, const QString& m2, const QString& c) {
        return frmClienteBloqueioDocumentos_ALERT::Mensagem_Vencimentos_int(m1, m2, c);
    };
    return a;
}

// Reports and then returns false, so a caller can write `return falha(...)` and a failed read
// refuses the movement.
bool falha(const QString& opcao, const db::Erro& erro) {
    Regras::reportar(kCaptionVencidos, opcao, erro);
    return false;
}

} // namespace

namespace Regras {
// The current alert is copied before the new one is moved in, so the caller can put the previous
// alert back with the returned value.
AlertaVencidos instalarAlertaVencidos(AlertaVencidos alerta) {
    AlertaVencidos anterior = alertaInstalado();
    alertaInstalado() = std::move(alerta);
    return anterior;
}
} // namespace Regras

namespace Kilmo {

bool Controlo_Doc_Vencidos(QString& strCliente, const QString& strTipoMov, bool blnMostraMensagens) {
    db::Ligacao& lig = ConnEmpresa;
    // This text is appended after each table name, so every read here uses the dialect's no-lock
    // form.
    const QString nl = lig.dialecto().semBloqueio();

    // The clients whose documents count: the client alone, or the head
    // client and its sub-clients marked "CP".
    QStringList codigos{strCliente};
    {
        // When the client is in no SubClientes row, cabeca stays empty. The group search below
        // then binds an empty code, and the group only grows if such rows exist.
        QString cabeca;
        {
            // The client may appear as a head (Cliente) or as a sub-client. Either way the Cliente
            // column names the head, and limitar(..., 1) keeps the first row by NumRegisto.
            Regras::Leitura l(lig,
                              lig.dialecto().limitar("SELECT Cliente FROM SubClientes" + nl +
                                                         " WHERE (Cliente = ? OR SubCliente = ?) ORDER BY NumRegisto",
                                                     1),
                              {strCliente, strCliente});
            if (l.falhou()) return falha(QStringLiteral("Grupo do Cliente"), l.erro());
            if (l.temLinha()) cabeca = l.texto(QStringLiteral("Cliente"));
        }
        Regras::Leitura l(lig,
                          "SELECT SubCliente FROM SubClientes" + nl +
                              " WHERE Cliente = ? AND CtrlDocVenc = 'CP' ORDER BY NumRegisto",
                          {cabeca});
        if (l.falhou()) return falha(QStringLiteral("Grupo do Cliente"), l.erro());
        QStringList grupo{cabeca};
        for (; !l.rs().eof(); l.rs().moveNext()) grupo << l.texto(QStringLiteral("SubCliente"));
        // This is checked again after the loop because an error met while moving through the rows
        // shows only in rs().erro(), not in the falhou() check made before the loop.
        if (!l.rs().erro().ok()) return falha(QStringLiteral("Grupo do Cliente"), l.rs().erro());
        // The group counts for its head and its sub-clients marked "CP"; a
        // sub-client not so marked answers for its own documents.
        if (grupo.size() > 1 && grupo.contains(strCliente, Qt::CaseInsensitive)) {
            // Example: head H has sub-clients A (marked "CP") and B (not marked). For A or H the
            // group {H, A} holds the code, so strCliente becomes H and codigos becomes {H, A}. For
            // B the group lacks B, so B keeps only its own code.
            strCliente = cabeca;
            codigos = grupo;
        }
    }

    // The card row is read once. Every later rule reads its flags and numbers from this row, which
    // belongs to the head when a group applied.
    Regras::Leitura cli(lig,
                        "SELECT DocVencRecebeAviso, DocVencDiasControlo, DocVencBloqueiaFacturas, DocVencBloqueiaGuias, "
                        "DocVencNumMaxGuias, DocVencBloqueiaDevolucoes, DocVencVPronto_NA, DocVencRecebimentos, "
                        "DocVencBloqueiaObras FROM Clientes" +
                            nl + " WHERE Codigo = ?",
                        {strCliente});
    if (cli.falhou()) return falha(QStringLiteral("Ficha do Cliente"), cli.erro());
    // A code with no card row is not controlled, so it passes.
    if (!cli.temLinha()) return true;
    // Only exactly 1 turns a flag on. inteiro gives 0 for NULL or non-numeric text, so those read
    // as off.
    const auto flag = [&](const char* c) { return cli.inteiro(QLatin1String(c)) == 1; };
    const bool semTipo = strTipoMov.trimmed().isEmpty();
    // With no movement type the only possible outcome is the warning, so a client that does not
    // receive it needs no further reads.
    if (semTipo && cli.inteiro(QStringLiteral("DocVencRecebeAviso")) == 0) return true;

    const std::optional<QDateTime> hoje = Get_DataServer(lig);
    // Without a server date the control cannot place the cut-off, so it refuses and reports the
    // connection's last error.
    if (!hoje) return falha(QStringLiteral("Data do Servidor"), lig.lastError());
    // Documents due on or before today minus the control days count as overdue. With
    // DocVencDiasControlo 5, a document due five days ago counts and one due four days ago does
    // not.
    const QString limite = db::textoData(hoje->date().addDays(-cli.inteiro(QStringLiteral("DocVencDiasControlo"))));

    Moeda vencido;
    {
        // One placeholder is built per client code so every code is bound as a parameter. The
        // cut-off date is appended last to match the final placeholder.
        QStringList marcas;
        QVariantList params;
        for (const QString& c : codigos) {
            marcas << QStringLiteral("?");
            params << c;
        }
        params << limite;
        Regras::Leitura l(lig,
                          "SELECT " + lig.dialecto().somaMoeda(QStringLiteral("SaldoDoc")) + " AS Sal FROM MovCliente" +
                              nl + " WHERE Codigo IN (" + marcas.join(',') +
                              ") AND SaldoDoc > 0 AND Afecta = 'D+' AND DataVenc <= ?",
                          params);
        if (l.falhou()) return falha(QStringLiteral("Documentos Vencidos"), l.erro());
        // A sum that cannot be converted becomes zero, and zero passes below.
        if (l.temLinha()) vencido = valorMoeda(l.rs().valor(0)).value_or(Moeda());
    }
    // Without a positive overdue balance there is nothing to warn about or block.
    if (vencido <= Moeda()) return true;

    // With no movement type no block can follow (the obras test and the type rules both need a
    // type), so after this warning the call returns true.
    if (flag("DocVencRecebeAviso") && semTipo && blnMostraMensagens) {
        // FDNum takes these locals by non-const reference. casas starts from lngCasaDec and the
        // others start at zero or empty.
        int32_t casas = lngCasaDec;
        int16_t alinha = 0, largura = 0;
        QString mil, dec;
        Regras::avisoCritico(QStringLiteral("Cliente com Documentos Vencidos!\r\n\r\nValor de ") +
                       EDiv::FDNum(vencido, casas, alinha, largura, mil, dec).trimmed());
    }

    QString bloqueio;
    // The obras block needs no TabTipoMov row, and toUpper makes the type match regardless of
    // case.
    if (flag("DocVencBloqueiaObras") && strTipoMov.toUpper() == QLatin1String("OBRAS"))
        bloqueio = QStringLiteral("Não pode Movimentar Obras para este Cliente");
    if (bloqueio.isEmpty() && !semTipo) {
        // A type code with no row leaves no block, so the movement passes.
        Regras::Leitura t(lig, "SELECT AfectaCli, GuiaTransp FROM TabTipoMov" + nl + " WHERE Codigo = ?", {strTipoMov});
        if (t.falhou()) return falha(QStringLiteral("Tipo de Movimento"), t.erro());
        if (t.temLinha()) {
            const QString afecta = t.texto(QStringLiteral("AfectaCli"));
            const bool guia = t.inteiro(QStringLiteral("GuiaTransp")) == 1;
            const int maxGuias = cli.inteiro(QStringLiteral("DocVencNumMaxGuias"));
            // The first chain picks at most one block: debit movements ("D+") first, then guides
            // under a limit, then guides when the limit is 0 or less, in which case any guide is
            // refused.
            if (flag("DocVencBloqueiaFacturas") && afecta == QLatin1String("D+")) {
                bloqueio = QStringLiteral("Não pode efectuar movimentos a Débito para este Cliente");
            } else if (flag("DocVencBloqueiaGuias") && guia && maxGuias > 0) {
                // The count is taken for strCliente, which is already the head when a group
                // applied. With a limit of 3, three pending guides refuse the guide and two let it
                // through to the next rules.
                const std::optional<int32_t> pendentes = NumGuiasPendentes(QStringLiteral("C"), strCliente, lig);
                if (!pendentes) return falha(QStringLiteral("Guias Pendentes"), lig.lastError());
                if (*pendentes >= maxGuias)
                    bloqueio = QStringLiteral("Não pode efectuar mais Guias de Remessa para este Cliente ( Limite -> %1 )")
                                   .arg(maxGuias);
            } else if (flag("DocVencBloqueiaGuias") && guia) {
                bloqueio = QStringLiteral("Não pode efectuar movimentos considerados Guia de Remessa para este Cliente");
            }
            // The second chain runs only when the first gave nothing. For example, a guide still
            // under its limit can then be refused as a return ("D-" or "S-").
            if (!bloqueio.isEmpty()) {
                // the first block that applies is the one given
            } else if (flag("DocVencBloqueiaDevolucoes") && (afecta == QLatin1String("D-") || afecta == QLatin1String("S-"))) {
                bloqueio = QStringLiteral("Não pode efectuar Devoluções para este Cliente");
            } else if (flag("DocVencVPronto_NA") && (afecta == QLatin1String("S+") || afecta == QLatin1String("NA"))) {
                bloqueio = QStringLiteral(
                    "Não pode efectuar movimentos com afectação Simultâneo / Outros Movimentos para este Cliente");
            } else if (flag("DocVencRecebimentos") && afecta == QLatin1String("C+")) {
                bloqueio = QStringLiteral("Não pode efectuar movimentos a Crédito para este Cliente");
            }
        }
    }
    if (bloqueio.trimmed().isEmpty()) return true;
    // A silent call cannot ask the authorised user, so a blocked movement is simply refused.
    if (!blnMostraMensagens) return false;
    // Only the alert's answer 1 lets the movement go on. Any other answer refuses it.
    return alertaInstalado()(QStringLiteral("Cliente com DOCUMENTOS VENCIDOS"), bloqueio, strCliente) == 1;
}

void VerDocFacAbertos(const QString& strCliFor, const QString& strTerceiro, const QString& strTipo,
                      const QString& strUtilizador) {
    db::Ligacao& lig = ConnEmpresa;
    QString utilizador;
    {
        // Looks for one still-open product movement (Fechado not 'S') of the same type for this
        // third party, held by a different user. limitar(..., 1) stops at the first such row.
        Regras::Leitura l(lig,
                          lig.dialecto().limitar("SELECT Utilizador FROM MovProduto" + lig.dialecto().semBloqueio() +
                                                     " WHERE Fechado <> 'S' AND CliFor = ? AND Terceiro = ? AND Tipo = ? "
                                                     "AND Utilizador <> ?",
                                                 1),
                          {strCliFor, strTerceiro, strTipo, strUtilizador});
        // A failed read and an empty result both end here silently, since temLinha is false in
        // both cases.
        if (!l.temLinha()) return;
        utilizador = l.texto(QStringLiteral("Utilizador"));
    }
    // The stored user code is turned into its login, upper-cased, for the message.
    const QString login =
        Procura_Campo(QStringLiteral("Utilizador"), QStringLiteral("Login"), QStringLiteral("Codigo"), utilizador).toUpper();
    const QString inicio = QStringLiteral("O Utilizador ") + login + QStringLiteral(" tem um documento em aberto para este ");
    // A strCliFor other than "C" or "F" shows nothing.
    if (strCliFor == QLatin1String("C")) CaixaMensagem::mostrar(inicio + QStringLiteral("Cliente"), QStringLiteral("informacao"));
    if (strCliFor == QLatin1String("F"))
        CaixaMensagem::mostrar(inicio + QStringLiteral("Fornecedor"), QStringLiteral("informacao"));
}

bool VerAdiantamentosPendentes(db::Ligacao& Conn, const QString& strCliente) {
    // Reads the client's advance invoices (module FC, Adiantamento 1), newest first.
    Regras::Leitura adiantamentos(
        Conn,
        "SELECT MovCliente.Data, MovCliente.Tipo, MovCliente.Numero FROM MovCliente" + Conn.dialecto().semBloqueio() +
            " INNER JOIN TabTipoMov ON TabTipoMov.Codigo = MovCliente.Tipo WHERE MovCliente.Codigo = ? AND "
            "TabTipoMov.Modulo = 'FC' AND TabTipoMov.Adiantamento = 1 ORDER BY MovCliente.Data DESC",
        {strCliente});
    if (adiantamentos.falhou()) {
        Regras::reportar(kCaptionVencidos, QStringLiteral("Adiantamentos Pendentes"), adiantamentos.erro());
        return false;
    }
    // Fully read first: the connection then reads the links one by one.
    struct Documento {
        QString tipo, numero, data;
    };
    std::vector<Documento> docs;
    for (db::Recordset& rs = adiantamentos.rs(); !rs.eof(); rs.moveNext())
        docs.push_back({Regras::texto(rs, QStringLiteral("Tipo")), Regras::texto(rs, QStringLiteral("Numero")),
                        Regras::texto(rs, QStringLiteral("Data"))});
    if (!adiantamentos.rs().erro().ok()) {
        Regras::reportar(kCaptionVencidos, QStringLiteral("Adiantamentos Pendentes"),
                         adiantamentos.rs().erro());
        return false;
    }
    // The recordset is closed explicitly so it is no longer open while the reads below use the
    // same connection.
    adiantamentos.rs().fechar();
    for (const Documento& d : docs) {
        // A document counts as linked when it is either side (0 or 1) of an Atribui row for this
        // client.
        Regras::Leitura l(Conn,
                          "SELECT NumRegisto FROM Atribui" + Conn.dialecto().semBloqueio() +
                              " WHERE CliFor = 'C' AND Terceiro = ? AND ((Tipo0 = ? AND Num0 = ? AND Data0 = ?) OR "
                              "(Tipo1 = ? AND Num1 = ? AND Data1 = ?))",
                          {strCliente, d.tipo, d.numero, d.data, d.tipo, d.numero, d.data});
        if (l.falhou()) {
            Regras::reportar(kCaptionVencidos, QStringLiteral("Adiantamentos Pendentes"), l.erro());
            return false;
        }
        // The first advance with no link answers true at once. If every advance is linked, or
        // there are none, the loop ends and the answer is false.
        if (!l.temLinha()) return true;
    }
    return false;
}

QString TipoCliente(const QString& strCliente) {
    // The three tests can only raise the answer to "D", and any one of them is enough. For
    // example, Diversos 0 with TipoCli "D" gives "D".
    QString tipo = QStringLiteral("C");
    if (Regras::valor(Procura_Campo(QStringLiteral("Clientes"), QStringLiteral("Diversos"), QStringLiteral("Codigo"),
                                    strCliente)) == 1)
        tipo = QStringLiteral("D");
    if (Procura_Campo(QStringLiteral("Clientes"), QStringLiteral("TipoCli"), QStringLiteral("Codigo"), strCliente) ==
        QLatin1String("D"))
        tipo = QStringLiteral("D");
    // The program-wide miscellaneous client is "D" whatever its card says.
    if (strCliente == strCliDiversos) tipo = QStringLiteral("D");
    return tipo;
}

} // namespace Kilmo
