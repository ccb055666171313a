// The file check: the kind of file, how well its values fit the release's tables, and
// the values that look wrong; the question at open; the File Check window.
#include "app/editors.h"
#include "app/mainwindow.h"
#include "files/filecheck.h"
#include "gamefacts.h"
#include "testsupport.h"
#include "ui/messages.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTreeView>

using namespace TestSupport;

namespace {
// An offset as the program's messages write it, spelled out here.
QString hexOf(qint64 offset)
{
    return QStringLiteral("0x") + QString::number(offset, 16).toUpper();
}
} // namespace

namespace {

qint64 sizeOf(bool snes)
{
    return snes ? 0x100000 : 0x120000;
}

// Every value has a label: built from the game's facts, not from the program's tables, so a
// table of the program that moved shows here as values without a label.
QByteArray goodImage(bool snes)
{
    return labelledImage(snes);
}

void point(QByteArray& image, const GameFacts::Pointers& p, int index, qint64 at)
{
    const qint64 value = at - p.base;
    image[p.table + qint64(p.width) * index] = char(value & 0xFF);
    image[p.table + qint64(p.width) * index + 1] = char(value >> 8);
}

} // namespace

class TestFileCheck : public QObject
{
    Q_OBJECT
private slots:
    void fit_data();
    void fit();
    void kindOfFile();
    void findings_data();
    void findings();
    void openAsked_data();
    void openAsked();
    void window();
};

void TestFileCheck::fit_data()
{
    QTest::addColumn<bool>("snes");
    QTest::newRow("PlayStation") << false;
    QTest::newRow("SNES") << true;
}

void TestFileCheck::fit()
{
    QFETCH(bool, snes);
    const Release release = snes ? Release::Snes : Release::Psx;
    // Random bytes fit about half.
    for (quint32 seed = 1; seed <= 3; ++seed) {
        const FileCheck random = FileCheck::of(randomFixture(sizeOf(snes), seed), release);
        QVERIFY2(random.total.percent() > 35 && random.total.percent() < 65, qPrintable(random.fitText()));
        QVERIFY(!random.fits());
        QVERIFY(random.fitText().startsWith(QStringLiteral("Few values fit: this may not be a file of this release (")));
        QVERIFY(!random.findings.isEmpty());
    }
    // Good values everywhere fit all.
    const FileCheck good = FileCheck::of(goodImage(snes), release);
    QCOMPARE(good.total.fitting, good.total.fields);
    QVERIFY(good.total.fields > 1000);
    QCOMPARE(good.total.beyond, 0);
    QCOMPARE(good.fitText(), QStringLiteral("All values fit the %1 tables (100%)").arg(snes ? "SNES" : "PlayStation"));
    QVERIFY2(good.findings.isEmpty(), qPrintable(good.line(good.findings.value(0))));
    for (const FileCheck::Fit& table : good.tables)
        QCOMPARE(FileCheck::fitOf(table), QStringLiteral("all %1 values fit (100%)").arg(table.fields));
    // A file cut short: the records past its end are counted apart.
    const FileCheck cut = FileCheck::of(goodImage(snes).left(snes ? 0x2E69F + 9 * 10 : 0x11DF88 + 12 * 10), release);
    QVERIFY(cut.total.beyond > 0);
    QVERIFY(cut.summary().contains(QStringLiteral("shorter than")));
}

