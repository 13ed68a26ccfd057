#include "ui/listas/ModeloLista.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <algorithm>
#include <numeric>

namespace {
const QString kVazio;
const ColunaLista kColunaVazia{};

QColor corQt(int64_t cor) { return QColor(int(cor & 0xFF), int((cor >> 8) & 0xFF), int((cor >> 16) & 0xFF)); }
} // namespace

ModeloLista::ModeloLista(QObject* parent) : QAbstractTableModel(parent), m_selecao(new QItemSelectionModel(this, this)) {}

ModeloLista::~ModeloLista() = default;

// ---------------------------------------------------------------- columns

ModeloLista::Recusa ModeloLista::adicionarColuna(const QString& key, const QString& texto, double largura,
                                                 int alinhamento) {
    if (alinhamento < 0 || alinhamento > 2) return ValorInvalido;
    if (!key.isEmpty() && colunaPorKey(key) != 0) return ChaveDuplicada;
    const int n = numColunas();
    beginInsertColumns({}, n, n);
    ColunaLista c;
    c.texto = texto;
    c.key = key;
    c.largura = std::max(0.0, largura);
    c.alinhamento = alinhamento;
    c.posicao = n + 1;
    m_colunas.push_back(c);
    endInsertColumns();
    emit colunasAlteradas();
    return Aceite;
}

void ModeloLista::removerColuna(int coluna) {
    if (!colunaValida(coluna)) return;
    std::vector<int> ordem;
    for (int p = 1; p <= numColunas(); ++p)
        if (int c = colunaNaPosicao(p); c != coluna) ordem.push_back(c > coluna ? c - 1 : c);
    beginRemoveColumns({}, coluna - 1, coluna - 1);
    m_colunas.erase(m_colunas.begin() + (coluna - 1));
    endRemoveColumns();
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
    emit headerDataChanged(Qt::Horizontal, c - 1, c - 1);
}

void ModeloLista::setTagColuna(int c, const QString& tag) {
    if (colunaValida(c)) m_colunas[size_t(c - 1)].tag = tag;
}

void ModeloLista::setKeyColuna(int c, const QString& key) {
    if (colunaValida(c)) m_colunas[size_t(c - 1)].key = key;
}

void ModeloLista::setLarguraColuna(int c, double twips) {
    if (!colunaValida(c)) return;
    m_colunas[size_t(c - 1)].largura = std::max(0.0, twips);
    emit colunasAlteradas();
}

void ModeloLista::setAlinhamentoColuna(int c, int alinhamento) {
    if (!colunaValida(c) || alinhamento < 0 || alinhamento > 2) return;
    m_colunas[size_t(c - 1)].alinhamento = alinhamento;
    emit headerDataChanged(Qt::Horizontal, c - 1, c - 1);
    if (!m_linhas.empty()) emit dataChanged(index(0, c - 1), index(numLinhas() - 1, c - 1), {Qt::TextAlignmentRole});
}

int ModeloLista::colunaNaPosicao(int posicao) const {
    for (size_t i = 0; i < m_colunas.size(); ++i)
        if (m_colunas[i].posicao == posicao) return int(i) + 1;
    return 0;
}

void ModeloLista::setPosicaoColuna(int c, int posicao) {
    if (!colunaValida(c) || posicao < 1) return;
    posicao = std::min(posicao, numColunas());
    std::vector<int> ordem;
    for (int p = 1; p <= numColunas(); ++p)
        if (int k = colunaNaPosicao(p); k != c && k != 0) ordem.push_back(k);
    ordem.insert(ordem.begin() + (posicao - 1), c);
    renumerarPosicoes(std::move(ordem));
}

void ModeloLista::renumerarPosicoes(std::vector<int> ordem) {
    for (size_t p = 0; p < ordem.size(); ++p) m_colunas[size_t(ordem[p] - 1)].posicao = int(p) + 1;
    emit colunasAlteradas();
}

// ---------------------------------------------------------------- rows

int ModeloLista::adicionarLinha(const QString& texto, int antes) {
    const int n = numLinhas();
    const int pos = (antes >= 1 && antes <= n) ? antes - 1 : n;
    beginInsertRows({}, pos, pos);
    Linha l;
    l.texto = texto;
    m_linhas.insert(m_linhas.begin() + pos, std::move(l));
    endInsertRows();
    if (n == 0) setAtual(1); // the first row of a list becomes its current row
    return pos + 1;
}

int ModeloLista::acrescentarLinhas(std::vector<QStringList>&& celulas, bool marcadas) {
    const int n = numLinhas();
    if (celulas.empty()) return n + 1;
    beginInsertRows({}, n, n + int(celulas.size()) - 1);
    if (m_linhas.capacity() < m_linhas.size() + celulas.size())
        m_linhas.reserve(std::max(m_linhas.size() + celulas.size(), m_linhas.size() * 2));
    for (QStringList& c : celulas) {
        Linha l;
        if (!c.isEmpty()) {
            l.texto = std::move(c.first());
            c.removeFirst();
        }
        l.sub = std::move(c);
        l.marcada = marcadas;
        m_linhas.push_back(std::move(l));
    }
    endInsertRows();
    if (n == 0) setAtual(1);
    return n + 1;
}

