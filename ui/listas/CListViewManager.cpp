/*
 * Binds a ListView and its ModeloLista to column definitions and fills them from database
 * recordsets. mvColumns lists the visible columns first, in the same order as the field names in
 * mvFields. Hidden sort-key columns follow for the amount, date, option and hour columns, holding
 * texts that sort correctly as text. Each header's tag names the column a click on it sorts by.
 * celulasDe turns one recordset row into display texts plus key texts; Load reads whole statements
 * in time-bounded slices, and AddItem and UpdateSelectedItem handle one row. Row numbers are
 * 1-based, 0 usually means the current row, and mvLastItemClicked tracks the row shown in bold.
 */
#include "ui/listas/CListViewManager.h"

#include "core/CaixaMensagem.h"
#include "core/Calculos.h"
#include "core/ConversaoTexto.h"
#include "core/EDivFormato.h"
#include "core/ParametrosEmpresa.h"
#include "core/Sessao.h"
#include "core/TextoMoeda.h"
#include "ui/EDivFormularios.h"
#include "ui/listas/ChavesLista.h"
#include "ui/listas/ListasComum.h"

#include <QDate>
#include <QDateTime>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaMethod>
#include <limits>

namespace {
// The column types that AssignFormats and AppendColumns accept; any value outside 0 to 5 is
// ignored by AssignFormats.
constexpr int kTexto = 0, kValor = 1, kTextoSemChave = 2, kData = 3, kOpcao = 4, kHora = 5;

// These types get a hidden sort-key column; the two text types sort on the cell itself.
bool temChave(int32_t tipo) { return tipo == kValor || tipo == kData || tipo == kOpcao || tipo == kHora; }

// Converts any cell or field value to Moeda. Null or invalid gives the default Moeda, integers are
// scaled by Moeda::Escala (5 becomes raw 5 × Escala), and floating values go through fromDouble.
// Anything else is tried as a ConversaoTexto value and finally parsed as text with a comma decimal
// and a dot grouping separator.
Moeda paraMoeda(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    if (v.typeId() == qMetaTypeId<Moeda>()) return v.value<Moeda>();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return Moeda::fromRaw(v.toLongLong() * Moeda::Escala);
    case QMetaType::Double:
    case QMetaType::Float: return Moeda::fromDouble(v.toDouble());
    default: break;
    }
    if (auto d = ConversaoTexto::deVariante(v))
        if (auto m = ConversaoTexto::paraMoeda(*d)) return *m;
    return Texto_Para_Moeda(v.toString(), QStringLiteral(","), QStringLiteral("."));
}

// Normaliza_Hora yields "hhmm", which gets a colon: "0930" becomes "09:30". Text that does not
// normalise is shown as it came.
QString textoHora(const QVariant& v) {
    if (v.typeId() == QMetaType::QTime) return v.toTime().toString(QStringLiteral("HH:mm"));
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().time().toString(QStringLiteral("HH:mm"));
    const QVariant h = Normaliza_Hora(v.toString());
    if (!h.isValid()) return v.toString();
    const QString t = h.toString(); // "hhmm"
    return t.left(2) + u':' + t.mid(2);
}

// Dates are shown as dd-MM-yyyy. ISO text goes through dataIsoParaEcra, other text through
// EDiv::GData, and empty text stays empty.
QString textoData(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd-MM-yyyy"));
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date().toString(QStringLiteral("dd-MM-yyyy"));
    const QString t = v.toString();
    if (t.isEmpty()) return t;
    if (const QString r = ChavesLista::dataIsoParaEcra(t); !r.isEmpty()) return r;
    return EDiv::GData(t);
}

bool valoresIguais(const QVariant& a, const QVariant& b) {
    // When either side is an amount, both are compared as Moeda so that different texts of the
    // same amount match; all other values compare as strings.
    if (a.typeId() == qMetaTypeId<Moeda>() || b.typeId() == qMetaTypeId<Moeda>()) return paraMoeda(a) == paraMoeda(b);
    return a.toString() == b.toString();
}

// The warning appears only while EDiv::ISDesign() is true; otherwise the caller's failure passes
// silently.
void avisoDesenho(const QString& texto, const QString& icone = QStringLiteral("exclamacao")) {
    if (EDiv::ISDesign()) CaixaMensagem::mostrar(texto, icone);
}
} // namespace

// How one cell of a row comes from a recordset: the field's index and the display type.
struct CListViewManager::Fonte {
    int indice = -1;
    const ColumnInfo* info = nullptr;
    bool chave = false;
};

CListViewManager::CListViewManager(QObject* parent) : QObject(parent) {}

// Rebinding to null disconnects every list signal, so a list that outlives the manager calls
// nothing on it.
CListViewManager::~CListViewManager() { setListView(nullptr); }

// ---------------------------------------------------------------- binding

void CListViewManager::setListView(ListView* lista) {
    // Earlier connections are dropped first so a previous list's events stop reaching this
    // manager.
    for (auto& c : m_ligacoes) disconnect(c);
    m_ligacoes.clear();
    mvListView = lista;
    if (!lista) return;
    m_ligacoes.push_back(connect(lista, &ListView::ColumnClick, this, &CListViewManager::onColumnClick));
    m_ligacoes.push_back(connect(lista, &ListView::GotFocus, this, &CListViewManager::onGotFocus));
    m_ligacoes.push_back(connect(lista, &ListView::ItemCheck, this, &CListViewManager::onItemCheck));
    m_ligacoes.push_back(connect(lista, &ListView::ItemClick, this, &CListViewManager::onItemClick));
    m_ligacoes.push_back(connect(lista, &ListView::KeyPress, this, &CListViewManager::onKeyPress));
    m_ligacoes.push_back(connect(lista, &ListView::KeyUp, this, &CListViewManager::onKeyUp));
    // Clears the pointer when the list is destroyed, so later calls see no list instead of a
    // dangling one.
    m_ligacoes.push_back(connect(lista, &QObject::destroyed, this, [this] { mvListView = nullptr; }));
    lista->setGridLines(blnGridLine);
    lista->setAllowColumnReorder(true);
    lista->setFullRowSelect(true);
    // A multi-select value set before binding is applied now; otherwise it defaults to true and is
    // marked as set.
    if (mvMultiSelectSet)
        lista->setMultiSelect(mvMultiSelect);
    else
        setMultiSelect(true);
    lista->setLabelEditManual(true);
    lista->setHideSelection(false);
}

// Each "Set" flag tells an explicit value from a default, which Preenche_Itens, Load and
// Verifica_Eventos rely on.
void CListViewManager::setIdField(const QString& v) {
    mvIdField = v;
    mvIdFieldSet = true;
}

void CListViewManager::setWithListViewEvents(bool v) {
    mvWithListViewEvents = v;
    mvWithListViewEventsSet = true;
}

void CListViewManager::setMultiSelect(bool v) {
    mvMultiSelect = v;
    mvMultiSelectSet = true;
    if (mvListView) mvListView->setMultiSelect(v);
}

