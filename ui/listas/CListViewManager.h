#pragma once
// CListViewManager: one object per list of a form. The form creates it, binds
// it to its ListView (setListView), describes the columns (AssignColumns,
// AssignFormats, AssignFields, or AppendColumns one at a time) and from then
// on loads rows from SQL, reads and writes cells by field name, sorts by a
// clicked header through hidden sort keys, shows the current row in bold,
// selects every row on Ctrl+T and passes Delete and row clicks on as signals.
//
// Rows and headers count from 1 (0 = the current row where an index is
// asked). A row holds its visible cells, then one hidden sort-key cell per
// typed column (sub-item k for record k of the column records); a visible
// header's tag holds the index of its sort-key record, or its own position.
//
// Display types: 0 text, 1 amount (DecimalPlaces; DefValuesList a currency
// code to convert from), 2 text without sort key, 3 date, 4 option key
// (DefValuesList the option list "key:text;"), 5 time.
#include "platform/Moeda.h"
#include "platform/db/Db.h"
#include "ui/listas/ListView.h"

#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <vector>

struct ColumnInfo {
    QString Caption;
    int16_t Position = 0;
    int32_t ColumnType = 0;
    int16_t DecimalPlaces = 0;
    int16_t OwnerColumn = 0;
    QString DefValuesList;
    bool IsSortKey = false;
    bool InUse = false;
    int32_t Width = 0;
    QString FieldName;
    int32_t Alignment = 0;
};

// A condition on the checked rows with its values apart, ready for binding.
struct FiltroSQL {
    QString texto;        // " and (Codigo=? or Codigo=?) ", empty when no row is checked
    QVariantList valores; // in the order of the "?"
};

class CListViewManager : public QObject {
    Q_OBJECT
public:
    explicit CListViewManager(QObject* parent = nullptr);
    ~CListViewManager() override;

    bool SetBoldOnSelected() const { return mvSetBoldOnSelected; }
    void setSetBoldOnSelected(bool v) { mvSetBoldOnSelected = v; }

    // Groups of (caption, width in twips, alignment) per visible column.
    void AssignColumns(const QVariantList& aColumns);
    // Groups of (type, decimals, option list or currency) per visible column.
    void AssignFormats(const QVariantList& aFormats);
    // One source field per visible column.
    void AssignFields(const QVariantList& aFields);

    // Replaces the rows with the statement's (or, without one, the latest or
    // the first statement's) rows; values are bound. The rows arrive in
    // slices of a few milliseconds: the first (a screenful or more) is in the
    // list before the window handles any event, and between slices the window
    // stays live (painting, scrolling, the clock, a Cancel button). Load
    // returns once every row has arrived, the load was cancelled (Cancel set
    // from a handler or an event), or a newer Load took the list over (this
    // one then leaves the list alone). Events:
    // - RecordCount, once, before the first row is added, with the number of
    //   rows: the first slice's size when it held the whole statement, else
    //   the answer of a count statement run for the handler (-1 when that
    //   count fails). Without a handler no count is run.
    // - ActualRecord after each row: 1, 2, 3 ...; Cancel set in its handler
    //   stops the load after the next row is added.
    // While the load runs (Carregando): the list holds the rows read so far,
    // and GetColumnValue, FindItem, the counts and SQLFromListView see those;
    // a sort asked for meanwhile sorts them and is applied again to the whole
    // list at the end; LastItemClicked is none. Once it has ended every
    // member means what it means for the whole list, and Cancel reads no.
    void Load(db::Ligacao& connConnection, QString strSqlStatement = {}, bool blnKeepPosition = true,
              const QVariantList& params = {});
    // Appends the statement's first row and makes it current.
    // False when the statement fails (the connection's lastError() says why).
    bool AddItem(db::Ligacao& connActiva, const QString& strSQL, const QVariantList& params = {});
    // Rewrites the current row from the statement's first row.
    bool UpdateSelectedItem(db::Ligacao& connActiva, const QString& strSQL, const QVariantList& params = {});
    // Sorts by the header (from 1): SetOrder toggles the direction, else SortOrder (0 ascending).
    void lvwColumnClick(int ColumnHeader, bool SetOrder, int32_t SortOrder);
    void SetColumnHeaderCaptions();
    void lvwItemClick(int lvwItem, bool FromItemCheck);
    // Empty QVariant when nothing is found; an amount (Moeda) for type 1.
    QVariant GetColumnValue(const QString& Field, int ItemIndex = 0);
    // A null Value becomes "" (0 for amounts) in the caller's variable.
    void SetColumnValue(const QString& Field, QVariant& Value, int ItemIndex = 0);
    void SetColumnValue(const QString& Field, const QVariant& Value, int ItemIndex = 0);
    // Appends (0) or inserts before ItemIndex an empty row; answers the row appended, 0 after an insert.
    int AddNewItem(int ItemIndex = 0);
    void RemoveItemIndex(int ItemIndex);
    void RemoveMarkedItems(const QString& MarkChar);
    void RemoveItemID(int32_t IdNumber);
    // The row the manager last made current, 0 when none.
    int LastItemClicked() const;

