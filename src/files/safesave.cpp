#include "files/safesave.h"

#include "core/filedescriptor.h"
#include "core/gameimage.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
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

} // namespace

DiskState diskState(const QString& path, const QByteArray& expected)
{
    struct stat info{};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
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

QString backupPath(const QString& path)
{
    return path + QStringLiteral(".bak");
}

bool writeNew(const QString& path, const QByteArray& bytes, QString* error)
{
    // Unbuffered, so that a write the disk refuses fails here with its reason, and the
    // temporary file is dropped instead of committed.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *error = file.errorString();
        return false;
    }
    const char* data = bytes.constData();
    qint64 done = 0;
    while (done < bytes.size()) {
        errno = 0;
        const qint64 written = file.write(data + done, bytes.size() - done);
        if (written <= 0) {
            *error = reason(errno ? errno : EIO);
            file.cancelWriting();
            return false;
        }
        done += written;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool backUp(const QString& path, QString* error)
{
    // Only a regular file is read, and without waiting: a path swapped for a pipe or a
    // device must not hang the program nor fill the backup with nothing.
    QByteArray bytes;
    if (!GameImage::readFile(path, &bytes, error))
        return false;
    return writeNew(backupPath(path), bytes, error);
}

bool writeInPlace(const QString& path, const QByteArray& bytes, QString* error)
{
    const QByteArray name = QFile::encodeName(path);
    // No O_TRUNC: the file keeps its bytes until each is overwritten, and its identity.
    FileDescriptor fd(::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
    if (fd.get() < 0) {
        *error = reason(errno);
        return false;
    }
    const char* data = bytes.constData();
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::pwrite(fd.get(), data + done, size_t(bytes.size() - done), off_t(done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0) {
            *error = reason(errno);
            return false;
        }
        if (written == 0) {
            *error = reason(ENOSPC);
            return false;
        }
        done += written;
    }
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

bool isMarkedReadOnly(const QString& path)
{
    return QFileInfo::exists(path) && !(QFile::permissions(path) & QFileDevice::WriteOwner);
}

} // namespace SafeSave
