#include "app/Programa.h"
#include "app/Demonstracao.h"

#include "core/CaixaMensagem.h"
#include "core/EDivSistema.h"
#include "core/KilmoServidorEntrada.h"
#include "core/ProcedimentosEmbutidos.h"
#include "backup/frmSegurancas.h"
#include "core/Sessao.h"
#include "documents/ControloImpressao.h"
#include "documents/PrintDoc_2004.h"
#include "entities/frmMoradas.h"
#include "fiscal/CertificadosAT.h"
#include "fiscal/frmTabTipoMovAltera2013.h"
#include "lookups/Motor.h"
#include "partner/ImpressoraCPrinter.h"
#include "partner/Parceiro.h"
#include "partner/TabelasTmn.h"
#include "exchange/DocumentoImpressoTCN.h"
#include "exchange/TarvoComNet.h"
#include "printing/FilaTCN.h"
#include "printing/frmPrintDlg.h"
#include "rules/MudancaTiposPOS.h"
#include "platform/Definicoes.h"
#include "session/Arranque.h"
#include "session/Fluxo.h"
#include "session/Ganchos.h"
#include "session/Login.h"
#include "session/LogGeral.h"
#include "session/Versoes.h"
#include "ui/JanelasPrompt.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPainter>
#include <QTranslator>
#include <clocale>
#include <cstdio>

namespace {
// The direct entry lets a user in on the checks of login and opens the
// session's main window.
class VerificacaoSessao : public Kilmo::VerificacaoEntrada {
public:
    bool permitirEntrada() override {
        const QString codigo = strSessaoUtilizador.trimmed();
        if (Login::exigeNovaPassword(codigo)) {
            CaixaMensagem::mostrar("O Utilizador " + strSessaoLogin.toUpper() +
                                       " tem de mudar a password: entre pela janela de Login.",
                                   "exclamacao");
            return false;
        }
        return Login::direitoAoPrograma(codigo);
    }
    void mostrarMenuPrincipal() override { Fluxo::mostrarMenu(); }
};

// A start-up failure: shown in a window; the program then ends with `estado`.
int falhaArranque(const QString& texto, int estado = 1) {
    CaixaMensagem::mostrar(texto, "critico");
    return estado;
}
} // namespace

