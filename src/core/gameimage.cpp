#include "core/gameimage.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

GameImage::GameImage(QObject* parent) : QObject(parent) {}

bool GameImage::load(const QString& path, QString* error)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        *error = tr("The file does not exist.");
        return false;
    }
    if (info.isDir()) {
        *error = tr("It is a folder, not a file.");
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    const qint64 length = file.size();
    if (length == 0) {
        *error = tr("The file is empty.");
        return false;
    }
    if (length > MaximumSize) {
        *error = tr("The file is %1 bytes long, far larger than a game file.").arg(length);
        return false;
    }
    QByteArray bytes = file.readAll();
    if (bytes.size() != length || file.error() != QFileDevice::NoError) {
        *error = file.error() != QFileDevice::NoError ? file.errorString()
                                                      : tr("The file could not be read whole.");
        return false;
    }
    setBaseline(bytes);
    return true;
}

bool GameImage::save(const QString& path, QString* error)
{
    // Honour a file the user marked read-only, even when we run with the rights to
    // write it anyway.
    if (QFileInfo::exists(path) && !(QFile::permissions(path) & QFileDevice::WriteOwner)) {
        *error = tr("The file is read-only.");
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    if (file.write(m_bytes) != m_bytes.size()) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    setBaseline(m_bytes);
    return true;
}

void GameImage::reset(const QByteArray& bytes)
{
    setBaseline(bytes);
}

void GameImage::setBaseline(const QByteArray& bytes)
{
    const bool wasModified = isModified();
    m_bytes = bytes;
    m_baseline = bytes;
    m_differing = 0;
    if (wasModified)
        emit modifiedChanged(false);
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

bool GameImage::write(qint64 offset, const QByteArray& bytes)
{
    if (!contains(offset, bytes.size()))
        return false;
    const bool wasModified = isModified();
    qint64 first = -1;
    qint64 last = -1;
    for (qint64 i = 0; i < bytes.size(); ++i) {
        const qint64 at = offset + i;
        const char old = m_bytes.at(at);
        const char now = bytes.at(i);
        if (old == now)
            continue;
        const char base = m_baseline.at(at);
        m_differing += (now != base) - (old != base);
        m_bytes[at] = now;
        if (first < 0)
            first = at;
        last = at;
    }
    if (first >= 0)
        emit bytesChanged(first, last - first + 1);
    if (wasModified != isModified())
        emit modifiedChanged(isModified());
    return true;
}

bool GameImage::writeByte(qint64 offset, quint8 value)
{
    return write(offset, QByteArray(1, static_cast<char>(value)));
}
