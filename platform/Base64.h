#pragma once
// Base64 text of binary data. The decoder takes the text as files and columns
// hold it: blanks, line ends and enclosing double quotes are ignored.
#include <QByteArray>
#include <QString>
#include <optional>

namespace Base64 {
QString codificar(const QByteArray& dados);
// Nothing when the text holds anything but Base64 digits, padding and the ignored characters.
std::optional<QByteArray> descodificar(const QString& texto);
} // namespace Base64
