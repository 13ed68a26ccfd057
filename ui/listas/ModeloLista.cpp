/*
 * Implements the list's table model. Headers sit in a vector with display positions, and row texts
 * sit in per-cell stores addressed by record number. A vector of record numbers gives the
 * displayed order. Row calls turn 1-based row numbers into records through that order, write
 * through escrever and escreverCelula, and emit Qt model signals so an attached view updates.
 * Selection and the current row live in a QItemSelectionModel the model creates. Sorting builds a
 * byte key per row, stable-sorts a permutation, swaps in the new order and remaps persistent
 * indexes.
 */
#include "ui/listas/ModeloLista.h"

#include "ui/listas/ChavesLista.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <algorithm>
#include <numeric>
#include <string_view>

namespace {
// Returned by coluna() for a header number the list does not have, so callers always get a
// reference.
const ColunaLista kColunaVazia{};

// Unpacks a 0x00BBGGRR colour with the low byte as red, so 0x0000FF gives pure red and 0xFF0000
// pure blue.
QColor corQt(int64_t cor) { return QColor(int(cor & 0xFF), int((cor >> 8) & 0xFF), int((cor >> 16) & 0xFF)); }
} // namespace

// The selection model has this model as both its model and its QObject parent, so it is deleted
// with the list.
ModeloLista::ModeloLista(QObject* parent) : QAbstractTableModel(parent), m_selecao(new QItemSelectionModel(this, this)) {}

ModeloLista::~ModeloLista() = default;

// ---------------------------------------------------------------- columns

ModeloLista::Recusa ModeloLista::adicionarColuna(const QString& key, const QString& texto, double largura,
                                                 int alinhamento) {
    // Alignment is checked first, so a bad alignment answers ValorInvalido even when the key is
    // also taken.
    if (alinhamento < 0 || alinhamento > 2) return ValorInvalido;
    // An empty key is never a duplicate, because colunaPorKey answers 0 for it.
    if (!key.isEmpty() && colunaPorKey(key) != 0) return ChaveDuplicada;
    const int n = numColunas();
    beginInsertColumns({}, n, n);
    ColunaLista c;
    c.texto = texto;
    c.key = key;
    c.largura = std::max(0.0, largura);
    c.alinhamento = alinhamento;
    // A new header is displayed last: with three headers it becomes number 4 at position 4.
    c.posicao = n + 1;
    m_colunas.push_back(c);
    endInsertColumns();
    emit colunasAlteradas();
    return Aceite;
}

void ModeloLista::removerColuna(int coluna) {
    if (!colunaValida(coluna)) return;
    // Builds the display order without the removed header, shifting header numbers above it down
    // by one to match the erase. For example, headers 1,2,3 shown as 3,1,2, with header 1 removed,
    // give the order [2,1].
    std::vector<int> ordem;
    for (int p = 1; p <= numColunas(); ++p)
        if (int c = colunaNaPosicao(p); c != coluna) ordem.push_back(c > coluna ? c - 1 : c);
    beginRemoveColumns({}, coluna - 1, coluna - 1);
    m_colunas.erase(m_colunas.begin() + (coluna - 1));
    endRemoveColumns();
    // Renumbering after the erase keeps positions 1..count with no gap; renumerarPosicoes also
    // emits colunasAlteradas.
    renumerarPosicoes(std::move(ordem));
}

void ModeloLista::limparColunas() {
    if (m_colunas.empty()) return;
    beginRemoveColumns({}, 0, numColunas() - 1);
    m_colunas.clear();
    endRemoveColumns();
    emit colunasAlteradas();
}

const ColunaLista& ModeloLista::coluna(int c) const { return colunaValida(c) ? m_colunas[size_t(c - 1)] : kColunaVazia; }

