// The XML variant of the backup and restore: one ADO-format XML file per table.
#include "backup/ArquivoCopia.h"
#include "backup/CImportExportXML.h"
#include "backup/FicheiroDados.h"
#include "core/Rowset.h"
#include "core/CaixaMensagem.h"
#include "platform/Moeda.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

using namespace Copias;

namespace {
bool textoXmlValido(const QString& s) {
    for (QChar c : s) {
        char16_t u = c.unicode();
        if ((u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || u == 0xFFFE || u == 0xFFFF) return false;
    }
    return true;
}
} // namespace

bool CImportExportXML::ExportDataXML(bool blnShowMSG) {
    QTemporaryDir privada(Copias::modeloPastaPrivada());
    db::Ligacao lig;
    QStringList tabelas;
    if (!prepararExportacao(blnShowMSG, privada, lig, tabelas)) return false;
    Ampulheta ampulheta;
    const db::Dialecto& dia = lig.dialecto();
    QStringList ficheiros;
    for (const QString& tabela : tabelas) {
        if (tabelaExcluida(tabela, m_exclusoes)) continue;
        evento("Exportando Tabela (" + tabela + ")", tabela);
        QList<db::InfoCampo> campos = lig.colunas(tabela);
        if (campos.isEmpty())
            return falhar(blnShowMSG, "Não foi possível ler a estrutura da tabela " + tabela + CR + lig.lastError().mensagem);
        QList<ColunaRowset> cols;
        QStringList sel;
        QString chave;
        for (const db::InfoCampo& c : campos) {
            const ColunaRowset r = colunaRowset(c);
            if (c.identidade && chave.isEmpty()) chave = c.nome;
            cols << r;
            sel << dia.citar(c.nome);
        }
        const QString ficheiro = QDir(privada.path()).filePath(XMLPrefixFileName + tabela + ".xml");
        EscritorRowset w;
        if (!w.abrir(ficheiro, cols)) return falhar(blnShowMSG, "Erro ao criar " + ficheiro);
        db::Recordset rs = lig.abrirRs("SELECT " + sel.join(',') + " FROM " + dia.citar(tabela) +
                                       (chave.isEmpty() ? QString() : " ORDER BY " + dia.citar(chave)));
        QVariantList linha(cols.size());
        qint64 conta = 0;
        for (; !rs.eof(); rs.moveNext()) {
            for (int i = 0; i < cols.size(); ++i) {
                linha[i] = valorRowset(rs, i, cols[i].tipo);
                if (cols[i].tipo == TipoRowset::Texto && !textoXmlValido(linha[i].toString()))
                    return falhar(blnShowMSG, QStringLiteral("O texto da tabela %1, registo %2, coluna %3, tem "
                                                             "caracteres de controlo que o XML não aceita.\n"
                                                             "Corrija o texto ou use a cópia binária.")
                                                  .arg(tabela)
                                                  .arg(conta + 1)
                                                  .arg(cols[i].nome));
            }
            w.linha(linha);
            ++conta;
        }
        QString erro;
        if (!rs.erro().ok()) return falhar(blnShowMSG, "Erro ao ler a tabela " + tabela + CR + rs.erro().mensagem);
        if (!w.fechar(erro)) return falhar(blnShowMSG, "Erro ao escrever " + ficheiro + CR + erro);
        ficheiros << ficheiro;
        m_registos.insert(tabela, conta);
    }
    lig.fechar();
    evento(QStringLiteral("Compactando Dados !"));
    const QString novo = QDir(privada.path()).filePath(QFileInfo(ZipFileName).fileName() + ".novo");
    QString erro;
    if (!Arquivo::comprimir(novo, ficheiros, m_compressao, erro)) return falhar(blnShowMSG, "Erro ao compactar os dados" + CR + erro);
    if (!substituirFicheiro(novo, ZipFileName, false, erro)) return falhar(blnShowMSG, "Erro ao gravar " + ZipFileName + CR + erro);
    evento(QStringLiteral("Exportação Terminada !"));
    if (blnShowMSG) CaixaMensagem::mostrar(QStringLiteral("Exportação Terminada !"));
    return true;
}

bool CImportExportXML::ImportDataXML(bool blnShowMSG) {
    reiniciar();
    Ampulheta ampulheta;
    QTemporaryDir privada(Copias::modeloPastaPrivada());
    if (!privada.isValid()) return falharPastaPrivada(blnShowMSG);

    evento(QStringLiteral("Descompactando Informação"));
    QString erro;
    auto membros = Arquivo::verificar(ZipFileName, erro);
    if (!membros) return falhar(blnShowMSG, erro + CR + "Transferência Abortada!");
    QHash<QString, QString> ficheiros; // lower-case table -> extracted file
    QStringList extrair;
    for (const Membro& m : *membros) {
        if (!m.nome.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive) ||
            !m.nome.startsWith(XMLPrefixFileName, Qt::CaseInsensitive) || m.nome.size() <= XMLPrefixFileName.size() + 4)
            continue;
        QString tabela = m.nome.mid(XMLPrefixFileName.size(), m.nome.size() - XMLPrefixFileName.size() - 4);
        ficheiros.insert(tabela.toLower(), QDir(privada.path()).filePath(m.nome));
        extrair << m.nome;
    }
    if (!Arquivo::extrair(ZipFileName, extrair, privada.path(), erro)) return falhar(blnShowMSG, erro + CR + "Transferência Abortada!");
    // Every file is read through once before the database is touched.
    for (const QString& f : std::as_const(ficheiros)) {
        LeitorRowset r;
        if (!r.abrir(f, erro)) return falhar(blnShowMSG, erro + CR + "Transferência Abortada!");
        QVariantList v;
        while (r.proxima(v)) {
        }
        if (!r.erro().isEmpty())
            return falhar(blnShowMSG, QFileInfo(f).fileName() + ": " + r.erro() + CR + "Transferência Abortada!");
    }

