/*
 * Puts a wrapper VFS in front of SQLite's default one and makes it the default, so every
 * connection opened while a DiscoFalso exists goes through it. Opening wraps each file and routes
 * all its I/O calls to the real file. The state set by falharEscritas, soLeitura, semPermissao and
 * curar is read at each write or open. Write failures apply at once, even to files already open,
 * while soLeitura and semPermissao affect only main database files opened afterwards. Tests
 * therefore open connections after making the object and close them before it is destroyed.
 */
#pragma once
// A SQLite VFS over the system's one that fails as a sick disk would, for
// as long as it is installed as the default: writes refused (full disk, I/O
// error) or the database file given read-only (read-only medium).
#include <cerrno>
#include <cstring>
#include <sqlite3.h>

namespace teste {

// Only one of these should exist at a time, because the destructor puts the system VFS back as the
// default.
class DiscoFalso {
public:
    enum class Falha { Nenhuma, Escrita, SoLeitura, SemPermissao };

    // Copies the system VFS and keeps all its entries except xOpen. szOsFile grows so that SQLite
    // reserves room for the Ficheiro header followed by the real file object.
    DiscoFalso() {
        m_real = sqlite3_vfs_find(nullptr);
        m_vfs = *m_real;
        m_vfs.zName = "disco-falso";
        // Example: if the real file needs N bytes, each allocation is sizeof(Ficheiro) + N, with
        // the real object starting right after the header.
        m_vfs.szOsFile = int(sizeof(Ficheiro)) + m_real->szOsFile;
        m_vfs.pAppData = this;
        m_vfs.xOpen = abrir;
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~DiscoFalso() {
        // Restores the system VFS as the default. Connections still open through the wrapper would
        // be left using a VFS that has been unregistered.
        sqlite3_vfs_unregister(&m_vfs);
        sqlite3_vfs_register(m_real, 1);
    }
    // From now on, writes fail with `codigo` (and errno `erroSistema`).
    void falharEscritas(int codigo, int erroSistema) {
        m_falha = Falha::Escrita;
        m_codigo = codigo;
        m_errno = erroSistema;
    }
    // Database files opened from now on are given read-only.
    void soLeitura() { m_falha = Falha::SoLeitura; }
    // Database files opened from now on cannot be read by this account.
    void semPermissao() { m_falha = Falha::SemPermissao; }
    // Stops all failures. Files opened read-only earlier stay read-only.
    void curar() { m_falha = Falha::Nenhuma; }

private:
    // base must be the first member, so the sqlite3_file* that SQLite passes in can be cast to
    // Ficheiro*. The real file's storage begins just past this struct.
    struct Ficheiro {
        sqlite3_file base;
        DiscoFalso* disco;
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };

    static DiscoFalso* de(sqlite3_file* f) { return reinterpret_cast<Ficheiro*>(f)->disco; }
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<Ficheiro*>(f)->real(); }

