/*
 * Start-up helpers. They parse the outside updater's "<@>" command line into the session's server,
 * login and password, and write the version marker file on "ACT_CHK". They also take a per-user
 * lock file so only one copy runs, and set strSimbolo.
 */
#include "session/Arranque.h"

#include "core/ParametrosEmpresa.h"
#include "core/Sessao.h"
#include "session/Versoes.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace Arranque {

QString ficheiroMarca(const QString& programa) {
    // Version 1.2.3 of "P" gives "P0102003.txt"; rightJustified pads on the left and does not cut
    // a longer number.
    return programa + QString::number(Versao::kMaior).rightJustified(2, u'0') +
           QString::number(Versao::kMenor).rightJustified(2, u'0') +
           QString::number(Versao::kRevisao).rightJustified(3, u'0') + ".txt";
}

Linha Le_Linha_Comando(const QString& linhaDada, const QString& pastaPrograma, QString* erro) {
    const QString linha = linhaDada.trimmed();
    if (!linha.startsWith("<@>")) return Linha::Normal;
    const QStringList campos = linha.mid(3).split("<@>");
    // A field the line lacks reads as empty.
    const auto campo = [&](int i) { return i < campos.size() ? campos[i] : QString(); };
    if (campos.size() > 2) {
        bool ok = false;
        // The third field is checked only when present, after trimming, against the range -32768
        // to 32767, so "40000" gives Erro.
        campo(2).trimmed().toShort(&ok);
        if (!ok) {
            if (erro) *erro = QString("O valor \"%1\" não é um número inteiro válido.").arg(campo(2));
            return Linha::Erro;
        }
    }
    strSessaoServidor = campo(1);
    strSessaoLogin = campo(3);
    strSessaoPassword = campo(4);
    if (campo(0).toUpper() == "ACT_CHK") {
        QFile f(QDir(pastaPrograma).filePath(ficheiroMarca(Programa::nome())));
        // The marker is created empty, or truncated if it exists; a failure to open it is ignored
        // and the answer is still PedidoAtualizador.
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.close();
    }
    return Linha::PedidoAtualizador;
}

std::unique_ptr<QLockFile> instanciaUnica(const QString& programa) {
    QString pasta = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (pasta.isEmpty()) pasta = QDir::tempPath();
    QDir().mkpath(pasta);
    auto trinco = std::make_unique<QLockFile>(QDir(pasta).filePath(programa + ".instancia.lock"));
    // A stale-lock time of 0 means the lock is never treated as stale by age, and tryLock(0)
    // returns at once without waiting.
    trinco->setStaleLockTime(0);
    if (!trinco->tryLock(0)) return nullptr;
    return trinco;
}

void valoresIniciais() { strSimbolo = "%"; }

} // namespace Arranque
