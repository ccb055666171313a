#include "files/safesave.h"

#include "core/filedescriptor.h"
#include "core/gameimage.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <algorithm>
#include <optional>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SafeSave {

namespace {

// The system's words for errno, never "Unknown error".
QString reason(int code)
{
    return qt_error_string(code);
}

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// Writes all of `bytes` from the file's start (`positioned`) or where it stands.
bool writeAll(Disk& disk, int fd, const QByteArray& bytes, bool positioned, QString* error)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const long written = disk.write(fd, bytes.constData() + done, static_cast<unsigned long>(bytes.size() - done),
                                        positioned ? done : -1);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            *error = reason(written < 0 ? errno : ENOSPC);
            return false;
        }
        done += written;
    }
    return true;
}

// The mode and owner a new file takes: those of `like`, else of the regular file it
// replaces, else what the user's umask leaves of read and write for all.
struct Permissions
{
    mode_t mode;
    uid_t owner = uid_t(-1);
    gid_t group = gid_t(-1);
};

Permissions permissionsFor(const QString& path, const QString& like)
{
    struct stat info{};
    if ((!like.isEmpty() && ::stat(encoded(like).constData(), &info) == 0 && S_ISREG(info.st_mode))
        || (::lstat(encoded(path).constData(), &info) == 0 && S_ISREG(info.st_mode)))
        return Permissions{mode_t(info.st_mode & 07777), info.st_uid, info.st_gid};
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return Permissions{mode_t(0666 & ~mask)};
}

} // namespace

long Disk::write(int fd, const char* data, unsigned long length, long long at)
{
    return at < 0 ? ::write(fd, data, length) : ::pwrite(fd, data, length, off_t(at));
}

int Disk::syncData(int fd)
{
    return ::fdatasync(fd);
}

bool Disk::lock(QLockFile& lock)
{
    return lock.tryLock(0);
}

Disk& Disk::system()
{
    static Disk disk;
    return disk;
}

DiskState diskState(const QString& path, const QByteArray& expected)
{
    struct stat info{};
    if (::stat(encoded(path).constData(), &info) != 0)
        return errno == ENOENT ? DiskState::Missing : DiskState::AsExpected;
    if (!S_ISREG(info.st_mode))
        return DiskState::NotAFile;
    if (info.st_size != expected.size())
        return DiskState::Changed;
    QByteArray bytes;
    QString error;
    // A file we cannot read we cannot compare; writing it will say what is wrong.
    if (!GameImage::readFile(path, &bytes, &error))
        return DiskState::AsExpected;
    return bytes == expected ? DiskState::AsExpected : DiskState::Changed;
}

Kind kindOf(const QString& path)
{
    struct stat info{};
    if (::lstat(encoded(path).constData(), &info) != 0)
        return Kind::Missing;
    if (S_ISLNK(info.st_mode))
        return Kind::Link;
    return S_ISREG(info.st_mode) ? Kind::File : Kind::Other;
}

bool mayWrite(const QString& path, QString* error)
{
    struct stat info{};
    if (::lstat(encoded(path).constData(), &info) != 0 || S_ISREG(info.st_mode) || S_ISLNK(info.st_mode))
        return true;
    *error = S_ISDIR(info.st_mode) ? QCoreApplication::translate("SafeSave", "It is a folder, not a file.")
                                   : QCoreApplication::translate("SafeSave", "It is not a regular file but a pipe, a device "
                                                                             "or a socket, which Quarvel never writes to.");
    return false;
}

QString backupPath(const QString& path)
{
    return path + QStringLiteral(".bak");
}

bool writeNew(const QString& path, const QByteArray& bytes, QString* error, const QString& like, Disk& disk)
{
    if (!mayWrite(path, error))
        return false;
    const Permissions permissions = permissionsFor(path, like);
    // A short name beside the file, whatever the length of its own.
    QByteArray temporary = encoded(QFileInfo(path).absoluteDir().filePath(QStringLiteral(".quarvel-XXXXXX")));
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        *error = reason(errno);
        return false;
    }
    bool written = writeAll(disk, fd.get(), bytes, false, error);
    if (written && ::getuid() == 0)
        (void)!::fchown(fd.get(), permissions.owner, permissions.group);
    if (written && (::fchmod(fd.get(), permissions.mode) != 0 || ::fsync(fd.get()) != 0)) {
        *error = reason(errno);
        written = false;
    }
    if (written && !fd.close()) {
        *error = reason(errno);
        written = false;
    }
    // The rename replaces the name: a link of that name goes, its target stays as it was.
    if (written && ::rename(temporary.constData(), encoded(path).constData()) != 0) {
        *error = reason(errno);
        written = false;
    }
    if (!written)
        ::unlink(temporary.constData());
    return written;
}

bool backUp(const QString& path, QString* error, Disk& disk)
{
    // Only a regular file is read, and without waiting: a path swapped for a pipe or a
    // device must not hang the program nor fill the backup with nothing.
    QByteArray bytes;
    if (!GameImage::readFile(path, &bytes, error))
        return false;
    return writeNew(backupPath(path), bytes, error, path, disk);
}

bool writeInPlace(const QString& path, const QByteArray& bytes, QString* error, bool* opened, Disk& disk)
{
    // No O_TRUNC: the file keeps its bytes until each is overwritten, and its identity. Not
    // waiting, and refused unless a regular file: a pipe has no reader to wait for.
    FileDescriptor fd(::open(encoded(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666));
    if (opened)
        *opened = fd.get() >= 0;
    if (fd.get() < 0) {
        *error = errno == ENXIO ? QCoreApplication::translate("SafeSave", "It is a pipe, not a regular file.")
                                : reason(errno);
        return false;
    }
    struct stat info{};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        *error = QCoreApplication::translate("SafeSave", "It is not a regular file.");
        return false;
    }
    if (!writeAll(disk, fd.get(), bytes, true, error))
        return false;
    if (::ftruncate(fd.get(), off_t(bytes.size())) != 0 || ::fsync(fd.get()) != 0) {
        *error = reason(errno);
        return false;
    }
    if (!fd.close()) {
        *error = reason(errno);
        return false;
    }
    return true;
}