    void setListView(ListView* lista);
    ListView* listView() const { return mvListView; }
    void setParentForm(QWidget* form) { mvParentForm = form; }
    QWidget* ParentForm() const { return mvParentForm; }
    bool Cancel() const { return mvCancel; }
    // True while a Load is bringing its rows in.
    bool Carregando() const { return mvCarregando; }
    void setCancel(bool v) { mvCancel = v; }
    void setIdField(const QString& v);
    QString IdField() const { return mvIdField; }
    QString FirstSQL() const { return mvFirstSQL; }
    void setFirstSQL(const QString& v) { mvFirstSQL = v; }
    QString LastSQL() const { return mvLastSQL; }
    void setWithListViewEvents(bool v);
    bool WithListViewEvents() const { return mvWithListViewEvents; }
    bool AllowSorting() const { return mvAllowSorting; }
    void setAllowSorting(bool v) { mvAllowSorting = v; }
    bool MultiSelect() const { return mvMultiSelect; }
    void setMultiSelect(bool v);

    void SetSelectedItem(int ItemIndex);
    void AppendColumns(const QString& ColumnCaption, int32_t ColumnWidth, int32_t ColumnAlign, int32_t ColumnType,
                       int16_t DecimalPlaces, const QString& DefValuesList, const QString& FieldName);
    void SetColumnOrder(const QString& FieldName, int16_t NewPos);
    void SetColumnVisible(const QString& FieldName, bool Value);
    long GetCheckedCount() const;
    long GetSelectedCount() const;
    // The first row from InicialIndex whose cell equals Value, -1 when none.
    int FindItem(const QString& FieldName, const QVariant& Value, int InicialIndex = 1);
    // classListViewManager receives a new manager bound to DestinListView, set up like this one.
    void CloneMe(std::unique_ptr<CListViewManager>& classListViewManager, ListView* DestinListView, bool CopyItems);
    void CopyItem(int ItemIndex, ListView* DestinListView, int ToPosition);
    void OrderByField(const QString& FieldName, int32_t Order);
    // Colours the row (0 or beyond the rows: the current one; below 0: row 1; written back).
    void ChangeItemColor(int64_t Color, int& ItemIndex);
    void InverteCheck();
    // The checked rows as " and (field='v1' or field='v2') ", values quoted as
    // SQL literals (amounts as numbers); empty when no row is checked.
    QString SQLFromListView(const QString& FieldName, const QString& SQLFieldName = {}, const QString& Operator = {},
                            QString SinalIgual = {});
    // The same condition with "?" in place of each value, for binding.
    FiltroSQL SQLFromListViewParametros(const QString& FieldName, const QString& SQLFieldName = {},
                                        const QString& Operator = {}, QString SinalIgual = {});

    // The column set-up, for forms that inspect it.
    const std::vector<ColumnInfo>& columns() const { return mvColumns; }
    const QStringList& fields() const { return mvFields; }

signals:
    void RecordCount(long& lngNumRegs);
    void ActualRecord(long& lngRecordNumber);
    void KeyDelete();
    void ListItemClick(int Item, int PreviousItem);

private:
    struct Fonte; // where each cell's value comes from in a recordset
    ModeloLista* modelo() const { return mvListView ? &mvListView->modelo() : nullptr; }
    void Verifica_Eventos();
    void Negrito_Item(int linha, bool blnBold);
    void reselecionar(int p);
    int campo(const QString& Field) const; // entry of mvFields, -1 when none
    QStringList celulasDe(const db::Recordset& rs, const std::vector<int>& indices) const;
    void Preenche_Itens(const db::Recordset& rs, bool blnUpdate);
    void mostrarErroLoad(const db::Erro& e);
    FiltroSQL filtro(const QString& FieldName, const QString& SQLFieldName, const QString& Operator,
                     QString SinalIgual, bool comValores);

    void onColumnClick(int coluna);
    void onGotFocus();
    void onItemCheck(int linha);
    void onItemClick(int linha);
    void onKeyPress(int& KeyAscii);
    void onKeyUp(int KeyCode, int Shift);

    QStringList mvFields{QString()};
    std::vector<ColumnInfo> mvColumns{ColumnInfo{}};
    QString mvFirstSQL;
    QString mvLastSQL;
    QString mvIdField;
    bool mvIdFieldSet = false;
    bool mvCancel = false;
    bool mvCarregando = false;
    uint64_t mvGeracao = 0; // counts the Loads, so a superseded one can tell
    QPointer<QWidget> mvParentForm;
    QPersistentModelIndex mvLastItemClicked;
    bool mvWithListViewEvents = false;
    bool mvWithListViewEventsSet = false;
    bool mvAllowSorting = true;
    bool mvMultiSelect = false;
    bool mvMultiSelectSet = false;
    bool mvSetBoldOnSelected = true;
    int16_t mvSortOrder = 0;
    QPointer<ListView> mvListView;
    std::vector<QMetaObject::Connection> m_ligacoes;
};
