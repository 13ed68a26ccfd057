/*
 * Runs at start and reads the company's sending modes. When invoices go through the web service
 * (ModoEnvioAT 1) or transport documents use reporting mode 2, it makes sure the tax authority's
 * public-key certificate and the client certificate are installed, installing each one from the
 * certificate folder when its serial number is not found. Timeout and clock synchronization are
 * set only when the internet is reachable. The first certificate that can be neither found nor
 * installed ends the check with one critical message holding the installer's error; otherwise a
 * missing connection is warned about.
 */
#include "fiscal/CertificadosAT.h"

#include "core/CaixaMensagem.h"
#include "core/KilmoConsultas.h"
#include "core/Sessao.h"
#include "fiscal/ComponenteAT.h"
#include "fiscal/WSFacturasAT.h"
#include "session/Segredos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace Updates {
namespace {
const QString kPublica = "ChavePublicaAT.cer";
const QString kCliente = "TarvoWS_AT_2014.pfx";
using ComponenteAT::kSerieCliente;
using ComponenteAT::kSeriePublica;
using ComponenteAT::kSerieTestes;
// Inside the development environment only (never in the built program).
constexpr bool kAmbienteDesenvolvimento = false;
const QString kTestes = "TestesWebServices.pfx";

// Reads a leading signed integer after blanks; anything else gives 0. The match is cut to nine
// characters before toInt, so "  12abc" gives 12 and "x" gives 0.
int numero(const QString& t) {
    static const QRegularExpression re(R"(^\s*([-+]?\d+))");
    const auto m = re.match(t);
    return m.hasMatch() ? m.captured(1).left(9).toInt() : 0;
}
QString comBarra(QString p) { return p.endsWith('/') ? p : p + "/"; }
} // namespace

QString pastaCertificados(const QString& pastaPrograma) {
    const QString windir = qEnvironmentVariable("WinDir");
    if (!windir.isEmpty()) {
        // SysWOW64 is tried before System32, and the first one holding the public-key file is
        // used.
        for (const char* sub : {"SysWOW64", "System32"}) {
            const QString p = comBarra(windir) + sub;
            if (QFileInfo::exists(p + "/" + kPublica)) return comBarra(p);
        }
    }
    return comBarra(pastaPrograma);
}

void Verifica_Certificados_AT() {
    const int modoFacturas = numero(Procura_Campo("ParamGeral", "ModoEnvioAT", "", "", QString(), ConnEmpresa));
    const int modoTransporte = numero(Procura_Campo("ParamGeral", "Transp_ModoReporte", "", "", QString(), ConnEmpresa));
    // Nothing is checked unless at least one of the two modes uses the web service.
    if (modoFacturas != 1 && modoTransporte != 2) return;

    const QString pasta = pastaCertificados(QCoreApplication::applicationDirPath());
    WSFacturasAT ws;
    QString erro;
    const auto falhou = [&] {
        CaixaMensagem::mostrarComTitulo("Verificação de Certificados para Envio de Documentos à AT",
                                        "Foram detetados erros nos certificados:\r" + erro +
                                            "\rNão será possível o envio dos documentos diretamente à AT",
                                        "critico");
    };
    if (ws.LigacaoInternet()) {
        int32_t tempo = numero(Procura_Campo("ParamGeral", "Saft_WebTimeOut", "", "", QString(), ConnEmpresa));
        ws.DefineTimeOut(tempo);
        ws.SincronizaDataHora();
    }
    // An install that fails fills erro, which falhou shows before the check ends.
    if (!ws.CertificadoInstalado(kSeriePublica, 4) && !ws.InstalaCertificado(pasta + kPublica, "", false, 4, erro))
        return falhou();
    if (kAmbienteDesenvolvimento) {
        if (!ws.CertificadoInstalado(kSerieTestes, 1) &&
            !ws.InstalaCertificado(pasta + kTestes, Segredos::ler("PasswordCertificadoTestes", "PROVAnetclienta"),
                                   false, 1, erro))
            return falhou();
    } else if (!ws.CertificadoInstalado(kSerieCliente, 1) &&
               !ws.InstalaCertificado(pasta + kCliente,
                                      Segredos::ler("PasswordCertificadoAT", "qorvmeb&738?615!903@"), false, 1, erro)) {
        return falhou();
    }
    // The connection is asked again after the installs, so the warning shows the state at the end
    // of the check.
    if (!ws.LigacaoInternet())
        CaixaMensagem::mostrarComTitulo("Verificação de Ligação à Internet.",
                                        "O envio dos documentos diretamente para o portal da AT só será possível "
                                        "quando existir uma ligação à internet activa!",
                                        "critico");
}
} // namespace Updates
