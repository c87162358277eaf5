/*
 * Copies the default VFS, swaps in its own open call and registers the copy as the default, so
 * that connections opened afterwards run through it. Each opened file is a shim followed in the
 * same memory block by the real file object. The shim's method table looks up the fault codes at
 * the moment of the call, then either returns the code or forwards to the real file, so faults can
 * change while connections are open. An instance must outlive the connections made through it:
 * they use its VFS, and their files point back to it.
 */
#pragma once
// A disk that fails on demand: an SQLite file layer over the real one, made the default while
// an instance lives, that turns chosen operations into the errors a full, broken or
// overloaded disk gives. Needs no root and no preloaded library.
#include <sqlite3.h>

#include <cstring>

namespace cr::test {

class FailingDisk {
public:
    // Each switch makes the matching operation fail with the given code until cleared.
    struct Faults {
        // Checked for each file opened: a connection already open meets it when SQLite opens a
        // further file, such as a journal.
        int open = SQLITE_OK;   // e.g. SQLITE_CANTOPEN for too few file handles
        int read = SQLITE_OK;   // e.g. SQLITE_IOERR_READ
        // Applies to writes alone: truncating a file still reaches the real disk.
        int write = SQLITE_OK;  // e.g. SQLITE_FULL
        int sync = SQLITE_OK;   // e.g. SQLITE_IOERR_FSYNC
        int shm = SQLITE_OK;    // mapping a log's index, e.g. SQLITE_IOERR_SHMSIZE on a full disk
    };

    FailingDisk() {
        real_ = sqlite3_vfs_find(nullptr);
        // Copying the whole struct keeps the operations not replaced below, such as deleting
        // files, those of the real disk.
        vfs_ = *real_;
        vfs_.zName = "failing-disk";
        vfs_.pAppData = this;
        // SQLite allocates szOsFile bytes per file. With a 24-byte File and a real file object of
        // 120 bytes, it sets aside 144, enough for both.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.xOpen = &FailingDisk::openFile;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FailingDisk() {
        sqlite3_vfs_unregister(&vfs_);
        // Registering a VFS that is already known just makes it the default again.
        sqlite3_vfs_register(real_, 1);
    }
    // SQLite holds the address of vfs_ and pAppData that of the object, so an instance must stay
    // where it was built.
    FailingDisk(const FailingDisk&) = delete;
    FailingDisk& operator=(const FailingDisk&) = delete;

    Faults faults;

private:
    struct File {
        // Must come first: SQLite passes sqlite3_file pointers, which of() casts to File.
        sqlite3_file base;
        FailingDisk* disk;
        sqlite3_file* real;  // lives right after this struct
    };

    static File& of(sqlite3_file* file) { return *reinterpret_cast<File*>(file); }
    static sqlite3_file* real(sqlite3_file* file) { return of(file).real; }
    static const Faults& faultsOf(sqlite3_file* file) { return of(file).disk->faults; }

    static int openFile(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags,
                        int* outFlags) {
        auto* disk = static_cast<FailingDisk*>(vfs->pAppData);
        File& shim = of(file);
        // A null pMethods tells SQLite not to call xClose, so a failed open must leave it null.
        std::memset(&shim, 0, sizeof shim);
        if (disk->faults.open != SQLITE_OK) {
            return disk->faults.open;
        }
        shim.disk = disk;
        shim.real = reinterpret_cast<sqlite3_file*>(&shim + 1);
        int rc = disk->real_->xOpen(disk->real_, name, shim.real, flags, outFlags);
        if (rc == SQLITE_OK && shim.real->pMethods != nullptr) {
            // Claiming the real file's version keeps SQLite from calling methods that file does
            // not have.
            shim.base.pMethods = methodsFor(shim.real->pMethods->iVersion);
        }
        return rc;
    }

    static const sqlite3_io_methods* methodsFor(int version) {
        // Shared by all instances, since a method finds its disk through the file. Version 0 is
        // raised to 1 and takes slot 0; version 5 is cut to 3 and takes slot 2.
        static const sqlite3_io_methods methods[3] = {makeMethods(1), makeMethods(2),
                                                      makeMethods(3)};
        return &methods[(version < 1 ? 1 : version > 3 ? 3 : version) - 1];
    }

    static sqlite3_io_methods makeMethods(int version) {
        sqlite3_io_methods m{};
        m.iVersion = version;
        m.xClose = [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); };
        m.xRead = [](sqlite3_file* f, void* to, int n, sqlite3_int64 at) {
            int fault = faultsOf(f).read;
            return fault != SQLITE_OK ? fault : real(f)->pMethods->xRead(real(f), to, n, at);
        };
        m.xWrite = [](sqlite3_file* f, const void* from, int n, sqlite3_int64 at) {
            int fault = faultsOf(f).write;
            return fault != SQLITE_OK ? fault : real(f)->pMethods->xWrite(real(f), from, n, at);
        };
        m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            return real(f)->pMethods->xTruncate(real(f), size);
        };
        m.xSync = [](sqlite3_file* f, int flags) {
            int fault = faultsOf(f).sync;
            return fault != SQLITE_OK ? fault : real(f)->pMethods->xSync(real(f), flags);
        };
        m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return real(f)->pMethods->xFileSize(real(f), size);
        };
        m.xLock = [](sqlite3_file* f, int level) {
            return real(f)->pMethods->xLock(real(f), level);
        };
        m.xUnlock = [](sqlite3_file* f, int level) {
            return real(f)->pMethods->xUnlock(real(f), level);
        };
        m.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return real(f)->pMethods->xCheckReservedLock(real(f), out);
        };
        m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return real(f)->pMethods->xFileControl(real(f), op, arg);
        };
        m.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
        m.xDeviceCharacteristics = [](sqlite3_file* f) {
            return real(f)->pMethods->xDeviceCharacteristics(real(f));
        };
        if (version >= 2) {
            m.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
                int fault = faultsOf(f).shm;
                return fault != SQLITE_OK
                           ? fault
                           : real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
            };
            m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
                return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
            };
            m.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
            m.xShmUnmap = [](sqlite3_file* f, int remove) {
                return real(f)->pMethods->xShmUnmap(real(f), remove);
            };
        }
        if (version >= 3) {
            m.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
                return real(f)->pMethods->xFetch(real(f), at, n, out);
            };
            m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
                return real(f)->pMethods->xUnfetch(real(f), at, p);
            };
        }
        return m;
    }

    sqlite3_vfs* real_;
    sqlite3_vfs vfs_;
};

}  // namespace cr::test
