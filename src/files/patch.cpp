#include "files/patch.h"
#include "core/hex.h"

#include <QCoreApplication>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace Patch {
namespace {

// The words of this file, in their own context.
struct Words
{
    Q_DECLARE_TR_FUNCTIONS(Patch)
};

bool refuse(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

// A CRC32 as patch tools show them: eight digits.
QString hex32(quint32 value)
{
    return hex(value, 8);
}

// zlib's crc32() takes a 32-bit length, so feed it in slices.
quint32 crc(const char* data, qint64 length)
{
    uLong value = ::crc32(0L, Z_NULL, 0);
    while (length > 0) {
        const uInt slice = uInt(std::min<qint64>(length, qint64(1) << 30));
        value = ::crc32(value, reinterpret_cast<const Bytef*>(data), slice);
        data += slice;
        length -= slice;
    }
    return quint32(value);
}

quint32 crc(const QByteArray& bytes)
{
    return crc(bytes.constData(), bytes.size());
}

quint32 readLe32(const uchar* p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

void appendLe32(QByteArray* out, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        out->append(char(value >> (8 * i)));
}

// ---- IPS -------------------------------------------------------------------

constexpr char kIpsMagic[] = "PATCH";
constexpr qint64 kIpsMagicLength = 5;
constexpr char kIpsEnd[] = "EOF";
// Offsets are three bytes, so records can only start below 16 MiB.
constexpr qint64 kIpsLimit = 0x1000000;
// A record offset that reads "EOF" would end the patch.
constexpr qint64 kIpsEofOffset = 0x454F46;
constexpr qint64 kIpsMaxLength = 0xFFFF;
// Offset and length of a record.
constexpr qint64 kIpsHeader = 5;

struct IpsRecord {
    qint64 offset;
    qint64 length;
    bool run; // `length` copies of the target byte at `offset`
};

// Splits a literal record longer than a record may be into records, none of which starts
// at the offset that reads "EOF".
void addLiteral(std::vector<IpsRecord>* records, qint64 begin, qint64 end)
{
    while (begin < end) {
        qint64 length = std::min(end - begin, kIpsMaxLength);
        if (begin + length == kIpsEofOffset && begin + length < end)
            --length; // the next one starts a byte earlier
        records->push_back({begin, length, false});
        begin += length;
    }
}

// The smallest set of records that writes every changed byte of [begin, end): records cost
// five bytes of offset and length, then a literal record its bytes, a run record three more
// whatever its length. Unchanged bytes may be written again where that costs less than a
// new record; of two ways that cost the same, the one with fewer runs. Found by a walk over
// the positions keeping, at each, the cheapest way there with no record open and with a
// literal record open; no record starts at the offset that reads "EOF".
class IpsPlanner
{
public:
    IpsPlanner(const char* source, const char* target, qint64 begin, qint64 end)
        : m_s(source), m_t(target), m_begin(begin), m_end(end), m_closed(size_t(end - begin + 1)),
          m_open(size_t(end - begin + 1)), m_repeats(size_t(end - begin))
    {
        // How often each target byte repeats from there on, counted once from the end: a
        // walk from every byte of a long run would take time by the square of its length.
        for (qint64 at = end - 1; at >= begin; --at)
            m_repeats[size_t(at - begin)] = at + 1 < end && m_t[at + 1] == m_t[at] ? m_repeats[size_t(at + 1 - begin)] + 1 : 1;
    }

    void plan(std::vector<IpsRecord>* records)
    {
        const qint64 n = m_end - m_begin;
        m_closed[0] = State{0, 0, Step::Start};
        for (qint64 k = 0; k < n; ++k) {
            const qint64 at = m_begin + k;
            // A literal record may end here.
            relax(m_closed[size_t(k)], m_open[size_t(k)].cost, Step::Close, 0);
            const State closed = m_closed[size_t(k)];
            const bool mayStart = at != kIpsEofOffset && at < kIpsLimit;
            if (closed.cost != kNever) {
                if (m_s[at] == m_t[at])
                    relax(m_closed[size_t(k + 1)], closed.cost, Step::Skip, 0);
                if (mayStart) {
                    relax(m_open[size_t(k + 1)], closed.cost + kHeader + kByte, Step::Open, 1);
                    const qint64 run = runFrom(at);
                    relax(m_closed[size_t(k + run)], closed.cost + kRun, Step::Run, run);
                }
            }
            // A literal grows a byte; one longer than a record may be takes another header.
            const State open = m_open[size_t(k)];
            if (open.cost != kNever)
                relax(m_open[size_t(k + 1)], open.cost + kByte + (open.length % kIpsMaxLength == 0 ? kHeader : 0),
                      Step::Extend, open.length + 1);
        }
        relax(m_closed[size_t(n)], m_open[size_t(n)].cost, Step::Close, 0);
        backtrack(records);
    }

private:
    enum class Step : quint8 { Start, Skip, Close, Run, Open, Extend };
    // Costs in bytes of the patch, then in run records, which break ties.
    static constexpr qint64 kByte = qint64(1) << 24;
    static constexpr qint64 kHeader = kIpsHeader * kByte;
    static constexpr qint64 kRun = kHeader + 3 * kByte + 1;
    static constexpr qint64 kNever = std::numeric_limits<qint64>::max();
    struct State
    {
        qint64 cost = kNever;
        qint32 length = 0; // of the open literal, or of the run that ends here
        Step step = Step::Start;
    };

    static void relax(State& state, qint64 cost, Step step, qint64 length)
    {
        if (cost < state.cost)
            state = State{cost, qint32(length), step};
    }

    // How many bytes from `at` on a run record writes: the target's repeated byte, within
    // the stretch and a record's length.
    qint64 runFrom(qint64 at) const
    {
        return std::min<qint64>(m_repeats[size_t(at - m_begin)], kIpsMaxLength);
    }

    // The records of the cheapest way, followed back from the end.
    void backtrack(std::vector<IpsRecord>* records) const
    {
        std::vector<std::pair<qint64, qint64>> literals; // begin, end
        std::vector<IpsRecord> runs;
        qint64 k = m_end - m_begin;
        bool open = false;
        qint64 literalEnd = 0;
        while (open || k > 0) {
            if (open) {
                // An open literal holds the byte before k; it opened there, or earlier.
                const bool opened = m_open[size_t(k)].step == Step::Open;
                --k;
                if (opened) {
                    literals.push_back({m_begin + k, m_begin + literalEnd});
                    open = false;
                }
                continue;
            }
            const State& state = m_closed[size_t(k)];
            if (state.step == Step::Skip) {
                --k;
            } else if (state.step == Step::Close) {
                open = true;
                literalEnd = k;
            } else {
                Q_ASSERT(state.step == Step::Run && state.length > 0);
                k -= state.length;
                runs.push_back({m_begin + k, state.length, true});
            }
        }
        std::vector<IpsRecord> found;
        for (const auto& [begin, end] : literals)
            addLiteral(&found, begin, end);
        found.insert(found.end(), runs.begin(), runs.end());
        std::sort(found.begin(), found.end(), [](const IpsRecord& a, const IpsRecord& b) { return a.offset < b.offset; });
        records->insert(records->end(), found.begin(), found.end());
    }

    const char* m_s;
    const char* m_t;
    qint64 m_begin;
    qint64 m_end;
    std::vector<State> m_closed;
    std::vector<State> m_open;
    std::vector<qint32> m_repeats; // how often the target byte at each place repeats from there
};

void appendBigEndian(QByteArray* out, qint64 value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out->append(char(value >> (8 * i)));
}

qint64 readBigEndian(const uchar* p, int bytes)
{
    qint64 value = 0;
    for (int i = 0; i < bytes; ++i)
        value = value << 8 | p[i];
    return value;
}

// Reads an IPS patch one record at a time, refusing what would make the file longer.
class IpsReader
{
public:
    enum class Step { Record, End, Refused };
    struct Record
    {
        qint64 offset;
        qint64 length;
        const uchar* bytes; // `length` bytes, or the one byte of a run
        bool run;
    };

    IpsReader(const QByteArray& patch, qint64 size, QString* error)
        : m_p(reinterpret_cast<const uchar*>(patch.constData())), m_length(patch.size()), m_size(size), m_error(error)
    {
    }

    Step next(Record* record)
    {
        if (m_length - m_pos < 3)
            return refused(Words::tr("The IPS patch is cut short."));
        if (std::memcmp(m_p + m_pos, kIpsEnd, 3) == 0)
            return end();
        record->offset = readBigEndian(m_p + m_pos, 3);
        m_pos += 3;
        if (m_length - m_pos < 2)
            return refused(Words::tr("The IPS patch is cut short."));
        record->length = readBigEndian(m_p + m_pos, 2);
        m_pos += 2;
        record->run = record->length == 0;
        if (record->run) {
            if (m_length - m_pos < 3)
                return refused(Words::tr("The IPS patch is cut short."));
            record->length = readBigEndian(m_p + m_pos, 2);
            if (record->length == 0)
                return refused(Words::tr("The IPS patch is malformed: it has an empty run at offset %1.").arg(hex(record->offset, 6)));
            record->bytes = m_p + m_pos + 2;
            m_pos += 3;
        } else {
            if (m_length - m_pos < record->length)
                return refused(Words::tr("The IPS patch is cut short."));
            record->bytes = m_p + m_pos;
            m_pos += record->length;
        }
        if (record->offset + record->length > m_size)
            return refused(Words::tr("The IPS patch writes past the end of the file (%1 bytes at offset %2), "
                              "which would make it longer.")
                               .arg(record->length)
                               .arg(hex(record->offset, 6)));
        return Step::Record;
    }

private:
    Step refused(const QString& message)
    {
        refuse(m_error, message);
        return Step::Refused;
    }

    // The end marker, and after it nothing, or a length to cut the file to: only its own.
    Step end()
    {
        m_pos += 3;
        const qint64 rest = m_length - m_pos;
        if (rest == 0)
            return Step::End;
        if (rest != 3)
            return refused(Words::tr("The IPS patch has unexpected bytes after its end marker."));
        const qint64 length = readBigEndian(m_p + m_pos, 3);
        if (length != m_size)
            return refused(Words::tr("The IPS patch asks to make the file %1 bytes long, but Quarvel never "
                              "changes a file's length (it is %2 bytes).")
                               .arg(length)
                               .arg(m_size));
        return Step::End;
    }

    const uchar* m_p;
    qint64 m_length;
    qint64 m_size;
    QString* m_error;
    qint64 m_pos = kIpsMagicLength;
};

bool applyIps(const QByteArray& patch, const QByteArray& source, QByteArray* target, QString* error)
{
    QByteArray result = source;
    IpsReader reader(patch, source.size(), error);
    IpsReader::Record record{};
    for (;;) {
        switch (reader.next(&record)) {
        case IpsReader::Step::Refused:
            return false;
        case IpsReader::Step::End:
            *target = result;
            return true;
        case IpsReader::Step::Record:
            if (record.run)
                std::memset(result.data() + record.offset, *record.bytes, size_t(record.length));
            else
                std::memcpy(result.data() + record.offset, record.bytes, size_t(record.length));
            break;
        }
    }
}

// ---- BPS -------------------------------------------------------------------

constexpr char kBpsMagic[] = "BPS1";
constexpr qint64 kBpsMagicLength = 4;
// Source, target and patch CRC32.
constexpr qint64 kBpsFooter = 12;
// Shortest possible patch: magic, three one-byte numbers, footer.
constexpr qint64 kBpsMinimum = kBpsMagicLength + 3 + kBpsFooter;
// Runs of one byte at least this long inside a changed stretch become a TargetCopy
// of the byte just written: at worst about ten bytes of actions against the
// eleven or more literal bytes they replace.
constexpr qint64 kBpsMinimumRun = 12;

enum BpsAction : quint64 { SourceRead = 0, TargetRead = 1, SourceCopy = 2, TargetCopy = 3 };

void appendNumber(QByteArray* out, quint64 value)
{
    for (;;) {
        const char low = char(value & 0x7F);
        value >>= 7;
        if (value == 0) {
            out->append(char(0x80 | low));
            return;
        }
        out->append(low);
        --value;
    }
}

void appendAction(QByteArray* out, BpsAction action, qint64 length)
{
    appendNumber(out, quint64(length - 1) << 2 | action);
}

void appendSigned(QByteArray* out, qint64 value)
{
    appendNumber(out, value < 0 ? quint64(-value) << 1 | 1 : quint64(value) << 1);
}

// Reads the patch bytes [pos, end). Numbers that do not fit 64 bits are refused,
// so a run of continuation bytes ends after ten bytes at most.
struct BpsReader {
    const uchar* p;
    qint64 pos;
    qint64 end;

    bool number(quint64* value)
    {
        constexpr quint64 max = std::numeric_limits<quint64>::max();
        quint64 data = 0;
        quint64 shift = 1;
        for (;;) {
            if (pos >= end)
                return false;
            const quint64 byte = p[pos++];
            const quint64 part = byte & 0x7F;
            if (part != 0 && shift > max / part)
                return false;
            if (data > max - part * shift)
                return false;
            data += part * shift;
            if (byte & 0x80)
                break;
            if (shift > (max >> 7))
                return false;
            shift <<= 7;
            if (data > max - shift)
                return false;
            data += shift;
        }
        *value = data;
        return true;
    }
};

// Applies a BPS patch: its header, checked against the file, then its actions, then the
// result checked against the target's CRC32.
class BpsApplier
{
public:
    BpsApplier(const QByteArray& patch, const QByteArray& source, QString* error)
        : m_p(reinterpret_cast<const uchar*>(patch.constData())), m_patchLength(patch.size()), m_source(source),
          m_size(source.size()), m_error(error), m_reader{m_p, kBpsMagicLength, m_patchLength - kBpsFooter}
    {
    }

    bool apply(QByteArray* target)
    {
        if (!header())
            return false;
        QByteArray result(m_size, '\0');
        if (!actions(result.data()))
            return false;
        // The file already holds what a whole, sound patch makes: applied already.
        if (m_applied) {
            *target = m_source;
            return true;
        }
        const quint32 resultCrc = crc(result);
        if (resultCrc != m_targetCrc)
            return refuse(m_error, Words::tr("The BPS patch gave a wrong result: CRC32 %1 instead of %2.")
                                       .arg(hex32(resultCrc), hex32(m_targetCrc)));
        *target = result;
        return true;
    }

private:
    bool malformed() { return refuse(m_error, Words::tr("The BPS patch is malformed.")); }
    bool outside() { return refuse(m_error, Words::tr("The BPS patch is malformed: it reads or writes outside the file.")); }

    // Its own checksum, its sizes and the CRC32 of the file it is for.
    bool header()
    {
        if (m_patchLength < kBpsMinimum)
            return refuse(m_error, Words::tr("The BPS patch is cut short."));
        if (crc(reinterpret_cast<const char*>(m_p), m_patchLength - 4) != readLe32(m_p + m_patchLength - 4))
            return refuse(m_error, Words::tr("The BPS patch is damaged or cut short: its own checksum does not match."));
        quint64 sourceSize = 0;
        quint64 targetSize = 0;
        quint64 metadataSize = 0;
        if (!m_reader.number(&sourceSize) || !m_reader.number(&targetSize) || !m_reader.number(&metadataSize)
            || metadataSize > quint64(m_reader.end - m_reader.pos))
            return malformed();
        m_reader.pos += qint64(metadataSize);
        const quint32 expectedSourceCrc = readLe32(m_p + m_patchLength - kBpsFooter);
        m_targetCrc = readLe32(m_p + m_patchLength - kBpsFooter + 4);
        const quint32 sourceCrc = crc(m_source);
        if (sourceCrc != expectedSourceCrc) {
            if (sourceCrc == m_targetCrc && sourceSize == targetSize && targetSize == quint64(m_size)) {
                m_applied = true;
                return true;
            }
            return refuse(m_error, Words::tr("The BPS patch is for a different file: it expects CRC32 %1, this file has %2.")
                                       .arg(hex32(expectedSourceCrc), hex32(sourceCrc)));
        }
        if (sourceSize != quint64(m_size))
            return refuse(m_error, Words::tr("The BPS patch is for a file of %1 bytes, but this file is %2 bytes.")
                                       .arg(sourceSize)
                                       .arg(m_size));
        if (targetSize != quint64(m_size))
            return refuse(m_error, Words::tr("The BPS patch would change the file's length from %1 to %2 bytes, which "
                                      "Quarvel never does.")
                                       .arg(m_size)
                                       .arg(targetSize));
        return true;
    }

    // Every action writes at least one byte, so this runs at most `size` times.
    bool actions(char* out)
    {
        while (m_reader.pos < m_reader.end) {
            quint64 word = 0;
            if (!m_reader.number(&word))
                return malformed();
            const quint64 wide = (word >> 2) + 1;
            if (wide > quint64(m_size - m_outPos))
                return outside();
            const qint64 length = qint64(wide);
            if (!action(word & 3, length, out))
                return false;
            m_outPos += length;
        }
        if (m_outPos != m_size)
            return refuse(m_error, Words::tr("The BPS patch is malformed: it does not fill the whole file."));
        return true;
    }

    bool action(quint64 command, qint64 length, char* out)
    {
        if (command == SourceRead) {
            std::memcpy(out + m_outPos, m_source.constData() + m_outPos, size_t(length));
            return true;
        }
        if (command == TargetRead) {
            if (length > m_reader.end - m_reader.pos)
                return malformed();
            std::memcpy(out + m_outPos, m_p + m_reader.pos, size_t(length));
            m_reader.pos += length;
            return true;
        }
        const bool fromSource = command == SourceCopy;
        quint64 delta = 0;
        if (!m_reader.number(&delta))
            return malformed();
        // Both cursors stay within [0, size], so a step longer than the file can only leave
        // it, and a shorter one cannot overflow.
        const quint64 magnitude = delta >> 1;
        if (magnitude > quint64(m_size))
            return outside();
        qint64& cursor = fromSource ? m_sourceCursor : m_targetCursor;
        cursor += (delta & 1) ? -qint64(magnitude) : qint64(magnitude);
        if (fromSource) {
            if (cursor < 0 || length > m_size - cursor)
                return outside();
            std::memcpy(out + m_outPos, m_source.constData() + cursor, size_t(length));
        } else {
            // Only bytes already written; the copy may overlap what it writes, byte by
            // byte, which repeats the bytes in between.
            if (cursor < 0 || cursor >= m_outPos)
                return outside();
            for (qint64 i = 0; i < length; ++i)
                out[m_outPos + i] = out[cursor + i];
        }
        cursor += length;
        return true;
    }

    const uchar* m_p;
    qint64 m_patchLength;
    const QByteArray& m_source;
    qint64 m_size;
    QString* m_error;
    BpsReader m_reader;
    quint32 m_targetCrc = 0;
    bool m_applied = false;
    qint64 m_outPos = 0;
    qint64 m_sourceCursor = 0;
    qint64 m_targetCursor = 0;
};

bool applyBps(const QByteArray& patch, const QByteArray& source, QByteArray* target, QString* error)
{
    return BpsApplier(patch, source, error).apply(target);
}

} // namespace

std::optional<Format> detect(const QByteArray& patch)
{
    if (patch.startsWith(QByteArray::fromRawData(kIpsMagic, kIpsMagicLength)))
        return Format::Ips;
    if (patch.startsWith(QByteArray::fromRawData(kBpsMagic, kBpsMagicLength)))
        return Format::Bps;
    return std::nullopt;
}

bool createIps(const QByteArray& source, const QByteArray& target, QByteArray* patch, QString* error)
{
    if (source.size() != target.size())
        return refuse(error, Words::tr("The patch cannot be made: the two files differ in length."));
    const char* s = source.constData();
    const char* t = target.constData();
    const qint64 size = target.size();

    // Stretches of changes planned one at a time: apart from each other by five unchanged
    // bytes or more (a new record costs no more than writing them again), unless one
    // repeated byte runs from one stretch into the next.
    std::vector<IpsRecord> records;
    qint64 begin = -1;
    qint64 last = -1; // the last changed byte of the stretch
    const auto plan = [&] {
        if (begin < 0)
            return;
        // One byte earlier, for a stretch that starts where no record may.
        const qint64 from = begin == kIpsEofOffset ? begin - 1 : begin;
        IpsPlanner(s, t, from, last + 1).plan(&records);
    };
    for (qint64 i = 0; i < size; ++i) {
        if (s[i] == t[i])
            continue;
        if (i >= kIpsLimit)
            return refuse(error, Words::tr("The file has changes past 16 MiB, which an IPS patch cannot hold; "
                                    "save a BPS patch instead."));
        const bool joined = begin >= 0
                            && (i - last <= kIpsHeader
                                || std::all_of(t + last, t + i + 1, [&](char byte) { return byte == t[last]; }));
        if (!joined) {
            plan();
            begin = i;
        }
        last = i;
    }
    plan();

    QByteArray out(kIpsMagic, kIpsMagicLength);
    for (const IpsRecord& record : records) {
        appendBigEndian(&out, record.offset, 3);
        if (record.run) {
            appendBigEndian(&out, 0, 2);
            appendBigEndian(&out, record.length, 2);
            out.append(t[record.offset]);
        } else {
            appendBigEndian(&out, record.length, 2);
            out.append(t + record.offset, record.length);
        }
    }
    out.append(kIpsEnd, 3);
    if (patch)
        *patch = out;
    return true;
}

QByteArray createBps(const QByteArray& source, const QByteArray& target)
{
    if (source.size() != target.size())
        return QByteArray();
    const char* s = source.constData();
    const char* t = target.constData();
    const qint64 size = target.size();

    QByteArray out(kBpsMagic, kBpsMagicLength);
    appendNumber(&out, quint64(size));
    appendNumber(&out, quint64(size));
    appendNumber(&out, 0);
    qint64 targetCursor = 0;
    auto targetRead = [&](qint64 begin, qint64 end) {
        if (begin < end) {
            appendAction(&out, TargetRead, end - begin);
            out.append(t + begin, end - begin);
        }
    };
    for (qint64 i = 0; i < size;) {
        qint64 end = i;
        while (end < size && s[end] == t[end])
            ++end;
        if (end > i) {
            appendAction(&out, SourceRead, end - i);
            i = end;
            continue;
        }
        while (end < size && s[end] != t[end])
            ++end;
        qint64 literal = i;
        for (qint64 k = i; k < end;) {
            qint64 next = k + 1;
            while (next < end && t[next] == t[k])
                ++next;
            if (next - k >= kBpsMinimumRun) {
                // Write the run's first byte, then copy it forward over itself.
                targetRead(literal, k + 1);
                appendAction(&out, TargetCopy, next - k - 1);
                appendSigned(&out, k - targetCursor);
                targetCursor = next - 1;
                literal = next;
            }
            k = next;
        }
        targetRead(literal, end);
        i = end;
    }
    appendLe32(&out, crc(source));
    appendLe32(&out, crc(target));
    appendLe32(&out, crc(out));
    return out;
}

bool apply(const QByteArray& patch, const QByteArray& source, QByteArray* target, QString* error)
{
    const std::optional<Format> format = detect(patch);
    if (!format)
        return refuse(error, Words::tr("The file is neither an IPS nor a BPS patch."));
    QByteArray result;
    const bool ok = *format == Format::Ips ? applyIps(patch, source, &result, error)
                                           : applyBps(patch, source, &result, error);
    if (ok && target)
        *target = result;
    return ok;
}

quint32 crc32(const QByteArray& bytes)
{
    return crc(bytes);
}

} // namespace Patch