// Gives a 1-based row, or 0 when nothing was clicked or the persistent index lapsed because its
// row was removed.
int CListViewManager::LastItemClicked() const { return mvLastItemClicked.isValid() ? mvLastItemClicked.row() + 1 : 0; }

void CListViewManager::Verifica_Eventos() {
    // List events default to on unless setWithListViewEvents was called.
    if (!mvWithListViewEventsSet) mvWithListViewEvents = true;
}

// ---------------------------------------------------------------- list events

void CListViewManager::onColumnClick(int coluna) {
    Verifica_Eventos();
    // SetOrder true makes each header click flip the sort direction.
    if (mvWithListViewEvents && mvAllowSorting) lvwColumnClick(coluna, true, 0);
}

void CListViewManager::onGotFocus() {
    ModeloLista* m = modelo();
    // On focus the current row is selected again so the highlight returns.
    if (m && m->numLinhas() > 0 && m->atual() > 0) m->setSelecionada(m->atual(), true);
}

void CListViewManager::onItemCheck(int linha) {
    Verifica_Eventos();
    if (mvWithListViewEvents) lvwItemClick(linha, true);
}

void CListViewManager::onItemClick(int linha) {
    Verifica_Eventos();
    if (mvWithListViewEvents) lvwItemClick(linha, false);
}

void CListViewManager::onKeyPress(int& KeyAscii) {
    Verifica_Eventos();
    if (!mvWithListViewEvents) return;
    if (!mvMultiSelectSet) mvMultiSelect = true;
    // Key 20 selects every row, and only when multi-select is on both here and in the model.
    if (KeyAscii == 20 && mvMultiSelect && modelo() && modelo()->multiSelect()) modelo()->selecionarTodas();
}

void CListViewManager::onKeyUp(int KeyCode, int) {
    Verifica_Eventos();
    // Key code 46 is passed on as the KeyDelete signal; the manager removes nothing itself.
    if (mvWithListViewEvents && KeyCode == 46) emit KeyDelete();
}

// ---------------------------------------------------------------- columns

void CListViewManager::AssignColumns(const QVariantList& aColumns) {
    // The list holds triplets of caption, width and alignment; a count that is not a multiple of 3
    // is refused before anything changes.
    if (aColumns.size() % 3 != 0) {
        CaixaMensagem::mostrar(QStringLiteral("Erro Na Definição das Colunas"));
        return;
    }
    if (aColumns.isEmpty()) return;
    // The first column's alignment must be 0 or the definition is refused.
    if (aColumns.at(2).toInt() != 0) {
        CaixaMensagem::mostrarComTitulo(QStringLiteral("Atenção:"),
                                        QStringLiteral("A Primeira Coluna do ListView Tem Que Ser Alinhada à Esquerda!"),
                                        QStringLiteral("exclamacao"));
        return;
    }
    ModeloLista* m = modelo();
    if (!m) return;
    // Replaces every previous definition, including key columns, and clears the list's columns and
    // rows.
    mvColumns.assign(size_t(aColumns.size() / 3), ColumnInfo{});
    m->limparColunas();
    m->limparLinhas();
    for (qsizetype k = 0; k < aColumns.size() / 3; ++k) {
        ColumnInfo c;
        c.Caption = aColumns.at(3 * k).toString();
        c.Width = aColumns.at(3 * k + 1).toInt();
        c.Alignment = aColumns.at(3 * k + 2).toInt();
        m->adicionarColuna({}, c.Caption, c.Width, std::clamp(int(c.Alignment), 0, 2));
        c.Position = int16_t(m->numColunas() - 1);
        c.OwnerColumn = c.Position;
        c.InUse = true;
        // Each new header's tag is its own position, so it sorts on itself until AssignFormats
        // adds a key column.
        m->setTagColuna(m->numColunas(), QString::number(c.Position));
        mvColumns[size_t(k)] = c;
    }
}

void CListViewManager::AssignFormats(const QVariantList& aFormats) {
    // Formats are triplets of type, decimal places and values list, one per defined column; any
    // other count is refused.
    if (size_t(aFormats.size() / 3) != mvColumns.size()) {
        CaixaMensagem::mostrar(QStringLiteral("Erro Na Definição das Formatações!"), QStringLiteral("critico"));
        return;
    }
    for (size_t k = 0; k < mvColumns.size(); ++k) {
        bool ok = false;
        const int tipo = aFormats.at(qsizetype(3 * k)).toInt(&ok);
        // A type that is not a number from 0 to 5 leaves the column's current type.
        if (ok && tipo >= 0 && tipo <= 5) mvColumns[k].ColumnType = tipo;
        mvColumns[k].DecimalPlaces = int16_t(aFormats.at(qsizetype(3 * k + 1)).toInt());
        mvColumns[k].DefValuesList = aFormats.at(qsizetype(3 * k + 2)).toString();
    }
    const size_t n = mvColumns.size();
    for (size_t i = 0; i < n; ++i) {
        if (!temChave(mvColumns[i].ColumnType)) continue;
        // An unused last entry is reused; otherwise a new one is appended. Example: with three
        // columns where column 2 is an amount, the key becomes entry 3, "Tarvo_ORD_2_<caption>",
        // and header 2 gets tag "3".
        if (mvColumns.back().InUse) mvColumns.emplace_back();
        const size_t ultimo = mvColumns.size() - 1;
        if (ModeloLista* m = modelo()) m->setTagColuna(int(i) + 1, QString::number(ultimo));
        ColumnInfo& c = mvColumns.back();
        c.Caption = QStringLiteral("Tarvo_ORD_%1_%2").arg(i + 1).arg(mvColumns[i].Caption);
        c.Position = int16_t(ultimo + 1);
        c.OwnerColumn = mvColumns[i].Position;
        c.ColumnType = mvColumns[i].ColumnType;
        c.DefValuesList = mvColumns[i].DefValuesList;
        c.IsSortKey = true;
        c.InUse = true;
    }
}

// Field names run parallel to the visible columns: the field at index i fills column i.
void CListViewManager::AssignFields(const QVariantList& aFields) {
    mvFields.clear();
    for (const QVariant& f : aFields) mvFields.append(f.toString());
}

void CListViewManager::SetColumnHeaderCaptions() {
    ModeloLista* m = modelo();
    if (!m) return;
    // Restores the plain captions, which removes any sort marker lvwColumnClick added.
    for (int i = 0; i < m->numColunas() && size_t(i) < mvColumns.size(); ++i) m->setTextoColuna(i + 1, mvColumns[size_t(i)].Caption);
}

