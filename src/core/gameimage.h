#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// The opened game file, byte for byte. It is the only owner of the bytes: editor
// windows keep offsets into it, never copies. Reads and writes outside the bytes are
// refused, the length never changes after an open, and the image knows whether it
// differs from what was last opened or saved.
class GameImage : public QObject
{
    Q_OBJECT
public:
    // Game files are a few megabytes at most; anything far larger is not one of them,
    // and reading it whole (we keep a second copy to tell what changed) would hurt.
    static constexpr qint64 MaximumSize = 64 * 1024 * 1024;

    explicit GameImage(QObject* parent = nullptr);

    // Reads the whole file. On failure the image stays exactly as it was and
    // `error` says why, in words for the user.
    bool load(const QString& path, QString* error);
    // Writes the whole image over `path` through a temporary file, so a failed save
    // leaves the file on disk as it was. On success the image counts as unmodified.
    bool save(const QString& path, QString* error);
    // Replaces the contents without a file; used by the tests and the benchmarks.
    void reset(const QByteArray& bytes);

    qint64 size() const { return m_bytes.size(); }
    bool contains(qint64 offset, qint64 length = 1) const;
    // The byte at `offset`, or -1 when the offset lies outside the image.
    int byteAt(qint64 offset) const;
    const QByteArray& bytes() const { return m_bytes; }

    // The one way bytes change. Refused (false, nothing written) unless the whole
    // range lies inside the image. Emits bytesChanged when a byte actually changed.
    bool write(qint64 offset, const QByteArray& bytes);
    bool writeByte(qint64 offset, quint8 value);

    bool isModified() const { return m_differing > 0; }

signals:
    void bytesChanged(qint64 offset, qint64 length);
    void modifiedChanged(bool modified);

private:
    void setBaseline(const QByteArray& bytes);

    QByteArray m_bytes;
    QByteArray m_baseline; // as last opened or saved
    qint64 m_differing = 0; // bytes that differ from the baseline
};
