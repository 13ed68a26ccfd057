/*
 * Computes and checks Portuguese identifiers with weighted digit sums: a Multibanco reference
 * built from the company entity number in LorvetConfig, a NIB from its own first 19 digits, a tax
 * number by a modulo-11 rule, and a postal code reshaped to dddd-ddd. The modulo-97 checks both
 * answer 98 minus the sum modulo 97. ValidaContribuinte may first fill the country and number from
 * a client or supplier row. It shows its rejections through CaixaMensagem only when asked.
 */
#include "core/KilmoValidacao.h"

#include "core/Sessao.h"
#include "core/CaixaMensagem.h"

#include <array>

namespace Kilmo {

namespace {
constexpr std::array<int, 22> kPesosMB = {51, 73, 17, 89, 38, 62, 45, 53, 15, 50, 5,
                                          49, 34, 81, 76, 27, 90, 9,  30, 3,  10, 1};
constexpr std::array<int, 19> kPesosNib = {73, 17, 89, 38, 62, 45, 53, 15, 50, 5,
                                           49, 34, 81, 76, 27, 90, 9,  30, 3};
constexpr std::array<int, 9> kBancosNib = {7, 10, 12, 18, 32, 33, 35, 36, 43};

// Only ASCII '0' to '9' give 0 to 9. Every other character gives -1, digits of other scripts
// included, so callers can skip or reject it.
int digito(QChar c) { return c.isDigit() && c.unicode() < 128 ? c.unicode() - u'0' : -1; }

// A text that reads whole as a number (blanks around it allowed).
std::optional<double> numero(const QString& s) {
    bool ok = false;
    double v = s.trimmed().toDouble(&ok);
    if (!ok) return std::nullopt;
    return v;
}

void mensagem(const QString& titulo, const QString& texto) {
    CaixaMensagem::mostrarComTitulo(titulo, texto, "exclamacao");
}
} // namespace

QString CheckDigit_MB(const QString& strNumDocumento, const Moeda& curTotalDoc) {
    QString entidade;
    if (ConnEmpresa.aberta()) {
        db::Recordset rs = ConnEmpresa.abrirRs("SELECT NumEmpresaSibs FROM LorvetConfig");
        if (!rs.eof()) entidade = rs.texto(0);
    }
    // With no open connection, no config row or a blank entity number, there is no reference: the
    // empty string.
    if (entidade.trimmed().isEmpty()) return QString();

    // A document number shorter than seven characters is taken whole.
    QString ref = strNumDocumento.right(7);
    // Amount: six digits of the integer part and the first two decimals, truncated.
    int64_t raw = curTotalDoc.raw();
    // Worked amounts: 123.45 gives 123 and 4500, then "4500", then "45", so "00012345"; 123.05
    // gives "0500", then "05", so "00012305"; 123 has no fraction, so "00012300".
    int64_t inteiro = raw / Moeda::Escala;
    int64_t frac = raw % Moeda::Escala;
    QString parteInteira = QString::number(inteiro).rightJustified(6, u'0');
    QString fracTexto;
    if (frac != 0) {
        fracTexto = QString::number(frac < 0 ? -frac : frac).rightJustified(4, u'0');
        while (fracTexto.endsWith(u'0')) fracTexto.chop(1);
        if (frac < 0) fracTexto.prepend(u'.');
    }
    // The appended "00" pads a single decimal or none to two places. An integer part of seven or
    // more digits pushes the decimals out of the eight characters.
    QString montante = (parteInteira + fracTexto + "00").left(8);

    QString s = entidade + ref + montante;
    int soma = 0;
    // Only the first 22 characters are weighted. A non-digit adds nothing but still uses up its
    // position and weight.
    for (int i = 0; i < int(kPesosMB.size()) && i < s.size(); ++i) {
        int d = digito(s[i]);
        if (d >= 0) soma += d * kPesosMB[i];
    }
    // soma % 97 lies in 0 to 96, so the check lies in 2 to 98, padded to two digits ("02").
    return ref + QString::number(98 - soma % 97).rightJustified(2, u'0');
}

bool ValidaNib(const QString& Nib) {
    if (Nib.isEmpty()) return false;
    auto todo = numero(Nib);
    // The whole text must read as a number from 1e17 to 1e21; the checks below then look at its
    // characters one by one.
    if (!todo || *todo < 1e17 || *todo > 1e21) return false;
    // The first four characters are read as a number, so "0007" matches the listed 7.
    auto banco = numero(Nib.left(4));
    if (!banco) return false;
    bool listado = false;
    for (int b : kBancosNib) listado = listado || *banco == b;
    if (!listado) return false;
    int soma = 0;
    // The 19 weights cover the first 19 characters; a shorter text or any non-digit there fails.
    for (int i = 0; i < int(kPesosNib.size()); ++i) {
        int d = i < Nib.size() ? digito(Nib[i]) : -1;
        if (d < 0) return false;
        soma += d * kPesosNib[i];
    }
    // Characters 20 and 21 hold the check, read as a number. A text of exactly 19 characters gives
    // an empty check, which is no number.
    auto controlo = numero(Nib.mid(19, 2));
    return controlo && *controlo == 98 - soma % 97;
}

bool ValidaContribuinte(QString& strPais, QString& strContribuinte, QString& strCliFor, QString& strTerceiro,
                        bool blnMostraMSG) {
    // With neither a number nor an entity code, there is nothing to check: accepted without a
    // message.
    if (strContribuinte.trimmed().isEmpty() && strTerceiro.trimmed().isEmpty()) return true;
    // The reference parameter is upper-cased in place, so the caller sees "c" become "C".
    strCliFor = strCliFor.toUpper();
    QString entidade = "Entidade";
    QString sufixo;
    // The record is read only when the number is blank and both the type and the code are given.
    if (strContribuinte.trimmed().isEmpty() && !strCliFor.trimmed().isEmpty() && !strTerceiro.trimmed().isEmpty()) {
        QString tabela;
        if (strCliFor == "C") {
            tabela = "Clientes";
            entidade = "Cliente";
        } else if (strCliFor == "F") {
            tabela = "Fornece";
            entidade = "Fornecedor";
        }
        // Only "C" and "F" pick a table; any other type keeps the word "Entidade" and reads
        // nothing.
        if (!tabela.isEmpty() && ConnEmpresa.aberta()) {
            db::Recordset rs = ConnEmpresa.abrirRs("SELECT Descricao, Contribuinte, Pais FROM " + tabela +
                                                       ConnEmpresa.dialecto().semBloqueio() + " WHERE Codigo = ?",
                                                   {strTerceiro});
            if (!rs.eof()) {
                // Null columns leave the caller's values as they were; a row that is found adds
                // its description to the message title.
                if (!rs.nulo(2)) strPais = rs.texto(2);
                if (!rs.nulo(1)) strContribuinte = rs.texto(1);
                sufixo = "  -  " + rs.texto(0);
            }
        }
    }
    const QString titulo = "Validação de Contribuinte/País" + sufixo;
    // Every rejection answers false; the message is shown only when blnMostraMSG is true.
    auto rejeita = [&](const QString& texto) {
        if (blnMostraMSG) mensagem(titulo, texto);
        return false;
    };
    if (strContribuinte.isEmpty()) return rejeita(entidade + " sem o Contribuinte definido!");
    if (strPais.isEmpty()) return rejeita(entidade + " sem o País definido!");
    // Any country other than exactly "PT" (a lower-case "pt" included) is accepted without digit
    // checks.
    if (strPais != "PT") return true;

    const QString nl = "\r\n";
    const QString cauda = nl + nl + "(Este controlo apenas é válido para Contribuintes Portugueses)." + nl + nl +
                          "Contribuinte / Pais: " + strContribuinte + " / " + strPais;
    auto motivo = [&](const QString& linha, const QString& extra = QString()) {
        return rejeita("O Número do Contribuinte não deve estar correcto" + nl + linha + extra + cauda);
    };
    // Characters are checked before the length, so "PT123456789" is refused for its letters, not
    // for its length.
    for (QChar c : strContribuinte)
        if (digito(c) < 0)
            return motivo("porque contém caracteres inválidos.", nl + nl + "Condições a evitar na composição do Contribuinte:" +
                                                                     nl + "   - Prefixo do país;" + nl +
                                                                     "   - Espaços e letras;");
    if (strContribuinte.size() != 9) return motivo("porque não tem nove algarismos.");
    if (strContribuinte[0] == u'0') return motivo("porque começa pelo algarismo zero.");
    int soma = 0;
    // The first eight digits take weights 9 down to 2. For 123456789, the sum is 156 and 156 % 11
    // is 2, so the check is 11 - 2 = 9, which matches the last digit.
    for (int i = 0; i < 8; ++i) soma += digito(strContribuinte[i]) * (9 - i);
    int r = soma % 11;
    // Remainders 0 and 1 both give check digit 0.
    int controlo = r < 2 ? 0 : 11 - r;
    if (digito(strContribuinte[8]) == controlo) return true;
    return motivo("porque o Check-Digit é inválido");
}

QString ValidaCodPostal4_3(const QString& CodigoPostal) {
    QString t;
    // Non-digits become '0'. Position 4 always becomes '-' whatever it held, so "1000001" yields
    // "1000-01" before padding.
    for (int i = 0; i < CodigoPostal.size(); ++i) {
        if (i == 4) t += u'-';
        else t += digito(CodigoPostal[i]) >= 0 ? CodigoPostal[i] : QChar(u'0');
    }
    // A text shorter than nine characters is padded with zeros to eight; a longer one is cut to
    // eight. Empty input therefore gives "0000-000", and "1000001" gives "1000-010".
    if (t.size() < 9) {
        while (t.size() < 8) t += u'0';
    } else {
        t = t.left(8);
    }
    // Whatever sits at position 4 is replaced by the '-'; "12" pads to "12000000" and comes out as
    // "1200-000".
    return t.left(4) + "-" + t.mid(5, 3);
}

} // namespace Kilmo
