/*
 * Tests the ally formations editor window against both the PlayStation and SNES layouts. Each test
 * builds an image from a seeded random fixture, opens it through the shared Editor harness and
 * drives three kinds of control: the list selector, a record selector, and the seven value lists.
 * It then checks that the values shown match the bytes at firstRecord[list] + 8 * record. Writes
 * are checked by diffing the image against the starting bytes, so any change beyond the intended
 * one shows up.
 */
#include "core/classtables.h"
#include "formations/allyformationswindow.h"
#include "formations/formationtables.h"
#include "formations/grouprecord.h"
#include "testsupport.h"

#include <QGroupBox>
#include <QLabel>
#include <QRandomGenerator>

using namespace TestSupport;

// Lets a layout pointer be a QTest data column, so one data function can hand either release's
// layout to a test.
Q_DECLARE_METATYPE(const AllyFormationsLayout*)

namespace {

// What each byte of a group record is shown through, in record order.
const LabelTable* const kTables[] = {&numbers1To255(),      &UnitClassTable(), &numbers1To255(), &UnitClassTable(),
                                     &numbers1To255(),      &UnitClassTable(), &FormationCodeTable(), &TacticsTable(),
                                     &numbers0To255(),      &numbers0To255(),  &numbers0To255()};
// The objectNames of the row captions, in record order.
const char* const kCaptions[] = {"lblStage1Group1LeaderLvl", "lblStage1Group1LeaderClass", "lblStage1Group1UnitALvl",
                                 "lblStage1Group1UnitAClass", "lblStage1Group1UnitBLvl", "lblStage1Group1UnitBClass",
                                 "lblStage1Group1Formation", "lblStage1Group1Tactics", "lblStage1Group1Unk1",
                                 "lblStage1Group1Unk2", "lblStage1Group1Quantity"};

// The seven value lists, in record order. List i is shown through kTables[i] and stands for byte i
// of the record, so only the first seven entries of kTables and kCaptions are used alongside
// these.
const QStringList kLists = {"cboLeaderLvl", "cboLeaderClass", "cboUnitALvl", "cboUnitAClass",
                            "cboUnitBLvl",  "cboUnitBClass",  "cboFormation"};

// Makes the image end right after the last of the 18 special-character records of 8 bytes. For
// SNES, Lans at 0x2E7AD gives 0x2E7AD + 0x90 = 0x2E83D, so Galf at 0x2E835 is the final 8 bytes.
qint64 sizeFor(const AllyFormationsLayout& layout)
{
    return layout.firstRecord[2] + 18 * 8;
}

// Harness for this window, with a lookup of the record frame and a check of all seven shown values
// against one record.
struct Window : Editor<AllyFormationsWindow, AllyFormationsLayout>
{
    using Editor::Editor;
    QGroupBox* frame() { return window.findChild<QGroupBox*>(QStringLiteral("fraGroup")); }
    // For each list, takes the byte at offset + i, maps it to a row through the matching table,
    // and requires the list to be visible, enabled and showing that row.
    void expectRecord(qint64 offset)
    {
        for (int i = 0; i < kLists.size(); ++i) {
            QComboBox* shown = list(kLists[i]);
            const int row = kTables[i]->rowOfCode(image.byteAt(offset + i));
            QVERIFY2(shown->isVisible() && shown->isEnabled(), qPrintable(kLists[i]));
            QCOMPARE(shown->currentIndex(), row);
        }
    }
};

} // namespace

class TestAllyFormations : public QObject
{
    Q_OBJECT
private slots:
    void controls();
    void records_data();
    void records();
    void switchingListsShowsTheirFirstRecord_data();
    void switchingListsShowsTheirFirstRecord();
    void choicesStayInTheFirstSevenBytes_data();
    void choicesStayInTheFirstSevenBytes();
    void recordBeyondTheImageIsRefused();

private:
    // Shared data for tests that run once per release; it adds only the layout column.
    void releases();
};

void TestAllyFormations::releases()
{
    QTest::addColumn<const AllyFormationsLayout*>("layout");
    QTest::newRow("PlayStation") << &AllyFormationsPsx;
    QTest::newRow("SNES") << &AllyFormationsSnes;
}

