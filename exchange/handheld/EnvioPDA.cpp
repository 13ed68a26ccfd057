// The hand-held export run: checks the terminal's client, its send order and
// its salesman, starts the server job that fills the salesman's PDA_ tables
// and waits for it (bounded, stoppable), builds the configuration record and
// the records of the file's tables, writes the file and queues it.
#include "core/CaixaMensagem.h"
#include "core/Erros.h"
#include "core/KilmoConsultas.h"
#include "core/KilmoLigacao.h"
#include "core/KilmoProgresso.h"
#include "core/Sessao.h"
#include "exchange/TarvoComNet.h"
#include "exchange/handheld/AgentePDA.h"
#include "exchange/handheld/RegistosPDA.h"
#include "platform/Ficheiros.h"
#include "platform/db/Db.h"
#include "ui/dialogos/frmProcessando.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>
#include <sys/mman.h>
#include <vector>

namespace {

struct FalhaEnvio {
    QString mensagem;
    int numero = 5;
};

// The folder of the written files: private to the user, under the temporary folder.
QString pastaFicheirosPDA() {
    const QString p = QDir::temp().filePath(QStringLiteral("TarvoComNetPDA"));
    QDir().mkpath(p);
    QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return p;
}

// Whether an export for the salesman is under way: the global temporary
// table in TempDB on SQL Server, the named lock on the embedded engine.
// The lock's name on the embedded engine is the table's without "##" (names
// of letters, digits and "_"; other codes go in hexadecimal).
bool exportacaoEmCurso(const QString& vendedor, const QString& baseEmpresa) {
    if (ConnEmpresa.motor() == db::Motor::Embutido) {
        static const QRegularExpression simples(QStringLiteral("^[A-Za-z0-9_]+$"));
        const QString resto = vendedor + baseEmpresa;
        const QString nome = simples.match(resto).hasMatch()
                                 ? QStringLiteral("PDA") + resto
                                 : QStringLiteral("PDA_") + QString::fromLatin1(resto.toUtf8().toHex());
        if (ConnEmpresa.tomarTravao(nome)) {
            ConnEmpresa.libertarTravao(nome);
            return false;
        }
        // Only a lock held elsewhere is an export under way.
        return ConnEmpresa.lastError().tipo == db::TipoErro::ChaveDuplicada;
    }
    const QString nome = QStringLiteral("##PDA") + vendedor + baseEmpresa;
    db::Ligacao tempdb;
    QString pwd = strSessaoPassword, tipo = strSessaoTipoAutentica;
    // A connection that does not open has shown its own message: no busy test.
    if (!Kilmo::Abre_Connexao(tempdb, strSessaoServidor, QStringLiteral("TempDB"), strSessaoLogin, pwd, QString(), tipo,
                              120, 60, false))
        return false;
    const auto v = tempdb.escalar(QStringLiteral("SELECT Name FROM SysObjects WHERE Name=?"), {nome});
    tempdb.fechar();
    return v.has_value();
}

// Room for a table's records. The large middle of it is offered huge pages:
// on a virtual machine every fresh 4 KB page costs a fault, and a file of
// tens of megabytes would pay thousands of them.
void reservar(QByteArray& parte, qsizetype n) {
    parte.reserve(n);
#ifdef MADV_HUGEPAGE
    constexpr quintptr grande = quintptr(2) << 20;
    const quintptr p = quintptr(parte.data());
    const quintptr inicio = (p + grande - 1) & ~(grande - 1);
    const quintptr fim = (p + quintptr(parte.capacity())) & ~(grande - 1);
    if (fim > inicio) madvise(reinterpret_cast<void*>(inicio), fim - inicio, MADV_HUGEPAGE); // only a hint
#endif
}

void mostrar(frmProcessando* f, const QString& texto) {
    f->Label1->setText(texto);
    f->repaint();
    QCoreApplication::processEvents();
}

void avancar(frmProcessando* f, int passos = 1) { f->pgBar->setValue(f->pgBar->value() + passos); }

// Writes the file from its parts under a temporary name in its folder and
// renames it; a link in its place is replaced, never followed.
void escreverFicheiro(const QString& caminho, const std::vector<QByteArray>& partes) {
    QString causa;
    if (!Ficheiros::gravar(caminho, partes, &causa))
        throw FalhaEnvio{QStringLiteral("Não foi possível gravar o ficheiro \"%1\": %2").arg(caminho, causa)};
}

} // namespace

