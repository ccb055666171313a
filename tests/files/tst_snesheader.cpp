#include "core/document.h"
#include "core/snesheader.h"

#include <QtTest>

using SnesHeader::Mapping;

namespace {

constexpr qint64 kCopier = 512;

qint64 headerOffset(Mapping mapping)
{
    return mapping == Mapping::LoRom ? 0x7FC0 : 0xFFC0;
}

void putChecksum(QByteArray* file, qint64 header, quint16 checksum)
{
    const quint16 complement = checksum ^ 0xFFFF;
    (*file)[header + 0x1C] = char(complement & 0xFF);
    (*file)[header + 0x1D] = char(complement >> 8);
    (*file)[header + 0x1E] = char(checksum & 0xFF);
    (*file)[header + 0x1F] = char(checksum >> 8);
}

// An image of `size` bytes of `fill` with a map mode byte in the header and the
// checksum fields set for `checksum`, after a copier header of 0xAA bytes if asked.
QByteArray image(qint64 size, bool copier, Mapping mapping, char fill, const QList<int>& marks, quint16 checksum)
{
    QByteArray file = QByteArray(copier ? kCopier : 0, '\xAA') + QByteArray(size, fill);
    const qint64 base = copier ? kCopier : 0;
    for (int i = 0; i + 1 < marks.size(); i += 2)
        file[base + marks.at(i)] = char(marks.at(i + 1));
    const qint64 header = base + headerOffset(mapping);
    file[header + 0x15] = mapping == Mapping::LoRom ? '\x20' : '\x21';
    putChecksum(&file, header, checksum);
    return file;
}

} // namespace

class TestSnesHeader : public QObject
{
    Q_OBJECT
private slots:
    void validUntilEditedAndFixed_data();
    void validUntilEditedAndFixed();
    void loRomIsTriedFirst();
    void nothingWithoutAValidHeader_data();
    void nothingWithoutAValidHeader();
    void noFixForAHeaderOutsideTheFile();
    void followsEveryEdit_data();
    void followsEveryEdit();
    void editsThatCarryTheirOwnChecksum();
};

void TestSnesHeader::validUntilEditedAndFixed_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("copier");
    QTest::addColumn<Mapping>("mapping");
    QTest::addColumn<char>("fill");
    QTest::addColumn<QList<int>>("marks"); // image offset, byte value, ...
    QTest::addColumn<int>("checksum");     // what the bytes add up to
    QTest::addColumn<int>("edit");         // image offset of one byte then changed
    QTest::addColumn<QByteArray>("fixed"); // complement and checksum after that edit

    // 0x20 (map mode) + 0x12 + 0x1FE (a valid complement and checksum pair).
    QTest::newRow("LoROM") << qint64(0x10000) << false << Mapping::LoRom << '\0' << QList<int>{0x100, 0x12}
                           << 0x0230 << 0x200 << QByteArray::fromHex("CEFD3102");
    QTest::newRow("LoROM after a copier header") << qint64(0x10000) << true << Mapping::LoRom << '\0'
                                                 << QList<int>{0x100, 0x12} << 0x0230 << 0x200
                                                 << QByteArray::fromHex("CEFD3102");
    QTest::newRow("HiROM") << qint64(0x10000) << false << Mapping::HiRom << '\0' << QList<int>{0x100, 0x12}
                           << 0x0231 << 0x200 << QByteArray::fromHex("CDFD3202");
    QTest::newRow("HiROM after a copier header") << qint64(0x10000) << true << Mapping::HiRom << '\0'
                                                 << QList<int>{0x100, 0x12} << 0x0231 << 0x200
                                                 << QByteArray::fromHex("CDFD3202");
    // 96 KiB: the first 64 KiB once, the last 32 KiB twice, edits there too.
    QTest::newRow("LoROM of 96 KiB") << qint64(0x18000) << false << Mapping::LoRom << '\0'
                                     << QList<int>{0x100, 1, 0x10000, 1} << 0x0221 << 0x14000
                                     << QByteArray::fromHex("DCFD2302");
    // 192 KiB: the first 128 KiB once, the last 64 KiB twice.
    QTest::newRow("HiROM of 192 KiB after a copier header")
        << qint64(0x30000) << true << Mapping::HiRom << '\0' << QList<int>{0x20000, 5} << 0x0229 << 0x200
        << QByteArray::fromHex("D5FD2A02");
    // 112 KiB: 64 KiB once, and a rest of 48 KiB that is mirrored to 64 KiB in turn,
    // its own first 32 KiB once and its last 16 KiB twice.
    QTest::newRow("LoROM of 112 KiB") << qint64(0x1C000) << false << Mapping::LoRom << '\0'
                                      << QList<int>{0x10000, 1, 0x18000, 1} << 0x0221 << 0x1B000
                                      << QByteArray::fromHex("DCFD2302");
    // 0xFF everywhere but five bytes: the sum wraps many times over.
    QTest::newRow("sum past 16 bits") << qint64(0x10000) << false << Mapping::LoRom << '\xFF' << QList<int>{}
                                      << 0xFD23 << 0x200 << QByteArray::fromHex("DD0222FD");
}

