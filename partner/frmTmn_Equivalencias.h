#pragma once
// The equivalence editor: one form for the five tables with partner codes
// (its object name is the member's: frmTmn_TabTipoMov, frmTmn_Clientes,
// frmTmn_Produtos, frmTmn_Armazens, frmTmn_Fornecedores). Lists every record
// of its table with its partner code and stores one record's code at a time.
#include "partner/Equivalencias.h"

#include <QWidget>
#include <cstdint>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ListView;

class frmTmn_Equivalencias : public QWidget {
    Q_OBJECT
public:
    // `tabela`: "TabTipoMov", "Clientes", "Produtos", "Armazens" or "Fornece".
    explicit frmTmn_Equivalencias(const QString& tabela, QWidget* parent = nullptr);

    const Tmn::ConfigEquivalencia& config() const { return m_cfg; }

    // The list, from the company database (all records, or the one the find chose).
    void Carregar();
    // Stores the partner code of the selected row.
    void Actualizar();
    // The find button: narrows the list to the record the finder returns.
    void Localizar();
    // Puts the selected row's partner code (and flags) in the detail box.
    void MostrarLinha();

    ListView* lvwTabela;
    QGroupBox* fraConfiguracoes;
    QLabel* lblEquivalencia;
    QLineEdit* txtEquivalencia;
    QCheckBox* chkMovimento = nullptr;
    QCheckBox* chkVenda = nullptr;
    QCheckBox* chkInventario = nullptr;
    QPushButton* cmdActualizar;
    QPushButton* cmdLocalizar;
    QPushButton* cmdRefresh;
    QPushButton* cmdFechar;

private:
    Tmn::ConfigEquivalencia m_cfg;
    std::optional<QString> m_filtro;
    uint64_t m_carga = 0; // counts the loads; closing the window counts as one
};
