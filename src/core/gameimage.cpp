#include "core/gameimage.h"

#include "core/filedescriptor.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

GameImage::GameImage(QObject* parent) : QObject(parent) {}

void GameImage::markSaved()
{
    setBaseline(m_bytes);
}

bool GameImage::readFile(const QString& path, QByteArray* bytes, QString* error)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info{};
    if (::stat(name.constData(), &info) != 0) {
        *error = errno == ENOENT ? tr("The file does not exist.") : qt_error_string(errno);
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        *error = tr("It is a folder, not a file.");
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        *error = tr("It is not a regular file but a pipe, a device or a socket.");
        return false;
    }
    // Opened without blocking, in case it was swapped for a pipe since.
    FileDescriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        *error = qt_error_string(errno);
        return false;
    }
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        *error = tr("It is not a regular file but a pipe, a device or a socket.");
        return false;
    }
    const qint64 length = info.st_size;
    if (length == 0) {
        *error = tr("The file is empty.");
        return false;
    }
    if (length > MaximumSize) {
        *error = tr("The file is %1 bytes long, far larger than a game file.").arg(length);
        return false;
    }
    QByteArray read(length, Qt::Uninitialized);
    qint64 done = 0;
    while (done < length) {
        const ssize_t got = ::read(fd.get(), read.data() + done, size_t(length - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *error = qt_error_string(errno);
            return false;
        }
        if (got == 0)
            break;
        done += got;
    }
    if (done != length) {
        *error = tr("The file could not be read whole.");
        return false;
    }
    *bytes = read;
    return true;
}

QByteArray GameImage::firstBytes(const QString& path)
{
    FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info{};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    char head[8];
    const size_t wanted = size_t(qMin<qint64>(info.st_size, qint64(sizeof head)));
    ssize_t got = -1;
    do
        got = ::read(fd.get(), head, wanted);
    while (got < 0 && errno == EINTR);
    return got > 0 ? QByteArray(head, qsizetype(got)) : QByteArray();
}

void GameImage::reset(const QByteArray& bytes)
{
    replace(bytes, bytes);
}

void GameImage::reset(const QByteArray& bytes, const QByteArray& opened)
{
    Q_ASSERT(bytes.size() == opened.size());
    replace(bytes, opened);
}

void GameImage::replace(const QByteArray& bytes, const QByteArray& opened)
{
    m_reference = opened;
    m_opened = opened;
    m_referencePath.clear();
    setBaseline(bytes);
    m_bytes = bytes;
    emit replaced();
    emit referenceChanged();
}

void GameImage::setBaseline(const QByteArray& bytes)
{
    const bool wasModified = isModified();
    m_baseline = bytes;
    m_differing = 0;
    if (wasModified)
        emit modifiedChanged(false);
}

bool GameImage::setReference(const QByteArray& bytes, const QString& path)
{
    if (bytes.size() != m_bytes.size())
        return false;
    m_reference = bytes;
    m_referencePath = path;
    emit referenceChanged();
    return true;
}

void GameImage::compareWithOpened()
{
    m_reference = m_opened;
    m_referencePath.clear();
    emit referenceChanged();
}

bool GameImage::contains(qint64 offset, qint64 length) const
{
    return offset >= 0 && length >= 0 && offset <= m_bytes.size() && length <= m_bytes.size() - offset;
}

int GameImage::byteAt(qint64 offset) const
{
    if (!contains(offset))
        return -1;
    return static_cast<quint8>(m_bytes.at(offset));
}

bool GameImage::apply(const Edit& edit, bool forwards)
{
    for (const Edit::Run& run : edit.runs())
        if (!contains(run.offset, run.after.size()) || run.before.size() != run.after.size())
            return false;
    const bool wasModified = isModified();
    ByteRanges changedRanges;
    char* bytes = m_bytes.data();
    const char* baseline = m_baseline.constData();
    for (const Edit::Run& run : edit.runs()) {
        const QByteArray& next = forwards ? run.after : run.before;
        qint64 first = -1;
        qint64 last = -1;
        for (qint64 i = 0; i < next.size(); ++i) {
            const qint64 at = run.offset + i;
            const char old = bytes[at];
            const char now = next.at(i);
            if (old == now)
                continue;
            m_differing += (now != baseline[at]) - (old != baseline[at]);
            bytes[at] = now;
            if (first < 0)
                first = at;
            last = at;
        }
        if (first >= 0)
            changedRanges.append(ByteRange{first, last - first + 1});
    }
    if (!changedRanges.isEmpty())
        emit changed(changedRanges);
    if (wasModified != isModified())
        emit modifiedChanged(isModified());
    return true;
}
