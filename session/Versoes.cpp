/*
 * Formats and compares the program's version and checks it against the company database's.
 * `Verifica_Versao` opens a connection of its own, reads Actualiza.Versao, closes the connection
 * and then reports. The outside updater lives in one process-wide slot, which
 * `instalarAtualizador` replaces and each updater call initialises first. `Programa::terminar`
 * either runs an installed hook or exits at once.
 */
#include "session/Versoes.h"

#include "core/CaixaMensagem.h"
#include "core/EDiv.h"
#include "core/KilmoLigacao.h"
#include "core/Sessao.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdlib>

namespace Versao {
QString texto() {
    // With kMaior=1, kMenor=0 and kRevisao=0 the result is "0001"+"0000"+"0000" = "000100000000".
    auto q = [](int n) { return QString::number(n).rightJustified(4, u'0'); };
    return q(kMaior) + q(kMenor) + q(kRevisao);
}
QString pontuada() { return QString("%1.%2.%3").arg(kMaior).arg(kMenor).arg(kRevisao); }

// Groups are compared left to right and the first difference decides. "1.0.5" against 1.0.0 gives
// ProgramaAntigo, "000100000000" gives Igual, and "abc" gives SemVersao.
int16_t comparar(const QString& versaoBase) {
    const QString v = versaoBase.trimmed();
    static const QRegularExpression doze(R"(^(\d{4})(\d{4})(\d{4})$)");
    static const QRegularExpression pontos(R"(^(\d{1,4})\.(\d{1,4})\.(\d{1,4})$)");
    auto m = doze.match(v);
    // The twelve-digit form is tried first and the dotted form only when it fails.
    if (!m.hasMatch()) m = pontos.match(v);
    if (!m.hasMatch()) return SemVersao;
    const int base[3] = {m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()};
    const int prog[3] = {kMaior, kMenor, kRevisao};
    for (int i = 0; i < 3; ++i) {
        if (base[i] > prog[i]) return ProgramaAntigo;
        if (base[i] < prog[i]) return BaseAntiga;
    }
    return Igual;
}
} // namespace Versao

DestinoVersao DestinoVersao::daSessao() {
    return {strSessaoServidor, strSessaoLogin, strSessaoPassword, strSessaoTipoAutentica, strSessaoEmpresa};
}

bool Verifica_Versao(const DestinoVersao& d, bool blnModuloPrincipal, bool blnSilencioso, int16_t& intResultado) {
    db::Ligacao lig;
    QString pw = d.password, tipo = d.tipo;
    // A blank company or a failed connection returns false before `intResultado` is written, so
    // the caller's value stays.
    if (d.empresa.trimmed().isEmpty() ||
        !Kilmo::Abre_Connexao(lig, d.servidor, "Quorvant" + d.empresa, d.login, pw, QString(), tipo, 15, 15, true))
        return false;
    QString versao;
    // A failed query, a missing row or a NULL leaves `versao` empty, which compares as SemVersao.
    if (auto v = lig.escalar("SELECT Versao FROM Actualiza"); v && v->isValid() && !v->isNull()) versao = v->toString();
    lig.fechar();

    intResultado = Versao::comparar(versao);
    // Silent mode skips every message and only reports whether the versions are equal.
    if (blnSilencioso) return intResultado == Versao::Igual;
    const QString s = blnModuloPrincipal ? " do Módulo Principal" : "";
    const QString m1 = "A Versão do Aplicativo Requer que seja efectuada a Actualização de Base de Dados!";
    switch (intResultado) {
    case Versao::SemVersao:
        CaixaMensagem::mostrarComTitulo("Atenção:", m1, "exclamacao");
        break;
    case Versao::ProgramaAntigo:
        CaixaMensagem::mostrarComTitulo("Atenção:", "A Versão do Aplicativo Encontra-se Desactualizada!", "exclamacao");
        CaixaMensagem::mostrarComTitulo(
            "Informação:",
            "A Versão deste Aplicativo é [" + Versao::pontuada() + "].\r\n" +
                "Pesquise na Gestão de Actualizações Automáticas (WQuorUpdates),\r\n"
                "por Opções\\Actualizações do Serviço ou Reinicie o seu Computador.",
            "informacao");
        break;
    case Versao::BaseAntiga:
        CaixaMensagem::mostrarComTitulo("Atenção:", m1, "exclamacao");
        if (!d.empresa.isEmpty())
            CaixaMensagem::mostrarComTitulo("Informação:",
                                            "Recomendamos que Actualize Todas as Bases de Dados:\rNa Selecção de Empresas" +
                                                s + ", Execute Utilitários -> Actualizar Todas as Empresas.",
                                            "informacao");
        else
            CaixaMensagem::mostrarComTitulo(
                "Atenção:", "Na Selecção de Empresas" + s + ", Execute Utilitários -> Actualizar Todas as Empresas.",
                "informacao");
        break;
    default:
        break;
    }
    return intResultado == Versao::Igual;
}

