#pragma once
// Small helpers that the list operations share.
#include <QString>

// A text as an SQL literal in the main connection's dialect (standard
// quoting when no company is open), so that a cell's text never changes the
// statement it goes into.
QString literalSQL(const QString& valor);