int ModeloLista::colunaPorKey(const QString& key) const {
    if (key.isEmpty()) return 0;
    for (size_t i = 0; i < m_colunas.size(); ++i)
        if (m_colunas[i].key.compare(key, Qt::CaseInsensitive) == 0) return int(i) + 1;
    return 0;
}

void ModeloLista::setTextoColuna(int c, const QString& texto) {
    if (!colunaValida(c)) return;
    m_colunas[size_t(c - 1)].texto = texto;
    // Header sections are 0-based, one less than the header number.
    emit headerDataChanged(Qt::Horizontal, c - 1, c - 1);
}

void ModeloLista::setTagColuna(int c, const QString& tag) {
    // Tag and key changes emit nothing, since the model shows neither.
    if (colunaValida(c)) m_colunas[size_t(c - 1)].tag = tag;
}

void ModeloLista::setKeyColuna(int c, const QString& key) {
    if (colunaValida(c)) m_colunas[size_t(c - 1)].key = key;
}

void ModeloLista::setLarguraColuna(int c, double twips) {
    if (!colunaValida(c)) return;
    // Negative widths clamp to 0, which hides the column; views learn of width changes through
    // colunasAlteradas.
    m_colunas[size_t(c - 1)].largura = std::max(0.0, twips);
    emit colunasAlteradas();
}

void ModeloLista::setAlinhamentoColuna(int c, int alinhamento) {
    if (!colunaValida(c) || alinhamento < 0 || alinhamento > 2) return;
    m_colunas[size_t(c - 1)].alinhamento = alinhamento;
    emit headerDataChanged(Qt::Horizontal, c - 1, c - 1);
    // Model column c - 1 holds cell c - 1, which takes its alignment from header c, so that whole
    // column repaints.
    if (!m_ordem.empty()) emit dataChanged(index(0, c - 1), index(numLinhas() - 1, c - 1), {Qt::TextAlignmentRole});
}

int ModeloLista::colunaNaPosicao(int posicao) const {
    for (size_t i = 0; i < m_colunas.size(); ++i)
        if (m_colunas[i].posicao == posicao) return int(i) + 1;
    return 0;
}

void ModeloLista::setPosicaoColuna(int c, int posicao) {
    if (!colunaValida(c) || posicao < 1) return;
    // A position past the end clamps to the last. For example, moving header 3 of 3 to position 1
    // turns the remaining order [1,2] into [3,1,2].
    posicao = std::min(posicao, numColunas());
    std::vector<int> ordem;
    for (int p = 1; p <= numColunas(); ++p)
        if (int k = colunaNaPosicao(p); k != c && k != 0) ordem.push_back(k);
    ordem.insert(ordem.begin() + (posicao - 1), c);
    renumerarPosicoes(std::move(ordem));
}

void ModeloLista::renumerarPosicoes(std::vector<int> ordem) {
    // ordem[p] is the header shown at position p + 1.
    for (size_t p = 0; p < ordem.size(); ++p) m_colunas[size_t(ordem[p] - 1)].posicao = int(p) + 1;
    emit colunasAlteradas();
}

// ---------------------------------------------------------------- record store

void ModeloLista::Textos::limpar() {
    // Assigning fresh containers and swapping the vector release their memory rather than keeping
    // it reserved.
    arena = QByteArray();
    std::vector<uint32_t>().swap(fim);
    trocados = {};
}

uint32_t ModeloLista::novoRegisto() {
    // Record numbers are handed out in order and are not reused until limparLinhas, so every
    // per-record vector grows by one together.
    const auto r = uint32_t(m_numSub.size());
    m_numSub.push_back(0);
    m_marcada.push_back(0);
    // Each store gets an empty text for the new record: its end equals the current arena size,
    // which is also its start.
    for (Textos& t : m_celulas) t.fim.push_back(uint32_t(t.arena.size()));
    m_tags.fim.push_back(uint32_t(m_tags.arena.size()));
    return r;
}

