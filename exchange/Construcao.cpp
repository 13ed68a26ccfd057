/*
 * Builds the parts that the message builders share. It reads the company's rows, turning any read
 * error into a Falha, looks up the exchange codes of entities and of the head office and refuses
 * any longer than 10 characters, gives today's date and time, and lays out the fixed-width prefix,
 * document header and totals record. The prefix and header are written through campo and campoRef,
 * so a value that does not fit stops the build with a Falha that names the type and the field.
 */
#include "exchange/Construcao.h"

#include "core/KilmoConsultas.h"
#include "core/Sessao.h"
#include "platform/Relogio.h"

#include <QDateTime>

namespace MensagemTCN {

// The read fails when the recordset did not open or carries an error. When it did not open but has
// no error of its own, the text comes from the connection's last error, so the caller gets either
// an open, error-free recordset or a Falha.
db::Recordset abrir(const QString& sql, const QVariantList& params) {
    db::Recordset rs = ConnEmpresa.abrirRs(sql, params);
    if (!rs.aberto() || !rs.erro().ok()) {
        const QString m = rs.erro().ok() ? ConnEmpresa.lastError().mensagem : rs.erro().mensagem;
        throw Falha{QStringLiteral("A leitura da base de dados da empresa falhou:\n%1").arg(m)};
    }
    return rs;
}

void verificarLeitura(const db::Recordset& rs) {
    if (!rs.erro().ok())
        throw Falha{QStringLiteral("A leitura da base de dados da empresa falhou:\n%1").arg(rs.erro().mensagem)};
}

// indice gives a negative index for an unknown name, so a wrong column name throws instead of
// reading as an empty value.
QVariant col(const db::Recordset& rs, const QString& nome) {
    const int i = rs.indice(nome);
    if (i < 0) throw Falha{QStringLiteral("Campo Inexistente na Tabela: %1").arg(nome)};
    return rs.valor(i);
}

QString procura(const QString& tabela, const QString& campo, const QString& chave, const QString& valor) {
    return Procura_Campo(tabela, campo, chave, valor);
}

// Only the trimmed length counts, and an empty code passes: " ABCDEFGHIJK " has 11 characters and
// throws, while "ABC " passes.
void validarCodigo(const QString& codigo, const QString& quem, const QString& tipo) {
    const QString t = codigo.trimmed();
    if (t.size() > 10)
        throw Falha{QStringLiteral("A mensagem do tipo %1 não foi gerada: o código de troca %2 \"%3\" tem %4 "
                                   "caracteres e a mensagem só leva 10; cortado, seria o de outra entidade.")
                        .arg(tipo, quem, t)
                        .arg(t.size())};
}

// The length is measured on textoDoCampo's form of the number, which is what the field would
// carry, but p.numero itself is returned unchanged.
QString numeroDoDocumento(const TarvoComNet::Pedido& p) {
    const QString t = textoDoCampo(p.numero);
    if (t.size() > 10)
        throw Falha{
            QStringLiteral("A mensagem do tipo %1 não foi gerada: o número de documento \"%2\" tem %3 "
                           "caracteres e a mensagem só leva 10; cortado, seria o de outro documento.")
                .arg(p.tipo, t)
                .arg(t.size())};
    return p.numero;
}

// Only C, F and D name a table; any other kind returns atual untouched and skips the length check.
// Whatever procura returns from the ID_TarvoComNet column, an empty text included, is validated
// and then returned.
QString receptorDaEntidade(const QString& cliFor, const QString& codigo, const QString& atual, const QString& tipo) {
    QString tabela;
    if (cliFor == u"C") tabela = QStringLiteral("Clientes");
    else if (cliFor == u"F") tabela = QStringLiteral("Fornece");
    else if (cliFor == u"D") tabela = QStringLiteral("Delegados");
    else return atual;
    const QString r = procura(tabela, QStringLiteral("ID_TarvoComNet"), QStringLiteral("Codigo"), codigo);
    validarCodigo(r, QStringLiteral("da entidade %1").arg(codigo.trimmed()), tipo);
    return r;
}

QString codigoSede(const QString& tipo) {
    // No key or value is passed, so no row is selected by key; the result is length-checked in the
    // same way as an entity's code.
    const QString r = procura(QStringLiteral("TarvoComNet_Config"), QStringLiteral("CodigoSede"));
    validarCodigo(r, QStringLiteral("da sede"), tipo);
    return r;
}

QString hojeDMA() { return Relogio::agora().date().toString(QStringLiteral("dd-MM-yyyy")); }
QString hojeAMD() { return Relogio::agora().date().toString(QStringLiteral("yyyy-MM-dd")); }
QString horaAgora() { return Relogio::agora().time().toString(QStringLiteral("HH:mm:ss")); }

// A QDate gets " 00:00:00" appended, so both date types come out in the same 19-character form;
// any other value passes through for campo to format.
QVariant dataHora(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("dd-MM-yyyy HH:mm:ss"));
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(" 00:00:00");
    return v;
}

