/*
 * Writes a ZIP archive whose members are deflated in 1 MB blocks by a pool of threads while the
 * caller keeps feeding data. Each block is compressed on its own, with the 32 KB before it as a
 * preset dictionary, and every block but the last ends on a sync flush, so the outputs joined in
 * order form one raw deflate stream. The per-block CRCs are joined with crc32_combine. Calls go in
 * this order: abrir, then novaEntrada, escrever… and fecharEntrada for each member (or
 * juntarFicheiro for a whole file), then fechar. The local header is first written with a zero CRC
 * and zero sizes and is patched later by seeking back; fechar adds the central directory and zip64
 * records where offsets pass 4 GB.
 */
#include "backup/ArquivoCopia.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <sched.h>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>
#include <zlib.h>

namespace Copias {

namespace {
// The uncompressed size of one compression job; juntarFicheiro also reads its file in chunks of
// this size.
constexpr qint64 kBloco = 1 << 20;

// One member as the central directory needs it: its UTF-8 name, sizes, CRC, DOS time and the
// offset of its local header.
struct Entrada {
    QByteArray nome;
    qint64 tamanho = 0, comprimido = 0, offset = 0;
    uint32_t crc = 0;
    uint16_t hora = 0, data = 0;
    bool zip64 = false; // placed past 4 GB: its offset needs the zip64 field
};

// One compression job. entrada holds the input and dicionario the 32 KB that came before it;
// comprimirBloco fills saida, ok and crc, where crc covers entrada alone.
struct Bloco {
    QByteArray entrada, dicionario, saida;
    bool ultimo = false, ok = false;
    bool pronto = false; // compressed (read and written under the writer's lock)
    uLong crc = 0;
};

// The processors this process may run on.
int processadores() {
    // The count comes from the affinity mask when it can be read, otherwise from
    // hardware_concurrency; either way it is at least 1.
    cpu_set_t c;
    if (sched_getaffinity(0, sizeof c, &c) == 0) return std::max(1, CPU_COUNT(&c));
    return std::max(1, int(std::thread::hardware_concurrency()));
}

// Appends the value's bytes in the machine's own order; the ZIP fields built this way are
// little-endian.
template <typename T>
void poe(QByteArray& b, T v) {
    char tmp[sizeof(T)];
    std::memcpy(tmp, &v, sizeof(T));
    b.append(tmp, sizeof(T));
}

// Any byte of 0x80 or above means the name is not plain ASCII, so camposComuns sets
// general-purpose bit 11 (0x0800) to mark it as UTF-8.
bool utf8(const QByteArray& n) {
    return std::any_of(n.begin(), n.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Packs the time in MS-DOS form, with seconds counted in 2-second steps; a time that is invalid or
// earlier than 1980 becomes 1980-01-01 00:00. For example, 14:35:47 gives (14<<11)|(35<<5)|23 =
// 29815.
void dataDos(const QDateTime& d, uint16_t& hora, uint16_t& data) {
    QDateTime t = d.isValid() && d.date().year() >= 1980 ? d : QDateTime(QDate(1980, 1, 1), QTime(0, 0));
    hora = uint16_t((t.time().hour() << 11) | (t.time().minute() << 5) | (t.time().second() / 2));
    data = uint16_t(((t.date().year() - 1980) << 9) | (t.date().month() << 5) | t.date().day());
}

// From "version needed" to the name's length: the same in the local header and the directory.
void camposComuns(QByteArray& b, const Entrada& e) {
    // "Version needed" is 45 when the entry uses zip64, otherwise 20.
    poe<uint16_t>(b, e.zip64 ? 45 : 20);
    poe<uint16_t>(b, utf8(e.nome) ? 0x0800 : 0);
    // Compression method 8 is deflate.
    poe<uint16_t>(b, 8);
    poe<uint16_t>(b, e.hora);
    poe<uint16_t>(b, e.data);
    poe<uint32_t>(b, e.crc);
    poe<uint32_t>(b, uint32_t(e.comprimido));
    poe<uint32_t>(b, uint32_t(e.tamanho));
    poe<uint16_t>(b, uint16_t(e.nome.size()));
}

// The input is deflated raw (window bits -15, so there is no zlib header), and the output buffer
// is sized to deflateBound plus 64, so a single deflate call can take the whole input. If
// deflateInit2 fails, ok stays false and escoar reports a compression error.
void comprimirBloco(Bloco& b, int nivel) {
    b.crc = crc32(0, reinterpret_cast<const Bytef*>(b.entrada.constData()), uInt(b.entrada.size()));
    z_stream z{};
    if (deflateInit2(&z, nivel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    if (!b.dicionario.isEmpty())
        deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(b.dicionario.constData()), uInt(b.dicionario.size()));
    b.saida.resize(qsizetype(deflateBound(&z, uLong(b.entrada.size())) + 64));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(b.entrada.constData()));
    z.avail_in = uInt(b.entrada.size());
    z.next_out = reinterpret_cast<Bytef*>(b.saida.data());
    z.avail_out = uInt(b.saida.size());
    // Z_SYNC_FLUSH ends a middle block on a byte boundary so the next block's output can follow it
    // directly; only the last block uses Z_FINISH.
    int rc = deflate(&z, b.ultimo ? Z_FINISH : Z_SYNC_FLUSH);
    b.ok = (b.ultimo ? rc == Z_STREAM_END : rc == Z_OK) && z.avail_in == 0;
    b.saida.resize(qsizetype(z.total_out));
    deflateEnd(&z);
}
} // namespace

// The blocks go to a pool of compressing threads, one per processor, as soon
// as they are full; the producer writes them out in order as they come back,
// and waits only when too many are on the way. Nothing stops the producer at
// fixed points, so every processor stays busy (on two processors, it and two
// compressing threads share them).
struct EscritorZip::Estado {
    // The archive being written; fecharEntrada seeks back in it to patch local headers.
    QFile f;
    int nivel = 6;
    std::vector<Entrada> entradas;
    bool aberta = false; // a member is being written
    Entrada atual;
    QByteArray bloco;    // bytes of the block being filled
    QByteArray anterior; // the last 32 KB before it
    // The running CRC of the current member, combined block by block in write order.
    uLong crc = 0;
    // Room of blocks already written, used again: fresh memory for every
    // block costs more than the copy into it.
    std::vector<QByteArray> livres;

    // Guards aCaminho, porComprimir, every Bloco's pronto flag and parar.
    std::mutex mx;
    // haTrabalho wakes the workers; haPronto wakes the producer when a block is done.
    std::condition_variable haTrabalho, haPronto;
    std::deque<std::unique_ptr<Bloco>> aCaminho; // in the order they are written
    // Jobs not yet taken by a worker; the pointers point at blocks owned by aCaminho.
    std::deque<Bloco*> porComprimir;
    size_t limite = 1; // blocks on the way before the producer waits
    bool parar = false;
    std::vector<std::thread> fios;

    // Under the lock it sets parar and drops the jobs no worker has taken. A worker busy on a
    // block finishes it and then exits, and the join waits for that. Blocks left in aCaminho are
    // freed only after this body has run.
    ~Estado() {
        {
            std::lock_guard l(mx);
            parar = true;
            porComprimir.clear();
        }
        haTrabalho.notify_all();
        for (std::thread& t : fios)
            t.join();
    }

    // Runs once. It starts 1 to 8 workers and lets 3 blocks per worker be on the way. If starting
    // a thread throws, the threads already started stay; with none, fios is empty and fecharBloco
    // compresses inline.
    void iniciar() {
        if (!fios.empty()) return;
        const int n = std::clamp(processadores(), 1, 8);
        limite = size_t(3 * n);
        try {
            for (int i = 0; i < n; ++i)
                fios.emplace_back([this] { comprimir(); });
        } catch (const std::system_error&) {
            // No thread to spare: the blocks are compressed by the producer.
        }
    }
    // The worker loop returns only once parar is set and the queue is empty. The level is read
    // under the lock, and the deflate itself runs unlocked.
    void comprimir() {
        std::unique_lock l(mx);
        for (;;) {
            haTrabalho.wait(l, [this] { return parar || !porComprimir.empty(); });
            if (porComprimir.empty()) return;
            Bloco* b = porComprimir.front();
            porComprimir.pop_front();
            const int n = nivel;
            l.unlock();
            comprimirBloco(*b, n);
            l.lock();
            b->pronto = true;
            haPronto.notify_all();
        }
    }

    // Reuses a returned buffer when one exists; otherwise it reserves a block plus 64 KB. Only the
    // producer calls this, so livres needs no lock.
    QByteArray espaco() {
        if (livres.empty()) {
            QByteArray b;
            b.reserve(kBloco + 65536);
            return b;
        }
        QByteArray b = std::move(livres.back());
        livres.pop_back();
        return b;
    }
    void devolver(QByteArray& b) {
        b.resize(0); // keeps its room
        livres.push_back(std::move(b));
    }

    bool gravar(const QByteArray& b, QString& erro) {
        // errno is cleared so that falhar reports the cause of this write.
        errno = 0;
        if (f.write(b) == b.size()) return true;
        return falhar(erro);
    }
    // Why the last write, flush or seek failed.
    bool falhar(QString& erro, int e = errno) {
        // The first message is kept; later failures do not overwrite it.
        if (erro.isEmpty()) erro = causaEscrita(QFileInfo(f.fileName()).absolutePath(), e);
        return false;
    }
    // Writes the blocks that came back, in order: all of them with `tudo`,
    // otherwise those ready at the front, waiting only while too many are on
    // the way.
    bool escoar(QString& erro, bool tudo) {
        std::unique_lock l(mx);
        while (!aCaminho.empty()) {
            if (!aCaminho.front()->pronto) {
                // Without tudo, it stops at the first block that is not ready unless more than
                // limite are on the way; past that limit it waits for the front block.
                if (!tudo && aCaminho.size() <= limite) break;
                haPronto.wait(l, [this] { return aCaminho.front()->pronto; });
            }
            std::unique_ptr<Bloco> b = std::move(aCaminho.front());
            aCaminho.pop_front();
            // The lock is released while writing so workers can mark other blocks ready in the
            // meantime.
            l.unlock();
            if (!b->ok) {
                erro = QStringLiteral("erro de compressão");
                return false;
            }
            // Combining in write order makes the member CRC equal the CRC of all its input joined.
            crc = crc32_combine(crc, b->crc, z_off_t(b->entrada.size()));
            atual.comprimido += b->saida.size();
            if (!gravar(b->saida, erro)) return false;
            devolver(b->entrada);
            devolver(b->saida);
            l.lock();
        }
        return true;
    }
    // Sends the filled block to compression, then writes what came back.
    bool fecharBloco(bool ultimo, QString& erro) {
        auto b = std::make_unique<Bloco>();
        b->dicionario = anterior;
        b->ultimo = ultimo;
        // The dictionary for the next block is the last 32 KB written so far. With a short last
        // block, for example a 32768-byte anterior and 1000 new bytes, it is the final 31768 bytes
        // of anterior followed by those 1000.
        anterior = bloco.size() >= 32768 ? bloco.right(32768) : (anterior + bloco).right(32768);
        // The full buffer goes to the job and the producer keeps filling a fresh one.
        b->entrada = std::exchange(bloco, espaco());
        b->saida = espaco();
        if (fios.empty()) {
            comprimirBloco(*b, nivel);
            b->pronto = true;
        }
        {
            std::lock_guard l(mx);
            // A block already compressed inline is only queued for writing, not for compression.
            if (!b->pronto) porComprimir.push_back(b.get());
            aCaminho.push_back(std::move(b));
        }
        haTrabalho.notify_one();
        // The last block of a member drains everything, so its sizes and CRC are complete before
        // fecharEntrada patches the header.
        return escoar(erro, ultimo);
    }
};

EscritorZip::EscritorZip() : m(std::make_unique<Estado>()) {}

EscritorZip::~EscritorZip() = default;

// Any existing file at destino is removed first, and the level is clamped to 1..9.
bool EscritorZip::abrir(const QString& destino, int nivel, QString& erro) {
    QFile::remove(destino);
    m->f.setFileName(destino);
    m->nivel = std::clamp(nivel, 1, 9);
    m->iniciar();
    errno = 0;
    if (!m->f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return m->falhar(erro);
    return true;
}

// A member still open is closed first. The local header goes out with a zero CRC and zero sizes
// and no extra field, and fecharEntrada rewrites those fields later. An offset at or past
// 0xFFFFFFFF marks the entry as zip64.
bool EscritorZip::novaEntrada(const QString& nome, QString& erro) {
    if (m->aberta && !fecharEntrada(erro)) return false;
    Entrada& e = m->atual;
    e = Entrada();
    e.nome = nome.toUtf8();
    e.offset = m->f.pos();
    e.zip64 = e.offset >= 0xFFFFFFFFLL;
    dataDos(QDateTime::currentDateTime(), e.hora, e.data);
    QByteArray cab;
    poe<uint32_t>(cab, 0x04034b50);
    camposComuns(cab, e);
    poe<uint16_t>(cab, 0);
    cab.append(e.nome);
    m->crc = crc32(0, nullptr, 0);
    m->bloco.resize(0);
    m->anterior.clear();
    // The block buffer must have room for a whole block before escrever appends to it.
    if (m->bloco.capacity() < kBloco) m->bloco = m->espaco();
    m->aberta = true;
    return m->gravar(cab, erro);
}

// The size is counted before any byte is stored, so data past kTamanhoMaximo is refused. Input is
// cut at block edges: with 1048000 bytes already buffered and n = 1000, 576 bytes fill the block,
// which is sent off, and the other 424 start the next one.
bool EscritorZip::escrever(const char* dados, qint64 n, QString& erro) {
    Entrada& e = m->atual;
    e.tamanho += n;
    if (e.tamanho > Arquivo::kTamanhoMaximo) {
        erro = QStringLiteral("O ficheiro %1 excede o tamanho que o arquivo aceita (%2 bytes).")
                   .arg(QString::fromUtf8(e.nome))
                   .arg(Arquivo::kTamanhoMaximo);
        return false;
    }
    while (n > 0) {
        qint64 k = std::min(n, kBloco - m->bloco.size());
        m->bloco.append(dados, k);
        dados += k;
        n -= k;
        if (m->bloco.size() == kBloco && !m->fecharBloco(false, erro)) return false;
    }
    return true;
}

// aberta is cleared before the last block is sent, so a failure here leaves the member out of the
// directory. The patch goes to offset + 4, just past the signature, and the file position then
// returns to the end.
bool EscritorZip::fecharEntrada(QString& erro) {
    if (!m->aberta) return true;
    m->aberta = false;
    if (!m->fecharBloco(true, erro)) return false;
    Entrada& e = m->atual;
    e.crc = uint32_t(m->crc);
    // Back to the local header for the checksum and sizes.
    QByteArray cab;
    camposComuns(cab, e);
    const qint64 fim = m->f.pos();
    errno = 0;
    if (!m->f.seek(e.offset + 4) || !m->gravar(cab, erro) || !m->f.seek(fim)) return m->falhar(erro);
    m->entradas.push_back(e);
    return true;
}

// The source is opened before the entry is created, so an unreadable file adds no member.
bool EscritorZip::juntarFicheiro(const QString& caminho, QString& erro) {
    QFile in(caminho);
    if (!in.open(QIODevice::ReadOnly)) {
        erro = QStringLiteral("Não foi possível ler %1.").arg(caminho);
        return false;
    }
    if (!novaEntrada(QFileInfo(caminho).fileName(), erro)) return false;
    QByteArray b;
    while (!(b = in.read(kBloco)).isEmpty())
        if (!escrever(b.constData(), b.size(), erro)) return false;
    if (in.error() != QFileDevice::NoError) {
        erro = QStringLiteral("Não foi possível ler %1.").arg(caminho);
        return false;
    }
    return fecharEntrada(erro);
}

// The central directory starts where the last member ends. The archive takes zip64 form if that
// start is at or past 0xFFFFFFFF or if any entry is zip64.
bool EscritorZip::fechar(QString& erro) {
    if (!fecharEntrada(erro)) return false;
    const qint64 inicio = m->f.pos();
    QByteArray cd;
    bool zip64 = inicio >= 0xFFFFFFFFLL;
    for (const Entrada& e : m->entradas) {
        zip64 = zip64 || e.zip64;
        QByteArray extra;
        if (e.zip64) {
            // The zip64 extra field has tag 1 and 8 bytes of data, and holds only the 64-bit
            // header offset.
            poe<uint16_t>(extra, 1);
            poe<uint16_t>(extra, 8);
            poe<uint64_t>(extra, uint64_t(e.offset));
        }
        poe<uint32_t>(cd, 0x02014b50);
        // "Version made by" 0x031E means Unix (high byte 3), spec 3.0.
        poe<uint16_t>(cd, 0x031E);
        camposComuns(cd, e);
        poe<uint16_t>(cd, uint16_t(extra.size()));
        poe<uint16_t>(cd, 0);
        poe<uint16_t>(cd, 0);
        poe<uint16_t>(cd, 0);
        // The external attributes carry the Unix mode 0100644, a regular file, in their high 16
        // bits.
        poe<uint32_t>(cd, 0100644u << 16);
        // 0xFFFFFFFF tells readers that the real offset is in the zip64 extra field.
        poe<uint32_t>(cd, e.zip64 ? 0xFFFFFFFFu : uint32_t(e.offset));
        cd.append(e.nome);
        cd.append(extra);
    }
    const qint64 n = qint64(m->entradas.size());
    const qint64 tamanhoCd = cd.size();
    if (zip64) {
        const qint64 registo = inicio + cd.size();
        poe<uint32_t>(cd, 0x06064b50);
        // 44 is the size of the zip64 end record after its signature and this size field.
        poe<uint64_t>(cd, 44);
        poe<uint16_t>(cd, 0x031E);
        poe<uint16_t>(cd, 45);
        poe<uint32_t>(cd, 0);
        poe<uint32_t>(cd, 0);
        poe<uint64_t>(cd, uint64_t(n));
        poe<uint64_t>(cd, uint64_t(n));
        poe<uint64_t>(cd, uint64_t(tamanhoCd));
        poe<uint64_t>(cd, uint64_t(inicio));
        poe<uint32_t>(cd, 0x07064b50);
        poe<uint32_t>(cd, 0);
        poe<uint64_t>(cd, uint64_t(registo));
        poe<uint32_t>(cd, 1);
    }
    poe<uint32_t>(cd, 0x06054b50);
    poe<uint16_t>(cd, 0);
    poe<uint16_t>(cd, 0);
    // In zip64 form, the classic end record holds only the 0xFFFF and 0xFFFFFFFF markers, which
    // send readers to the zip64 record.
    poe<uint16_t>(cd, zip64 ? 0xFFFF : uint16_t(n));
    poe<uint16_t>(cd, zip64 ? 0xFFFF : uint16_t(n));
    poe<uint32_t>(cd, zip64 ? 0xFFFFFFFFu : uint32_t(tamanhoCd));
    poe<uint32_t>(cd, zip64 ? 0xFFFFFFFFu : uint32_t(inicio));
    poe<uint16_t>(cd, 0);
    errno = 0;
    // After the flush, close is also checked, because a buffered write can fail only there.
    if (!m->gravar(cd, erro) || !m->f.flush()) return m->falhar(erro);
    m->f.close();
    if (m->f.error() != QFileDevice::NoError) return m->falhar(erro);
    return true;
}

} // namespace Copias