// Uses a 64-byte SNES image, since only the controls are checked here. The record selectors and
// the frame stay hidden until a list and a record are chosen, and no tactics caption or list
// exists.
void TestAllyFormations::controls()
{
    Window w(AllyFormationsSnes, fixture(64));
    w.window.show();
    QCOMPARE(w.window.objectName(), QStringLiteral("frmAllyFormationsSNES"));
    QCOMPARE(w.window.windowTitle(), QStringLiteral("Ally Formations"));
    QCOMPARE(items(w.list("cboStartOrFS")),
             (QStringList{"Starting Units", "Starting Units (Fireseal)", "Special Characters"}));
    QCOMPARE(items(w.list("cboSelectUnit")),
             (QStringList{"Lord 1", "Lord 2", "Lord 3", "Lord 4", "Unit 1", "Unit 2", "Unit 3", "Unit 4", "Unit 5",
                          "Unit 6", "Unit 7", "Unit 8", "Unit 9", "Unit 10", "Unit 11", "Unit 12"}));
    QCOMPARE(items(w.list("cboSpecialChars")),
             (QStringList{"Lans", "Warren", "Canopus", "Gilbert", "Deneb", "Ashe", "Lyon", "Aisha", "Norn", "Rauny",
                          "Saradin", "Tristan", "Yushis", "Debonair", "Slust", "Fenril", "Fogel", "Galf"}));
    QVERIFY(!w.list("cboSelectUnit")->isVisible());
    QVERIFY(!w.list("cboSpecialChars")->isVisible());
    QVERIFY(!w.frame()->isVisible());
    const QStringList captions = {"Leader Level:", "Leader Class:", "Unit A Level:", "Unit A Class:",
                                  "Unit B Level:", "Unit B Class:", "Formation:"};
    for (int i = 0; i < captions.size(); ++i) {
        auto* label = w.window.findChild<QLabel*>(QString::fromLatin1(kCaptions[i]));
        QVERIFY(label && label->isVisible());
        QCOMPARE(label->text(), captions[i]);
    }
    QVERIFY(!w.window.findChild<QLabel*>(QStringLiteral("lblStage1Group1Tactics")));
    QCOMPARE(w.window.findChild<QLabel*>(QStringLiteral("lblFormations"))->text(), QStringLiteral("Formations"));
    QVERIFY(w.window.findChild<QWidget*>(QStringLiteral("FormationChart"))->isVisible());
    QCOMPARE(items(w.list("cboLeaderClass")), UnitClassTable().labels());
    QCOMPARE(items(w.list("cboUnitALvl")), numbers1To255().labels());
    QCOMPARE(items(w.list("cboFormation")), FormationCodeTable().labels());
    QVERIFY(!w.list("cboTactics"));
}

void TestAllyFormations::records_data()
{
    QTest::addColumn<const AllyFormationsLayout*>("layout");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("record");
    QTest::addColumn<qint64>("offset");
    // The PlayStation Unit 12 row is 15 records after Lord 1 (0xE2448 + 0x78 = 0xE24C0), and the
    // Fireseal Lord 1 row follows it directly at 0xE24C8.
    QTest::newRow("PlayStation, Lord 1") << &AllyFormationsPsx << "Starting Units" << "Lord 1" << qint64(0xE2448);
    QTest::newRow("PlayStation, Unit 12") << &AllyFormationsPsx << "Starting Units" << "Unit 12" << qint64(0xE24C0);
    QTest::newRow("PlayStation, Fireseal Lord 1") << &AllyFormationsPsx << "Starting Units (Fireseal)" << "Lord 1" << qint64(0xE24C8);
    QTest::newRow("PlayStation, Galf") << &AllyFormationsPsx << "Special Characters" << "Galf" << qint64(0x11E278);
    QTest::newRow("SNES, Fireseal Lord 1") << &AllyFormationsSnes << "Starting Units (Fireseal)" << "Lord 1" << qint64(0xF079);
    QTest::newRow("SNES, Unit 12") << &AllyFormationsSnes << "Starting Units" << "Unit 12" << qint64(0xF071);
    QTest::newRow("SNES, Lans") << &AllyFormationsSnes << "Special Characters" << "Lans" << qint64(0x2E7AD);
    QTest::newRow("SNES, Galf") << &AllyFormationsSnes << "Special Characters" << "Galf" << qint64(0x2E835);
}

