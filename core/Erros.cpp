/*
 * Reports errors for the whole program. A number is turned into Portuguese text from a fixed
 * table; one number instead gets a text stamped with the current time. The message then takes one
 * of three layouts and is shown in the information window that pedidoInformacao describes, through
 * Prompt::perguntar. The open transaction of the shared ConnEmpresa connection, tracked by
 * blnTransaccaoAberta, is rolled back both before and after the window is shown.
 */
#include "core/Erros.h"

#include "core/Sessao.h"
#include "platform/Prompt.h"
#include "platform/Relogio.h"

#include <QVariantMap>

namespace {

// Known error numbers and their texts. The data-access numbers are the
// HRESULT values as they arrive in the error number.
struct TextoErro {
    int32_t numero;
    const char* texto;
};

// This number has no entry in kTextos, because its text carries the time it was built.
constexpr int32_t kConteudoIncompativel = -2147217913; // 80040E07

const TextoErro kTextos[] = {
    {53, "Ficheiro Não Encontrado"},
    {75, "Acesso negado ao Ficheiro"},
    {76, "Caminho Inválido"},
    {91, "SetFocus/Variavel não está bem definida"},
    {94, "Campo com conteúdo Nulo"},
    {1002, "Falha de Cálculo, Verifique a sintaxe"},
    {1004, "Ficheiro não encontrado"},
    {3021, "Fim de Ficheiro e o registo não foi encontrado ou foi eliminado"},
    {3219, "Adicionar Novo Registo sem efectuar Update "},
    {3265, "Campo Inexistente na Tabela "},
    {3704, "Fecho de um objecto já Fechado"},
    {3705, "Abertura de um objecto já Aberto"},
    {3709, "Falha na Ligação à Base de Dados / Tabela "},
    {-2147352571, "Conteúdo Não Suportado"},                                                     // 80020005
    {-2147467259, "Falha na Ligação ao Servidor ou não pode abrir mais Ligações na Transacção"}, // 80004005
    {-2147217865, "Tabela Inexistente ou Base de Dados"},                                        // 80040E37
    {-2147217887, "O Campo não Suporta este Formato (Tamanho,Tipo de Campo,..."},                // 80040E21
    {-2147217843, "O Utilizador(Login) ou Password é Inválido!"},                                // 80040E4D
    {-2147168237, "Não pode abrir novamente a mesma transacção"},                                // 8004D013
    {-2147217871, "Expirou o tempo da ligação/Execução"},                                        // 80040E31
    {-2147217900, "Campo Inexistente na Tabela"},                                                // 80040E14
    {61, "Disco Cheio: não há espaço livre para gravar"},
    {70, "Sem Permissão de Acesso aos Ficheiros da Base de Dados"},
    {3027, "A Base de Dados só pode ser Lida (suporte ou ficheiro só de leitura)"},
    {3218, "Dados Bloqueados por Outro Utilizador"},
    {3260, "Gravação Bloqueada por Outra Ligação deste Programa"},
    {-2147168242, "A Transacção foi Anulada pelo Servidor: nada foi gravado"}, // 8004D00E
};

QString textoDoNumero(int32_t numero) {
    // The timestamp comes from Relogio::agora, formatted as day-month-year and then the time.
    if (numero == kConteudoIncompativel)
        return QStringLiteral("Conteúdo não compatível com o campo [") +
               Relogio::agora().toString(QStringLiteral("dd-MM-yyyy HH:mm:ss")) + QStringLiteral("]");
    for (const auto& t : kTextos)
        if (t.numero == numero) return QString::fromUtf8(t.texto);
    // An unknown number gives an empty text, which picks the second or third layout in Erros.
    return {};
}

// Rolls back the main connection's open transaction. A rollback that fails
// (no transaction really open, a lost connection) must not keep the flag set
// nor hide the error being reported, so its result is not looked at.
void anularTransacaoAberta() {
    // Without an open transaction nothing is rolled back.
    if (!blnTransaccaoAberta) return;
    static_cast<void>(ConnEmpresa.anularTransacao());
    // The flag is cleared whatever the rollback answers.
    blnTransaccaoAberta = false;
}

} // namespace

