/*
 * Qt Test suite for the patch code: it checks format detection, the exact bytes that IPS and BPS
 * creation produce for small hand-worked cases, that applying a patch reproduces the target, and
 * that broken patches are refused with a readable message while the output buffer stays untouched.
 * Helpers in the anonymous namespace build patches by hand (hex text, IPS framing, BPS checksums)
 * and make random sources and edits, so each test either compares against known bytes or
 * round-trips through create and apply. Every random generator is seeded, so each data row and
 * each fuzz round is the same on every run.
 */
#include "files/patch.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QtTest>

#include <zlib.h>

// Registers the optional format as a metatype so QTest data columns and QFETCH can carry it,
// including the empty optional expected for input that is no patch.
Q_DECLARE_METATYPE(std::optional<Patch::Format>)

namespace {

// Written out as hex so every expected patch reads byte by byte; spaces only group.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text));
}

QByteArray ips(const char* records)
{
    // Wraps hex-written records in the IPS framing, the five-byte magic in front and the
    // three-byte end marker behind, so ips("") gives the eight-byte empty patch PATCHEOF.
    return QByteArray("PATCH") + hex(records) + QByteArray("EOF");
}

// Little-endian four bytes: for 0x12345678 the shifts by 0, 8, 16 and 24 append 78, 56, 34, 12,
// the lowest byte first.
QByteArray le32(quint32 value)
{
    QByteArray bytes;
    for (int i = 0; i < 4; ++i)
        bytes.append(char(value >> (8 * i)));
    return bytes;
}

