// A connection that only reads: it reads what others wrote, writes nothing,
// and leaves the database file as it found it.
#include "support/BaseTeste.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace {

QByteArray resumoLeve(const QString& ficheiro) {
    QFile f(ficheiro);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class LigacaoLeve : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(srv.lig().executar("INSERT INTO ParamGeral (NomeEmpresa) VALUES ('Antes')"));
        srv.lig().fechar(); // the log written back and taken away
    }
    db::Ligacao leve() {
        db::ParamLigacao p = srv.params();
        p.soLeitura = true;
        db::Ligacao l;
        EXPECT_TRUE(l.abrir(p)) << l.lastError().mensagem.toStdString();
        return l;
    }
    QString nome(db::Ligacao& l) { return l.escalar("SELECT NomeEmpresa FROM ParamGeral").value_or(QVariant()).toString(); }
    QString ficheiro() const { return db::Embutido::ficheiroBase(srv.servidor(), srv.base()); }

    teste::ServidorTeste srv{{"ParamGeral"}};
};

TEST_F(LigacaoLeve, LeSemNadaMudarNoFicheiro) {
    const QByteArray antes = resumoLeve(ficheiro());
    db::Ligacao l = leve();
    EXPECT_EQ(nome(l), "Antes");
    EXPECT_FALSE(l.executar("UPDATE ParamGeral SET NomeEmpresa = 'Depois'")) << "writes are refused";
    l.fechar();
    EXPECT_EQ(resumoLeve(ficheiro()), antes);
    EXPECT_EQ(QFileInfo(ficheiro() + "-wal").size(), 0) << "at most an empty log left for the next one";
    db::Ligacao outra = leve();
    EXPECT_EQ(nome(outra), "Antes");
}

TEST_F(LigacaoLeve, OQueOutraGravouELidoENaoFicaSoNoRegisto) {
    db::Ligacao l = leve();
    db::Ligacao escrita = srv.ligar();
    ASSERT_TRUE(escrita.executar("UPDATE ParamGeral SET NomeEmpresa = 'Outra'"));
    escrita.fechar(); // the reader is still open: the log stays
    EXPECT_EQ(nome(l), "Outra");
    l.fechar(); // the last one: the log goes into the file
    EXPECT_EQ(QFileInfo(ficheiro() + "-wal").size(), 0);
    db::Ligacao outra = leve();
    EXPECT_EQ(nome(outra), "Outra");
}

} // namespace
