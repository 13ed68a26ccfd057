#pragma once
// The running program's name, as the rights keys and the business rules see
// it: the application's name (the executable's name without extension), which
// tests set to play another program of the suite.
#include <QString>

namespace ProgramaCorrente {
QString nome();
// True when the running program is the suite's point-of-sale terminal program.
bool terminal();
} // namespace ProgramaCorrente
