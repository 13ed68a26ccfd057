/*
 * Table-level tools over a db::Ligacao for either engine: the key column of a table, copying rows
 * between connections, duplicating one row, exporting a table as a rowset XML file, CREATE TABLE
 * and CREATE INDEX scripts, and temporary tables. Each operation branches on the dialect's sabor
 * or the engine: SQL Server gets bracketed T-SQL, a procedure built for the moment and ## global
 * tables; the embedded engine gets its own DDL, last_insert_rowid and tomarTravao. Table names are
 * resolved through nomeTabela first, and a name that does not resolve makes the call fail.
 * ColunaChave and kChaves set the key-column rules that copying, scripting and index listing
 * share.
 */
#include "core/KilmoTabelas.h"

#include "core/KilmoConsultas.h"
#include "core/Sessao.h"
#include "platform/Ficheiros.h"
#include "platform/Moeda.h"
#include "platform/Relogio.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamWriter>

namespace Kilmo {

namespace {
// Upper-cased names that count as a key column; NUMREGSITO is spelled as LINREC's key column is
// named in ColunaChave.
const QStringList kChaves = {"NUMREGISTO", "NUMREGSITO", "ID", "RECORD"};

// A plain identifier of 1 to 128 characters starting with a letter, "_" or "#"; names spliced into
// bracketed SQL or procedure names must pass it, so they carry no brackets, blanks or quotes.
bool nomeSimples(const QString& n) {
    static const QRegularExpression re("^[A-Za-z_#][A-Za-z0-9_#$@]{0,127}$");
    return re.match(n).hasMatch();
}

// Catalogue columns of a table, from the server's own description.
QList<ColunaCatalogo> colunasCatalogo(db::Ligacao& lig, const QString& tabela) {
    QList<ColunaCatalogo> r;
    // SQL Server columns come from sp_columns; on the embedded engine from lig.colunas, with the
    // type cut before any "(": "varchar(50)" gives "varchar".
    if (lig.dialecto().sabor() == db::Sabor::SqlServer) {
        db::Recordset rs = lig.abrirRs("EXEC sp_columns ?", {tabela});
        for (; !rs.eof(); rs.moveNext()) {
            ColunaCatalogo c;
            c.nome = rs.texto("COLUMN_NAME");
            c.tipo = rs.texto("TYPE_NAME").section(' ', 0, 0); // "int identity" is an int
            c.precisao = rs.valor("PRECISION").toInt();
            // A NULL scale is read as 0.
            c.escala = rs.nulo(rs.indice("SCALE")) ? 0 : rs.valor("SCALE").toInt();
            c.aceitaNulo = rs.valor("NULLABLE").toInt() == 1;
            r << c;
        }
        return r;
    }
    for (const db::InfoCampo& i : lig.colunas(tabela)) {
        ColunaCatalogo c;
        c.nome = i.nome;
        QString d = i.tipoDeclarado;
        c.tipo = d.section('(', 0, 0).trimmed();
        c.precisao = i.precisao;
        c.escala = i.escala;
        c.aceitaNulo = i.aceitaNulo;
        r << c;
    }
    return r;
}

// A null bar is ignored, so every caller may pass none.
void moverBarra(QObject* barra, const char* prop, long v) {
    if (barra) barra->setProperty(prop, qlonglong(v));
}

// The stamp of the duplication procedure: user, date and time, no blanks or "-".
QString carimbo() {
    // Blanks and "-" are removed so the stamp can stand inside a procedure name, which nomeSimples
    // then checks.
    QDateTime agora = Relogio::agora();
    QString s = strSessaoUtilizador + db::textoData(agora.date()) + agora.toString("HHmmss");
    s.remove(' ').remove('-');
    return s;
}
} // namespace

// Names are trimmed and compared upper-cased; every other table, an empty name included, keys on
// NumRegisto.
QString ColunaChave(const QString& strTabela) {
    QString t = strTabela.trimmed().toUpper();
    if (t == "LINREC") return "NumRegsito";
    if (t == "PCAMPOS" || t == "CONMOVPROCESSOS_PCAMPOS") return "ID";
    if (t == "PDOCUMENTOS" || t == "CONMOVPROCESSOS_PDOCUMENTOS") return "Record";
    return "NumRegisto";
}

// True for any of the four key spellings, whatever the table.
bool EColunaChave(const QString& nomeColuna) { return kChaves.contains(nomeColuna.trimmed().toUpper()); }

bool Transfere_Tabelas(const QString& strTabela, const QString& strSQL, db::Ligacao& connOrigem,
                       db::Ligacao& connDestino, QObject* prgBarrita) {
    // Each name is resolved on its own connection; the destination's non-identity columns decide
    // what is copied, so the destination generates its own identity values.
    auto origem = connOrigem.nomeTabela(strTabela);
    auto destino = connDestino.nomeTabela(strTabela);
    if (!origem || !destino) return false;
    QStringList colunas;
    for (const db::InfoCampo& c : connDestino.colunas(*destino))
        if (!c.identidade) colunas << c.nome;
    if (colunas.isEmpty()) return false;

    moverBarra(prgBarrita, "value", 0);
    QString contada = ColunaChave(*origem);
    // The maximum is the source row count on its key column plus one; strSQL is not part of the
    // count, so a filtered copy ends before the bar is full.
    moverBarra(prgBarrita, "maximum", long(ContaRegistos_lng(*origem, contada, QString(), &connOrigem)) + 1);

    // strSQL follows the table name as it stands, e.g. a WHERE clause; an empty text copies every
    // row.
    db::Recordset rs = connOrigem.abrirRs("SELECT * FROM " + connOrigem.dialecto().citar(*origem) + " " + strSQL);
    if (!rs.aberto()) return false;
    std::vector<int> indices;
    QStringList citadas, marcas;
    for (const QString& c : colunas) {
        int i = rs.indice(c);
        if (i < 0) return false; // the source lacks a column the destination has
        indices.push_back(i);
        citadas << connDestino.dialecto().citar(c);
        marcas << "?";
    }
    // One parameterised INSERT in the destination's column order, reused for each row.
    const QString insert = "INSERT INTO " + connDestino.dialecto().citar(*destino) + " (" + citadas.join(", ") +
                           ") VALUES (" + marcas.join(", ") + ")";
    // One transaction for speed; rows copied before a failure are kept.
    bool propria = !connDestino.emTransacao() && connDestino.iniciarTransacao();
    // Only a transaction opened just above (propria) is committed or rolled back here; inside a
    // caller's transaction the rows are left for the caller to settle.
    bool ok = true;
    long n = 0;
    for (; !rs.eof(); rs.moveNext()) {
        moverBarra(prgBarrita, "value", ++n);
        QVariantList valores;
        for (int i : indices) valores << rs.valor(i);
        if (!connDestino.executar(insert, valores)) {
            ok = false;
            break;
        }
    }
    // A read error of the source after its last row also counts as a failure.
    if (ok && !rs.erro().ok()) ok = false;
    if (propria) {
        // The insert's error is saved before commit can overwrite lastError, then replaced by the
        // commit's or rollback's error when those fail; on any failure the saved one is set back
        // on the connection.
        db::Erro guardado = connDestino.lastError();
        if (!connDestino.confirmarTransacao()) {
            // A commit that fails keeps nothing and leaves no transaction open.
            guardado = connDestino.lastError();
            // A rollback is attempted only while a transaction is still open; its error is kept
            // only when it fails and the transaction stays open.
            if (connDestino.emTransacao() && !connDestino.anularTransacao() && connDestino.emTransacao())
                guardado = connDestino.lastError();
            ok = false;
        }
        if (!ok) connDestino.definirErro(guardado);
    }
    // Reached on success and after a row failure alike, so the bar ends at 0 in both.
    moverBarra(prgBarrita, "value", 0);
    return ok;
}

std::optional<qint64> ReplicaRegistoNormal(const QString& strTabela, qint64 lngNumRegisto,
                                           const QString& strCampoExcepcao, QString* strTabelaDestino,
                                           db::Ligacao* ConnLiga) {
    // Without ConnLiga the company connection is used; a blank destination means the same table,
    // and that name is written back into *strTabelaDestino when given.
    db::Ligacao& lig = ConnLiga ? *ConnLiga : ConnEmpresa;
    QString destinoPedido = strTabelaDestino ? *strTabelaDestino : QString();
    if (destinoPedido.trimmed().isEmpty()) {
        destinoPedido = strTabela;
        if (strTabelaDestino) *strTabelaDestino = strTabela;
    }
    auto origem = lig.nomeTabela(strTabela);
    auto destino = lig.nomeTabela(destinoPedido);
    if (!origem || !destino) return std::nullopt;
    const db::Dialecto& d = lig.dialecto();
    QString chaveOrigem = ColunaChave(*origem);
    // LINREC's NumRegsito is replaced by NumRegisto, so every table is looked up by its key as
    // spelled in that table's columns.
    if (chaveOrigem.compare("NumRegsito", Qt::CaseInsensitive) == 0) chaveOrigem = "NumRegisto";

    db::Recordset rs = lig.abrirRs("SELECT * FROM " + d.citar(*origem) + d.semBloqueio() + " WHERE " +
                                       d.citar(chaveOrigem) + " = ?",
                                   {lngNumRegisto});
    if (!rs.aberto()) return std::nullopt;
    // A missing row sets ObjetoInexistente on the connection, with the number and table in the
    // message, and gives nothing.
    if (rs.eof()) {
        lig.definirErro({db::TipoErro::ObjetoInexistente, 0, {},
                         QString("O registo %1 não existe na tabela '%2'.").arg(lngNumRegisto).arg(*origem)});
        return std::nullopt;
    }
    // Only the identity column is left out (a column named "ID" that is not
    // the key is copied). The list runs from the last column to the first, as
    // the suite builds it.
    QSet<QString> identidades;
    // Identity columns come from the destination and are compared in lower case with the source
    // names.
    for (const db::InfoCampo& c : lig.colunas(*destino))
        if (c.identidade) identidades.insert(c.nome.toLower());
    QStringList lista;
    for (int i = 0; i < rs.numCampos(); ++i) {
        QString n = rs.campo(i).nome;
        if (identidades.contains(n.toLower()) || n.compare(strCampoExcepcao.trimmed(), Qt::CaseInsensitive) == 0)
            continue;
        // Insert and select share this one list, so the reversed order still pairs each value with
        // its own column; strCampoExcepcao is left out as well.
        lista.prepend(d.citar(n));
    }
    rs.fechar();
    const QString colunas = lista.join(",");

    if (d.sabor() == db::Sabor::SqlServer) {
        // A procedure of the moment does the copy, so the new key comes back
        // from the server's own identity.
        const QString nome = "Duplica" + carimbo();
        // The stamp holds the user code, so a code with characters outside nomeSimples makes the
        // duplication fail before any SQL runs.
        if (!nomeSimples(nome)) return std::nullopt;
        const QString cr = "\r";
        // The procedure inserts the copy with a SELECT of the same columns and returns @@Identity,
        // the key just generated; its lines are split by carriage returns.
        QString texto = "Create Procedure " + nome + cr + " AS " + cr + cr + "Insert Into " + d.citar(*destino) +
                        " (" + colunas + ") (Select " + colunas + " From " + d.citar(*origem) + " Where " +
                        d.citar(chaveOrigem) + "=" + QString::number(lngNumRegisto) + ") " + cr + "Return @@Identity";
        if (!lig.executar(texto)) return std::nullopt;
        QList<db::ParamProc> params;
        db::ParamProc ret;
        ret.nome = "RETURN_VALUE";
        ret.direcao = db::Direcao::Retorno;
        ret.tipo = db::TipoCampo::Inteiro;
        params << ret;
        // The RETURN_VALUE parameter receives the procedure's return value, read from params[0]
        // below.
        bool ok = lig.chamarProcedimento(nome, params);
        db::Erro erro = lig.lastError();
        // Also after a failed insert. A procedure left behind does not undo
        // the copy: the new key is answered and lastError() tells of it.
        const bool apagado = lig.executar("DROP PROCEDURE " + nome);
        if (!ok) {
            lig.definirErro(erro);
            return std::nullopt;
        }
        if (apagado) lig.limparErro();
        return params[0].valor.toLongLong();
    }
    QString sql = "INSERT INTO " + d.citar(*destino) + " (" + colunas + ") SELECT " + colunas + " FROM " +
                  d.citar(*origem) + " WHERE " + d.citar(chaveOrigem) + " = ?";
    if (!lig.executar(sql, {lngNumRegisto})) return std::nullopt;
    // The embedded engine copies with one INSERT ... SELECT and reads this connection's last
    // rowid; no answer gives 0.
    return lig.escalar("SELECT last_insert_rowid()").value_or(QVariant()).toLongLong();
}

namespace {
// The rowset persistence format: a schema of the columns, then one z:row per row.
struct TipoXml {
    // Written as dt:type; dbtype is the optional rs:dbtype, maxLength becomes dt:maxLength, and
    // fixo writes rs:fixedlength.
    QString dt;
    QString dbtype;
    int maxLength = 0;
    bool fixo = false;
};

// E.g. an identity or numeric integer becomes numeric of length 19, a plain integer a 4-byte int,
// a double a float of 8 unless declared numeric; text and binary of unknown size get 2147483647.
TipoXml tipoXml(const db::InfoCampo& c) {
    using db::TipoCampo;
    switch (c.tipo) {
    case TipoCampo::Inteiro:
        if (c.tipoDeclarado.startsWith("numeric", Qt::CaseInsensitive) ||
            c.tipoDeclarado.startsWith("decimal", Qt::CaseInsensitive) || c.identidade)
            return {"number", "numeric", 19, true};
        return {"int", {}, 4, true};
    case TipoCampo::Decimal:
        if (c.tipoDeclarado.startsWith("numeric", Qt::CaseInsensitive) ||
            c.tipoDeclarado.startsWith("decimal", Qt::CaseInsensitive))
            return {"number", "numeric", 19, true};
        return {"float", {}, 8, true};
    case TipoCampo::Moeda: return {"number", "currency", 8, true};
    case TipoCampo::DataHora: return {"dateTime", "variantdate", 16, true};
    case TipoCampo::Booleano: return {"boolean", {}, 2, true};
    case TipoCampo::Binario: return {"bin.hex", {}, c.tamanho > 0 ? c.tamanho : 2147483647, false};
    default: return {"string", {}, c.tamanho > 0 ? c.tamanho : 2147483647, false};
    }
}

// Dates in year-month-day order, booleans as True/False, bytes in hexadecimal, doubles with 15
// significant digits; Moeda uses its own toString and anything else QVariant's text.
QString textoXml(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDateTime: return v.toDateTime().toString("yyyy-MM-ddTHH:mm:ss");
    case QMetaType::QDate: return v.toDate().toString("yyyy-MM-dd");
    case QMetaType::Bool: return v.toBool() ? "True" : "False";
    case QMetaType::QByteArray: return QString::fromLatin1(v.toByteArray().toHex());
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 15);
    default: break;
    }
    if (v.typeId() == qMetaTypeId<Moeda>()) return v.value<Moeda>().toString();
    return v.toString();
}