// Adds one visible column and, for a typed column, its key, then rebuilds mvColumns as every
// visible column followed by every key and recomputes the header tags.
void CListViewManager::AppendColumns(const QString& ColumnCaption, int32_t ColumnWidth, int32_t ColumnAlign,
                                     int32_t ColumnType, int16_t DecimalPlaces, const QString& DefValuesList,
                                     const QString& FieldName) {
    ModeloLista* m = modelo();
    if (!m) return;
    SetColumnHeaderCaptions();
    if (!FieldName.isEmpty()) {
        // A new field slot is opened unless the last one is still empty, so the name lands beside
        // the new column.
        if (!mvFields.isEmpty() && !mvFields.last().isEmpty()) mvFields.append(QString());
        if (mvFields.isEmpty()) mvFields.append(QString());
        mvFields.last() = FieldName;
    }
    std::vector<ColumnInfo> visiveis, chaves;
    for (const ColumnInfo& c : mvColumns) {
        if (!c.InUse) continue;
        (c.IsSortKey ? chaves : visiveis).push_back(c);
    }
    // The new column's 1-based header number, used in its key's caption.
    const int n = m->numColunas() + 1;
    ColumnInfo v;
    v.Caption = ColumnCaption;
    v.Position = int16_t(visiveis.size());
    v.ColumnType = ColumnType;
    v.DecimalPlaces = DecimalPlaces;
    v.OwnerColumn = v.Position;
    v.DefValuesList = DefValuesList;
    v.InUse = true;
    v.Width = ColumnWidth;
    v.FieldName = FieldName;
    v.Alignment = ColumnAlign;
    visiveis.push_back(v);
    if (ColumnType != kTexto && ColumnType != kTextoSemChave) {
        ColumnInfo k = v;
        k.Caption = QStringLiteral("Tarvo_ORD_%1_%2").arg(n).arg(ColumnCaption);
        k.Position = int16_t(chaves.size());
        k.IsSortKey = true;
        k.Width = 0;
        chaves.push_back(k);
    }
    m->adicionarColuna({}, ColumnCaption, ColumnWidth, std::clamp(int(ColumnAlign), 0, 2));
    mvColumns = std::move(visiveis);
    mvColumns.insert(mvColumns.end(), chaves.begin(), chaves.end());
    // Each header first points at itself; a key whose caption is "Tarvo_ORD_<h>_<header text>"
    // redirects it. Example: with two visible columns where the second is a date, mvColumns is
    // [v0, v1, k1] and header 2 gets tag "2".
    for (int h = 1; h <= m->numColunas(); ++h) {
        m->setTagColuna(h, QString::number(h - 1));
        const QString procurado = QStringLiteral("Tarvo_ORD_%1_%2").arg(h).arg(m->coluna(h).texto);
        for (size_t k = 0; k < mvColumns.size(); ++k)
            if (mvColumns[k].Caption == procurado) m->setTagColuna(h, QString::number(k));
    }
}

void CListViewManager::SetColumnOrder(const QString& FieldName, int16_t NewPos) {
    ModeloLista* m = modelo();
    if (!m) return;
    // The search text is trimmed and upper-cased, while stored names are only upper-cased.
    const QString chave = FieldName.toUpper().trimmed();
    int achado = -1;
    for (qsizetype k = 0; achado < 0 && k < mvFields.size(); ++k)
        if (mvFields[k].toUpper() == chave) achado = int(k);
    if (achado < 0) {
        avisoDesenho(QStringLiteral("O Campo Especificado Não Foi Encontrado!"), QStringLiteral("critico"));
        return;
    }
    // A positive NewPos moves the column there, -1 returns it to its defined position, and any
    // other value only refreshes the bold of the current row.
    if (NewPos > 0)
        m->setPosicaoColuna(achado + 1, NewPos);
    else if (NewPos == -1 && size_t(achado) < mvColumns.size())
        m->setPosicaoColuna(achado + 1, mvColumns[size_t(achado)].Position + 1);
    Negrito_Item(m->atual(), true);
}

void CListViewManager::SetColumnVisible(const QString& FieldName, bool Value) {
    ModeloLista* m = modelo();
    if (!m) return;
    const QString chave = FieldName.toUpper();
    for (qsizetype i = 0; i < mvFields.size(); ++i) {
        if (mvFields[i].toUpper() != chave) continue;
        // Hiding sets the width to 0; showing restores the defined width, or 0 when the field has
        // no column entry.
        m->setLarguraColuna(int(i) + 1, Value && size_t(i) < mvColumns.size() ? mvColumns[size_t(i)].Width : 0);
        return;
    }
    avisoDesenho(QStringLiteral("O Campo Especificado nã Foi Encontrado!"), QStringLiteral("critico"));
}

// ---------------------------------------------------------------- loading

QStringList CListViewManager::celulasDe(const db::Recordset& rs, const std::vector<int>& indices) const {
    // Returns the visible cells in mvFields order, followed by the text of each key column.
    QStringList celulas;
    celulas.reserve(qsizetype(mvColumns.size()));
    const size_t nv = size_t(mvFields.size());
    // Each typed visible column's sort-key text, built with its cell from the one value read.
    QString chaves[16];
    std::vector<QString> mais;
    const auto chave = [&](size_t i) -> QString& {
        if (i < 16) return chaves[i];
        if (mais.size() <= i - 16) mais.resize(i - 15);
        return mais[i - 16];
    };
    for (size_t i = 0; i < nv; ++i) {
        const int f = indices[i];
        static const ColumnInfo semColuna;
        const ColumnInfo& c = i < mvColumns.size() ? mvColumns[i] : semColuna;
        // A field missing from the recordset (index -1) is treated as null.
        const bool nulo = f < 0 || rs.nulo(f);
        switch (c.ColumnType) {
        case kValor: {
            const Moeda lido = nulo ? Moeda() : paraMoeda(rs.valor(f));
            Moeda v = lido;
            // A values list on an amount column goes to Converte_Moeda for display, while the key
            // uses the unconverted amount so sorting follows the stored value.
            if (!c.DefValuesList.isEmpty()) {
                QString moeda = c.DefValuesList;
                v = Converte_Moeda(v, moeda, QStringLiteral("-"));
            }
            celulas.append(ChavesLista::Formata_Numero_Lista(v, c.DecimalPlaces));
            // A null amount sorts as 20 zeros.
            chave(i) = nulo ? QString(20, u'0') : ChavesLista::valor(lido, 4, 20);
            break;
        }
        case kData: {
            if (nulo) {
                celulas.append(QString());
                break;
            }
            // A date stored as "yyyy-mm-dd" text needs no parsing.
            const QString t = rs.texto(f);
            // The fast path takes only text of exactly 10 characters, or 19 with a space at index
            // 10; anything else is converted from the field's value.
            if (const QString ecra = ChavesLista::dataIsoParaEcra(t); !ecra.isEmpty() && (t.size() == 10 || (t.size() == 19 && t[10] == u' '))) {
                celulas.append(ecra);
                chave(i) = ChavesLista::data(t);
            } else {
                const QVariant v = rs.valor(f);
                celulas.append(textoData(v));
                chave(i) = ChavesLista::data(v);
            }
            break;
        }
        case kOpcao: {
            const QString t = nulo ? QString() : rs.texto(f);
            // The cell shows the option looked up by eselChave in the values list, while the key
            // keeps the stored code.
            celulas.append(nulo ? QString() : EDiv::eselChave(t, c.DefValuesList).value_or(QString()));
            chave(i) = t;
            break;
        }
        case kHora: {
            celulas.append(nulo ? QString() : textoHora(rs.valor(f)));
            chave(i) = nulo ? QString() : rs.texto(f);
            break;
        }
        default: celulas.append(nulo ? QString() : rs.texto(f)); break;
        }
    }
    // Key columns whose owner is not a visible field get a placeholder: 20 zeros for an amount,
    // empty text for the other typed columns.
    for (size_t j = nv; j < mvColumns.size(); ++j) {
        const ColumnInfo& c = mvColumns[j];
        const int dono = c.OwnerColumn;
        if (dono < 0 || size_t(dono) >= nv) {
            if (c.ColumnType == kValor) celulas.append(QString(20, u'0'));
            else if (temChave(c.ColumnType)) celulas.append(QString());
            continue;
        }
        if (temChave(c.ColumnType)) celulas.append(chave(size_t(dono)));
    }
    return celulas;
}