ModeloLista::Textos& ModeloLista::textosDaCelula(int c) {
    // Asking for store c creates every missing lower store too. Each new store has zero ends for
    // all existing records, which reads as an empty text for each.
    while (int(m_celulas.size()) <= c) {
        Textos t;
        t.fim.assign(m_numSub.size(), 0);
        m_celulas.push_back(std::move(t));
    }
    return m_celulas[size_t(c)];
}

QByteArrayView ModeloLista::bytes(const Textos& t, uint32_t r, QByteArray& guarda) const {
    // A text kept apart in trocados takes precedence over the arena's copy.
    if (!t.trocados.empty())
        if (auto i = t.trocados.find(r); i != t.trocados.end()) {
            // The text is converted into the caller's buffer, and the view stays valid only until
            // guarda is next written.
            guarda = i->second.toUtf8();
            return guarda;
        }
    if (r >= t.fim.size()) return {};
    // Record r's text spans from record r-1's end to its own end. For example, ends [3,3,8] give
    // record 1 an empty text and record 2 bytes 3..8.
    const uint32_t ini = r == 0 ? 0 : t.fim[r - 1];
    return QByteArrayView(t.arena.constData() + ini, qsizetype(t.fim[r] - ini));
}

QString ModeloLista::ler(const Textos& t, uint32_t r) const {
    if (!t.trocados.empty())
        if (auto i = t.trocados.find(r); i != t.trocados.end()) return i->second;
    if (r >= t.fim.size()) return {};
    const uint32_t ini = r == 0 ? 0 : t.fim[r - 1];
    if (t.fim[r] == ini) return {};
    return QString::fromUtf8(t.arena.constData() + ini, qsizetype(t.fim[r] - ini));
}

void ModeloLista::escrever(Textos& t, uint32_t r, const QString& texto) {
    // Only the last record's text sits at the arena's tail and can change length in place. Any
    // kept-apart copy is dropped first, so the arena holds the record's only text.
    if (r + 1 == t.fim.size()) {
        // The last record's text is the store's tail: rewrite it in place.
        t.trocados.erase(r);
        const uint32_t ini = r == 0 ? 0 : t.fim[r - 1];
        t.arena.truncate(ini);
        const qsizetype n = texto.size();
        const QChar* u = texto.constData();
        bool ascii = true;
        // Pure-ASCII text is copied byte by byte, skipping the UTF-8 conversion and its temporary
        // buffer, because ASCII bytes are their own UTF-8.
        for (qsizetype i = 0; i < n && ascii; ++i) ascii = u[i].unicode() < 0x80;
        if (ascii) {
            t.arena.resize(ini + n);
            char* d = t.arena.data() + ini;
            for (qsizetype i = 0; i < n; ++i) d[i] = char(u[i].unicode());
        } else {
            t.arena.append(texto.toUtf8());
        }
        // The end moves with the new length; no later record starts from it.
        t.fim[r] = uint32_t(t.arena.size());
        return;
    }
    // A rewrite of any earlier record goes to the map and leaves the arena untouched.
    t.trocados[r] = texto;
}

QString ModeloLista::celula(uint32_t r, int c) const {
    // Cells past the record's sub-item count read empty even when a store still holds text for
    // them, as after limparSubItems.
    if (c < 0 || c > m_numSub[r] || size_t(c) >= m_celulas.size()) return {};
    return ler(m_celulas[size_t(c)], r);
}

void ModeloLista::escreverCelula(uint32_t r, int c, const QString& texto) {
    const int n = m_numSub[r];
    // Cells between the last one and the new one read empty, whatever the store kept there.
    for (int k = n + 1; k < c; ++k) escrever(textosDaCelula(k), r, QString());
    escrever(textosDaCelula(c), r, texto);
    // The count only grows: writing a lower cell leaves it as it was.
    if (c > n) m_numSub[r] = uint16_t(c);
}

// ---------------------------------------------------------------- rows