void TestAllyFormations::records()
{
    QFETCH(const AllyFormationsLayout*, layout);
    QFETCH(QString, list);
    QFETCH(QString, record);
    QFETCH(qint64, offset);
    // The fixed seed keeps the random bytes around the record the same from run to run.
    QByteArray bytes = randomFixture(sizeFor(*layout), 51);
    // Labelled values in this record, so the lists show items rather than placeholders.
    const quint8 values[8] = {12, 0x23, 255, 0xFF, 1, 0x7D, 0x12, 0x99};
    for (int i = 0; i < 8; ++i)
        bytes[offset + i] = char(values[i]);
    Window w(*layout, bytes);
    w.window.show();
    QVERIFY(choose(w.list("cboStartOrFS"), list));
    const bool special = list == QLatin1String("Special Characters");
    QComboBox* selector = w.list(special ? "cboSpecialChars" : "cboSelectUnit");
    QVERIFY(selector->isVisible());
    QVERIFY(!w.list(special ? "cboSelectUnit" : "cboSpecialChars")->isVisible());
    QVERIFY(choose(selector, record));
    QVERIFY(w.frame()->isVisible());
    QCOMPARE(w.frame()->title(), record);
    QCOMPARE(w.frame()->property("index").toInt(), selector->currentIndex());
    w.expectRecord(offset);
    // Byte 5 (0x7D) shows through the class table with its label, while the formation byte 0x12
    // shows as plain "12".
    QCOMPARE(w.list("cboUnitBClass")->currentText(), QStringLiteral("7D - Devil (Galf)"));
    QCOMPARE(w.list("cboFormation")->currentText(), QStringLiteral("12"));
    // "FF" in the formation list writes its byte, and only that.
    QVERIFY(choose(w.list("cboFormation"), QStringLiteral("FF")));
    // Exactly one offset may differ, the formation byte at offset + 6.
    QCOMPARE(differences(bytes, w.image.bytes()), QVector<qint64>{offset + 6});
    QCOMPARE(w.image.byteAt(offset + 6), 0xFF);
}

void TestAllyFormations::switchingListsShowsTheirFirstRecord_data()
{
    releases();
}

void TestAllyFormations::switchingListsShowsTheirFirstRecord()
{
    QFETCH(const AllyFormationsLayout*, layout);
    const QByteArray bytes = randomFixture(sizeFor(*layout), 52);
    Window w(*layout, bytes);
    w.window.show();
    // Each step pairs a row of the list selector with the name of its first record; row 2 is the
    // special characters. Before each switch the loop moves off the first record, so choosing row
    // 1 twice in a row still has to bring back "Lord 1".
    const QList<std::pair<int, QString>> steps = {{2, "Lans"}, {0, "Lord 1"}, {2, "Lans"}, {1, "Lord 1"}, {1, "Lord 1"}};
    for (const auto& [list, first] : steps) {
        // Move away from the first record before switching lists.
        if (w.list("cboSelectUnit")->isVisible())
            QVERIFY(choose(w.list("cboSelectUnit"), QStringLiteral("Unit 7")));
        if (w.list("cboSpecialChars")->isVisible())
            QVERIFY(choose(w.list("cboSpecialChars"), QStringLiteral("Fogel")));
        QVERIFY(chooseRow(w.list("cboStartOrFS"), list));
        const bool special = list == 2;
        QCOMPARE(w.list("cboSpecialChars")->isVisible(), special);
        QCOMPARE(w.list("cboSelectUnit")->isVisible(), !special);
        QCOMPARE(w.list(special ? "cboSpecialChars" : "cboSelectUnit")->currentText(), first);
        QCOMPARE(w.frame()->title(), first);
        w.expectRecord(layout->firstRecord[list]);
    }
    // Every record of every list, in turn.
    for (int list = 0; list < 3; ++list) {
        QVERIFY(chooseRow(w.list("cboStartOrFS"), list));
        QComboBox* selector = w.list(list == 2 ? "cboSpecialChars" : "cboSelectUnit");
        // Walking backward from the last record means every choice differs from the record shown
        // before it.
        for (int record = selector->count() - 1; record >= 0; --record) {
            QVERIFY(chooseRow(selector, record));
            w.expectRecord(layout->firstRecord[list] + 8 * record);
        }
    }
    // Choosing lists and records only displays values; the image must come out unchanged.
    QCOMPARE(w.image.bytes(), bytes);
}

