#include "backup/ArquivoCopia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>
#include <zlib.h>
#include <QDateTime>
#include <memory>
#include <zip.h>

namespace Copias {

namespace {
struct FechaZip {
    void operator()(zip_t* z) const {
        if (z) zip_discard(z);
    }
};
struct FechaMembro {
    void operator()(zip_file_t* f) const {
        if (f) zip_fclose(f);
    }
};
using ZipPtr = std::unique_ptr<zip_t, FechaZip>;

QString textoErroZip(int codigo) {
    zip_error_t e;
    zip_error_init_with_code(&e, codigo);
    QString t = QString::fromUtf8(zip_error_strerror(&e));
    zip_error_fini(&e);
    return t;
}

// A zip writer whose entries are deflated in blocks on every core, as one
// deflate stream per entry: each block but the last ends on a byte boundary
// (sync flush) and is primed with the 32 KB before it, so the blocks join.
class EscritorZip {
public:
    EscritorZip(QFile& f, int nivel) : m_f(f), m_nivel(nivel) {}

    bool juntar(const QString& caminho, QString& erro) {
        QFile in(caminho);
        if (!in.open(QIODevice::ReadOnly)) {
            erro = in.errorString();
            return false;
        }
        Entrada e;
        e.nome = QFileInfo(caminho).fileName().toUtf8();
        e.tamanho = in.size();
        e.zip64 = e.tamanho >= 0xF0000000LL || m_f.pos() >= 0xF0000000LL;
        e.offset = m_f.pos();
        dataDos(QFileInfo(caminho).lastModified(), e.hora, e.data);
        QByteArray cab;
        cabecalhoLocal(cab, e);
        if (!escrever(cab, erro)) return false;
        const qint64 kBloco = 1 << 20;
        const int fios = std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
        QByteArray anterior; // the last 32 KB read, the next block's dictionary
        qint64 lidos = 0;
        uLong crc = crc32(0, nullptr, 0);
        do {
            std::vector<Bloco> lote;
            for (int i = 0; i < fios * 2 && (lote.empty() || lidos < e.tamanho); ++i) {
                Bloco b;
                b.entrada = in.read(std::min(kBloco, std::max<qint64>(0, e.tamanho - lidos)));
                if (b.entrada.isEmpty() && e.tamanho - lidos > 0) {
                    erro = in.errorString();
                    return false;
                }
                lidos += b.entrada.size();
                b.dicionario = anterior;
                b.ultimo = lidos >= e.tamanho;
                anterior = b.entrada.size() >= 32768 ? b.entrada.right(32768) : (anterior + b.entrada).right(32768);
                lote.push_back(std::move(b));
                if (lote.back().ultimo) break;
            }
            std::vector<std::thread> t;
            for (size_t i = 1; i < lote.size(); ++i) t.emplace_back([this, &lote, i] { comprimirBloco(lote[i]); });
            comprimirBloco(lote[0]);
            for (auto& x : t) x.join();
            for (Bloco& b : lote) {
                if (!b.ok) {
                    erro = QStringLiteral("erro de compressão");
                    return false;
                }
                crc = crc32_combine(crc, b.crc, z_off_t(b.entrada.size()));
                e.comprimido += b.saida.size();
                if (!escrever(b.saida, erro)) return false;
            }
            if (lote.back().ultimo) break;
        } while (true);
        e.crc = uint32_t(crc);
        // Back to the local header for the checksum and sizes.
        const qint64 fim = m_f.pos();
        cab.clear();
        cabecalhoLocal(cab, e);
        if (!m_f.seek(e.offset) || !escrever(cab, erro) || !m_f.seek(fim)) {
            if (erro.isEmpty()) erro = m_f.errorString();
            return false;
        }
        m_entradas.push_back(e);
        return true;
    }

