/*
 * Turns a transaction type and its document data into an exchange message and queues it,
 * enciphered, as one row of FicheirosEnviar. Gera_Ficheiro_bln reads the company's config and
 * picks the builder for the type from a static table. The builder writes the text, putting line
 * fields into `linha` and turning them into fixed-width records through Linha_Documento_str.
 * Gera_Ficheiro_bln then checks that every character has a Windows-1252 byte, reads the
 * attachments, ciphers the text and inserts the row; for type 9000 it first stores the temporary
 * code the builder chose. Failures are kept in m_ultimaFalha, written to the display, and shown in
 * a window unless m_mostrarErros is off.
 */
#include "exchange/TarvoComNet.h"

#include "core/CaixaMensagem.h"
#include "core/EDivPassword.h"
#include "core/Erros.h"
#include "core/KilmoLigacaoOutras.h"
#include "core/KilmoServidorData.h"
#include "core/Sessao.h"
#include "exchange/Construcao.h"
#include "platform/Ansi.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace MensagemTCN;

namespace {

// One line field: its width in characters, the alignment letter ('E' or 'D') handed to
// acrescentaCampo, and the name used in failure reasons. The 39 widths of kLinha add up to 685 (15
// + 70 + 20 + … + 3 + 20 + 8).
struct CampoLinhaDoc {
    int largura;
    char alinhamento;
    const char* nome;
};

// The 39 fields of a line record, in record order.
constexpr CampoLinhaDoc kLinha[39] = {
    {15, 'E', "Produto"},
    {70, 'E', "Descrição"},
    {20, 'D', "Quantidade"},
    {20, 'D', "Preço Unitário"},
    {10, 'D', "Desconto 1 (%)"},
    {10, 'D', "Desconto 2 (%)"},
    {10, 'D', "Desconto 3 (%)"},
    {2, 'E', "Tabela de IVA"},
    {10, 'D', "Taxa de IVA"},
    {20, 'E', "Unidade"},
    {20, 'D', "Valor do IVA"},
    {20, 'D', "Desconto Geral (%)"},
    {20, 'D', "Valor do Desconto Geral"},
    {20, 'D', "Valor do Desconto 1"},
    {20, 'D', "Valor do Desconto 2"},
    {20, 'D', "Valor do Desconto 3"},
    {20, 'D', "Total do Desconto"},
    {20, 'D', "Valor da Despesa"},
    {20, 'D', "Despesa (%)"},
    {20, 'D', "Valor Ilíquido"},
    {20, 'D', "Portes"},
    {20, 'E', "Observação da Linha"},
    {20, 'E', "Outra Unidade"},
    {20, 'D', "Quantidade na Outra Unidade"},
    {20, 'E', "Lote"},
    {10, 'E', "Data de Validade"},
    {10, 'E', "Data de Fabrico"},
    {20, 'D', "Taxa de IRS"},
    {20, 'D', "Incidência de IRS"},
    {20, 'D', "Valor do IRS"},
    {20, 'D', "Outros Impostos com IVA"},
    {20, 'D', "IVA dos Outros Impostos"},
    {20, 'D', "Outros Impostos sem IVA"},
    {20, 'D', "Preço Aplicado"},
    {2, 'E', "Vendedor"},
    {5, 'E', "Localização"},
    {3, 'E', "Armazém"},
    {20, 'D', "Reservado"},
    {8, 'E', "Reservado"},
};

// A long message passes through several buffers of tens of megabytes (the
// text, its bytes, the cipher, its hexadecimal text). With glibc's defaults
// each is mapped afresh and faulted in page by page; from the first message
// on, the program takes buffers below 64 MB from its heap and keeps up to
// 128 MB of it free.
void reservarMemoriaDeMensagens() {
#ifdef __GLIBC__
    // The initialiser of a function-local static runs once per process, so mallopt is called on
    // the first message only. 64 << 20 is 67,108,864 bytes.
    static const bool feito = [] {
        mallopt(M_MMAP_THRESHOLD, 64 << 20);
        mallopt(M_TRIM_THRESHOLD, 128 << 20);
        return true;
    }();
    (void)feito;
#endif
}

// The Windows-1252 bytes of a text; nothing, with the first character the
// code page lacks in `semByte`, when there is one.
std::optional<QByteArray> bytesWindows1252(const QString& texto, QChar& semByte) {
    // Each UTF-16 unit yields exactly one byte or ends the conversion, so the buffer needs no
    // growth and every uninitialised byte is written before it is returned.
    QByteArray bytes(texto.size(), Qt::Uninitialized);
    char* b = bytes.data();
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        // Code points below 0x80 and from 0xA0 to 0xFF have the same byte value in Windows-1252,
        // so they are copied straight across; for example U+00E9 becomes 0xE9. Only the rest goes
        // through the Ansi table.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            *b++ = char(u);
        } else if (Ansi::representable(u)) {
            *b++ = char(Ansi::charToByte(u));
        } else {
            // Conversion stops at the first character without a byte, and the caller names that
            // character in its reason.
            semByte = c;
            return std::nullopt;
        }
    }
    return bytes;
}