void ModeloLista::removerLinha(int linha) {
    if (!linhaValida(linha)) return;
    beginRemoveRows({}, linha - 1, linha - 1);
    m_linhas.erase(m_linhas.begin() + (linha - 1));
    endRemoveRows();
}

void ModeloLista::limparLinhas() {
    beginResetModel();
    m_linhas.clear();
    m_linhas.shrink_to_fit();
    endResetModel();
}

const QString& ModeloLista::celula(const Linha& l, int c) const {
    if (c == 0) return l.texto;
    return (c >= 1 && c <= l.sub.size()) ? l.sub[c - 1] : kVazio;
}

QString ModeloLista::texto(int linha, int c) const { return linhaValida(linha) ? celula(m_linhas[size_t(linha - 1)], c) : QString(); }

void ModeloLista::mudouLinha(int linha) {
    const int nc = numColunas();
    if (nc > 0) emit dataChanged(index(linha - 1, 0), index(linha - 1, nc - 1));
}

void ModeloLista::setTexto(int linha, int c, const QString& texto) {
    if (!linhaValida(linha) || c < 0) return;
    Linha& l = m_linhas[size_t(linha - 1)];
    if (c == 0) {
        l.texto = texto;
    } else {
        while (l.sub.size() < c) l.sub.append(QString());
        l.sub[c - 1] = texto;
    }
    if (c < numColunas()) emit dataChanged(index(linha - 1, c), index(linha - 1, c));
}

int ModeloLista::numSubItems(int linha) const { return linhaValida(linha) ? int(m_linhas[size_t(linha - 1)].sub.size()) : 0; }

void ModeloLista::limparSubItems(int linha) {
    if (!linhaValida(linha)) return;
    m_linhas[size_t(linha - 1)].sub.clear();
    mudouLinha(linha);
}

void ModeloLista::adicionarSubItem(int linha, const QString& texto) {
    if (!linhaValida(linha)) return;
    Linha& l = m_linhas[size_t(linha - 1)];
    l.sub.append(texto);
    const int c = int(l.sub.size());
    if (c < numColunas()) emit dataChanged(index(linha - 1, c), index(linha - 1, c));
}

QString ModeloLista::tag(int linha) const { return linhaValida(linha) ? m_linhas[size_t(linha - 1)].tag : QString(); }

void ModeloLista::setTag(int linha, const QString& tag) {
    if (linhaValida(linha)) m_linhas[size_t(linha - 1)].tag = tag;
}

bool ModeloLista::marcada(int linha) const { return linhaValida(linha) && m_linhas[size_t(linha - 1)].marcada; }

void ModeloLista::setMarcada(int linha, bool marcada) {
    if (!linhaValida(linha)) return;
    m_linhas[size_t(linha - 1)].marcada = marcada;
    if (numColunas() > 0) emit dataChanged(index(linha - 1, 0), index(linha - 1, 0), {Qt::CheckStateRole});
}

ModeloLista::Atrib* ModeloLista::atrib(int linha, int c, bool criar) {
    if (!linhaValida(linha) || c < 0) return nullptr;
    auto& a = m_linhas[size_t(linha - 1)].atrib;
    if (size_t(c) >= a.size()) {
        if (!criar) return nullptr;
        a.resize(size_t(c) + 1);
    }
    return &a[size_t(c)];
}

bool ModeloLista::negrito(int linha, int c) const {
    auto* a = const_cast<ModeloLista*>(this)->atrib(linha, c, false);
    return a && a->negrito;
}

void ModeloLista::setNegrito(int linha, int c, bool negrito) {
    Atrib* a = atrib(linha, c, negrito);
    if (!a || a->negrito == negrito) return;
    a->negrito = negrito;
    if (c < numColunas()) emit dataChanged(index(linha - 1, c), index(linha - 1, c), {Qt::FontRole});
}

int64_t ModeloLista::cor(int linha, int c) const {
    auto* a = const_cast<ModeloLista*>(this)->atrib(linha, c, false);
    return a ? a->cor : -1;
}

void ModeloLista::setCor(int linha, int c, int64_t cor) {
    Atrib* a = atrib(linha, c, cor != -1);
    if (!a) return;
    a->cor = cor;
    if (c < numColunas()) emit dataChanged(index(linha - 1, c), index(linha - 1, c), {Qt::ForegroundRole});
}

QIcon ModeloLista::icone(int linha) const { return linhaValida(linha) ? m_linhas[size_t(linha - 1)].icone : QIcon(); }

void ModeloLista::setIcone(int linha, const QIcon& icone) {
    if (!linhaValida(linha)) return;
    m_linhas[size_t(linha - 1)].icone = icone;
    mudouLinha(linha);
}

QIcon ModeloLista::iconeGrande(int linha) const {
    return linhaValida(linha) ? m_linhas[size_t(linha - 1)].iconeGrande : QIcon();
}

void ModeloLista::setIconeGrande(int linha, const QIcon& icone) {
    if (linhaValida(linha)) m_linhas[size_t(linha - 1)].iconeGrande = icone;
}

