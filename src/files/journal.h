#pragma once

#include "core/document.h"
#include "core/release.h"

#include <QDateTime>
#include <QLockFile>
#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>

// Unsaved edits kept on disk as they are made, so that a crash loses nothing: one journal
// per open file (or example) and process, in the recovery folder of the user's data. It
// starts with what it is for (the file's absolute path, the release, and the length and
// SHA-256 of the bytes the edits were made over) and then holds every change of the
// history, each appended with one write(2) before the step shows as done and flushed to
// disk within a second. Nothing is written until the first change; saving, closing with
// nothing unsaved and opening another file remove it.
//
// On disk: "QUARVEL JOURNAL\n", a header, then records, each its length, its CRC32 and its
// body, so that a record the crash cut short is known and left out.
class Journal : public QObject
{
    Q_OBJECT
public:
    explicit Journal(QObject* parent = nullptr);
    ~Journal() override;

    // Where journals are kept.
    static QString folder();

    // Journals edits made over `base`, the bytes of `path` (empty for the example of
    // `release`); any journal kept before goes.
    void begin(const QString& path, Release release, const QByteArray& base);
    // Ends journaling, removing the journal.
    void remove();
    // Appends a change of the history. When the journal cannot be written, `failed` says so
    // once, and the journal stops until the next begin (a journal with a step missing would
    // recover wrong bytes).
    void append(const Document::Step& step);
    // Writes what is appended to disk now.
    void flush();
    // The file of the journal, once a change was written to it.
    QString path() const { return m_file; }

    // A journal as found on disk.
    struct Found
    {
        QString journal;     // its file
        QString path;        // the file it is for; empty for an example
        Release release = Release::Psx;
        qint64 baseLength = 0;
        QByteArray baseHash; // SHA-256 of the bytes the edits were made over
        QDateTime lastChange;
        QVector<Document::Step> steps;
        qint64 wholeLength = 0; // of the header and the whole records, before any damage

        // Whether `bytes` are those the edits were made over.
        bool isBase(const QByteArray& bytes) const;
        // The history the steps replay to.
        Document::History history() const;
        // "MAIN.EXE", or "the PlayStation example".
        QString name() const;
    };
    // Reads a journal: every whole record up to the first that was cut short or is damaged.
    // Nothing for a file that is no journal (or a damaged one), or one with no change in
    // it; `empty` tells the second from the first.
    static std::optional<Found> read(const QString& journal, bool* empty = nullptr);
    // The journals no running Quarvel keeps, oldest first: those of `path` only, when given
    // (an example is "", the release then telling which).
    static QVector<Found> left(const std::optional<QString>& path = std::nullopt);
    // Takes over a journal found on disk: its edits are this process's now, and further
    // changes are appended to it, after its last whole record.
    void adopt(const Found& found);
    // Takes a lock no running process holds: one left by a process that is gone, or one that
    // cannot be read (cut short by a crash).
    static bool takeLock(QLockFile& lock);
    // The file the edits are for: its real path, links resolved.
    static QString canonical(const QString& path);

    // The record of one step, as a journal holds it; `ofTheStepHeld`: the short record of
    // an undo or redo of the step the journal's history holds there.
    static QByteArray encode(const Document::Step& step, bool ofTheStepHeld = false);
    // The lock that tells other Quarvels `file` is open in this one.
    static QString lockPathFor(const QString& file);

signals:
    void failed(const QString& reason);

private:
    bool open();
    void fail(const QString& reason);

    QString m_for; // the file the edits are for, or "" for an example
    Release m_release = Release::Psx;
    QByteArray m_header;
    Document::History m_mirror; // the history as the journal tells it, to write undos short
    QString m_file;
    int m_fd = -1;
    bool m_broken = false;
    std::unique_ptr<QLockFile> m_lock; // held while this process keeps the journal
    QTimer m_sync;
};
