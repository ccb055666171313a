#pragma once

#include "core/document.h"
#include "core/release.h"
#include "files/safesave.h"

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
    // Every write goes through `disk`, which outlives the journal.
    explicit Journal(SafeSave::Disk& disk = SafeSave::Disk::system(), QObject* parent = nullptr);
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
        QVector<Document::Step> steps; // every whole record before any damage
        // A journal damaged in its middle (a byte changed on the disk, a record that does not
        // read whole with more after it): the records that still read whole after the damage,
        // how many bytes could not be read, and where the journal is kept whole. A last record
        // the crash cut short is no damage.
        bool damaged = false;
        QVector<QByteArray> later;
        qint64 unreadable = 0;
        QString kept;      // the copy kept of a damaged journal, once made
        QString keptError; // why no copy could be made

        // Whether `bytes` are those the edits were made over.
        bool isBase(const QByteArray& bytes) const;
        // The history the steps replay to. After damage, a record is taken where it reads
        // whole and the bytes it was made over agree with the file as recovered so far: the
        // file is `base` (when given) with the steps taken before it.
        Document::History history(const QByteArray* base = nullptr) const;
        // "MAIN.EXE", or "the PlayStation example".
        QString name() const;
    };
    // Reads a journal: every whole record up to the first that was cut short or is damaged,
    // and those that read whole after damage. Nothing for a file that is no journal (or one
    // whose header is damaged), or an undamaged one with no change in it; `empty` tells the
    // second from the first. With `onlyFor`, a journal of another file is its header alone:
    // its records are not read.
    static std::optional<Found> read(const QString& journal, bool* empty = nullptr, const QString* onlyFor = nullptr);

    // A journal whose own header cannot be read: nothing in it can be recovered, but it is
    // kept whole (`kept`, renamed from `journal`) and said once. `path` is the file it was
    // for, where that much of its header still reads.
    struct Unreadable
    {
        QString journal;
        QString path;
        QString kept;
    };
    // The journals no running Quarvel keeps, oldest first: those of `path` only, when given
    // (an example is "", the release then telling which). A damaged one is kept whole beside
    // itself (`….journal.damaged`) before anything else is done with it; one whose header is
    // damaged is set aside so, and listed in `unreadable`.
    static QVector<Found> left(const std::optional<QString>& path = std::nullopt,
                               QVector<Unreadable>* unreadable = nullptr);
    // Takes over a journal found on disk, with the history recovered from it: its edits are
    // this process's now, the journal is written anew to hold just that history, and further
    // changes are appended to it.
    void adopt(const Found& found, const Document::History& history);
    // Takes a lock no running process holds: one left by a process that is gone, or one that
    // cannot be read (cut short by a crash).
    static bool takeLock(QLockFile& lock, SafeSave::Disk& disk = SafeSave::Disk::system());
    // The file the edits are for: its real path, links resolved.
    static QString canonical(const QString& path);

    // The record of one step, as a journal holds it; `ofTheStepHeld`: the short record of
    // an undo or redo of the step the journal's history holds there.
    static QByteArray encode(const Document::Step& step, bool ofTheStepHeld = false);
    // The lock that tells other Quarvels `file` is open in this one.
    static QString lockPathFor(const QString& file);
    // Where a damaged journal is kept whole: beside it, named `….journal.damaged`.
    static QString damagedPath(const QString& journal);

signals:
    void failed(const QString& reason);

private:
    bool open();
    void fail(const QString& reason);

    SafeSave::Disk& m_disk;
    QString m_for; // the file the edits are for, or "" for an example
    Release m_release = Release::Psx;
    QByteArray m_header;
    QByteArray m_base; // the bytes the edits start from, until the header names them
    Document::History m_mirror; // the history as the journal tells it, to write undos short
    QString m_file;
    int m_fd = -1;
    bool m_broken = false;
    std::unique_ptr<QLockFile> m_lock; // held while this process keeps the journal
    QTimer m_sync;
};
