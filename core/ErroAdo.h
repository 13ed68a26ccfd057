#pragma once
// Database failures as the error numbers the error reporter knows: the data
// access numbers (HRESULTs) that the suite's programs have always seen for
// the same failures, whichever engine raised them.
#include "platform/db/Db.h"

#include <QString>
#include <cstdint>

// The error number of a database failure (0 when there is none).
int32_t numeroErroAdo(const db::Erro& erro);

// Hands a database failure to the error reporter under "<caption> -> <operation>".
void reportarErroDb(const db::Erro& erro, const QString& strCaptionForm, const QString& strOpcao);
// The same for a failure that has a number of its own.
void reportarErro(int32_t numero, const QString& descricao, const QString& strCaptionForm,
                  const QString& strOpcao);
