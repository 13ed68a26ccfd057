/*
 * Holds the rows of a search list as a flat table model for a view. The columns come from a text
 * spec parsed by colunasDe, and each row holds its display texts and optional per-column sort
 * values. Rows are appended one at a time or in batches. ordenar reorders the rows by one column,
 * alternating the direction on each call and marking the sorted column's caption. Setting new
 * columns drops all rows.
 */
#include "ui/dialogos/ModeloPesquisa.h"

#include "core/ConversaoTexto.h"
#include "ui/listas/ChavesLista.h"

#include <QColor>
#include <algorithm>
#include <numeric>
#include <vector>

// There is one column per "/", and its items are split by "," as caption, width, alignment, key
// and field. For example, "Código,1200,D/Nome,3000" gives "Código", 1200 wide and aligned right,
// and "Nome", 3000 wide and aligned left.
QList<ModeloPesquisa::Coluna> ModeloPesquisa::colunasDe(const QString& listaColunas) {
    QList<Coluna> r;
    QString texto = listaColunas;
    // A closing "/" is added so the last column is stored, which means an empty spec gives one
    // column with blank items.
    if (!texto.endsWith(u'/')) texto += u'/';
    QString itens[5];
    int item = 0;
    for (QChar ch : texto) {
        if (ch == u',') {
            ++item;
            continue;
        }
        if (ch != u'/') {
            // The alignment item keeps only its last character.
            if (item == 2)
                itens[2] = ch;
            else if (item < 5)
                itens[item] += ch;
            continue;
        }
        Coluna c;
        c.legenda = itens[0];
        c.largura = ConversaoTexto::paraDouble(ConversaoTexto::numeroInicial(itens[1]));
        const QString a = itens[2].toUpper();
        c.alinhamento = a == u"D" || a == u"1"   ? Qt::AlignRight
                        : a == u"C" || a == u"2" ? Qt::AlignHCenter
                                                 : Qt::AlignLeft;
        // The key joins the fourth item and the caption, so "K" and "Nome" give "K_Nome".
        if (!itens[3].trimmed().isEmpty()) c.chave = itens[3] + u'_' + itens[0];
        c.campo = itens[4].trimmed();
        r << c;
        for (QString& i : itens)
            i.clear();
        item = 0;
    }
    return r;
}

ModeloPesquisa::ModeloPesquisa(QObject* parent) : QAbstractTableModel(parent) {}

void ModeloPesquisa::definirColunas(const QString& listaColunas) {
    // Rows are dropped with the old columns because their texts are indexed by column.
    beginResetModel();
    m_linhas.clear();
    m_colunas = colunasDe(listaColunas);
    endResetModel();
}

void ModeloPesquisa::limpar() {
    beginResetModel();
    m_linhas.clear();
    endResetModel();
}

void ModeloPesquisa::acrescentar(const QStringList& textos, const QVariantList& ordem) {
    const int n = int(m_linhas.size());
    beginInsertRows({}, n, n);
    m_linhas.append({textos, ordem});
    endInsertRows();
}

void ModeloPesquisa::acrescentar(QList<Linha> linhas) {
    // An empty batch returns early, because inserting no rows would give a last row before the
    // first.
    if (linhas.isEmpty()) return;
    const int n = int(m_linhas.size());
    beginInsertRows({}, n, n + int(linhas.size()) - 1);
    m_linhas.append(std::move(linhas));
    endInsertRows();
}

QString ModeloPesquisa::texto(int linha, int coluna) const {
    // Out-of-range positions give an empty text, so a row shorter than the column list shows
    // blanks.
    if (linha < 0 || linha >= m_linhas.size()) return {};
    const QStringList& t = m_linhas.at(linha).textos;
    return coluna >= 0 && coluna < t.size() ? t.at(coluna) : QString();
}

