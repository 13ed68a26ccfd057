/* See ColacaoCiAs.h. No library of the program is used here, so that the
 * extension stays small and compares exactly as the program does. */
#include "platform/db/ColacaoCiAs.h"

#include <stdint.h>
#include <string.h>

/* The lower-case of a code point, for the scripts the suite's texts use
 * (Latin-1, Latin Extended-A, Greek and Cyrillic capitals). */
static unsigned dobrar(unsigned c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (c < 0x100) return c;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c | 1u;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1u) ? c + 1 : c;
    if (c == 0x178) return 0xFF;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

/* The next code point of s[*i..n); a byte that does not start a valid
 * sequence stands for itself, so that any bytes compare the same way. */
static unsigned proximo(const unsigned char* s, int n, int* i) {
    unsigned c = s[*i];
    int extra = 0;
    unsigned minimo = 0;
    if (c >= 0xF0 && c <= 0xF4) { extra = 3; c &= 0x07; minimo = 0x10000; }
    else if (c >= 0xE0 && c <= 0xEF) { extra = 2; c &= 0x0F; minimo = 0x800; }
    else if (c >= 0xC2 && c <= 0xDF) { extra = 1; c &= 0x1F; minimo = 0x80; }
    if (extra == 0 || *i + extra >= n) {
        *i += 1;
        return s[*i - 1];
    }
    for (int k = 1; k <= extra; ++k) {
        if ((s[*i + k] & 0xC0) != 0x80) {
            *i += 1;
            return s[*i - 1];
        }
        c = (c << 6) | (s[*i + k] & 0x3F);
    }
    if (c < minimo || c > 0x10FFFF) {
        *i += 1;
        return s[*i - 1];
    }
    *i += extra + 1;
    return c;
}

int wt_comparar_ci_as(void* nada, int n1, const void* v1, int n2, const void* v2) {
    const unsigned char* a = (const unsigned char*)v1;
    const unsigned char* b = (const unsigned char*)v2;
    (void)nada;
    while (n1 > 0 && a[n1 - 1] == ' ') --n1;
    while (n2 > 0 && b[n2 - 1] == ' ') --n2;
    /* The bytes both texts begin with compare equal and are passed over at
     * once, eight at a time where they can be (the keys of an index are
     * mostly equal or differ near their end), then back to just after the
     * last plain ASCII byte among them: a character is never cut, and a
     * sequence before that byte reads the same in both texts. */
    const int n = n1 < n2 ? n1 : n2;
    int i = 0;
    while (i + 8 <= n) {
        uint64_t x, y;
        memcpy(&x, a + i, 8);
        memcpy(&y, b + i, 8);
        if (x != y) break;
        i += 8;
    }
    while (i < n && a[i] == b[i]) ++i;
    if (i == n1 && i == n2) return 0;
    while (i > 0 && a[i - 1] >= 0x80) --i;
    int j = i;
    for (;;) {
        /* Plain ASCII, by far the most common, compares a byte at a time;
         * anything else goes through the code points below. */
        while (i < n1 && j < n2 && a[i] < 0x80 && b[j] < 0x80) {
            unsigned x = a[i], y = b[j];
            if (x != y) {
                if (x - 'A' < 26u) x += 32;
                if (y - 'A' < 26u) y += 32;
                if (x != y) return x < y ? -1 : 1;
            }
            ++i;
            ++j;
        }
        if (i >= n1 || j >= n2) break;
        unsigned x = dobrar(proximo(a, n1, &i));
        unsigned y = dobrar(proximo(b, n2, &j));
        if (x != y) return x < y ? -1 : 1;
    }
    if (i < n1) return 1;
    if (j < n2) return -1;
    return 0;
}