void TestAllyFormations::choicesStayInTheFirstSevenBytes_data()
{
    releases();
}

void TestAllyFormations::choicesStayInTheFirstSevenBytes()
{
    QFETCH(const AllyFormationsLayout*, layout);
    const QByteArray bytes = randomFixture(sizeFor(*layout), 53);
    Window w(*layout, bytes);
    // A seeded generator, so the random choices repeat from run to run.
    QRandomGenerator random(54);
    for (int list = 0; list < 3; ++list) {
        QVERIFY(chooseRow(w.list("cboStartOrFS"), list));
        QComboBox* selector = w.list(list == 2 ? "cboSpecialChars" : "cboSelectUnit");
        for (int record = 0; record < selector->count(); ++record) {
            QVERIFY(chooseRow(selector, record));
            const qint64 first = layout->firstRecord[list] + 8 * record;
            const QByteArray before = w.image.bytes();
            // Three rounds over the seven lists; the offsets changed must all fall in bytes 0 to 6
            // of the current record.
            for (int round = 0; round < 3; ++round)
                for (const QString& name : kLists)
                    QVERIFY(chooseRow(w.list(name), random.bounded(w.list(name)->count())));
            for (qint64 at : differences(before, w.image.bytes()))
                QVERIFY2(at >= first && at <= first + 6, qPrintable(QString::number(at, 16)));
            // Byte 7 is never written by these lists, so it keeps its fixture value.
            QCOMPARE(w.image.byteAt(first + 7), quint8(bytes.at(first + 7)));
        }
    }
}

void TestAllyFormations::recordBeyondTheImageIsRefused()
{
    // A PlayStation image that ends inside the special characters: "Galf" is cut short.
    const qint64 size = AllyFormationsPsx.firstRecord[2] + 17 * 8 + 6;
    const QByteArray bytes = randomFixture(size, 55);
    Window w(AllyFormationsPsx, bytes);
    w.window.show();
    QVERIFY(choose(w.list("cboStartOrFS"), QStringLiteral("Special Characters")));
    // Fogel is chosen first so that the choice of Galf is a change from a valid record.
    QVERIFY(choose(w.list("cboSpecialChars"), QStringLiteral("Fogel")));
    // Answers the expected message box with Ok and counts any other box as unexpected.
    ModalScript script;
    script.button(QMessageBox::Ok);
    QVERIFY(choose(w.list("cboSpecialChars"), QStringLiteral("Galf")));
    QCOMPARE(script.unexpected(), 0);
    QCOMPARE(script.seen().size(), 1);
    QVERIFY(script.seen().at(0).text.contains(QStringLiteral("Galf")));
    // The message names the record, and its detail text gives the record's offset in hex.
    QVERIFY(script.seen().at(0).informativeText.contains(QStringLiteral("0x11E278")));
    // After the refusal no record is shown and the selector is cleared. A value choice made then
    // must not write into the image.
    QVERIFY(!w.frame()->isVisible());
    QCOMPARE(w.list("cboSpecialChars")->currentIndex(), -1);
    QVERIFY(chooseRow(w.list("cboLeaderLvl"), 0));
    QCOMPARE(w.image.bytes(), bytes);
}

QUARVEL_TEST_MAIN(TestAllyFormations)
#include "tst_allyformations.moc"