namespace {
// A function-local static, so the default updater exists from the first use without any
// installation.
std::unique_ptr<Atualizador>& atualizador() {
    static std::unique_ptr<Atualizador> a = std::make_unique<Atualizador>();
    return a;
}
// Called before each updater call. It is false, and nothing else runs, when the updater says it is
// not installed.
bool iniciar(Atualizador& a) {
    return a.instalado() && a.init(QCoreApplication::applicationDirPath(), Programa::nome(), Versao::kMaior,
                                   Versao::kMenor, Versao::kRevisao);
}
} // namespace

void instalarAtualizador(std::unique_ptr<Atualizador> a) {
    // A null argument puts back the default updater rather than leaving the slot empty.
    atualizador() = a ? std::move(a) : std::make_unique<Atualizador>();
}

// Forced: a single call, and the program ends when it answers true. Otherwise the first call
// ending the program stops everything; if not, the updater is initialised again before a third,
// differently flagged call.
void Actualiza_Aplicativo(bool blnForcado) {
    Atualizador& a = *atualizador();
    if (!iniciar(a)) return;
    if (blnForcado) {
        if (a.ProcessaUpdates(false, true, false)) Programa::terminar();
        return;
    }
    if (a.ProcessaUpdates(true, false, false)) {
        Programa::terminar();
        return;
    }
    if (iniciar(a)) a.ProcessaUpdates(false, false, true);
}

void Consulta_Novas_Actualizacoes(bool& novas, bool& ind2, bool& ind3, QString& versao) {
    Atualizador& a = *atualizador();
    if (iniciar(a)) a.VerificaNovasActualizacoes(novas, ind2, ind3, versao);
}

// Only a failed test acts: the message is shown, the four global connections are closed, and the
// program ends.
void Verifica_Ligacao_BD(db::Ligacao& conn) {
    if (Kilmo::Testa_Connection(conn)) return;
    CaixaMensagem::mostrar("O Aplicativo foi forçado a encerrar enquanto estava em operação.\r\nVai ser encerrado agora.",
                           "critico");
    Kilmo::Fecha_Conneccao(ConnEmpresa);
    Kilmo::Fecha_Conneccao(ConnEmpresa2);
    Kilmo::Fecha_Conneccao(ConnEmpresa3);
    Kilmo::Fecha_Conneccao(ConnContabilidade);
    Programa::terminar();
}

namespace Programa {
namespace {
QString& nomeDefinido() {
    static QString n;
    return n;
}
std::function<void()>& fimInstalado() {
    static std::function<void()> f;
    return f;
}
} // namespace
// A name set through `definirNome` wins. Otherwise "WTarvoTmn.exe" gives "WTarvoTmn", and
// "WTarvoTmn" is also the fallback when the application path is empty.
QString nome() {
    if (!nomeDefinido().isEmpty()) return nomeDefinido();
    const QString f = QCoreApplication::applicationFilePath();
    return f.isEmpty() ? QString("WTarvoTmn") : QFileInfo(f).completeBaseName();
}
void definirNome(const QString& n) { nomeDefinido() = n; }
// An installed hook replaces the exit entirely and returns to its caller. Without one, all C
// streams are flushed and `_Exit(0)` ends the process without running destructors or atexit
// handlers.
void terminar() {
    if (fimInstalado()) {
        fimInstalado()();
        return;
    }
    std::fflush(nullptr);
    std::_Exit(0);
}
void instalarTerminar(std::function<void()> f) { fimInstalado() = std::move(f); }
} // namespace Programa
