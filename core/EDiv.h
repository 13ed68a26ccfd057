#pragma once
// EDiv, the program's second utility class beside Kilmo: stateless
// operations for padding, number, date and text formatting, rounding and
// amounts in words, list choices, entry-field and form helpers, SQL statement
// texts, password scrambling, files and pictures in database columns,
// printers and the display.
//
// It is a namespace reopened by each header that adds members (EDivFormato.h,
// EDivExtenso.h, ...); include the header of the members you call. Every
// member works only on its arguments and on the program-wide values of
// core/Sessao.h, so the program-wide instance and the private ones of the
// date-entry control and the document printer are all the same namespace.
// The month table of MesesStr is a constant of EDivFormato.cpp.
namespace EDiv {}
