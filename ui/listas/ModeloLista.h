#pragma once
// The rows and column headers of a report-style list, as a table model that
// works without a screen. ListView (ListView.h) shows it.
//
// Numbering, as the forms count: rows from 1, column headers from 1; cells of
// a row from 0 (cell 0 is the row's own text, cell k its sub-item k, shown in
// column header k + 1). A row may hold more sub-items than there are column
// headers: those cells stay out of sight (the lists keep their sort keys
// there). A call with a row or header number the list does not have changes
// nothing and reads empty.
#include <QAbstractTableModel>
#include <QByteArray>
#include <QByteArrayView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <unordered_map>
#include <vector>

struct ColunaLista {
    QString texto;
    QString key;
    QString tag;
    double largura = 1440; // twips; 0 hides the column
    int alinhamento = 0;   // 0 left, 1 right, 2 centred
    int posicao = 1;       // display position, from 1
};

class ModeloLista : public QAbstractTableModel {
    Q_OBJECT
public:
    // Refusals of the list, numbered as the system's forms know them.
    enum Recusa { Aceite = 0, ChaveDuplicada = 35602, ValorInvalido = 380 };

    explicit ModeloLista(QObject* parent = nullptr);
    ~ModeloLista() override;

    // ---- column headers
    int numColunas() const { return int(m_colunas.size()); }
    // Adds a header at the end; refuses a key already present (case ignored)
    // and an alignment other than 0, 1 or 2.
    Recusa adicionarColuna(const QString& key, const QString& texto, double largura = 1440, int alinhamento = 0);
    void removerColuna(int coluna);
    void limparColunas();
    const ColunaLista& coluna(int coluna) const;
    // The first header with that key (case ignored), 0 when none.
    int colunaPorKey(const QString& key) const;
    void setTextoColuna(int coluna, const QString& texto);
    void setTagColuna(int coluna, const QString& tag);
    void setKeyColuna(int coluna, const QString& key);
    void setLarguraColuna(int coluna, double twips);
    void setAlinhamentoColuna(int coluna, int alinhamento);
    // Moves the header to a display position (from 1); the others shift aside.
    void setPosicaoColuna(int coluna, int posicao);
    // The header shown at a display position, 0 when none.
    int colunaNaPosicao(int posicao) const;

    // ---- rows
    int numLinhas() const { return int(m_ordem.size()); }
    // Adds a row at the end, or before row `antes` (1 .. count); answers its number.
    int adicionarLinha(const QString& texto = {}, int antes = 0);
    void removerLinha(int linha);
    void limparLinhas();
    // Appends many rows at once (the loaders' fast path); each row is its
    // cells, cell 0 first, and tags[i] (when given) row i's tag. Answers the
    // number of the first new row.
    int acrescentarLinhas(std::vector<QStringList>&& celulas, bool marcadas = false, const QStringList& tags = {});

    QString texto(int linha, int celula = 0) const;
    void setTexto(int linha, int celula, const QString& texto);
    int numSubItems(int linha) const;
    void limparSubItems(int linha);
    void adicionarSubItem(int linha, const QString& texto);
    QString tag(int linha) const;
    void setTag(int linha, const QString& tag);
    bool marcada(int linha) const;
    void setMarcada(int linha, bool marcada);
    bool negrito(int linha, int celula = 0) const;
    void setNegrito(int linha, int celula, bool negrito);
    // Colours as 0x00BBGGRR; -1 is the list's own text colour.
    int64_t cor(int linha, int celula = 0) const;
    void setCor(int linha, int celula, int64_t cor);
    QIcon icone(int linha) const;
    void setIcone(int linha, const QIcon& icone);
    QIcon iconeGrande(int linha) const;
    void setIconeGrande(int linha, const QIcon& icone);
    // Copies the texts of row `de` into row `para` (sub-items included);
    // tag, check mark, colours, bold and icons stay where they are.
    void copiarTextos(int de, int para);