    bool fechar(QString& erro) {
        const qint64 inicio = m_f.pos();
        QByteArray cd;
        bool zip64 = inicio >= 0xFFFFFFFFLL;
        for (const Entrada& e : m_entradas) {
            zip64 = zip64 || e.zip64;
            QByteArray extra;
            if (e.zip64) {
                poe<uint16_t>(extra, 1);
                poe<uint16_t>(extra, 24);
                poe<uint64_t>(extra, uint64_t(e.tamanho));
                poe<uint64_t>(extra, uint64_t(e.comprimido));
                poe<uint64_t>(extra, uint64_t(e.offset));
            }
            poe<uint32_t>(cd, 0x02014b50);
            poe<uint16_t>(cd, 0x031E);
            camposComuns(cd, e);
            poe<uint16_t>(cd, uint16_t(extra.size()));
            poe<uint16_t>(cd, 0);
            poe<uint16_t>(cd, 0);
            poe<uint16_t>(cd, 0);
            poe<uint32_t>(cd, 0100644u << 16);
            poe<uint32_t>(cd, e.zip64 ? 0xFFFFFFFFu : uint32_t(e.offset));
            cd.append(e.nome);
            cd.append(extra);
        }
        const qint64 n = qint64(m_entradas.size());
        if (zip64) {
            const qint64 registo = inicio + cd.size();
            poe<uint32_t>(cd, 0x06064b50);
            poe<uint64_t>(cd, 44);
            poe<uint16_t>(cd, 0x031E);
            poe<uint16_t>(cd, 45);
            poe<uint32_t>(cd, 0);
            poe<uint32_t>(cd, 0);
            poe<uint64_t>(cd, uint64_t(n));
            poe<uint64_t>(cd, uint64_t(n));
            poe<uint64_t>(cd, uint64_t(registo - inicio));
            poe<uint64_t>(cd, uint64_t(inicio));
            poe<uint32_t>(cd, 0x07064b50);
            poe<uint32_t>(cd, 0);
            poe<uint64_t>(cd, uint64_t(registo));
            poe<uint32_t>(cd, 1);
        }
        const qint64 tamanhoCd = zip64 ? 0 : cd.size();
        poe<uint32_t>(cd, 0x06054b50);
        poe<uint16_t>(cd, 0);
        poe<uint16_t>(cd, 0);
        poe<uint16_t>(cd, zip64 ? 0xFFFF : uint16_t(n));
        poe<uint16_t>(cd, zip64 ? 0xFFFF : uint16_t(n));
        poe<uint32_t>(cd, zip64 ? 0xFFFFFFFFu : uint32_t(tamanhoCd));
        poe<uint32_t>(cd, zip64 ? 0xFFFFFFFFu : uint32_t(inicio));
        poe<uint16_t>(cd, 0);
        return escrever(cd, erro) && m_f.flush();
    }

private:
    struct Entrada {
        QByteArray nome;
        qint64 tamanho = 0, comprimido = 0, offset = 0;
        uint32_t crc = 0;
        uint16_t hora = 0, data = 0;
        bool zip64 = false;
    };
    struct Bloco {
        QByteArray entrada, dicionario, saida;
        bool ultimo = false, ok = false;
        uLong crc = 0;
    };

