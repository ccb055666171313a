#pragma once

#include "core/edit.h"

#include <QByteArray>
#include <QObject>
#include <QString>

// The opened game file, byte for byte. It is the only owner of the bytes: editor
// windows keep offsets into it, never copies. Reads and writes outside the bytes are
// refused, the length never changes after an open, and the image knows whether it
// differs from what was last opened or saved.
//
// Bytes change in one way: an Edit applied whole, announced by one `changed` signal
// with the stretches it changed. Replacing the whole image (an open) is announced by
// `replaced`.
class GameImage : public QObject
{
    Q_OBJECT
public:
    // Game files are a few megabytes at most; anything far larger is not one of them,
    // and reading it whole (we keep two more copies: the file as opened, and as saved)
    // would hurt.
    static constexpr qint64 MaximumSize = 64 * 1024 * 1024;

    explicit GameImage(QObject* parent = nullptr);

    // Reads a whole game file (or patch), refusing at once anything that is not a regular
    // file (a folder, a pipe, a device, a socket), an empty file, or one far larger than a
    // game file. On failure `bytes` stay as they were and `error` says why, in words for the
    // user.
    static bool readFile(const QString& path, QByteArray* bytes, QString* error);
    // The first bytes of a regular file (up to eight: enough to tell a patch from a game
    // file), read without waiting; empty when it cannot be read.
    static QByteArray firstBytes(const QString& path);
    // The image is what the file now holds: it counts as unmodified.
    void markSaved();
    // The bytes as last opened or saved.
    const QByteArray& saved() const { return m_baseline; }
    // Replaces the contents without a file, as an open does.
    void reset(const QByteArray& bytes);
    // The same for a mod over a clean file: `bytes` (the file with the mod applied) are what
    // was opened and count as unmodified, while `opened` (the clean file) is what changes
    // are told from and compared with.
    void reset(const QByteArray& bytes, const QByteArray& opened);

    qint64 size() const { return m_bytes.size(); }
    bool contains(qint64 offset, qint64 length = 1) const;
    // The byte at `offset`, or -1 when the offset lies outside the image.
    int byteAt(qint64 offset) const;
    const QByteArray& bytes() const { return m_bytes; }

    // Applies `edit` (or, backwards, undoes it): refused whole, nothing written, unless
    // every run lies inside the image. Emits `changed` once when a byte changed.
    bool apply(const Edit& edit, bool forwards = true);

    bool isModified() const { return m_differing > 0; }

    // What the Changes window and patches compare with: the file as it was opened, unless
    // another file of the same length was chosen instead (`referencePath` then names it).
    const QByteArray& reference() const { return m_reference; }
    const QString& referencePath() const { return m_referencePath; }
    bool setReference(const QByteArray& bytes, const QString& path);
    // Back to comparing with the file as it was opened.
    void compareWithOpened();
    // How the file as opened is named where a value it held is shown ("MAIN.EXE", "the
    // example"); set before the bytes are, and kept by a save under another name.
    const QString& openedName() const { return m_openedName; }
    void setOpenedName(const QString& name) { m_openedName = name; }

signals:
    void changed(const ByteRanges& ranges);
    void replaced();
    void modifiedChanged(bool modified);
    void referenceChanged();

private:
    void replace(const QByteArray& bytes, const QByteArray& opened);
    void setBaseline(const QByteArray& bytes);

    QByteArray m_bytes;
    QByteArray m_baseline; // as last opened or saved
    QByteArray m_reference;
    QByteArray m_opened;
    QString m_referencePath;
    QString m_openedName;
    qint64 m_differing = 0; // bytes that differ from the baseline
};
