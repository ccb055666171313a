#pragma once

#include <QByteArray>
#include <QString>

// The one writer of every file Quarvel writes: Save, Save As, Save a Copy, backups,
// patches, mods, CSV files, the journal and every -o of the command line.
//
// - A path that exists and is not a regular file (a folder, a pipe, a device, a socket) is
//   refused without being opened, so nothing blocks on a pipe and no device is replaced.
// - A symbolic link at the name of a new file or a backup is replaced by the file, never
//   written through.
// - A new file takes the permissions of the file it stands for (a backup those of its file,
//   a copy those of the file copied), or else those of the file it replaces.
// - Every failure gives the system's reason.
//
// Saving loses nothing: the contents about to be replaced are first copied to NAME.bak
// beside the file, then the new bytes are written into the existing file, in place, and
// flushed to disk, as backup-by-copying editors do: the file keeps its hard links, owner,
// group, mode, extended attributes and ACLs, and a writable file in a read-only folder saves.
class QLockFile;

namespace SafeSave {

// The disk every write of the program goes through: the system's own, or one a test makes
// full, or failing. Passed to what writes (the session, the journal); the system's unless
// another is given.
class Disk
{
public:
    virtual ~Disk() = default;
    // One write(2), or pwrite(2) at `at` when it is not negative: how many bytes it took,
    // or -1 with errno.
    virtual long write(int fd, const char* data, unsigned long length, long long at);
    // fdatasync(2): 0, or -1 with errno.
    virtual int syncData(int fd);
    // Takes `lock`, which no running process holds.
    virtual bool lock(QLockFile& lock);
    static Disk& system();
};

// What the file on disk holds compared with what was last read from or written to it; a
// path that now names a folder, a pipe or a device is no file to save into.
enum class DiskState { AsExpected, Changed, Missing, NotAFile };
DiskState diskState(const QString& path, const QByteArray& expected);

// What stands at a path: nothing, a regular file, a symbolic link, or something else.
enum class Kind { Missing, File, Link, Other };
Kind kindOf(const QString& path);
// False, with the reason, for a path that exists and is neither a regular file nor a
// symbolic link: no output may go there.
bool mayWrite(const QString& path, QString* error);

QString backupPath(const QString& path);
// Copies what the file holds now to its backup, which takes the file's permissions. False,
// with the reason, when it cannot.
bool backUp(const QString& path, QString* error, Disk& disk = Disk::system());
// Writes `bytes` into the regular file at `path` from its first byte, in place (creating it
// when it is gone), cuts it to their length, and flushes it to disk. `opened`, when given,
// says whether the file could be opened for writing at all (an immutable file cannot).
bool writeInPlace(const QString& path, const QByteArray& bytes, QString* error, bool* opened = nullptr,
                  Disk& disk = Disk::system());
// A file a write in place left half-written (the disk failed, and so did putting its old
// contents back) is remembered in the user's data folder, by this and every later Quarvel:
// while it stays as the failed write left it, it is our own broken copy, and its backup
// holds the last good contents, which the next write must keep.
bool isHalfWritten(const QString& path);
// Where the note of a file lies: a name made from its path.
QString halfWrittenNote(const QString& path);
// False when the note could not be made (a read-only data folder): the next write will not
// know the file for ours, and must be told.
bool rememberHalfWritten(const QString& path);
void forgetHalfWritten(const QString& path);
// writeInPlace, over a file that held `previous` (when known): when the write fails
// part-way, `previous` goes back in, so the file is never left half-written if the disk
// allows; when it stays half-written, it is remembered so. A file that could not be opened
// for writing was never touched, and is noted as nothing.
enum class Written { Whole, Untouched, Restored, HalfWritten };
bool writeInPlaceOrRestore(const QString& path, const QByteArray& bytes, const QByteArray* previous, Written* outcome,
                           QString* error, Disk& disk = Disk::system());
// Writes a whole file anew through a temporary file beside it, which replaces the file (or
// a link of that name) only once it is written whole and flushed: on failure, with the
// system's reason, whatever the path held stays. The new file takes the permissions of
// `like` when given, else those of the file it replaces.
bool writeNew(const QString& path, const QByteArray& bytes, QString* error, const QString& like = QString(),
              Disk& disk = Disk::system());
// Opens the regular file at `path` to append to it, creating it readable by the user alone
// (a journal of unsaved edits). A symbolic link or anything but a regular file at the name
// is refused. -1, with the reason, when it cannot be opened.
int openToAppend(const QString& path, QString* error);
// Appends all of `bytes` to the file `fd` opened so; false, with the reason, when the disk
// took only part of them or none.
bool append(int fd, const QByteArray& bytes, QString* error, Disk& disk = Disk::system());

// Flushes what was written to `fd` to the disk (its data, as fdatasync(2) does); false, with
// the system's reason, when the disk could not take it.
bool syncData(int fd, QString* error, Disk& disk = Disk::system());

// Why nothing can be written into `folder` now (a full disk, a read-only disk), found by
// writing a little there and taking it back; empty when a write goes through.
QString whyNotWritable(const QString& folder, Disk& disk = Disk::system());

// Whether the owner's write permission is off: a file the user marked read-only is never
// written, even when we could.
bool isMarkedReadOnly(const QString& path);


} // namespace SafeSave
