// The order partner's product table ("5019"): one record per row of the
// client's query, with its price for the client without and with VAT.
#include "exchange/handheld/TabelaParceiro.h"

#include "core/CaixaMensagem.h"
#include "core/EDivFormato.h"
#include "core/Erros.h"
#include "core/KilmoConsultas.h"
#include "core/KilmoLigacao.h"
#include "core/KilmoProgresso.h"
#include "core/ParametrosEmpresa.h"
#include "core/Sessao.h"
#include "exchange/TarvoComNet.h"
#include "exchange/handheld/RegistosPDA.h"
#include "platform/Relogio.h"
#include "platform/db/Db.h"
#include "pricing/GetUID.h"
#include "pricing/KilmoDescontos.h"
#include "pricing/KilmoPrecoProduto.h"
#include "ui/dialogos/frmProcessando.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>

namespace PDA {
namespace {

// num / den in ten-thousandths, rounded half to even; 0 for a zero divisor
// (a VAT rate of -100%).
Moeda dividir(__int128 num, __int128 den) {
    // Only semIva can pass a zero divisor, when cem + taxa.raw() is 0. Returning zero stops the
    // division from trapping.
    if (den == 0) return Moeda();
    // C++ integer division truncates toward zero, so q is cut toward zero and r takes the sign of
    // num. Taking |r| lets one comparison with |den| decide the rounding for every mix of signs.
    __int128 q = num / den, r = num % den;
    if (r < 0) r = -r;
    const bool neg = (num < 0) != (den < 0);
    // Step one unit away from zero when twice the remainder exceeds the divisor, or equals it and
    // q is odd (ties go to even). Example: 25/10 gives q=2, r=5; it is a tie with q even, so 2
    // stays. 35/10 gives 4, and -35/10 gives q=-3, odd and negative, so -4.
    if (2 * r > (den < 0 ? -den : den) || (2 * r == (den < 0 ? -den : den) && (q % 2 != 0))) q += neg ? -1 : 1;
    return Moeda::fromRaw(int64_t(q));
}

// price * (1 + rate/100) and price / (1 + rate/100), exact in the money
// type's ten-thousandths before the one rounding.
Moeda comIva(Moeda preco, Moeda taxa) {
    // cem is 100 in raw units, so cem + taxa.raw() is (100 + rate) in the same unit. Example:
    // price 10.0000 (raw 100000) at rate 23 (raw 230000) gives 100000 * 1230000 / 1000000 =
    // 123000, that is 12.3000.
    const __int128 cem = __int128(Moeda::Escala) * 100;
    return dividir(__int128(preco.raw()) * (cem + taxa.raw()), cem);
}

// The inverse of comIva. Example: 10.0000 at 23% gives 100000 * 1000000 / 1230000 = 81300.8,
// rounded to 81301, that is 8.1301.
Moeda semIva(Moeda preco, Moeda taxa) {
    const __int128 cem = __int128(Moeda::Escala) * 100; // (100 + taxa) in 1e-4
    return dividir(__int128(preco.raw()) * cem, cem + taxa.raw());
}

// Formats the amount with two decimals through EDiv::FDNum, with zero alignment and length and
// empty separators. It trims the result so that campo alone decides the padding.
QString montante(Moeda m) {
    int32_t dec = 2;
    int16_t align = 0, comp = 0;
    QString mil, sep;
    return EDiv::FDNum(m, dec, align, comp, mil, sep).trimmed();
}

// A line break inside a value becomes a blank: it would split the record.
// A value longer than its field comes back whole, never cut.
QString campo(const QString& t, int largura, bool antes) {
    // Trimming first keeps a value's own leading or trailing blanks from counting against the
    // width.
    QString s = t.trimmed();
    s.replace(u'\r', u' ').replace(u'\n', u' ');
    // A value of exactly the width needs no fill. A longer one comes back whole so that
    // registoParceiro can see size > largura and report it. Example: "AB" in width 5 gives "   AB"
    // with antes and "AB   " without.
    if (s.size() >= largura) return s;
    const QString fill(largura - s.size(), u' ');
    return antes ? fill + s : s + fill;
}

} // namespace

PrecoParceiro precoParceiro(Moeda preco, Moeda d1, Moeda d2, Moeda d3, const PromocaoParceiro& promocao,
                            const QString& incluido, Moeda taxaVenda, bool farmacia, Moeda taxaCompra) {
    // A promotion counts only when aplica begins with "S". Tipo "T" replaces price and discounts,
    // "P" only the price, "D" only the three discounts, and any other tipo changes nothing.
    if (promocao.aplica.startsWith(u'S')) {
        if (promocao.tipo == u"T" || promocao.tipo == u"P") preco = promocao.preco;
        if (promocao.tipo == u"D" || promocao.tipo == u"T") {
            d1 = promocao.desc1;
            d2 = promocao.desc2;
            d3 = promocao.desc3;
        }
    }
    // Both prices start as the price after the promotion, and only one of them is then replaced.
    // Which one is replaced depends on whether the stored price counts as gross or net.
    PrecoParceiro r{preco, preco, d1, d2, d3};
    // The pharmacy rule comes before the VAT table's flag: the price is taken to include the
    // purchase rate, and only the net price is derived.
    if (farmacia) {
        r.liquido = semIva(preco, taxaCompra);
    } else if (incluido == u"1") {
        r.liquido = semIva(preco, taxaVenda);
    } else {
        r.bruto = comIva(preco, taxaVenda);
    }
    return r;
}

RegistoParceiro registoParceiro(const QString& entidade, const QString& codigo, const QString& descricao,
                                const PrecoParceiro& p, const QString& ivaTab, const QString& ivaTaxa) {
    struct Campo {
        const char* nome;
        QString valor;
        int largura;
        bool antes;
    };
    // The widths add up to 130, so with the "<Pro>" prefix a full record is 135 characters. Texts
    // are left-aligned; amounts and the rate are right-aligned.
    const Campo campos[] = {{"da coluna ID_TarvoComNet do cliente", entidade, 10, false},
                            {"da coluna Codigo", codigo, 15, false},
                            {"da coluna Descricao", descricao, 50, false},
                            {"do preço sem IVA", montante(p.liquido), 15, true},
                            {"do preço com IVA", montante(p.bruto), 15, true},
                            {"do desconto 1", montante(p.desc1), 6, true},
                            {"do desconto 2", montante(p.desc2), 6, true},
                            {"do desconto 3", montante(p.desc3), 6, true},
                            {"da coluna IvaTabVenda", ivaTab, 1, false},
                            {"da coluna IvaTaxaVenda", ivaTaxa, 6, true}};
    RegistoParceiro r;
    r.texto = QStringLiteral("<Pro>");
    for (const Campo& c : campos) {
        const QString t = campo(c.valor, c.largura, c.antes);
        // The first field that does not fit stops the build. The text comes back empty, with the
        // field's message name, its value (line breaks turned to blanks) and its width, so the
        // caller can say what to shorten.
        if (t.size() > c.largura) return RegistoParceiro{{}, QString::fromUtf8(c.nome), t, c.largura};
        r.texto += t;
    }
    return r;
}

} // namespace PDA