int ModeloLista::adicionarLinha(const QString& texto, int antes) {
    const int n = numLinhas();
    // An antes outside 1..count appends. For example, with 3 rows, antes 2 inserts at index 1 and
    // answers 2.
    const int pos = (antes >= 1 && antes <= n) ? antes - 1 : n;
    beginInsertRows({}, pos, pos);
    const uint32_t r = novoRegisto();
    // Only cell 0 is written, so the new row has no sub-items.
    escrever(textosDaCelula(0), r, texto);
    m_ordem.insert(m_ordem.begin() + pos, r);
    endInsertRows();
    if (n == 0) setAtual(1); // the first row of a list becomes its current row
    return pos + 1;
}

int ModeloLista::acrescentarLinhas(std::vector<QStringList>&& celulas, bool marcadas, const QStringList& tags) {
    const int n = numLinhas();
    // With nothing to add, this answers the number the next row would get.
    if (celulas.empty()) return n + 1;
    beginInsertRows({}, n, n + int(celulas.size()) - 1);
    // Ensures cell 0's store exists even when every row is an empty list.
    textosDaCelula(0);
    m_ordem.reserve(m_ordem.size() + celulas.size());
    for (QStringList& c : celulas) {
        const uint32_t r = novoRegisto();
        for (qsizetype k = 0; k < c.size(); ++k) escrever(textosDaCelula(int(k)), r, c[k]);
        // Cell 0 is not a sub-item, so a row of three cells has two.
        if (!c.isEmpty()) m_numSub[r] = uint16_t(c.size() - 1);
        m_marcada[r] = marcadas ? 1 : 0;
        // i is the row's place within this batch, counted before it is pushed, so tags[i] belongs
        // to it; rows past the tag list keep an empty tag.
        if (const qsizetype i = qsizetype(m_ordem.size()) - n; i < tags.size()) escrever(m_tags, r, tags[i]);
        m_ordem.push_back(r);
        // Each input row is freed once it is stored, so the batch and the stores are not both held
        // whole.
        c = QStringList();
    }
    endInsertRows();
    if (n == 0) setAtual(1);
    return n + 1;
}

void ModeloLista::removerLinha(int linha) {
    if (!linhaValida(linha)) return;
    beginRemoveRows({}, linha - 1, linha - 1);
    // Only the record number leaves the displayed order; its texts stay in the stores until
    // limparLinhas.
    m_extras.erase(registo(linha));
    m_ordem.erase(m_ordem.begin() + (linha - 1));
    endRemoveRows();
}

void ModeloLista::limparLinhas() {
    // A model reset instead of row removals makes views drop all rows and their selection at once.
    beginResetModel();
    for (Textos& t : m_celulas) t.limpar();
    m_celulas.clear();
    m_tags.limpar();
    std::vector<uint16_t>().swap(m_numSub);
    std::vector<uint8_t>().swap(m_marcada);
    m_extras = {};
    std::vector<uint32_t>().swap(m_ordem);
    endResetModel();
}

QString ModeloLista::texto(int linha, int c) const { return linhaValida(linha) ? celula(registo(linha), c) : QString(); }

void ModeloLista::mudouLinha(int linha) {
    const int nc = numColunas();
    // Repaints every displayed column of the row; cells beyond the headers have no column to
    // repaint.
    if (nc > 0) emit dataChanged(index(linha - 1, 0), index(linha - 1, nc - 1));
}

void ModeloLista::setTexto(int linha, int c, const QString& texto) {
    // The cell number is capped at 0xFFFF, the largest sub-item count m_numSub can hold.
    if (!linhaValida(linha) || c < 0 || c > 0xFFFF) return;
    escreverCelula(registo(linha), c, texto);
    // Cell c shows in model column c, so only cells within the headers are repainted.
    if (c < numColunas()) emit dataChanged(index(linha - 1, c), index(linha - 1, c));
}