void ModeloPesquisa::ordenar(int coluna) {
    // The direction flips before the column is checked, so a call with an invalid column still
    // changes the next sort's direction.
    m_descendente = !m_descendente;
    if (coluna < 0 || coluna >= m_colunas.size()) return;
    const bool desc = m_descendente;
    // Each row's sort value, found once: a text that is a time of day sorts as
    // that time ("7:30" before "23:59").
    auto valor = [coluna](const Linha& l) -> QVariant {
        // A valid sort value stored with the row takes precedence over its text.
        const QVariant v = coluna < l.ordem.size() && l.ordem.at(coluna).isValid()
                               ? l.ordem.at(coluna)
                               : QVariant(coluna < l.textos.size() ? l.textos.at(coluna) : QString());
        if (v.typeId() == QMetaType::QString)
            if (const QString h = ChavesLista::hora(v.toString()); !h.isEmpty()) return h;
        return v;
    };
    std::vector<QVariant> valores;
    valores.reserve(size_t(m_linhas.size()));
    for (const Linha& l : m_linhas) valores.push_back(valor(l));
    std::vector<qsizetype> ordem(valores.size());
    std::iota(ordem.begin(), ordem.end(), qsizetype(0));
    emit layoutAboutToBeChanged();
    // Sorting indexes over values found once, with a stable sort, keeps equal rows in their
    // previous order.
    std::stable_sort(ordem.begin(), ordem.end(), [&](qsizetype a, qsizetype b) {
        const QVariant& va = valores[size_t(a)];
        const QVariant& vb = valores[size_t(b)];
        const auto c = QVariant::compare(va, vb);
        // Pairs that QVariant::compare leaves unordered are compared as texts.
        const bool menor =
            c == QPartialOrdering::Unordered ? va.toString() < vb.toString() : c == QPartialOrdering::Less;
        const bool maior =
            c == QPartialOrdering::Unordered ? vb.toString() < va.toString() : c == QPartialOrdering::Greater;
        return desc ? maior : menor;
    });
    QList<Linha> ordenadas;
    ordenadas.reserve(m_linhas.size());
    // Rows are moved, not copied, into their sorted order.
    for (qsizetype i : ordem) ordenadas.append(std::move(m_linhas[i]));
    m_linhas = std::move(ordenadas);
    // The marker is removed from every caption so that only the sorted column carries one; "Nome
    // (Asc.)" goes back to "Nome".
    for (Coluna& c : m_colunas)
        if (c.legenda.endsWith(QLatin1String("(Des.)")) || c.legenda.endsWith(QLatin1String("(Asc.)")))
            c.legenda = c.legenda.left(c.legenda.size() - 6).trimmed();
    m_colunas[coluna].legenda += desc ? QStringLiteral(" (Des.)") : QStringLiteral(" (Asc.)");
    emit layoutChanged();
    // The captions changed, so every header section is redrawn.
    emit headerDataChanged(Qt::Horizontal, 0, int(m_colunas.size()) - 1);
}

int ModeloPesquisa::rowCount(const QModelIndex& pai) const {
    // Only the invisible root has rows and columns, which keeps the model flat.
    return pai.isValid() ? 0 : int(m_linhas.size());
}
int ModeloPesquisa::columnCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : int(m_colunas.size());
}

QVariant ModeloPesquisa::data(const QModelIndex& i, int papel) const {
    if (!i.isValid()) return {};
    switch (papel) {
    case Qt::DisplayRole:
        return texto(i.row(), i.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_colunas.at(i.column()).alinhamento | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        // Without a set colour, the view uses its default text colour.
        return m_cor.isValid() ? QVariant(m_cor) : QVariant();
    default:
        return {};
    }
}

QVariant ModeloPesquisa::headerData(int seccao, Qt::Orientation o, int papel) const {
    if (o != Qt::Horizontal || seccao < 0 || seccao >= m_colunas.size()) return {};
    if (papel == Qt::DisplayRole) return m_colunas.at(seccao).legenda;
    if (papel == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_colunas.at(seccao).alinhamento | Qt::AlignVCenter);
    return {};
}
