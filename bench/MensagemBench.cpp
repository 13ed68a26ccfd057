// Time of a client document message of 20,000 lines built and queued
// (enciphered, in the exchange database's outbound queue) against reading the
// same document and line rows through the connection layer and enciphering a
// text as long as the message. The message must stay within 2 times that.
#include "BaseBench.h"
#include "core/EDivPassword.h"
#include "core/Sessao.h"
#include "exchange/TarvoComNet.h"
#include "platform/db/Db.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

using bench::falha;
using bench::Relogio;
using bench::segundosDesde;

// Number of lines in the document. The size check near the end also depends on it, so the two must
// change together.
constexpr int Linhas = 20'000;
// Each timed figure keeps the best, or lowest, of these rounds.
constexpr int Rondas = 5;
constexpr double RazaoMaxima = 2.0;

// These are the 22 numeric columns of every line. Each is bound as a real at placeholder 2 + its
// index.
const char* const kNumeros[] = {"QuantNormal", "Preco", "PrecoAplicado", "DescontoPer1", "DescontoPer2",
                                "DescontoPer3", "IvaTaxa", "ValorIva", "DescontoPerGeral", "ValDescontoGeral",
                                "ValDesconto1", "ValDesconto2", "ValDesconto3", "TotalDesconto", "ValDespesa",
                                "DespesaPer", "ValorIliq", "Portes", "OutUniQuant", "TaxaIRS", "IncidIRS", "ValorIRS"};

// Everything goes in within one transaction: the client, the movement type, the exchange
// configuration (its server is the benchmark folder, its password enciphered), the document header
// and then its 20,000 lines. Any failed insert returns through falha before the confirmation.
bool preparar(db::Ligacao& lig, const QString& pasta) {
    if (!lig.iniciarTransacao()) return falha("transacção", lig);
    if (!lig.inserirLinha("Clientes", {{"Codigo", "C1"}, {"Descricao", "Cliente"}, {"ID_TarvoComNet", "CLI1"}}) ||
        !lig.inserirLinha("TabTipoMov", {{"Codigo", "FT"}, {"Descricao", "Factura"}}) ||
        !lig.inserirLinha("TarvoComNet_Config", {{"Codigo", "EMP1"},
                                                 {"Contribuinte", "500100200"},
                                                 {"Servidor", pasta},
                                                 {"Login", "sa"},
                                                 {"Password", EDiv::Encrypt("Bench#1")}}) ||
        !lig.inserirLinha("movcliente", {{"Tipo", "FT"}, {"Numero", "1"}, {"Ano", "2024"}, {"codigo", "C1"},
                                         {"data", "2024-03-01"}, {"Descricao", "Cliente"}, {"Morada", "Rua"},
                                         {"Valor", 123456.78}, {"Desconto", 0}, {"Iva", 28395.06},
                                         {"TotalDoc", 151851.84}}))
        return falha("documento", lig);
    // Codigo and Descricao are the only fixed columns bound per line (placeholders 0 and 1). The
    // others are literals that are the same on every line.
    QString colunas = "Tipo, Numero, Ano, Codigo, Descricao, IvaTabela, Unidade, ObsLinha, OutUniCod, Lote, "
                      "DataValidade, DataFabrico, Localizacao, Armazem";
    QString valores = "'FT', 1, 2024, ?, ?, 'N', 'UN', 'obs', '', 'L1', '2025-12-31', '2024-01-01', 'A1', '1'";
    // Appending each numeric column with its own "?" keeps placeholder k + 2 aligned with
    // kNumeros[k].
    for (const char* c : kNumeros) {
        colunas += QString(", ") + c;
        valores += ", ?";
    }
    db::Instrucao ins = lig.preparar("INSERT INTO MovProduto (" + colunas + ") VALUES (" + valores + ")");
    for (int i = 0; i < Linhas; ++i) {
        // Product codes cycle over 997 values and are padded to six digits, so i = 1000 gives
        // "P000003".
        ins.ligarValor(0, QString("P%1").arg(i % 997, 6, 10, QChar('0')));
        ins.ligarValor(1, QString("Produto número %1 com descrição").arg(i));
        // Column k of line i gets (i % 100) * 1.25 + k. For example, i = 3 and k = 2 give 5.75.
        for (int k = 0; k < int(std::size(kNumeros)); ++k) ins.ligarReal(2 + k, (i % 100) * 1.25 + k);
        if (!ins.executar()) return falha("linhas", lig);
    }
    if (!lig.confirmarTransacao()) return falha("confirmação", lig);
    return true;
}