// Adds the recordset's current row, or with blnUpdate rewrites the current row's cells. It does
// nothing at end of file or when there is no current row to update.
void CListViewManager::Preenche_Itens(const db::Recordset& rs, bool blnUpdate) {
    ModeloLista* m = modelo();
    if (!m) return;
    if (!mvIdFieldSet) mvIdField = QStringLiteral("NumRegisto");
    if (rs.eof()) return;
    std::vector<int> indices;
    // An empty field name maps to -1 and yields an empty cell.
    for (const QString& f : mvFields) indices.push_back(f.isEmpty() ? -1 : rs.indice(f));
    QStringList celulas = celulasDe(rs, indices);
    int linha;
    if (blnUpdate) {
        linha = m->atual();
        if (linha <= 0) return;
        m->limparSubItems(linha);
    } else {
        linha = m->adicionarLinha();
        m->setMarcada(linha, true);
        // The new row becomes the last clicked one; the model index is 0-based, hence linha - 1.
        mvLastItemClicked = QPersistentModelIndex(m->index(linha - 1, 0));
        if (!mvIdField.isEmpty()) m->setTag(linha, rs.texto(mvIdField));
    }
    for (qsizetype c = 0; c < celulas.size(); ++c) m->setTexto(linha, int(c), celulas[c]);
}

void CListViewManager::mostrarErroLoad(const db::Erro& e) {
    CaixaMensagem::mostrar(QString::number(e.nativo) + QStringLiteral(" - ") + e.mensagem, QStringLiteral("critico"));
}

namespace {
// A statement that counts the rows another one gives. A closing ORDER BY is
// dropped: the count does not need it and SQL Server refuses it in a
// derived table.
QString contagemDe(const QString& sql) {
    // Example: "SELECT a FROM t ORDER BY a;" becomes "SELECT COUNT(*) AS Contagem FROM (SELECT a
    // FROM t ) AS Tarvo_Contagem".
    QString s = sql.trimmed();
    if (s.endsWith(u';')) s.chop(1);
    const qsizetype o = s.lastIndexOf(QLatin1String("order by"), -1, Qt::CaseInsensitive);
    // The cut is made only when no parenthesis or quote follows, so an ORDER BY inside a subquery
    // or a string literal stays.
    if (o > 0 && s.indexOf(u')', o) < 0 && s.indexOf(u'\'', o) < 0) s.truncate(o);
    return QStringLiteral("SELECT COUNT(*) AS Contagem FROM (") + s + QStringLiteral(") AS Tarvo_Contagem");
}
} // namespace

