/*
 * Decides whether a simplified invoice may be closed and keeps the client's taxable-person flag,
 * using reads of ParamGeral, TabTipoMov, Clientes and TabIva. ControlaLimitesFS reads the company
 * parameters and then the document type. Only client-module types go further: the zero-rate rule
 * and the total limits apply only to classification "FS". The limit is chosen by retailer status,
 * services VAT and the taxable-person flag. ControlaLimitesFS and VerificaSujeitoPassivo can ask
 * the user and write the answer to Clientes through perguntaSujeitoPassivo, while
 * VerificaSujeitoPassivo_FICHA asks its own way for clients or suppliers. Refusals go through
 * recusar and failed reads through falhaSimplificadas, and both yield false.
 */
#include "rules/FacturasSimplificadas.h"

#include "core/CaixaMensagem.h"
#include "core/EDivFormato.h"
#include "core/KilmoConsultas.h"
#include "core/ProgramaCorrente.h"
#include "core/Sessao.h"
#include "core/ValorMoeda.h"
#include "rules/AuxiliaresRegras.h"
#include "rules/ControloLeitura.h"
#include "ui/frmMsgBox.h"

namespace {

const QString kCaptionSimplificadas = QStringLiteral("Faturas Simplificadas");

// Company settings for simplified invoices. Every flag starts false and each limit starts as a
// default Moeda, and those defaults are what remain when ParamGeral has no row.
struct Parametros {
    bool aplica = false, retalhista = false, comIvaBens = false, comIvaBensServicos = false, naoIsento = false;
    Moeda limiteBensServicos, limiteBens;
};

// A refusal: shown, or left for the caller (short form in the terminal program).
bool recusar(bool mostra, QString& retorno, const QString& texto, const QString& curto) {
    if (mostra)
        CaixaMensagem::mostrarComTitulo(QStringLiteral("Mensagem de Aviso"), texto, QStringLiteral("exclamacao"));
    else
        retorno = ProgramaCorrente::terminal() ? curto : texto;
    // Returns false in every case, so a caller can return its result directly as the refusal.
    return false;
}

// Reports the failed read under the simplified-invoice caption with the option that failed, then
// returns false so the caller refuses.
bool falhaSimplificadas(const QString& opcao, const db::Erro& erro) {
    Regras::reportar(kCaptionSimplificadas, opcao, erro);
    return false;
}

QString naoDefinido(const QString& descricao) {
    return QStringLiteral("O Cliente ") + descricao + QStringLiteral(" ainda não foi definido como sujeito passivo de IVA.");
}

// Asks whether the client is a taxable person and stores the answer (1 or 0).
std::optional<int16_t> perguntaSujeitoPassivo(db::Ligacao& Conn, const QString& strCliente, const QString& descricao) {
    const int16_t r = frmMsgBox::Mensagem_int(
        naoDefinido(descricao) +
            QStringLiteral("\r\rEsta definição é importante, pois interfere na aplicação dos limites ao Total do "
                           "Documento de Faturas Simplificadas.\rÉ considerado Sujeito Passivo de IVA?"),
        2, QStringLiteral("&Sim"), QStringLiteral("&Não"), false, QString(), QString(), nullptr, 0);
    // Only the first button (1, "Sim") stores 1; "Não" or any other result stores 0.
    const int16_t sp = r == 1 ? 1 : 0;
    if (!Conn.executar(QStringLiteral("UPDATE Clientes SET SujeitoPassivo = ? WHERE Codigo = ?"), {sp, strCliente})) {
        Regras::reportar(kCaptionSimplificadas, QStringLiteral("Sujeito Passivo"), Conn.lastError());
        return std::nullopt;
    }
    return sp;
}

// The type's module and classification; nothing when the read failed (reported).
std::optional<std::pair<QString, QString>> tipoMov(db::Ligacao& Conn, const QString& strTipo) {
    Regras::Leitura l(Conn,
                      "SELECT Modulo, TipoMovClassifica FROM TabTipoMov" + Conn.dialecto().semBloqueio() +
                          " WHERE Codigo = ?",
                      {strTipo});
    if (l.falhou()) {
        falhaSimplificadas(QStringLiteral("Tipo de Movimento"), l.erro());
        return std::nullopt;
    }
    // A missing type gives an empty module, which moduloCliente rejects, so ControlaLimitesFS lets
    // the document through and VerificaSujeitoPassivo asks nothing.
    if (!l.temLinha()) return std::pair<QString, QString>();
    return std::pair{l.texto(QStringLiteral("Modulo")), l.texto(QStringLiteral("TipoMovClassifica"))};
}

// The client-side modules are "CL" and "FC"; document types of any other module fall outside these
// rules.
bool moduloCliente(const QString& m) { return m == QLatin1String("CL") || m == QLatin1String("FC"); }

} // namespace

