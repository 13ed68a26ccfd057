#pragma once
// The clock of our component's requests. A program cannot set the computer's
// clock without privileges, so the component asks a time server (SNTP over
// UDP) how far its clock is from this computer's and adds that offset to the
// time it writes in its requests.
//
// Settings (application "WQuorvant", section "WebServiceAT"):
//   "ServidorHoras"  the time server, the one the clock texts name (default
//                    ntp02.oal.ul.pt, the Lisbon Astronomical Observatory's)
//   "PortaHoras"     its UDP port (default 123)
#include "fiscal/ComponenteAT.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <functional>
#include <optional>

namespace RelogioAT {

// The time server's clock minus this computer's, in milliseconds, when the
// server answers within `segundos` (its name looked up included) with a time
// it vouches for; otherwise nothing, and `falha` says why (in Portuguese).
// The exchange runs off the window's thread, which keeps serving its events
// meanwhile.
std::optional<qint64> desvioMs(int segundos, FalhaAT& falha);

// How the time server's name (in its ASCII form) becomes addresses; none,
// and `erro` says why (in Portuguese). It may block: it runs on a thread of
// its own, which the clock waits for only until its deadline and leaves to
// end by itself. By default the system's resolver; tests put a stand-in
// here, and an empty one puts the system's back.
using Resolucao = std::function<QList<QHostAddress>(const QByteArray& nome, QString& erro)>;
void definirResolucao(Resolucao resolucao);

} // namespace RelogioAT