void CListViewManager::Load(db::Ligacao& connConnection, QString strSqlStatement, bool blnKeepPosition,
                            const QVariantList& params) {
    ModeloLista* m = modelo();
    if (!m) return;
    // A Load started while this one runs (from a handler or an event)
    // supersedes it: this one then stops without touching the list.
    const uint64_t geracao = ++mvGeracao;
    // The current row is taken before clearing so blnKeepPosition can restore it, counting 1 for
    // an empty list.
    const int posicao = m->numLinhas() == 0 ? 1 : std::max(1, m->atual());
    m->limparLinhas();
    // Sorting is off while rows arrive; a sort requested meanwhile is applied once at the end.
    m->setSorted(false);
    mvLastItemClicked = QPersistentModelIndex();

    strSqlStatement = strSqlStatement.trimmed();
    QString sql;
    if (!strSqlStatement.isEmpty()) {
        sql = strSqlStatement;
        // The first statement is remembered once. An empty statement reloads the last one, or
        // failing that the first.
        if (mvFirstSQL.trimmed().isEmpty()) mvFirstSQL = strSqlStatement;
        mvLastSQL = strSqlStatement;
    } else {
        sql = !mvLastSQL.isEmpty() ? mvLastSQL : mvFirstSQL;
    }
    if (sql.isEmpty()) return;
    if (!mvIdFieldSet) mvIdField = QStringLiteral("NumRegisto");

    db::Recordset rs = connConnection.abrirRs(sql, params);
    if (!rs.aberto()) {
        mostrarErroLoad(connConnection.lastError());
        return;
    }
    std::vector<int> indices;
    for (const QString& f : mvFields) indices.push_back(f.isEmpty() ? -1 : rs.indice(f));
    const int idTag = mvIdField.isEmpty() ? -1 : rs.indice(mvIdField);

    // The rows are read in slices of a few milliseconds; between slices the
    // window handles its events (painting, scrolling, a Cancel button).
    QPointer<CListViewManager> vivo(this);
    QPointer<ModeloLista> lista(m);
    mvCarregando = true;
    mvCancel = false;
    // A load stops when the manager or model is destroyed, the list is rebound to another model,
    // or a newer Load has started.
    const auto terminou = [&] { return !vivo || !lista || modelo() != lista || mvGeracao != geracao; };
    // A slice's rows wait as texts until they join the list's compact store:
    // bounding them bounds the memory a load needs beyond the list itself.
    constexpr int kMaxLinhasFatia = 8192;
    struct Fatia {
        std::vector<QStringList> linhas;
        QStringList tags;
    };
    const auto ler = [&](Fatia& f, int maxLinhas, int ms) {
        QElapsedTimer t;
        t.start();
        // The clock is checked every 64 rows. The break skips the loop's own moveNext, so the move
        // is done before leaving and the next slice starts on an unread row.
        for (int n = 0; !rs.eof() && n < maxLinhas; rs.moveNext()) {
            f.linhas.push_back(celulasDe(rs, indices));
            if (idTag >= 0) f.tags.append(rs.texto(idTag));
            if ((++n & 63) == 0 && t.elapsed() >= ms) {
                rs.moveNext();
                break;
            }
        }
    };
    static const QMetaMethod sinalContagem = QMetaMethod::fromSignal(&CListViewManager::RecordCount);
    static const QMetaMethod sinalActual = QMetaMethod::fromSignal(&CListViewManager::ActualRecord);
    // With ActualRecord connected, rows are added one at a time with a signal each; otherwise a
    // whole slice is added at once.
    const bool porLinha = isSignalConnected(sinalActual);
    long contador = 0;
    bool parou = false;
    // Adds a slice to the list; false when the load was cancelled or superseded.
    const auto acrescentar = [&](Fatia& f) {
        if (!porLinha) {
            contador += long(f.linhas.size());
            m->acrescentarLinhas(std::move(f.linhas), true, f.tags);
            return !mvCancel;
        }
        for (size_t i = 0; i < f.linhas.size(); ++i) {
            std::vector<QStringList> uma;
            uma.push_back(std::move(f.linhas[i]));
            const int linha = m->acrescentarLinhas(std::move(uma), true);
            if (idTag >= 0) m->setTag(linha, f.tags[qsizetype(i)]);
            if (mvCancel) return false;
            ++contador;
            emit ActualRecord(contador);
            if (terminou()) return false;
        }
        return !mvCancel;
    };

    // The first slice holds at least a screenful; when it is the whole
    // statement its size is the count, otherwise a form that asks for the
    // count gets it from a count statement before the first row is added.
    Fatia fatia;
    // The first slice stops at 300 rows or 30 milliseconds.
    ler(fatia, 300, 30);
    if (isSignalConnected(sinalContagem)) {
        long total = long(fatia.linhas.size());
        if (!rs.eof()) {
            db::Recordset c = connConnection.abrirRs(contagemDe(sql), params);
            // A count statement that fails to open reports -1.
            total = c.aberto() && !c.eof() ? long(c.valor(0).toLongLong()) : -1;
        }
        emit RecordCount(total);
        parou = terminou();
    }
    if (!parou) parou = !acrescentar(fatia) || terminou();
    while (!parou && !rs.eof()) {
        QElapsedTimer eventos;
        eventos.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if ((parou = terminou() || mvCancel)) break;
        // The window's own work grows with the list (its layout walks every
        // row): the slices grow with it, so that reading keeps most of the
        // time and the window still answers within a quarter of a second.
        const int ms = int(std::clamp<qint64>(eventos.elapsed() * 4, 25, 250));
        Fatia f;
        ler(f, kMaxLinhasFatia, ms);
        parou = !acrescentar(f) || terminou();
    }
    // The read error is taken before closing and shown only after the list is finished.
    const db::Erro erroLeitura = rs.erro();
    rs.fechar();
    // A superseded load leaves mvCarregando alone, since the newer load now owns it.
    if (!vivo || mvGeracao != geracao) return;
    mvCarregando = false;
    if (!lista || modelo() != lista) return;
    if (m->sorted()) m->ordenar(); // a sort asked for while the rows arrived

    if (blnKeepPosition && m->numLinhas() > 0) {
        if (m->atual() > 0) m->setSelecionada(m->atual(), false);
        // The kept position is clamped: row 50 with 30 rows left becomes row 30.
        m->setAtual(std::min(posicao, m->numLinhas()));
    }
    if (m->numLinhas() == 0) {
        mvLastItemClicked = QPersistentModelIndex();
    } else if (m->atual() > 0) {
        Negrito_Item(m->atual(), true);
        mvLastItemClicked = QPersistentModelIndex(m->index(m->atual() - 1, 0));
    }
    SetColumnHeaderCaptions();
    mvCancel = false;
    if (!erroLeitura.ok()) mostrarErroLoad(erroLeitura);
}

// Adds the statement's first row, makes it current and emits ListItemClick with the new and
// previous rows. Returns false only when there is no model or the recordset did not open.
bool CListViewManager::AddItem(db::Ligacao& connActiva, const QString& strSQL, const QVariantList& params) {
    ModeloLista* m = modelo();
    if (!m) return false;
    const int anterior = LastItemClicked();
    if (anterior > 0) Negrito_Item(anterior, false);
    db::Recordset rs = connActiva.abrirRs(strSQL, params);
    if (!rs.aberto()) return false;
    Preenche_Itens(rs, false);
    rs.fechar();
    if (m->numLinhas() == 0) {
        mvLastItemClicked = QPersistentModelIndex();
        return true;
    }
    // Multi-select is switched off around the change of current row and restored afterwards.
    if (mvMultiSelect) mvListView->setMultiSelect(false);
    const int nova = LastItemClicked();
    if (nova > 0) {
        m->setAtual(nova);
        mvListView->ensureVisible(nova);
    }
    Negrito_Item(m->atual(), true);
    if (mvMultiSelect) mvListView->setMultiSelect(true);
    emit ListItemClick(m->atual(), anterior);
    return true;
}

bool CListViewManager::UpdateSelectedItem(db::Ligacao& connActiva, const QString& strSQL, const QVariantList& params) {
    ModeloLista* m = modelo();
    if (!m) return false;
    db::Recordset rs = connActiva.abrirRs(strSQL, params);
    if (!rs.aberto()) return false;
    Preenche_Itens(rs, true);
    rs.fechar();
    // Without columns or a current row the last click is cleared; otherwise the current row is
    // bolded and recorded.
    if (m->numColunas() == 0 || m->atual() == 0) {
        mvLastItemClicked = QPersistentModelIndex();
    } else {
        Negrito_Item(m->atual(), true);
        mvLastItemClicked = QPersistentModelIndex(m->index(m->atual() - 1, 0));
    }
    return true;
}

int CListViewManager::AddNewItem(int ItemIndex) {
    ModeloLista* m = modelo();
    if (!m) return 0;
    if (mvMultiSelect) mvListView->setMultiSelect(false);
    m->setSorted(false);
    int resultado = 0;
    // Every row gets one sub-item per column beyond the first, key columns included.
    const int vazias = int(mvColumns.size()) - 1;
    if (ItemIndex > 0 && m->numLinhas() > 0) {
        // The new row goes in before the row asked for; the rows below keep
        // their own tags, check marks and colours.
        SetSelectedItem(ItemIndex);
        const int p = std::max(1, m->atual());
        const int linha = m->adicionarLinha({}, p);
        for (int k = 0; k < vazias; ++k) m->adicionarSubItem(linha, {});
        Negrito_Item(LastItemClicked(), false);
        m->setAtual(linha);
        mvLastItemClicked = QPersistentModelIndex(m->index(linha - 1, 0));
        Negrito_Item(linha, true);
        // Returns 0 after an insert and the new row's number after an append.
        resultado = 0;
    } else {
        const int linha = m->adicionarLinha();
        m->setAtual(linha);
        m->setMarcada(linha, true);
        Negrito_Item(LastItemClicked(), false);
        mvLastItemClicked = QPersistentModelIndex(m->index(linha - 1, 0));
        Negrito_Item(linha, true);
        mvListView->ensureVisible(linha);
        for (int k = 0; k < vazias; ++k) m->adicionarSubItem(linha, {});
        resultado = linha;
    }
    if (mvMultiSelect) mvListView->setMultiSelect(true);
    return resultado;
}