namespace {
// numero is the error number passed to PesquisaTabelas::Erros. It stays 5 unless a database error
// supplies its native number, or a NULL value gives 94.
struct FalhaParceiro {
    QString mensagem;
    int numero = 5;
};
// One read-only SELECT: outside its quoted texts no second statement (the
// server runs "SELECT ... DELETE ..." as two even without ";"), no comment,
// no SELECT ... INTO and no word that writes or runs something else.
bool soLeitura(const QString& sql) {
    // Trailing semicolons are dropped so that one terminated statement still passes the ";" test
    // below.
    QString s = sql.trimmed();
    while (s.endsWith(u';')) s.chop(1);
    QString fora;
    QChar aspa;
    // fora keeps the text outside quotes in lower case and turns every quoted character, quotes
    // included, into a blank. Words inside literals or bracketed names are therefore never taken
    // as keywords. A doubled quote inside a literal closes and reopens the quote, which still
    // leaves only blanks.
    for (QChar c : s) {
        if (!aspa.isNull()) {
            if (c == aspa) aspa = QChar();
            fora += u' ';
        } else if (c == u'\'' || c == u'"' || c == u'[') {
            aspa = c == u'[' ? QChar(u']') : c;
            fora += u' ';
        } else {
            fora += c.toLower();
        }
    }
    // A quote still open at the end, any ";" left after the trailing ones were dropped, or a
    // comment opener refuses the query.
    if (!aspa.isNull() || fora.contains(u';') || fora.contains(QStringLiteral("--")) || fora.contains(QStringLiteral("/*")))
        return false;
    static const QRegularExpression separador(QStringLiteral("[^a-z0-9_#@]+"));
    // Splitting on each run of characters other than letters, digits, _, # and @ leaves the bare
    // words. Example: "select a,b from t" gives select, a, b, from, t. A leading "(" vanishes, so
    // "(select" still starts with select.
    const QStringList palavras = fora.split(separador, Qt::SkipEmptyParts);
    if (palavras.isEmpty() || palavras.first() != u"select") return false;
    // A listed word anywhere in the query, even used as a column name, refuses the whole query.
    for (const char* p : {"into", "insert", "update", "delete", "merge", "exec", "execute", "drop", "alter", "create",
                          "truncate", "grant", "revoke", "attach", "detach", "pragma", "vacuum", "backup", "restore",
                          "shutdown", "kill", "dbcc", "bulk", "openrowset", "opendatasource", "waitfor"})
        if (palavras.contains(QLatin1String(p))) return false;
    return true;
}
} // namespace

