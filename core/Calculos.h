#pragma once
// Business questions of several screens: a client's current-account
// balance, currency conversion and the product code behind a typed code.
#include "platform/Moeda.h"
#include "platform/db/Db.h"

// Debits minus credits of the client's movements (all clients when the code
// is blank) from the calculation year on, up to the date limit
// ("yyyy-mm-dd"; none when empty). The totals receive the sums (a total over
// no movements keeps the caller's value); blnTemMovimentos is false when both
// are 0. A closed connection is replaced by the main connection and a blank
// amount column by "TotalDoc", in the caller's variables.
Moeda Saldo_Cliente(const QString& strCliente, const QString& strDataLimite, bool& blnTemMovimentos,
                    Moeda& curDebito, Moeda& curCredito, db::Ligacao& Conn, QString& strCampoValor);

// Converts an amount from the default currency into strCambio (direction
// "-") or from strCambio into the default currency ("+"); any other direction
// gives 0, and so does a rate that is null, unreadable or 0. A blank currency
// becomes the default currency in the caller's variable.
Moeda Converte_Moeda(Moeda curValor, QString& strCambio, const QString& strSinal);

// The product code for a typed code: a supplier's reference (when asked and a
// supplier is given), a code the database's code conversion knows, or a
// barcode.
QString Resolve_Codigo_Produto(const QString& strCodigo, const QString& strFornecedor,
                               bool blnUsaRefFornecedor);