    // ---- list settings
    bool checkboxes() const { return m_checkboxes; }
    void setCheckboxes(bool v);
    bool multiSelect() const { return m_multiSelect; }
    void setMultiSelect(bool v);

    // ---- selection: the current row (the list's SelectedItem) and selected rows
    QItemSelectionModel* selecao() const { return m_selecao; }
    int atual() const;                // 0 when none
    // Makes the row current and selected (in a single-select list the only one).
    void setAtual(int linha);
    bool selecionada(int linha) const;
    void setSelecionada(int linha, bool sim);
    int numSelecionadas() const;
    void selecionarTodas();

    // ---- sorting: while Sorted is on the rows are ordered by the text of
    // cell SortKey (case ignored; equal texts keep their order; texts that
    // are times, "7:30" or "23:59:10", by the time they give), ascending
    // (SortOrder 0) or descending (1); changing either sorts again.
    bool sorted() const { return m_sorted; }
    void setSorted(bool v);
    int sortKey() const { return m_sortKey; }
    void setSortKey(int celula);
    int sortOrder() const { return m_sortOrder; }
    void setSortOrder(int ordem);
    void ordenar();
    // Sorted on, by that cell and direction, in one sort.
    void setOrdenacao(int celula, int ordem);

    // ---- QAbstractItemModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order) override;

signals:
    // The user changed a check mark (through the view).
    void marcaAlterada(int linha);
    // A header's width or display position changed.
    void colunasAlteradas();

private:
    struct Atrib {
        bool negrito = false;
        int64_t cor = -1;
    };
    // The rows are kept column-wise, so a list of a million rows stays small:
    // each cell number has one store holding the texts of every record end to
    // end in UTF-8, and a record is a number into those stores. A record's
    // cell rewritten after later records were added is kept apart. The
    // displayed rows are a list of record numbers, so sorting, inserting and
    // removing move numbers only.
    struct Textos {
        QByteArray arena;
        std::vector<uint32_t> fim; // per record, where its text ends
        std::unordered_map<uint32_t, QString> trocados;
        void limpar();
    };
    struct Extras {
        std::vector<Atrib> atrib; // empty until a cell gets bold or a colour
        QIcon icone, iconeGrande;
    };
    bool linhaValida(int linha) const { return linha >= 1 && linha <= int(m_ordem.size()); }
    bool colunaValida(int c) const { return c >= 1 && c <= int(m_colunas.size()); }
    uint32_t registo(int linha) const { return m_ordem[size_t(linha - 1)]; }
    uint32_t novoRegisto();
    Textos& textosDaCelula(int c);
    QString ler(const Textos& t, uint32_t r) const;
    // Reads the record's text as UTF-8 bytes; `guarda` holds them when they are not in the store.
    QByteArrayView bytes(const Textos& t, uint32_t r, QByteArray& guarda) const;
    void escrever(Textos& t, uint32_t r, const QString& texto);
    QString celula(uint32_t r, int c) const;
    void escreverCelula(uint32_t r, int c, const QString& texto);
    Atrib* atrib(int linha, int celula, bool criar);
    const Extras* extras(int linha) const;
    void mudouLinha(int linha);
    void renumerarPosicoes(std::vector<int> ordem);

    std::vector<ColunaLista> m_colunas;
    std::vector<Textos> m_celulas;      // cell 0 (the row's text), then the sub-items
    Textos m_tags;
    std::vector<uint16_t> m_numSub;     // per record
    std::vector<uint8_t> m_marcada;     // per record
    std::unordered_map<uint32_t, Extras> m_extras;
    std::vector<uint32_t> m_ordem;      // displayed row -> record
    QItemSelectionModel* m_selecao;
    bool m_checkboxes = false;
    bool m_multiSelect = false;
    bool m_sorted = false;
    int m_sortKey = 0;
    int m_sortOrder = 0;
};
