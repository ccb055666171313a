#pragma once

#include <QByteArray>
#include <QVector>

#include <vector>

#include <map>
#include <optional>

// A stretch of bytes of the image: `length` bytes from `offset`.
struct ByteRange
{
    qint64 offset;
    qint64 length;

    qint64 end() const { return offset + length; }
    bool contains(qint64 at) const { return at >= offset && at < end(); }
    bool intersects(const ByteRange& other) const { return offset < other.end() && other.offset < end(); }
};
using ByteRanges = QVector<ByteRange>;

// Whether any of `ranges` holds `at`, or meets `range`.
bool touches(const ByteRanges& ranges, qint64 at);
bool touches(const ByteRanges& ranges, const ByteRange& range);

// One change of the image: the runs of bytes it changes, each with the bytes before and
// after, in ascending order and never overlapping. Every user action (a choice in a list,
// a number typed, a revert, a patch) becomes one Edit, applied whole or not at all.
class Edit
{
public:
    struct Run
    {
        qint64 offset;
        QByteArray before;
        QByteArray after;
    };

    Edit() = default;
    // The edit that turns `from` into `to` (arrays of the same length), in runs of the bytes
    // that differ.
    static Edit between(const QByteArray& from, const QByteArray& to);
    // Where they differ, without copying the bytes.
    static ByteRanges differing(const QByteArray& from, const QByteArray& to);

    const QVector<Run>& runs() const { return m_runs; }
    bool isEmpty() const { return m_runs.isEmpty(); }
    // How many bytes the edit changes.
    qint64 size() const;
    // The stretches it changes.
    ByteRanges ranges() const;
    // An edit of the given runs, as runs() gives them: in order of offset, apart from each
    // other, each with as many bytes before as after. Nothing for runs that are not.
    static std::optional<Edit> ofRuns(QVector<Run> runs);
    // The edit that takes this one back.
    Edit reversed() const;
    bool operator==(const Edit& other) const;
    bool operator!=(const Edit& other) const { return !(*this == other); }

    // Builds an edit byte by byte: each byte keeps the first `before` it was given and the
    // last `after`; bytes whose after equals their before are left out.
    class Builder
    {
    public:
        // A byte set twice keeps what it was first and becomes what it was set to last.
        void set(qint64 offset, char before, char after);
        void set(qint64 offset, const QByteArray& before, const QByteArray& after);
        void reserve(qint64 bytes) { m_bytes.reserve(size_t(bytes)); }
        Edit build() const;

    private:
        // As set, in order: a large patch sets a million bytes, one by one.
        struct Byte
        {
            qint64 offset;
            char before;
            char after;
        };
        mutable std::vector<Byte> m_bytes; // put in order by build()
        bool m_inOrder = true;             // set in order of offset, each once: nothing to sort
    };

private:
    QVector<Run> m_runs;
};
