#pragma once
// What the connection, query and server operations share: the busy pointer
// and the message box.
#include "platform/db/Db.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace Kilmo::detalhe {

// Shows the hourglass while it lives and puts back the pointer it found.
class Ampulheta {
public:
    Ampulheta();
    ~Ampulheta();
    Ampulheta(const Ampulheta&) = delete;
    Ampulheta& operator=(const Ampulheta&) = delete;

private:
    bool m_ativa = false;
};

// Puts the screen's pointer back to the plain arrow.
void ponteiroNormal();

// A message box with the critical icon and an OK button.
void mensagemCritica(const QString& texto);

// Tells the user that an operation of the suite's server has no meaning on
// an embedded server.
void mensagemNaoSeAplica(const QString& operacao);

enum class Leitura { Falhou, SemLinha, Lida };

// The named fields of the first row of `sql` (a field the row lacks is a
// failure, told in `erro`).
Leitura lerLinha(db::Ligacao& lig, const QString& sql, const QStringList& campos, QVariantMap& linha,
                 db::Erro& erro, const QVariantList& parametros = {});

// A setting that is NULL or blank.
bool falta(const QVariant& v);

} // namespace Kilmo::detalhe
