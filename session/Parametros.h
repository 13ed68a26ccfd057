#pragma once
// Loading the company's parameters (core/ParametrosEmpresa.h and the
// currency, year and padding values of core/Sessao.h) from the main
// connection, for the session's user.

// Resets every field, then fills each one it can read from the company's
// ParamGeral row, the user's UtilConfGeral row, ConfigObras and the user's
// default warehouse. Shows nothing of its own (only IntToBool's warning for
// a GridLine or ContinuaAdicionar other than 0 and 1).
void Carrega_Parametros();
