#pragma once
// What the connection, query and server operations share: the busy pointer
// and the message box.
#include "core/CaixaMensagem.h"
#include "platform/db/Db.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace Kilmo::detalhe {

using Ampulheta = ::Ampulheta;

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
