#pragma once
// A company with document layouts: the layout tables, a client document
// with its lines, and a printer whose runs end as PDF files read back with
// poppler-utils.
#include "documents/PrintDoc_2004.h"
#include "printing/LerPdf.h"
#include "printing/SessaoTeste.h"
#include "core/Sessao.h"
#include "platform/Prompt.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace teste {

// mm: glyph boxes read back against the text's line.
inline constexpr double kTol = 1.3;

class BaseDocumentos : public ::testing::Test {
protected:
    BaseDocumentos()
        : srv({"PDocumentos", "PCampos", "MovHistPrintDoc", "movcliente", "MovProduto", "ParamGeral",
               "log_movcliente", "LOG_MovFornece", "cambios"})
    {
        abrirSessao(srv);
        strSepDecimal = QStringLiteral(".");
        strSepMilhares.clear();
    }
    ~BaseDocumentos() override { ConnEmpresa = db::Ligacao(); }

    db::Ligacao& lig() { return srv.lig(); }
    void sql(const QString& s, const QVariantList& p = {}) { ASSERT_TRUE(lig().executar(s, p)) << lig().lastError().mensagem.toStdString() << " :: " << s.toStdString(); }

    // A layout on A4 portrait; `extra` sets further PDocumentos columns.
    void layout(const QString& codigo, const QVariantMap& extra = {})
    {
        QVariantMap v{{"Codigo", codigo}, {"Nome", "Factura"}, {"MainTable", "MovCliente"}, {"TPapelSt", 1},
                      {"OriPort", 1}, {"linhainicial", 100}, {"alturalinhas", 150}, {"saltolinhas", 5}};
        for (auto it = extra.begin(); it != extra.end(); ++it) v[it.key()] = it.value();
        ASSERT_TRUE(lig().inserirLinha(QStringLiteral("PDocumentos"), v)) << lig().lastError().mensagem.toStdString();
    }
    // An element; the id it was given.
    int elemento(const QString& codigo, int posdoc, int tipo, const QVariantMap& extra = {})
    {
        QVariantMap v{{"codigodoc", codigo}, {"posdoc", posdoc}, {"tipo", tipo}, {"enabled", 1}, {"fname", "Arial"},
                      {"fsize", 10}, {"fcolor", 0}, {"align", 0}, {"extenso", 0}, {"obsc", 0}};
        for (auto it = extra.begin(); it != extra.end(); ++it) v[it.key()] = it.value();
        const auto id = lig().inserirLinha(QStringLiteral("PCampos"), v);
        EXPECT_TRUE(id) << lig().lastError().mensagem.toStdString();
        return id ? int(*id) : 0;
    }
    // A fixed text at (x, y).
    int texto(const QString& codigo, int posdoc, const QString& t, int x, int y, const QVariantMap& extra = {})
    {
        QVariantMap v{{"fieldid", t}, {"x", x}, {"y", y}};
        for (auto it = extra.begin(); it != extra.end(); ++it) v[it.key()] = it.value();
        return elemento(codigo, posdoc, 0, v);
    }
    // A data element of `fieldid` at (x, y).
    int dado(const QString& codigo, int posdoc, const QString& fieldid, int x, int y, const QVariantMap& extra = {})
    {
        QVariantMap v{{"fieldid", fieldid}, {"x", x}, {"y", y}};
        for (auto it = extra.begin(); it != extra.end(); ++it) v[it.key()] = it.value();
        return elemento(codigo, posdoc, 1, v);
    }
    // A client document FT <numero> of 2014 with `linhas` lines (MovProduto).
    void documento(int numero, int linhas, const QString& obs = {})
    {
        ASSERT_TRUE(lig().inserirLinha(QStringLiteral("movcliente"),
                                       {{"Tipo", "FT"}, {"Numero", QString::number(numero)}, {"Valor", 1234.5}}));
        for (int i = 1; i <= linhas; ++i)
            ASSERT_TRUE(lig().inserirLinha(QStringLiteral("MovProduto"),
                                           {{"Codigo", QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0'))},
                                            {"Tipo", "FT"}, {"Numero", numero}, {"Referencia", obs}}));
    }

    // Prints the document to a PDF and reads its words back.
    std::vector<PalavraPdf> imprimir(QString config, QString where, const QString& tabela = "MovCliente",
                                     QString tipo = "FT", QString numero = "7", QString ano = "2014")
    {
        QString cambio, mainTable = tabela, transac, ent, entTcn, data = "2014-09-17", email;
        pdf = dir.filePath(QStringLiteral("doc%1.pdf").arg(++m_n));
        QString nome = pdf;
        impressora.Imprime(config, where, true, cambio, mainTable, transac, ent, entTcn, tipo, numero, ano, data, nome,
                           email, false, false);
        return QFile::exists(pdf) ? palavrasPdf(pdf) : std::vector<PalavraPdf>{};
    }

    ServidorTeste srv;
    QTemporaryDir dir;
    QString pdf;
    documentos::PrintDoc_2004 impressora;
    Prompt::RespostasGravadas respostas;

private:
    int m_n = 0;
};

// A picture of one colour as PNG bytes.
inline QByteArray png(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

// The words of a page, in reading order, joined by blanks.
inline QString textoPagina(const std::vector<PalavraPdf>& ps, int pagina)
{
    QStringList t;
    for (const auto& p : ps)
        if (p.pagina == pagina) t << p.texto;
    return t.join(u' ');
}

} // namespace teste