bool TarvoComNet::Enviar_Tabela_Para_TARVO_PDA_bln(QString& strEntidadeDestino, QString& strTransaccaoDestino,
                                                   bool& blnPedidoAutomatico) {
    static bool emCurso = false;
    if (emCurso) {
        QString d = QStringLiteral("Já está em curso um envio de tabelas para PDA. Aguarde que termine."),
                caption = QStringLiteral("TarvoComNet"), opcao = QStringLiteral("Enviar Tabela para TARVO");
        PesquisaTabelas::Erros(0, d, caption, opcao);
        return false;
    }
    const QString cliente = strEntidadeDestino;
    const QString tipo = strTransaccaoDestino;
    const bool automatico = blnPedidoAutomatico;

    if (cliente.trimmed().isEmpty()) return false;
    const QString endereco = Procura_Campo(QStringLiteral("Clientes"), QStringLiteral("ID_TarvoComNet"),
                                           QStringLiteral("Codigo"), cliente);
    if (endereco.trimmed().isEmpty()) return false;

    // The send order: the first key that begins with "PDA" and ends with the
    // client's code, read literally.
    {
        QString codigo = cliente;
        codigo.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
        db::Recordset rs = ConnEmpresa.abrirRs(
            ConnEmpresa.dialecto().limitar(
                QStringLiteral("SELECT Automatico FROM TarvoComNetTabelasEnviar%1 WHERE Chave LIKE ? ESCAPE '\\' "
                               "ORDER BY NumRegisto")
                    .arg(ConnEmpresa.dialecto().semBloqueio()),
                1),
            {QStringLiteral("PDA%") + codigo});
        if (!rs.aberto() || rs.eof()) return false;
        const bool soManual = !rs.nulo(0) && rs.texto(0) == u"N";
        rs.fechar();
        if (soManual && automatico) {
            Kilmo::prgMenu(false, 0);
            return false;
        }
    }

    const QString vendedor =
        Procura_Campo(QStringLiteral("Clientes"), QStringLiteral("Vendedor"), QStringLiteral("Codigo"), cliente);
    if (vendedor.trimmed().isEmpty()) return false;
    if (Procura_Campo(QStringLiteral("PDA_Config"), QStringLiteral("Vendedor"), QStringLiteral("Vendedor"), vendedor)
            .trimmed()
            .isEmpty())
        return false;
    const QString baseEmpresa = QStringLiteral("Quorvant") + strSessaoEmpresa;
    if (exportacaoEmCurso(vendedor, baseEmpresa)) return false;

    emCurso = true;
    // What an earlier run killed before the rename of its file left.
    {
        QStringList nomes;
        for (const PDA::FicheiroPDA& f : PDA::ficheirosPDA()) nomes << QString::fromLatin1(f.nome);
        Ficheiros::removerRestos(pastaFicheirosPDA(), nomes, QDateTime::currentDateTime());
    }
    bool resultado = false;
    Ampulheta ampulheta;
    frmProcessando* f = frmProcessando::instancia();
    f->pgMin(0);
    f->pgMax(16);
    f->ShowForm();
    f->pgBar->setValue(0);
    f->setWindowTitle(QStringLiteral("Enviando dados para PDA via TCN (Vendedor->") + vendedor + QStringLiteral(")"));
    mostrar(f, QStringLiteral("Preparando Informação (Job)"));

    const auto linhaConfig = [&]() {
        return ConnEmpresa.escalar(QStringLiteral("SELECT Vendedor FROM PDA_Config%1 WHERE Vendedor=?")
                                       .arg(ConnEmpresa.dialecto().semBloqueio()),
                                   {vendedor});
    };

    try {
        // The job, and the wait for its end: the salesman's PDA_Config row
        // comes back when it has finished.
        PDA::AgenteServidor& ag = PDA::agente();
        QString erro;
        const QString job = baseEmpresa + QStringLiteral(" - Export to PDA - (Vendedor ") + vendedor + QStringLiteral(")");
        const auto inicio = ag.iniciar(job, erro);
        if (inicio == PDA::AgenteServidor::Inicio::Falhou)
            throw FalhaEnvio{QStringLiteral("O trabalho \"%1\" do servidor não arrancou:\n%2").arg(job, erro)};
        if (inicio == PDA::AgenteServidor::Inicio::Iniciado) {
            bool parar = false;
            QPushButton botao(QStringLiteral("Parar"), f);
            QObject::connect(&botao, &QPushButton::clicked, [&parar] { parar = true; });
            botao.setObjectName(QStringLiteral("cmdPararPDA"));
            botao.adjustSize();
            botao.move(f->width() - botao.width() - 8, f->height() - botao.height() - 8);
            botao.show();
            const int minutos = PDA::esperaMaximaMinutos();
            const qint64 limite = ag.agoraMs() + qint64(minutos) * 60 * 1000;
            for (;;) {
                ag.esperar(5, parar);
                if (parar)
                    throw FalhaEnvio{QStringLiteral("A espera pelo trabalho \"%1\" foi interrompida: nada foi enviado.")
                                         .arg(job)};
                const auto v = linhaConfig();
                if (!v && !ConnEmpresa.lastError().ok())
                    throw FalhaEnvio{ConnEmpresa.lastError().mensagem, ConnEmpresa.lastError().nativo};
                if (v) break;
                if (ag.agoraMs() >= limite)
                    throw FalhaEnvio{QStringLiteral("O trabalho \"%1\" do servidor não terminou em %2 minutos: nada "
                                                    "foi enviado.")
                                         .arg(job)
                                         .arg(minutos)};
            }
        }

        const PDA::FicheiroPDA* ficheiro = PDA::ficheiroDoTipo(tipo);
        const QString nomeFicheiro = ficheiro ? QString::fromLatin1(ficheiro->nome) : QString();

        const auto lerTabela = [&](const char* tabela, char letra, const PDA::Layout& layout, const char* ordem,
                                   bool todas, QByteArray& buffer) {
            const QString t = QString::fromLatin1(tabela);
            QString sql = QStringLiteral("SELECT * FROM ") + t + ConnEmpresa.dialecto().semBloqueio();
            QVariantList params;
            if (!todas) {
                sql += QStringLiteral(" WHERE Vendedor=?");
                params << vendedor;
            }
            if (ordem) sql += QStringLiteral(" ORDER BY ") + QString::fromLatin1(ordem);
            db::Recordset rs = ConnEmpresa.abrirRs(sql, params);
            if (!rs.aberto())
                throw FalhaEnvio{QStringLiteral("A leitura da tabela %1 falhou:\n%2").arg(t, ConnEmpresa.lastError().mensagem),
                                 ConnEmpresa.lastError().nativo};
            std::vector<int> indices;
            long n = 0;
            for (; !rs.eof(); rs.moveNext()) {
                if (ordem) Kilmo::prgMenu_Value();
                if (auto falha = PDA::acrescentarRegisto(buffer, letra, layout, rs, indices, nomeFicheiro.isEmpty()
                                                                                                  ? QStringLiteral("PDA")
                                                                                                  : nomeFicheiro,
                                                         t, ++n))
                    throw FalhaEnvio{falha->mensagem, falha->mensagem.startsWith(u"Campo com") ? 94 : 5};
                if (ordem == nullptr) break; // one row
            }
            if (!rs.erro().ok()) throw FalhaEnvio{rs.erro().mensagem, rs.erro().nativo};
        };

        mostrar(f, QStringLiteral("Tabela de Configurações"));
        f->pgBar->setValue(1);
        // The file's bytes, Windows-1252: the configuration record, then
        // each step's records in a part of its own, made to its row count
        // so that a large file is never copied as it grows.
        std::vector<QByteArray> partes(1);
        lerTabela(PDA::TabelaConfiguracao, 'A', PDA::layoutConfiguracao(), nullptr, false, partes[0]);

        if (ficheiro) {
            for (const PDA::Passo& p : ficheiro->passos) {
                QString contador;
                // The salesman's rows, also for a table whose records are all its rows.
                const int n = Kilmo::ContaRegistos_lng(QString::fromLatin1(p.tabela), contador,
                                                       QStringLiteral(" and Vendedor=? "), &ConnEmpresa, QString(),
                                                       false, {vendedor});
                avancar(f);
                mostrar(f, QString::fromUtf8(p.legenda) + QString::number(n) + QStringLiteral(")"));
                Kilmo::prgMenu(true, n);
                // Each step's records follow the previous ones in the file.
                QByteArray& parte = partes.emplace_back();
                reservar(parte, qsizetype(n) * PDA::comprimentoRegisto(*p.layout));
                lerTabela(p.tabela, p.letra, *p.layout, p.ordem, p.todasLinhas, parte);
            }
            avancar(f);
            mostrar(f, QStringLiteral("Enviando Ficheiros"));
            // Every record begins with its letter: a file with one is not blank.
            if (std::any_of(partes.begin(), partes.end(), [](const QByteArray& b) { return !b.isEmpty(); })) {
                const QString caminho = QDir(pastaFicheirosPDA()).filePath(nomeFicheiro);
                escreverFicheiro(caminho, partes);
                partes.clear(); // the queue reads the file
                if (QFileInfo::exists(caminho)) {
                    QString numero;
                    // The run's one window tells a refusal, with the file it concerns.
                    SemJanelas semJanelas(*this);
                    resultado = Gera_Ficheiro_bln(tipo, QString(), numero, QString(), QString(),
                                                  QString::fromUtf8(ficheiro->descricao), endereco, QStringLiteral("C"),
                                                  false, caminho, nomeFicheiro, QString(), QString(), QString());
                    if (!resultado) throw FalhaEnvio{ficheiroForaDaFila(nomeFicheiro)};
                }
            }
            f->pgBar->setValue(f->pgBar->maximum());
            mostrar(f, QStringLiteral("Fim de Envio"));
        }
    } catch (const FalhaEnvio& falha) {
        QString d = falha.mensagem, caption = QStringLiteral("TarvoComNet"), opcao = QStringLiteral("Enviar Tabela para TARVO");
        PesquisaTabelas::Erros(falha.numero, d, caption, opcao);
    }
    f->UnloadForm();
    QCoreApplication::processEvents();
    Kilmo::prgMenu(false, 0);
    emCurso = false;
    return resultado;
}
