#pragma once
// The delivery-address window of one entity: its own address ("000") and its
// delivery addresses as a tree, with add, change, delete, the address per
// listing and the choice of one address. One engine for both twins,
// frmClientesMoradas and frmForneceMoradas; each twin's object (the entity
// code and the chosen code) lives for the whole run, its window only while
// it is shown.
#include "entities/Moradas.h"

#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

class frmMoradas : public QDialog {
    Q_OBJECT
public:
    explicit frmMoradas(const Moradas::Gemeo& g, QWidget* parent = nullptr);

    QTreeWidget* trvMoradas;
    QPushButton* cmdAdicionar;
    QPushButton* cmdAlterar;
    QPushButton* cmdEliminar;
    QPushButton* cmdListagens;
    QPushButton* cmdSelecionar;
    QPushButton* cmdFechar;

    // Rebuilds the tree and caption; false when the entity does not exist.
    bool preencher(const QString& entidade);
    // The tag of the selected node or line ("" when none).
    QString tagSelecionada() const;

signals:
    void escolhida(const QString& codigo);

private:
    void alterar();
    void eliminar();
    const Moradas::Gemeo& m_g;
};

// The twin's object, kept for the whole run.
class JanelaMoradas {
public:
    explicit JanelaMoradas(Moradas::Tipo tipo) : m_g(Moradas::gemeo(tipo)) {}
    // Builds the tree for the entity (a blank code keeps the previous one)
    // and shows the window modally, answering the chosen code ("000" for the
    // entity's own address, "" for none). Called while the window is open it
    // only rebuilds the tree and answers "".
    QString Carregar(const QString& strEntidade, bool blnChamado_Pela_Ficha);
    frmMoradas* janela() const { return m_form; }
    QString entidade() const { return m_entidade; }
    QString escolhido() const { return m_escolhido; }

private:
    const Moradas::Gemeo& m_g;
    QString m_entidade;
    QString m_escolhido;
    QPointer<frmMoradas> m_form;
};

JanelaMoradas& frmClientesMoradas();
JanelaMoradas& frmForneceMoradas();
JanelaMoradas& janelaMoradas(const Moradas::Gemeo& g);

namespace Moradas {
// Hands the two windows to the address lookups.
void instalarJanelas();
} // namespace Moradas
