#pragma once
// The engines that the shared connection tests run against, each with what
// it does differently declared as flags.
#include "support/BaseTeste.h"

#include <QFile>
#include <functional>
#include <ostream>

namespace teste {

struct Motor {
    const char* nome;
    bool odbc; // through the SQLite ODBC driver
    // The server's functions (GETDATE, LEN, ISNUMERIC, ...) and its
    // comparisons (case-insensitive, trailing blanks ignored) in plain SQL.
    bool funcoesServidor;
    // A command time-out stops a long statement.
    bool tempoComando;
};

inline void PrintTo(const Motor& m, std::ostream* os) {
    *os << m.nome;
}

inline const Motor kEmbutido{"Embutido", false, true, true};
inline const Motor kOdbcSqlite{"OdbcSqlite", true, false, false};

// A private server reached by one engine. For the ODBC engine the server
// name is any name that is not a folder, and the folder goes to the driver.
class ServidorMotor {
public:
    ServidorMotor(const Motor& m, const QStringList& tabelas = {"Utilizador", "ParamGeral"})
        : m_motor(m), m_servidor(tabelas) {
        repor();
    }
    // Points the ODBC driver at `pasta` (the server's own when empty).
    void repor(const QString& pasta = {}) {
        if (m_motor.odbc)
            db::setDriverOdbc("SQLite3", "Pasta=" + (pasta.isEmpty() ? m_servidor.servidor() : pasta));
    }
    ~ServidorMotor() { db::setDriverOdbc("FreeTDS"); }

    db::ParamLigacao params() const {
        db::ParamLigacao p = m_servidor.params();
        if (m_motor.odbc) p.servidor = "SRVODBC";
        return p;
    }
    db::Ligacao ligar(const db::ParamLigacao& p) const {
        db::Ligacao l;
        l.abrir(p);
        return l;
    }
    db::Ligacao ligar() const {
        db::Ligacao l = ligar(params());
        EXPECT_TRUE(l.aberta()) << l.lastError().mensagem.toStdString();
        return l;
    }
    QString pasta() const { return m_servidor.servidor(); }
    QString ficheiro(const QString& base) const { return db::Embutido::ficheiroBase(pasta(), base); }
    ServidorTeste& embutido() { return m_servidor; }

private:
    const Motor& m_motor;
    ServidorTeste m_servidor;
};

} // namespace teste
