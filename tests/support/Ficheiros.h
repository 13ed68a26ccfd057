/*
 * Writes a byte array to a file, failing the test if it cannot be opened. Reads a whole file back,
 * or a marker text when it is missing.
 */
#pragma once
// Small file helpers of the tests.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace teste {
inline void escrever(const QString& caminho, const QByteArray& dados) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dados);
}

inline QByteArray lerTudo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sem ficheiro>");
}
} // namespace teste
