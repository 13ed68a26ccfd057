// The XML table sender: the queued rows of one table for one client, saved as
// a persisted rowset and queued as a "9009" message; for products the queued
// stock is refreshed first and their pictures follow in a second file.
#include "core/CaixaMensagem.h"
#include "core/Erros.h"
#include "core/KilmoConsultas.h"
#include "core/Rowset.h"
#include "core/SaldoProduto_SP.h"
#include "core/Sessao.h"
#include "exchange/TarvoComNet.h"
#include "platform/Moeda.h"
#include "platform/db/Db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Carries a failure out of the send to the single catch at the end of the method: the text shown
// to the user and the number handed to PesquisaTabelas::Erros. The number defaults to 5 when no
// native database error number is given.
struct FalhaXml {
    QString mensagem;
    int numero = 5;
};

// A value already held as Moeda is taken as it is. Any other type goes through double, so a NULL
// or non-numeric variant becomes Moeda::fromDouble(0).
Moeda comoMoeda(const QVariant& v) {
    return v.metaType() == QMetaType::fromType<Moeda>() ? v.value<Moeda>() : Moeda::fromDouble(v.toDouble());
}

// Saves the rows of the query at `caminho` (under a temporary name in its
// folder, then renamed); false when the query has no rows.
bool guardarXml(const QString& sql, const QVariantList& params, const QString& caminho) {
    // The old file is removed before the query runs, so an empty result leaves no file behind from
    // an earlier send. isSymLink also catches a link whose target is gone, which exists() reports
    // as absent. A failed removal throws instead of letting the rename below fail later.
    if (QFileInfo(caminho).exists() || QFileInfo(caminho).isSymLink()) {
        if (!QFile::remove(caminho))
            throw FalhaXml{QStringLiteral("Não foi possível apagar o ficheiro anterior \"%1\".").arg(caminho)};
    }
    // A query that does not open throws with the connection's last error, its message and native
    // number.
    db::Recordset rs = ConnEmpresa.abrirRs(sql, params);
    if (!rs.aberto()) throw FalhaXml{ConnEmpresa.lastError().mensagem, ConnEmpresa.lastError().nativo};
    // An empty result returns false before any file is created. The caller then queues nothing for
    // this query.
    if (rs.eof()) return false;
    // The rows are written under caminho + ".tmp" and renamed only once complete, so a
    // half-written file never appears under the final name. A leftover temporary file from an
    // earlier attempt is removed first.
    const QString temporario = caminho + QStringLiteral(".tmp");
    QFile::remove(temporario);
    Copias::EscritorRowset w;
    if (!w.abrir(temporario, rs))
        throw FalhaXml{QStringLiteral("Não foi possível criar o ficheiro \"%1\".").arg(temporario)};
    for (; !rs.eof(); rs.moveNext()) w.linha(rs);
    QString erro;
    // The loop above also ends when reading fails, so the recordset's error is checked after it. A
    // read error makes the file count as failed even when the writer closed it without complaint.
    const bool lidas = rs.erro().ok();
    if (!w.fechar(erro) || !lidas) {
        QFile::remove(temporario);
        throw FalhaXml{lidas ? QStringLiteral("Não foi possível gravar o ficheiro \"%1\": %2").arg(caminho, erro)
                             : rs.erro().mensagem};
    }
    // QFile::rename does not overwrite an existing target; caminho was removed at the start. On
    // failure the temporary file is removed so it cannot be picked up by a later call.
    if (!QFile::rename(temporario, caminho)) {
        QFile::remove(temporario);
        throw FalhaXml{QStringLiteral("Não foi possível gravar o ficheiro \"%1\".").arg(caminho)};
    }
    return true;
}

} // namespace

