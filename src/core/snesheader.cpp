#include "core/snesheader.h"

namespace SnesHeader {
namespace {

constexpr qint64 kCopierLength = 512;
constexpr qint64 kHeaderLength = 32;
constexpr qint64 kLoRomHeader = 0x7FC0;
constexpr qint64 kHiRomHeader = 0xFFC0;
constexpr qint64 kComplement = 0x1C;
constexpr qint64 kChecksum = 0x1E;

quint64 plainSum(const uchar* p, qint64 length)
{
    quint64 total = 0;
    for (qint64 i = 0; i < length; ++i)
        total += p[i];
    return total;
}

qint64 largestPowerOfTwoAtMost(qint64 n)
{
    qint64 power = 1;
    while (power <= n / 2)
        power *= 2;
    return power;
}

// The sum of `length` bytes as the cartridge maps them: the largest power of two
// that fits once, then the rest mirrored until it fills that power of two again.
// A rest that is itself no power of two is first mirrored up to the next one, the
// same way, before it repeats. Only the low 16 bits matter, and unsigned
// arithmetic keeps those exact however it wraps.
quint64 mirroredSum(const uchar* p, qint64 length, qint64* covered)
{
    if (length <= 0) {
        *covered = 0;
        return 0;
    }
    const qint64 power = largestPowerOfTwoAtMost(length);
    quint64 total = plainSum(p, power);
    if (length > power) {
        qint64 restCovered = 0;
        const quint64 rest = mirroredSum(p + power, length - power, &restCovered);
        // restCovered is a power of two no larger than `power`.
        total += rest * quint64(power / restCovered);
    }
    *covered = length > power ? 2 * power : power;
    return total;
}

quint16 readLe16(const QByteArray& file, qint64 offset)
{
    return quint16(uchar(file.at(offset)) | uchar(file.at(offset + 1)) << 8);
}

} // namespace

quint16 sum(const QByteArray& file, qint64 copier)
{
    if (copier < 0 || copier >= file.size())
        return 0;
    qint64 covered = 0;
    const uchar* image = reinterpret_cast<const uchar*>(file.constData()) + copier;
    return quint16(mirroredSum(image, file.size() - copier, &covered));
}

std::optional<Header> find(const QByteArray& file)
{
    const qint64 copier = file.size() % 1024 == kCopierLength ? kCopierLength : 0;
    std::optional<quint16> total;
    for (const Mapping mapping : {Mapping::LoRom, Mapping::HiRom}) {
        const qint64 offset = copier + (mapping == Mapping::LoRom ? kLoRomHeader : kHiRomHeader);
        if (offset + kHeaderLength > file.size())
            continue;
        const quint16 complement = readLe16(file, offset + kComplement);
        const quint16 checksum = readLe16(file, offset + kChecksum);
        if (quint32(checksum) + complement != 0xFFFF)
            continue;
        if (!total)
            total = sum(file, copier);
        if (checksum == *total)
            return Header{copier, mapping, offset, checksum, complement};
    }
    return std::nullopt;
}

QByteArray fixedChecksumBytes(const QByteArray& file, const Header& header)
{
    if (header.copier < 0 || header.offset < header.copier || header.offset + kHeaderLength > file.size())
        return QByteArray();
    QByteArray blank = file;
    char* fields = blank.data() + header.offset + kComplement;
    fields[0] = char(0xFF);
    fields[1] = char(0xFF);
    fields[2] = 0;
    fields[3] = 0;
    const quint16 checksum = sum(blank, header.copier);
    const quint16 complement = checksum ^ 0xFFFF;
    QByteArray bytes(4, '\0');
    bytes[0] = char(complement & 0xFF);
    bytes[1] = char(complement >> 8);
    bytes[2] = char(checksum & 0xFF);
    bytes[3] = char(checksum >> 8);
    return bytes;
}

ByteRange checksumBytes(const Header& header)
{
    return ByteRange{header.offset + kComplement, 4};
}

void keepValid(const QByteArray& file, const Header& header, const Edit& edit, Edit::Builder& more)
{
    const ByteRange pair = checksumBytes(header);
    if (pair.end() > file.size() || edit.isEmpty() || touches(edit.ranges(), pair))
        return;
    const qint64 length = file.size() - header.copier;
    QByteArray fixed;
    if ((length & (length - 1)) == 0) {
        // Every byte counts once; a valid pair adds the same whatever its value.
        qint64 delta = 0;
        for (const Edit::Run& run : edit.runs())
            for (qint64 i = 0; i < run.after.size(); ++i)
                if (!pair.contains(run.offset + i) && run.offset + i >= header.copier)
                    delta += qint64(quint8(run.after.at(i))) - qint64(quint8(run.before.at(i)));
        const quint16 checksum = quint16(readLe16(file, header.offset + kChecksum) + delta);
        const quint16 complement = quint16(~checksum);
        fixed = QByteArray(4, '\0');
        fixed[0] = char(complement & 0xFF);
        fixed[1] = char(complement >> 8);
        fixed[2] = char(checksum & 0xFF);
        fixed[3] = char(checksum >> 8);
    } else {
        QByteArray after = file;
        for (const Edit::Run& run : edit.runs())
            after.replace(run.offset, run.after.size(), run.after);
        fixed = fixedChecksumBytes(after, header);
    }
    if (!fixed.isEmpty())
        more.set(pair.offset, file.mid(pair.offset, pair.length), fixed);
}

} // namespace SnesHeader
