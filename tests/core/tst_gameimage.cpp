/*
 * Tests GameImage, a byte buffer that reports each accepted write through its changed signal with
 * the byte ranges touched, and reports through modifiedChanged when it starts or stops differing
 * from the bytes it was reset with. Each test resets the image from a fixture first, then attaches
 * a lambda or a QSignalSpy, then writes through poke or apply and compares the bytes and signal
 * payloads. Refused writes must leave both the bytes and the signals untouched. An Edit applies
 * all of its runs or none, and can be applied backwards. readFile leaves its output array alone
 * when it fails.
 */
#include "core/gameimage.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace TestSupport;

class TestGameImage : public QObject
{
    Q_OBJECT
private slots:
    void writesStayInside_data();
    void writesStayInside();
    void editsApplyWholeWithOneSignal();
    void modifiedMeansDiffersFromLastSave();
    void loadFailuresKeepTheImage_data();
    void loadFailuresKeepTheImage();
};

void TestGameImage::writesStayInside_data()
{
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("first byte") << qint64(0) << 1 << true;
    QTest::newRow("last byte") << qint64(15) << 1 << true;
    QTest::newRow("whole image") << qint64(0) << 16 << true;
    QTest::newRow("just past the end") << qint64(16) << 1 << false;
    // The image is 16 bytes long, so offset plus length must stay within 16. In this row 14 + 3 =
    // 17, which is refused; "just past the end" starts at 16, the first offset outside.
    QTest::newRow("across the end") << qint64(14) << 3 << false;
    QTest::newRow("negative") << qint64(-1) << 1 << false;
    // A zero-length write is accepted, but the test checks no signal for it, because the length >
    // 0 branch below is skipped.
    QTest::newRow("nothing at all") << qint64(1) << 0 << true;
}

void TestGameImage::writesStayInside()
{
    QFETCH(qint64, offset);
    QFETCH(int, length);
    QFETCH(bool, accepted);
    GameImage image;
    const QByteArray original = randomFixture(16, 1);
    image.reset(original);
    QVector<ByteRanges> changed;
    connect(&image, &GameImage::changed, this, [&changed](const ByteRanges& ranges) { changed.append(ranges); });
    QByteArray bytes(length, '\x55');
    // Only accepted rows get complemented bytes, so every written byte really differs from the
    // original. Refused rows keep 0x55 and never index original at offset -1 or 16.
    for (int i = 0; accepted && i < length; ++i)
        bytes[i] = static_cast<char>(~original.at(offset + i));
    QCOMPARE(poke(image, offset, bytes), accepted);
    QCOMPARE(image.size(), 16);
    if (!accepted) {
        QCOMPARE(image.bytes(), original);
        QCOMPARE(changed.count(), 0);
        // byteAt gives -1 for an offset outside 0..15 and the unsigned byte otherwise. The refused
        // write must have left that byte as it was.
        QCOMPARE(image.byteAt(offset), offset >= 0 && offset < 16 ? quint8(original.at(offset)) : -1);
    } else if (length > 0) {
        QCOMPARE(image.bytes().mid(offset, length), bytes);
        QCOMPARE(changed.count(), 1);
        // One contiguous write gives exactly one signal carrying exactly one range.
        QCOMPARE(changed.at(0).size(), 1);
        QCOMPARE(changed.at(0).at(0).offset, offset);
        QCOMPARE(changed.at(0).at(0).length, qint64(length));
    }
}