// The comparison is exact, so a type carrying a space, such as " 5014", matches nothing.
bool tipoEm(const QString& t, std::initializer_list<const char*> tipos) {
    for (const char* x : tipos)
        if (t == QLatin1String(x)) return true;
    return false;
}

} // namespace

TarvoComNet::TarvoComNet() = default;
TarvoComNet::~TarvoComNet() = default;

// The instance is created on the first call, its initialisation is thread-safe, and it lasts until
// the program exits.
TarvoComNet& TarvoComNet::instancia() {
    static TarvoComNet t;
    return t;
}

// An installed display always takes precedence. The recorder is created on first need and then
// kept, so builds without a display all report into the same recorder.
ExibicaoTarvoComNet& TarvoComNet::exibicao() {
    if (m_exibicao) return *m_exibicao;
    if (!m_registo) m_registo = std::make_unique<RegistoExibicao>();
    return *m_registo;
}

// The fields are appended in table order through acrescentaCampo, together with the type in
// progress and each field's name for its reasons; the reserve covers the full record without
// regrowth.
QString TarvoComNet::Linha_Documento_str() {
    QString r;
    r.reserve(LarguraLinha);
    // The names are converted from UTF-8 once, on the first call, so accented names such as
    // "Descrição" survive.
    static const std::array<QString, 39> nomes = [] {
        std::array<QString, 39> n;
        for (int i = 0; i < 39; ++i) n[size_t(i)] = QString::fromUtf8(kLinha[i].nome);
        return n;
    }();
    for (int i = 0; i < 39; ++i) {
        const CampoLinhaDoc& c = kLinha[i];
        acrescentaCampo(r, linha[size_t(i)], c.largura, c.alinhamento, m_tipoEmCurso, nomes[size_t(i)]);
    }
    // Emptying the fields here means the next record starts blank, and a builder that fills only
    // some fields carries nothing over from the previous line.
    for (QString& s : linha) s.clear();
    return r;
}