void TestSnesHeader::validUntilEditedAndFixed()
{
    QFETCH(qint64, size);
    QFETCH(bool, copier);
    QFETCH(Mapping, mapping);
    QFETCH(char, fill);
    QFETCH(QList<int>, marks);
    QFETCH(int, checksum);
    QFETCH(int, edit);
    QFETCH(QByteArray, fixed);
    QByteArray file = image(size, copier, mapping, fill, marks, quint16(checksum));
    const qint64 base = copier ? kCopier : 0;

    const std::optional<SnesHeader::Header> header = SnesHeader::find(file);
    QVERIFY(header);
    QCOMPARE(header->copier, base);
    QCOMPARE(header->mapping, mapping);
    QCOMPARE(header->offset, base + headerOffset(mapping));
    QCOMPARE(header->checksum, quint16(checksum));
    QCOMPARE(header->complement, quint16(checksum ^ 0xFFFF));
    QCOMPARE(SnesHeader::sum(file, base), quint16(checksum));

    file[base + edit] = char(file.at(base + edit) ^ 1);
    QVERIFY(!SnesHeader::find(file));
    const QByteArray bytes = SnesHeader::fixedChecksumBytes(file, *header);
    QCOMPARE(bytes.toHex(' '), fixed.toHex(' '));

    file.replace(header->offset + 0x1C, 4, bytes);
    const std::optional<SnesHeader::Header> again = SnesHeader::find(file);
    QVERIFY(again);
    QCOMPARE(again->mapping, mapping);
    QCOMPARE(again->offset, header->offset);
    QCOMPARE(again->complement, quint16(uchar(fixed.at(0)) | uchar(fixed.at(1)) << 8));
    QCOMPARE(again->checksum, quint16(uchar(fixed.at(2)) | uchar(fixed.at(3)) << 8));
    // Nothing else changed, so fixing again gives the same bytes.
    QCOMPARE(SnesHeader::fixedChecksumBytes(file, *again), bytes);
}

void TestSnesHeader::loRomIsTriedFirst()
{
    // Both map mode bytes and both valid pairs: 0x20 + 0x21 + 2 * 0x1FE.
    QByteArray file = image(0x10000, false, Mapping::HiRom, '\0', {0x7FD5, 0x20}, 0x043D);
    putChecksum(&file, 0x7FC0, 0x043D);
    const std::optional<SnesHeader::Header> header = SnesHeader::find(file);
    QVERIFY(header);
    QCOMPARE(header->mapping, Mapping::LoRom);
    QCOMPARE(header->offset, qint64(0x7FC0));
}

void TestSnesHeader::nothingWithoutAValidHeader_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("too short for a LoROM header") << QByteArray(0x7FDF, '\0');
    QTest::newRow("copier header and nothing after") << QByteArray(512, '\xAA');
    QTest::newRow("zeros") << QByteArray(0x10000, '\0');
    QTest::newRow("checksum wrong, complement matches it")
        << image(0x10000, false, Mapping::LoRom, '\0', {0x100, 0x12}, 0x0231);
    // 0xDF + 0x20 + the checksum's 0x01 add up to the checksum 0x0100, but the
    // complement is 0x0000.
    QByteArray complementWrong = image(0x10000, false, Mapping::LoRom, '\0', {0x100, 0xDF}, 0x0100);
    complementWrong.replace(0x7FDC, 2, QByteArray(2, '\0'));
    QTest::newRow("checksum right, complement wrong") << complementWrong;
    // A valid image with 512 bytes after it reads as one with a copier header, so
    // its header is looked for 512 bytes further on.
    QTest::newRow("trailing bytes look like a copier header")
        << image(0x10000, false, Mapping::LoRom, '\0', {0x100, 0x12}, 0x0230) + QByteArray(512, '\0');
    QTest::newRow("HiROM header cut off")
        << image(0x10000, false, Mapping::HiRom, '\0', {0x100, 0x12}, 0x0231).left(0xFFDF);
}