quint32 crcOf(const QByteArray& bytes)
{
    // zlib CRC-32 of the whole array, started from 0 as zlib expects for a fresh checksum.
    return quint32(crc32(0L, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

// A BPS patch around hand-written numbers and actions, with correct checksums
// unless one is overridden, so the applier gets past them to what is under test.
QByteArray bps(const QByteArray& body, const QByteArray& source, const QByteArray& target)
{
    // Layout: magic, the body as given, then the source CRC and the target CRC, each four bytes
    // little-endian.
    QByteArray patch = QByteArray("BPS1") + body + le32(crcOf(source)) + le32(crcOf(target));
    // The patch CRC covers everything before it, the other two checksums included, so it can only
    // be computed over the assembled bytes.
    return patch + le32(crcOf(patch));
}

// Recomputes the patch CRC of a BPS patch after it was tampered with.
QByteArray resealed(QByteArray patch)
{
    // Too short to hold a checksum: returned as it is rather than chopped to nothing.
    if (patch.size() < 4)
        return patch;
    // The last four bytes are dropped as if they were the old patch CRC; for a truncated patch
    // they are whatever ended it, body bytes included.
    patch.chop(4);
    return patch + le32(crcOf(patch));
}

QByteArray randomBytes(QRandomGenerator* random, qsizetype length)
{
    // Every byte is written by the loop, so the buffer can start uninitialized; bounded(256)
    // yields 0 to 255.
    QByteArray bytes(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i)
        bytes[i] = char(random->bounded(256));
    return bytes;
}

// Scattered single bytes, changed stretches and filled runs, always including the
// first and the last byte.
QByteArray edited(QRandomGenerator* random, const QByteArray& source, int edits)
{
    // Needs a non-empty source, since index 0 and size - 1 are written before any edit.
    QByteArray target = source;
    const qsizetype size = target.size();
    // Complementing guarantees the first and last bytes differ from the source whatever they held,
    // so each patch has to reach offset 0 and the final byte.
    target[0] = char(~target.at(0));
    target[size - 1] = char(~target.at(size - 1));
    for (int i = 0; i < edits; ++i) {
        const qsizetype at = random->bounded(size);
        // Every third edit (i % 3 == 0) spans up to 40 bytes, the others up to 4; the length is
        // clamped to the end, so with size 100 and at 98 it is at most 2.
        const qsizetype length = qMin<qsizetype>(size - at, 1 + random->bounded(i % 3 == 0 ? 40 : 4));
        // Half the edits fill with one byte, which makes runs for the run encodings; the others
        // scatter random bytes, which may by chance equal the source.
        const bool fill = random->bounded(2) == 0;
        const char value = char(random->bounded(256));
        for (qsizetype k = at; k < at + length; ++k)
            target[k] = fill ? value : char(random->bounded(256));
    }
    return target;
}

QByteArray create(Patch::Format format, const QByteArray& source, const QByteArray& target)
{
    // BPS creation returns the patch directly; IPS creation can fail, and then only a warning is
    // logged and the empty array is returned.
    if (format == Patch::Format::Bps)
        return Patch::createBps(source, target);
    QByteArray patch;
    QString error;
    if (!Patch::createIps(source, target, &patch, &error))
        qWarning() << error;
    return patch;
}

} // namespace

// QTest runs each private slot as a test; a slot named x_data fills the table that x reads with
// QFETCH, one run per row.
class TestPatch : public QObject
{
    Q_OBJECT
private slots:
    void detect_data();
    void detect();
    void ipsKnownPatches_data();
    void ipsKnownPatches();
    void ipsAppliesRecordsInOrder_data();
    void ipsAppliesRecordsInOrder();
    void ipsStepsAroundEof_data();
    void ipsStepsAroundEof();
    void ipsEofAtRecordSplit();
    void ipsIsTheSmallest();
    void ipsStopsAt16MiB_data();
    void ipsStopsAt16MiB();
    void bpsKnownPatches_data();
    void bpsKnownPatches();
    void bpsAppliesCopies_data();
    void bpsAppliesCopies();
    void roundTrip_data();
    void roundTrip();
    void differentLengthsMakeNoPatch();
    void refusals_data();
    void refusals();
    void bpsSourceChecksumNamesBothValues();
    void everyTruncationIsRefused_data();
    void everyTruncationIsRefused();
    void mutatedPatchesNeverMisbehave();
    void bpsIsFastOnAWholeImage();
};

void TestPatch::detect_data()
{
    // Detection goes by the magic alone: the bare PATCH or BPS1 is recognised though it holds
    // nothing more, while a cut, lower-case, foreign or shifted magic gives no format.
    QTest::addColumn<QByteArray>("patch");
    QTest::addColumn<std::optional<Patch::Format>>("format");
    // The empty optional, expected for every row that is no patch.
    const std::optional<Patch::Format> none;
    QTest::newRow("ips") << QByteArray("PATCHEOF") << std::optional(Patch::Format::Ips);
    QTest::newRow("ips magic only") << QByteArray("PATCH") << std::optional(Patch::Format::Ips);
    // A complete BPS patch from the helper with empty source and target, beside the bare magic on
    // the next row.
    QTest::newRow("bps") << bps(hex("80 80 80"), {}, {}) << std::optional(Patch::Format::Bps);
    QTest::newRow("bps magic only") << QByteArray("BPS1") << std::optional(Patch::Format::Bps);
    QTest::newRow("empty") << QByteArray() << none;
    QTest::newRow("ips magic cut") << QByteArray("PATC") << none;
    QTest::newRow("lower case") << QByteArray("bps1") << none;
    QTest::newRow("ups") << QByteArray("UPS1") << none;
    QTest::newRow("magic not at start") << QByteArray(" PATCHEOF") << none;
}

void TestPatch::detect()
{
    QFETCH(QByteArray, patch);
    QFETCH(std::optional<Patch::Format>, format);
    // Comparing optionals checks presence as well as value, so any format returned for a non-patch
    // row fails.
    QCOMPARE(Patch::detect(patch), format);
}

void TestPatch::ipsKnownPatches_data()
{
    // Each row pins the exact IPS bytes made from 32 zero bytes, fixing the choice between literal
    // records, run records and joined records. A record is a three-byte offset, a two-byte length
    // and its data; a zero length marks a run, with a two-byte count and one byte.
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("patch");

    const QByteArray zeros(32, '\0');
    // Copy of the zeros with bytes overwritten at a position; replace swaps as many bytes as it
    // inserts, so the length stays 32.
    auto with = [&](qsizetype at, const QByteArray& bytes) {
        QByteArray target = zeros;
        target.replace(at, bytes.size(), bytes);
        return target;
    };
    // Identical files give the framing alone, eight bytes.
    QTest::newRow("no change") << zeros << zeros << QByteArray("PATCHEOF");
    QTest::newRow("three bytes") << zeros << with(2, "ABC") << ips("000002 0003 414243");
    QTest::newRow("first and last byte")
        << zeros << with(0, "\x01").replace(31, 1, "\x02") << ips("000000 0001 01  00001F 0001 02");
    // Four unchanged bytes cost less than a second record header; five do not.
    QTest::newRow("gap of four joins") << zeros << with(1, "A").replace(6, 1, "B") << ips("000001 0006 410000000042");
    QTest::newRow("gap of five splits")
        << zeros << with(1, "A").replace(7, 1, "B") << ips("000001 0001 41  000007 0001 42");
    // A run record costs eight bytes whatever its count; twenty literal bytes would take 5 + 20 =
    // 25.
    QTest::newRow("run") << zeros << with(4, QByteArray(20, '\x55')) << ips("000004 0000 0014 55");
    // Four equal bytes: run 8 against literal 5 + 4 = 9, so the run wins; three give 8 against 8,
    // and the next row expects the literal on the tie.
    QTest::newRow("run of four") << zeros << with(4, QByteArray(4, '\x55')) << ips("000004 0000 0004 55");
    QTest::newRow("run of three stays literal")
        << zeros << with(4, QByteArray(3, '\x55')) << ips("000004 0003 555555");
    // Nine equal bytes then Z: run 8 plus a one-byte record 6 is 14, against 5 + 10 = 15 for one
    // literal; with eight equal bytes both come to 14 and the literal is expected.
    QTest::newRow("run opening a stretch")
        << zeros << with(2, QByteArray(9, '\x66') + "Z") << ips("000002 0000 0009 66  00000B 0001 5A");
    QTest::newRow("run of eight opening a stretch stays literal")
        << zeros << with(2, QByteArray(8, '\x66') + "Z") << ips("000002 0009 6666666666666666 5A");
    // A, fourteen equal bytes and B: 6 + 8 + 6 = 20 split, 5 + 16 = 21 as one literal; with
    // thirteen the split is still 20 but the literal falls to 20 and is kept.
    QTest::newRow("run inside a stretch")
        << zeros << with(1, "A" + QByteArray(14, '\x77') + "B")
        << ips("000001 0001 41  000002 0000 000E 77  000010 0001 42");
    QTest::newRow("run of thirteen inside a stretch stays literal")
        << zeros << with(1, "A" + QByteArray(13, '\x77') + "B")
        << ips("000001 000F 41 77777777777777777777777777 42");
    // Only the differing E is written, at offset 4; bytes that match the source never enter a
    // record.
    QTest::newRow("unchanged bytes stay out")
        << QByteArray("abcdefgh") << QByteArray("abcdEfgh") << ips("000004 0001 45");
}

void TestPatch::ipsKnownPatches()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, patch);
    QByteArray made;
    QString error;
    QVERIFY(Patch::createIps(source, target, &made, &error));
    // Comparing spaced hex makes a failure show the differing record bytes rather than raw binary.
    QCOMPARE(made.toHex(' '), patch.toHex(' '));
    QByteArray result;
    // Applies the expected patch, not the made one, so the applier is checked on its own even when
    // creation goes wrong.
    QVERIFY2(Patch::apply(patch, source, &result, &error), qPrintable(error));
    QCOMPARE(result, target);
}