int ModeloLista::numSubItems(int linha) const { return linhaValida(linha) ? m_numSub[registo(linha)] : 0; }

void ModeloLista::limparSubItems(int linha) {
    if (!linhaValida(linha)) return;
    // Only the count resets: the texts stay in the stores but read empty through celula.
    m_numSub[registo(linha)] = 0;
    mudouLinha(linha);
}

void ModeloLista::adicionarSubItem(int linha, const QString& texto) {
    if (!linhaValida(linha)) return;
    const uint32_t r = registo(linha);
    const int c = m_numSub[r] + 1;
    if (c > 0xFFFF) return;
    escreverCelula(r, c, texto);
    if (c < numColunas()) emit dataChanged(index(linha - 1, c), index(linha - 1, c));
}

QString ModeloLista::tag(int linha) const { return linhaValida(linha) ? ler(m_tags, registo(linha)) : QString(); }

void ModeloLista::setTag(int linha, const QString& tag) {
    if (linhaValida(linha)) escrever(m_tags, registo(linha), tag);
}

bool ModeloLista::marcada(int linha) const { return linhaValida(linha) && m_marcada[registo(linha)]; }

void ModeloLista::setMarcada(int linha, bool marcada) {
    if (!linhaValida(linha)) return;
    m_marcada[registo(linha)] = marcada ? 1 : 0;
    // The check mark is drawn only in column 0.
    if (numColunas() > 0) emit dataChanged(index(linha - 1, 0), index(linha - 1, 0), {Qt::CheckStateRole});
}

const ModeloLista::Extras* ModeloLista::extras(int linha) const {
    if (!linhaValida(linha) || m_extras.empty()) return nullptr;
    auto i = m_extras.find(registo(linha));
    return i == m_extras.end() ? nullptr : &i->second;
}

ModeloLista::Atrib* ModeloLista::atrib(int linha, int c, bool criar) {
    if (!linhaValida(linha) || c < 0) return nullptr;
    // extras answers a pointer into m_extras, which this non-const method may change.
    Extras* e = const_cast<Extras*>(extras(linha));
    if (!e) {
        // Readers pass criar false, so looking up attributes never adds a map entry.
        if (!criar) return nullptr;
        e = &m_extras[registo(linha)];
    }
    auto& a = e->atrib;
    if (size_t(c) >= a.size()) {
        if (!criar) return nullptr;
        // The attribute vector grows to cover cell c; the new entries have no bold and colour -1.
        a.resize(size_t(c) + 1);
    }
    return &a[size_t(c)];
}

bool ModeloLista::negrito(int linha, int c) const {
    auto* a = const_cast<ModeloLista*>(this)->atrib(linha, c, false);
    return a && a->negrito;
}

void ModeloLista::setNegrito(int linha, int c, bool negrito) {
    // Clearing bold passes criar false, so a cell that never had attributes gets none.
    Atrib* a = atrib(linha, c, negrito);
    if (!a || a->negrito == negrito) return;
    a->negrito = negrito;
    if (c < numColunas()) emit dataChanged(index(linha - 1, c), index(linha - 1, c), {Qt::FontRole});
}

int64_t ModeloLista::cor(int linha, int c) const {
    auto* a = const_cast<ModeloLista*>(this)->atrib(linha, c, false);
    // -1 means no colour of its own, also for rows and cells without attributes.
    return a ? a->cor : -1;
}

void ModeloLista::setCor(int linha, int c, int64_t cor) {
    // Setting -1 on a cell without attributes creates nothing; on a cell with attributes it stores
    // -1, which reads the same.
    Atrib* a = atrib(linha, c, cor != -1);
    if (!a) return;
    a->cor = cor;
    if (c < numColunas()) emit dataChanged(index(linha - 1, c), index(linha - 1, c), {Qt::ForegroundRole});
}

QIcon ModeloLista::icone(int linha) const {
    const Extras* e = extras(linha);
    return e ? e->icone : QIcon();
}

