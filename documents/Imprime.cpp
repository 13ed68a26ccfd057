// The print run: one document from its layout, end to end.
#include "documents/ConsultasLayout.h"
#include "documents/PrintDoc_2004.h"

#include "core/CaixaMensagem.h"
#include "core/EDivFormato.h"
#include "core/KilmoCodigos.h"
#include "core/KilmoConsultas.h"
#include "core/Sessao.h"
#include "printing/cPrinter.h"
#include "rules/Updates.h"
#include "ui/frmMsgBox.h"

#include <QCoreApplication>

namespace documentos {

// The dialect's no-lock hint, placed after table names in reads.
QString semBloqueio() { return ConnEmpresa.dialecto().semBloqueio(); }

namespace {
// Pre-print check installed by setVerificaImpressao. While it is empty, no check runs.
PrintDoc_2004::VerificaFn g_verifica;

// "set language portuguese" for the run's dates and month names, on the
// suite's server only; the connection's previous language comes back at
// the end of every run.
class IdiomaPortugues {
public:
    IdiomaPortugues()
    {
        // Runs only on an open SQL Server connection. Otherwise m_anterior stays empty and the
        // destructor restores nothing.
        if (!ConnEmpresa.aberta() || ConnEmpresa.dialecto().sabor() != db::Sabor::SqlServer) return;
        const auto anterior = ConnEmpresa.escalar(QStringLiteral("SELECT @@LANGUAGE"));
        // If the current language cannot be read, the language is left unchanged.
        if (!anterior || !anterior->isValid()) return;
        m_anterior = anterior->toString().trimmed();
        // A failed switch clears m_anterior, so nothing is restored.
        if (!ConnEmpresa.executar(QStringLiteral("SET LANGUAGE portuguese"))) m_anterior.clear();
    }
    ~IdiomaPortugues()
    {
        // The previous language name is quoted by the dialect.
        if (!m_anterior.isEmpty())
            (void)ConnEmpresa.executar(QStringLiteral("SET LANGUAGE ") + ConnEmpresa.dialecto().citar(m_anterior));
    }
    IdiomaPortugues(const IdiomaPortugues&) = delete;
    IdiomaPortugues& operator=(const IdiomaPortugues&) = delete;

private:
    QString m_anterior;
};

double numeroDe(const QString& t)
{
    bool ok = false;
    // "1" gives 1 and " 2.5 " gives 2.5. Blank or partly numeric text such as "2x" gives 0.
    const double d = t.trimmed().toDouble(&ok);
    return ok ? d : 0;
}

// Every whole word `tabela` followed by "." outside quoted literals removed
// with its dot ("MOVCLIENTE.TIPO" becomes "TIPO").
QString tirarPrefixo(const QString& texto, const QString& tabela)
{
    const QString marca = QStringLiteral("\x01");
    // Occurrences are first replaced by a control-character marker. A marker with its dot is then
    // dropped, and any marker left (the table name with no dot) is turned back into the table
    // name.
    QString t = trocarTabela(texto, tabela, marca);
    return t.replace(marca + QLatin1Char('.'), QString()).replace(marca, tabela);
}

void mensagemConfiguracao(const db::Erro& erro, const QString& seccao)
{
    // Native error code, message and section name, one per part, separated by carriage returns.
    CaixaMensagem::mostrar(QStringLiteral("O Documento não deverá estar devidamente configurado.\r")
                               + QString::number(erro.nativo) + QLatin1Char('\r') + erro.mensagem + QLatin1Char('\r')
                               + seccao,
                           QStringLiteral("informacao"));
}

// The print numbers are taken and written in one transaction that first
// locks the layout's row (a write to it, held until the end on both
// engines): two workstations never share a number, and no counter is
// stored without its document's number.
class Numeracao {
public:
    explicit Numeracao(const QString& layout)
    {
        m_ok = ConnEmpresa.iniciarTransacao();
        // This no-op update takes the write lock on the layout's row; m_ok is false if either step
        // fails.
        if (m_ok)
            m_ok = ConnEmpresa.executar(QStringLiteral("Update PDocumentos set Contador=Contador where Codigo=?"),
                                        {layout});
    }
    ~Numeracao()
    {
        // Anything still open is rolled back: leaving without confirmar writes nothing.
        if (ConnEmpresa.emTransacao()) db::anularAposFalha(ConnEmpresa);
    }
    Numeracao(const Numeracao&) = delete;
    Numeracao& operator=(const Numeracao&) = delete;
    bool ok() const { return m_ok; }
    bool confirmar()
    {
        if (!m_ok) return false;
        // Commits at most once; any later call returns false.
        m_ok = false;
        if (ConnEmpresa.confirmarTransacao()) return true;
        // The commit error is kept, because the rollback may change lastError.
        m_erro = ConnEmpresa.lastError().mensagem;
        db::anularAposFalha(ConnEmpresa);
        return false;
    }
    // Tells the user why the number was not written (after the rollback).
    void falhou()
    {
        // Keeps a commit error when there is one; otherwise uses the connection's current error.
        if (m_erro.isEmpty()) m_erro = ConnEmpresa.lastError().mensagem;
        if (ConnEmpresa.emTransacao()) db::anularAposFalha(ConnEmpresa);
        CaixaMensagem::mostrar(QStringLiteral("A numeração da impressão não foi gravada; o documento não foi "
                                              "impresso.\r")
                                   + m_erro,
                               QStringLiteral("critico"));
    }

private:
    bool m_ok = false;
    QString m_erro;
};

QString proximoNumero(const QString& tabela, const QString& campo, const QString& colunaLayout, const QString& Config)
{
    // The next code is counted only among rows whose colunaLayout equals this layout.
    const auto n = Kilmo::GetProximoCodigo(ConnEmpresa, tabela, campo,
                                           QStringLiteral(" and ") + colunaLayout + QStringLiteral("=?"), {Config});
    // No code, or one that reads as 0, gives an empty string, which callers treat as no number.
    if (!n || numeroDe(*n) == 0) return QString();
    int16_t oito = 8;
    QString zero;
    // A valid code is passed to EDiv::Zerar with length 8.
    return EDiv::Zerar(*n, oito, zero, true);
}
} // namespace

// The check applies to every later run of any PrintDoc_2004.
void PrintDoc_2004::setVerificaImpressao(VerificaFn f) { g_verifica = std::move(f); }

PrintDoc_2004::PrintDoc_2004() = default;
PrintDoc_2004::~PrintDoc_2004() = default;

db::Recordset PrintDoc_2004::abrirDados(const QString& sql)
{
    // A static cursor with no parameters, so the rows can be walked again; LinhasB moves rsDados
    // back to the first row.
    return ConnEmpresa.abrirRs(sql, {}, db::Cursor::Estatico);
}

QString PrintDoc_2004::Monta_SQL_Principal()
{
    // The false selects the main query's elements. A layout with none gives empty SQL, which ends
    // Imprime.
    const auto els = lerElementosConsulta(ConnEmpresa, strCodigoLayout, false);
    if (els.empty()) return QString();
    strWhere = strWhere.toUpper();
    return montaSQL(false, lerLayoutConsulta(ConnEmpresa, strCodigoLayout), els, strWhere, strOrder, strWhereCampos,
                    ConnEmpresa.dialecto());
}

QString PrintDoc_2004::Monta_SQL_LinhasB()
{
    // The B-lines elements, which use strWhereCamposB instead of strWhereCampos.
    const auto els = lerElementosConsulta(ConnEmpresa, strCodigoLayout, true);
    if (els.empty()) return QString();
    strWhere = strWhere.toUpper();
    return montaSQL(true, lerLayoutConsulta(ConnEmpresa, strCodigoLayout), els, strWhere, strOrder,
                    strWhereCamposB, ConnEmpresa.dialecto());
}

void PrintDoc_2004::Imprime(QString& Config, QString& sWhere, bool blnEcran, QString& Cambio, QString& strMainTable,
                            QString& strTipoTransac, QString& strCodigoEntidade, QString& strCodigoEntidade_TCN,
                            QString& strTipoDOC, QString& strNumeroDOC, QString& strAnoDoc, QString& strPDataDoc,
                            QString& strNomeFicheiroGerar, QString& strEmailDestino, bool blnApenasEMail,
                            bool blnFacturasEmAberto_)
{
    // 1
    blnFacturasEmAberto = blnFacturasEmAberto_;
    blnTotPag = false;
    rsDados = {};
    rsLinhasB = {};
    // Reset before every message or dialog and before delivery, and rebuilt after the counter
    // question.
    auto ampulheta = std::make_unique<Ampulheta>();
    // 2: the pre-print check reports its own refusal
    if (g_verifica && !g_verifica(true, strTipoDOC, strNumeroDOC, strAnoDoc, Config)) return;
    // 3: cancelled documents carry the stamp
    blnAnulado = false;
    // Key of the document being printed, used in both log tables.
    const QVariantList chave{strTipoDOC, strNumeroDOC, strAnoDoc};
    for (const char* log : {"LOG_MovCliente", "LOG_MovFornece"}) {
        // Only tables with an Estado column are read. Once one marks the document, the other is
        // skipped.
        if (blnAnulado || !ConnEmpresa.existeColuna(QLatin1String(log), QStringLiteral("Estado"))) continue;
        const QVariant estado = Kilmo::Select_Retorna_Campo_var(
            QStringLiteral("Select COALESCE(Estado,'') AS MEstado from ") + QLatin1String(log) + semBloqueio()
                + QStringLiteral(" where Tipo=? and Numero=? and Ano=?"),
            QStringLiteral("MEstado"), ConnEmpresa, false, chave);
        blnAnulado = estado.toString() == u"A";
    }
    // 4
    const double tipoCursor = numeroDe(Procura_Campo(QStringLiteral("ParamGeral"), QStringLiteral("TipoCursor_Print"),
                                                     QString(), QString()));
    // TipoCursor_Print 1 selects cursor 2 and lock 3, and 0 (or a missing value) selects 0 and 1.
    // Any other value keeps the earlier pair.
    if (tipoCursor == 1) {
        intCursorType = 2;
        intLockType = 3;
    } else if (tipoCursor == 0) {
        intCursorType = 0;
        intLockType = 1;
    }
    // 5
    (void)Updates::Actualiza_Atribuicoes_MovCliente(ConnEmpresa, strTipoDOC, strNumeroDOC, strAnoDoc, QString());
    // 6, 7, 8
    rsRodape = {};
    // The main condition is split for the main table; the B lines use the layout's MainTable2.
    strWhereCampos = Impressoes::Divide_SQL(strMainTable, sWhere);
    strWhereCamposB = Impressoes::Divide_SQL(
        Procura_Campo(QStringLiteral("PDocumentos"), QStringLiteral("MainTable2"), QStringLiteral("Codigo"), Config),
        sWhere);
    // Monta_SQL_Principal and Monta_SQL_LinhasB read the layout code from here.
    strCodigoLayout = Config;
    // 9
    sWhere = sWhere.toUpper();
    // The uppercased condition is split at its ORDER part.
    const CondicaoCortada corte = cortarOrder(sWhere);
    strWhere = corte.where;
    strOrder = corte.order;
    // 10, 11
    const QString sqlPrincipal = Monta_SQL_Principal();
    const QString sqlLinhasB = Monta_SQL_LinhasB();
    // No main query ends the run silently; a blank B-lines query only skips that section.
    if (sqlPrincipal.trimmed().isEmpty()) return;
    // 12
    IdiomaPortugues idioma;
    // The language object above lives until Imprime returns, so every query, section and delivery
    // runs under it.
    rsDados = abrirDados(sqlPrincipal);
    if (!rsDados.aberto() || !rsDados.erro().ok()) {
        ampulheta.reset();
        // The recordset's own error when it opened, otherwise the connection's.
        mensagemConfiguracao(rsDados.aberto() ? rsDados.erro() : ConnEmpresa.lastError(), QString());
        return;
    }
    // 13
    auto numeroLayout = [&](const char* coluna) {
        return numeroDe(Procura_Campo(QStringLiteral("PDocumentos"), QLatin1String(coluna), QStringLiteral("Codigo"),
                                      Config));
    };
    // With NaoImpSemRegistos = 1, an empty result prints nothing.
    if (numeroLayout("NaoImpSemRegistos") == 1 && rsDados.eof()) return;
    // 14, 15: the layout counter
    if (numeroLayout("ActivaContador") == 1) {
        ampulheta.reset();
        const int16_t resposta =
            frmMsgBox::Mensagem_int(QStringLiteral("Actualiza o Contador no Documento? (Incremento de Numeração)"), 1,
                                    QStringLiteral("&Sim"), QStringLiteral("&Não"), true, QString(), QString(),
                                    nullptr, 0);
        // An answer of 0 abandons the print, 1 numbers the document, and any other answer prints
        // without touching the counter.
        if (resposta == 0) return;
        ampulheta = std::make_unique<Ampulheta>();
        if (resposta == 1) {
            Numeracao num(Config);
            bool ok = num.ok();
            QString n;
            if (ok) n = proximoNumero(QStringLiteral("PDocumentos"), QStringLiteral("Contador"),
                                      QStringLiteral("Codigo"), Config);
            // With no next number, nothing is written; the commit still runs and the print goes
            // on.
            if (ok && !n.isEmpty()) {
                ok = ConnEmpresa.executar(QStringLiteral("Update PDocumentos set Contador=? where Codigo=?"),
                                          {n, Config});
                const QString tabela = strMainTable.toUpper();
                // For these two main tables, the same number goes into NumDocPsico of the
                // MovCliente rows matching the caller's condition. "MOVCLIENTE.TIPO='FA' ORDER BY
                // MOVCLIENTE.NUMERO" becomes "TIPO='FA' " once the prefix and the ORDER part are
                // cut.
                if (ok && (tabela == u"MOVPRODUTO" || tabela == u"MOVCLIENTE")) {
                    QString C = tirarPrefixo(sWhere, strMainTable);
                    const qsizetype P = posicaoPalavra(C, QStringLiteral("order"));
                    if (P >= 0) C = C.left(P);
                    ok = ConnEmpresa.executar(QStringLiteral("Update MovCliente set NumDocPsico=? where ") + C, {n});
                }
            }
            // Any failure rolls back both the counter and NumDocPsico, tells the user, and prints
            // nothing.
            if (!ok || !num.confirmar()) {
                ampulheta.reset();
                num.falhou();
                return;
            }
            // Reopened so the printed data carries the new number.
            if (!n.isEmpty()) rsDados = abrirDados(sqlPrincipal);
        }
    } else if (!strTipoDOC.trimmed().isEmpty() && !strNumeroDOC.trimmed().isEmpty()
               && !strAnoDoc.trimmed().isEmpty()) {
        // 16: the print history keeps the first print number of the document with this layout
        Numeracao num(Config);
        // Used when the counter is off and the caller gave type, number and year.
        bool ok = num.ok();
        bool inserido = false;
        if (ok) {
            // At most one row is read: one existing row means the document was already printed
            // with this layout.
            const auto existe = ConnEmpresa.escalar(
                ConnEmpresa.dialecto().limitar(QStringLiteral("Select NumRegisto from MovHistPrintDoc") + semBloqueio()
                                                   + QStringLiteral(" where Tipo=? and Numero=? and Ano=? and DocPrint=?"),
                                               1),
                {strTipoDOC, strNumeroDOC, strAnoDoc, Config});
            // A query error fails the run, unlike an empty result.
            ok = ConnEmpresa.lastError().ok();
            if (ok && !existe) {
                const QString n = proximoNumero(QStringLiteral("MovHistPrintDoc"), QStringLiteral("DocNumero"),
                                                QStringLiteral("DocPrint"), Config);
                // Only the first print inserts a row. An empty next number counts as a failure, so
                // nothing prints.
                ok = !n.isEmpty()
                     && ConnEmpresa.executar(
                         QStringLiteral("Insert Into MovHistPrintDoc (Tipo,Numero,Ano,Data,DocPrint,DocNumero) values "
                                        "(?,?,?,?,?,?)"),
                         {strTipoDOC, strNumeroDOC, strAnoDoc, strPDataDoc, Config, n});
                inserido = ok;
            }
        }
        if (!ok || !num.confirmar()) {
            ampulheta.reset();
            num.falhou();
            return;
        }
        // The data is reopened only when a new history row was added.
        if (inserido) rsDados = abrirDados(sqlPrincipal);
    }
    // 17
    rsRodape = abrirDados(sqlPrincipal);
    // 18: the printing service, for the layout's paper
    QString destino = blnEcran ? QStringLiteral("S") : QStringLiteral("P");
    // The destino passed below is "S" for the screen and "P" for the printer.
    cPrinter objPrinter;
    bool preparado = false, falhou = false;
    auto layout = ConnEmpresa.abrirRs(QStringLiteral("select TPapelSt, OriPort, OriLand, TPapelDef from PDocumentos")
                                          + semBloqueio() + QStringLiteral(" where Codigo=?"),
                                      {Config});
    if (!layout.eof()) {
        const QString nome = QStringLiteral("Impressão de Documentos");
        // TPapelSt = 1 prepares standard paper. OriLand = 1 gives orientation 1, even when OriPort
        // is also 1; otherwise orientation is 0.
        if (layout.valor(0).toInt() == 1) {
            int orientacao = 0;
            if (layout.valor(1).toInt() == 1) orientacao = 0;
            if (layout.valor(2).toInt() == 1) orientacao = 1;
            // init's result is read as failure; a failed init is aborted.
            falhou = objPrinter.init(nullptr, nome, 1, destino, orientacao);
            preparado = !falhou;
            if (falhou) objPrinter.Abort();
            else objPrinter.setPrintPageNumbers(false);
        }
        // TPapelDef = 1 prepares a 102 by 210 page. When both flags are set, init runs a second
        // time after the first succeeded.
        if (!falhou && layout.valor(3).toInt() == 1) {
            falhou = objPrinter.init(nullptr, nome, 1, destino, {}, {}, false, 102, 210);
            preparado = !falhou;
            if (falhou) objPrinter.Abort();
            else objPrinter.setPrintPageNumbers(false);
        }
        // Runs only when a transaction type was given and no init failed.
        if (!falhou && !strTipoTransac.trimmed().isEmpty())
            objPrinter.ListagemToTCN(strTipoTransac, strCodigoEntidade, QString(), QString(), QString(),
                                     QStringLiteral("2ª Via do Documento ") + strTipoDOC + QStringLiteral(" nº ")
                                         + strNumeroDOC + QStringLiteral(" do ano ") + strAnoDoc,
                                     QStringLiteral("C"), false, nullptr, strCodigoEntidade_TCN, true);
    }
    layout.fechar();
    // A layout with neither paper flag set stops here with a configuration message.
    if (!preparado && !falhou) {
        ampulheta.reset();
        mensagemConfiguracao(db::erroDe(db::TipoErro::Outro, 0,
                                        QStringLiteral("O layout não indica o papel (TPapelSt ou TPapelDef).")),
                             QString());
        return;
    }
    // 19, 20: the sections
    if (preparado && objPrinter.Wait()) {
        strSQLPrincipal = sqlPrincipal;
        Imprime_Cabecalho(sqlPrincipal, objPrinter, Cambio);
        QCoreApplication::processEvents();
        // The value returned by the A lines is handed to the footer.
        int32_t L = Imprime_LinhasA(sqlPrincipal, objPrinter, Cambio);
        QCoreApplication::processEvents();
        if (!sqlLinhasB.trimmed().isEmpty()) {
            // Rewinds rsDados when the A lines left it at the end.
            if (rsDados.aberto() && rsDados.eof()) rsDados.moveFirst();
            rsLinhasB = abrirDados(sqlLinhasB);
            // A failure here ends the run before Show, reporting the B-lines section name.
            if (!rsLinhasB.aberto() || !rsLinhasB.erro().ok()) {
                ampulheta.reset();
                mensagemConfiguracao(rsLinhasB.aberto() ? rsLinhasB.erro() : ConnEmpresa.lastError(),
                                     QString::fromUtf8(kLinhasB.nome));
                return;
            }
            if (!rsLinhasB.eof()) {
                Imprime_LinhasB(sqlLinhasB, objPrinter, Cambio);
                QCoreApplication::processEvents();
            }
            rsLinhasB.fechar();
        }
        // The footer always comes last, after the B lines when there are any.
        Imprime_Rodape(sqlPrincipal, objPrinter, true, Cambio, L);
        QCoreApplication::processEvents();
    }
    // 21: delivery
    ampulheta.reset();
    OpcoesShow o;
    o.Maximize = true;
    o.ZoomMode = 4;
    o.EndDoc = true;
    o.strNomeFicheiro = strNomeFicheiroGerar;
    // The e-mail options are set only with an address, and SoEmail follows blnApenasEMail.
    if (!strEmailDestino.trimmed().isEmpty()) {
        o.strEmailDestino = strEmailDestino;
        o.SoEmail = blnApenasEMail;
    }
    // The page-total settings come from blnTotPag and totPag, which the sections fill; blnTotPag
    // was cleared at the start of the run.
    o.ConfDoc_PrintPageCount = blnTotPag;
    o.ConfDoc_TotPag_X = totPag.X;
    o.ConfDoc_TotPag_Y = totPag.Y;
    o.ConfDoc_TotPag_Comp = totPag.Comp;
    o.ConfDoc_TotPagAlign = totPag.Align;
    o.ConfDoc_TotPagFontName = totPag.FontName;
    o.ConfDoc_TotPagFontSize = totPag.FontSize;
    o.ConfDoc_TotPag_Bold = totPag.Bold;
    o.ConfDoc_TotPag_Italic = totPag.Italic;
    o.ConfDoc_TotPag_Underline = totPag.Underline;
    o.ConfDoc_TotPag_Color = totPag.Color;
    // Show runs even when init failed or Wait() was false.
    objPrinter.Show(o);
    // 23
    rsDados.fechar();
    rsLinhasB.fechar();
    rsRodape.fechar();
}

} // namespace documentos