void TestFileCheck::kindOfFile()
{
    QByteArray psx = goodImage(false);
    psx.replace(0, 8, "PS-X EXE");
    const FileCheck executable = FileCheck::of(psx, Release::Psx);
    QVERIFY(executable.psxSignature);
    QCOMPARE(executable.summary(), QStringLiteral("A PlayStation executable of 1,179,648 bytes (the tables need 1,172,095). "
                                                  "All values fit the PlayStation tables (100%)."));
    QVERIFY(executable.clean());
    // An SNES image with a valid LoROM header behind a copier header: the shift is named.
    QByteArray snes = QByteArray(512, '\0') + goodImage(true);
    const qint64 header = 512 + 0x7FC0;
    snes[header + 0x1C] = char(0xFF);
    snes[header + 0x1D] = char(0xFF);
    quint32 sum = 0;
    for (qint64 i = 512; i < snes.size(); ++i)
        sum += quint8(snes.at(i));
    snes[header + 0x1C] = char(~sum & 0xFF);
    snes[header + 0x1D] = char((~sum >> 8) & 0xFF);
    snes[header + 0x1E] = char(sum & 0xFF);
    snes[header + 0x1F] = char((sum >> 8) & 0xFF);
    const FileCheck copier = FileCheck::of(snes, Release::Snes);
    QVERIFY(copier.snesHeader);
    QCOMPARE(copier.snesHeader->copier, qint64(512));
    QVERIFY(copier.summary().startsWith(QStringLiteral("An SNES image with a valid LoROM header after a 512-byte copier header")));
    QVERIFY(!copier.clean());
    QCOMPARE(FileCheck::plainlyOther(snes, Release::Psx), std::optional<Release>(Release::Snes));
    QCOMPARE(FileCheck::plainlyOther(psx, Release::Snes), std::optional<Release>(Release::Psx));
    QCOMPARE(FileCheck::plainlyOther(psx, Release::Psx), std::optional<Release>());
    QCOMPARE(FileCheck::plainlyOther(randomFixture(0x100000, 4), Release::Psx), std::optional<Release>());
}

void TestFileCheck::findings_data()
{
    fit_data();
}

void TestFileCheck::findings()
{
    QFETCH(bool, snes);
    using namespace GameFacts;
    QByteArray image = goodImage(snes);
    // A shop byte without an item.
    image[(snes ? ShopsSnes : ShopsPsx) + 5 * 14 + 2] = char(0xD0);
    // A promotion pointer past the end of the lists.
    const Pointers promotions = snes ? GameFacts::PromotionPointersSnes : GameFacts::PromotionPointersPsx;
    point(image, promotions, 4, promotions.lastEnd + 0x800);
    // One exactly at their end: on the SNES the requirements start there, on the
    // PlayStation the pointer table itself.
    point(image, promotions, 20, promotions.lastEnd);
    // A recruitment list of three classes and no end.
    const Pointers recruit = snes ? GameFacts::RecruitPointersSnes : GameFacts::RecruitPointersPsx;
    point(image, recruit, 7, recruit.base + 0x20);
    point(image, recruit, 8, recruit.base + 0x23);
    point(image, recruit, 9, recruit.base + 0x23);
    for (int k = 0; k < 3; ++k)
        image[recruit.base + 0x20 + k] = char(0x05);
    const FileCheck check = FileCheck::of(image, snes ? Release::Snes : Release::Psx);
    QStringList lines;
    for (const FileCheck::Finding& finding : check.findings)
        lines << check.line(finding);
    QCOMPARE(lines.filter(QStringLiteral("Shops")), QStringList{"Shops — Tundra — Item 3: 0xD0 (no label)"});
    const QString outside = QStringLiteral("outside the lists (%1 to %2)").arg(hexOf(promotions.base), hexOf(promotions.lastEnd - 1));
    QCOMPARE(lines.filter(QStringLiteral("Promotions")),
             (QStringList{QStringLiteral("Promotions — 05 - Black Knight: its pointer leads to %1, %2").arg(hexOf(promotions.lastEnd + 0x800), outside),
                          QStringLiteral("Promotions — 15 - Sorcerer: its pointer leads to %1, %2")
                              .arg(hexOf(promotions.lastEnd), snes ? outside : QStringLiteral("inside a pointer table"))}));
    QVERIFY2(lines.filter(QStringLiteral("Promotions")).first().startsWith(
                 QStringLiteral("Promotions — 05 - Black Knight: its pointer leads to")),
             qPrintable(lines.join('\n')));
    QCOMPARE(lines.filter(QStringLiteral("Recruitment")),
             QStringList{"Recruitment Lists — 08 - Ninja: no \"00 - Nothing\\End Of List\" in its first 3 slots"});
    QCOMPARE(lines.size(), 4);
    QVERIFY(!check.clean());
}

