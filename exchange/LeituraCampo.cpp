// Campo_var: one field read back out of a message text.
#include "exchange/TarvoComNet.h"

#include "core/EDivFormato.h"
#include "core/Erros.h"
#include "core/TextoMoeda.h"

namespace {

// Texto trims blanks, TextoBruto keeps the slice exactly as cut, Numero reads the leading number,
// Moeda_ parses "," for thousands and "." for decimals, and Data goes through EDiv::GData.
enum class Conversao { Texto, TextoBruto, Numero, Moeda_, Data };

// inicio is 1-based, so the slice is mid(inicio - 1, largura).
struct Posicao {
    int inicio; // 1-based
    int largura;
    Conversao conversao;
};

using C = Conversao;

// Header record, fields 0 to 36. Fields 33 to 36 are read where the document
// builders write them, after the two blank blocks of 10 and 14 characters.
constexpr Posicao kCabecalho[37] = {
    {35, 50, C::Texto},    {1, 10, C::Texto},     {11, 10, C::Texto},    {21, 10, C::Data},
    {31, 4, C::Texto},     {35, 10, C::Texto},    {45, 10, C::Texto},    {55, 50, C::Texto},
    {105, 50, C::Texto},   {155, 50, C::Texto},   {205, 10, C::Texto},   {215, 20, C::Texto},
    {235, 12, C::Texto},   {247, 3, C::Texto},    {250, 10, C::Numero},  {260, 10, C::Data},
    {270, 20, C::Moeda_},  {290, 20, C::Moeda_},  {310, 1, C::Texto},    {311, 30, C::Texto},
    {341, 100, C::Texto},  {441, 20, C::Texto},   {461, 3, C::Texto},    {464, 60, C::Texto},
    {524, 60, C::Texto},   {584, 30, C::Texto},   {614, 2, C::Texto},    {616, 3, C::Texto},
    {619, 3, C::Texto},    {622, 1, C::Texto},    {623, 1, C::Texto},    {624, 50, C::Texto},
    {674, 14, C::Texto},   {698, 300, C::Texto},  {998, 10, C::Numero},  {1008, 100, C::Texto},
    {1108, 54, C::Texto},
};

// Line record, fields 37 to 78 (62 and 63 are numbered against their order).
constexpr Posicao kLinhaLeitura[42] = {
    {1, 15, C::Texto},     {16, 70, C::Texto},    {86, 20, C::Moeda_},   {106, 20, C::Moeda_},
    {126, 10, C::Moeda_},  {136, 10, C::Moeda_},  {146, 10, C::Moeda_},  {156, 2, C::TextoBruto},
    {158, 10, C::Moeda_},  {168, 20, C::Texto},   {188, 20, C::Moeda_},  {208, 20, C::Moeda_},
    {228, 20, C::Moeda_},  {248, 20, C::Moeda_},  {268, 20, C::Moeda_},  {288, 20, C::Moeda_},
    {308, 20, C::Moeda_},  {328, 20, C::Moeda_},  {348, 20, C::Moeda_},  {368, 20, C::Moeda_},
    {388, 20, C::Moeda_},  {408, 20, C::Texto},   {428, 20, C::Texto},   {448, 20, C::Moeda_},
    {468, 20, C::Texto},   {498, 10, C::Texto},   {488, 10, C::Texto},   {508, 20, C::Moeda_},
    {528, 20, C::Moeda_},  {548, 20, C::Moeda_},  {568, 20, C::Moeda_},  {588, 20, C::Moeda_},
    {608, 20, C::Moeda_},  {628, 20, C::Moeda_},  {648, 2, C::Texto},    {650, 5, C::Texto},
    {655, 3, C::Texto},    {658, 20, C::Moeda_},  {678, 8, C::Texto},    {686, 10, C::Data},
    {696, 2, C::Texto},    {698, 54, C::Texto},
};

// Totals record, fields 79 to 102: four totals, then four VAT groups of five.
constexpr Posicao kTotais[24] = {
    {11, 20, C::Moeda_},  {31, 20, C::Moeda_},  {51, 20, C::Moeda_},  {71, 20, C::Moeda_},
    {91, 13, C::Moeda_},  {104, 13, C::Moeda_}, {117, 2, C::Texto},   {119, 6, C::Moeda_},  {125, 13, C::Moeda_},
    {138, 13, C::Moeda_}, {151, 13, C::Moeda_}, {164, 2, C::Texto},   {166, 6, C::Moeda_},  {172, 13, C::Moeda_},
    {185, 13, C::Moeda_}, {198, 13, C::Moeda_}, {211, 2, C::Texto},   {213, 6, C::Moeda_},  {219, 13, C::Moeda_},
    {232, 13, C::Moeda_}, {245, 13, C::Moeda_}, {258, 2, C::Texto},   {260, 6, C::Moeda_},  {266, 13, C::Moeda_},
};

// Removes blanks only, which matches how the writer trims.
QString apara(const QString& s) {
    qsizetype i = 0, f = s.size();
    while (i < f && s.at(i) == u' ') ++i;
    while (f > i && s.at(f - 1) == u' ') --f;
    return s.mid(i, f - i);
}

// The leading number of a text, "." as the decimal point; blanks are skipped.
double val(const QString& s) {
    // Blanks and tabs anywhere are dropped first, and the scan stops at the first character that
    // is not an ASCII digit. "1 234.5" reads 1234.5, "12.5%" reads 12.5, "1,234" reads 1, and
    // "abc" reads 0 because the empty text does not convert.
    QString t;
    for (QChar c : s)
        if (c != u' ' && c != u'\t') t += c;
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) ++i;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) ++i;
    if (i < t.size() && t[i] == u'.') {
        ++i;
        while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) ++i;
    }
    bool ok = false;
    const double d = t.left(i).toDouble(&ok);
    return ok ? d : 0.0;
}

