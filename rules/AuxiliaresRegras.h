#pragma once
// Beside ControloLeitura.h, what the document and entity rules share: the
// platform's reading of a number at the start of a text, field texts of a
// read row, and the transaction (or the savepoint inside the caller's) that
// makes the writes of one rule stand or fall together.
#include "platform/db/Db.h"

#include <QString>

namespace Regras {

// The number at the start of a text, as the platform's Val reads it ("" is 0).
double valor(const QString& texto);
// The field's text: "" for NULL, a date as "yyyy-mm-dd" (with " HH:mm:ss" when
// it has a time of day).
QString texto(const db::Recordset& rs, const QString& campo);

// A transaction of its own, or a savepoint inside the caller's open one.
class Transaccao {
public:
    Transaccao(db::Ligacao& lig, const char* nome);
    ~Transaccao();
    Transaccao(const Transaccao&) = delete;
    Transaccao& operator=(const Transaccao&) = delete;
    [[nodiscard]] bool iniciar();
    [[nodiscard]] bool confirmar();
    // Undoes the writes since iniciar (the caller's own stay); the failure
    // that led here stays the connection's last error.
    void anular();

private:
    db::Ligacao& m_lig;
    QString m_nome;
    bool m_aberta = false;
    bool m_interna = false; // a savepoint in the caller's transaction
};

} // namespace Regras
