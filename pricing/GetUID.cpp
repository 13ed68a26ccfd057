/*
 * Picks one promotion row for a client, product and warehouse, and copies its price and discounts
 * into the caller's variables. The rows are read once into Promocao values, kept in two lists: all
 * of the warehouse, and those matching the movement type. avaliar then scores each row against the
 * date and hour as a Candidato. The winner's PrecoDesc kind decides whether the price, the
 * discounts or both are written. Product and client rows are read through LinhaPorCodigo only when
 * a rule needs them.
 */
#include "pricing/GetUID.h"

#include "core/EDivFormato.h"
#include "core/KilmoConsultas.h"
#include "core/KilmoNumeroData.h"
#include "core/SaldoProduto_SP.h"
#include "core/ValorMoeda.h"
#include "pricing/LigacaoPrecos.h"
#include "platform/Relogio.h"

#include <QDate>
#include <QTime>
#include <climits>
#include <optional>
#include <vector>

namespace GetUID {

namespace {

// Stands for an unbounded count, both as the window of a whole-day row and as the starting best in
// the search.
constexpr int32_t semLimite = INT32_MAX;

// A text column; nothing for NULL.
std::optional<QString> texto(const db::Recordset& rs, int i) {
    if (rs.nulo(i)) return std::nullopt;
    return rs.texto(i);
}

// Whether a ";"-list holds the code as a whole entry (compared as the server
// compares codes: without regard to case or trailing blanks).
bool naLista(const QString& lista, const QString& codigo) {
    const QString procurado = codigo.trimmed();
    for (const QString& e : lista.split(u';'))
        if (e.trimmed().compare(procurado, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// A date column that holds an empty text (not NULL).
bool vazia(const std::optional<QString>& t) { return t && t->trimmed().isEmpty(); }

// "9:5" and "09:05:10" as "09:05"; a text that is no time stays as it is.
QString horaHHMM(const QString& hora) {
    const QStringList p = hora.trimmed().split(u':');
    if (p.size() < 2) return hora.trimmed();
    bool okH = false, okM = false;
    const int h = p[0].toInt(&okH), m = p[1].toInt(&okM);
    if (!okH || !okM || h < 0 || h > 23 || m < 0 || m > 59) return hora.trimmed();
    // Rebuilt through QTime so the hour is zero-padded, as avaliar's text comparisons need;
    // unpadded, "9:05" would sort after "10:00".
    return QTime(h, m).toString("HH:mm");
}

struct Promocao {
    qint64 registo = 0;
    std::optional<QString> dataIni, dataFim, horaIni, horaFim;
    std::optional<Moeda> controloQuant;
    QString precoDesc, precoPro, descCli, descPro;
    std::optional<Moeda> precoDigit, desc[3];
    std::optional<int16_t> descontoValor;
};

// dias is the period length in days, -1 for an undated row and 0 when the row does not apply;
// janela is the hour window in minutes.
struct Candidato {
    int32_t dias = 0;
    qint64 registo = 0;
    int32_t janela = 0;
};

// Days of a "yyyy-mm-dd" period, both ends included; nothing when a date cannot be read.
std::optional<int32_t> diasPeriodo(const QString& ini, const QString& fim) {
    const QDate a = QDate::fromString(ini, "yyyy-MM-dd"), b = QDate::fromString(fim, "yyyy-MM-dd");
    if (!a.isValid() || !b.isValid()) return std::nullopt;
    return int32_t(a.daysTo(b) + 1);
}

// The candidate entry a promotion row gives at the date and time.
Candidato avaliar(const Promocao& p, const QString& data, const QString& hora, const QString& produto,
                  const QString& armazem, db::Ligacao& lig) {
    Candidato c;
    const bool diaInteiro = p.horaIni == QString("00:00") && p.horaFim == QString("00:00");
    // Dates and hours are compared as text, which orders them correctly only while both sides
    // share a zero-padded format.
    if (p.dataIni && p.dataFim && data >= *p.dataIni && data <= *p.dataFim) {
        if (const auto dias = diasPeriodo(*p.dataIni, *p.dataFim)) {
            if (p.horaIni && p.horaFim) {
                const QString& ini = *p.horaIni;
                const QString& fim = *p.horaFim;
                // duracao is the plain distance between the hours, and a window past midnight
                // takes its complement: 22:00 to 02:00 gives 1200, then 1440 − 1200 = 240 minutes.
                const int32_t duracao = std::abs(Kilmo::ConverteHora_Minutos(ini) - Kilmo::ConverteHora_Minutos(fim));
                // A window past midnight (22:00 to 02:00) holds the hours from its start and up to its end.
                if (ini <= fim ? (hora >= ini && hora <= fim) : (hora >= ini || hora <= fim))
                    c = {*dias, p.registo, ini <= fim ? duracao : 24 * 60 - duracao};
            }
            // A whole-day row replaces whatever the hour test set, with an unbounded window.
            if (diaInteiro) c = {*dias, p.registo, semLimite};
        }
    } else if (vazia(p.dataIni) && vazia(p.dataFim) && diaInteiro) {
        // An undated row counts only when it is valid all day, marked by dias -1.
        c = {-1, p.registo, semLimite};
    }
    // A positive ControloQuant keeps the row only while the stock of the product in the warehouse
    // is at least that quantity; a balance that cannot be read leaves the candidate standing.
    if (c.registo != 0 && p.controloQuant && p.controloQuant->raw() > 0) {
        const QString v;
        const auto saldo = SaldoProduto_SP_cur(produto, armazem, v, v, v, v, v, v, v, v, v, v, v, v, lig, false);
        if (saldo && *saldo < *p.controloQuant) c = {0, 0, semLimite};
    }
    return c;
}

// The first row, in table order, of a product or client, read when needed.
class LinhaPorCodigo {
public:
    LinhaPorCodigo(db::Ligacao& lig, QString sql, QString codigo)
        : m_lig(lig), m_sql(std::move(sql)), m_codigo(std::move(codigo)) {}
    // The column's amount; nothing without a row or for NULL.
    std::optional<Moeda> valor(const QString& coluna) {
        // The query runs on the first valor call and its row is kept, so later columns come from
        // the same row without another query.
        if (!m_lido) {
            m_lido = true;
            m_rs = m_lig.abrirRs(m_sql, {m_codigo});
        }
        if (m_rs.eof()) return std::nullopt;
        return valorMoeda(m_rs.valor(coluna));
    }

private:
    db::Ligacao& m_lig;
    QString m_sql, m_codigo;
    bool m_lido = false;
    db::Recordset m_rs;
};

// Copies prefix1 to prefix3 into the three targets, leaving a target unchanged when its column is
// NULL or the row is missing.
void tres(LinhaPorCodigo& linha, const QString& prefixo, Moeda* destino[3]) {
    for (int k = 0; k < 3; ++k)
        if (const auto v = linha.valor(prefixo + QString::number(k + 1))) *destino[k] = *v;
}

} // namespace

void Calcula_Preco_TabDescontos(const QString& strCliente, const QString& strProduto, const QString& strArmazem,
                                const QString& strDataPromocao, QString& strPromocao, Moeda& curPrecoPromocao,
                                Moeda& curDescPromocao1, Moeda& curDescPromocao2, Moeda& curDescPromocao3,
                                QString& strPrecoDesc, QString& strPrecoPro, const QString& strTipo,
                                const QString& strHoraPromocao, db::Ligacao& ConnPromocao,
                                int16_t& intDescontoValor) {
    strPrecoDesc.clear();
    db::Ligacao& lig = ligacaoOuPrincipal(ConnPromocao);
    if (!lig.aberta()) return;
    strPromocao = "N";
    const QString semBloqueio = lig.dialecto().semBloqueio();

    // The client's promotions of the product, latest start first; those of
    // the warehouse (and of the movement type, when given) take part.
    std::vector<Promocao> linhas;
    std::vector<Promocao> semTipo; // of the warehouse, whatever their type
    {
        db::Recordset rs = lig.abrirRs(
            "select NumRegisto,DataInicial,DataFinal,ControloQuant,Armazem,HoraIni,HoraFim,Tipo,PrecoDesc,PrecoDigit,"
            "PrecoPro,Desc1Digit,Desc2Digit,Desc3Digit,DescCli,DescPro,DescontoValor from TabDescontos" +
                semBloqueio + " where cliente=? and produto=? order by DataInicial DESC, NumRegisto",
            {strCliente, strProduto});
        const bool porTipo = !strTipo.trimmed().isEmpty();
        for (; !rs.eof(); rs.moveNext()) {
            // The warehouse is matched in code, per entry of the ";"-list, not in the SQL.
            if (!naLista(rs.texto(4), strArmazem)) continue;
            Promocao p;
            p.registo = rs.valor(0).toLongLong();
            p.dataIni = texto(rs, 1);
            p.dataFim = texto(rs, 2);
            p.controloQuant = valorMoeda(rs.valor(3));
            p.horaIni = texto(rs, 5);
            p.horaFim = texto(rs, 6);
            p.precoDesc = rs.texto(8);
            p.precoDigit = valorMoeda(rs.valor(9));
            p.precoPro = rs.texto(10);
            for (int k = 0; k < 3; ++k) p.desc[k] = valorMoeda(rs.valor(11 + k));
            p.descCli = rs.texto(14);
            p.descPro = rs.texto(15);
            if (!rs.nulo(16)) p.descontoValor = int16_t(rs.valor(16).toInt());
            // semTipo takes every row of the warehouse before the type filter, because the
            // undated-first rule below ignores the movement type.
            semTipo.push_back(p);
            const QString tipos = rs.texto(7);
            if (!porTipo || tipos.isEmpty() || naLista(tipos, strTipo)) linhas.push_back(p);
        }
    }
    // With no row for this type, strPromocao stays "N" and nothing else is written.
    if (linhas.empty()) return;

    const QString hora = horaHHMM(strHoraPromocao.trimmed().isEmpty() ? Relogio::agora().toString("HH:mm")
                                                                        : strHoraPromocao);
    const Promocao* escolhida = nullptr;
    // The company may put a row without a period before the dated ones.
    if (Procura_Campo("ParamGeral", "TabDescontosMandaDataVazia", "", "", "", lig) == "1") {
        for (const Promocao& p : semTipo)
            if (vazia(p.dataIni) && vazia(p.dataFim) &&
                (!escolhida || p.registo < escolhida->registo))
                escolhida = &p;
    }
    if (!escolhida) {
        const QString data = EDiv::PData(strDataPromocao);
        int32_t melhorDias = semLimite, melhorJanela = semLimite;
        for (const Promocao& p : linhas) {
            const Candidato c = avaliar(p, data, hora, strProduto, strArmazem, lig);
            // A dated row wins when its period is strictly shorter and its window no longer, so on
            // equal periods the earlier row in query order stays. An undated row is taken only
            // while nothing is chosen, and a later dated hit still replaces it.
            if (c.dias >= 1 && c.dias < melhorDias && c.janela <= melhorJanela) {
                melhorDias = c.dias;
                melhorJanela = c.janela;
                escolhida = &p;
            } else if (c.dias == -1 && !escolhida) {
                escolhida = &p;
            }
        }
    }
    if (!escolhida) return;
    const Promocao& p = *escolhida;
    // The period text is built even for an undated row, and is appended to strPromocao at the end
    // whatever the kind.
    QString periodo = EDiv::GData(p.dataIni.value_or(QString())).left(5) + "/" +
                      EDiv::GData(p.dataFim.value_or(QString()));

    LinhaPorCodigo produto(lig,
                           "select codigo,precovenda1,precovenda2,precovenda3,precovenda4,precovenda5,precovenda6,"
                           "precovenda7,descontovenda1,descontovenda2,descontovenda3 from produtos" +
                               semBloqueio + " where codigo=? order by NumRegisto",
                           strProduto);
    LinhaPorCodigo cliente(lig,
                           "select codigo,desconto1,desconto2,desconto3 from clientes" + semBloqueio +
                               " where codigo=? order by NumRegisto",
                           strCliente);
    Moeda* descontos[3] = {&curDescPromocao1, &curDescPromocao2, &curDescPromocao3};
    // A nonzero typed price wins. Otherwise PrecoPro names a price list: a single digit from 1 to
    // 7 reads that precovenda column and marks "S" even without a product row. Any other text is
    // only echoed to strPrecoPro.
    auto regraPreco = [&] {
        if (p.precoDigit && p.precoDigit->raw() != 0) {
            curPrecoPromocao = *p.precoDigit;
            strPromocao = "S";
        } else if (!p.precoPro.isEmpty()) {
            strPrecoPro = p.precoPro;
            if (p.precoPro.size() == 1 && p.precoPro[0] >= u'1' && p.precoPro[0] <= u'7') {
                if (const auto v = produto.valor("precovenda" + p.precoPro)) curPrecoPromocao = *v;
                strPromocao = "S";
            }
        }
    };
    // Client discounts take precedence when a row names both client and product.
    auto doClienteOuProduto = [&] {
        if (!p.descCli.isEmpty()) {
            tres(cliente, "desconto", descontos);
            strPromocao = "S";
        } else if (!p.descPro.isEmpty()) {
            tres(produto, "descontovenda", descontos);
            strPromocao = "S";
        }
    };
    if (p.precoDesc == "P") {
        strPrecoDesc = "P";
        regraPreco();
    } else if (p.precoDesc == "D") {
        strPrecoDesc = "D";
        // Kind D resets the discounts and intDescontoValor first. The typed discounts apply, zeros
        // included, only when neither client nor product discounts are named.
        curDescPromocao1 = curDescPromocao2 = curDescPromocao3 = Moeda();
        intDescontoValor = 0;
        if (p.descCli.isEmpty() && p.descPro.isEmpty()) {
            for (int k = 0; k < 3; ++k)
                if (p.desc[k]) *descontos[k] = *p.desc[k];
            strPromocao = "S";
            if (p.descontoValor) intDescontoValor = *p.descontoValor;
        }
        doClienteOuProduto();
    } else if (p.precoDesc == "T") {
        strPrecoDesc = "T";
        regraPreco();
        // Kind T sets the price, then the discounts; only nonzero typed discounts mark the
        // promotion, and client or product discounts then overwrite them.
        curDescPromocao1 = curDescPromocao2 = curDescPromocao3 = Moeda();
        intDescontoValor = 0;
        for (int k = 0; k < 3; ++k)
            if (p.desc[k] && p.desc[k]->raw() != 0) {
                *descontos[k] = *p.desc[k];
                strPromocao = "S";
            }
        if (p.descontoValor) intDescontoValor = *p.descontoValor;
        doClienteOuProduto();
    }
    strPromocao += periodo;
}

} // namespace GetUID