namespace Programa {

QIcon icone() {
    // Never destroyed: its pixmaps outlive no application object.
    static const QIcon* i = [] {
        auto* desenhado = new QIcon;
        for (int lado : {16, 24, 32, 48, 64, 128, 256}) {
            QPixmap p(lado, lado);
            p.fill(Qt::transparent);
            QPainter pintor(&p);
            pintor.setRenderHint(QPainter::Antialiasing);
            pintor.setPen(Qt::NoPen);
            pintor.setBrush(QColor(0x1f, 0x5f, 0x8b));
            pintor.drawRoundedRect(QRectF(0, 0, lado, lado), lado / 6.0, lado / 6.0);
            pintor.setBrush(QColor(0xf2, 0xa9, 0x00));
            pintor.drawRect(QRectF(lado * 0.2, lado * 0.68, lado * 0.6, lado * 0.1));
            QFont letra("DejaVu Sans");
            letra.setBold(true);
            letra.setPixelSize(int(lado * 0.42));
            pintor.setFont(letra);
            pintor.setPen(Qt::white);
            pintor.drawText(QRectF(0, lado * 0.1, lado, lado * 0.55), Qt::AlignCenter, "WT");
            desenhado->addPixmap(p);
        }
        return desenhado;
    }();
    return *i;
}

QStringList carregarTraducoes(QApplication& app, const QString& pastaDada) {
    const QString pasta = pastaDada.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : pastaDada;
    QStringList carregados;
    const auto instalar = [&](const QString& catalogo) {
        auto* t = new QTranslator(&app);
        if (t->load(catalogo, pasta) && QApplication::installTranslator(t))
            carregados.append(QFileInfo(t->filePath()).completeBaseName());
        else
            delete t;
    };
    // Installed first, asked last: Brazilian Portuguese only for the texts
    // that the catalogues of Portugal leave in English.
    if (QFileInfo::exists(QDir(pasta).filePath("qtbase_pt_BR.qm"))) instalar("qtbase_pt_BR");
    // The search drops the country when no such file exists: qt_pt, qtbase_pt.
    for (const char* catalogo : {"qt_pt_PT", "qtbase_pt_PT"}) instalar(catalogo);
    return carregados;
}

void ligarServicos() {
    JanelasPrompt::instalar();
    ProcedimentosEmbutidos::registar();
    EDiv::instalarSeletorPasta([](QWidget* dono, const QString& titulo) {
        return QFileDialog::getExistingDirectory(dono, titulo);
    });
    Ganchos::instalarVerificacaoCertificados(&Updates::Verifica_Certificados_AT);
    Lookups::instalarJanelas();
    // The client and supplier address windows, browsed from their lookups.
    Moradas::instalarJanelas();
    // The partner's two tables, created by the main window at every opening.
    Ganchos::instalarCriacaoTabelas([](db::Ligacao& lig, QStringList* falhas) { return Tmn::CriarTabelas(lig, falhas); });
    // The partner windows, opened from the main menu by form name.
    for (const char* nome : {"frmTmn_TabTipoMov", "frmTmn_Clientes", "frmTmn_Produtos", "frmTmn_Armazens",
                             "frmTmn_Fornecedores", "frmTmn_Exportacao", "frmImpTmn_TabTipoMov",
                             "frmImpTmn_Clientes", "frmImpTmn_Produtos", "frmImpTmn_Armazens",
                             "frmImpTmn_Fornecedores"}) {
        const QString forma = nome;
        Ganchos::registarJanela(forma, [forma](QWidget* pai) { return Tmn::CriarFormulario(forma, pai); });
    }
    // The partner-code listings print through cPrinter (preview or printer).
    Tmn::setFabricaImpressora([] { return std::make_unique<Tmn::ImpressoraCPrinter>(); });
    // The printer choice runs its own dialog and leaves nothing to show.
    Ganchos::registarJanela("frmPrintDlg", [](QWidget*) -> QWidget* {
        frmPrintDlg().ShowPrinters();
        return nullptr;
    });
    // A document printed for the exchange queue is filed as a message with
    // its PDF attached.
    impressao::instalarFilaTCN([](const impressao::PedidoTCN& p, QString& erro) {
        return DocumentoImpressoTCN::arquivar(TarvoComNet::instancia(), p, erro);
    });
    // The backup offered on the user's schedule at entry and at exit.
    Ganchos::instalarVerificacaoCopias(&frmSegurancas::Abrir);
    Tmn::setRegistoErros([](const QString& mensagem) { LogGeral::Regista_Erro(mensagem, ConnEmpresa); });
    // The day-switch rule of 2013 opens the movement-type wizard through its entry.
    Kilmo::instalarArranqueMigracaoTipos(&frmTabTipoMovAltera2013::ShowFormArranque);
    // The direct entry into the main window applies the login's checks.
    static VerificacaoSessao verificacao;
    Kilmo::instalarVerificacaoEntrada(&verificacao);
    // Commercial documents print only after the layout and signature checks.
    documentos::PrintDoc_2004::setVerificaImpressao([](bool mensagens, const QString& tipo, const QString& numero,
                                                       const QString& ano, const QString& layout) {
        return Assinatura::Pode_Imprimir_Documento_bln(mensagens, tipo, numero, ano, layout);
    });
}

int executar(QApplication& app) {
    Fluxo::mostrarSelecao();
    return app.exec();
}

int principal(QApplication& app, const QStringList& argumentos) {
    std::setlocale(LC_NUMERIC, "C"); // numbers never take the desktop's decimal comma
    QApplication::setApplicationName("WTarvoTmn");
    QApplication::setApplicationVersion(Versao::pontuada());
    std::setlocale(LC_NUMERIC, "C");
    if (picIconePrograma.isNull()) picIconePrograma = icone();
    QApplication::setWindowIcon(picIconePrograma);
    carregarTraducoes(app);

    // Requests of the outside updater end the program here.
    QString erro;
    switch (Arranque::Le_Linha_Comando(argumentos.mid(1).join(' '), QApplication::applicationDirPath(), &erro)) {
    case Arranque::Linha::Erro:
        return falhaArranque("Não foi possível abrir a Entidade Seleccionada\r" + erro);
    case Arranque::Linha::PedidoAtualizador:
        return 0;
    case Arranque::Linha::Normal:
        break;
    }

    QCommandLineParser cl;
    QCommandLineOption demo("demo", "Servidor embutido de demonstração (criado na primeira execução).", "pasta");
    cl.addOption(demo);
    const QCommandLineOption ajuda = cl.addHelpOption();
    if (!cl.parse(argumentos)) return falhaArranque("A linha de comando não é válida: " + cl.errorText());
    if (cl.isSet(ajuda)) cl.showHelp(); // prints the options and ends the program

    const auto trinco = Arranque::instanciaUnica(Programa::nome());
    if (!trinco) return falhaArranque("Só pode iniciar uma instância da aplicação de cada vez!");
    Arranque::valoresIniciais();
    // A settings file that cannot be read is named; the start goes on
    // without it and never writes over it.
    for (const QString& aplicacao : {Programa::nome(), QString("WQuorvant")})
        if (const QString problema = Definicoes::problema(aplicacao); !problema.isEmpty())
            CaixaMensagem::mostrar(problema, "exclamacao");

    if (cl.isSet(demo)) {
        const auto r = Demonstracao::preparar(cl.value(demo));
        if (!r.ok) return falhaArranque("Não foi possível preparar o servidor de demonstração.\r" + r.erro);
        if (!r.aviso.isEmpty()) CaixaMensagem::mostrar(r.aviso, "exclamacao");
        if (r.criado)
            std::printf("Servidor de demonstração criado em %s\nEmpresa: %s  Login: %s  Password: %s\n"
                        "(a password só é mostrada agora; guarde-a)\n",
                        qPrintable(cl.value(demo)), qPrintable(Demonstracao::kEmpresa),
                        qPrintable(Demonstracao::kLogin), qPrintable(r.password));
        std::fflush(stdout);
    }
    const int estado = executar(app);
    // The connections close, and the icon's pixmaps go, while everything
    // they use still exists.
    Login::fecharLigacoes();
    picIconePrograma = QIcon();
    return estado;
}
} // namespace Programa
