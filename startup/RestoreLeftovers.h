#pragma once
// What a restore keeps while it runs, and what one that was killed leaves:
// on the server the work names of the set's database ("-reading" for the
// backup's rows, "-restoring" beside it, "-replaced" for the live one
// stepping aside), the login roles a restore makes for itself and its
// temporary folder on the machine; beside a file set the copy being checked. A
// running restore holds its set by a lock that ends with its process; the
// next restore or log-in of the set sweeps what no restore holds, and
// finishes (or undoes) a swap of the server database left half done, so
// that the set's name is never missing for long.

#include <QString>

namespace db { class Connection; }

namespace startup {

// The names a server restore gives the set's databases on their way.
QString ReadingName(const QString& code);
QString StagingName(const QString& code);
QString AsideName(const QString& code);
// A new name for a copy beside the file `target`, of the kind a sweep removes.
QString CopyBeside(const QString& target);
// Server: the name pattern of the temporary folders a restore of the set
// keeps its work files in on this machine, and a template for a new one.
QString RestoreWorkPattern(const QString& code);
QString RestoreWorkTemplate(const QString& code);

// Server: the set `code` held for a restore, on the session of `admin` (the
// server's maintenance database), while the object lives; Held() is false
// when another program's restore holds it now, or still holds it after
// `patienceMs`.
class ServerSetHold {
public:
    ServerSetHold(db::Connection& admin, const QString& code, int patienceMs = 0);
    ~ServerSetHold();
    ServerSetHold(const ServerSetHold&) = delete;
    ServerSetHold& operator=(const ServerSetHold&) = delete;
    bool Held() const { return mHeld; }

private:
    db::Connection& mAdmin;
    QString mCode;
    bool mHeld = false;
};

// Server, with the set held: the half-done swap finished (the restored
// database, checked before the live one stepped aside, takes the name) or
// undone (the live one takes its name back), the work databases dropped,
// and the restore roles of restores no longer running dropped. Failures are
// logged.
void SweepServerRestore(db::Connection& admin, const QString& code);
// Server, at log-in: the same, unless a restore of the set runs now. A
// killed restore's session may hold the set until its last statement ends
// (dropping the replaced database): the sweep waits a few seconds for it.
// `open`, an open connection of the same login to the server, is asked
// first whether a restore left anything: when nothing, the sweep is not run.
void SweepServerRestoreIfIdle(const QString& code, db::Connection* open = nullptr);

// Server: the lock a restore's own login role is held by while it runs;
// false when another session holds it.
bool HoldRestoreRole(db::Connection& admin, const QString& role);
void ReleaseRestoreRole(db::Connection& admin, const QString& role);

// File: the folder of `target` held for a restore while the object lives,
// after the copies that killed restores left beside the set are removed
// (when no restore in the folder runs).
class FileSetHold {
public:
    explicit FileSetHold(const QString& target);
    ~FileSetHold();
    FileSetHold(const FileSetHold&) = delete;
    FileSetHold& operator=(const FileSetHold&) = delete;

private:
    int mFd = -1;
};

// File, at log-in: the copies killed restores left beside `target` removed,
// unless a restore in its folder runs now.
void SweepFileRestore(const QString& target);

}  // namespace startup
