#pragma once
// The editor of one delivery address, adding or changing; one engine for
// frmClientesMoradasADD and frmForneceMoradasADD.
#include "entities/Moradas.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

class frmMoradasADD : public QDialog {
    Q_OBJECT
public:
    frmMoradasADD(const Moradas::Gemeo& g, QWidget* parent = nullptr);
    // Fills the editor for the entity and address code ("" to add) and shows
    // it modally until it closes.
    static void Carregar(const Moradas::Gemeo& g, const QString& strEntidade, const QString& strCodigo);
    // The same without showing, for those that drive the editor themselves.
    void preparar(const QString& strEntidade, const QString& strCodigo);

    QLineEdit* txtCodigo;
    QPushButton* cmdProximoCodigo;
    QLineEdit* txtDescricao;
    QLineEdit* txtDeferencia;
    QLineEdit* txtCodPost;
    QPushButton* cmdCodPost;
    QLabel* lblCodPost;
    QPushButton* cmdActualizaMorada;
    QLineEdit* txtRua;
    QLineEdit* txtPolicia;
    QLineEdit* txtMorada;
    QLineEdit* txtLocal;
    QPushButton* cmdLocalizacaoGeografica; // client editor only
    QLineEdit* txtTelefone;
    QLineEdit* txtTelemovel;
    QLineEdit* txtFax;
    QPlainTextEdit* txtObserva;
    QPushButton* cmdGravar;
    QPushButton* cmdFechar;

    QString strLatitude, strLongitude, strAltitude;

    void validarCodigo();
    void validarCodPost();
    void proximoCodigo();
    void actualizaMorada();
    void gravar();

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    Moradas::DadosMorada dados() const;
    void mostrarCodigo(const QString& codigo);
    const Moradas::Gemeo& m_g;
    QString m_entidade;
};