// A column name that can stand as an XML attribute name as it is.
bool nomeXmlValido(const QString& n) {
    // Letter or "_" first, then letters, digits, "_", "." or "-": "Valor Total" fails for its
    // blank, "2ano" for its leading digit.
    if (n.isEmpty() || !(n[0].isLetter() || n[0] == u'_')) return false;
    for (QChar c : n)
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'-')) return false;
    return true;
}

// The attribute name of each column in the file: its own, or an alias ("c" +
// position) that the schema maps back to it with rs:name.
QStringList nomesXml(const db::Recordset& rs) {
    // Names clash ignoring case: column 3 named "1x" gets "c3", or "_c3" when a column c3 exists;
    // each alias joins the used list so later ones avoid it.
    QStringList usados, r;
    for (int i = 0; i < rs.numCampos(); ++i) usados << rs.campo(i).nome.toLower();
    for (int i = 0; i < rs.numCampos(); ++i) {
        QString n = rs.campo(i).nome;
        if (!nomeXmlValido(n)) {
            n = "c" + QString::number(i);
            while (usados.contains(n.toLower())) n.prepend(u'_');
            usados << n.toLower();
        }
        r << n;
    }
    return r;
}
} // namespace

bool XML_Exportar_Tabelas_bln(const QString& strNomeTabela, const QString& strCaminhoDestino) {
    // The table's name makes the file's name: it may not lead out of the folder.
    if (strNomeTabela.trimmed().isEmpty() || strNomeTabela.contains(u'/') || strNomeTabela.contains(u'\\'))
        return false;
    // An existing file is removed first; one that cannot be removed stops the export before
    // anything is read.
    const QString ficheiro = strCaminhoDestino + "/" + strNomeTabela + ".xml";
    if (QFile::exists(ficheiro) && !QFile::remove(ficheiro)) return false;
    auto tabela = ConnEmpresa.nomeTabela(strNomeTabela);
    if (!tabela) return false;
    const db::Dialecto& d = ConnEmpresa.dialecto();
    QList<db::InfoCampo> colunas = ConnEmpresa.colunas(*tabela);
    // Rows are ordered by NumRegisto only when the table has that column.
    QString ordem = ConnEmpresa.existeColuna(*tabela, "NumRegisto") ? " ORDER BY " + d.citar("NumRegisto") : "";
    db::Recordset rs = ConnEmpresa.abrirRs("SELECT * FROM " + d.citar(*tabela) + d.semBloqueio() + ordem);
    // An empty table returns false and writes no file, after any old file has been removed.
    if (!rs.aberto() || rs.eof()) return false;

    // The file counts as written only when concluir succeeds at the end.
    Ficheiros::Gravacao f(ficheiro);
    if (!f.abrir()) return false;
    QXmlStreamWriter x(f.dispositivo());
    x.setAutoFormatting(true);
    x.writeStartElement("xml");
    x.writeAttribute("xmlns:s", "uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882");
    x.writeAttribute("xmlns:dt", "uuid:C2F41010-65B3-11d1-A29F-00AA00C14882");
    x.writeAttribute("xmlns:rs", "urn:schemas-microsoft-com:rowset");
    x.writeAttribute("xmlns:z", "#RowsetSchema");
    x.writeStartElement("s:Schema");
    x.writeAttribute("id", "RowsetSchema");
    x.writeStartElement("s:ElementType");
    x.writeAttribute("name", "row");
    x.writeAttribute("content", "eltOnly");
    const QStringList nomes = nomesXml(rs);
    // Each column's description comes from the table's catalogue when a column of the same name in
    // any case is there, otherwise from the recordset's own field.
    for (int i = 0; i < rs.numCampos(); ++i) {
        db::InfoCampo c = rs.campo(i);
        for (const db::InfoCampo& k : colunas)
            if (k.nome.compare(c.nome, Qt::CaseInsensitive) == 0) c = k;
        TipoXml t = tipoXml(c);
        x.writeStartElement("s:AttributeType");
        x.writeAttribute("name", nomes[i]);
        // rs:name maps an alias back to the real name; rs:number is the column's position counted
        // from 1.
        if (nomes[i] != c.nome) x.writeAttribute("rs:name", c.nome);
        x.writeAttribute("rs:number", QString::number(i + 1));
        if (c.aceitaNulo) x.writeAttribute("rs:nullable", "true");
        x.writeAttribute("rs:writeunknown", "true");
        x.writeStartElement("s:datatype");
        x.writeAttribute("dt:type", t.dt);
        if (!t.dbtype.isEmpty()) x.writeAttribute("rs:dbtype", t.dbtype);
        x.writeAttribute("dt:maxLength", QString::number(t.maxLength));
        // Numeric types carry their scale and precision, with 18 when the precision is unknown.
        if (t.dbtype == "numeric") {
            x.writeAttribute("rs:scale", QString::number(c.escala));
            x.writeAttribute("rs:precision", QString::number(c.precisao > 0 ? c.precisao : 18));
        }
        if (t.fixo) x.writeAttribute("rs:fixedlength", "true");
        if (!c.aceitaNulo) x.writeAttribute("rs:maybenull", "false");
        x.writeEndElement();
        x.writeEndElement();
    }
    x.writeEmptyElement("s:extends");
    x.writeAttribute("type", "rs:rowbase");
    x.writeEndElement(); // s:ElementType
    x.writeEndElement(); // s:Schema
    x.writeStartElement("rs:data");
    for (; !rs.eof(); rs.moveNext()) {
        // One empty z:row per row; a NULL value writes no attribute, so an absent attribute reads
        // as NULL.
        x.writeEmptyElement("z:row");
        for (int i = 0; i < rs.numCampos(); ++i)
            if (!rs.nulo(i)) x.writeAttribute(nomes[i], textoXml(rs.valor(i)));
    }
    x.writeEndElement(); // rs:data
    x.writeEndElement(); // xml
    // A source read error or a writer error returns false before concluir is called.
    if (!rs.erro().ok() || x.hasError()) return false;
    return f.concluir();
}

