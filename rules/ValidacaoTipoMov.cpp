/*
 * Checks whether documents of a movement type may be issued in a year: signature (hash) rules in
 * ValidaTipoMov and classification rules in ValidaTipoClassifica. Most refusals go to a message
 * box, or to the shared strMensagemValidacao when messages are off. A classification refused from
 * 2013 on may lead to a one-time change of the movement types, guarded by a temporary-table lock
 * on a separate local connection. After that the program ends through the replaceable encerramento
 * handler. By default the handler rolls back open transactions, closes the four company
 * connections and exits.
 */
#include "rules/ValidacaoTipoMov.h"

#include "core/CaixaMensagem.h"
#include "core/KilmoConfigUtilizador.h"
#include "core/KilmoLigacao.h"
#include "core/KilmoTabelas.h"
#include "core/ProgramaCorrente.h"
#include "core/Sessao.h"
#include "rules/AuxiliaresRegras.h"
#include "rules/ControloLeitura.h"
#include "rules/MudancaTiposPOS.h"

#include <QDate>
#include <cstdlib>

namespace {

const QString kCaptionTiposMov = QStringLiteral("Tipos de Movimento");

// Each connection's open transaction is rolled back, with the result ignored, before the
// connection is closed. The shared transaction flag is cleared afterwards.
void fecharTodas() {
    for (db::Ligacao* l : {&ConnEmpresa, &ConnEmpresa2, &ConnEmpresa3, &ConnContabilidade}) {
        if (l->aberta() && l->emTransacao()) (void)l->anularTransacao();
        l->fechar();
    }
    blnTransaccaoAberta = false;
}

Regras::Encerramento& encerramento() {
    // The default handler is a function-local static built on first use. instalarEncerramento
    // replaces it through the same reference.
    static Regras::Encerramento fim = [] {
        fecharTodas();
        std::exit(0);
    };
    return fim;
}

// Shows the refusal, or leaves it for the caller.
void recusar(const QString& texto, bool mostra, const QString& icone) {
    // With messages off, the text is kept in strMensagemValidacao and overwrites any earlier
    // refusal.
    if (mostra) CaixaMensagem::mostrar(texto, icone);
    else strMensagemValidacao = texto;
}

} // namespace

namespace Regras {
// Returns the handler that was in force, so a caller can restore it later.
Encerramento instalarEncerramento(Encerramento fim) {
    Encerramento anterior = encerramento();
    encerramento() = std::move(fim);
    return anterior;
}
} // namespace Regras