// ---------------------------------------------------------------- cell values

int CListViewManager::campo(const QString& Field) const {
    // Matching is trimmed and case-insensitive; the result is an index into mvFields, or -1.
    const QString f = Field.trimmed().toUpper();
    for (qsizetype i = 0; i < mvFields.size(); ++i)
        if (mvFields[i].trimmed().toUpper() == f) return int(i);
    return -1;
}

QVariant CListViewManager::GetColumnValue(const QString& Field, int ItemIndex) {
    ModeloLista* m = modelo();
    if (!m || m->numLinhas() == 0) return {};
    // A negative index counts as 0, the current row.
    if (ItemIndex < 0) ItemIndex = 0;
    if (ItemIndex > m->numLinhas()) {
        avisoDesenho(QStringLiteral("O Item Indicado Não Existe na Colecção!"));
        return {};
    }
    const int linha = ItemIndex == 0 ? m->atual() : ItemIndex;
    if (linha <= 0) return {};
    // The id field is read from the row's tag, not from a cell.
    if (!mvIdField.trimmed().isEmpty() && Field.trimmed().toUpper() == mvIdField.trimmed().toUpper()) return m->tag(linha);
    const int i = campo(Field);
    if (i < 0 || size_t(i) >= mvColumns.size()) {
        if (EDiv::ISDesign())
            CaixaMensagem::mostrarComTitulo(QStringLiteral("Atenção"),
                                            QStringLiteral("O Campo Especificado (") + Field + QStringLiteral(") não foi encontrado!"),
                                            QStringLiteral("exclamacao"));
        return {};
    }
    const int posicao = mvColumns[size_t(i)].Position;
    const int t = m->coluna(posicao + 1).tag.toInt();
    const int32_t tipo = mvColumns[size_t(i)].ColumnType;
    // An amount is parsed back from the displayed text into Moeda.
    if (tipo == kValor) return QVariant::fromValue(Texto_Para_Moeda(m->texto(linha, posicao), QStringLiteral(","), QStringLiteral(".")));
    // Other types read the cell the header's tag names, which for a typed column is its key text:
    // the stored code for an option, for example, not the shown label.
    if (t != 0) return m->texto(linha, t);
    return m->texto(linha, 0);
}

void CListViewManager::SetColumnValue(const QString& Field, const QVariant& Value, int ItemIndex) {
    // Copies the value so the overload below may rewrite it.
    QVariant v = Value;
    SetColumnValue(Field, v, ItemIndex);
}

// Value is in-out: a null becomes empty text, or 0 for an amount, and the caller sees the change.
void CListViewManager::SetColumnValue(const QString& Field, QVariant& Value, int ItemIndex) {
    ModeloLista* m = modelo();
    if (!m || m->numLinhas() == 0) return;
    if (ItemIndex < 0) ItemIndex = 0;
    if (ItemIndex > m->numLinhas()) {
        avisoDesenho(QStringLiteral("O Item Indicado Não Existe na Colecção!"));
        return;
    }
    const int linha = ItemIndex == 0 ? m->atual() : ItemIndex;
    if (linha <= 0) return;
    if (!mvIdField.trimmed().isEmpty() && Field.trimmed().toUpper() == mvIdField.trimmed().toUpper()) {
        m->setTag(linha, Value.toString());
        return;
    }
    const int i = campo(Field);
    if (i < 0 || size_t(i) >= mvColumns.size()) {
        avisoDesenho(QStringLiteral("O Campo Referido não Foi encontrado!\r\nCampo: ") + Field);
        return;
    }
    const int p = mvColumns[size_t(i)].Position;
    const ColumnInfo& c = mvColumns[size_t(p) < mvColumns.size() ? size_t(p) : size_t(i)];
    const int s = m->coluna(p + 1).tag.toInt(); // the sort-key cell (or the cell itself)
    const bool nulo = !Value.isValid() || Value.isNull();
    switch (c.ColumnType) {
    case kTexto:
    case kTextoSemChave:
        if (nulo) Value = QString();
        m->setTexto(linha, p, Value.toString());
        break;
    case kData:
        if (nulo) Value = QString();
        m->setTexto(linha, p, textoData(Value));
        // The key cell is written only when the column has a separate key column (s differs from
        // p).
        if (s != p) m->setTexto(linha, s, nulo ? QString() : ChavesLista::data(Value));
        break;
    case kValor: {
        if (nulo) Value = 0;
        const Moeda v = paraMoeda(Value);
        m->setTexto(linha, p, ChavesLista::Formata_Numero_Lista(v, c.DecimalPlaces));
        if (s != p) m->setTexto(linha, s, ChavesLista::valor(v, 4, 20));
        break;
    }
    case kOpcao: {
        if (nulo) Value = QString();
        const QString chave = Value.toString();
        m->setTexto(linha, p, chave.isEmpty() ? QString() : EDiv::eselChave(chave, c.DefValuesList).value_or(QString()));
        if (s != p) m->setTexto(linha, s, chave);
        break;
    }
    case kHora:
        if (nulo) Value = QString();
        m->setTexto(linha, p, textoHora(Value));
        if (s != p) m->setTexto(linha, s, Value.toString());
        break;
    default: break;
    }
}

// ---------------------------------------------------------------- sorting

void CListViewManager::lvwColumnClick(int ColumnHeader, bool SetOrder, int32_t SortOrder) {
    ModeloLista* m = modelo();
    if (!m) return;
    SetColumnHeaderCaptions();
    if (m->numLinhas() == 0 || ColumnHeader < 1 || ColumnHeader > m->numColunas()) return;
    int k = m->coluna(ColumnHeader).tag.toInt();
    if (size_t(ColumnHeader - 1) < mvColumns.size() && mvColumns[size_t(ColumnHeader - 1)].ColumnType == kOpcao)
        k = ColumnHeader - 1;
    // With SetOrder the direction flips (0 becomes 1, 1 becomes 0); otherwise SortOrder is used as
    // given.
    mvSortOrder = SetOrder ? int16_t(1 - mvSortOrder) : int16_t(SortOrder);
    const QString marca = mvSortOrder != 0 ? QStringLiteral(" (Des.)") : QStringLiteral(" (Asc.)");
    m->setOrdenacao(k, mvSortOrder != 0 ? 1 : 0);
    if (size_t(ColumnHeader - 1) < mvColumns.size())
        m->setTextoColuna(ColumnHeader, mvColumns[size_t(ColumnHeader - 1)].Caption + marca);
    if (m->atual() > 0) mvListView->ensureVisible(m->atual());
}