    evento(QStringLiteral("Abrindo Conecções no Destino"));
    db::Ligacao lig;
    if (!OpenConnection(lig, SQLDataBase, errC, errD))
        return falhar(blnShowMSG, "Erro ao tentar Abrir a B.Dados Destino " + SQLDataBase + CR + QString::number(errC) + CR + errD);
    const db::Dialecto& dia = lig.dialecto();
    const bool ss = dia.sabor() == db::Sabor::SqlServer;
    lig.limparErro();
    QStringList lista;
    for (const QString& t : tabelasUtilizador(lig))
        if (!tabelaExcluida(t, m_exclusoes)) lista << t;
    if (!lig.iniciarTransacao()) return falhar(blnShowMSG, "Não foi possível iniciar a transacção" + CR + lig.lastError().mensagem);
    auto abortar = [&](const QString& texto) {
        QString nota;
        db::anularAposFalha(lig, &nota);
        return falhar(blnShowMSG, texto + nota + CR + "Transferência Abortada!");
    };
    for (const QString& tabela : lista) {
        evento("Abrindo Tabela (" + tabela + ")");
        auto it = ficheiros.constFind(tabela.toLower());
        if (it == ficheiros.constEnd()) {
            m_emFalta << tabela;
            if (blnShowMSG)
                CaixaMensagem::mostrar("Nos dados importados não consta a tabela " + tabela, QStringLiteral("informacao"));
            continue;
        }
        const QString tq = dia.citar(tabela);
        evento("Limpando Tabela Destino (" + tabela + ")", tabela);
        if (!lig.executar("DELETE FROM " + tq)) return abortar(tabela + ": " + lig.lastError().mensagem);
        LeitorRowset r;
        if (!r.abrir(*it, erro)) return abortar(erro);
        QList<db::InfoCampo> destino = lig.colunas(tabela);
        QStringList cols, marcas;
        bool identidade = false;
        for (const ColunaRowset& c : r.colunas()) {
            auto d = std::find_if(destino.begin(), destino.end(), [&](const db::InfoCampo& i) {
                return i.nome.compare(c.nome, Qt::CaseInsensitive) == 0;
            });
            if (d == destino.end()) return abortar("A coluna " + c.nome + " não existe na tabela " + tabela);
            identidade = identidade || d->identidade;
            cols << dia.citar(d->nome);
            marcas << "?";
        }
        if (ss && identidade && !lig.executar("SET IDENTITY_INSERT " + tq + " ON")) return abortar(lig.lastError().mensagem);
        const QString prefixo = "Copiando Tabela (" + tabela + ")";
        evento(prefixo, tabela);
        const QString sql = "INSERT INTO " + tq + " (" + cols.join(',') + ") VALUES (" + marcas.join(',') + ")";
        QVariantList v;
        qint64 conta = 0;
        while (!cols.isEmpty() && r.proxima(v)) {
            if (!lig.executar(sql, v))
                return abortar("Ocorreu um Erro Ao Tentar Gravar o Registo (" + QString::number(conta + 1) +
                               ") na Tabela (" + tabela + ")" + CR + lig.lastError().mensagem);
            ++conta;
            if (conta % m_eventos == 0) evento(prefixo + " registo " + QString::number(conta), tabela);
        }
        evento(prefixo + " registo " + QString::number(conta), tabela);
        if (ss && identidade && !lig.executar("SET IDENTITY_INSERT " + tq + " OFF"))
            return abortar("Tabela (" + tabela + ")" + CR + lig.lastError().mensagem);
        m_registos.insert(tabela, conta);
    }
    if (!lig.confirmarTransacao()) return abortar("Não foi possível gravar a reposição" + CR + lig.lastError().mensagem);
    evento(QStringLiteral("Verificando os Dados Copiados!"));
    if (ss && !lig.executar("DBCC SHRINKDATABASE (" + dia.citar(SQLDataBase) + ")"))
        m_aviso = "A base de dados não foi compactada: " + lig.lastError().mensagem;
    lig.fechar();
    evento(QStringLiteral("Transferência Terminada!"));
    return true;
}