    template <typename T>
    static void poe(QByteArray& b, T v) {
        char tmp[sizeof(T)];
        std::memcpy(tmp, &v, sizeof(T));
        b.append(tmp, sizeof(T));
    }
    static bool utf8(const QByteArray& n) {
        return std::any_of(n.begin(), n.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    }
    static void dataDos(const QDateTime& d, uint16_t& hora, uint16_t& data) {
        QDateTime t = d.isValid() && d.date().year() >= 1980 ? d : QDateTime(QDate(1980, 1, 1), QTime(0, 0));
        hora = uint16_t((t.time().hour() << 11) | (t.time().minute() << 5) | (t.time().second() / 2));
        data = uint16_t(((t.date().year() - 1980) << 9) | (t.date().month() << 5) | t.date().day());
    }
    // From "version needed" to the name's length: the same in the local header and the directory.
    static void camposComuns(QByteArray& b, const Entrada& e) {
        poe<uint16_t>(b, e.zip64 ? 45 : 20);
        poe<uint16_t>(b, utf8(e.nome) ? 0x0800 : 0);
        poe<uint16_t>(b, 8);
        poe<uint16_t>(b, e.hora);
        poe<uint16_t>(b, e.data);
        poe<uint32_t>(b, e.crc);
        poe<uint32_t>(b, e.zip64 ? 0xFFFFFFFFu : uint32_t(e.comprimido));
        poe<uint32_t>(b, e.zip64 ? 0xFFFFFFFFu : uint32_t(e.tamanho));
        poe<uint16_t>(b, uint16_t(e.nome.size()));
    }
    void cabecalhoLocal(QByteArray& b, const Entrada& e) const {
        poe<uint32_t>(b, 0x04034b50);
        camposComuns(b, e);
        poe<uint16_t>(b, e.zip64 ? 20 : 0);
        b.append(e.nome);
        if (e.zip64) {
            poe<uint16_t>(b, 1);
            poe<uint16_t>(b, 16);
            poe<uint64_t>(b, uint64_t(e.tamanho));
            poe<uint64_t>(b, uint64_t(e.comprimido));
        }
    }
    void comprimirBloco(Bloco& b) const {
        b.crc = crc32(0, reinterpret_cast<const Bytef*>(b.entrada.constData()), uInt(b.entrada.size()));
        z_stream z{};
        if (deflateInit2(&z, m_nivel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
        if (!b.dicionario.isEmpty())
            deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(b.dicionario.constData()), uInt(b.dicionario.size()));
        b.saida.resize(qsizetype(deflateBound(&z, uLong(b.entrada.size())) + 64));
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(b.entrada.constData()));
        z.avail_in = uInt(b.entrada.size());
        z.next_out = reinterpret_cast<Bytef*>(b.saida.data());
        z.avail_out = uInt(b.saida.size());
        int rc = deflate(&z, b.ultimo ? Z_FINISH : Z_SYNC_FLUSH);
        b.ok = (b.ultimo ? rc == Z_STREAM_END : rc == Z_OK) && z.avail_in == 0;
        b.saida.resize(qsizetype(z.total_out));
        deflateEnd(&z);
    }
    bool escrever(const QByteArray& b, QString& erro) {
        if (m_f.write(b) == b.size()) return true;
        erro = m_f.errorString();
        return false;
    }

    QFile& m_f;
    int m_nivel;
    std::vector<Entrada> m_entradas;
};

ZipPtr abrirLeitura(const QString& arquivo, QString& erro) {
    int codigo = 0;
    zip_t* z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo);
    if (!z) erro = QStringLiteral("O ficheiro %1 não é um arquivo zip válido (%2).").arg(arquivo, textoErroZip(codigo));
    return ZipPtr(z);
}
} // namespace

namespace Arquivo {

bool comprimir(const QString& destino, const QStringList& ficheiros, int nivel, QString& erro) {
    QFile::remove(destino);
    QFile out(destino);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        erro = out.errorString();
        return false;
    }
    EscritorZip zip(out, std::clamp(nivel, 1, 9));
    for (const QString& f : ficheiros)
        if (!zip.juntar(f, erro)) return false;
    if (!zip.fechar(erro)) return false;
    out.close();
    if (out.error() != QFileDevice::NoError) {
        erro = out.errorString();
        return false;
    }
    return true;
}

bool nomeSimples(const QString& nome) {
    if (nome.isEmpty() || nome == "." || nome.contains("..")) return false;
    for (QChar c : nome)
        if (c == '/' || c == '\\' || c == ':' || c.unicode() < 0x20) return false;
    return true;
}

std::optional<QList<Membro>> verificar(const QString& arquivo, QString& erro) {
    ZipPtr z = abrirLeitura(arquivo, erro);
    if (!z) return std::nullopt;
    QList<Membro> r;
    QSet<QString> vistos;
    zip_int64_t n = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS, &st) < 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE)) {
            erro = QStringLiteral("O arquivo %1 está danificado (membro %2).").arg(arquivo).arg(i + 1);
            return std::nullopt;
        }
        Membro m{QString::fromUtf8(st.name), qint64(st.size)};
        if (!nomeSimples(m.nome)) {
            erro = QStringLiteral("O arquivo contém um membro com um nome não permitido: %1").arg(m.nome);
            return std::nullopt;
        }
        if (vistos.contains(m.nome.toLower())) {
            erro = QStringLiteral("O arquivo contém o membro %1 mais de uma vez.").arg(m.nome);
            return std::nullopt;
        }
        if (st.size > zip_uint64_t(kTamanhoMaximo)) {
            erro = QStringLiteral("O membro %1 do arquivo declara um tamanho excessivo (%2 bytes).")
                       .arg(m.nome)
                       .arg(quint64(st.size));
            return std::nullopt;
        }
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            erro = QStringLiteral("O membro %1 do arquivo está cifrado.").arg(m.nome);
            return std::nullopt;
        }
        vistos.insert(m.nome.toLower());
        r << m;
    }
    return r;
}

