// Known answers kept as data (data/*.vec), run by one test over every
// cipher: each entry is enciphered block by block (or as a stream) and
// deciphered back.
#include "ReferenciasTeste.h"
#include "crypto/clsCrypDES.h"
#include "crypto/clsCrypRC4.h"
#include "crypto/clsCrypRijndaelNucleo.h"
#include "crypto/clsCrypSerpentNucleo.h"
#include "crypto/clsCrypSkipjackNucleo.h"
#include "crypto/clsCrypTEANucleo.h"
#include "crypto/clsCrypTwofishNucleo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

// One known-answer entry: the file it came from, the line recorded when it was opened, the section
// name that picks the cipher, and the key, input and expected output decoded from hex.
struct Vetor {
    QString ficheiro, algoritmo;
    int linha = 0;
    QByteArray chave, entrada, saida;
};

// A non-empty WT_SOURCE_DIR wins. Otherwise the data folder is looked for beside this source file,
// at the path held in __FILE__.
QString pastaDados() {
    const QByteArray raiz = qgetenv("WT_SOURCE_DIR");
    if (!raiz.isEmpty()) return QString::fromLocal8Bit(raiz) + "/tests/crypto/data";
    return QFileInfo(QString::fromUtf8(__FILE__)).dir().filePath("data");
}

std::vector<Vetor> leVetores() {
    std::vector<Vetor> vetores;
    const QDir dir(pastaDados());
    // Files are read in name order, so entries run in the same order each time. A file that cannot
    // be opened is skipped with no failure.
    for (const QString& nome : dir.entryList({"*.vec"}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(nome));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) continue;
        QString algoritmo;
        Vetor atual;
        int linha = 0;
        // Closes the running entry and keeps it only when Out is non-empty, so runs of blank lines
        // add nothing. The fresh entry records the current line, which is the blank line or header
        // just above its fields.
        auto fecha = [&] {
            if (!atual.saida.isEmpty()) vetores.push_back(atual);
            atual = Vetor{nome, algoritmo, linha, {}, {}, {}};
        };
        while (!f.atEnd()) {
            const QString t = QString::fromUtf8(f.readLine()).trimmed();
            ++linha;
            // Comment lines neither close an entry nor add a field.
            if (t.startsWith('#')) continue;
            if (t.isEmpty()) {
                fecha();
            } else if (t.startsWith('[')) {
                fecha();
                // "[AES]" gives "AES" by dropping the first and last characters. The name is
                // written to the fresh entry as well, because fecha has already copied the old
                // section name into it.
                algoritmo = atual.algoritmo = t.mid(1, t.size() - 2);
            } else {
                // The text before the first '=' names the field and the rest is hex. Field names
                // other than Key, In and Out are ignored.
                const QString campo = t.section('=', 0, 0).trimmed();
                const QByteArray valor = QByteArray::fromHex(t.section('=', 1).trimmed().toLatin1());
                if (campo == "Key")
                    atual.chave = valor;
                else if (campo == "In")
                    atual.entrada = valor;
                else if (campo == "Out")
                    atual.saida = valor;
            }
        }
        // Keeps the last entry of a file that does not end with a blank line.
        fecha();
    }
    return vetores;
}

// One direction of a cipher over a whole input, under a key (none when empty).
using Transformacao = std::function<QByteArray(const QByteArray& chave, QByteArray dados, bool cifrar)>;

// Each call builds a new cipher from the arguments captured by value, so no key carries over
// between calls. Only whole blocks are touched: 20 bytes with an 8-byte block runs k = 0 and 8,
// stops at 16 because 16 + 8 > 20, and leaves the last 4 bytes as they are.
template <class Bloco, class... Args> Transformacao porBlocos(Args... args) {
    return [=](const QByteArray& chave, QByteArray dados, bool cifrar) {
        Bloco b(args...);
        if (!chave.isEmpty()) {
            // With an empty key the cipher keeps whatever key its constructor set. A refused key
            // is reported, but the data is still transformed.
            EXPECT_TRUE(b.defineChave(chave));
        }
        for (qsizetype k = 0; k + b.tamanhoBloco() <= dados.size(); k += b.tamanhoBloco())
            cifrar ? b.cifraBloco(cifra::dadosDe(dados) + k) : b.decifraBloco(cifra::dadosDe(dados) + k);
        return dados;
    };
}

// Built once on the first call. Each key must match a .vec section name exactly.
const std::map<QString, Transformacao>& cifras() {
    static const std::map<QString, Transformacao> m = {
        {"DES", porBlocos<des::Bloco>()},
        {"Blowfish", porBlocos<teste::BlowfishPublicado>()},
        {"clsCrypBlowfish", porBlocos<blowfish::Bloco>()},
        {"GOST-Magma", porBlocos<gost::Bloco>(teste::kMagma)},
        {"AES", porBlocos<NucleoRijndael>(4)},
        {"Rijndael-256", porBlocos<NucleoRijndael>(8)},
        {"Serpent", porBlocos<NucleoSerpent>()},
        {"Skipjack", porBlocos<NucleoSkipjack>()},
        {"TEA", porBlocos<NucleoTEA>()},
        {"Twofish", porBlocos<NucleoTwofish>()},
        {"RC4",
         [](const QByteArray& chave, QByteArray dados, bool) {
             // RC4 applies the same keystream both ways, so the direction flag is unused. Progress
             // goes to an event with no handler, sized to the data.
             cifra::EventoProgresso nada;
             cifra::Progresso p(nada, dados.size());
             rc4::aplica(rc4::KeyState(chave), dados, p);
             return dados;
         }},
    };
    return m;
}

} // namespace

TEST(Vetores, RespostasConhecidasDeCadaCifra) {
    const std::vector<Vetor> vetores = leVetores();
    std::map<QString, int> contados;
    for (const Vetor& v : vetores) {
        SCOPED_TRACE(testing::Message() << v.ficheiro.toStdString() << ":" << v.linha << " ["
                                        << v.algoritmo.toStdString() << "]");
        auto it = cifras().find(v.algoritmo);
        // An unknown section ends the whole test at the first such entry.
        ASSERT_NE(it, cifras().end()) << "cifra desconhecida";
        // An entry with no In stands for a plain text of zeros as long as Out.
        const QByteArray entrada = v.entrada.isEmpty() ? QByteArray(v.saida.size(), '\0') : v.entrada;
        EXPECT_EQ(it->second(v.chave, entrada, true).toHex(), v.saida.toHex());
        // Deciphering the expected output must give back the same input.
        EXPECT_EQ(it->second(v.chave, v.saida, false).toHex(), entrada.toHex());
        ++contados[v.algoritmo];
    }
    // Every cipher has its file read.
    for (const auto& [nome, _] : cifras())
        EXPECT_GT(contados[nome], 0) << nome.toStdString();
}
