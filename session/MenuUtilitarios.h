#pragma once
// The entries of company selection's menu "Utilitários": the server list
// editor, and the detach, import and reopen commands (shown only under the
// suite's program that owns them).
class frmSelEmpresa;

namespace MenuUtilitarios {
void ligar(frmSelEmpresa& f);
} // namespace MenuUtilitarios
