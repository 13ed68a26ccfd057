#pragma once
// The address each posted listing of one entity uses; nothing is stored
// before "&Fechar", which stores all the choices in one transaction. One
// engine for frmClientesMoradasListagens and frmForneceMoradasListagens.
#include "entities/Moradas.h"
#include "ui/listas/ListView.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class frmMoradasListagens : public QDialog {
    Q_OBJECT
public:
    frmMoradasListagens(const Moradas::Gemeo& g, const QString& entidade, QWidget* parent = nullptr);
    // Shows the window for the entity modally (a blank code: the last one given).
    static void Mostrar(const Moradas::Gemeo& g, const QString& entidade);

    ListView* lvwLista;
    QPushButton* cmdMoradas;
    QPushButton* cmdCancelarMorada;
    QPushButton* cmdFechar;
    QLineEdit* txtCodigo;  // unseen: the lookup's chosen code
    QLabel* lblDescricao;  // unseen: its description

    // The rows as they stand in the list.
    QList<Moradas::LinhaListagem> linhas() const;

private:
    void porNaLinha(const QString& codigo, const QString& morada);
    void fechar();
    const Moradas::Gemeo& m_g;
    QString m_entidade;
};
