#pragma once
// The partner codes of five company tables: one configuration per table
// (editor, finder and listing captions, list columns) and the two
// operations of the editors, listing the records with their codes and
// storing one record's code.
#include "platform/db/Db.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace Tmn {

struct ConfigEquivalencia {
    QString tabela;          // company table, also `Tmn_Equivalencias.Tabela`
    QString nomeForm;        // the editor form
    QString caption;         // the editor's caption
    QString botaoLocalizar;  // the find button
    QString captionRegisto;  // the record caption given to the finder
    QString captionDetalhe;  // the detail box
    QString colunas;         // list columns "caption,width[,C]/..."
    int colunaEquivalencia;  // subitem of the partner code (1-based, as the list shows it)
    bool tiposMovimento;     // the movement-type editor: its list, order and flags
    bool controloReferencia; // products: the "Ctrl de Referência" column
    // The listing of the codes.
    QString nomeFormListagem;
    QString captionListagem;
    QString ordemCodigo;
    QString ordemDescricao;
    int xDescricao;
    int xEquivalencia;
};

// The five configurations, in the menu's order.
const QList<ConfigEquivalencia>& Configuracoes();
// The configuration of a table, editor or listing name (case ignored); null when none.
const ConfigEquivalencia* Configuracao(const QString& tabelaOuForm);

// One listed record: the list's subitems from 1 on, as text.
struct LinhaEquivalencia {
    QStringList colunas;
    bool temEquivalencia = false;
};

// The records of the configuration's table with their partner codes, in the
// list's order; only `codigo` when it is given. Nothing when the read fails
// (the connection's error tells why); a NULL reads as an empty text.
// With `porFatia`, the rows read are handed over every few milliseconds
// (taken out of the list it is given) and the answer holds only the rest;
// the reading stops, answering an empty list, when `porFatia` says false.
using FatiaEquivalencias = std::function<bool(QList<LinhaEquivalencia>& linhas)>;
std::optional<QList<LinhaEquivalencia>> CarregarEquivalencias(db::Ligacao& lig, const ConfigEquivalencia& cfg,
                                                              const std::optional<QString>& codigo = {},
                                                              const FatiaEquivalencias& porFatia = {});

struct FlagsTipo {
    bool movimento = false;
    bool venda = false;
    bool inventario = true;
};

// Replaces the partner code of one record, in one transaction: every row of
// the table and code is deleted and, when `equivalencia` (trimmed) is not
// empty, one row is inserted with the user and the server's time. False,
// with everything as it was and `erro` telling why, when a step fails.
bool GravarEquivalencia(db::Ligacao& lig, const ConfigEquivalencia& cfg, const QString& codigo,
                        const QString& equivalencia, const FlagsTipo& flags, const QString& utilizador,
                        QString& erro);

// The listing's rows: the partner codes of the table whose record still
// exists, with the record's description, in the order asked.
enum class OrdemListagem { Codigo, Descricao, Equivalencia };
struct LinhaListagem {
    QString Codigo, Descricao, Equivalencia;
};
std::optional<QList<LinhaListagem>> LinhasListagem(db::Ligacao& lig, const ConfigEquivalencia& cfg,
                                                   OrdemListagem ordem);

} // namespace Tmn