// The same rows through the connection layer, every value read.
long lerDocumento(db::Ligacao& lig) {
    long n = 0;
    db::Recordset doc = lig.abrirRs("SELECT * FROM MovCliente WHERE Tipo=? AND Numero=? AND Ano=?", {"FT", "1", "2024"});
    for (int i = 0; i < doc.numCampos(); ++i) n += doc.valor(i).isValid();
    db::Recordset rs = lig.abrirRs("SELECT * FROM MovProduto WHERE Tipo=? AND Numero=? AND Ano=? ORDER BY NumRegisto",
                                   {"FT", "1", "2024"});
    for (; !rs.eof(); rs.moveNext())
        for (int i = 0; i < rs.numCampos(); ++i) n += rs.valor(i).isValid();
    return n;
}

// The recorder notes when the built text arrives, which splits the message's
// time into building and storing.
struct RegistoComTempo : RegistoExibicao {
    Relogio::time_point pronto;
    void mostrarTexto(const QString& t) override {
        RegistoExibicao::mostrarTexto(t);
        // Empty texts leave the time mark where it was, so it records the arrival of the built
        // message.
        if (!t.isEmpty()) pronto = Relogio::now();
    }
};

} // namespace


int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString pasta = dir.path();
    db::Ligacao lig;
    if (!bench::criarEmpresa(pasta, {"movcliente", "MovProduto", "Clientes", "TabTipoMov", "TarvoComNet_Config",
                                     "TarvoComNet_TiposTransaccoes"},
                             lig))
        return 1;
    if (!bench::criarFilaTroca(pasta)) return 1;
    auto t0 = Relogio::now();
    if (!preparar(lig, pasta)) return 1;
    std::printf("preparação: %d linhas em %.1f s\n", Linhas, segundosDesde(t0));
    // The session values point at this company's connection and at user "01" before any message is
    // built.
    ConnEmpresa = lig;
    strSessaoUtilizador = "01";

    TarvoComNet troca;
    RegistoComTempo registo;
    // It starts high so that the first round's figure replaces it through std::min.
    double tConstrucao = 1e9;
    troca.setExibicao(&registo);
    troca.setMostrarErros(false);

    double tMensagem = 1e9, tLeitura = 1e9;
    long lidos = 0;
    qsizetype tamanho = 0;
    for (int ronda = 0; ronda < Rondas; ++ronda) {
        // The document number is set back to "1" at the start of every round.
        QString numero = "1";
        t0 = Relogio::now();
        if (!troca.Gera_Ficheiro_bln("0002", "FT", numero, {}, "2024", {})) {
            std::fprintf(stderr, "mensagem: %s\n", troca.ultimaFalha().toUtf8().constData());
            return 1;
        }
        tMensagem = std::min(tMensagem, segundosDesde(t0));
        // Building time is the span from the round's start to the moment the recorder saw the
        // non-empty text.
        tConstrucao = std::min(tConstrucao, std::chrono::duration<double>(registo.pronto - t0).count());
        // The length kept is the current round's. That same length sizes the reference's
        // enciphered text and is checked after the loop.
        tamanho = registo.texto.size();

        t0 = Relogio::now();
        lidos += lerDocumento(lig);
        // The reference enciphers a run of "x" as long as the message, so both sides pay the
        // cipher over the same number of characters.
        const QString cifrado = EDiv::Encrypt_Novo(QString(tamanho, u'x'));
        // Every value read and the cipher's result add to lidos, which is printed.
        lidos += cifrado.size() > 0;
        tLeitura = std::min(tLeitura, segundosDesde(t0));
    }
    // The message must have 1161 + 2 + 687 per line + 90 characters. For 20,000 lines that is
    // 13,741,253. Any other length prints it and exits with 1.
    if (tamanho != 1161 + 2 + qsizetype(Linhas) * 687 + 90) return std::fprintf(stderr, "tamanho %lld\n", (long long)tamanho), 1;
    ConnEmpresa = db::Ligacao();

    // The ratio uses the best message time over the best reference time. Going above 2 prints a
    // note, but the exit code stays 0.
    const double razao = tMensagem / tLeitura;
    std::printf("mensagem 0002 de %d linhas (%lld caracteres) gerada e guardada: %.3f s\n", Linhas,
                (long long)tamanho, tMensagem);
    std::printf("  dos quais a construção do texto: %.3f s\n", tConstrucao);
    std::printf("leitura das mesmas linhas e cifra de texto igual: %.3f s (%ld)\n", tLeitura, lidos);
    if (razao > RazaoMaxima) std::printf("ACIMA DO LIMITE de %.2f\n", RazaoMaxima);
    std::printf("ratio %.2f\n", razao);
    return 0;
}
