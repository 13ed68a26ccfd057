#pragma once
// Latitude, longitude and altitude of a client address: free texts of up to
// 20 characters, handed back as typed only on "Continua&r".
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

class frmLocalizacaoGeografica : public QDialog {
    Q_OBJECT
public:
    explicit frmLocalizacaoGeografica(QWidget* parent = nullptr);
    // Shows the three values; on confirmation they receive the fields' texts.
    static void Abrir(QString& strLatitude, QString& strLongitude, QString& strAltitude);

    QLineEdit* txtLatitude;
    QLineEdit* txtLongitude;
    QLineEdit* txtAltitude;
    QPushButton* cmdContinuar;
    QPushButton* cmdCancelar;

private:
    bool m_confirmado = false;
};