void CListViewManager::OrderByField(const QString& FieldName, int32_t Order) {
    // Matching is trimmed and case-insensitive, and the field's index gives the header number.
    const QString f = FieldName.trimmed().toLower();
    for (qsizetype i = 0; i < mvFields.size(); ++i) {
        if (mvFields[i].trimmed().toLower() == f) {
            lvwColumnClick(int(i) + 1, false, Order);
            return;
        }
    }
    avisoDesenho(QStringLiteral("O Campo Indicado Não Existe Na Colecção"));
}

// ---------------------------------------------------------------- current row and bold

void CListViewManager::Negrito_Item(int linha, bool blnBold) {
    ModeloLista* m = modelo();
    // Does nothing for row 0, out-of-range rows, or when bolding of the selection is off.
    if (!m || linha <= 0 || !mvSetBoldOnSelected || m->numLinhas() == 0 || linha > m->numLinhas()) return;
    const int nc = m->numColunas();
    if (!blnBold || nc == 0) {
        for (int c = 0; c < std::max(1, nc); ++c) m->setNegrito(linha, c, false);
        return;
    }
    // The first displayed column may not be header 1 once columns are reordered, so it is looked
    // up by display position.
    const int primeira = m->colunaNaPosicao(1);
    for (int h = 1; h <= nc; ++h) m->setNegrito(linha, h - 1, h == primeira);
}

void CListViewManager::SetSelectedItem(int ItemIndex) {
    ModeloLista* m = modelo();
    if (!m) return;
    if (m->numLinhas() == 0) {
        mvLastItemClicked = QPersistentModelIndex();
        return;
    }
    if (mvMultiSelect) mvListView->setMultiSelect(false);
    if (LastItemClicked() > 0) Negrito_Item(LastItemClicked(), false);
    // Indexes above the count go to the last row, and 0 or less keeps the current row.
    if (ItemIndex > m->numLinhas())
        m->setAtual(m->numLinhas());
    else if (ItemIndex >= 1)
        m->setAtual(ItemIndex);
    else if (m->atual() > 0)
        m->setAtual(m->atual());
    const int atual = m->atual();
    if (atual > 0) {
        mvListView->ensureVisible(atual);
        mvLastItemClicked = QPersistentModelIndex(m->index(atual - 1, 0));
        Negrito_Item(atual, true);
    }
    // ListItemClick reports 0 as the previous row here.
    emit ListItemClick(atual, 0);
    if (mvMultiSelect) mvListView->setMultiSelect(true);
}

