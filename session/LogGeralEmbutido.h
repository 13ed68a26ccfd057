#pragma once
// The embedded server's stand-in for the company database's procedure
// MeteNoLogGeral: each entry becomes a row of table LogGeral of the company
// database, which it creates when missing.
namespace LogGeral {
// Installs it (replacing any other stand-in of that name).
void instalarProcedimentoEmbutido();
} // namespace LogGeral