void ModeloLista::setIcone(int linha, const QIcon& icone) {
    if (!linhaValida(linha)) return;
    // Clearing the icon of a row that has no extras adds no entry.
    if (icone.isNull() && !extras(linha)) return;
    m_extras[registo(linha)].icone = icone;
    // Repaints the row so column 0's decoration updates.
    mudouLinha(linha);
}

QIcon ModeloLista::iconeGrande(int linha) const {
    const Extras* e = extras(linha);
    return e ? e->iconeGrande : QIcon();
}

void ModeloLista::setIconeGrande(int linha, const QIcon& icone) {
    if (!linhaValida(linha)) return;
    if (icone.isNull() && !extras(linha)) return;
    // No repaint is needed, because data() answers no role for the large icon.
    m_extras[registo(linha)].iconeGrande = icone;
}

void ModeloLista::copiarTextos(int de, int para) {
    if (!linhaValida(de) || !linhaValida(para) || de == para) return;
    const uint32_t a = registo(de), b = registo(para);
    const int n = m_numSub[a];
    // Reads through celula, so only cells 0..n of row de are copied. Row para's higher cells stay
    // stored but read empty once its count is set to n.
    for (int c = 0; c <= n; ++c) escrever(textosDaCelula(c), b, celula(a, c));
    m_numSub[b] = uint16_t(n);
    mudouLinha(para);
}

// ---------------------------------------------------------------- settings

void ModeloLista::setCheckboxes(bool v) {
    if (m_checkboxes == v) return;
    m_checkboxes = v;
    // Repaints column 0 of every row so the check boxes appear or vanish.
    if (!m_ordem.empty() && numColunas() > 0) emit dataChanged(index(0, 0), index(numLinhas() - 1, 0));
}

void ModeloLista::setMultiSelect(bool v) {
    if (m_multiSelect == v) return;
    m_multiSelect = v;
    if (!v) {
        // A single-select list keeps only its current row selected.
        const int a = atual();
        m_selecao->clearSelection();
        if (a > 0) setSelecionada(a, true);
    }
}

// ---------------------------------------------------------------- selection

