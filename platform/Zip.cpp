/*
 * Creates, lists and extracts ZIP archives through libzip, reporting failures in words through the
 * optional `erro`. Extraction checks every name with nomeSeguro before writing anything, then
 * writes each file through Ficheiros::Gravacao, so a file takes its name only when whole.
 */
#include "platform/Zip.h"
#include "platform/Ficheiros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <zip.h>

namespace {
void definirErro(QString* erro, const QString& texto) {
    if (erro) *erro = texto;
}


// zip_discard writes nothing, so an archive abandoned on an error path leaves no changes on disk.
struct FechaZip {
    void operator()(zip_t* z) const {
        if (z) zip_discard(z);
    }
};
using ZipPtr = std::unique_ptr<zip_t, FechaZip>;

struct FechaEntrada {
    void operator()(zip_file_t* f) const {
        if (f) zip_fclose(f);
    }
};

ZipPtr abrirLeitura(const QString& arquivo, QString* erro) {
    int codigo = 0;
    zip_t* z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY, &codigo);
    if (!z) definirErro(erro, QString("Arquivo inválido (%1): %2").arg(arquivo, Zip::textoErro(codigo)));
    return ZipPtr(z);
}
} // namespace

namespace Zip {

QString textoErro(int codigo) {
    zip_error_t e;
    zip_error_init_with_code(&e, codigo);
    QString t = QString::fromUtf8(zip_error_strerror(&e));
    zip_error_fini(&e);
    return t;
}

bool comprimir(const QString& arquivo, const QList<Entrada>& entradas, QString* erro) {
    int codigo = 0;
    zip_t* z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
    if (!z) {
        definirErro(erro,
                    QString("Não foi possível criar o arquivo %1: %2").arg(arquivo, textoErro(codigo)));
        return false;
    }
    ZipPtr guarda(z);
    for (const Entrada& e : entradas) {
        if (!QFileInfo(e.ficheiro).isFile()) {
            definirErro(erro, QString("Ficheiro não encontrado: %1").arg(e.ficheiro));
            return false;
        }
        // Offset 0 and length -1 take the whole file; its bytes are read at zip_close.
        zip_source_t* fonte = zip_source_file(z, QFile::encodeName(e.ficheiro).constData(), 0, -1);
        if (!fonte) {
            definirErro(erro, QString::fromUtf8(zip_strerror(z)));
            return false;
        }
        // ZIP_FL_OVERWRITE lets a repeated name replace the earlier entry. On failure libzip does
        // not take the source, hence the free below.
        if (zip_file_add(z, e.nome.toUtf8().constData(), fonte, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(fonte);
            definirErro(erro, QString::fromUtf8(zip_strerror(z)));
            return false;
        }
    }
    if (zip_close(z) < 0) {
        definirErro(erro, QString::fromUtf8(zip_strerror(z)));
        return false;
    }
    // zip_close freed the handle on success; releasing keeps the guard from discarding it again.
    guarda.release();
    // libzip writes no file for an archive without entries; an empty archive is still an archive.
    if (entradas.isEmpty()) {
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
        // The 22-byte end-of-central-directory record with zero entries, the whole of an empty
        // ZIP.
        static const char vazio[22] = {'P', 'K', 5, 6};
        f.write(vazio, sizeof vazio);
    }
    return true;
}

std::optional<QStringList> nomes(const QString& arquivo, QString* erro) {
    ZipPtr z = abrirLeitura(arquivo, erro);
    if (!z) return std::nullopt;
    QStringList r;
    zip_int64_t n = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        // ZIP_FL_ENC_GUESS has libzip convert names stored in another encoding to UTF-8.
        const char* nome = zip_get_name(z.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!nome) {
            definirErro(erro, QString::fromUtf8(zip_strerror(z.get())));
            return std::nullopt;
        }
        r << QString::fromUtf8(nome);
    }
    return r;
}

bool nomeSeguro(const QString& nome) {
    QString n = nome;
    n.replace(u'\\', u'/');
    if (n.isEmpty() || n.startsWith(u'/')) return false;
    if (n.size() >= 2 && n[1] == u':') return false; // "C:..."
    // "a/../b" is refused, "a/..b" accepted.
    for (const QString& parte : n.split(u'/', Qt::SkipEmptyParts))
        if (parte == "..") return false;
    return true;
}

bool extrair(const QString& arquivo, const QString& pasta, QStringList* extraidos, QString* erro) {
    if (!QFileInfo(pasta).isDir()) {
        definirErro(erro, QString("Pasta inexistente: %1").arg(pasta));
        return false;
    }
    auto lista = nomes(arquivo, erro);
    if (!lista) return false;
    // One bad name extracts nothing.
    for (const QString& n : *lista)
        if (!nomeSeguro(n)) {
            definirErro(erro, QString("O arquivo contém um nome inválido: %1").arg(n));
            return false;
        }
    ZipPtr z = abrirLeitura(arquivo, erro);
    if (!z) return false;
    QDir destino(pasta);
    for (int i = 0; i < lista->size(); ++i) {
        QString nome = lista->at(i);
        nome.replace(u'\\', u'/');
        QString caminho = QDir::cleanPath(destino.absoluteFilePath(nome));
        // Names ending in '/' are folder entries.
        if (nome.endsWith(u'/')) {
            if (!destino.mkpath(nome)) {
                definirErro(erro, QString("Não foi possível criar a pasta %1").arg(caminho));
                return false;
            }
            continue;
        }
        destino.mkpath(QFileInfo(nome).path());
        std::unique_ptr<zip_file_t, FechaEntrada> f(zip_fopen_index(z.get(), zip_uint64_t(i), 0));
        if (!f) {
            definirErro(erro, QString::fromUtf8(zip_strerror(z.get())));
            return false;
        }
        QFile existente(caminho);
        // A read-only file already there is made writable by its owner first, so the save that
        // replaces it is not refused.
        if (existente.exists() && !(existente.permissions() & QFileDevice::WriteOwner))
            existente.setPermissions(existente.permissions() | QFileDevice::WriteOwner);
        Ficheiros::Gravacao saida(caminho);
        const auto falhaEscrita = [&] {
            definirErro(erro, QString("Não foi possível escrever %1: %2").arg(caminho, saida.causa()));
            return false;
        };
        if (!saida.abrir()) return falhaEscrita();
        char buf[16384];
        zip_int64_t lidos;
        while ((lidos = zip_fread(f.get(), buf, sizeof buf)) > 0)
            if (!saida.escrever(QByteArrayView(buf, lidos))) return falhaEscrita();
        // A negative count is a read error (a corrupt entry); the Gravacao is dropped and the
        // existing file keeps what it had.
        if (lidos < 0) {
            definirErro(erro, QString::fromUtf8(zip_file_strerror(f.get())));
            return false;
        }
        if (!saida.concluir()) return falhaEscrita();
        // Folders are not listed, only written files, as cleaned absolute paths.
        if (extraidos) *extraidos << caminho;
    }
    return true;
}

} // namespace Zip