namespace {


// How long after a write began the file may still hold what it left: a note made before a
// write that never ended (the program was killed) holds no longer.
constexpr qint64 kWriteLasts = 60;

// Which file it is, and its size and time, as a note holds them.
struct Stamp
{
    qulonglong device = 0;
    qulonglong inode = 0;
    qlonglong size = -1;
    qlonglong seconds = 0;
    qlonglong nanoseconds = 0;
};

std::optional<Stamp> stampOf(const QString& path)
{
    struct stat info{};
    if (::stat(encoded(path).constData(), &info) != 0)
        return std::nullopt;
    return Stamp{qulonglong(info.st_dev), qulonglong(info.st_ino), qlonglong(info.st_size), qlonglong(info.st_mtim.tv_sec),
                 qlonglong(info.st_mtim.tv_nsec)};
}

// "device inode size seconds nanoseconds" once a write failed; before it, "device inode
// seconds" with the time the write began.
bool note(const QString& path, bool failed)
{
    const QString name = halfWrittenNote(path);
    const std::optional<Stamp> stamp = stampOf(path);
    if (!stamp || !QDir().mkpath(QFileInfo(name).path()))
        return false;
    QByteArray text = QByteArray::number(stamp->device) + ' ' + QByteArray::number(stamp->inode) + ' ';
    text += failed ? QByteArray::number(stamp->size) + ' ' + QByteArray::number(stamp->seconds) + ' '
                         + QByteArray::number(stamp->nanoseconds)
                   : QByteArray::number(QDateTime::currentSecsSinceEpoch());
    // Of one length, written over itself: once made, the note needs no more room on the
    // disk, so it can still be told the file's size and time after a write that failed
    // for want of room.
    constexpr int length = 128;
    QFile file(name);
    return file.open(QIODevice::ReadWrite) && file.write(text.leftJustified(length, ' ', true)) == length && file.flush();
}

} // namespace

QString halfWrittenNote(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QByteArray key = (canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical).toUtf8();
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/halfwritten/")
           + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex());
}

bool rememberHalfWritten(const QString& path)
{
    return note(path, true);
}

bool isHalfWritten(const QString& path)
{
    QFile file(halfWrittenNote(path));
    const std::optional<Stamp> stamp = stampOf(path);
    if (!stamp || !file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> noted = file.read(256).simplified().split(' ');
    if (noted.size() < 3 || noted.at(0).toULongLong() != stamp->device || noted.at(1).toULongLong() != stamp->inode)
        return false;
    // The size and time the failed write left, exactly; or, from a write that never ended,
    // a time the write itself may have left.
    if (noted.size() == 5)
        return noted.at(2).toLongLong() == stamp->size && noted.at(3).toLongLong() == stamp->seconds
               && noted.at(4).toLongLong() == stamp->nanoseconds;
    const qlonglong began = noted.at(2).toLongLong();
    return stamp->seconds >= began - 1 && stamp->seconds <= began + kWriteLasts;
}

void forgetHalfWritten(const QString& path)
{
    QFile::remove(halfWrittenNote(path));
}

bool writeInPlaceOrRestore(const QString& path, const QByteArray& bytes, const QByteArray* previous, Written* outcome,
                           QString* error, Disk& disk)
{
    // Noted before it begins, while there is room for the note.
    const bool noted = isHalfWritten(path);
    if (!noted)
        note(path, false);
    bool opened = false;
    if (writeInPlace(path, bytes, error, &opened, disk)) {
        forgetHalfWritten(path);
        *outcome = Written::Whole;
        return true;
    }
    if (!opened) {
        // Never opened for writing: the file is as it was, ours or not.
        if (!noted)
            forgetHalfWritten(path);
        *outcome = Written::Untouched;
        return false;
    }
    QString ignored;
    const bool restored = previous && writeInPlace(path, *previous, &ignored, nullptr, disk);
    if (restored)
        forgetHalfWritten(path);
    else
        rememberHalfWritten(path);
    *outcome = restored ? Written::Restored : Written::HalfWritten;
    return false;
}

int openToAppend(const QString& path, QString* error)
{
    const int fd = ::open(encoded(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = reason(errno);
        return -1;
    }
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        *error = QCoreApplication::translate("SafeSave", "it is not a regular file");
        return -1;
    }
    return fd;
}

bool append(int fd, const QByteArray& bytes, QString* error, Disk& disk)
{
    return writeAll(disk, fd, bytes, false, error);
}

bool isMarkedReadOnly(const QString& path)
{
    return QFileInfo::exists(path) && !(QFile::permissions(path) & QFileDevice::WriteOwner);
}

QString whyNotWritable(const QString& folder, Disk& disk)
{
    QByteArray name = encoded(QDir(folder).filePath(QStringLiteral(".quarvel-probe-XXXXXX")));
    FileDescriptor fd(::mkostemp(name.data(), O_CLOEXEC));
    if (fd.get() < 0)
        return reason(errno);
    QString error;
    // As much as a lock or a journal's header holds.
    const bool written = writeAll(disk, fd.get(), QByteArray(512, ' '), false, &error);
    ::unlink(name.constData());
    return written ? QString() : error;
}

bool syncData(int fd, QString* error, Disk& disk)
{
    if (disk.syncData(fd) == 0)
        return true;
    *error = reason(errno);
    return false;
}

} // namespace SafeSave