namespace {

// Width, alignment and the field name used in Falha messages. Entries 0, 32 and 33 are empty
// because nothing reads them, and entries 1 to 5 are not read either, since those fields come from
// the request.
struct CampoCabecalho {
    int largura;
    char alinhamento; // 'E', 'D', or 0 for a field appended as it is
    const char* nome;
};

// Header fields 1 to 37 of the document messages.
constexpr CampoCabecalho kCabecalho[38] = {
    {0, 0, ""},
    {10, 'E', "Emissor"},
    {10, 'E', "Receptor"},
    {10, 'E', "Data"},
    {4, 0, "Tipo"},
    {10, 'E', "Número"},
    {10, 'E', "Código da Entidade"},
    {50, 'E', "Nome"},
    {50, 'E', "Morada"},
    {50, 'E', "Localidade"},
    {10, 'E', "Código Postal"},
    {20, 'E', "Referência"},
    {12, 'E', "Contribuinte"},
    {3, 'E', "Tipo de Documento"},
    {10, 'D', "Condição de Pagamento"},
    {10, 'E', "Data de Vencimento"},
    {20, 'D', "Desconto Financeiro (%)"},
    {20, 'D', "Valor Entregue"},
    {1, 'E', "Forma de Pagamento"},
    {30, 'E', "Observação Externa"},
    {100, 'E', "Observação"},
    {20, 'E', "Utilizador"},
    {3, 'E', "Armazém"},
    {60, 'E', "Local de Carga"},
    {60, 'E', "Local de Descarga"},
    {30, 'E', "Matrícula"},
    {2, 'E', "Caixa"},
    {3, 'E', "Código da Morada"},
    {3, 'E', "Expedição"},
    {1, 'E', "Tipo de Entidade"},
    {1, 'E', "Indicador"},
    {50, 'E', "Descrição do Documento"},
    {0, 0, ""},
    {0, 0, ""},
    {300, 'E', "Assinatura"},
    {10, 'D', "Controlo da Assinatura"},
    {100, 'E', "Nota de Certificação"},
    {54, 'E', "Data do Sistema"},
};

} // namespace

// Three left-aligned fields of 10 and then the type, appended unformatted; a 4-character type
// fills the 34 characters reserved. The request keeps the emitter and receiver in their trimmed
// form, cut to 10.
QString prefixo(TarvoComNet::Pedido& p, const QString& data) {
    QString r;
    r.reserve(LarguraPrefixo);
    r += campoRef(p.emissor, 10, p.tipo, QStringLiteral("Emissor"));
    r += campoRef(p.receptor, 10, p.tipo, QStringLiteral("Receptor"));
    r += campo(data, 10, 'E', p.tipo, QStringLiteral("Data"));
    r += p.tipo;
    return r;
}

// The widths add up like this: the prefix and the number make 44, fields 6 to 31 add 629 to reach
// 673, the 10 blanks give 683 (Vendedor), 14 more give 697 (Curta), and fields 34 to 37 add 464 to
// reach 1161 (Longa), which is the size reserved.
QString cabecalhoDocumento(TarvoComNet::Pedido& p, const ValoresCabecalho& v, Cauda cauda) {
    QString r;
    r.reserve(1161);
    r += campoRef(p.emissor, 10, p.tipo, QStringLiteral("Emissor"));
    r += campoRef(p.receptor, 10, p.tipo, QStringLiteral("Receptor"));
    r += campo(v[3], 10, 'E', p.tipo, QStringLiteral("Data"));
    r += p.tipo;
    r += campoRef(p.numero, 10, p.tipo, QStringLiteral("Número"));
    // In this range only fields 14, 16 and 17 are right-aligned, so only they can throw;
    // left-aligned values are cut to their width.
    for (int n = 6; n <= 31; ++n) {
        const CampoCabecalho& c = kCabecalho[n];
        r += campo(v[n], c.largura, c.alinhamento, p.tipo, QString::fromUtf8(c.nome));
    }
    r += QString(10, u' ');
    if (cauda == Cauda::Vendedor) return r;
    r += QString(14, u' ');
    if (cauda == Cauda::Curta) return r;
    for (int n = 34; n <= 37; ++n) {
        const CampoCabecalho& c = kCabecalho[n];
        r += campo(v[n], c.largura, c.alinhamento, p.tipo, QString::fromUtf8(c.nome));
    }
    return r;
}

// The names repeat every four values, so a fifth value is reported as "Valor". Four values make 10
// + 4 × 20 = 90 characters, and the first amount starts at position 11.
QString totais(const QString& tipo, const QVariantList& valores) {
    static const char* const nomes[] = {"Valor", "Desconto", "IVA", "Total do Documento"};
    QString r = MarcaTotais;
    for (int i = 0; i < valores.size(); ++i)
        r += campo(valores[i], 20, 'D', tipo, QString::fromUtf8(nomes[i % 4]));
    return r;
}

} // namespace MensagemTCN
