#pragma once
// The display modes of an X server, through its RandR extension: the choice
// of the mode of a given size among an output's modes, and the switch of the
// output to it.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

struct _XDisplay;

namespace ModosEcra {

struct Modo {
    unsigned long id = 0;
    int largura = 0; // pixels
    int altura = 0;
    double hertz = 0;         // refresh rate; 0 when the server does not give it
    bool entrelacado = false; // interlaced
    bool preferido = false;   // the output's preferred mode (the monitor's native one)
    bool atual = false;       // the mode the output shows now
};

// Which of an output's modes gives exactly `largura` x `altura`, as an index
// into `modos`: the current mode when it has that size (nothing to change);
// else a preferred one; else a progressive one before an interlaced one, the
// highest refresh rate first, the first listed among equals. Nothing when no
// mode has that size.
std::optional<qsizetype> escolher(const QList<Modo>& modos, int largura, int altura);

// Switches the primary output of the X display named `ecra` (":0") (or, with
// no primary, the first one lit) to its mode of exactly that size and answers
// whether the output now shows it; the screen grows or shrinks with it. False,
// with nothing changed and the cause in `erro`, when the display cannot be
// opened, has no RandR 1.2, has no lit output, has no mode of that size or
// refuses it.
bool mudar(const QByteArray& ecra, int largura, int altura, QString* erro = nullptr);

// The name under which an open connection reached its X display.
QByteArray nomeDoEcra(_XDisplay* ligacao);

} // namespace ModosEcra
