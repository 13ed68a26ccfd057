#pragma once
// Assinatura: whether a commercial document may be printed. Three controls
// make up the answer: the layout's fingerprint against the one stored with
// it, the document's signature computed again over its own data and the
// previous document's signature, and the tax authority's code of transport
// documents moving goods inside Portugal.
//
// Signatures are RSA (PKCS#1 v1.5) over SHA-1 of the signed text, in base64.
// The signing key is read, at every signing, from the key file named in the
// settings (section "Assinatura", key "FicheiroChave"): the eight components
// Modulus, Exponent, P, Q, DP, DQ, InverseQ and D, each the base64 text of a
// big-endian integer, as an <RSAKeyValue> document. The file must be readable
// by its owner only; its content never reaches a message or a log.
#include "platform/Moeda.h"
#include "platform/db/Db.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace Assinatura {

// True when the document may be printed. With blnMensagens true a refusal
// (and the transport-code warning) is told to the user; the flag itself is
// never changed. A blank type, number or year checks nothing.
bool Pode_Imprimir_Documento_bln(bool& blnMensagens, const QString& Tipo, const QString& Numero,
                                 const QString& Ano, const QString& Layout);

// The layout's fingerprint: its code followed by the sums of its elements'
// measures; empty for a layout without elements; nullopt when unreadable.
std::optional<QString> Impressao_Digital_Layout(db::Ligacao& Conn, const QString& Layout);

// blnVerifica true: whether the layout's fingerprint equals the stored one.
// False: stores the fingerprint (true unless the write fails). False too
// when the layout's elements or its stored fingerprint cannot be read.
bool Controlo_Layout_bln(db::Ligacao& Conn, const QString& Layout, bool& blnVerifica);

// The text a document's signature is computed over.
QString Texto_Assinado(const QString& Data, const QVariant& DataSys, const QString& Tipo, const QString& Numero,
                       Moeda Valor, const QString& HashAnterior);

// The eight key components, base64 each.
struct ChaveAssinatura {
    QString Modulus, Exponent, P, Q, DP, DQ, InverseQ, D;
};
// The key from the key file named in the settings; nullopt with the reason
// (in Portuguese, naming the file, never its content) in `erro`.
std::optional<ChaveAssinatura> Carrega_Chave_Assinatura(QString& erro);
// The base64 signature of `texto`; nullopt with the reason in `erro`.
std::optional<QString> Assina_Nova(const QString& texto, const ChaveAssinatura& chave, QString& erro);

// Whether a client ("C") or supplier ("F") document's signature is `Hash`.
// ValorIRS and VersaoApp may be null. nullopt (with `erro`) when it could not
// be computed.
std::optional<bool> Valida_Assinatura_Documento_bln(db::Ligacao& Conn, const QString& Hash, const QString& Tipo,
                                                    const QString& Numero, const QString& Data,
                                                    const QVariant& DataSys, Moeda TotalDoc, const QString& Origem,
                                                    const QVariant& ValorIRS, const QVariant& VersaoApp,
                                                    QString& erro);
// The same for a stock transfer.
std::optional<bool> Valida_Assinatura_Transferencia_bln(db::Ligacao& Conn, const QString& Hash,
                                                        const QString& Tipo, const QString& Numero,
                                                        const QString& Data, const QVariant& DataSys,
                                                        Moeda TotalDoc, QString& erro);

} // namespace Assinatura