// The table is built once. Several codes share a builder: for example "0011" and "0001" both map
// to mensagemEncomendaFornecedor.
TarvoComNet::Construtor TarvoComNet::construtorDe(const QString& tipo) {
    static const QHash<QString, Construtor> tabela = [] {
        QHash<QString, Construtor> t;
        t.insert("0001", &TarvoComNet::mensagemEncomendaFornecedor);
        t.insert("0011", &TarvoComNet::mensagemEncomendaFornecedor);
        t.insert("0002", &TarvoComNet::mensagemDocumentoCliente);
        t.insert("5001", &TarvoComNet::mensagemDocumentoCliente);
        t.insert("5002", &TarvoComNet::mensagemDocumentoCliente);
        t.insert("0003", &TarvoComNet::mensagemRequisicao);
        t.insert("0004", &TarvoComNet::mensagemDocumentoFornecedor);
        t.insert("0005", &TarvoComNet::mensagemLista);
        t.insert("0006", &TarvoComNet::mensagemLista);
        for (const char* a : {"1000", "1001", "1002", "1003", "1004", "1005", "1006"})
            t.insert(a, &TarvoComNet::mensagemAviso);
        t.insert("4900", &TarvoComNet::mensagemEntidade);
        t.insert("5000", &TarvoComNet::mensagemEncomendaInterna);
        for (const char* a : {"5003", "5004", "5005", "5006", "5007", "5008"})
            t.insert(a, &TarvoComNet::mensagemSede);
        t.insert("5009", &TarvoComNet::mensagemListaSede);
        t.insert("5010", &TarvoComNet::mensagemListaSede);
        for (const char* a : {"5014", "5016", "5019", "5020", "5025"})
            t.insert(a, &TarvoComNet::mensagemFicheiro);
        t.insert("5022", &TarvoComNet::mensagemTextoCliente);
        t.insert("9000", &TarvoComNet::mensagemIdentificacaoTMP);
        t.insert("9002", &TarvoComNet::mensagemIdentificacao);
        t.insert("9003", &TarvoComNet::mensagemIdentificacao);
        for (const char* a : {"9009", "9010", "9011", "9012"})
            t.insert(a, &TarvoComNet::mensagemReservada);
        return t;
    }();
    // A type missing from the table gives a null builder. Gera_Ficheiro_bln then builds no text,
    // and the request ends as "Registo sem Dados".
    return tabela.value(tipo, nullptr);
}