// Builds SQL Server DDL from catalogue columns; the key is always recreated as numeric(18,0)
// IDENTITY under a nonclustered primary key named PRK_ plus the table name.
QString ScriptTabelaSqlServer(const QString& tabela, const QList<ColunaCatalogo>& colunas) {
    if (colunas.isEmpty()) return {};
    QString chave, defs;
    for (const ColunaCatalogo& c : colunas) {
        QString tipo = c.tipo;
        QString up = tipo.toUpper();
        // Numeric types collapse to "numeric", nvarchar to varchar and ntext to text, so those
        // Unicode columns are scripted as their non-Unicode types.
        if (up.left(7) == "NUMERIC") tipo = "numeric";
        else if (up == "NVARCHAR") tipo = "varchar";
        else if (up == "NTEXT") tipo = "text";
        QString n = c.nome.toUpper();
        if (n == "RECORD") chave = "Record";
        if (n == "ID") chave = "ID";
        if (n == "NUMREGSITO") chave = "NumRegsito";
        if (n == "NUMREGISTO") chave = "NumRegisto";
        // Every key-named column is left out of the definitions; when there are several, the last
        // one in catalogue order becomes the identity key.
        if (kChaves.contains(n)) continue;
        QString t = tipo.toUpper(), tamanho;
        // Every sized type keeps its size, so that the script makes the same column; the
        // catalogue gives a (max) column a length outside 1..8000.
        if (t == "VARCHAR" || t == "CHAR" || t == "NCHAR" || t == "BINARY" || t == "VARBINARY")
            tamanho = " (" +
                      (c.precisao <= 0 || c.precisao > 8000 ? QString("max") : QString::number(c.precisao)) +
                      ") ";
        else if (t == "NUMERIC" || t == "DECIMAL")
            tamanho = " (" + QString::number(c.precisao) + "," + QString::number(c.escala) + ") ";
        // Each definition starts with ","; a nullable varchar Nome of 50 gives ",[Nome]  [varchar]
        // (50) NULL ", and a non-null column gets no NULL word at all.
        defs += ",[" + c.nome + "] " + " [" + tipo + "] " + tamanho + (c.aceitaNulo ? "NULL " : "");
    }
    // Without any key-named column, NumRegisto is added as a new identity key.
    if (chave.isEmpty()) chave = "NumRegisto";
    return "CREATE TABLE [" + tabela + "] ([" + chave + "] [numeric](18, 0) IDENTITY (1, 1) NOT NULL " + defs +
           " , CONSTRAINT [PRK_" + tabela + "] PRIMARY KEY  NONCLUSTERED ([" + chave + "])  ON [PRIMARY]) ON [PRIMARY]";
}

