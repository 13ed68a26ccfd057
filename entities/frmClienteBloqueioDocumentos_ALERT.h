#pragma once
// The alert shown when a movement for a client with overdue documents is
// refused: a blinking headline, the refusal and the client's name, and, for a
// client that names an authorised user, the unblocking by that user's
// password.
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdint>
#include <optional>

class frmClienteBloqueioDocumentos_ALERT : public QDialog {
    Q_OBJECT
public:
    explicit frmClienteBloqueioDocumentos_ALERT(QWidget* parent = nullptr);
    // 1 when the authorised user's password unblocked the movement, else 0.
    static int16_t Mensagem_Vencimentos_int(const QString& strMensagem1, const QString& Mensagem2,
                                            const QString& Cliente);

    QLabel* lblMensagem1;
    QLabel* lblMensagem2;
    QPushButton* cmdOk;
    QPushButton* cmdDesbloquear;
    QGroupBox* fraControlo;
    QLabel* lblUtilizadorCodigo;
    QLabel* lblUtilizadorLogin;
    QLineEdit* txtPassword;
    QPushButton* cmdConfirma;
    QTimer* tmrMensagem;

    void desbloquear();
    void confirmar();
    int16_t resultado() const { return m_resultado; }

private:
    void preparar(const QString& strMensagem1, const QString& Mensagem2, const QString& Cliente);
    QString m_cliente;
    int16_t m_resultado = 0;
};

namespace Moradas {
// Whether `digitada` is the stored password of user `utilizador` (deciphered,
// both trimmed and compared without case); nothing when the user has no row.
// A blank stored password never matches.
std::optional<bool> passwordAutorizada(const QString& utilizador, const QString& digitada);
// The client's authorised user, trimmed ("" for none or no client).
QString utilizadorAutorizado(const QString& cliente);
} // namespace Moradas