bool extrair(const QString& arquivo, const QStringList& membros, const QString& pasta, QString& erro) {
    ZipPtr z = abrirLeitura(arquivo, erro);
    if (!z) return false;
    QByteArray buf(1 << 20, Qt::Uninitialized);
    for (const QString& nome : membros) {
        if (!nomeSimples(nome)) {
            erro = QStringLiteral("Nome de membro não permitido: %1").arg(nome);
            return false;
        }
        zip_int64_t i = zip_name_locate(z.get(), nome.toUtf8().constData(), ZIP_FL_ENC_GUESS);
        zip_stat_t st;
        zip_stat_init(&st);
        if (i < 0 || zip_stat_index(z.get(), zip_uint64_t(i), 0, &st) < 0) {
            erro = QStringLiteral("O membro %1 não está no arquivo.").arg(nome);
            return false;
        }
        std::unique_ptr<zip_file_t, FechaMembro> f(zip_fopen_index(z.get(), zip_uint64_t(i), 0));
        if (!f) {
            erro = QStringLiteral("Não foi possível ler o membro %1: %2").arg(nome, QString::fromUtf8(zip_strerror(z.get())));
            return false;
        }
        QFile out(QDir(pasta).filePath(nome));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            erro = QStringLiteral("Não foi possível criar %1: %2").arg(out.fileName(), out.errorString());
            return false;
        }
        qint64 total = 0;
        zip_int64_t lidos;
        while ((lidos = zip_fread(f.get(), buf.data(), zip_uint64_t(buf.size()))) > 0) {
            total += lidos;
            if (total > qint64(st.size) || out.write(buf.constData(), lidos) != lidos) {
                erro = total > qint64(st.size) ? QStringLiteral("O membro %1 é maior do que declara.").arg(nome)
                                               : QStringLiteral("Erro ao escrever %1: %2").arg(out.fileName(), out.errorString());
                return false;
            }
        }
        if (lidos < 0 || total != qint64(st.size)) {
            erro = QStringLiteral("O membro %1 do arquivo está danificado (%2).")
                       .arg(nome, lidos < 0 ? QString::fromUtf8(zip_file_strerror(f.get())) : QStringLiteral("tamanho"));
            return false;
        }
        if (!out.flush()) {
            erro = QStringLiteral("Erro ao escrever %1: %2").arg(out.fileName(), out.errorString());
            return false;
        }
        out.close();
        if (out.error() != QFileDevice::NoError) {
            erro = QStringLiteral("Erro ao escrever %1: %2").arg(out.fileName(), out.errorString());
            return false;
        }
    }
    return true;
}

} // namespace Arquivo

bool substituirFicheiro(const QString& origem, const QString& destino, bool manterOrigem, QString& erro) {
    QByteArray o = QFile::encodeName(origem), d = QFile::encodeName(destino);
    if (!manterOrigem && std::rename(o.constData(), d.constData()) == 0) return true;
    // Another file system (or the source stays): copy beside the target, then rename.
    QString temp = destino + ".tmp-copia";
    QFile::remove(temp);
    QFile in(origem), out(temp);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        erro = in.isOpen() ? out.errorString() : in.errorString();
        return false;
    }
    QByteArray buf;
    bool ok = true;
    while (ok && !(buf = in.read(1 << 20)).isEmpty()) ok = out.write(buf) == buf.size();
    ok = ok && in.error() == QFileDevice::NoError && out.flush();
    out.close();
    ok = ok && out.error() == QFileDevice::NoError;
    if (!ok) {
        erro = out.errorString();
        QFile::remove(temp);
        return false;
    }
    if (std::rename(QFile::encodeName(temp).constData(), d.constData()) != 0) {
        erro = QStringLiteral("Não foi possível substituir %1.").arg(destino);
        QFile::remove(temp);
        return false;
    }
    if (!manterOrigem) QFile::remove(origem);
    return true;
}

} // namespace Copias
