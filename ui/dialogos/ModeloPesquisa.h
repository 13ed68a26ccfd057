#pragma once
// The rows of the search dialog's list: columns built from a column
// list ("Código,1200/Descrição,7000/Taxa,1000,D,Valor/"), cells as
// texts with a sort value each, and the sort by a clicked column whose
// direction alternates from one sort to the next, shown in the header as
// "(Des.)" or "(Asc.)".
#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <QVariantList>

class ModeloPesquisa : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Coluna {
        QString legenda;
        double largura = 0; // twips
        Qt::Alignment alinhamento = Qt::AlignLeft;
        QString chave; // value type as written, "_" and the caption; empty without a type
        QString campo; // the trimmed field name
        bool data() const { return chave.startsWith(QLatin1String("Data_")); }
        bool valor() const { return chave.startsWith(QLatin1String("Valor_")); }
    };
    // The columns of a column list: entries end with "/", items separated
    // by ",": caption, width (twips), alignment (E, D, C or 0, 1, 2; the last
    // character counts), value type, field name.
    static QList<Coluna> colunasDe(const QString& listaColunas);

    explicit ModeloPesquisa(QObject* parent = nullptr);
    void definirColunas(const QString& listaColunas);
    const QList<Coluna>& colunas() const { return m_colunas; }
    void limpar();
    // One row: the texts of its cells and their sort values (the text when
    // a value is missing).
    struct Linha {
        QStringList textos;
        QVariantList ordem;
    };
    void acrescentar(const QStringList& textos, const QVariantList& ordem = {});
    // Many rows at once, at the end.
    void acrescentar(QList<Linha> linhas);
    QString texto(int linha, int coluna) const;
    // Sorts by the column, descending first, then alternating.
    void ordenar(int coluna);

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& i, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int seccao, Qt::Orientation o, int papel = Qt::DisplayRole) const override;
    void setCorTexto(const QColor& c) { m_cor = c; }

private:
    QList<Coluna> m_colunas;
    QList<Linha> m_linhas;
    QColor m_cor;
    bool m_descendente = false;
};
