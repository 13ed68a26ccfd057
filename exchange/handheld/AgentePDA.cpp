// The program's agent: SQL Server Agent's sp_start_job, with the job name bound.
#include "exchange/handheld/AgentePDA.h"

#include "core/KilmoLigacao.h"
#include "core/ProgramaCorrente.h"
#include "core/Sessao.h"
#include "platform/Definicoes.h"
#include "platform/db/Db.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace PDA {
namespace {

class AgenteSqlServer : public AgenteServidor {
public:
    Inicio iniciar(const QString& nomeJob, QString& erro) override {
        // Only an ODBC company connection can reach SQL Server Agent; the other engines read the
        // tables as they are.
        if (ConnEmpresa.motor() != db::Motor::Odbc) return Inicio::SemAgente;
        db::Ligacao msdb;
        QString pwd = strSessaoPassword, tipo = strSessaoTipoAutentica;
        // A connection that does not open has shown its own message.
        if (!Kilmo::Abre_Connexao(msdb, strSessaoServidor, QStringLiteral("MSDB"), strSessaoLogin, pwd, QString(), tipo,
                                  120, 60, false))
            return Inicio::SemAgente;
        // sp_start_job returns once the job has started, not when it finishes, so the caller waits
        // separately.
        const bool ok = msdb.executar(QStringLiteral("EXEC msdb.dbo.sp_start_job @job_name = ?"), {nomeJob});
        if (!ok) erro = msdb.lastError().mensagem;
        // The msdb connection is closed on both outcomes.
        msdb.fechar();
        return ok ? Inicio::Iniciado : Inicio::Falhou;
    }
    void esperar(int segundos, const bool& parar) override {
        QElapsedTimer t;
        t.start();
        // Runs a nested event loop every 100 ms so windows repaint and the stop button can set
        // parar; five seconds is about fifty turns.
        while (!parar && t.elapsed() < qint64(segundos) * 1000) {
            QEventLoop ciclo;
            QTimer::singleShot(100, &ciclo, &QEventLoop::quit);
            ciclo.exec();
        }
    }
    qint64 agoraMs() override { return QDateTime::currentMSecsSinceEpoch(); }
};

AgenteServidor* instalado = nullptr;

} // namespace

AgenteServidor& agente() {
    static AgenteSqlServer proprio;
    // An installed agent takes precedence; the program's own agent is built on first use.
    return instalado ? *instalado : proprio;
}

void instalarAgente(AgenteServidor* a) { instalado = a; }

int esperaMaximaMinutos() {
    bool ok = false;
    const int m = Definicoes::GetSetting(ProgramaCorrente::nome(), QStringLiteral("TarvoComNet"),
                                         QStringLiteral("EsperaJobPDAMinutos"), QStringLiteral("10"))
                      .trimmed()
                      .toInt(&ok);
    // "15" gives 15, while "abc", "0" or "-3" give 10.
    return ok && m > 0 ? m : 10;
}

} // namespace PDA