bool TarvoComNet::Gera_Ficheiro_bln(const QString& strTipoTrans, const QString& strTipoDOC, QString& strNumeroDOC,
                                    const QString& strDataDoc, const QString& strAnoDoc, const QString& strTexto,
                                    const QString& strCodigoEntidade, const QString& strCliFor,
                                    bool blnModuloVendedores, const QString& strAnexo1,
                                    const QString& strNomeFicheiro1, const QString& strAnexo2,
                                    const QString& strNomeFicheiro2, const QString& strCodigoEntidade_TCN) {
    Ampulheta ampulheta; // for the length of the build, whatever way it ends
    reservarMemoriaDeMensagens();
    ExibicaoTarvoComNet& ex = exibicao();
    // The state is reset per build, so a reason or temporary code from an earlier build never
    // leaks into this one. m_tipoEmCurso must be set before any builder runs, because
    // Linha_Documento_str names it in its reasons.
    m_ultimaFalha.clear();
    m_falhaErro = false;
    m_codigoTMP.clear();
    m_tipoEmCurso = strTipoTrans;
    for (QString& s : linha) s.clear();

    // Every error exit records the reason, marks it as an error and shows it with number 5 when
    // windows are allowed. It always returns false, so callers write `return falhar(...)`.
    const auto falhar = [&](const QString& motivo) {
        m_ultimaFalha = motivo;
        m_falhaErro = true;
        ex.acrescentar(motivo);
        ex.marcarFalha();
        if (m_mostrarErros) {
            QString d = motivo, caption = QStringLiteral("TarvoComNet"), opcao = QStringLiteral("Gerar Mensagem");
            PesquisaTabelas::Erros(5, d, caption, opcao);
        }
        return false;
    };

    ex.iniciar(QStringLiteral("Abrindo Configurações ..."));
    db::Recordset cfg = ConnEmpresa.abrirRs(QStringLiteral(
        "SELECT Codigo, Contribuinte, NumRegisto FROM TarvoComNet_Config ORDER BY NumRegisto"));
    if (!cfg.aberto() || cfg.eof()) {
        m_ultimaFalha = QStringLiteral("Configurações Gerais da TarvoComNet Inválidas!");
        ex.acrescentar(m_ultimaFalha);
        return false;
    }
    // Without its own code the company sends nothing but the 9000 request,
    // which goes out under "0000" to ask for one.
    if (cfg.nulo(0) && strTipoTrans != u"9000")
        return falhar(
            QStringLiteral("A mensagem do tipo %1 não foi gerada: falta nas configurações da TarvoComNet o "
                           "código de troca da empresa (a coluna Codigo da linha n.º %2 de "
                           "TarvoComNet_Config está vazia (Nulo)).")
                .arg(strTipoTrans, cfg.texto(2)));
    QString emissor = cfg.texto(0);
    const QString contribuinte = cfg.texto(1);
    cfg.fechar();

    ex.mostrarTexto(QString());
    ex.acrescentar(QStringLiteral("Carregando Dados..."));
    // The description to send for this type is looked up by its code and handed to the builders in
    // the request.
    const QString descricaoEnvia = procura(QStringLiteral("TarvoComNet_TiposTransaccoes"),
                                           QStringLiteral("DescricaoEnvia"), QStringLiteral("Codigo"), strTipoTrans);

    QString receptor;
    QString texto;
    Pedido p{strTipoTrans, strTipoDOC, strNumeroDOC, strAnoDoc, strTexto, strCodigoEntidade, strCliFor,
             blnModuloVendedores, descricaoEnvia, strCodigoEntidade_TCN, emissor, receptor, ex};
    try {
        // Code checks and builders report a failure by throwing Falha, which the catch below turns
        // into a recorded error.
        if (strTipoTrans != u"9000") validarCodigo(emissor, QStringLiteral("da empresa"), strTipoTrans);
        // For the file types the receiver is the destination entity's own code, checked like the
        // company's code.
        if (tipoEm(strTipoTrans, {"5014", "5016", "5019", "5020", "5025"})) {
            validarCodigo(strCodigoEntidade, QStringLiteral("do destinatário"), strTipoTrans);
            receptor = strCodigoEntidade;
        }
        if (Construtor c = construtorDe(strTipoTrans)) texto = (this->*c)(p);
    } catch (const Falha& f) {
        return falhar(f.mensagem);
    }

    ex.mostrarTexto(texto);
    // Lets the display repaint the built text before the slower cipher and database work starts.
    QCoreApplication::processEvents();

    const QString e = emissor.trimmed().toUpper(), r = receptor.trimmed().toUpper();
    // The text is dropped when emitter and receiver are the same after trimming and upper-casing,
    // except for 9000, or when either is blank or the type is blank. Example: "abc " and "ABC"
    // both become "ABC", so the text is cleared.
    if ((e == r && strTipoTrans != u"9000") || e.isEmpty() || r.isEmpty() || strTipoTrans.trimmed().isEmpty())
        texto.clear();
    // all_of is true for an empty text too. This exit is not counted as an error: m_falhaErro
    // stays false and no window is shown.
    if (std::all_of(texto.cbegin(), texto.cend(), [](QChar c) { return c.isSpace(); })) {
        m_ultimaFalha = QStringLiteral("Processo não concluido. Registo sem Dados");
        ex.acrescentar(m_ultimaFalha);
        ex.marcarFalha();
        return false;
    }
    // The text travels as its Windows-1252 bytes, made here in the same pass
    // that checks every character has one.
    QChar semByte;
    // The conversion happens before the attachments and the connection, so a bad character stops
    // the build before any database work. The reason gives the code point as four zero-padded hex
    // digits, for example U+2192 as "2192".
    std::optional<QByteArray> ansi = bytesWindows1252(texto, semByte);
    if (!ansi)
        return falhar(QStringLiteral("A mensagem do tipo %1 não foi guardada: o carácter \"%2\" (U+%3) não existe "
                                     "no código de página Windows-1252 em que as mensagens viajam.")
                          .arg(strTipoTrans, QString(semByte))
                          .arg(semByte.unicode(), 4, 16, QChar(u'0')));

    // The attachments are read before anything is stored.
    QVariantMap linhaFila;
    // An empty path means no attachment. Otherwise the whole file goes into its column; a missing
    // or unreadable file fails the build through falhar.
    const auto anexar = [&](const QString& caminho, const char* coluna) -> bool {
        if (caminho.isEmpty()) return true;
        QFile f(caminho);
        if (!QFileInfo(caminho).isFile() || !f.open(QIODevice::ReadOnly)) {
            falhar(QStringLiteral("A mensagem do tipo %1 não foi guardada: o ficheiro anexo \"%2\" não existe ou não "
                                  "se pode ler.")
                       .arg(strTipoTrans, caminho));
            return false;
        }
        linhaFila.insert(QLatin1String(coluna), f.readAll());
        return true;
    };
    // Evaluation short-circuits, so the second attachment is not read when the first one fails.
    if (!anexar(strAnexo1, "Anexo1") || !anexar(strAnexo2, "Anexo2")) return false;

    ex.acrescentar(QStringLiteral("Fim de Carregamento de Dados..."));
    ex.acrescentar(QStringLiteral("Ligação à Base de Dados TarvoComNet ..."));
    db::Ligacao lig;
    if (!Kilmo::Abre_Conn_TarvoComNet_bln(lig, m_mostrarErros) || !lig.aberta()) {
        // The connection has told the user already, unless silenced: its
        // reason then goes with the failure to the caller.
        const db::Erro& erro = lig.lastError();
        // Suppresses falhar's window for this exit only; the destructor restores the earlier
        // setting when the function returns.
        SemJanelas jaMostrada(*this);
        return falhar(
            QStringLiteral("Não foi possível a ligação à base de dados TarvoComNet! A mensagem do tipo %1 "
                           "não foi guardada.")
                .arg(strTipoTrans) +
            (erro.ok() ? QString() : QStringLiteral("\n") + erro.mensagem));
    }
    // The server's date is fetched over the exchange connection; when it is missing, the build
    // stops before anything is stored.
    const auto dataSys = Kilmo::Get_DataSysServer(lig);
    // The cipher's digits are ASCII, so their bytes are stored as the text
    // Encrypt_Novo would give, without a copy as text in between.
    QByteArray cifrado = EDiv::CifraConteudoAnsi(*ansi);
    // The plaintext bytes are released before the queue row takes the cipher, so the two large
    // buffers do not coexist any longer than needed.
    ansi.reset();
    // The reason names the cipher when the date was read; otherwise it is the connection's last
    // error.
    if (!dataSys || cifrado.isEmpty()) {
        lig.fechar();
        return falhar(QStringLiteral("A mensagem do tipo %1 não foi guardada: %2")
                          .arg(strTipoTrans, dataSys ? QStringLiteral("a cifra do texto falhou.")
                                                     : lig.lastError().mensagem));
    }
    // 9000: the company keeps the temporary code before its request is
    // queued. Stopped between the two, it holds a code that no message
    // carries, which matches nothing; the other way round a queued request
    // would be answered under a code the company does not hold. A queue row
    // that fails gives the company its earlier code back.
    const auto guardarCodigoTMP = [](const QVariant& codigo) {
        return ConnEmpresa.executar(QStringLiteral("UPDATE TarvoComNet_Config SET CodigoTMP=?"), {codigo});
    };
    // This value stays empty for every type but 9000, so the rollback after a failed insert only
    // ever happens for 9000.
    std::optional<QVariant> codigoAnterior;
    if (strTipoTrans == u"9000") {
        codigoAnterior = ConnEmpresa.escalar(
            QStringLiteral("SELECT CodigoTMP FROM TarvoComNet_Config ORDER BY NumRegisto"));
        // When there is no config row and no error, the earlier code counts as null, and null is
        // what a rollback writes back.
        if (!codigoAnterior && ConnEmpresa.lastError().ok()) codigoAnterior = QVariant();
        // m_codigoTMP holds the code the 9000 builder set; it was cleared at the start of the
        // build.
        if (!codigoAnterior || !guardarCodigoTMP(m_codigoTMP)) {
            const QString m = ConnEmpresa.lastError().mensagem;
            lig.fechar();
            return falhar(
                QStringLiteral("O código temporário não foi guardado em TarvoComNet_Config e a mensagem "
                               "do tipo 9000 não foi guardada:\n%1")
                    .arg(m));
        }
    }
    // The row is queued as unsent: Enviada is "N", and Tentativas and Resposta are 0. Data is the
    // local date, while DataSys is the server's.
    linhaFila.insert(QStringLiteral("Emissor"), emissor);
    linhaFila.insert(QStringLiteral("Contribuinte"), contribuinte);
    linhaFila.insert(QStringLiteral("Receptor"), receptor);
    linhaFila.insert(QStringLiteral("Data"), hojeAMD());
    linhaFila.insert(QStringLiteral("NumDocumento"), strNumeroDOC);
    linhaFila.insert(QStringLiteral("Tipo"), strTipoTrans);
    // The cipher is moved into the row, so the large buffer is not copied. TextoUtf8 marks it as
    // text for the database layer.
    linhaFila.insert(QStringLiteral("Conteudo"), QVariant::fromValue(db::TextoUtf8{std::move(cifrado)}));
    linhaFila.insert(QStringLiteral("Enviada"), QStringLiteral("N"));
    linhaFila.insert(QStringLiteral("EnviadaData"), QString(""));
    linhaFila.insert(QStringLiteral("EnviadaNomeFicheiro"), QString(""));
    linhaFila.insert(QStringLiteral("Modulo"), 2);
    linhaFila.insert(QStringLiteral("DataEntrega"), QString(""));
    linhaFila.insert(QStringLiteral("HoraEntrega"), QString(""));
    linhaFila.insert(QStringLiteral("Utilizador"), strSessaoUtilizador);
    linhaFila.insert(QStringLiteral("Resposta"), 0);
    linhaFila.insert(QStringLiteral("DataSys"), *dataSys);
    linhaFila.insert(QStringLiteral("Tentativas"), 0);
    linhaFila.insert(QStringLiteral("NomeFicheiro1"), strNomeFicheiro1);
    linhaFila.insert(QStringLiteral("NomeFicheiro2"), strNomeFicheiro2);
    // An empty key means the insert failed, and nothing was queued.
    const auto chave = lig.inserirLinha("FicheirosEnviar", linhaFila);
    if (!chave) {
        QString m = lig.lastError().mensagem;
        lig.fechar();
        // The earlier temporary code is restored, so the company does not hold a code that no
        // queued request carries. If that write fails too, its error is added to the reason.
        if (codigoAnterior && !guardarCodigoTMP(*codigoAnterior))
            m += QStringLiteral("\nO código temporário anterior não foi reposto em TarvoComNet_Config:\n%1")
                     .arg(ConnEmpresa.lastError().mensagem);
        return falhar(QStringLiteral("A mensagem do tipo %1 não foi guardada na fila de envio:\n%2").arg(strTipoTrans, m));
    }
    ex.acrescentar(QStringLiteral("Processo concluido."));
    // On success m_ultimaFalha stays empty, as ultimaFalha() promises after a stored build.
    lig.fechar();
    return true;
}

