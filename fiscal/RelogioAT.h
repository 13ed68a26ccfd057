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

#include <optional>

namespace RelogioAT {

// The time server's clock minus this computer's, in milliseconds, when the
// server answers within `segundos` with a time it vouches for; otherwise
// nothing, and `falha` says why (in Portuguese). The exchange runs off the
// window's thread, which keeps serving its events meanwhile.
std::optional<qint64> desvioMs(int segundos, FalhaAT& falha);

} // namespace RelogioAT
