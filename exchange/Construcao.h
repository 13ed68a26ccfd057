#pragma once
// What the message builders share: the request they build from, reading the
// company's rows, the receiver lookups and the document header record.
#include "exchange/TarvoComNet.h"
#include "platform/db/Db.h"

#include <QVariantList>
#include <array>

struct TarvoComNet::Pedido {
    QString tipo;
    QString tipoDoc;
    QString& numero;
    QString ano;
    QString texto;
    QString entidade;
    QString cliFor;
    bool vendedores = false;
    QString descricaoEnvia;
    QString entidadeTCN;
    QString& emissor;
    QString& receptor;
    ExibicaoTarvoComNet& exibicao;
};

namespace MensagemTCN {

// A forward-only read on the company connection; Falha when it fails.
db::Recordset abrir(const QString& sql, const QVariantList& params = {});
// Falha when the reading of rs ended with an error.
void verificarLeitura(const db::Recordset& rs);
// The value of a column of the current row; Falha when the table lacks it.
QVariant col(const db::Recordset& rs, const QString& nome);
// One field of the first row the key finds (the first row of the table without
// a key), as text; empty when there is none.
QString procura(const QString& tabela, const QString& campo, const QString& chave = QString(),
                const QString& valor = QString());
// The exchange code of a client ("C"), supplier ("F") or delegate ("D"); the
// receiver as it came for any other kind. Falha for a code over 10 characters.
QString receptorDaEntidade(const QString& cliFor, const QString& codigo, const QString& atual, const QString& tipo);
// The head office's exchange code; Falha for a code over 10 characters.
QString codigoSede(const QString& tipo);
// Falha when a party's exchange code is longer than the 10 characters the
// messages carry.
void validarCodigo(const QString& codigo, const QString& quem, const QString& tipo);
// The number a document builder reads the document by, its header and its
// lines alike; Falha naming the type and the number when, as the message
// carries it (trimmed, line breaks made blanks), it is longer than 10
// characters: cut, it would name another document.
QString numeroDoDocumento(const TarvoComNet::Pedido& p);
// Today on the workstation's clock, "dd-mm-yyyy" and "yyyy-mm-dd", and the time "HH:mm:ss".
QString hojeDMA();
QString hojeAMD();
QString horaAgora();
// A date and time as "dd-mm-yyyy HH:mm:ss"; other values as stored.
QVariant dataHora(const QVariant& v);

// The document header record: fields 1 to 31, then its tail. Fields are
// numbered as in the client document message; v[3] and v[6] to v[31] are
// the values, fields 1, 2 and 5 the request's emitter, receiver and number.
using ValoresCabecalho = std::array<QVariant, 38>;
enum class Cauda {
    Curta,    // 10 and 14 blanks: 697 characters
    Vendedor, // 10 blanks: 683 characters
    Longa     // the blanks, then fields 34 to 37: 1161 characters
};
QString cabecalhoDocumento(TarvoComNet::Pedido& p, const ValoresCabecalho& v, Cauda cauda);
// "TOTAIS$$$$" and each value right-aligned in 20.
QString totais(const QString& tipo, const QVariantList& valores);
// The common start: emitter, receiver and date in 10 each, then the type.
QString prefixo(TarvoComNet::Pedido& p, const QString& data);

} // namespace MensagemTCN