bool TarvoComNet::Enviar_Tabela_Para_EncoTCN_bln(QString& strClienteDestino, QString& strTabelaEnviar) {
    // These are copies of the reference parameters; the function never writes back to them.
    const QString cliente = strClienteDestino, tabela = strTabelaEnviar;
    // When the client code is blank, the client has no ID_TarvoComNet, or the row for client plus
    // table is not "SIM" (case ignored), the function returns false and shows no window.
    if (cliente.trimmed().isEmpty()) return false;
    const QString id =
        Procura_Campo(QStringLiteral("Clientes"), QStringLiteral("ID_TarvoComNet"), QStringLiteral("Codigo"), cliente);
    if (id.trimmed().isEmpty()) return false;
    // The key is the plain concatenation: client "001" and table "Produtos" give "001Produtos".
    const QString chave = cliente + tabela;
    if (Procura_Campo(QStringLiteral("TarvoComNetTabelasEnviar_EncoTCN"), QStringLiteral("Activo"),
                      QStringLiteral("Chave"), chave)
            .toUpper() != u"SIM")
        return false;
    const QString sql = Procura_Campo(QStringLiteral("TarvoComNetTabelasEnviar_EncoTCN"),
                                      QStringLiteral("SelectEnviar"), QStringLiteral("Chave"), chave);
    bool resultado = false;
    Ampulheta ampulheta;
    frmProcessando* f = frmProcessando::instancia();
    f->pgMin(0);
    // The bar has five steps, and each mostrar call moves it one step. Before the last step the
    // bar is forced to its maximum.
    f->pgMax(5);
    f->ShowForm();
    f->setWindowTitle(QStringLiteral("Enviando dados para EncoTCN -> (") + id + QStringLiteral(")"));
    // processEvents lets the window repaint while the long loop runs.
    const auto mostrar = [&](const QString& t) {
        f->Label1->setText(t);
        f->pgBar->setValue(f->pgBar->value() + 1);
        f->repaint();
        QCoreApplication::processEvents();
    };
    try {
        // The count only where the name is a table of the company.
        int n = 0;
        // nomeTabela names only tables of the company; for any other name the progress starts with
        // a count of 0.
        if (const auto nome = ConnEmpresa.nomeTabela(tabela)) {
            QString contador;
            n = Kilmo::ContaRegistos_lng(*nome, contador, QString(), &ConnEmpresa);
        }
        mostrar(QStringLiteral("Tabela de ") + tabela);
        Kilmo::prgMenu(true, n);
        if (!sql.trimmed().isEmpty()) {
            // The query is checked before any connection is opened, so a refused query sends
            // nothing. An empty query skips everything and returns false.
            if (!soLeitura(sql))
                throw FalhaParceiro{QStringLiteral("A consulta da tabela %1 do cliente %2 não é uma única leitura "
                                                   "(SELECT): nada foi enviado.")
                                        .arg(tabela, cliente)};
            db::Ligacao lig;
            // If the local connection cannot be opened, nothing is sent, resultado stays false and
            // this function shows no message.
            if (Kilmo::Abre_Connexao_Local(lig, 120, 60, false, false)) {
                QString texto;
                // Only the products table builds records. Any other table reaches the send step
                // with empty text and queues nothing.
                if (tabela.toUpper() == u"PRODUTOS") {
                    db::Recordset rs = lig.abrirRs(sql);
                    if (!rs.aberto()) throw FalhaParceiro{lig.lastError().mensagem, lig.lastError().nativo};
                    // A column the query does not return fails the whole send, naming the table
                    // and the column; a Medic column missing also fails this way.
                    const auto valor = [&](const char* coluna) -> QVariant {
                        const int i = rs.indice(QLatin1String(coluna));
                        if (i < 0)
                            throw FalhaParceiro{QStringLiteral("A consulta da tabela %1 não devolve a coluna %2.")
                                                    .arg(tabela, QLatin1String(coluna))};
                        return rs.valor(i);
                    };
                    // Puts the value in the terminal's text form; a NULL fails with number 94.
                    const auto texto_ = [&](const char* coluna) {
                        const auto t = PDA::textoPadrao(valor(coluna));
                        if (!t)
                            throw FalhaParceiro{QStringLiteral("Campo com conteúdo Nulo: a coluna %1 da consulta da "
                                                               "tabela %2 não tem valor.")
                                                    .arg(QLatin1String(coluna), tabela),
                                                94};
                        return *t;
                    };
                    // Today's date is taken once, so every row's promotion is looked up for the
                    // same day.
                    const QString hoje = Relogio::agora().date().toString(QStringLiteral("dd-MM-yyyy"));
                    long registo = 0;
                    for (; !rs.eof(); rs.moveNext()) {
                        ++registo;
                        Kilmo::prgMenu_Value();
                        const QString codigo = texto_("Codigo"), descricao = texto_("Descricao"),
                                      ivaTab = texto_("IvaTabVenda"), ivaTaxa = texto_("IvaTaxaVenda");
                        int16_t precario = 0;
                        const Moeda preco = Kilmo::GET_PrecosProdutos_cur(QStringLiteral("C"), cliente, codigo,
                                                                          precario, ConnEmpresa);
                        Moeda d1, d2, d3;
                        Kilmo::GET_DescontosProdutos(QStringLiteral("C"), cliente, codigo, QString(), Moeda(), d1, d2,
                                                     d3, ConnEmpresa);
                        // The promotion starts as "N", so precoParceiro leaves price and discounts
                        // alone unless Calcula_Preco_TabDescontos sets aplica to something
                        // starting with "S".
                        PDA::PromocaoParceiro promo{QStringLiteral("N"), {}, {}, {}, {}, {}};
                        QString precoPro;
                        int16_t descontoValor = 0;
                        GetUID::Calcula_Preco_TabDescontos(cliente, codigo, strArmazemDefeito, hoje, promo.aplica,
                                                           promo.preco, promo.desc1, promo.desc2, promo.desc3,
                                                           promo.tipo, precoPro, QString(), QString(), ConnEmpresa,
                                                           descontoValor);
                        const QString incluido = Procura_Campo(QStringLiteral("TabIva"), QStringLiteral("Incluido"),
                                                               QStringLiteral("Codigo"), ivaTab);
                        // The pharmacy rule needs both values non-NULL, Medic equal to the text
                        // "1", and Medic_RetiraIvaCompras numerically 1.
                        const QVariant medic = valor("Medic"), retira = valor("Medic_RetiraIvaCompras");
                        const bool farmacia = medic.isValid() && !medic.isNull() && medic.toString() == u"1" &&
                                              retira.isValid() && !retira.isNull() && retira.toDouble() == 1;
                        Moeda taxaCompra;
                        // The purchase rate is read only under the pharmacy rule. A NULL fails
                        // with 94, and a text that is not a number counts as 0.
                        if (farmacia) taxaCompra = Moeda::fromString(texto_("IvaTaxaCompra")).value_or(Moeda());
                        // The sale rate must be a number. Its text also goes into the record
                        // exactly as given.
                        const auto taxaVenda = Moeda::fromString(ivaTaxa);
                        if (!taxaVenda)
                            throw FalhaParceiro{QStringLiteral("A taxa de IVA \"%1\" do produto %2 não é um número.")
                                                    .arg(ivaTaxa, codigo)};
                        const PDA::PrecoParceiro p = PDA::precoParceiro(preco, d1, d2, d3, promo, incluido, *taxaVenda,
                                                                        farmacia, taxaCompra);
                        const PDA::RegistoParceiro r =
                            PDA::registoParceiro(id, codigo, descricao, p, ivaTab, ivaTaxa);
                        // A value too long for its field stops the whole send, so no partial table
                        // is ever queued.
                        if (!r.campoLongo.isEmpty())
                            throw FalhaParceiro{
                                QStringLiteral("O valor \"%1\" %2 da tabela %3 (registo %4 do ficheiro "
                                               "\"5019\" para %5) tem %6 caracteres e o campo só tem "
                                               "%7: nada foi enviado.")
                                    .arg(r.valorLongo, r.campoLongo, tabela, QString::number(registo), id,
                                         QString::number(r.valorLongo.size()), QString::number(r.largura))};
                        // Each record, the last one included, ends with CR LF.
                        texto += r.texto + QStringLiteral("\r\n");
                    }
                    // An error met while reading the rows is raised only after the loop ends.
                    if (!rs.erro().ok()) throw FalhaParceiro{rs.erro().mensagem, rs.erro().nativo};
                }
                Kilmo::prgMenu(false, 0);
                mostrar(QStringLiteral("Enviando Ficheiros"));
                // Empty or blank text (no rows, or a table other than products) queues nothing,
                // and resultado stays false.
                if (!texto.trimmed().isEmpty()) {
                    QString numero;
                    // A refusal is told in the send's one window, naming the table.
                    SemJanelas semJanelas(*this);
                    resultado = Gera_Ficheiro_bln(QStringLiteral("5019"), {}, numero, {}, {}, texto, id,
                                                  QStringLiteral("C"), false);
                    // Gera_Ficheiro_bln sets m_falhaErro and m_ultimaFalha. A false result with
                    // m_falhaErro becomes this function's one message; without it, nothing is
                    // shown here.
                    if (!resultado && m_falhaErro)
                        throw FalhaParceiro{
                            QStringLiteral("A tabela %1 do cliente %2 não foi posta na fila de envio:\n%3")
                                .arg(tabela, cliente, m_ultimaFalha)};
                }
                f->pgBar->setValue(f->pgBar->maximum());
                mostrar(QStringLiteral("Fim de Envio"));
            }
        }
    } catch (const FalhaParceiro& e) {
        // Every failure ends in one PesquisaTabelas::Erros window with its number and makes the
        // function return false. The progress and the window are closed below in both cases.
        QString d = e.mensagem, caption = QStringLiteral("TarvoComNet"), opcao = QStringLiteral("Enviar Tabela para TARVO");
        PesquisaTabelas::Erros(e.numero, d, caption, opcao);
        resultado = false;
    }
    Kilmo::prgMenu(false, 0);
    f->UnloadForm();
    QCoreApplication::processEvents();
    return resultado;
}