void TestPatch::ipsAppliesRecordsInOrder_data()
{
    // Each patch is applied to four zero bytes; records act in the order written, so a later one
    // overwrites what an earlier one put at the same offset.
    QTest::addColumn<QByteArray>("patch");
    QTest::addColumn<QByteArray>("result");
    QTest::newRow("nothing") << QByteArray("PATCHEOF") << hex("00000000");
    QTest::newRow("later record wins") << ips("000000 0002 AABB  000001 0001 CC") << hex("AACC0000");
    QTest::newRow("run up to the last byte") << ips("000002 0000 0002 EE") << hex("0000EEEE");
    QTest::newRow("whole file") << ips("000000 0004 01020304") << hex("01020304");
    // Three bytes after the end marker are read as a file length; here it equals the four-byte
    // source and is accepted, while refusals_data shows another length refused.
    QTest::newRow("cut to its own length") << ips("000000 0001 11") + hex("000004") << hex("11000000");
}

void TestPatch::ipsAppliesRecordsInOrder()
{
    QFETCH(QByteArray, patch);
    QFETCH(QByteArray, result);
    QByteArray target;
    QString error;
    QVERIFY2(Patch::apply(patch, QByteArray(4, '\0'), &target, &error), qPrintable(error));
    QCOMPARE(target.toHex(' '), result.toHex(' '));
}

void TestPatch::ipsStepsAroundEof_data()
{
    QTest::addColumn<int>("before"); // source and target byte at 0x454F45
    QTest::addColumn<int>("length"); // changed bytes from 0x454F46 on
    QTest::addColumn<QByteArray>("patch");
    // One changed byte: the record holds the unchanged 00 and the new 33, length 2.
    QTest::newRow("one byte") << 0x00 << 1 << ips("454F45 0002 0033");
    QTest::newRow("literal") << 0x00 << 3 << ips("454F45 0004 00333333");
    // The run's first byte rides in the stepped-back literal and the other 19 (0x13) form a run at
    // 0x454F47: 7 + 8 = 15 bytes against 5 + 21 = 26 for one literal.
    QTest::newRow("run after a different byte") << 0x00 << 20 << ips("454F45 0002 0033  454F47 0000 0013 33");
    // When the byte before already equals the run byte, the run itself starts at 0x454F45 and
    // counts 21 (0x15).
    QTest::newRow("run after the same byte") << 0x33 << 20 << ips("454F45 0000 0015 33");
}

void TestPatch::ipsStepsAroundEof()
{
    QFETCH(int, before);
    QFETCH(int, length);
    QFETCH(QByteArray, patch);
    // Sixty-four spare bytes past 0x454F46, so even the 20-byte change ends inside the file.
    QByteArray source(0x454F46 + 64, '\0');
    source[0x454F45] = char(before);
    QByteArray target = source;
    target.replace(0x454F46, length, QByteArray(length, '\x33'));
    QByteArray made;
    QString error;
    QVERIFY(Patch::createIps(source, target, &made, &error));
    QCOMPARE(made.toHex(' '), patch.toHex(' '));
    QByteArray result;
    QVERIFY2(Patch::apply(made, source, &result, &error), qPrintable(error));
    QVERIFY(result == target);
}

// A stretch longer than one record is cut into records of 0xFFFF bytes; here the
// second of them would start at 0x454F46 and be a full 0xFFFF bytes.
void TestPatch::ipsEofAtRecordSplit()
{
    // begin lies 0xFFFF before 0x454F46, so a first full-length record from here would end exactly
    // where the second would start.
    const qsizetype begin = 0x454F46 - 0xFFFF;
    // Two full records and seven bytes more, so a third record follows the split.
    const qsizetype end = begin + 2 * 0xFFFF + 7;
    QByteArray source(end + 16, '\0');
    QByteArray target = source;
    for (qsizetype i = begin; i < end; ++i)
        target[i] = char(1 + i % 251);
    QByteArray patch;
    QString error;
    QVERIFY(Patch::createIps(source, target, &patch, &error));
    QByteArray result;
    QVERIFY2(Patch::apply(patch, source, &result, &error), qPrintable(error));
    QVERIFY(result == target);
    // The record that starts before 0x454F46 is followed by one at 0x454F45: the first is a
    // byte shorter than a record may be, so that none starts at the offset that reads "EOF".
    QCOMPARE(patch.mid(5, 5).toHex(' '), hex("44 4F 47 FF FE").toHex(' '));
    // Past the magic, that header and its 0xFFFE data bytes comes the second header, whose offset
    // is 0x454F45.
    QCOMPARE(patch.mid(5 + 5 + 0xFFFE, 3).toHex(' '), hex("454F45").toHex(' '));
}

