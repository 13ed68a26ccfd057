#pragma once
// The best of three runs of a measured road and of its reference, both
// times and their ratio printed last (with a note when above the bound).
#include <QString>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace bench {

// Each function writes its result to the path of its run and answers the
// milliseconds it took, or a negative value when it failed.
inline int razaoMelhores(const char* nomeA, const std::function<qint64(int)>& a, const char* nomeB,
                         const std::function<qint64(int)>& b, double limite)
{
    qint64 melhorA = -1, melhorB = -1;
    for (int i = 0; i < 3; ++i) {
        const qint64 ta = a(i);
        const qint64 tb = b(i);
        if (ta < 0 || tb < 0) {
            std::printf("falhou: o documento não foi escrito\n");
            return 2;
        }
        melhorA = melhorA < 0 ? ta : std::min(melhorA, ta);
        melhorB = melhorB < 0 ? tb : std::min(melhorB, tb);
    }
    std::printf("%s: %lld ms\n", nomeA, melhorA);
    std::printf("%s: %lld ms\n", nomeB, melhorB);
    const double razao = double(std::max<qint64>(melhorA, 1)) / double(std::max<qint64>(melhorB, 1));
    if (razao > limite) std::printf("ACIMA DO LIMITE de %.2f\n", limite);
    std::printf("ratio %.2f\n", razao);
    return 0;
}

} // namespace bench