QVariant converter(const QString& fatia, Conversao c) {
    switch (c) {
    case C::TextoBruto: return fatia;
    case C::Texto: return apara(fatia);
    // Numero fields are right-aligned, so they are trimmed before the scan; a slice that is blank
    // still gets here, and val reads it as 0.
    case C::Numero: return val(apara(fatia));
    case C::Moeda_: return QVariant::fromValue(Texto_Para_Moeda(apara(fatia), QStringLiteral(","), QStringLiteral(".")));
    case C::Data: return EDiv::GData(apara(fatia));
    }
    return QString();
}

// Used when the text ends before the field starts and mid gives an empty slice. A slice of blanks
// is not empty, so it still goes through converter.
QVariant vazio(Conversao c) {
    if (c == C::Numero) return 0.0;
    if (c == C::Moeda_) return QVariant::fromValue(Moeda());
    return QString();
}

// The position of the first CR or LF that is not part of a CR LF pair; -1 when none.
qsizetype quebraIsolada(const QString& s) {
    // CR LF pairs are skipped as record separators, and a lone CR or LF returns its 0-based index:
    // "ab\r\ncd\ne" gives 6, which is reported as position 7.
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'\r') {
            if (i + 1 < s.size() && s[i + 1] == u'\n') {
                ++i;
                continue;
            }
            return i;
        }
        if (s[i] == u'\n') return i;
    }
    return -1;
}

} // namespace

// Problems are collected and shown together in one error dialog unless blnInibirMensagemERRO is
// set. Only an out-of-range number returns early: a short text or a lone line break is reported,
// but the field is still read.
QVariant TarvoComNet::Campo_var(const QString& strConteudo, int32_t strNomeCampo, int16_t intLinha,
                                bool blnInibirMensagemERRO) const {
    QStringList problemas;
    const auto reportar = [&] {
        if (problemas.isEmpty() || blnInibirMensagemERRO) return;
        QString descricao = QStringLiteral("O campo %1 não se pode ler da mensagem:\n").arg(strNomeCampo) +
                            problemas.join(u'\n');
        QString caption = QStringLiteral("TarvoComNet");
        QString opcao = QStringLiteral("Ler Campo da Mensagem");
        PesquisaTabelas::Erros(5, descricao, caption, opcao);
    };

    // Header fields are 0 to 36, line fields 37 to 78 and totals fields 79 to 102.
    if (strNomeCampo < 0 || strNomeCampo > 102) {
        problemas << QStringLiteral("os campos vão de 0 a 102.");
        reportar();
        return QString();
    }
    if (strConteudo.size() < MensagemTCN::LarguraPrefixo)
        problemas << QStringLiteral("a mensagem tem %1 caracteres, menos que os %2 do início comum.")
                         .arg(strConteudo.size())
                         .arg(MensagemTCN::LarguraPrefixo);
    const qsizetype isolada = quebraIsolada(strConteudo);
    if (isolada >= 0)
        problemas << QStringLiteral("há uma quebra de linha sem o par CR LF na posição %1.").arg(isolada + 1);

    QVariant r;
    // Header positions index the whole text. Field 0 reads 50 characters from position 35, which
    // overlaps field 5, and fields 32 and 33 start at 674 and 698, after the writer's blank
    // blocks.
    if (strNomeCampo <= 36) {
        const Posicao& p = kCabecalho[strNomeCampo];
        const QString fatia = strConteudo.mid(p.inicio - 1, p.largura);
        r = fatia.isEmpty() ? vazio(p.conversao) : converter(fatia, p.conversao);
    } else {
        // Line and totals fields are read from the first record only, up to the first CR LF. A
        // totals record starts with the 10-character marker, so its first amount starts at
        // position 11.
        const qsizetype fim = strConteudo.indexOf(MensagemTCN::CRLF);
        const QString registo = fim < 0 ? strConteudo : strConteudo.left(fim);
        const bool totais = registo.left(10) == MensagemTCN::MarcaTotais;
        const Posicao* p = nullptr;
        // A line field asked of a totals record, or a totals field asked of a line record, finds
        // no position and returns an empty text with no problem reported. A line record that is
        // too long is reported but still read.
        if (!totais && strNomeCampo <= 78) {
            p = &kLinhaLeitura[strNomeCampo - 37];
            if (registo.size() > MensagemTCN::LarguraLinha)
                problemas << QStringLiteral("o registo de linha tem %1 caracteres, mais que os %2 de uma linha.")
                                 .arg(registo.size())
                                 .arg(MensagemTCN::LarguraLinha);
        } else if (totais && strNomeCampo >= 79) {
            p = &kTotais[strNomeCampo - 79];
        }
        if (!p) {
            r = QString();
        } else {
            const QString fatia = registo.mid(p->inicio - 1, p->largura);
            r = fatia.isEmpty() ? vazio(p->conversao) : converter(fatia, p->conversao);
        }
    }
    reportar();
    return r;
}