int ModeloLista::atual() const {
    const QModelIndex i = m_selecao->currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

void ModeloLista::setAtual(int linha) {
    if (!linhaValida(linha)) return;
    const QModelIndex i = index(linha - 1, 0);
    QItemSelectionModel::SelectionFlags f = QItemSelectionModel::Select | QItemSelectionModel::Rows;
    // Clear drops any other selected rows in a single-select list.
    if (!m_multiSelect) f |= QItemSelectionModel::Clear;
    m_selecao->setCurrentIndex(i, f);
}

bool ModeloLista::selecionada(int linha) const { return linhaValida(linha) && m_selecao->isRowSelected(linha - 1, {}); }

void ModeloLista::setSelecionada(int linha, bool sim) {
    // With no headers there is no column 0 to index, so nothing is selected.
    if (!linhaValida(linha) || numColunas() == 0) return;
    const QModelIndex i = index(linha - 1, 0);
    if (!sim) {
        m_selecao->select(i, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        return;
    }
    QItemSelectionModel::SelectionFlags f = QItemSelectionModel::Select | QItemSelectionModel::Rows;
    if (!m_multiSelect) {
        // Selecting a row in a single-select list makes it the current row.
        m_selecao->setCurrentIndex(i, f | QItemSelectionModel::Clear);
        return;
    }
    m_selecao->select(i, f);
}

// selectedRows counts rows whose every column is selected, which the Rows flag in each selecting
// call here produces.
int ModeloLista::numSelecionadas() const { return int(m_selecao->selectedRows().size()); }

void ModeloLista::selecionarTodas() {
    if (m_ordem.empty() || numColunas() == 0) return;
    m_selecao->select(QItemSelection(index(0, 0), index(numLinhas() - 1, numColunas() - 1)),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// ---------------------------------------------------------------- sorting

void ModeloLista::setSorted(bool v) {
    m_sorted = v;
    // Turning sorting off keeps the current order; it does not restore insertion order.
    if (v) ordenar();
}

void ModeloLista::setSortKey(int c) {
    // Negative cells clamp to 0, the row's own text.
    m_sortKey = std::max(0, c);
    if (m_sorted) ordenar();
}

void ModeloLista::setSortOrder(int ordem) {
    // Any non-zero order means descending.
    m_sortOrder = ordem == 0 ? 0 : 1;
    if (m_sorted) ordenar();
}

void ModeloLista::setOrdenacao(int celula, int ordem) {
    m_sortKey = std::max(0, celula);
    m_sortOrder = ordem == 0 ? 0 : 1;
    m_sorted = true;
    ordenar();
}

void ModeloLista::ordenar() {
    const size_t n = m_ordem.size();
    // Fewer than two rows are already in order, and no layout signals are sent.
    if (n < 2) return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Each row's key as UTF-8 bytes (whose byte order is the characters'
    // order): straight from the store when it has no capitals and nothing
    // beyond ASCII, else case-folded (or a time made comparable) into `extra`.
    const int k = m_sortKey;
    // When the key cell has no store, every row's key is empty.
    const Textos* t = size_t(k) < m_celulas.size() ? &m_celulas[size_t(k)] : nullptr;
    struct Chave {
        const char* p;
        uint32_t n;
    };
    std::vector<Chave> chaves(n);
    std::vector<std::pair<size_t, QByteArray>> extra; // row -> its own key
    QByteArray guarda;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t r = m_ordem[i];
        // A key cell beyond the row's sub-item count sorts as empty, just as it displays.
        QByteArrayView b = (t && k <= m_numSub[r]) ? bytes(*t, r, guarda) : QByteArrayView();
        bool simples = true, doisPontos = false;
        for (char c : b) {
            // ASCII lower case, digits and punctuation compare as their case-folded text would; a
            // capital or any non-ASCII byte needs folding.
            if (uchar(c) >= 0x80 || (c >= 'A' && c <= 'Z')) simples = false;
            doisPontos = doisPontos || c == ':';
        }
        QByteArray propria;
        // A text with a colon is tried as a time, and when ChavesLista::hora gives a key, that key
        // replaces the text.
        if (doisPontos)
            if (const QString h = ChavesLista::hora(QString::fromUtf8(b)); !h.isEmpty()) propria = h.toUtf8();
        if (propria.isEmpty() && !simples) propria = QString::fromUtf8(b).toCaseFolded().toUtf8();
        // A text read from trocados lives in guarda, which the next row overwrites, so it is
        // copied into the row's own key even when it needs no folding.
        if (!propria.isEmpty() || (!b.empty() && b.data() == guarda.constData())) {
            if (propria.isEmpty()) propria = guarda;
            extra.emplace_back(i, std::move(propria));
            chaves[i] = {nullptr, 0};
        } else {
            // Arena pointers stay valid because nothing writes the stores during the sort.
            chaves[i] = {b.data(), uint32_t(b.size())};
        }
    }
    // Pointers into the own keys are taken only after extra has stopped growing, so no element
    // moves after its pointer is taken.
    for (auto& [i, bytesProprios] : extra) chaves[i] = {bytesProprios.constData(), uint32_t(bytesProprios.size())};
    std::vector<uint32_t> ordem(n);
    std::iota(ordem.begin(), ordem.end(), 0u);
    auto menor = [&](uint32_t a, uint32_t b) {
        const Chave& x = chaves[a];
        const Chave& y = chaves[b];
        // A null pointer (an empty key) compares as the empty string, which sorts first.
        return std::string_view(x.p ? x.p : "", x.n) < std::string_view(y.p ? y.p : "", y.n);
    };
    if (m_sortOrder == 0)
        std::stable_sort(ordem.begin(), ordem.end(), menor);
    else
        std::stable_sort(ordem.begin(), ordem.end(), [&](uint32_t a, uint32_t b) { return menor(b, a); });

    std::vector<uint32_t> novas(n);
    std::vector<int> novaPosicao(n);
    for (size_t i = 0; i < n; ++i) {
        // ordem[i] is the old displayed index that now sits at i. For example, keys b, a, c give
        // ordem [1,0,2], so old row 1 moves to 0 and old row 0 to 1.
        novaPosicao[ordem[i]] = int(i);
        novas[i] = m_ordem[ordem[i]];
    }
    m_ordem = std::move(novas);
    const QModelIndexList antigos = persistentIndexList();
    QModelIndexList novos;
    novos.reserve(antigos.size());
    // Persistent indexes, such as the selection model's, follow their rows to the new positions.
    for (const QModelIndex& i : antigos) novos.append(index(novaPosicao[size_t(i.row())], i.column()));
    changePersistentIndexList(antigos, novos);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ModeloLista::sort(int column, Qt::SortOrder order) {
    // A sort asked for by the view sorts once and leaves Sorted as it was.
    m_sortKey = std::max(0, column);
    m_sortOrder = order == Qt::AscendingOrder ? 0 : 1;
    ordenar();
}

// ---------------------------------------------------------------- model

int ModeloLista::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : numLinhas(); }

int ModeloLista::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : numColunas(); }

QVariant ModeloLista::data(const QModelIndex& index, int role) const {
    // Only the row is checked against the display list; celula answers empty for cells it does not
    // have.
    if (!index.isValid() || size_t(index.row()) >= m_ordem.size()) return {};
    const int linha = index.row() + 1;
    const uint32_t r = m_ordem[size_t(index.row())];
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
        // Tooltips show the cell's own text.
        return celula(r, c);
    case Qt::TextAlignmentRole: {
        // Model column c takes its alignment from header c + 1, and a column without a header
        // aligns left.
        const int a = colunaValida(c + 1) ? m_colunas[size_t(c)].alinhamento : 0;
        return QVariant::fromValue(Qt::AlignVCenter | (a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft));
    }
    case Qt::FontRole:
        if (negrito(linha, c)) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::ForegroundRole:
        if (const int64_t k = cor(linha, c); k != -1) return QBrush(corQt(k));
        return {};
    case Qt::CheckStateRole:
        // A check state is answered only while check boxes are on, so views draw none otherwise.
        if (c == 0 && m_checkboxes) return m_marcada[r] ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::DecorationRole:
        if (c == 0)
            if (const Extras* e = extras(linha); e && !e->icone.isNull()) return e->icone;
        return {};
    default:
        return {};
    }
}

bool ModeloLista::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only check-mark changes are accepted, so texts cannot be edited through the view.
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() != 0 || !m_checkboxes) return false;
    const int linha = index.row() + 1;
    setMarcada(linha, value.toInt() == Qt::Checked);
    // setMarcada itself emits no marcaAlterada, so marks set by code are not reported as the
    // user's.
    emit marcaAlterada(linha);
    return true;
}

QVariant ModeloLista::headerData(int section, Qt::Orientation orientation, int role) const {
    // Sections are 0-based; the header number is section + 1.
    if (orientation != Qt::Horizontal || !colunaValida(section + 1)) return {};
    const ColunaLista& c = m_colunas[size_t(section)];
    if (role == Qt::DisplayRole) return c.texto;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (c.alinhamento == 1 ? Qt::AlignRight : c.alinhamento == 2 ? Qt::AlignHCenter : Qt::AlignLeft));
    return {};
}

Qt::ItemFlags ModeloLista::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Without ItemIsEditable, cells are read-only in the view.
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == 0 && m_checkboxes) f |= Qt::ItemIsUserCheckable;
    return f;
}
