#include "core/edit.h"

#include <algorithm>
#include <cstring>

bool touches(const ByteRanges& ranges, qint64 at)
{
    for (const ByteRange& range : ranges)
        if (range.contains(at))
            return true;
    return false;
}

bool touches(const ByteRanges& ranges, const ByteRange& range)
{
    for (const ByteRange& other : ranges)
        if (other.intersects(range))
            return true;
    return false;
}

ByteRanges Edit::differing(const QByteArray& from, const QByteArray& to)
{
    Q_ASSERT(from.size() == to.size());
    ByteRanges ranges;
    const char* a = from.constData();
    const char* b = to.constData();
    const qint64 size = qMin(from.size(), to.size());
    // Skip equal stretches a block at a time: most of an image is unchanged.
    constexpr qint64 Block = 256;
    qint64 i = 0;
    while (i < size) {
        if (i + Block <= size && std::memcmp(a + i, b + i, Block) == 0) {
            i += Block;
            continue;
        }
        if (a[i] == b[i]) {
            ++i;
            continue;
        }
        qint64 end = i + 1;
        while (end < size && a[end] != b[end])
            ++end;
        ranges.append(ByteRange{i, end - i});
        i = end;
    }
    return ranges;
}

Edit Edit::between(const QByteArray& from, const QByteArray& to)
{
    Edit edit;
    const ByteRanges ranges = differing(from, to);
    edit.m_runs.reserve(ranges.size());
    for (const ByteRange& range : ranges)
        edit.m_runs.append(Run{range.offset, from.mid(range.offset, range.length), to.mid(range.offset, range.length)});
    return edit;
}

qint64 Edit::size() const
{
    qint64 total = 0;
    for (const Run& run : m_runs)
        total += run.after.size();
    return total;
}

ByteRanges Edit::ranges() const
{
    ByteRanges ranges;
    ranges.reserve(m_runs.size());
    for (const Run& run : m_runs)
        ranges.append(ByteRange{run.offset, run.after.size()});
    return ranges;
}

void Edit::Builder::set(qint64 offset, char before, char after)
{
    m_inOrder = m_inOrder && (m_bytes.empty() || offset > m_bytes.back().offset);
    m_bytes.push_back(Byte{offset, before, after});
}

void Edit::Builder::set(qint64 offset, const QByteArray& before, const QByteArray& after)
{
    Q_ASSERT(before.size() == after.size());
    for (qint64 i = 0; i < after.size(); ++i)
        set(offset + i, before.at(i), after.at(i));
}

Edit Edit::Builder::build() const
{
    // By offset, a byte set more than once in the order it was set.
    std::vector<Byte>& bytes = m_bytes;
    if (!m_inOrder)
        std::stable_sort(bytes.begin(), bytes.end(), [](const Byte& a, const Byte& b) { return a.offset < b.offset; });
    Edit edit;
    for (size_t i = 0; i < bytes.size();) {
        const qint64 offset = bytes[i].offset;
        const char before = bytes[i].before;
        while (i + 1 < bytes.size() && bytes[i + 1].offset == offset)
            ++i;
        const char after = bytes[i].after;
        ++i;
        if (before == after)
            continue;
        if (!edit.m_runs.isEmpty()) {
            Run& last = edit.m_runs.last();
            if (last.offset + last.after.size() == offset) {
                last.before.append(before);
                last.after.append(after);
                continue;
            }
        }
        edit.m_runs.append(Run{offset, QByteArray(1, before), QByteArray(1, after)});
    }
    return edit;
}

Edit Edit::reversed() const
{
    Edit edit;
    for (const Run& run : m_runs)
        edit.m_runs.append(Run{run.offset, run.after, run.before});
    return edit;
}

bool Edit::operator==(const Edit& other) const
{
    if (m_runs.size() != other.m_runs.size())
        return false;
    for (qsizetype i = 0; i < m_runs.size(); ++i) {
        const Run& a = m_runs.at(i);
        const Run& b = other.m_runs.at(i);
        if (a.offset != b.offset || a.before != b.before || a.after != b.after)
            return false;
    }
    return true;
}

std::optional<Edit> Edit::ofRuns(QVector<Run> runs)
{
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const Run& run = runs.at(i);
        if (run.offset < 0 || run.after.isEmpty() || run.before.size() != run.after.size()
            || (i > 0 && run.offset <= runs.at(i - 1).offset + runs.at(i - 1).after.size()))
            return std::nullopt;
    }
    Edit edit;
    edit.m_runs = std::move(runs);
    return edit;
}