QString GetScripTABELA_str(db::Ligacao& connexas, const QString& strTabela) {
    auto tabela = connexas.nomeTabela(strTabela);
    if (!tabela) return {};
    if (connexas.dialecto().sabor() == db::Sabor::SqlServer)
        return ScriptTabelaSqlServer(*tabela, colunasCatalogo(connexas, *tabela));
    // The embedded engine's own DDL, with the declared types as they are.
    const db::Dialecto& d = connexas.dialecto();
    QStringList defs;
    for (const db::InfoCampo& c : connexas.colunas(*tabela)) {
        // Each identity column is put first as the autoincrement key; text columns get CI_AS and
        // non-null columns NOT NULL.
        if (c.identidade) {
            defs.prepend(d.citar(c.nome) + " INTEGER PRIMARY KEY AUTOINCREMENT");
            continue;
        }
        QString def = d.citar(c.nome) + " " + c.tipoDeclarado;
        if (c.tipo == db::TipoCampo::Texto) def += " COLLATE CI_AS";
        if (!c.aceitaNulo) def += " NOT NULL";
        defs << def;
    }
    if (defs.isEmpty()) return {};
    return "CREATE TABLE " + d.citar(*tabela) + " (" + defs.join(", ") + ")";
}

// Columns go in brackets separated by commas, "A","B" giving "[A] ,[B]", and the table is placed
// under dbo.
QString ScriptIndiceSqlServer(const QString& tabela, const db::InfoIndice& indice) {
    QString chaves;
    for (int i = 0; i < indice.colunas.size(); ++i)
        chaves += i == 0 ? "[" + indice.colunas[i] + "] " : ",[" + indice.colunas[i] + "]";
    return "Create " + QString(indice.unico ? " UNIQUE " : "") + "INDEX [" + indice.nome + "] ON [dbo].[" + tabela +
           "] " + "( " + chaves + ") " + " ON [PRIMARY] ";
}

