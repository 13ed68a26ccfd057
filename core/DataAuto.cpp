/*
 * Converts between stored date texts and automation-date doubles by way of a day count from
 * 1970-01-01. deTexto checks fixed character positions, turns the date into days, subtracts the
 * day number of 1899-12-30 and adds the time as a fraction of a day. escrever splits a double back
 * into whole days and milliseconds and writes the text by hand into the caller's buffer; texto
 * wraps it as a QString. The anchor kDia1899 comes from the same civil-day routine that both
 * directions use.
 */
#include "core/DataAuto.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace Copias {

namespace {

// Days from 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t diasDeCivil(int64_t y, unsigned m, unsigned d) {
    // The year is counted from March, so February and its leap day fall at its end; January and
    // February count as part of the previous year here.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civilDeDias(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    // Undoes the March-based year: months 1 and 2 belong to the following civil year.
    y = int(yy + (m <= 2));
}

const int64_t kDia1899 = diasDeCivil(1899, 12, 30);
constexpr double kMsDia = 86400000.0;

// Reads exactly n ASCII digits. A non-digit clears ok, and the caller checks ok once after reading
// all the fields.
int digitos(const QChar* p, int n, bool& ok) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        char16_t c = p[i].unicode();
        if (c < '0' || c > '9') {
            ok = false;
            return 0;
        }
        v = v * 10 + (c - '0');
    }
    return v;
}

} // namespace

namespace DataAuto {

std::optional<double> deTexto(const QString& s) {
    const int n = int(s.size());
    if (n < 10) return std::nullopt;
    const QChar* p = s.constData();
    bool ok = true;
    if (p[4] != '-' || p[7] != '-') return std::nullopt;
    int y = digitos(p, 4, ok), mo = digitos(p + 5, 2, ok), d = digitos(p + 8, 2, ok);
    int h = 0, mi = 0, se = 0, ms = 0;
    if (n > 10) {
        if ((p[10] != ' ' && p[10] != 'T') || n < 16 || p[13] != ':') return std::nullopt;
        h = digitos(p + 11, 2, ok);
        mi = digitos(p + 14, 2, ok);
        if (n > 16) {
            if (n < 19 || p[16] != ':') return std::nullopt;
            se = digitos(p + 17, 2, ok);
            if (n > 19) {
                // A fraction of one to three digits is scaled to milliseconds: ".5" reads 5, then
                // is multiplied by 10 twice, giving 500 ms. A dot with no digits, or more than
                // three digits, is refused.
                if (p[19] != '.' || n > 23 || n == 20) return std::nullopt;
                int k = n - 20;
                ms = digitos(p + 20, k, ok);
                for (; k < 3; ++k) ms *= 10;
            }
        }
    }
    if (!ok || mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || se > 59) return std::nullopt;
    static const int kDiasMes[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool bissexto = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // The table allows 29 days for February; the leap-year test then refuses 29 February in other
    // years.
    if (d > kDiasMes[mo - 1] || (mo == 2 && d == 29 && !bissexto)) return std::nullopt;
    int64_t dias = diasDeCivil(y, unsigned(mo), unsigned(d)) - kDia1899;
    double frac = (((h * 60.0 + mi) * 60.0 + se) * 1000.0 + ms) / kMsDia;
    // Before 1899-12-30 the whole days count backwards and the time forwards.
    return dias >= 0 ? double(dias) + frac : double(dias) - frac;
}

QString texto(double v) {
    char buf[kTamanhoTexto];
    return QString::fromLatin1(buf, escrever(v, buf));
}

int escrever(double v, char* buf) {
    double inteiro = std::trunc(v);
    int64_t dias = int64_t(inteiro);
    int64_t ms = std::llround(std::fabs(v - inteiro) * kMsDia);
    // Rounding can reach a whole day: 2.9999999999 gives 86400000 ms, so the text becomes day 3 at
    // midnight rather than 24:00:00.
    if (ms >= int64_t(kMsDia)) { // a value a hair short of the next day
        ms -= int64_t(kMsDia);
        dias += v < 0 ? -1 : 1;
    }
    int y, m, d;
    // Example: -1.25 truncates to -1 day and 21600000 ms, giving 1899-12-29 06:00:00, the reverse
    // of how deTexto builds negative values.
    civilDeDias(dias + kDia1899, y, m, d);
    const int h = int(ms / 3600000), mi = int(ms / 60000 % 60), s = int(ms / 1000 % 60), z = int(ms % 1000);
    int n = 0;
    auto num = [&](int v, int casas) {
        for (int k = casas - 1; k >= 0; --k, v /= 10) buf[n + k] = char('0' + v % 10);
        n += casas;
    };
    if (y < 0 || y > 9999) return std::snprintf(buf, kTamanhoTexto, "%d-%02d-%02d", y, m, d);
    num(y, 4);
    buf[n++] = '-';
    num(m, 2);
    buf[n++] = '-';
    num(d, 2);
    if (ms != 0) {
        buf[n++] = ' ';
        num(h, 2);
        buf[n++] = ':';
        num(mi, 2);
        buf[n++] = ':';
        num(s, 2);
        if (z != 0) {
            buf[n++] = '.';
            num(z, 3);
        }
    }
    return n;
}

} // namespace DataAuto

} // namespace Copias
