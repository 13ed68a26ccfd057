/*
 * Moves long column values between files and database rows, and loads and stores images.
 * BlobToFile reads from an open Recordset, GetImagemFromTable reads through ColunaLonga::ler, and
 * FileToBlob and AddImagemToTable write through ColunaLonga::gravar. Text columns pass through
 * Ansi, so files hold ANSI bytes. A file is read whole. Before a file is written or deleted, the
 * owner's write permission is added when it is missing. Only AddImagemToTable shows failures, in a
 * message box with a number. The other functions answer false or nothing.
 */
#include "core/FicheirosBD.h"

#include "core/CaixaMensagem.h"

#include "core/ColunaLonga.h"
#include "platform/Ansi.h"
#include "platform/Ficheiros.h"

#include <QFile>
#include <QFileInfo>

namespace {
void tornarGravavel(const QString& caminho) {
    QFile f(caminho);
    // The permission change is tried only when the bit is missing, and its result is ignored. A
    // file that still cannot be written is reported by the write itself.
    if (f.exists() && !(f.permissions() & QFileDevice::WriteOwner))
        f.setPermissions(f.permissions() | QFileDevice::WriteOwner);
}

bool gravarFicheiro(const QString& caminho, const QByteArray& dados) {
    tornarGravavel(caminho);
    return Ficheiros::gravar(caminho, dados);
}

std::optional<QByteArray> lerFicheiro(const QString& caminho) {
    QFile f(caminho);
    // isFile rejects directories and missing paths before the file is opened.
    if (!QFileInfo(caminho).isFile() || !f.open(QIODevice::ReadOnly)) return std::nullopt;
    return f.readAll();
}

// The bytes of a long column's value: binary as it is, text as ANSI; nothing for other types.
std::optional<QByteArray> bytesDoValor(db::TipoCampo tipo, const QVariant& v) {
    if (tipo == db::TipoCampo::Binario) return v.toByteArray();
    if (tipo == db::TipoCampo::Texto) return Ansi::fromUnicode(v.toString());
    return std::nullopt;
}

void mostrarFalha(const QString& descricao, int numero) {
    CaixaMensagem::mostrarComTitulo({}, descricao + "\r" + QString::number(numero));
}
} // namespace

namespace EDiv {

bool BlobToFile(const db::Recordset& rs, const QString& campo, const QString& FName) {
    if (!rs.aberto() || rs.eof()) return false;
    int i = rs.indice(campo.trimmed());
    if (i < 0) return false;
    QByteArray dados;
    // A NULL value, or a column that is neither binary nor text, still writes an empty file. The
    // answer is then that write's result.
    if (!rs.nulo(i)) dados = bytesDoValor(rs.campo(i).tipo, rs.valor(i)).value_or(QByteArray());
    return gravarFicheiro(FName, dados);
}

bool FileToBlob(const QString& FName, db::Ligacao& lig, const QString& tabela, const QString& campo,
                const QVariant& chave, const QString& colunaChave) {
    auto dados = lerFicheiro(FName);
    if (!dados || !lig.aberta()) return false;
    db::TipoCampo tipo = db::TipoCampo::Nulo;
    // Columns are matched without regard to case. No match leaves the type as Nulo, which is
    // refused just below.
    for (const db::InfoCampo& c : lig.colunas(tabela.trimmed()))
        if (c.nome.compare(campo.trimmed(), Qt::CaseInsensitive) == 0) tipo = c.tipo;
    QVariant valor;
    if (tipo == db::TipoCampo::Binario)
        valor = *dados;
    else if (tipo == db::TipoCampo::Texto)
        valor = Ansi::toUnicode(*dados);
    else
        return false;
    // The row is chosen by the condition "<quoted key column>=?", with chave as its one bound
    // value.
    if (colunaChave.trimmed().isEmpty() || !lig.existeColuna(tabela, colunaChave)) return false;
    db::Erro erro;
    return ColunaLonga::gravar(lig, tabela, campo, lig.dialecto().citar(colunaChave.trimmed()) + "=?",
                               {chave}, valor, false, erro);
}

std::optional<QImage> GetImagemFromTable(db::Ligacao& ConnDB, const QString& strTable,
                                         const QString& strField, const QString& sqlWHERE,
                                         const QVariantList& params) {
    Ampulheta ampulheta;
    ColunaLonga::Leitura l = ColunaLonga::ler(ConnDB, strTable, strField, sqlWHERE, params);
    if (!l.ok) return std::nullopt;
    // A query with no row answers an empty QImage, which differs from nothing (a failed read or
    // undecodable bytes).
    if (!l.temLinha) return QImage();
    QImage imagem;
    if (!imagem.loadFromData(l.valor.toByteArray())) return std::nullopt;
    return imagem;
}

bool AddImagemToTable(const QString& strImgFilePath, QImage& ctrlPicture, db::Ligacao& ConnDB,
                      const QString& strTable, const QString& strField, const QString& sqlWHERE,
                      const QVariantList& params) {
    // With no path given, two zero bytes are stored and ctrlPicture is left unchanged.
    QByteArray dados(2, '\0');
    QImage imagem;
    if (!strImgFilePath.isEmpty()) {
        auto lidos = lerFicheiro(strImgFilePath);
        if (!lidos) {
            // The number is shown after a line break under the description.
            mostrarFalha(QString("Ficheiro não encontrado: %1").arg(strImgFilePath), 53);
            return false;
        }
        if (!imagem.loadFromData(*lidos)) {
            mostrarFalha("Imagem inválida", 481);
            return false;
        }
        dados = *lidos;
    }
    Ampulheta ampulheta;
    db::Erro erro;
    if (!ColunaLonga::gravar(ConnDB, strTable, strField, sqlWHERE, params, dados, false, erro)) {
        mostrarFalha(erro.mensagem, erro.nativo);
        return false;
    }
    // The picture is updated only after the row has been written.
    if (!strImgFilePath.isEmpty()) ctrlPicture = imagem;
    return true;
}

QString CheckFileName(const QString& FileName) {
    static const QString proibidos = QStringLiteral("\\/:*?\"<>|");
    QString r = FileName;
    for (QChar& c : r)
        if (proibidos.contains(c)) c = u' ';
    return r;
}

void DeleteTempFile(const QString& FileName) {
    // Only a regular file is removed; the result of the removal is not checked.
    if (!QFileInfo(FileName).isFile()) return;
    tornarGravavel(FileName);
    QFile::remove(FileName);
}

} // namespace EDiv