void TestFileCheck::openAsked_data()
{
    QTest::addColumn<bool>("snesFile");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("opened");
    QTest::newRow("PlayStation file as SNES, as PlayStation") << false << "Open as PlayStation" << "PSX";
    QTest::newRow("PlayStation file as SNES, as chosen") << false << "Open as Chosen" << "SNES";
    QTest::newRow("PlayStation file as SNES, cancelled") << false << "Cancel" << "";
    QTest::newRow("SNES file as PlayStation, as SNES") << true << "Open as SNES" << "SNES";
    QTest::newRow("SNES file as PlayStation, as chosen") << true << "Open as Chosen" << "PSX";
}

void TestFileCheck::openAsked()
{
    QFETCH(bool, snesFile);
    QFETCH(QString, answer);
    QFETCH(QString, opened);
    QByteArray bytes = fixture(0x10000);
    if (snesFile) {
        // A valid HiROM header over zeros: the sum of the bytes is that of the pair, 0x1FE.
        bytes[0xFFC0 + 0x1C] = char(0x01);
        bytes[0xFFC0 + 0x1D] = char(0xFE);
        bytes[0xFFC0 + 0x1E] = char(0xFE);
        bytes[0xFFC0 + 0x1F] = char(0x01);
    } else {
        bytes.replace(0, 8, "PS-X EXE");
    }
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("FILE.BIN"), bytes);
    MainWindow main(allEditors());
    ModalScript script;
    script.answer(answer);
    main.openPath(path, snesFile ? Release::Psx : Release::Snes);
    QVERIFY(script.finished());
    QCOMPARE(script.unexpected(), 0);
    const SeenDialog question = script.seen().value(0);
    QVERIFY(question.text.contains(snesFile ? QStringLiteral("looks like an SNES image") : QStringLiteral("looks like a PlayStation executable")));
    QCOMPARE(question.buttonTexts.size(), 3);
    QCOMPARE(releaseTag(main), opened);
    QCOMPARE(main.imagePath(), opened.isEmpty() ? QString() : path);
    // Random bytes open without a question.
    ModalScript none;
    QVERIFY(main.openPath(writeFile(dir, QStringLiteral("RANDOM.SMC"), randomFixture(0x10000, 3)), Release::Snes));
    QVERIFY(none.seen().isEmpty());
}

void TestFileCheck::window()
{
    QByteArray image = goodImage(false);
    image[GameFacts::ShopsPsx + 5 * 14 + 2] = char(0xD0);
    OpenFile session(false, image);
    action(session.main, "mnuToolsCheck")->trigger();
    QWidget* window = session.main->windows().find(QStringLiteral("frmCheck"));
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("File Check"));
    auto* summary = window->findChild<QLabel*>(QStringLiteral("lblSummary"));
    QVERIFY(summary->text().contains(QStringLiteral("Most values fit the PlayStation tables (99%)")));
    auto* findings = window->findChild<QTreeView*>(QStringLiteral("lstFindings"));
    QAbstractItemModel* model = findings->model();
    QCOMPARE(model->rowCount(), catalogue(Release::Psx).size());
    // The tables in the order of the Tools menu: the shops are the seventh.
    QCOMPARE(model->index(6, 0).data().toString(), QStringLiteral("Shops — 149 of 150 values fit (99%)"));
    QCOMPARE(model->rowCount(model->index(6, 0)), 1);
    const QModelIndex finding = model->index(0, 0, model->index(6, 0));
    QCOMPARE(finding.data().toString(), QStringLiteral("Tundra — Item 3: 0xD0 (no label)"));
    // A double-click opens the editor at the record and field.
    emit findings->activated(finding);
    QWidget* shops = session.main->windows().find(QStringLiteral("frmShops"));
    QVERIFY(shops);
    QCOMPARE(shops->findChild<QComboBox*>(QStringLiteral("cboShopStage"))->currentText(), QStringLiteral("Tundra"));
    auto* item = shops->findChild<QComboBox*>(QStringLiteral("cboStage15Item3"));
    QCOMPARE(shops->focusWidget(), item);
    // Mending the value updates the check at once.
    choose(item, QStringLiteral("02 - Durandal"));
    QVERIFY(summary->text().contains(QStringLiteral("(100%)")));
    QCOMPARE(model->rowCount(model->index(0, 0)), 0);
}

QUARVEL_TEST_MAIN(TestFileCheck)
#include "tst_filecheck.moc"
