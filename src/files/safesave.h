#pragma once

#include <QByteArray>
#include <QString>

// Saving that loses nothing. The contents about to be replaced are first copied to
// NAME.bak beside the file (itself written through a temporary file), then the new bytes
// are written into the existing file, in place, and flushed to disk, as backup-by-copying
// editors do: the file keeps its hard links, owner, group, mode, extended attributes and
// ACLs, no temporary name is needed beside it, and a writable file in a read-only folder
// saves. Every failure says the system's reason.
namespace SafeSave {

// What the file on disk holds compared with what was last read from or written to it; a
// path that now names a folder, a pipe or a device is no file to save into.
enum class DiskState { AsExpected, Changed, Missing, NotAFile };
DiskState diskState(const QString& path, const QByteArray& expected);

QString backupPath(const QString& path);
// Copies what the file holds now to its backup. False, with the reason, when it cannot.
bool backUp(const QString& path, QString* error);
// Writes `bytes` into the file at `path` from its first byte, in place (creating it when
// it is gone), cuts it to their length, and flushes it to disk.
bool writeInPlace(const QString& path, const QByteArray& bytes, QString* error);
// Writes a whole file anew through a temporary file beside it, which replaces the file only
// once it is written whole (a patch, a table, a copy): on failure, with the system's reason,
// whatever the file held stays.
bool writeNew(const QString& path, const QByteArray& bytes, QString* error);
// Whether the owner's write permission is off: a file the user marked read-only is never
// written, even when we could.
bool isMarkedReadOnly(const QString& path);

} // namespace SafeSave
