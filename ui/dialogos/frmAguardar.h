#pragma once
// frmAguardar: the wait window, two message lines and an optional progress
// bar, shown while a long task runs. One window for the program, created on
// first use; its owner unloads it. Its caption is the company's name, or
// "Em Processamento" when no company is open.
#include "platform/Zip.h"
#include "platform/db/Db.h"

#include <QDialog>
#include <cstdint>

class QLabel;
class QProgressBar;
class QTextEdit;

class frmAguardar : public QDialog {
    Q_OBJECT
public:
    static frmAguardar* instancia();
    static bool existe();
    // Unloads the window: the next use gets a fresh one.
    static void descarregar();

    // The two lines; with lngValorMax_PRG above 0 the bar shows from 0 to it;
    // then the bar moves to lngValor_PRG. False (the bar left where it was)
    // for a value outside the bar's bounds.
    bool A_Mensagem(const QString& strMensagemA, const QString& strMensagemB, int32_t lngValorMax_PRG,
                    int32_t lngValor_PRG);

    QLabel* lblMensagem;
    QLabel* lblMensagemB;
    QProgressBar* prgBarras;

private:
    explicit frmAguardar(QWidget* parent = nullptr);
};

// The picture store's file dialog: Qt's file chooser, opened on each call.
class DialogoFicheiros : public QObject {
public:
    using QObject::QObject;
    // The file the user picks to read, or empty when cancelled; `filtro` as
    // "Imagens (*.png *.jpg)".
    QString abrir(QWidget* dono, const QString& titulo, const QString& pasta = {},
                  const QString& filtro = {}) const;
    // The name the user gives to a file to write, or empty when cancelled.
    QString gravar(QWidget* dono, const QString& titulo, const QString& pasta = {},
                   const QString& filtro = {}) const;
};

// The picture store's zip and unzip controls, over the program's archive layer.
class ControloZip : public QObject {
public:
    using QObject::QObject;
    bool comprimir(const QString& arquivo, const QList<Zip::Entrada>& entradas,
                   QString* erro = nullptr) const;
};
class ControloUnZip : public QObject {
public:
    using QObject::QObject;
    bool extrair(const QString& arquivo, const QString& pasta, QStringList* extraidos = nullptr,
                 QString* erro = nullptr) const;
};

// AAA_frm_Suport: the picture store, never shown. Holds the button pictures
// (picAdicionar ... picFicheiro, 16 x 16), the stamp of cancelled documents
// (picAnulado), the car picture (picCarro) and two scratch pictures, read by
// control name, and a few worker controls that nothing here uses: a rich-text
// box, a file dialog, a zip and an unzip. Created on the first read, kept
// until unloaded.
class AAA_frm_Suport : public QWidget {
    Q_OBJECT
public:
    static AAA_frm_Suport* instancia();
    static bool existe();
    static void descarregar();
    // The picture of a control ("picOk"); a null pixmap for an unknown name.
    static QPixmap imagem(const QString& nomeControlo);
    // Loads into the named picture the one kept in a column of the first row
    // that `condicao` picks ("?" for each value in `params`). A row without
    // it clears the picture; a failure leaves it. False for an unknown name
    // or a failure.
    static bool lerImagem(const QString& nomeControlo, db::Ligacao& lig, const QString& tabela,
                          const QString& campo, const QString& condicao, const QVariantList& params = {});
    // Stores the picture file in that column and shows it in the named picture.
    static bool gravarImagem(const QString& nomeControlo, const QString& ficheiro, db::Ligacao& lig,
                             const QString& tabela, const QString& campo, const QString& condicao,
                             const QVariantList& params = {});
    // Does nothing; answers an empty value.
    QVariant CarregaImagemViatura();

    QTextEdit* rtfTEMP; // scratch rich text
    DialogoFicheiros* dlgFiles;
    ControloZip* Zip;
    ControloUnZip* UnZip;

private:
    explicit AAA_frm_Suport(QWidget* parent = nullptr);
};
