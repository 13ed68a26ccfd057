#include "app/Demonstracao.h"
#include "app/Programa.h"
#include "core/CaixaMensagem.h"
#include "session/Arranque.h"
#include "session/Versoes.h"

#include <QApplication>
#include <QCommandLineParser>
#include <clocale>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C"); // numbers never take the desktop's decimal comma
    QApplication::setApplicationName("WTarvoTmn");
    QApplication::setApplicationVersion(Versao::pontuada());
    std::setlocale(LC_NUMERIC, "C");
    Programa::ligarServicos();

    // Requests of the outside updater end the program here.
    QString erro;
    switch (Arranque::Le_Linha_Comando(QApplication::arguments().mid(1).join(' '), QApplication::applicationDirPath(),
                                       &erro)) {
    case Arranque::Linha::Erro:
        CaixaMensagem::mostrar("Não foi possível abrir a Entidade Seleccionada\r" + erro, "critico");
        return 0;
    case Arranque::Linha::PedidoAtualizador:
        return 0;
    case Arranque::Linha::Normal:
        break;
    }

    QCommandLineParser cl;
    QCommandLineOption demo("demo", "Servidor embutido de demonstração (criado na primeira execução).", "pasta");
    cl.addOption(demo);
    cl.addHelpOption();
    cl.process(app);

    const auto trinco = Arranque::instanciaUnica(Programa::nome());
    if (!trinco) {
        CaixaMensagem::mostrar("Só pode iniciar uma instância da aplicação de cada vez!", "critico");
        return 0;
    }
    Arranque::valoresIniciais();

    if (cl.isSet(demo)) {
        auto r = Demonstracao::preparar(cl.value(demo));
        if (!r.ok) {
            std::fprintf(stderr, "Não foi possível preparar o servidor de demonstração: %s\n", qPrintable(r.erro));
            return 1;
        }
        if (r.criado)
            std::printf("Servidor de demonstração criado em %s\nEmpresa: %s  Login: %s  Password: %s\n"
                        "(a password só é mostrada agora; guarde-a)\n",
                        qPrintable(cl.value(demo)), qPrintable(Demonstracao::kEmpresa),
                        qPrintable(Demonstracao::kLogin), qPrintable(r.password));
        std::fflush(stdout);
    }
    return Programa::executar(app);
}