namespace {

// The size of the smallest IPS patch from `source` to `target` (short arrays), found by
// trying every way of covering the changed bytes with records: a literal record costs five
// bytes and its bytes, a run record eight, whatever its length.
qsizetype smallestIps(const QByteArray& source, const QByteArray& target)
{
    const qsizetype n = target.size();
    QVector<qsizetype> from(n + 1, 0); // the least cost of covering the changes from i on
    for (qsizetype i = n - 1; i >= 0; --i) {
        // An unchanged byte can be left out at no cost; a changed one must be covered, so the
        // search starts from the largest value.
        qsizetype best = source.at(i) == target.at(i) ? from[i + 1] : std::numeric_limits<qsizetype>::max();
        bool repeated = true;
        // Tries every record covering i to j - 1, unchanged bytes inside included: a literal costs
        // 5 plus its length, a run 8.
        for (qsizetype j = i + 1; j <= n; ++j) {
            // Once a byte differs from target[i], repeated stays false, so no longer span is
            // priced as a run.
            repeated = repeated && target.at(j - 1) == target.at(i);
            best = std::min(best, 5 + (j - i) + from[j]);
            if (repeated)
                best = std::min(best, 8 + from[j]);
        }
        from[i] = best;
    }
    // Adds the five-byte magic and three-byte end marker; one changed byte gives 5 + 6 + 3 = 14.
    // On 24 bytes no record limit or forbidden offset comes into play.
    return 5 + from[0] + 3;
}

} // namespace

void TestPatch::ipsIsTheSmallest()
{
    // Small random differences, with runs of one byte here and there: never a byte longer
    // than the smallest patch there is.
    QRandomGenerator random(17);
    // Seed 17 fixes all 3000 rounds, so a reported round number reproduces.
    for (int round = 0; round < 3000; ++round) {
        const QByteArray source = randomBytes(&random, 24);
        QByteArray target = source;
        for (int changes = random.bounded(1, 6); changes > 0; --changes) {
            const int at = random.bounded(24);
            const int length = random.bounded(1, 9);
            // Bytes come from only four values and are written two times in three, so equal
            // neighbours and runs are common and run records get chosen.
            const char byte = char(random.bounded(4));
            for (int i = at; i < qMin(24, at + length); ++i)
                target[i] = random.bounded(3) ? byte : char(random.bounded(256));
        }
        QByteArray patch;
        QString error;
        QVERIFY(Patch::createIps(source, target, &patch, &error));
        QByteArray result;
        QVERIFY(Patch::apply(patch, source, &result, &error));
        QCOMPARE(result, target);
        // Exact equality: a patch even one byte above the brute-force optimum fails.
        QVERIFY2(patch.size() == smallestIps(source, target),
                 qPrintable(QStringLiteral("round %1: %2 bytes, the smallest %3").arg(round).arg(patch.size()).arg(smallestIps(source, target))));
    }
}

void TestPatch::ipsStopsAt16MiB_data()
{
    // Offsets are three bytes, so 0xFFFFFF is the highest a record can start at; the rows change
    // that byte, the one after it, and a stretch across the boundary.
    QTest::addColumn<qsizetype>("first");
    QTest::addColumn<qsizetype>("last");
    QTest::addColumn<bool>("made");
    QTest::newRow("last byte an offset reaches") << qsizetype(0xFFFFFF) << qsizetype(0xFFFFFF) << true;
    QTest::newRow("first byte past it") << qsizetype(0x1000000) << qsizetype(0x1000000) << false;
    // Creation is expected to fail whenever a changed byte lies at 0x1000000 or beyond, even
    // though a record starting at 0xFFFFFE could hold it.
    QTest::newRow("stretch across it") << qsizetype(0xFFFFFE) << qsizetype(0x1000000) << false;
}

void TestPatch::ipsStopsAt16MiB()
{
    QFETCH(qsizetype, first);
    QFETCH(qsizetype, last);
    QFETCH(bool, made);
    // Eight bytes past 16 MiB, so each row's last index lies inside the file.
    const QByteArray source(0x1000000 + 8, '\0');
    QByteArray target = source;
    for (qsizetype i = first; i <= last; ++i)
        target[i] = char(0x10 + i - first);
    // A marker showing that a refused creation leaves the output alone.
    QByteArray patch("untouched");
    QString error;
    QCOMPARE(Patch::createIps(source, target, &patch, &error), made);
    if (made) {
        // The single change becomes one record: offset FFFFFF, length 1, byte 10.
        QCOMPARE(patch.toHex(' '), ips("FFFFFF 0001 10").toHex(' '));
        return;
    }
    QCOMPARE(patch, QByteArray("untouched"));
    // The message must name the BPS alternative and the 16 MiB limit.
    QVERIFY2(error.contains(QLatin1String("BPS")), qPrintable(error));
    QVERIFY2(error.contains(QLatin1String("16 MiB")), qPrintable(error));
}