QString GetScripINDEXADOS_str(db::Ligacao& connexas, const QString& strTabela, QString* strListaIndexados) {
    auto tabela = connexas.nomeTabela(strTabela);
    if (!tabela) return {};
    const db::Dialecto& d = connexas.dialecto();
    QString script;
    for (const db::InfoIndice& i : connexas.indices(*tabela)) {
        // An index on one key column alone is skipped; every other index's name is appended to
        // *strListaIndexados behind ";".
        if (i.colunas.size() == 1 && EColunaChave(i.colunas[0])) continue;
        if (strListaIndexados) *strListaIndexados += ";" + i.nome;
        if (d.sabor() == db::Sabor::SqlServer) {
            script += ScriptIndiceSqlServer(*tabela, i) + "\r\n";
        } else {
            QStringList cols;
            for (const QString& c : i.colunas) cols << d.citar(c);
            script += "CREATE " + QString(i.unico ? "UNIQUE " : "") + "INDEX " + d.citar(i.nome) + " ON " +
                      d.citar(*tabela) + " (" + cols.join(", ") + ")\r\n";
        }
    }
    return script;
}

// An invalid name fails before the server is touched; the embedded engine makes no table and calls
// tomarTravao with the name instead; SQL Server gets a ## global table holding only a NumRegisto
// identity key.
bool Cria_Tabela_Temporaria(db::Ligacao& Connectass, const QString& strTabela) {
    if (!nomeSimples(strTabela)) return false;
    if (Connectass.motor() == db::Motor::Embutido) return Connectass.tomarTravao(strTabela);
    return Connectass.executar("CREATE TABLE [##" + strTabela +
                               "] ([NumRegisto] [numeric](18, 0) IDENTITY (1, 1) NOT NULL ,CONSTRAINT [PRK_" +
                               strTabela + "] PRIMARY KEY  NONCLUSTERED([NumRegisto])  ON [PRIMARY]) ON [PRIMARY]");
}