void TestSnesHeader::nothingWithoutAValidHeader()
{
    QFETCH(QByteArray, file);
    QVERIFY(!SnesHeader::find(file));
}

void TestSnesHeader::noFixForAHeaderOutsideTheFile()
{
    const SnesHeader::Header header{0, Mapping::HiRom, 0xFFC0, 0, 0xFFFF};
    QVERIFY(SnesHeader::fixedChecksumBytes(QByteArray(0xFFDF, '\0'), header).isEmpty());
    QCOMPARE(SnesHeader::fixedChecksumBytes(QByteArray(0xFFE0, '\0'), header).size(), 4);
}

void TestSnesHeader::followsEveryEdit_data()
{
    QTest::addColumn<bool>("copier");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("at"); // the byte edited, in the file
    QTest::newRow("a byte of the copier header") << true << qint64(0x10000) << qint64(100);
    QTest::newRow("a byte after the copier header") << true << qint64(0x10000) << kCopier + 0x200;
    QTest::newRow("a byte of an image of 64 KiB") << false << qint64(0x10000) << qint64(0x200);
    QTest::newRow("a byte of the part mirrored twice") << false << qint64(0x18000) << qint64(0x14000);
}

void TestSnesHeader::followsEveryEdit()
{
    QFETCH(bool, copier);
    QFETCH(qint64, size);
    QFETCH(qint64, at);
    // 0x20 (map mode) + 0x12 + 0x1FE (the pair) in the first 64 KiB.
    const QByteArray file = image(size, copier, Mapping::LoRom, '\0', {0x100, 0x12}, 0x0230);
    QVERIFY(SnesHeader::find(file));
    Document document;
    document.open(file, Release::Snes);
    Edit::Builder edit;
    edit.set(at, file.at(at), char(0x55));
    QVERIFY(document.commit(edit.build(), QStringLiteral("Edit")));
    QCOMPARE(document.image().byteAt(at), 0x55);
    QVERIFY(SnesHeader::find(document.image().bytes()));
    // The checksum is part of the step: undone, the file is as it was.
    document.undo();
    QCOMPARE(document.image().bytes(), file);
}

void TestSnesHeader::editsThatCarryTheirOwnChecksum()
{
    const QByteArray file = image(0x10000, false, Mapping::LoRom, '\0', {0x100, 0x12}, 0x0230);
    const qint64 pair = 0x7FC0 + 0x1C;
    Document document;
    document.open(file, Release::Snes);
    // An edit that writes the checksum itself (a patch that carries its own) keeps it.
    Edit::Builder own;
    own.set(0x200, file.at(0x200), char(0x01));
    own.set(pair, file.mid(pair, 4), QByteArray("\x11\x22\x33\x44", 4));
    QVERIFY(document.commit(own.build(), QStringLiteral("Patch")));
    QCOMPARE(document.image().bytes().mid(pair, 4), QByteArray("\x11\x22\x33\x44", 4));
    document.undo();
    // One whose bytes must stand as they are (a BPS result) leaves the checksum alone.
    Edit::Builder exact;
    exact.set(0x200, file.at(0x200), char(0x01));
    QVERIFY(document.commit(exact.build(), QStringLiteral("Patch"), Document::Checksum::AsWritten));
    QCOMPARE(document.image().bytes().mid(pair, 4), file.mid(pair, 4));
    QVERIFY(!SnesHeader::find(document.image().bytes()));
    // A PlayStation file has no checksum to follow.
    document.open(file, Release::Psx);
    QVERIFY(document.commit(exact.build(), QStringLiteral("Edit")));
    QCOMPARE(document.image().bytes().mid(pair, 4), file.mid(pair, 4));
}

QTEST_GUILESS_MAIN(TestSnesHeader)
#include "tst_snesheader.moc"
