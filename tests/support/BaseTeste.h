#pragma once
// A private embedded server for one test: a temporary folder with a login
// catalogue (fast hashes), the login "sa" and a company database built from
// the schema with only the tables the test asks for.
#include "platform/db/Db.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace teste {

class ServidorTeste {
public:
    // Creates the server and the database "Quorvant" + empresa with the given tables (all when empty).
    explicit ServidorTeste(const QStringList& tabelas = {}, const QString& empresa = "TST1");
    QString servidor() const { return m_dir.path(); }
    QString base() const { return "Quorvant" + m_empresa; }
    QString empresa() const { return m_empresa; }
    static QString login() { return "sa"; }
    static QString password() { return "Segredo#1"; }
    db::ParamLigacao params() const;
    // A new open connection to the company database.
    db::Ligacao ligar() const;
    db::Ligacao& lig() { return m_lig; }

private:
    QTemporaryDir m_dir;
    QString m_empresa;
    db::Ligacao m_lig;
};

// Points the per-user settings at a private folder while it lives.
class DefinicoesTeste {
public:
    DefinicoesTeste();
    ~DefinicoesTeste();
    QString pasta() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QString m_anterior;
};

} // namespace teste
