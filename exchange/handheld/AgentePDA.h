#pragma once
// The server job that prepares a salesman's hand-held tables, and the clock
// the export run waits on. The program's agent starts the job through SQL
// Server Agent; the embedded engine has no agent, so there the run reads the
// tables as they are. Tests install an agent of their own.
#include <QString>

namespace PDA {

class AgenteServidor {
public:
    enum class Inicio {
        Iniciado,  // the job was started: wait for it
        SemAgente, // no agent to start it: read the tables as they are
        Falhou     // the start failed: `erro` says why
    };
    virtual ~AgenteServidor() = default;
    virtual Inicio iniciar(const QString& nomeJob, QString& erro) = 0;
    // Waits `segundos`, letting the windows live; returns early when `parar`
    // becomes true.
    virtual void esperar(int segundos, const bool& parar) = 0;
    // Milliseconds of the clock the wait is bounded on.
    virtual qint64 agoraMs() = 0;
};

// The agent in use: the installed one, or the program's own.
AgenteServidor& agente();
// Installs an agent (nullptr: back to the program's own).
void instalarAgente(AgenteServidor* a);

// How long the run waits for the job, in minutes: the setting
// "EsperaJobPDAMinutos" of the section "TarvoComNet" (10 when absent or not a
// positive number).
int esperaMaximaMinutos();

} // namespace PDA