namespace Kilmo {

bool ControlaLimitesFS(db::Ligacao& Conn, const QString& strTipo, const QString& strCliente, Moeda curTotalDoc,
                       Moeda curTotalIVA, const QString& strTabIva1, const QString& strTabIva2,
                       const QString& strTabIva3, const QString& strTabIva4, int16_t& intSujeitoPassivo_RET,
                       bool blnMostraMensagens, QString& strMensagem_RET) {
    // This suffix comes from the connection's dialect and is appended after the table name in the
    // reads on Conn below.
    const QString nl = Conn.dialecto().semBloqueio();
    Parametros p;
    {
        Regras::Leitura l(Conn,
                          "SELECT FS_AplicaLimites, Retalhista, FS_LimiteBensServicos, FS_LimiteBens, FS_LimitesComIVA, "
                          "FS_LimiteBensServicosComIVA, FS_NaoPermirirFecharComIvaIsento FROM ParamGeral" +
                              nl);
        // A failed parameter read refuses. With limits switched off (FS_AplicaLimites 0), every
        // document passes before any other read.
        if (l.falhou()) return falhaSimplificadas(QStringLiteral("Parâmetros"), l.erro());
        // Without a row, each parameter keeps its Parametros default: not a retailer, no VAT flags
        // and default limits.
        if (l.temLinha()) {
            if (l.inteiro(QStringLiteral("FS_AplicaLimites")) == 0) return true;
            p.retalhista = l.inteiro(QStringLiteral("Retalhista")) != 0;
            p.limiteBensServicos = valorMoeda(l.rs().valor(QStringLiteral("FS_LimiteBensServicos"))).value_or(Moeda());
            p.limiteBens = valorMoeda(l.rs().valor(QStringLiteral("FS_LimiteBens"))).value_or(Moeda());
            p.comIvaBens = l.inteiro(QStringLiteral("FS_LimitesComIVA")) != 0;
            p.comIvaBensServicos = l.inteiro(QStringLiteral("FS_LimiteBensServicosComIVA")) != 0;
            // Only a stored 1 forbids zero-rate invoices, whereas the other flags count any
            // non-zero value as set.
            p.naoIsento = l.inteiro(QStringLiteral("FS_NaoPermirirFecharComIvaIsento")) == 1;
        }
    }
    const auto tipo = tipoMov(Conn, strTipo);
    if (!tipo) return false;
    if (!moduloCliente(tipo->first)) return true;
    // Only classification "FS" counts as a simplified invoice; every other client-module type
    // skips the zero-rate check and passes at the next test without limits.
    const bool fs = tipo->second == QLatin1String("FS");
    // These are the document's four VAT codes, blank slots included; blanks are skipped when rates
    // are looked up.
    const QStringList codigos{strTabIva1, strTabIva2, strTabIva3, strTabIva4};

    if (fs && p.naoIsento) {
        // A positive total with no VAT already counts as a zero rate. Otherwise each non-blank
        // code is looked up in TabIva until one has rate 0. Example: total 100, VAT 23 and codes
        // "N" and "" refuses when N has rate 0, and passes this check when N has rate 23.
        bool taxaZero = curTotalDoc > Moeda() && curTotalIVA == Moeda();
        for (const QString& c : codigos)
            if (!taxaZero && !c.trimmed().isEmpty())
                taxaZero = Regras::valor(Procura_Campo(QStringLiteral("TabIva"), QStringLiteral("Taxa"),
                                                       QStringLiteral("Codigo"), c, QString(), Conn)) == 0;
        if (taxaZero)
            return recusar(blnMostraMensagens, strMensagem_RET,
                           QStringLiteral("Não pode efetuar Fatura Simplificada com Taxa de IVA igual a zero"),
                           QStringLiteral("Não pode efetuar\rFatura Simplificada\rcom Taxa de IVA\rigual a zero!"));
    }
    if (!fs) return true;

    QString descricao;
    {
        Regras::Leitura l(Conn,
                          "SELECT Descricao, Diversos, SujeitoPassivo FROM Clientes" + nl + " WHERE Codigo = ?",
                          {strCliente});
        if (l.falhou()) return falhaSimplificadas(QStringLiteral("Ficha do Cliente"), l.erro());
        // An unreadable client card is reported and refuses; a missing card refuses with no
        // message and no report.
        if (!l.temLinha()) return false;
        descricao = l.texto(QStringLiteral("Descricao"));
        const QVariant sp = l.rs().valor(QStringLiteral("SujeitoPassivo"));
        // For a client not flagged Diversos that has a stored SujeitoPassivo, the stored value
        // replaces what the caller sent. Otherwise the caller's value is kept, and it drives the
        // retailer checks below.
        if (l.inteiro(QStringLiteral("Diversos")) == 0 && sp.isValid() && !sp.isNull())
            intSujeitoPassivo_RET = int16_t(sp.toInt());
    }

    // These are formatting arguments for EDiv::FDNum, built from lngCasaDec and zero or empty
    // values, and they are used only to print the limit in a refusal.
    int32_t casas = lngCasaDec;
    int16_t alinha = 0, largura = 0;
    QString mil, dec;
    // Compares the total against one limit, including or excluding VAT by the flag, and refuses
    // past it. Example: total 1230, VAT 230, limit 1000. Without VAT the compared value is 1000
    // and passes; with VAT it is 1230 and is refused, the text showing the formatted limit.
    const auto regra = [&](Moeda limite, bool comIva, const QString& texto, const QString& curto) {
        const Moeda comparado = comIva ? curTotalDoc : curTotalDoc - curTotalIVA;
        if (comparado <= limite) return true;
        const QString x = EDiv::FDNum(limite, casas, alinha, largura, mil, dec).trimmed();
        // Only the long message names the client; the short terminal form carries just the limit.
        const QString cliente = QStringLiteral("\r\nCliente: ") + descricao + QStringLiteral(" (") + strCliente + ')';
        return recusar(blnMostraMensagens, strMensagem_RET, texto.arg(x) + cliente, curto.arg(x));
    };
    const QString inicio = QStringLiteral("O Limite máximo para a Emissão de Faturas Simplificadas ");
    const QString inicioCurto = QStringLiteral("O Limite máximo para a\rEmissão de Faturas Simplificadas\r");

    // A company that is not a retailer has a single limit, the goods-and-services one, whatever
    // the client or the VAT codes.
    if (!p.retalhista)
        return regra(p.limiteBensServicos, p.comIvaBensServicos, inicio + QStringLiteral("é de %1!"),
                     inicioCurto + QStringLiteral("é de %1!"));

    // -1 means the client's taxable status is unknown. Without messages this refuses with the
    // not-defined text, in its short form in the terminal program. With messages it asks the user,
    // stores the answer and carries on with it.
    if (intSujeitoPassivo_RET == -1) {
        if (!blnMostraMensagens) {
            strMensagem_RET = ProgramaCorrente::terminal()
                                  ? QStringLiteral("O Cliente ") + descricao +
                                        QStringLiteral("\rainda não foi definido\rcomo sujeito passivo de IVA.")
                                  : naoDefinido(descricao);
            return false;
        }
        const std::optional<int16_t> sp = perguntaSujeitoPassivo(Conn, strCliente, descricao);
        // A failed store has already been reported inside perguntaSujeitoPassivo and refuses here.
        if (!sp) return false;
        intSujeitoPassivo_RET = *sp;
    }

    bool servicos = false;
    {
        // The services flag is read on ConnEmpresa, not on Conn, and any one of the four codes
        // with IvaServicos 1 is enough.
        db::Ligacao& lig = ConnEmpresa;
        Regras::Leitura l(lig,
                          "SELECT IvaServicos FROM TabIva" + lig.dialecto().semBloqueio() +
                              " WHERE Codigo IN (?, ?, ?, ?) AND IvaServicos = 1",
                          {strTabIva1, strTabIva2, strTabIva3, strTabIva4});
        if (l.falhou()) return falhaSimplificadas(QStringLiteral("IVA de Serviços"), l.erro());
        servicos = l.temLinha();
    }
    // When a services rate is present, the retailer uses the goods-and-services limit.
    if (servicos)
        return regra(p.limiteBensServicos, p.comIvaBensServicos,
                     inicio + QStringLiteral("com Bens / Serviços é de %1!"),
                     inicioCurto + QStringLiteral("com Bens / Serviços\ré de %1!"));
    // For goods only, sold to a non-taxable client (0), the goods limit applies with its own VAT
    // flag.
    if (intSujeitoPassivo_RET == 0)
        return regra(p.limiteBens, p.comIvaBens, inicio + QStringLiteral("de Bens a Sujeitos não passivos é de %1"),
                     inicioCurto + QStringLiteral("de Bens a Sujeitos não passivos\ré de %1"));
    // For goods sold to a taxable client, or with any other stored value, the goods-and-services
    // limit applies again.
    return regra(p.limiteBensServicos, p.comIvaBensServicos, inicio + QStringLiteral("é de %1"),
                 inicioCurto + QStringLiteral(" é de %1"));
}

void VerificaSujeitoPassivo(db::Ligacao& Conn, const QString& strTipo, const QString& strCliente) {
    {
        // Asks only when limits apply, the company is a retailer, the type is a client-module "FS"
        // and the stored flag is exactly -1. Every other case, a missing row included, returns
        // without asking. ParamGeral is read here without the dialect suffix.
        Regras::Leitura l(Conn, QStringLiteral("SELECT FS_AplicaLimites, Retalhista FROM ParamGeral"));
        if (l.falhou()) {
            falhaSimplificadas(QStringLiteral("Parâmetros"), l.erro());
            return;
        }
        if (!l.temLinha() || l.inteiro(QStringLiteral("FS_AplicaLimites")) == 0 ||
            l.inteiro(QStringLiteral("Retalhista")) == 0)
            return;
    }
    const auto tipo = tipoMov(Conn, strTipo);
    if (!tipo || !moduloCliente(tipo->first) || tipo->second != QLatin1String("FS")) return;
    QString descricao;
    {
        Regras::Leitura l(Conn,
                          "SELECT Descricao, SujeitoPassivo FROM Clientes" + Conn.dialecto().semBloqueio() +
                              " WHERE Codigo = ?",
                          {strCliente});
        if (l.falhou()) {
            falhaSimplificadas(QStringLiteral("Ficha do Cliente"), l.erro());
            return;
        }
        if (!l.temLinha() || l.inteiro(QStringLiteral("SujeitoPassivo")) != -1) return;
        descricao = l.texto(QStringLiteral("Descricao"));
    }
    // The answer, or its failure (already reported inside), is not used further.
    perguntaSujeitoPassivo(Conn, strCliente, descricao);
}

bool VerificaSujeitoPassivo_FICHA(QString& strCliFor, const QString& strTerceiro, db::Ligacao& Conn,
                                  const QString& strMsgBox_FormCaption) {
    // When ObrigaSujPassivo is 0, nothing is asked and the card may be saved.
    if (Regras::valor(Procura_Campo(QStringLiteral("ParamGeral"), QStringLiteral("ObrigaSujPassivo"), QString(),
                                    QString(), QString(), Conn)) == 0)
        return true;
    // Upper-cases the caller's own variable, so "c" and "f" also work and the caller sees the
    // change.
    strCliFor = strCliFor.toUpper();
    QString tabela, quem;
    if (strCliFor == QLatin1String("C")) {
        tabela = QStringLiteral("Clientes");
        quem = QStringLiteral("O Cliente  ");
    } else if (strCliFor == QLatin1String("F")) {
        tabela = QStringLiteral("Fornece");
        quem = QStringLiteral("O Fornecedor  ");
    } else {
        // Any other kind is let through without a question.
        return true;
    }
    QString descricao;
    {
        Regras::Leitura l(Conn,
                          "SELECT Descricao, SujeitoPassivo FROM " + tabela + Conn.dialecto().semBloqueio() +
                              " WHERE Codigo = ?",
                          {strTerceiro});
        if (l.falhou()) return falhaSimplificadas(QStringLiteral("Sujeito Passivo"), l.erro());
        // Asks only for an existing card whose stored flag is -1; a missing card or a null flag
        // passes.
        if (!l.temLinha() || l.rs().nulo(l.rs().indice(QStringLiteral("SujeitoPassivo"))) ||
            l.inteiro(QStringLiteral("SujeitoPassivo")) != -1)
            return true;
        descricao = l.texto(QStringLiteral("Descricao"));
    }
    // Unlike perguntaSujeitoPassivo, this box passes true and the caller's caption. A result of 0
    // refuses without storing anything.
    const int16_t r = frmMsgBox::Mensagem_int(quem + '"' + descricao + QStringLiteral("\"  é considerado\r\nSujeito "
                                                                                      "Passivo de IVA?"),
                                              0, QStringLiteral("&Sim"), QStringLiteral("&Não"), true,
                                              strMsgBox_FormCaption, QString(), nullptr, 0);
    if (r == 0) return false;
    // A result of 1 stores 1 and 2 stores 0; any other non-zero result stores -1, which leaves the
    // flag unknown.
    const int16_t sp = r == 1 ? 1 : r == 2 ? 0 : -1;
    // A failed update is reported and refuses.
    if (!Conn.executar("UPDATE " + tabela + " SET SujeitoPassivo = ? WHERE Codigo = ?", {sp, strTerceiro}))
        return falhaSimplificadas(QStringLiteral("Sujeito Passivo"), Conn.lastError());
    return true;
}

} // namespace Kilmo
