#pragma once
// Delivery addresses of clients and suppliers: the two twins as one row each
// of a table of differences, the rules on address codes, the address tree as
// lines of text, the delete checks and the save of one address. Everything
// here runs without a window; the forms only show and ask.
//
// Address "000" is the entity's own address, kept on its Clientes or Fornece
// row and never stored in the address tables.
#include "platform/db/Db.h"

#include <QList>
#include <QString>
#include <optional>

namespace Moradas {

enum class Tipo { Cliente, Fornecedor };

// What tells the client forms from the supplier forms.
struct Gemeo {
    Tipo tipo;
    QString cliFor;            // "C" / "F" (LinRec, NomeListagem)
    QString janela;            // the address window's name
    QString editor;            // the editor's name
    QString janelaListagens;   // the address-per-listing window's name
    QString caption;           // the address window's caption
    QString captionEditor;     // the editor's caption
    QString captionListagens;  // the address-per-listing window's caption
    QString tabelaEntidade;    // Clientes / Fornece
    QString tabelaMoradas;     // ClientesMoradas / ForneceMoradas
    QString colunaEntidade;    // Cliente / Fornece
    QString tabelaListagens;   // ClientesMoradasListagens / ForneceMoradasListagens
    QString colunaListagens;   // Cliente / Fornecedor
    QString tabelaMovimentos;  // MovCliente / MovFornece
    QString noProprio;         // the own address node
    QString alterarReservada;  // second line of the refusal to change "000"
    QString msgMovimentos;     // first delete check
    QString msgRecibos;        // second delete check
    QString msgListagens;      // third delete check
    QString entidadeEliminada; // the entity vanished before a save
    int larguraTwips;          // client area of the address window
    int alturaTwips;
    bool geografico;           // latitude, longitude and altitude kept
};
const Gemeo& gemeo(Tipo tipo);
// The twin of a window's documented name ("frmClientesMoradas",
// "frmForneceMoradasADD", ...); nothing for another name.
const Gemeo* gemeoDaJanela(const QString& nome);

inline constexpr const char* kCodigoProprio = "000";
inline constexpr int kTamanhoCodigo = 3;

// A typed code trimmed and padded on the left with "0" to three characters;
// a longer text comes back trimmed and uncut, a blank one empty.
QString formatarCodigo(const QString& codigo);
// "000" (after padding): the entity's own address.
bool codigoReservado(const QString& codigo);
// Digits 0 to 9 alone, after trimming (no sign, point, exponent or blank).
bool codigoNumerico(const QString& codigo);
// The largest numeric code of the entity plus one, unpadded ("1" when none
// is numeric). Nothing when the read fails; the failure is reported.
std::optional<QString> proximoCodigo(db::Ligacao& lig, const Gemeo& g, const QString& entidade);
// Whether the entity already has an address with this code; nothing when the
// read fails (reported).
std::optional<bool> existeCodigo(db::Ligacao& lig, const Gemeo& g, const QString& entidade,
                                 const QString& codigo);

// The address tree: top-level nodes and their lines, each tagged with its
// address code.
struct LinhaArvore {
    QString texto;
    QString tag;
    bool topo = false;
};
struct Arvore {
    bool entidadeExiste = false;
    QString nomeEntidade;
    QList<LinhaArvore> linhas; // nodes and their lines, in display order
};
Arvore lerArvore(db::Ligacao& lig, const Gemeo& g, const QString& entidade);
// "Morada do Cliente [ name ]", or the plain caption without an entity.
QString captionJanela(const Gemeo& g, const Arvore& a);

// The message that refuses deleting an address in use, from the first of the
// three checks that finds a row or fails; nothing when the address is free.
std::optional<QString> recusaEliminar(db::Ligacao& lig, const Gemeo& g, const QString& entidade,
                                      const QString& codigo);
// Deletes one address row; false when the delete failed (reported).
bool eliminarMorada(db::Ligacao& lig, const Gemeo& g, const QString& entidade, const QString& codigo);

// One address as the editor holds it.
struct DadosMorada {
    QString codigo, descricao, deferencia, morada, local, codPost, rua, policia, telefone, telemovel, fax,
        observa, latitude, longitude, altitude;
};
// The entity's own address, as the start of a new one (no mobile, notes or
// geographic values); nothing when the entity does not exist.
std::optional<DadosMorada> moradaDaEntidade(db::Ligacao& lig, const Gemeo& g, const QString& entidade);
// A stored address; nothing when there is none.
std::optional<DadosMorada> lerMorada(db::Ligacao& lig, const Gemeo& g, const QString& entidade,
                                     const QString& codigo);

enum class Gravacao {
    Gravada,
    FaltaCampo,        // a required field is blank (campoEmFalta says which)
    CodigoReservado,   // "000"
    CodigoLongo,       // more than three characters
    EntidadeEliminada, // the entity's row is gone
    JaExistente,       // a new address whose code exists (also stored meanwhile)
    Falhou             // the database refused the write (reported)
};
// The first blank required field, in the order they are checked: "Codigo",
// "Descricao", "Morada", "CodPost"; empty when none.
QString campoEmFalta(const DadosMorada& d);
// Saves one address: a new one (nova) is inserted and never overwrites a row
// stored meanwhile; a change rewrites the data columns (the row is created
// again when another user deleted it). Every save stamps Utilizador and the
// server's DataSys; empty fields go in as empty texts. A failed write is
// reported through the error reporter under `caption`.
Gravacao gravarMorada(db::Ligacao& lig, const Gemeo& g, const QString& entidade, const DadosMorada& d,
                      bool nova, const QString& caption);

// The address each listing uses, one row per listing that has a name for
// the entity's kind ("001" upwards).
struct LinhaListagem {
    QString codigo;       // listing code
    QString nome;         // Kilmo::NomeListagem
    QString codigoMorada; // "000": the entity's own address
    QString morada;       // the address's description
};
inline constexpr const char* kMoradaFichaSemLinha = "Morada Definida na Ficha"; // no stored row
inline constexpr const char* kMoradaFicha = "Morada definida na Ficha";
QList<LinhaListagem> lerListagens(db::Ligacao& lig, const Gemeo& g, const QString& entidade);
// Deletes the entity's rows and stores one per listing that does not use
// address "000", in one transaction. On failure everything is rolled back,
// the failure reported under `caption` and false answered.
bool gravarListagens(db::Ligacao& lig, const Gemeo& g, const QString& entidade, const QList<LinhaListagem>& linhas,
                     const QString& caption);

} // namespace Moradas