void TestGameImage::editsApplyWholeWithOneSignal()
{
    GameImage image;
    const QByteArray original = fixture(0x80000);
    image.reset(original);
    QVector<ByteRanges> changed;
    connect(&image, &GameImage::changed, this, [&changed](const ByteRanges& ranges) { changed.append(ranges); });

    // Far apart runs (the stats lie across half a megabyte) come as their own ranges in one signal.
    Edit::Builder builder;
    builder.set(0x10, '\0', '\x01');
    builder.set(0x11, '\0', '\x02');
    builder.set(0x7FFFF, '\0', '\x03');
    builder.set(0x40000, '\0', '\0'); // unchanged: left out
    const Edit edit = builder.build();
    // 0x10 and 0x11 are adjacent and merge into one run, 0x7FFFF is a second run, and the builder
    // drops 0x40000 because its old and new values match.
    QCOMPARE(edit.runs().size(), 2);
    QVERIFY(image.apply(edit));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).size(), 2);
    QCOMPARE(changed.at(0).at(0).offset, qint64(0x10));
    QCOMPARE(changed.at(0).at(0).length, qint64(2));
    QCOMPARE(changed.at(0).at(1).offset, qint64(0x7FFFF));
    QCOMPARE(differences(image.bytes(), original), (QVector<qint64>{0x10, 0x11, 0x7FFFF}));
    QVERIFY(image.isModified());

    // Backwards it takes the edit back, whole.
    QVERIFY(image.apply(edit, false));
    QCOMPARE(image.bytes(), original);
    QVERIFY(!image.isModified());
    // The backward apply is the second changed signal.
    QCOMPARE(changed.size(), 2);

    // One run outside the image refuses the whole edit.
    Edit::Builder outside;
    outside.set(0x20, '\0', '\x05');
    // In a 0x80000-byte image, 0x80000 is one past the last byte.
    outside.set(0x80000, '\0', '\x05');
    QVERIFY(!image.apply(outside.build()));
    QCOMPARE(image.bytes(), original);
    // A refused edit emits no signal.
    QCOMPARE(changed.size(), 2);

    // The edit between two arrays, and back.
    QByteArray target = original;
    target[0] = 9;
    target[0x3FFFF] = 9;
    target[0x40000] = 9;
    // 0x3FFFF and 0x40000 are adjacent and form one run, and offset 0 forms another: two runs,
    // three bytes.
    const Edit between = Edit::between(original, target);
    QCOMPARE(between.runs().size(), 2);
    QCOMPARE(between.size(), qint64(3));
    QVERIFY(image.apply(between));
    QCOMPARE(image.bytes(), target);
    QVERIFY(image.apply(between, false));
    QCOMPARE(image.bytes(), original);
}

void TestGameImage::modifiedMeansDiffersFromLastSave()
{
    GameImage image;
    // The baseline is 8 bytes with byte 3 set to 0x20.
    image.reset(fixture(8, {{3, 0x20}}));
    QSignalSpy modified(&image, &GameImage::modifiedChanged);
    QVERIFY(!image.isModified());
    QVERIFY(poke(image, 3, 0x20)); // the same byte again
    QVERIFY(!image.isModified());
    QVERIFY(poke(image, 3, 0x21));
    QVERIFY(poke(image, 4, 0x01));
    QVERIFY(image.isModified());
    // Byte 3 matches the baseline again, but byte 4 still differs, so the image stays modified.
    QVERIFY(poke(image, 3, 0x20));
    QVERIFY(image.isModified());
    QVERIFY(poke(image, 4, 0x00)); // back to what was opened
    QVERIFY(!image.isModified());
    // Only flips emit: once when the image first differs and once when it matches again. Writes
    // made while it is already modified emit nothing.
    QCOMPARE(modified.count(), 2);
}

void TestGameImage::loadFailuresKeepTheImage_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("missing") << "missing";
    QTest::newRow("folder") << "folder";
    QTest::newRow("empty") << "empty";
    QTest::newRow("pipe") << "pipe";
}

void TestGameImage::loadFailuresKeepTheImage()
{
    QFETCH(QString, what);
    QTemporaryDir dir;
    // The default path names a file that is never created, which is the "missing" row.
    QString path = dir.filePath(QStringLiteral("missing.smc"));
    if (what == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.smc")));
        path = dir.filePath(QStringLiteral("folder.smc"));
    } else if (what == QLatin1String("empty")) {
        path = writeFile(dir, QStringLiteral("empty.smc"), QByteArray());
    } else if (what == QLatin1String("pipe")) {
        // Reading a pipe nobody writes to would wait for ever: it is refused at once.
        path = dir.filePath(QStringLiteral("pipe.smc"));
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    }
    // The output array holds known content beforehand, so the final comparison proves a failed
    // read did not touch it.
    QByteArray bytes = randomFixture(64, 2);
    const QByteArray before = bytes;
    QString error;
    QVERIFY(!GameImage::readFile(path, &bytes, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(bytes, before);
}

QUARVEL_TEST_MAIN(TestGameImage)
#include "tst_gameimage.moc"