void TestPatch::bpsKnownPatches_data()
{
    // Each row fixes the exact BPS bytes the creator must make, checksums included, so a change in
    // how it picks actions or encodes numbers shows up as a hex difference.
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("patch");
    // Identical files: the source and target checksums are the same four bytes because the files
    // are.
    QTest::newRow("no change") << QByteArray("abcdefgh") << QByteArray("abcdefgh")
                               << QByteArray("BPS1") + hex("88 88 80  9C  502aefae 502aefae 1163852b");
    QTest::newRow("two bytes inside")
        << QByteArray("abcdefgh") << QByteArray("abXYefgh")
        << QByteArray("BPS1") + hex("88 88 80  84  85 5859  8C  502aefae 09a1e399 e171b093");
    QTest::newRow("first byte") << QByteArray("abcdefgh") << QByteArray("Zbcdefgh")
                                << QByteArray("BPS1") + hex("88 88 80  81 5A  98  502aefae 7b654876 d8780220");
    // 200 and the 199-byte SourceRead (792) take two bytes each.
    QTest::newRow("two-byte numbers")
        << QByteArray(200, '\0') << QByteArray(199, '\0') + '\x01'
        << QByteArray("BPS1") + hex("4880 4880 80  1885  81 01  76a871c9 e09876be 1ff6a97c");
    // The run's first byte is read, the other nineteen copied from it (TargetCopy,
    // cursor +4).
    QTest::newRow("run") << QByteArray(32, '\0') << QByteArray(4, '\0') + QByteArray(20, '\x11') + QByteArray(8, '\0')
                         << QByteArray("BPS1") + hex("A0 A0 80  8C  81 11  CB 88  9C  ad550a19 ed968a31 f7a115ad");
}

void TestPatch::bpsKnownPatches()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, patch);
    // Created bytes must match, and the expected patch must turn the source back into the target.
    QCOMPARE(Patch::createBps(source, target).toHex(' '), patch.toHex(' '));
    QByteArray result;
    QString error;
    QVERIFY2(Patch::apply(patch, source, &result, &error), qPrintable(error));
    QCOMPARE(result, target);
}

void TestPatch::bpsAppliesCopies_data()
{
    // Apply-only rows written by hand, checking metadata, source copies with steps forward and
    // back, and a target copy, whatever the creator itself emits.
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("patch");
    QTest::addColumn<QByteArray>("result");
    // Metadata "xyz"; SourceCopy 4 from +4, then SourceCopy 4 from -8.
    QTest::newRow("source copies, forward and back")
        << QByteArray("ABCDEFGH") << QByteArray("BPS1") + hex("88 88 83 78797A  8E 88  8E 91  1cb6dc68 468509a3 287430f4")
        << QByteArray("EFGHABCD");
    // TargetCopy 6 from the start, overlapping what it writes.
    QTest::newRow("overlapping target copy")
        << QByteArray(8, '\0') << QByteArray("BPS1") + hex("88 88 80  85 6162  97 80  69df2265 e80f8352 4de12b04")
        << QByteArray("abababab");
}

void TestPatch::bpsAppliesCopies()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, patch);
    QFETCH(QByteArray, result);
    QByteArray target;
    QString error;
    QVERIFY2(Patch::apply(patch, source, &target, &error), qPrintable(error));
    QCOMPARE(target, result);
}

void TestPatch::roundTrip_data()
{
    // Both formats get the same rows: six seeded random edits, a file where every byte changes, a
    // run longer than a record, and the one-byte and empty files.
    QTest::addColumn<Patch::Format>("format");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("target");
    for (const auto& [format, name] : {std::pair(Patch::Format::Ips, "ips"), std::pair(Patch::Format::Bps, "bps")}) {
        for (quint32 seed = 1; seed <= 6; ++seed) {
            QRandomGenerator random(seed);
            // Half the sources are mostly zeros, so fills often leave bytes as they were.
            const qsizetype size = 1 + random.bounded(seed * 3000);
            // Odd seeds give random bytes, even seeds zeros.
            const QByteArray source = seed % 2 ? randomBytes(&random, size) : QByteArray(size, '\0');
            QTest::addRow("%s random edits %u", name, seed) << format << source << edited(&random, source, 60);
        }
        // A fixed seed, so both formats get the same 300000-byte source.
        QRandomGenerator random(99);
        const QByteArray source = randomBytes(&random, 300000);
        QByteArray everything = source;
        for (char& byte : everything)
            byte = char(~byte);
        QTest::addRow("%s every byte", name) << format << source << everything;
        QByteArray longRun = source;
        // 200000 equal bytes, more than a two-byte IPS length or count can hold, so the run has to
        // be split across records.
        longRun.replace(1000, 200000, QByteArray(200000, '\x5A'));
        QTest::addRow("%s run longer than a record", name) << format << source << longRun;
        QTest::addRow("%s one byte file", name) << format << QByteArray("a") << QByteArray("b");
        // Passed to create directly, as edited needs at least one byte.
        QTest::addRow("%s empty file", name) << format << QByteArray() << QByteArray();
    }
}