Prompt::Pedido pedidoInformacao(const QString& strMensagem, const QString& strAlinhamentoTexto_E_C_D,
                                const QString& strCaptionForm, const QString& strFonte,
                                bool blnCursorNo_cmdFocus, int16_t intTamanhoFonte, bool blnFonteBold) {
    Prompt::Pedido p;
    p.tipo = Prompt::Tipo::Informacao;
    p.titulo = strCaptionForm;
    p.texto = strMensagem;
    p.botoes = QStringList{QStringLiteral("O&K")};
    p.botaoDefeito = 1;
    p.botaoCancelar = blnCursorNo_cmdFocus ? 0 : 1;
    // The window's own settings travel in `extra`, keyed by the parameters' names.
    p.extra = QVariantMap{{"strAlinhamentoTexto_E_C_D", strAlinhamentoTexto_E_C_D},
                          {"strFonte", strFonte},
                          {"blnCursorNo_cmdFocus", blnCursorNo_cmdFocus},
                          {"intTamanhoFonte", int(intTamanhoFonte)},
                          {"blnFonteBold", blnFonteBold}};
    return p;
}

namespace PesquisaTabelas {

void Erros(int32_t lngNumeroERRO, QString& strDescricaoERRO, QString& strCaptionForm, QString& strOpcao) {
    // Character 13 serves as the line break in every message.
    const QString cr(QChar(13));

    // The rollback happens before the window waits for the user.
    anularTransacaoAberta();

    const QString texto = textoDoNumero(lngNumeroERRO);
    // Example: caption "Clientes" and operation "Gravar" become the title "Clientes -> Gravar". An
    // empty operation leaves the caption as it was.
    if (!strOpcao.trimmed().isEmpty()) strOpcao = QStringLiteral(" -> ") + strOpcao;
    strCaptionForm += strOpcao;

    QString mensagem;
    // Known number, for example 3021: the heading, two line breaks, the table text, two line
    // breaks, then "[ description ]". The caller's description is rewritten with those brackets.
    if (!texto.trimmed().isEmpty()) {
        strDescricaoERRO = QStringLiteral("[ ") + strDescricaoERRO + QStringLiteral(" ]");
        mensagem =
            QStringLiteral("Processo/Validação não Executado") + cr + cr + texto + cr + cr + strDescricaoERRO;
    } else if (lngNumeroERRO != 0) {
        // Unknown non-zero number, for example 12345: the failure heading, four breaks, then "[
        // 12345 -> description ]". The brackets go only into the message, not into the caller's
        // description.
        mensagem = QStringLiteral("Ocorreu uma Falha no Sistema") + cr.repeated(4) + QStringLiteral("[ ") +
                   QString::number(lngNumeroERRO) + QStringLiteral(" -> ") + strDescricaoERRO +
                   QStringLiteral(" ]");
    } else {
        // Number 0: the description alone under its own heading, bracketed in the caller's text
        // too.
        strDescricaoERRO = QStringLiteral("[ ") + strDescricaoERRO + QStringLiteral(" ]");
        mensagem = QStringLiteral("Não foi possivel terminar o Processo") + cr.repeated(4) + strDescricaoERRO;
    }

    // The information window, as its usual call: centred, "MS Sans Serif" 10,
    // no focus guard, not bold.
    Prompt::perguntar(pedidoInformacao(mensagem, QStringLiteral("C"), strCaptionForm,
                                       QStringLiteral("MS Sans Serif"), false, 10, false));

    // The window may have let other code open a transaction meanwhile.
    anularTransacaoAberta();
}

} // namespace PesquisaTabelas