void ModeloLista::copiarTextos(int de, int para) {
    if (!linhaValida(de) || !linhaValida(para) || de == para) return;
    m_linhas[size_t(para - 1)].texto = m_linhas[size_t(de - 1)].texto;
    m_linhas[size_t(para - 1)].sub = m_linhas[size_t(de - 1)].sub;
    mudouLinha(para);
}

// ---------------------------------------------------------------- settings

void ModeloLista::setCheckboxes(bool v) {
    if (m_checkboxes == v) return;
    m_checkboxes = v;
    if (!m_linhas.empty() && numColunas() > 0) emit dataChanged(index(0, 0), index(numLinhas() - 1, 0));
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
    if (!m_multiSelect) f |= QItemSelectionModel::Clear;
    m_selecao->setCurrentIndex(i, f);
}

bool ModeloLista::selecionada(int linha) const { return linhaValida(linha) && m_selecao->isRowSelected(linha - 1, {}); }

void ModeloLista::setSelecionada(int linha, bool sim) {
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

int ModeloLista::numSelecionadas() const { return int(m_selecao->selectedRows().size()); }

void ModeloLista::selecionarTodas() {
    if (m_linhas.empty() || numColunas() == 0) return;
    m_selecao->select(QItemSelection(index(0, 0), index(numLinhas() - 1, numColunas() - 1)),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// ---------------------------------------------------------------- sorting

void ModeloLista::setSorted(bool v) {
    m_sorted = v;
    if (v) ordenar();
}

void ModeloLista::setSortKey(int c) {
    m_sortKey = std::max(0, c);
    if (m_sorted) ordenar();
}

void ModeloLista::setSortOrder(int ordem) {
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
    const size_t n = m_linhas.size();
    if (n < 2) return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> ordem(n);
    std::iota(ordem.begin(), ordem.end(), 0);
    // Case is ignored by comparing the texts case-folded once each.
    const int k = m_sortKey;
    std::vector<QString> chaves(n);
    for (size_t i = 0; i < n; ++i) {
        const QString& t = celula(m_linhas[i], k);
        bool simples = true;
        for (QChar c : t)
            if (c.unicode() >= 0x80 || (c >= u'A' && c <= u'Z')) {
                simples = false;
                break;
            }
        chaves[i] = simples ? t : t.toCaseFolded();
    }
    auto menor = [&](int a, int b) { return chaves[size_t(a)].compare(chaves[size_t(b)], Qt::CaseSensitive) < 0; };
    if (m_sortOrder == 0)
        std::stable_sort(ordem.begin(), ordem.end(), menor);
    else
        std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) { return menor(b, a); });

    std::vector<Linha> novas;
    novas.reserve(n);
    std::vector<int> novaPosicao(n);
    for (size_t i = 0; i < n; ++i) {
        novaPosicao[size_t(ordem[i])] = int(i);
        novas.push_back(std::move(m_linhas[size_t(ordem[i])]));
    }
    m_linhas = std::move(novas);
    const QModelIndexList antigos = persistentIndexList();
    QModelIndexList novos;
    novos.reserve(antigos.size());
    for (const QModelIndex& i : antigos) novos.append(index(novaPosicao[size_t(i.row())], i.column()));
    changePersistentIndexList(antigos, novos);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ModeloLista::sort(int column, Qt::SortOrder order) {
    m_sortKey = std::max(0, column);
    m_sortOrder = order == Qt::AscendingOrder ? 0 : 1;
    ordenar();
}

// ---------------------------------------------------------------- model

int ModeloLista::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : numLinhas(); }

int ModeloLista::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : numColunas(); }

QVariant ModeloLista::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || size_t(index.row()) >= m_linhas.size()) return {};
    const Linha& l = m_linhas[size_t(index.row())];
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
        return celula(l, c);
    case Qt::TextAlignmentRole: {
        const int a = colunaValida(c + 1) ? m_colunas[size_t(c)].alinhamento : 0;
        return QVariant::fromValue(Qt::AlignVCenter | (a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft));
    }
    case Qt::FontRole:
        if (size_t(c) < l.atrib.size() && l.atrib[size_t(c)].negrito) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::ForegroundRole:
        if (size_t(c) < l.atrib.size() && l.atrib[size_t(c)].cor != -1) return QBrush(corQt(l.atrib[size_t(c)].cor));
        return {};
    case Qt::CheckStateRole:
        if (c == 0 && m_checkboxes) return l.marcada ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::DecorationRole:
        if (c == 0 && !l.icone.isNull()) return l.icone;
        return {};
    default:
        return {};
    }
}

bool ModeloLista::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() != 0 || !m_checkboxes) return false;
    const int linha = index.row() + 1;
    setMarcada(linha, value.toInt() == Qt::Checked);
    emit marcaAlterada(linha);
    return true;
}

QVariant ModeloLista::headerData(int section, Qt::Orientation orientation, int role) const {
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
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == 0 && m_checkboxes) f |= Qt::ItemIsUserCheckable;
    return f;
}