// Undoes Cria_Tabela_Temporaria by the same branch: libertarTravao on the embedded engine, DROP of
// the ## table otherwise.
bool Elimina_Tabela_Temporaria(db::Ligacao& Connectass, const QString& strTabela) {
    if (!nomeSimples(strTabela)) return false;
    if (Connectass.motor() == db::Motor::Embutido) return Connectass.libertarTravao(strTabela);
    return Connectass.executar("DROP TABLE [##" + strTabela + "]");
}

// "A;B" with separator ";" and field Cod gives " and (Cod=<A> or Cod=<B>) ", each value as the
// dialect's literal; blank pieces are skipped, an all-blank list gives "", and an empty separator
// keeps the whole list as one value.
QString Gerar_SQL(const QString& strLista, const QString& strSeparador, const QString& strCampo) {
    if (strLista.trimmed().isEmpty()) return {};
    const db::Dialecto d(db::Sabor::SqlServer); // both engines quote literals alike
    QStringList valores = strSeparador.isEmpty() ? QStringList{strLista} : strLista.split(strSeparador);
    QString r;
    for (QString v : valores) {
        v = v.trimmed();
        if (v.isEmpty()) continue;
        if (r.trimmed().isEmpty()) r = " and (" + strCampo + "=" + d.literal(v);
        else r += " or " + strCampo + "=" + d.literal(v);
    }
    if (!r.trimmed().isEmpty()) r += ") ";
    return r;
}

} // namespace Kilmo
