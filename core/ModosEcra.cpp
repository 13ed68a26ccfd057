/*
 * Switches an X server output to a display mode of a given size through RandR. mudar opens its own
 * connection to the named display and picks the primary or first lit output. It lists that
 * output's modes as Modo records, lets escolher pick one, then resizes the screen around
 * XRRSetCrtcConfig inside a server grab. GuardaErros replaces the X error handler for the whole of
 * mudar, and the unique_ptr aliases free each Xlib and RandR structure on every return. nomeDoEcra
 * gives the display string of an open connection, which mudar can take as ecra.
 */
#include "core/ModosEcra.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>

// Xlib's macros (None, Status, Bool, ...) after every Qt header.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace {

// Xlib reports the errors of requests that answer nothing afterwards, through
// one process-wide handler whose default ends the program. While a switch
// runs they are let pass: the one request whose outcome counts, the output's
// new mode, answers with its status; members run one at a time on the
// window's thread.
int deixarPassar(Display*, XErrorEvent*) {
    return 0;
}

class GuardaErros {
public:
    // The previous handler is kept and put back by the destructor. Copying is deleted so that it
    // is put back only once.
    GuardaErros() : m_anterior(XSetErrorHandler(deixarPassar)) {}
    ~GuardaErros() { XSetErrorHandler(m_anterior); }
    GuardaErros(const GuardaErros&) = delete;
    GuardaErros& operator=(const GuardaErros&) = delete;

private:
    XErrorHandler m_anterior;
};

using Ligacao = std::unique_ptr<Display, decltype([](Display* d) { XCloseDisplay(d); })>;
using Recursos =
    std::unique_ptr<XRRScreenResources, decltype([](XRRScreenResources* r) { XRRFreeScreenResources(r); })>;
using Saida = std::unique_ptr<XRROutputInfo, decltype([](XRROutputInfo* o) { XRRFreeOutputInfo(o); })>;
using Crtc = std::unique_ptr<XRRCrtcInfo, decltype([](XRRCrtcInfo* c) { XRRFreeCrtcInfo(c); })>;

// The rate is dotClock / (hTotal × lines), with lines doubled for double scan and halved for
// interlace. For example, 148500000 / (2200 × 1125) gives 60 Hz. A zero total gives 0, which Modo
// treats as unknown.
double hertz(const XRRModeInfo& m) {
    double linhas = m.vTotal;
    if (m.modeFlags & RR_DoubleScan) linhas *= 2;
    if (m.modeFlags & RR_Interlace) linhas /= 2;
    return m.hTotal && linhas > 0 ? double(m.dotClock) / (double(m.hTotal) * linhas) : 0;
}

// A linear search by id. Ids the resources do not describe give null, and mudar drops those modes.
const XRRModeInfo* infoModo(const XRRScreenResources& res, RRMode id) {
    for (int i = 0; i < res.nmode; ++i)
        if (res.modes[i].id == id) return &res.modes[i];
    return nullptr;
}

// Millimetres for a screen of `px` pixels at the density it has now (96 dots
// an inch when the server gives no size).
int milimetros(int px, int pxAtual, int mmAtual) {
    // The current millimetres per pixel are kept: 1280 px on a screen now 1920 px and 508 mm gives
    // lround(338.67) = 339. The fallback gives 1920 × 25.4 / 96 = 508.
    if (pxAtual > 0 && mmAtual > 0) return int(std::lround(double(px) * mmAtual / pxAtual));
    return int(std::lround(px * 25.4 / 96));
}

} // namespace

