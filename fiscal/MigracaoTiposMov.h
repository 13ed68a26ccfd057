#pragma once
// The replacement of the sales movement types retired on 1 January 2013:
// which classification and code each old type's substitute gets, the free
// codes, the situations the migration needs, the creation of a substitute
// type and the re-pointing of the company's configuration to the
// substitutes. No widgets: the wizard (frmTabTipoMovAltera2013) drives it.
#include "platform/db/Db.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace MigracaoTiposMov {

// The wizard's settings (company-wide: empty user) and its lock.
inline const QString kNomeForm = QStringLiteral("frmTabTipoMovAltera2013");
inline const QString kJaMostrou = QStringLiteral("JaMostrou");
inline const QString kJaUpdateTipos = QStringLiteral("JaUpdateTipos");
inline const QString kTravao = QStringLiteral("WQuorvant_LockTipoMovAltera2013");

// What an old classification asks of its substitute: the classification it
// must have, the two-letter prefix of the proposed code and the proposed
// description. All empty for a classification that needs no substitute.
struct Classificacao {
    QString esperada;
    QString prefixo;
    QString descricao;
};
Classificacao classificacao(const QString& tipoMovClassifica);

// The list of the types that need a substitute (without its ORDER BY).
QString consultaLista();

// The first code of the prefix ("FSA".."FSZ", "FS0".."FS9", then "FAA"..
// "FA9") that none of `usados` holds, case ignored (as the codes compare in
// the database); "" when all 72 are taken.
QString Proximo_CodigoLivre_str(const QString& Prefixo, const QStringList& usados);

// Inserts a situation under the first free one-character code ("A".."Z",
// "0".."9") and answers it; "" when every code is taken or the insert fails
// (the connection's lastError() then says why).
QString Cria_Situacao_str(db::Ligacao& conn, const QString& Descricao, int16_t Movimenta);

// The value of a wizard setting as a number (0 when missing or not a number).
int definicao(const QString& chave);
// Stores a wizard setting as an integer on `conn` (inside its transaction,
// when it has one).
bool guardarDefinicao(db::Ligacao& conn, const QString& chave, int valor);

// Creates the substitute type `novo` as a copy of the type `antigo` (every
// column but the key, the code and the description), with its own code,
// description and classification, the given (blocked) situation, last
// number "00000000", no substitute and JaExistiaAntesEquivalencias 0.
bool criarSubstituto(db::Ligacao& conn, const QString& antigo, const QString& novo, const QString& descricao,
                     const QString& classifica, const QString& situacao);

struct Substituicao {
    QString antigo;
    QString novo;
};

// Points the configuration at the substitutes, for each pair in order: the
// old type blocked and the new one active, every configuration column that
// names the old code, the users' rights, the discount lists, the discount
// tiers and the accounting integration; then stores JaMostrou and
// JaUpdateTipos. Every statement runs on `conn`, in the transaction the
// caller has begun, so a rollback leaves nothing of it. Stops at the first
// failure and answers false, `erro` saying what failed.
bool Actualiza_Configuracoes_TiposMov(db::Ligacao& conn, const QList<Substituicao>& linhas,
                                      const QString& strSituacaoBloqueada, const QString& strSituacaoActiva,
                                      QString& erro);

} // namespace MigracaoTiposMov