void CListViewManager::lvwItemClick(int lvwItem, bool FromItemCheck) {
    ModeloLista* m = modelo();
    if (!m || lvwItem <= 0 || lvwItem > m->numLinhas()) return;
    const int anterior = LastItemClicked();
    // The signal goes out before the bold moves, and the model is checked again because a handler
    // may rebind the list.
    if (lvwItem != anterior) emit ListItemClick(lvwItem, anterior);
    if (!modelo()) return;
    Negrito_Item(anterior, false);
    // For a check-box event the previous row is deselected.
    if (FromItemCheck && anterior > 0 && anterior != lvwItem) m->setSelecionada(anterior, false);
    Negrito_Item(lvwItem, true);
    mvLastItemClicked = QPersistentModelIndex(m->index(lvwItem - 1, 0));
    if (m->atual() != lvwItem) {
        // In multi-select the row joins the selection instead of replacing it.
        if (m->multiSelect())
            m->selecao()->setCurrentIndex(m->index(lvwItem - 1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        else
            m->setAtual(lvwItem);
    }
}

// ---------------------------------------------------------------- counts, search, marks, removal

long CListViewManager::GetCheckedCount() const {
    ModeloLista* m = modelo();
    // Returns 0 when the list has no check boxes.
    if (!m || m->numLinhas() == 0 || !m->checkboxes()) return 0;
    long n = 0;
    for (int i = 1; i <= m->numLinhas(); ++i) n += m->marcada(i) ? 1 : 0;
    return n;
}

long CListViewManager::GetSelectedCount() const {
    ModeloLista* m = modelo();
    return (!m || m->numLinhas() == 0) ? 0 : m->numSelecionadas();
}

int CListViewManager::FindItem(const QString& FieldName, const QVariant& Value, int InicialIndex) {
    ModeloLista* m = modelo();
    if (!m || m->numLinhas() == 0) return -1;
    // A linear search from InicialIndex (at least 1), going through GetColumnValue so the id field
    // compares against tags. Returns -1 when nothing matches.
    for (int i = std::max(1, InicialIndex); i <= m->numLinhas(); ++i)
        if (valoresIguais(GetColumnValue(FieldName, i), Value)) return i;
    return -1;
}

void CListViewManager::InverteCheck() {
    ModeloLista* m = modelo();
    if (!m) return;
    for (int i = 1; i <= m->numLinhas(); ++i) m->setMarcada(i, !m->marcada(i));
}

void CListViewManager::ChangeItemColor(int64_t Color, int& ItemIndex) {
    ModeloLista* m = modelo();
    if (!m || m->numLinhas() == 0) return;
    // ItemIndex is in-out: 0 or past the end becomes the current row, a negative value becomes 1.
    if (ItemIndex == 0 || ItemIndex > m->numLinhas())
        ItemIndex = m->atual();
    else if (ItemIndex < 0)
        ItemIndex = 1;
    if (ItemIndex <= 0) return;
    // Colours every cell of the row, from column 0 to the last sub-item.
    for (int c = 0; c <= m->numSubItems(ItemIndex); ++c) m->setCor(ItemIndex, c, Color);
}

void CListViewManager::reselecionar(int p) {
    ModeloLista* m = modelo();
    if (m->numLinhas() == 0) {
        mvLastItemClicked = QPersistentModelIndex();
        return;
    }
    // The position is clamped to the rows left: removing row 5 of 5 selects row 4.
    const int linha = std::clamp(p, 1, m->numLinhas());
    m->setAtual(linha);
    Negrito_Item(linha, true);
    mvLastItemClicked = QPersistentModelIndex(m->index(linha - 1, 0));
}

void CListViewManager::RemoveItemIndex(int ItemIndex) {
    ModeloLista* m = modelo();
    if (!m || m->numLinhas() == 0) return;
    if (ItemIndex > m->numLinhas() || ItemIndex < 0) {
        avisoDesenho(QStringLiteral("O Ítem Seleccionado não Foi Encontrado!"), QStringLiteral("critico"));
        return;
    }
    // Index 0 removes the current row.
    const int p = ItemIndex == 0 ? m->atual() : ItemIndex;
    if (p <= 0) return;
    m->removerLinha(p);
    reselecionar(p);
}

void CListViewManager::RemoveMarkedItems(const QString& MarkChar) {
    ModeloLista* m = modelo();
    if (!m || m->numLinhas() == 0) return;
    const int p = std::max(1, m->atual());
    if (m->atual() > 0) {
        Negrito_Item(m->atual(), false);
        m->setSelecionada(m->atual(), false);
    }
    // Walking from the bottom up keeps removals from shifting rows not yet visited.
    for (int i = m->numLinhas(); i >= 1; --i)
        if (m->tag(i) == MarkChar) m->removerLinha(i);
    reselecionar(p);
}

void CListViewManager::RemoveItemID(int32_t IdNumber) {
    ModeloLista* m = modelo();
    if (!m || m->numLinhas() == 0) return;
    for (int i = 1; i <= m->numLinhas(); ++i) {
        bool ok = false;
        // Tags are trimmed and read as integers; only the first matching row is removed.
        const qlonglong id = m->tag(i).trimmed().toLongLong(&ok);
        if (ok && id == IdNumber) {
            m->removerLinha(i);
            reselecionar(i);
            return;
        }
    }
}

// ---------------------------------------------------------------- cloning, copying, SQL filter

void CListViewManager::CloneMe(std::unique_ptr<CListViewManager>& classListViewManager, ListView* DestinListView,
                               bool CopyItems) {
    // A new manager is created even without a destination list.
    classListViewManager = std::make_unique<CListViewManager>();
    if (!DestinListView) return;
    ModeloLista& d = DestinListView->modelo();
    d.limparLinhas();
    d.limparColunas();
    CListViewManager& novo = *classListViewManager;
    novo.setListView(DestinListView);
    novo.setAllowSorting(mvAllowSorting);
    novo.setFirstSQL(mvFirstSQL);
    novo.setIdField(mvIdField);
    novo.setMultiSelect(mvMultiSelect);
    novo.setParentForm(mvParentForm);
    novo.setWithListViewEvents(mvWithListViewEventsSet ? mvWithListViewEvents : true);
    // Only visible columns are appended; AppendColumns rebuilds the keys.
    for (size_t i = 0; i < mvColumns.size(); ++i) {
        const ColumnInfo& c = mvColumns[i];
        if (c.IsSortKey) continue;
        novo.AppendColumns(c.Caption, c.Width, c.Alignment, c.ColumnType, c.DecimalPlaces, c.DefValuesList,
                           qsizetype(i) < mvFields.size() ? mvFields[qsizetype(i)] : QString());
    }
    ModeloLista* m = modelo();
    if (!CopyItems || !m || m->numLinhas() == 0) return;
    // Rows are copied as cell texts and icons only.
    for (int i = 1; i <= m->numLinhas(); ++i) {
        const int linha = d.adicionarLinha(m->texto(i, 0));
        d.setIcone(linha, m->icone(i));
        d.setIconeGrande(linha, m->iconeGrande(i));
        for (int s = 1; s <= m->numSubItems(i); ++s) d.adicionarSubItem(linha, m->texto(i, s));
    }
    if (LastItemClicked() > 0) novo.SetSelectedItem(LastItemClicked());
}

void CListViewManager::CopyItem(int ItemIndex, ListView* DestinListView, int ToPosition) {
    ModeloLista* m = modelo();
    if (!m || !DestinListView) return;
    if (ItemIndex > m->numLinhas()) {
        avisoDesenho(QStringLiteral("O Ítem indicado não existe na colecção!"));
        return;
    }
    if (ItemIndex <= 0) {
        avisoDesenho(QStringLiteral("As Coleções Começam em 1"), QStringLiteral("critico"));
        return;
    }
    ModeloLista& d = DestinListView->modelo();
    // A position of 0, negative, or past the destination's end appends the row.
    const bool noFim = ToPosition <= 0 || ToPosition > d.numLinhas();
    const int linha = d.adicionarLinha(m->texto(ItemIndex, 0), noFim ? 0 : ToPosition);
    for (int s = 1; s <= m->numSubItems(ItemIndex); ++s) d.adicionarSubItem(linha, m->texto(ItemIndex, s));
    d.setIcone(linha, m->icone(ItemIndex));
    d.setIconeGrande(linha, m->iconeGrande(ItemIndex));
}

FiltroSQL CListViewManager::filtro(const QString& FieldName, const QString& SQLFieldName, const QString& Operator,
                                   QString SinalIgual, bool comValores) {
    // Builds a filter from the checked rows only. Example: "Nome" with rows Ana and Rui checked
    // and values on gives " and (Nome=? or Nome=?) " with values ["Ana", "Rui"].
    FiltroSQL r;
    ModeloLista* m = modelo();
    if (!m) return r;
    const QString juncao = Operator.trimmed().isEmpty() ? QStringLiteral(" or ") : u' ' + Operator + u' ';
    const QString nome = SQLFieldName.isEmpty() ? FieldName : SQLFieldName;
    if (SinalIgual.trimmed().isEmpty()) SinalIgual = QStringLiteral("=");
    // Amount columns compare as numbers, every other column as text.
    int tipo = -1;
    // The type is found by the column's field name, then by the position in mvFields. When neither
    // is found, each value that reads as a number is treated as one.
    for (const ColumnInfo& c : mvColumns)
        if (c.InUse && !c.FieldName.isEmpty() && c.FieldName.toLower() == FieldName.toLower()) {
            tipo = c.ColumnType;
            break;
        }
    if (tipo < 0) {
        const int i = campo(FieldName);
        if (i >= 0 && size_t(i) < mvColumns.size()) tipo = mvColumns[size_t(i)].ColumnType;
    }
    const bool numero = tipo == kValor;
    QString texto;
    for (int i = 1; i <= m->numLinhas(); ++i) {
        if (!m->marcada(i)) continue;
        const QVariant v = GetColumnValue(FieldName, i);
        QString valor = v.typeId() == qMetaTypeId<Moeda>() ? v.value<Moeda>().toString() : v.toString();
        if (!texto.isEmpty()) texto += juncao;
        texto += nome + SinalIgual;
        const bool eNumero = numero || (tipo < 0 && ConversaoTexto::deTexto(valor).has_value());
        if (comValores) {
            texto += u'?';
            r.valores.append(eNumero ? QVariant::fromValue(paraMoeda(valor)) : QVariant(valor));
        } else {
            // A value that is not a number is always a quoted literal, so a
            // quote inside a cell cannot change the statement.
            texto += eNumero && ConversaoTexto::deTexto(valor) ? valor.trimmed() : literalSQL(valor);
        }
    }
    // When no row is checked the text stays empty, so appending it leaves a statement unchanged.
    if (!texto.trimmed().isEmpty()) r.texto = QStringLiteral(" and (") + texto + QStringLiteral(") ");
    return r;
}

QString CListViewManager::SQLFromListView(const QString& FieldName, const QString& SQLFieldName, const QString& Operator,
                                          QString SinalIgual) {
    // Values are written into the text, either as numbers or as quoted literals.
    return filtro(FieldName, SQLFieldName, Operator, SinalIgual, false).texto;
}

FiltroSQL CListViewManager::SQLFromListViewParametros(const QString& FieldName, const QString& SQLFieldName,
                                                      const QString& Operator, QString SinalIgual) {
    // Values come back separately, each with a "?" placeholder in the text.
    return filtro(FieldName, SQLFieldName, Operator, SinalIgual, true);
}
