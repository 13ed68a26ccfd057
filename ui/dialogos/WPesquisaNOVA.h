#pragma once
// WPesquisaNOVA: the browse window behind every lookup. The caller describes
// what to show (select text, base table, base condition, order, the list's
// columns and the searchable fields); the window loads at most the chosen
// number of rows, lets the user filter them by a prefix of one field, sort by
// any column and choose one row (or several), and writes the chosen row's
// first eight column texts into elements 1 to 8 of the caller's array.
#include "platform/db/Db.h"
#include "ui/dialogos/ConsultaPesquisa.h"

#include "ui/dialogos/Comum.h"

#include <QDialog>
#include <QVariantList>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class ModeloPesquisa;

class WPesquisaNOVA : public Dialogos::Dialogo {
    Q_OBJECT
public:
    // Shows the window modally and fills varRetorno: elements 1 to its last
    // are emptied, then elements 1 to 8 get the texts of the chosen row's
    // columns 1 to 8 (with blnMultiSeleccao and two or more rows chosen, each
    // element holds the rows' values, each followed by ";"). Element 0 is
    // never touched. Nothing chosen leaves elements 1 on empty.
    //  strChavePesquisa  the first search key (filters the first load)
    //  strCampoPesquisa  the field searched first ("Descricao" or "Tabela.Descricao")
    //  strLVWCampos      the list's column list
    //  strTabelaBase_    the base table
    //  strSelect_        "Select <fields> from <tables> " (its leading Select / Distinct are replaced)
    //  strWhereBase_     "" or " and <condition>", with "?" for each value in parametrosBase
    //  strOrder_         " Order by <fields>"
    //  strCampos_        one row per list column, in order (see Pesquisa::Campo)
    //  ConnLigacao_      the connection read; null: the main connection
    //  strFormCaption    the window's caption; empty keeps "Pesquisa de Registos"
    static void Pesquisa(const QString& strChavePesquisa, const QString& strCampoPesquisa,
                         const QString& strLVWCampos, const QString& strTabelaBase_,
                         const QString& strSelect_, const QString& strWhereBase_, const QString& strOrder_,
                         const QList<Pesquisa::Campo>& strCampos_, QVariantList& varRetorno,
                         db::Ligacao* ConnLigacao_ = nullptr, const QString& strFormCaption = QString(),
                         bool blnMultiSeleccao = false, const QVariantList& parametrosBase = {});

    // The steps of Pesquisa, apart, for callers that drive the window themselves.
    explicit WPesquisaNOVA(QWidget* parent = nullptr);
    // Prepares the window and loads the first rows, without showing it.
    void preparar(const QString& strChavePesquisa, const QString& strCampoPesquisa,
                  const QString& strLVWCampos, const QString& strTabelaBase_, const QString& strSelect_,
                  const QString& strWhereBase_, const QString& strOrder_,
                  const QList<Pesquisa::Campo>& strCampos_, db::Ligacao* ConnLigacao_,
                  const QString& strFormCaption, bool blnMultiSeleccao,
                  const QVariantList& parametrosBase = {});
    // Writes the choice into varRetorno as Pesquisa does.
    void lerEscolha(QVariantList& varRetorno) const;
    // Loads the list from the window's state and the key, field and count boxes.
    void CarregarGrelha();
    // The statement the next load runs.
    Pesquisa::Consulta consulta() const;
    ModeloPesquisa* modelo() const { return m_modelo; }

    QFrame* fraCamposPesca;
    QLineEdit* txtChave;
    QComboBox* cmbCampos;
    QPushButton* cmdProcura;
    QTableView* lvwTabela;
    QProgressBar* prgBarra;
    QLabel* TotReg;
    QLineEdit* txtRegVer;
    QPushButton* Selecionar;
    QPushButton* Cancelar;

    void reject() override;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void cmdProcura_Click();
    void Selecionar_Click();
    int decimais() const;

    ModeloPesquisa* m_modelo;
    QString m_tabelaBase, m_select, m_whereBase, m_order;
    QVariantList m_parametrosBase;
    QList<Pesquisa::Campo> m_campos;
    db::Ligacao m_lig;
    bool m_multi = false;
    uint64_t m_carga = 0; // counts the loads; Cancelar and a choice count as one
};