// Combines the file's name with the reason the last build stored nothing.
QString TarvoComNet::ficheiroForaDaFila(const QString& nomeFicheiro) const {
    return QStringLiteral("O ficheiro \"%1\" não foi posto na fila de envio:\n%2")
        .arg(nomeFicheiro, m_ultimaFalha);
}

// strWhere_Completo is inserted into the SQL as it stands. The combo is cleared first, so a failed
// query or an unknown description column leaves it empty. Each item reads "<Codigo> -
// <description>", ordered by Codigo.
QVariant TarvoComNet::Tipos_Transaccoes_str(QComboBox& cmbComboBoxx, const QString& strWhere_Completo,
                                            const QString& strCampoDescticao) {
    cmbComboBoxx.clear();
    db::Recordset rs = ConnEmpresa.abrirRs(QStringLiteral("SELECT * FROM TarvoComNet_TiposTransaccoes ") +
                                           strWhere_Completo + QStringLiteral(" ORDER BY Codigo"));
    if (!rs.aberto()) return {};
    const int iCodigo = rs.indice(QStringLiteral("Codigo"));
    const int iDescricao = rs.indice(strCampoDescticao);
    if (iCodigo < 0 || iDescricao < 0) return {};
    for (; !rs.eof(); rs.moveNext()) cmbComboBoxx.addItem(rs.texto(iCodigo) + QStringLiteral(" - ") + rs.texto(iDescricao));
    return {};
}
