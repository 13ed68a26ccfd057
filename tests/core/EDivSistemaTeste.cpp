/*
 * Tests EDiv helpers that deal with the system and the user. These are command-line splitting,
 * cutting strings at a zero character, printer settings, the folder chooser and the machine name.
 * BrowseForFolder does not open a dialog itself. It calls whatever chooser instalarSeletorPasta
 * installed, so the test installs a lambda and puts the previous one back.
 */
#include "core/EDivSistema.h"
#include "support/BaseTeste.h"

TEST(GetArg, PartePelosBrancos) {
    struct Caso {
        QString comando;
        int argc;
        QStringList argv; // from index 1
    };
    // Splitting is on each single blank, with no merging. Two blanks give an empty argument
    // between them, a trailing blank gives an empty last argument, and an empty command still
    // counts one argument.
    const Caso casos[] = {
        {"A B C", 3, {"A", "B", "C"}}, {"ACT", 1, {"ACT"}},         {"", 1, {""}},
        {"A B ", 3, {"A", "B", ""}},   {"A  B", 3, {"A", "", "B"}},
    };
    for (const Caso& c : casos) {
        // Prior contents of argv are discarded. Index 0 always comes back as an empty QString.
        QStringList argv{"lixo"};
        int16_t argc = -1;
        EDiv::GetArg(c.comando, argv, argc);
        EXPECT_EQ(argc, c.argc) << c.comando.toStdString();
        EXPECT_EQ(argv, QStringList{QString()} + c.argv) << c.comando.toStdString();
    }
}

TEST(CortaNoNulo, CortaAntesDoPrimeiroZero) {
    // CortaNoNulo returns the text before the first zero, trimmed. The argument itself keeps its
    // blanks.
    QString t = QString(" abc ") + QChar(0) + "def" + QChar(0);
    EXPECT_EQ(EDiv::CortaNoNulo(t), "abc");
    EXPECT_EQ(t, " abc ");
    QString semZero = " x ";
    EXPECT_EQ(EDiv::CortaNoNulo(semZero), "x");
    EXPECT_EQ(semZero, " x ");

    // TextoDeBytes stops at the first zero of a fixed-size field and decodes the rest as
    // Windows-1252. Anything after the zero padding is ignored.
    QByteArray nome = QByteArray("Impress\xE3") + QByteArray(24, '\0'); // "ã" in Windows-1252
    nome.append("resto depois do campo");
    EXPECT_EQ(EDiv::TextoDeBytes(nome), QString("Impressã"));
}

TEST(Impressoras, ImpressoraInexistenteEListaDePapel) {
    int16_t papel = 7;
    // On a missing printer the paper code is reset to 0, not left at the caller's value.
    EXPECT_FALSE(EDiv::GetPrinterSettings("Impressora que nao existe", 0, papel));
    EXPECT_EQ(papel, 0);
    // The list is "code:name;" pairs, in this order, ending with a semicolon.
    EXPECT_EQ(EDiv::FillListaPrinterPaperSize(),
              "9:A4 210x297mm;40:Letter 8.5x12;1:Letter 8.5x11;3:Tabloid 11x17;11:A5 148x210;256:Definido;");
}

TEST(BrowseForFolder, RespostaDoSeletor) {
    QString resposta;
    QString tituloVisto;
    auto anterior = EDiv::instalarSeletorPasta([&](QWidget*, const QString& titulo) {
        tituloVisto = titulo;
        return resposta;
    });
    resposta = "/srv/backup/";
    // A trailing slash from the chooser is removed.
    EXPECT_EQ(EDiv::BrowseForFolder(nullptr, "Escolha a pasta"), "/srv/backup");
    EXPECT_EQ(tituloVisto, "Escolha a pasta");
    resposta = QString(); // cancelled
    EXPECT_EQ(EDiv::BrowseForFolder(nullptr, "x"), "");
    // With no chooser installed, BrowseForFolder answers empty, just as when the user cancels.
    EDiv::instalarSeletorPasta(nullptr);
    EXPECT_EQ(EDiv::BrowseForFolder(nullptr, "x"), "");
    EDiv::instalarSeletorPasta(anterior);
}

TEST(GetMachineName, NomeDoComputador) {
    QVariant nome;
    ASSERT_TRUE(EDiv::GetMachineName(nome));
    EXPECT_FALSE(nome.toString().isEmpty());
}