namespace Kilmo {

bool ValidaTipoMov(db::Ligacao& connRead, const QString& strTipo, QString& strAno, bool blnMostraMensagens) {
    // A blank year becomes the current year and is written back to the caller.
    if (strAno.trimmed().isEmpty()) strAno = QString::number(QDate::currentDate().year());
    const QString nl = connRead.dialecto().semBloqueio();
    QString modulo, afectaCli;
    int afectaIva = 0, hash = 0, copia = 0;
    {
        Regras::Leitura l(connRead,
                          "SELECT Modulo, AfectaCli, AfectaIva, ControloHash, CopiaDocumentoOriginal FROM TabTipoMov" +
                              nl + " WHERE Codigo = ?",
                          {strTipo});
        if (l.falhou()) {
            Regras::reportar(kCaptionTiposMov, QStringLiteral("Validar Tipo de Movimento"), l.erro());
            return false;
        }
        // A type with no row leaves every flag at 0 and the module blank. It then falls in the
        // first branch, where only "TRA" is refused.
        if (l.temLinha()) {
            modulo = l.texto(QStringLiteral("Modulo"));
            afectaCli = l.texto(QStringLiteral("AfectaCli"));
            afectaIva = l.inteiro(QStringLiteral("AfectaIva"));
            hash = l.inteiro(QStringLiteral("ControloHash"));
            copia = l.inteiro(QStringLiteral("CopiaDocumentoOriginal"));
        }
    }
    bool resposta = true;
    const QString tipo = QStringLiteral("O Tipo de Movimento ") + strTipo;
    // This branch covers a type that neither controls the hash nor copies originals. TRA is
    // refused with its message shown in every case. FC and CL types are refused unless the type is
    // CL with C+ and an AfectaIva of 0.
    if (hash == 0 && copia == 0) {
        if (strTipo == QLatin1String("TRA")) {
            resposta = false;
            CaixaMensagem::mostrar(tipo + QStringLiteral(" tem que Gerar Assinatura."), QStringLiteral("informacao"));
        }
        const bool cliente = modulo == QLatin1String("CL") || modulo == QLatin1String("FC");
        const bool isento = modulo == QLatin1String("CL") && afectaCli == QLatin1String("C+") && afectaIva == 0;
        if (cliente && !isento) {
            resposta = false;
            recusar(tipo + QStringLiteral(" não está a Gerar Assinatura.\r\nDeve criar uma nova série deste Tipo de "
                                          "Movimento."),
                    blnMostraMensagens, QStringLiteral("informacao"));
        }
    } else if (hash == 1 || copia == 1) {
        // Values of ControlaHash and CopiaDocumentoOriginal other than 0 and 1 take neither branch
        // and accept. Here, any document of the type and year with an empty Hash refuses; a
        // one-row query is enough, and a NULL Hash does not match = ''.
        Regras::Leitura l(connRead,
                          connRead.dialecto().limitar("SELECT " + connRead.dialecto().citar(QStringLiteral("Hash")) +
                                                          " FROM MovCliente WHERE Tipo = ? AND Ano = ? AND " +
                                                          connRead.dialecto().citar(QStringLiteral("Hash")) + " = ''",
                                                      1),
                          {strTipo, strAno});
        if (l.falhou()) {
            Regras::reportar(kCaptionTiposMov, QStringLiteral("Validar Tipo de Movimento"), l.erro());
            return false;
        }
        if (l.temLinha()) {
            resposta = false;
            recusar(QStringLiteral("O tipo de Movimento ") + strTipo +
                        QStringLiteral(" não pode ser movimentado.\r\nForam detectados Movimentos sem assinatura para "
                                       "o ano de ") +
                        strAno + QStringLiteral("\r\nDeve criar uma nova série."),
                    blnMostraMensagens, QStringLiteral("informacao"));
        }
    }
    return resposta;
}

bool ValidaTipoClassifica(db::Ligacao& connRead, const QString& strTipo, const QString& strAno,
                          bool blnMostraMensagens) {
    // A blank type or year is not checked and is accepted.
    if (strTipo.trimmed().isEmpty() || strAno.trimmed().isEmpty()) return true;
    QString modulo, classifica;
    {
        Regras::Leitura l(connRead,
                          "SELECT Modulo, TipoMovClassifica FROM TabTipoMov" + connRead.dialecto().semBloqueio() +
                              " WHERE Codigo = ?",
                          {strTipo});
        if (l.falhou()) {
            Regras::reportar(kCaptionTiposMov, QStringLiteral("Validar Classificação"), l.erro());
            return false;
        }
        if (!l.temLinha()) return true;
        modulo = l.texto(QStringLiteral("Modulo"));
        classifica = l.texto(QStringLiteral("TipoMovClassifica"));
    }
    // Only client-module types (FC and CL) are subject to the classification rules.
    if (modulo != QLatin1String("FC") && modulo != QLatin1String("CL")) return true;

    // The year is compared as a number, with 2013 as the boundary. For example, 2012 refuses FS,
    // and 2013 refuses TD, VD and TV.
    const double ano = Regras::valor(strAno);
    bool resposta = true;
    if (classifica.trimmed().isEmpty()) {
        resposta = false;
        recusar(QStringLiteral("Não definiu a Classificação do Movimento para SAF-T PT!\r\n(Tabela de Tipos de Movimento)!"),
                blnMostraMensagens, QStringLiteral("exclamacao"));
    } else if (ano < 2013 && classifica == QLatin1String("FS")) {
        resposta = false;
        recusar(QStringLiteral("Os documentos classificados como Fatura Simplificada apenas podem ser movimentados a "
                               "partir de 01-01-2013!"),
                blnMostraMensagens, QStringLiteral("informacao"));
    } else if (ano >= 2013 && (classifica == QLatin1String("TD") || classifica == QLatin1String("VD") ||
                               classifica == QLatin1String("TV"))) {
        resposta = false;
        recusar(QStringLiteral("Os documentos classificados como ") + classifica +
                    QStringLiteral(" apenas podem ser movimentados até 31-12-2012!"),
                blnMostraMensagens, QStringLiteral("informacao"));
    }
    // An accepted classification, or a refusal before 2013, ends here. A refusal from 2013 on goes
    // on to the change of types.
    if (resposta || ano < 2013) return resposta;

    // The change of the movement types, once.
    const bool feita = Regras::valor(UtilConfig_Div_Retorna_var(QString(), QStringLiteral("frmTabTipoMovAltera2013"),
                                                                QStringLiteral("JaUpdateTipos"), 0)
                                         .toString()) != 0;
    // If the change is not yet done, a terminal or a call with messages off may not run it. The
    // refusal is shown only on a terminal with messages on; otherwise it is left in
    // strMensagemValidacao.
    if (!feita) {
        const bool terminal = ProgramaCorrente::terminal();
        if (terminal || !blnMostraMensagens) {
            recusar(QStringLiteral("Deve entrar no WQuorvant para\r\nactivar os novos Tipos de Documentos\r\n(Facturas "
                                   "Simplificadas)."),
                    terminal && blnMostraMensagens, QStringLiteral("informacao"));
            return false;
        }
        // Creating the temporary table on a fresh local connection works as a lock. A failure
        // means another session holds it, and that message is shown whatever blnMostraMensagens
        // says.
        db::Ligacao sonda;
        Abre_Connexao_Local(sonda, 120, 60, false, false);
        const bool livre = sonda.aberta() && Cria_Tabela_Temporaria(sonda, QStringLiteral("WQuorvant_LockTipoMovAltera2013"));
        // The probe connection is closed at once, before the change runs.
        Fecha_Conneccao(sonda);
        if (!livre) {
            CaixaMensagem::mostrar(QStringLiteral("Neste Momento está a ser efectuado o processo de alteração de tipos "
                                                  "de movimentos!\r\nFavor de aguardar um pouco e tentar novamente"),
                                   QStringLiteral("informacao"));
            return false;
        }
        // A failed change refuses without ending the program.
        if (!MeiaNoite_MudaTiposPOS()) return false;
    }
    // This point is reached both after running the change and when it was already done. The notice
    // is shown or stored, and then the program ends.
    recusar(QStringLiteral("Foi efectuada a alteração dos tipos de documentos.\r\nO Programa vai ser encerrado "
                           "automaticamente para assumir todas as alterações efectuadas."),
            blnMostraMensagens, QStringLiteral("informacao"));
    // The default handler exits. If an installed handler returns, the function still refuses.
    encerramento()();
    return false;
}

} // namespace Kilmo
