#pragma once
// The program's version against the company database's (table Actualiza),
// the outside updater and the connection test of the main window.
#include "platform/db/Db.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace Versao {
inline constexpr int kMaior = 1;
inline constexpr int kMenor = 0;
inline constexpr int kRevisao = 0;
// The twelve digits of the program's version: major, minor and revision, four each.
QString texto();
// "1.0.0"
QString pontuada();

// Result codes of the comparison.
enum : int16_t { Igual = 1, SemVersao = 0, BaseAntiga = -1, ProgramaAntigo = -2 };
// Compares the stored version (trimmed; twelve digits or three numbers joined
// by points) with the program's, group by group as numbers. An empty or
// malformed value is SemVersao: it never asks for the program to be updated.
int16_t comparar(const QString& versaoBase);
} // namespace Versao

// Where the version check connects: the candidate company of company
// selection, before the session takes it, or the session's own.
struct DestinoVersao {
    QString servidor, login, password, tipo, empresa;
    static DestinoVersao daSessao();
};

// Compares the program's version with the company's. `intResultado` gets the
// result code; untouched when the database does not open. Unless silent, tells
// the user which side must be updated.
bool Verifica_Versao(const DestinoVersao& destino, bool blnModuloPrincipal, bool blnSilencioso,
                     int16_t& intResultado);

// The outside updater. The default one reports that it is not installed.
class Atualizador {
public:
    virtual ~Atualizador() = default;
    virtual bool instalado() const { return false; }
    virtual bool init(const QString& pasta, const QString& programa, int maior, int menor, int revisao) {
        return false;
    }
    virtual bool ProcessaUpdates(bool a, bool b, bool c) { return false; }
    virtual void VerificaNovasActualizacoes(bool& novas, bool& ind2, bool& ind3, QString& versao) {}
};
void instalarAtualizador(std::unique_ptr<Atualizador> a);

// Runs the updater; ends the program when it answers that it is updating.
void Actualiza_Aplicativo(bool blnForcado);
// Asks the updater whether a newer version exists; the values stay as given without one.
void Consulta_Novas_Actualizacoes(bool& blnNovasActualizacoes, bool& blnIndicador2, bool& blnIndicador3,
                                  QString& strVersaoDisponivel);
// Ends the program, with its message, when the connection does not answer.
void Verifica_Ligacao_BD(db::Ligacao& conn);

namespace Programa {
// The program's name: the executable's file name without extension.
QString nome();
void definirNome(const QString& n);
// Ends the program at once (no window's closing steps run). Tests replace it.
void terminar();
void instalarTerminar(std::function<void()> f);
} // namespace Programa
