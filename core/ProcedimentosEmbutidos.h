#pragma once
// The stored procedures of the company database, served on the embedded
// engine by functions of the program.
namespace ProcedimentosEmbutidos {
// Registers every procedure; may be called more than once.
void registar();
} // namespace ProcedimentosEmbutidos