namespace ModosEcra {

std::optional<qsizetype> escolher(const QList<Modo>& modos, int largura, int altura) {
    // Tuples compare from the left, so being current outweighs being preferred, which outweighs
    // being progressive, which outweighs a higher rate.
    auto ordem = [](const Modo& m) { return std::tuple(m.atual, m.preferido, !m.entrelacado, m.hertz); };
    std::optional<qsizetype> melhor;
    for (qsizetype i = 0; i < modos.size(); ++i) {
        const Modo& m = modos[i];
        if (m.largura != largura || m.altura != altura) continue;
        // A strict > keeps the earliest index among equal modes.
        if (!melhor || ordem(m) > ordem(modos[*melhor])) melhor = i;
    }
    return melhor;
}

QByteArray nomeDoEcra(_XDisplay* ligacao) {
    return QByteArray(DisplayString(ligacao));
}

bool mudar(const QByteArray& ecra, int largura, int altura, QString* erro) {
    const QString nome = QString::fromLocal8Bit(ecra);
    auto falha = [erro](const QString& causa) {
        if (erro) *erro = causa;
        return false;
    };
    // The guard is declared before the connection, so the connection closes first and errors
    // raised while closing are still let pass.
    GuardaErros guarda;
    Ligacao d(XOpenDisplay(ecra.constData()));
    if (!d) return falha(QStringLiteral("Não foi possível ligar ao ecrã X \"%1\".").arg(nome));
    Display* x = d.get();
    int evento = 0, base = 0, maior = 0, menor = 0;
    if (!XRRQueryExtension(x, &evento, &base) || !XRRQueryVersion(x, &maior, &menor))
        return falha(
            QStringLiteral("O ecrã X \"%1\" não tem a extensão RandR: a resolução não pode ser mudada.")
                .arg(nome));
    // Versions below 1.2 are refused before any output is read.
    if (maior < 1 || (maior == 1 && menor < 2))
        return falha(
            QStringLiteral("O ecrã X \"%1\" tem a extensão RandR %2.%3; mudar a resolução pede a 1.2 ou "
                           "posterior.")
                .arg(nome)
                .arg(maior)
                .arg(menor));
    const Window raiz = DefaultRootWindow(x);
    // The Current variant answers from the server's present state without probing the outputs
    // again.
    Recursos res(XRRGetScreenResourcesCurrent(x, raiz));
    if (!res) return falha(QStringLiteral("O ecrã X \"%1\" não descreveu as suas saídas.").arg(nome));

    // The primary output, or with none the first one lit.
    Saida saida;
    // XRRGetOutputPrimary answers 0 when no output is primary.
    if (const RROutput primaria = XRRGetOutputPrimary(x, raiz))
        saida.reset(XRRGetOutputInfo(x, res.get(), primaria));
    // The loop runs only while the output held so far has no CRTC. Each reset frees the previous
    // info, and the scan starts again from the first output.
    for (int i = 0; i < res->noutput && !(saida && saida->crtc); ++i)
        saida.reset(XRRGetOutputInfo(x, res.get(), res->outputs[i]));
    if (!saida || !saida->crtc)
        return falha(QStringLiteral("O ecrã X \"%1\" não tem nenhuma saída acesa.").arg(nome));
    const QString nomeSaida = QString::fromLocal8Bit(saida->name, saida->nameLen);
    Crtc crtc(XRRGetCrtcInfo(x, res.get(), saida->crtc));
    if (!crtc)
        return falha(QStringLiteral("A saída %1 do ecrã X \"%2\" não se deixou ler.").arg(nomeSaida, nome));

    QList<Modo> modos;
    // The output lists its preferred modes first, so the first npreferred entries are marked
    // preferred.
    for (int i = 0; i < saida->nmode; ++i) {
        if (const XRRModeInfo* m = infoModo(*res, saida->modes[i]))
            modos << Modo{m->id,
                          int(m->width),
                          int(m->height),
                          hertz(*m),
                          bool(m->modeFlags & RR_Interlace),
                          i < saida->npreferred,
                          m->id == crtc->mode};
    }
    const auto escolhido = escolher(modos, largura, altura);
    if (!escolhido)
        return falha(QStringLiteral("A saída %1 do ecrã X \"%2\" não tem o modo %3 x %4.")
                         .arg(nomeSaida, nome)
                         .arg(largura)
                         .arg(altura));
    const Modo& modo = modos[*escolhido];
    // The current mode already has that size: true, and nothing is sent to the server.
    if (modo.atual) return true;

    // The screen holds every lit output: this one with its new mode (turned
    // when the output is), the others as they are.
    const bool deitado = crtc->rotation & (RR_Rotate_90 | RR_Rotate_270);
    int novaL = crtc->x + (deitado ? modo.altura : modo.largura);
    int novaA = crtc->y + (deitado ? modo.largura : modo.altura);
    // The screen must also cover each other lit CRTC's rectangle; CRTCs that cannot be read or
    // show no mode are left out.
    for (int i = 0; i < res->ncrtc; ++i) {
        if (res->crtcs[i] == saida->crtc) continue;
        Crtc outro(XRRGetCrtcInfo(x, res.get(), res->crtcs[i]));
        if (!outro || outro->mode == None) continue;
        novaL = std::max(novaL, outro->x + int(outro->width));
        novaA = std::max(novaA, outro->y + int(outro->height));
    }
    int minL = 0, minA = 0, maxL = 0, maxA = 0;
    XRRGetScreenSizeRange(x, raiz, &minL, &minA, &maxL, &maxA);
    if (novaL > maxL || novaA > maxA)
        return falha(QStringLiteral("O modo %1 x %2 não cabe no ecrã X \"%3\", que vai até %4 x %5.")
                         .arg(largura)
                         .arg(altura)
                         .arg(nome)
                         .arg(maxL)
                         .arg(maxA));
    // A layout smaller than the server's minimum is raised to it.
    novaL = std::max(novaL, minL);
    novaA = std::max(novaA, minA);

    const int n = DefaultScreen(x);
    const int atualL = DisplayWidth(x, n), atualA = DisplayHeight(x, n);
    const int mmL = DisplayWidthMM(x, n), mmA = DisplayHeightMM(x, n);
    auto tamanho = [&](int l, int a) {
        XRRSetScreenSize(x, raiz, l, a, milimetros(l, atualL, mmL), milimetros(a, atualA, mmA));
    };
    // The screen grows before the output takes the mode and shrinks after it,
    // so that the output always fits; no other client sees the steps.
    XGrabServer(x);
    // Going from 1280x1024 to 1920x1080, the screen grows first and then needs no second call.
    // Going the other way, nothing grows, and the screen shrinks after the switch.
    const int maiorL = std::max(novaL, atualL), maiorA = std::max(novaA, atualA);
    if (maiorL != atualL || maiorA != atualA) tamanho(maiorL, maiorA);
    const Status estado = XRRSetCrtcConfig(x, res.get(), saida->crtc, CurrentTime, crtc->x, crtc->y, modo.id,
                                           crtc->rotation, crtc->outputs, crtc->noutput);
    const bool aplicado = estado == RRSetConfigSuccess;
    // When the switch is refused, the screen goes back to its previous size.
    const int finalL = aplicado ? novaL : atualL, finalA = aplicado ? novaA : atualA;
    if (finalL != maiorL || finalA != maiorA) tamanho(finalL, finalA);
    XUngrabServer(x);
    // XSync makes the server handle every request while the lenient handler is still installed and
    // the connection still open.
    XSync(x, False);
    if (!aplicado)
        return falha(QStringLiteral("O ecrã X \"%1\" recusou o modo %2 x %3 na saída %4.")
                         .arg(nome)
                         .arg(largura)
                         .arg(altura)
                         .arg(nomeSaida));
    return true;
}

} // namespace ModosEcra