void TestPatch::roundTrip()
{
    QFETCH(Patch::Format, format);
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, target);
    const QByteArray patch = create(format, source, target);
    // The created patch must also be detected as its own format.
    QCOMPARE(Patch::detect(patch), std::optional(format));
    QByteArray result;
    QString error;
    QVERIFY2(Patch::apply(patch, source, &result, &error), qPrintable(error));
    QVERIFY(result == target);
}

void TestPatch::differentLengthsMakeNoPatch()
{
    // Both creators need equal lengths: IPS reports it with a message and leaves the output, BPS
    // returns an empty array.
    QByteArray patch("untouched");
    QString error;
    QVERIFY(!Patch::createIps("abc", "abcd", &patch, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(patch, QByteArray("untouched"));
    QVERIFY(Patch::createBps("abc", "abcd").isEmpty());
}

void TestPatch::refusals_data()
{
    // Each row is a patch apply must reject, with a piece of the expected message; refusals() also
    // checks the full stop at the end and that the output is untouched.
    QTest::addColumn<QByteArray>("patch");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("message"); // a part of the message, any case

    const QByteArray four(4, '\0');
    QTest::newRow("no patch") << QByteArray("hello, world") << four << "neither";
    QTest::newRow("nothing at all") << QByteArray() << four << "neither";

    // The cut-short rows stop inside each part in turn: offset, length, data, run count, and
    // before or inside the end marker.
    QTest::newRow("ips without records or end") << QByteArray("PATCH") << four << "cut short";
    QTest::newRow("ips cut in an offset") << QByteArray("PATCH") + hex("0000") << four << "cut short";
    QTest::newRow("ips cut in a length") << QByteArray("PATCH") + hex("000000 00") << four << "cut short";
    QTest::newRow("ips cut in the data") << QByteArray("PATCH") + hex("000000 0003 1122") << four << "cut short";
    QTest::newRow("ips cut in a run") << QByteArray("PATCH") + hex("000000 0000 0002") << four << "cut short";
    QTest::newRow("ips without end") << QByteArray("PATCH") + hex("000000 0001 11") << four << "cut short";
    QTest::newRow("ips cut in the end") << QByteArray("PATCH") + hex("000000 0001 11") + "EO" << four << "cut short";
    // Two bytes from offset 3 would write offset 4 of a four-byte file, and records may not grow
    // it.
    QTest::newRow("ips record past the end") << ips("000003 0002 1122") << four << "past the end";
    QTest::newRow("ips record after the end") << ips("000004 0001 11") << four << "past the end";
    QTest::newRow("ips run past the end") << ips("000000 0000 0005 11") << four << "past the end";
    QTest::newRow("ips empty run") << ips("000000 0000 0000 11") << four << "empty run";
    // A length after the end that differs from the file is refused, with the asked-for length in
    // the message.
    QTest::newRow("ips cut to another length") << ips("000000 0001 11") + hex("000002") << four << "make the file 2 bytes long";
    // Only exactly three bytes may follow the end marker; one, two or four are refused.
    QTest::newRow("ips one byte after the end") << ips("") + hex("00") << four << "after its end";
    QTest::newRow("ips two bytes after the end") << ips("") + hex("0000") << four << "after its end";
    QTest::newRow("ips four bytes after the end") << ips("") + hex("00000400") << four << "after its end";

    const QByteArray source("abcdefgh");
    const QByteArray target("abXYefgh");
    // A valid BPS patch from abcdefgh to abXYefgh, the base for the damaged copies below.
    const QByteArray good = bps(hex("88 88 80  84  85 5859  8C"), source, target);
    QByteArray damaged = good;
    // Index 6 lies in the body after the four-byte magic, so the stored patch CRC no longer
    // matches.
    damaged[6] = 'Z';
    QTest::newRow("bps damaged") << damaged << source << "checksum";
    QByteArray wrongCrc = good;
    // One bit of the stored patch CRC flipped.
    wrongCrc[wrongCrc.size() - 1] = char(wrongCrc.back() ^ 1);
    QTest::newRow("bps wrong patch checksum") << wrongCrc << source << "checksum";
    // Dropping the last byte makes the final four bytes read as a different CRC.
    QTest::newRow("bps cut short") << good.left(good.size() - 1) << source << "checksum";
    // Expected to be reported as cut short rather than as a checksum failure.
    QTest::newRow("bps shorter than any patch") << QByteArray("BPS1") + QByteArray(14, '\x80') << source << "cut short";
    // Checksums are right but the declared source size disagrees with the eight-byte source; the
    // message names the size.
    QTest::newRow("bps source size")
        << bps(hex("89 88 80  84  85 5859  8C"), source, target) << source << "a file of 9 bytes";
    QTest::newRow("bps target size")
        << bps(hex("88 89 80  84  85 5859  8C  81 00"), source, target) << source << "from 8 to 9 bytes";
    // Checksums sealed for abXZefgh while the actions give abXYefgh, so only the final target
    // check can catch it.
    QTest::newRow("bps wrong result")
        << bps(hex("88 88 80  84  85 5859  8C"), source, "abXZefgh") << source << "wrong result";

    // Hand-made patches that get past every checksum and then go wrong.
    const QString malformed("malformed");
    // Same header as good with the given actions, sealed with correct checksums, so every row
    // below gets past them and fails in the parser.
    auto body = [&](const char* actions) { return bps(hex("88 88 80") + hex(actions), source, target); };
    QTest::newRow("bps number beyond 64 bits")
        << bps(hex("00000000000000000000000080 88 80  9C"), source, source) << source << malformed;
    QTest::newRow("bps largest continuation")
        << bps(hex("7F7F7F7F7F7F7F7F7F7F 80 88 80  9C"), source, source) << source << malformed;
    QTest::newRow("bps metadata past the end") << bps(hex("88 88 85 0000"), source, source) << source << malformed;
    // An empty action list leaves the target unfilled.
    QTest::newRow("bps no actions") << body("") << source << "fill";
    QTest::newRow("bps actions fall short") << body("98") << source << "fill";
    QTest::newRow("bps source read past the end") << body("A0") << source << "outside";
    QTest::newRow("bps huge length") << body("7C7F7F7F7F7F7F7F7F80") << source << malformed;
    QTest::newRow("bps largest number as a length") << body("7F7E7E7E7E7E7E7E7E80") << source << "outside";
    QTest::newRow("bps length just past the end") << body("9C 80") << source << "outside";
    QTest::newRow("bps target read past the patch") << body("85 58") << source << malformed;
    QTest::newRow("bps number runs into the checksums") << body("84 05") << source << malformed;
    QTest::newRow("bps source copy before the start") << body("82 83") << source << "outside";
    QTest::newRow("bps source copy past the end") << body("82 90") << source << "outside";
    QTest::newRow("bps source copy across the end") << body("86 8E") << source << "outside";
    QTest::newRow("bps source copy huge step") << body("82 7F7F7F7F7F7F7F7F80") << source << malformed;
    // The largest steps that still fit 64 bits, from a cursor already moved on.
    QTest::newRow("bps source copy step overflowing the cursor")
        << body("82 80  82 7E7E7E7E7E7E7E7E7E80") << source << "outside";
    QTest::newRow("bps source copy without its step") << body("82") << source << malformed;
    QTest::newRow("bps target copy first") << body("83 80") << source << "outside";
    QTest::newRow("bps target copy of what is not written")
        << body("81 61  83 82") << source << "outside";
    QTest::newRow("bps target copy before the start") << body("81 61  83 83") << source << "outside";
    QTest::newRow("bps target copy step overflowing the cursor")
        << body("81 61  83 80  83 7E7E7E7E7E7E7E7E7E80") << source << "outside";
    QTest::newRow("bps target copy huge step back") << body("81 61  83 7F7F7F7F7F7F7F7F81") << source << malformed;
}

void TestPatch::refusals()
{
    QFETCH(QByteArray, patch);
    QFETCH(QByteArray, source);
    QFETCH(QString, message);
    // Output preset to a marker, so the test sees that a refused patch writes nothing; the message
    // search ignores case.
    QByteArray target("untouched");
    QString error;
    QVERIFY(!Patch::apply(patch, source, &target, &error));
    QCOMPARE(target, QByteArray("untouched"));
    QVERIFY2(error.contains(message, Qt::CaseInsensitive), qPrintable(error));
    QVERIFY2(error.endsWith(QLatin1Char('.')), qPrintable(error));
}

void TestPatch::bpsSourceChecksumNamesBothValues()
{
    // A patch made for abcdefgh applied to abcdefgi: the message must show both the expected and
    // the actual source CRC.
    const QByteArray patch = QByteArray("BPS1") + hex("88 88 80  84  85 5859  8C  502aefae 09a1e399 e171b093");
    QByteArray target("untouched");
    QString error;
    QVERIFY(!Patch::apply(patch, "abcdefgi", &target, &error));
    QCOMPARE(target, QByteArray("untouched"));
    // The patch stores the CRC little-endian, 50 2A EF AE, so the message is expected to show the
    // value, bytes in reverse order.
    QVERIFY2(error.contains(QLatin1String("AEEF2A50"), Qt::CaseInsensitive), qPrintable(error)); // "abcdefgh"
    QVERIFY2(error.contains(QLatin1String("D9E81AC6"), Qt::CaseInsensitive), qPrintable(error)); // "abcdefgi"
}

void TestPatch::everyTruncationIsRefused_data()
{
    QTest::addColumn<QByteArray>("patch");
    QTest::addColumn<QByteArray>("source");
    QRandomGenerator random(7);
    // One 400-byte source with twelve edits, made into a patch of each format.
    const QByteArray source = randomBytes(&random, 400);
    const QByteArray target = edited(&random, source, 12);
    QTest::newRow("ips") << create(Patch::Format::Ips, source, target) << source;
    QTest::newRow("bps") << create(Patch::Format::Bps, source, target) << source;
}

void TestPatch::everyTruncationIsRefused()
{
    QFETCH(QByteArray, patch);
    QFETCH(QByteArray, source);
    // Every proper prefix, from empty to one byte short, must be refused without touching the
    // output.
    for (qsizetype length = 0; length < patch.size(); ++length) {
        // For BPS the list holds false and true, so each prefix is also tried resealed, with a
        // matching patch CRC, and the cut must be caught by parsing; for IPS it holds false twice
        // and the same cut is simply tried again.
        for (const bool reseal : {false, Patch::detect(patch) == Patch::Format::Bps}) {
            const QByteArray cut = reseal ? resealed(patch.left(length)) : patch.left(length);
            QByteArray target("untouched");
            QString error;
            QVERIFY2(!Patch::apply(cut, source, &target, &error), qPrintable(QString::number(length)));
            QCOMPARE(target, QByteArray("untouched"));
            QVERIFY(!error.isEmpty());
        }
    }
}

// Patches damaged every which way, half of them with their BPS checksum made right
// again so the damage reaches the parser: each is applied or refused, never more.
void TestPatch::mutatedPatchesNeverMisbehave()
{
    // A fixed seed, so the 4000 rounds and the counts checked at the end are the same on each run.
    QRandomGenerator random(20240611);
    int applied = 0;
    int refused = 0;
    int parsed = 0; // refused only once the actions or records were read
    for (int round = 0; round < 4000; ++round) {
        const qsizetype size = 1 + random.bounded(300);
        const QByteArray source = randomBytes(&random, size);
        // Rounds alternate formats, odd rounds BPS.
        const Patch::Format format = round % 2 ? Patch::Format::Bps : Patch::Format::Ips;
        QByteArray patch = create(format, source, edited(&random, source, 1 + random.bounded(8)));
        // One kind of damage per round, applied one to four times.
        const int damage = random.bounded(6);
        const int times = 1 + random.bounded(4);
        for (int i = 0; i < times; ++i) {
            // Positions run up to the size inclusive, so insertions can go at the very end; a flip
            // skips that position.
            const qsizetype at = random.bounded(patch.size() + 1);
            switch (damage) {
            case 0: // flipped bits
                if (at < patch.size())
                    patch[at] = char(patch.at(at) ^ (1 << random.bounded(8)));
                break;
            case 1: // cut short
                // Never shorter than four bytes.
                patch.truncate(qMax<qsizetype>(at, 4));
                break;
            case 2: // bytes inserted
                patch.insert(at, randomBytes(&random, 1 + random.bounded(6)));
                break;
            case 3: // bytes removed
                patch.remove(at, 1 + random.bounded(6));
                break;
            case 4: // continuation bytes or the largest groups, the worst for numbers
                patch.replace(at, 0, QByteArray(1 + random.bounded(12), random.bounded(2) ? '\x00' : '\x7F'));
                break;
            default: // random tail after the magic
                // Keeps at least the first five bytes, then appends up to 39 random ones; for a
                // patch of five bytes or fewer the bound is 1, so only the start up to five bytes
                // stays.
                patch = patch.left(5 + random.bounded(qMax<qsizetype>(patch.size() - 5, 1)))
                        + randomBytes(&random, random.bounded(40));
                break;
            }
        }
        if (format == Patch::Format::Bps && random.bounded(2))
            patch = resealed(patch);
        QByteArray target("untouched");
        QString error;
        if (Patch::apply(patch, source, &target, &error)) {
            // An accepted patch is only required to give a file the size of the source.
            QCOMPARE(target.size(), source.size());
            ++applied;
        } else {
            QCOMPARE(target, QByteArray("untouched"));
            QVERIFY(!error.isEmpty());
            ++refused;
            // Only these two messages count as refusals that reached the actions or records.
            if (error.contains(QLatin1String("malformed")) || error.contains(QLatin1String("wrong result")))
                ++parsed;
        }
    }
    // Both outcomes happen, and damage often gets past the magic and the checksums,
    // so the loop tests the parsers and not only the first checks.
    QVERIFY2(applied > 50, qPrintable(QString::number(applied)));
    // Over half the 4000 rounds must be refused, and more than 300 of those only after parsing
    // began.
    QVERIFY2(refused > 1000, qPrintable(QString::number(refused)));
    QVERIFY2(parsed > 300, qPrintable(QString::number(parsed)));
}

void TestPatch::bpsIsFastOnAWholeImage()
{
    QRandomGenerator random(5);
    // A 1200 KiB random source with 10000 single-byte changes; XOR with 1 to 255 makes each
    // changed byte differ from what it was.
    const QByteArray source = randomBytes(&random, 1200 * 1024);
    QByteArray target = source;
    for (int i = 0; i < 10000; ++i) {
        const qsizetype at = random.bounded(target.size());
        target[at] = char(target.at(at) ^ (1 + random.bounded(255)));
    }
    QElapsedTimer timer;
    timer.start();
    const QByteArray patch = Patch::createBps(source, target);
    // Nanoseconds, so timings well under a millisecond still show.
    const qint64 createTime = timer.nsecsElapsed();
    timer.restart();
    QByteArray result;
    QString error;
    QVERIFY2(Patch::apply(patch, source, &result, &error), qPrintable(error));
    const qint64 applyTime = timer.nsecsElapsed();
    QVERIFY(result == target);
    qInfo("create %.2f ms, apply %.2f ms, patch %lld bytes", createTime / 1e6, applyTime / 1e6,
          qlonglong(patch.size()));
#if defined(__OPTIMIZE__) && !defined(__SANITIZE_ADDRESS__)
    // Generous against a busy machine; the usual figures are a few milliseconds.
    QVERIFY(createTime < 100'000'000);
    QVERIFY(applyTime < 100'000'000);
#endif
}

// Runs the slots under a QCoreApplication, since nothing here needs a GUI.
QTEST_GUILESS_MAIN(TestPatch)
#include "tst_patch.moc"