    // Fails or restricts only main database files. Journals, WAL and other files open normally.
    static int abrir(sqlite3_vfs* vfs, sqlite3_filename nome, sqlite3_file* f, int flags, int* saida) {
        auto* d = static_cast<DiscoFalso*>(vfs->pAppData);
        auto* fic = reinterpret_cast<Ficheiro*>(f);
        fic->disco = d;
        if (d->m_falha == Falha::SemPermissao && (flags & SQLITE_OPEN_MAIN_DB)) {
            // A null pMethods on a failed open tells SQLite not to call xClose on this file.
            f->pMethods = nullptr;
            errno = EACCES;
            return SQLITE_CANTOPEN;
        }
        if (d->m_falha == Falha::SoLeitura && (flags & SQLITE_OPEN_MAIN_DB)) {
            // Asks the real VFS for a read-only open, so SQLite sees the main file as it would on
            // read-only media.
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        }
        int rc = d->m_real->xOpen(d->m_real, nome, fic->real(), flags, saida);
        if (rc != SQLITE_OK) {
            f->pMethods = nullptr;
            return rc;
        }
        // One method table is shared by all wrapped files and is refilled from the real file's
        // table at each open. Every entry is then pointed at a forwarding function.
        d->m_metodos = *fic->real()->pMethods;
        d->m_metodos.xClose = fechar;
        d->m_metodos.xRead = ler;
        d->m_metodos.xWrite = escrever;
        d->m_metodos.xTruncate = truncar;
        d->m_metodos.xSync = sincronizar;
        d->m_metodos.xFileSize = tamanho;
        d->m_metodos.xLock = trancar;
        d->m_metodos.xUnlock = destrancar;
        d->m_metodos.xCheckReservedLock = reservado;
        d->m_metodos.xFileControl = controlo;
        d->m_metodos.xSectorSize = sector;
        d->m_metodos.xDeviceCharacteristics = caracteristicas;
        d->m_metodos.xShmMap = shmMap;
        d->m_metodos.xShmLock = shmLock;
        d->m_metodos.xShmBarrier = shmBarrier;
        d->m_metodos.xShmUnmap = shmUnmap;
        d->m_metodos.xFetch = buscar;
        d->m_metodos.xUnfetch = largar;
        f->pMethods = &d->m_metodos;
        // Also reports the open as read-only in the output flags, matching the forced flags.
        if (saida && d->m_falha == Falha::SoLeitura && (flags & SQLITE_OPEN_MAIN_DB))
            *saida = (*saida & ~SQLITE_OPEN_READWRITE) | SQLITE_OPEN_READONLY;
        return SQLITE_OK;
    }
    static int fechar(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
    static int ler(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), b, n, o); }
    // While writes fail, returns the set SQLite code with errno set to the system error, and
    // nothing reaches the disk. Otherwise the write passes through.
    static int escrever(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
        DiscoFalso* d = de(f);
        if (d->m_falha == Falha::Escrita) {
            errno = d->m_errno;
            return d->m_codigo;
        }
        return real(f)->pMethods->xWrite(real(f), b, n, o);
    }
    static int truncar(sqlite3_file* f, sqlite3_int64 n) { return real(f)->pMethods->xTruncate(real(f), n); }
    static int sincronizar(sqlite3_file* f, int fl) { return real(f)->pMethods->xSync(real(f), fl); }
    static int tamanho(sqlite3_file* f, sqlite3_int64* n) { return real(f)->pMethods->xFileSize(real(f), n); }
    static int trancar(sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); }
    static int destrancar(sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
    static int reservado(sqlite3_file* f, int* r) { return real(f)->pMethods->xCheckReservedLock(real(f), r); }
    static int controlo(sqlite3_file* f, int op, void* a) { return real(f)->pMethods->xFileControl(real(f), op, a); }
    static int sector(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
    static int caracteristicas(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
    static int shmMap(sqlite3_file* f, int i, int n, int e, void volatile** p) {
        return real(f)->pMethods->xShmMap(real(f), i, n, e, p);
    }
    static int shmLock(sqlite3_file* f, int o, int n, int fl) { return real(f)->pMethods->xShmLock(real(f), o, n, fl); }
    static void shmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
    static int shmUnmap(sqlite3_file* f, int d) { return real(f)->pMethods->xShmUnmap(real(f), d); }
    static int buscar(sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
        *p = nullptr; // no memory mapping: every write goes through escrever()
        return SQLITE_OK;
    }
    // Nothing to release, since buscar never hands out a mapping.
    static int largar(sqlite3_file* f, sqlite3_int64 o, void* p) { return SQLITE_OK; }

    // The system VFS, which every real operation is forwarded to.
    sqlite3_vfs* m_real;
    // This object's own VFS record. It must stay in place for as long as it is registered.
    sqlite3_vfs m_vfs;
    sqlite3_io_methods m_metodos{};
    Falha m_falha = Falha::Nenhuma;
    // SQLite code returned by each failing write.
    int m_codigo = SQLITE_OK;
    // errno value set alongside m_codigo, for code that reads the system error.
    int m_errno = 0;
};

} // namespace teste
