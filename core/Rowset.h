#pragma once
// Recordsets persisted in ADO's XML format ("rowset" XML): a schema of
// attribute types, then one z:row element per row with one attribute per
// non-NULL value. Written by an XML writer (names and values escaped) and
// read back through a streaming reader. Used for the backup's control file
// and the tables of the XML archive.
#include <QFile>
#include <QList>
#include <QString>
#include <QVariant>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <memory>

namespace db {
struct InfoCampo;
class Recordset;
} // namespace db

namespace Copias {

enum class TipoRowset { Texto, Inteiro, Real, Moeda, Decimal, Data, Booleano, Binario };

struct ColunaRowset {
    QString nome;
    TipoRowset tipo = TipoRowset::Texto;
    int tamanho = 0;      // texts and binaries, 0 when long
    bool aceitaNulo = true;
    bool identidade = false; // the table's identity key (fixed, not updatable)
};

// A column of the database as the file describes it.
ColunaRowset colunaRowset(const db::InfoCampo& c);
// A value of the result's current row as the file keeps it (NULL invalid).
QVariant valorRowset(const db::Recordset& rs, int i, TipoRowset t);

class EscritorRowset {
public:
    bool abrir(const QString& caminho, const QList<ColunaRowset>& colunas);
    // Opened to the columns of a query result, whose rows linha(rs) writes.
    bool abrir(const QString& caminho, const db::Recordset& rs);
    // One row, a value per column (an invalid QVariant for NULL).
    void linha(const QVariantList& valores);
    // The result's current row.
    void linha(const db::Recordset& rs);
    bool fechar(QString& erro);

private:
    QFile m_f;
    QXmlStreamWriter m_x;
    QList<ColunaRowset> m_colunas;
    QStringList m_atributos;
};

class LeitorRowset {
public:
    bool abrir(const QString& caminho, QString& erro);
    const QList<ColunaRowset>& colunas() const { return m_colunas; }
    // The next row; false at the end or on damage (erro() then says why).
    bool proxima(QVariantList& valores);
    const QString& erro() const { return m_erro; }

private:
    QFile m_f;
    QXmlStreamReader m_x;
    QList<ColunaRowset> m_colunas;
    QStringList m_atributos;
    QString m_erro;
};

// The control file: one row of three texts, codigo, Nome and Ano.
bool escreverControlo(const QString& caminho, const QString& codigo, const QString& nome, const QString& ano,
                      QString& erro);
struct Controlo {
    QString codigo, nome, ano;
};
// Nothing when the file cannot be read; a row-less file gives an empty list.
std::optional<QList<Controlo>> lerControlo(const QString& caminho, QString& erro);

} // namespace Copias