// Returns true when at least one file was queued. False means the table is not one of the four
// handled, the send was skipped, nothing had rows, or a failure occurred; failures are shown to
// the user inside the method, not passed to the caller.
bool TarvoComNet::Enviar_Tabela_Para_TARVO_bln(QString& strTabelaPrincipal, QString& strEntidadeDestino,
                                               bool& blnPedidoAutomatico) {
    Ampulheta ampulheta;
    const QString tabela = strTabelaPrincipal;
    // The queue key is the table name joined to the client code with no separator. For example,
    // "Produtos" and "C01" give "ProdutosC01", and every queue query below filters on it.
    const QString chave = tabela + strEntidadeDestino;
    bool resultado = false;
    try {
        // The client's ID_TarvoComNet address, which the products and bonus-tier queries return as
        // the EntidadeDestino column of each row.
        const QString endereco = Procura_Campo(QStringLiteral("Clientes"), QStringLiteral("ID_TarvoComNet"),
                                               QStringLiteral("Codigo"), strEntidadeDestino);
        {
            // Only the first queued row by NumRegisto is read. When its Automatico is "N" and this
            // is an automatic request, the method returns false without touching the queue. A NULL
            // or missing flag lets the send go on.
            db::Recordset ordem = ConnEmpresa.abrirRs(
                ConnEmpresa.dialecto().limitar(
                    QStringLiteral("SELECT Automatico FROM TarvoComNetTabelasEnviar WHERE Chave=? ORDER BY NumRegisto"), 1),
                {chave});
            if (!ordem.aberto()) throw FalhaXml{ConnEmpresa.lastError().mensagem, ConnEmpresa.lastError().nativo};
            if (!ordem.eof() && !ordem.nulo(0) && ordem.texto(0) == u"N" && blnPedidoAutomatico) return false;
        }
        // The table name is compared upper-cased, so "Produtos" and "PRODUTOS" pick the same
        // query. The file is still named after tabela exactly as given.
        const QString nome = tabela.toUpper();
        QString sql;
        QVariantList params;
        if (nome == u"PRODUTOS") {
            sql = QStringLiteral("SELECT ? AS EntidadeDestino, Accao, Codigo, Descricao, OutroDiscritivo AS OutroDescritivo, "
                                 "PrecoVenda, Desc1, Desc2, Desc3, TaxaIVA, IvaIncluido, PromoPreco, PromoDesc1, "
                                 "PromoDataInicial, PromoDataFinal, Existencia, PrecoPublico, Categoria FROM "
                                 "TarvoComNetTabelasEnviarRegistos WHERE Chave=? ORDER BY Codigo");
            params = {endereco, chave};
        } else if (nome == u"CLIENTES") {
            sql = QStringLiteral("SELECT Accao, Codigo, Descricao, '' AS Contribuinte FROM "
                                 "TarvoComNetTabelasEnviarRegistos WHERE Chave=? ORDER BY Codigo");
            params = {chave};
        } else if (nome == u"TABBONUSPATAMARES") {
            sql = QStringLiteral("SELECT ? AS EntidadeDestino, Codigo, LimiteMinimo, LimiteMaximo, Bonus AS "
                                 "BonusQuantidade FROM TarvoComNetTabelasEnviarRegistos WHERE Chave=? ORDER BY Codigo");
            params = {endereco, chave};
        } else if (nome == u"TARVOCOMNETTABPORTES") {
            sql = QStringLiteral("SELECT Codigo AS Produto, Descricao, Localizacao, TipoTransporte, PrecoVenda AS Preco, "
                                 "IvaIncluido, TaxaIva FROM TarvoComNetTabelasEnviarRegistos WHERE Chave=? ORDER BY "
                                 "Codigo");
            params = {chave};
        } else {
            // Any other table has no query and returns false before any folder or file is touched.
            return false;
        }

        // The stock is refreshed before the file query runs, so the written Existencia values are
        // the updated ones.
        if (nome == u"PRODUTOS") {
            // The queued stock refreshed; a balance that cannot be had ends
            // the send (it was shown) rather than read as 0.
            db::Recordset rs = ConnEmpresa.abrirRs(
                QStringLiteral("SELECT NumRegisto, Codigo, Existencia FROM TarvoComNetTabelasEnviarRegistos WHERE Chave=?"),
                {chave}, db::Cursor::Estatico);
            // The rows are read through a db::Cursor::Estatico cursor while the loop updates the
            // same table row by row through NumRegisto.
            if (!rs.aberto()) throw FalhaXml{ConnEmpresa.lastError().mensagem, ConnEmpresa.lastError().nativo};
            for (; !rs.eof(); rs.moveNext()) {
                // A NULL or negative stock is left as queued.
                if (rs.nulo(2)) continue;
                // A queued stock that is already negative is skipped. Only values of zero or more
                // are compared with the current balance.
                const Moeda atual = comoMoeda(rs.valor(2));
                if (atual < Moeda()) continue;
                // Only the product code is passed to the stored procedure. An empty result returns
                // resultado, which is still false here, before any file is written.
                const auto saldo = SaldoProduto_SP_cur(rs.texto(1), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                                                       ConnEmpresa, false);
                if (!saldo) return resultado;
                // A negative balance is sent as zero. For example, a balance of -3 against a
                // queued 0 gives s = 0 and no UPDATE, while a balance of 12 against a queued 10
                // rewrites the row to 12.
                const Moeda s = *saldo < Moeda() ? Moeda() : *saldo;
                if (s != atual &&
                    !ConnEmpresa.executar(QStringLiteral("UPDATE TarvoComNetTabelasEnviarRegistos SET Existencia=? "
                                                         "WHERE NumRegisto=?"),
                                          {s.toDouble(), rs.valor(0)}))
                    throw FalhaXml{ConnEmpresa.lastError().mensagem, ConnEmpresa.lastError().nativo};
            }
        }

        // A folder of the user's own under the temporary folder.
        const QString pasta = QDir::temp().filePath(QStringLiteral("TarvoComNetXML"));
        // mkpath also succeeds when the folder already exists. The permissions are then reset to
        // owner read, write and execute on every call.
        if (!QDir().mkpath(pasta) ||
            !QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
            throw FalhaXml{QStringLiteral("Não foi possível preparar a pasta \"%1\".").arg(pasta)};
        // Writes one query to <texto>.xml in the folder and queues it as a "9009" message. When
        // the query has no rows, nothing is queued and resultado keeps its value.
        const auto enviar = [&](const QString& sqlFicheiro, const QVariantList& p, const QString& texto) {
            const QString nomeFicheiro = texto + QStringLiteral(".xml");
            const QString caminho = QDir(pasta).filePath(nomeFicheiro);
            if (!guardarXml(sqlFicheiro, p, caminho)) return;
            QString numero;
            // A refusal ends the send in its one window, naming the file.
            SemJanelas semJanelas(*this);
            // Any successful queueing sets resultado. A failed main file followed by a queued
            // pictures file therefore still returns true.
            if (Gera_Ficheiro_bln(QStringLiteral("9009"), {}, numero, {}, {}, texto, QStringLiteral("0001"),
                                  QStringLiteral("C"), false, caminho, nomeFicheiro))
                resultado = true;
            else if (m_falhaErro)
                throw FalhaXml{ficheiroForaDaFila(nomeFicheiro)};
        };
        // The main file is named after the table as given, for example "Produtos.xml". The
        // pictures file for products follows as "ProdutosImagens.xml" and holds only products with
        // at least one of the two pictures.
        enviar(sql, params, tabela);
        // Pictures only where the products table keeps them.
        if (nome == u"PRODUTOS" && ConnEmpresa.existeColuna(QStringLiteral("Produtos"), QStringLiteral("FotoWeb")) &&
            ConnEmpresa.existeColuna(QStringLiteral("Produtos"), QStringLiteral("FotoWeb1")))
            enviar(QStringLiteral("SELECT Produtos.Codigo, Produtos.FotoWeb AS Imagem, Produtos.FotoWeb1 AS "
                                  "ImagemReduzida FROM TarvoComNetTabelasEnviarRegistos INNER JOIN Produtos ON "
                                  "Produtos.Codigo=TarvoComNetTabelasEnviarRegistos.Codigo WHERE "
                                  "TarvoComNetTabelasEnviarRegistos.Chave=? AND (NOT Produtos.FotoWeb IS NULL OR NOT "
                                  "Produtos.FotoWeb1 IS NULL)"),
                   {chave}, tabela + QStringLiteral("Imagens"));
    } catch (const FalhaXml& f) {
        // Any FalhaXml, thrown in guardarXml or the steps above, ends up here. resultado keeps
        // whatever was set before the throw, so a queued main file followed by a failed pictures
        // file still returns true.
        QString d = f.mensagem, caption = QStringLiteral("TarvoComNet"), opcao = QStringLiteral("Enviar Tabela para TARVO");
        PesquisaTabelas::Erros(f.numero, d, caption, opcao);
    }
    return resultado;
}
