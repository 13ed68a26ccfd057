#pragma once
// The company's configuration checks, in order; the first that fails shows
// its message and ends them with false. Changes no data.
bool Verifica_Configuracao();
