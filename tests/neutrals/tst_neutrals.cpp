/*
 * Drives the neutral encounters window through its combo boxes over in-memory game images for both
 * the PlayStation and SNES layouts, and checks what it shows and which bytes it writes. Each
 * stage's record holds nine bytes, and byte i belongs to the list kLists[i], three per unit slot.
 * recordAt and sizeFor derive record offsets and image sizes from the game facts, so fixtures just
 * reach, or fall short of, the last record. Most cases build a fixture, wrap it in Window, pick a
 * stage by name, and then compare the image against the original bytes with differences or byteAt.
 */
#include "core/classtables.h"
#include "core/gameimage.h"
#include "neutrals/neutralswindow.h"
#include "neutrals/terraintable.h"
#include "gamefacts.h"
#include "testsupport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>

using namespace TestSupport;

// Lets QTest data columns and QFETCH carry pointers to the two layouts.
Q_DECLARE_METATYPE(const NeutralsLayout*)

namespace {

// Object names of the nine unit lists in record byte order: list i edits byte record + i, and i %
// 3 picks terrain (0), level (1) or class (2), so cboLocation2 is byte 3 and cboClass3 is byte 8.
const char* const kLists[] = {"cboLocation1", "cboLvl1", "cboClass1", "cboLocation2", "cboLvl2",
                              "cboClass2",    "cboLocation3", "cboLvl3", "cboClass3"};

// The image just reaches the last byte of the last record, plus `extra`.
// Where a stage's record lies, from the game's facts.
qint64 recordAt(const NeutralsLayout& layout, int stage)
{
    // Layouts are told apart by address: only NeutralsSnes gets the SNES facts, and any other
    // layout reads the PlayStation ones. facts[0] serves as stage 0's offset and facts[1] as the
    // distance from one record to the next.
    const qint64* facts = &layout == &NeutralsSnes ? GameFacts::NeutralsSnes : GameFacts::NeutralsPsx;
    return facts[0] + facts[1] * stage;
}

// Stage 29 is the last of the 30 stages, so the image ends one record stride past its start, and
// extra adds room beyond that.
qint64 sizeFor(const NeutralsLayout& layout, qint64 extra = 0)
{
    const qint64* facts = &layout == &NeutralsSnes ? GameFacts::NeutralsSnes : GameFacts::NeutralsPsx;
    return recordAt(layout, 29) + facts[1] + extra;
}

// Test wrapper from TestSupport holding the window, its document and image; stage() selects a
// stage in the selector by its text and reports whether the choice succeeded.
struct Window : Editor<NeutralsWindow, NeutralsLayout>
{
    using Editor::Editor;
    bool stage(const QString& name) { return choose(list("cboSelectStage"), name); }
};


} // namespace

// Each private slot is a QtTest case, and a slot ending in _data supplies the rows its namesake
// runs once each.
class TestNeutrals : public QObject
{
    Q_OBJECT
private slots:
    void controls();
    void showsTheStageRecord_data();
    void showsTheStageRecord();
    void writesOneByte_data();
    void writesOneByte();
    void selectingNeverWrites_data();
    void selectingNeverWrites();
    void bytesWithoutALabel_data();
    void bytesWithoutALabel();
    void nothingWrittenBeforeAStage_data();
    void nothingWrittenBeforeAStage();
    void recordBeyondTheImageIsRefused_data();
    void recordBeyondTheImageIsRefused();
    void keyboard();
    void typingInAnOpenList();

private:
    // Shared data function with one row per release, for the cases that need nothing but the
    // layout.
    void releases();
};

void TestNeutrals::releases()
{
    QTest::addColumn<const NeutralsLayout*>("layout");
    QTest::newRow("PlayStation") << &NeutralsPsx;
    QTest::newRow("SNES") << &NeutralsSnes;
}

// Builds the SNES window directly, with the caption the editor registry gives for that release,
// and checks names, captions and the untouched initial state of every list.
void TestNeutrals::controls()
{
    Document document;
    NeutralsWindow window(NeutralsSnes, document, editorOf(NeutralsSnes.windowName)->windowCaption(Release::Snes));
    QCOMPARE(window.objectName(), QStringLiteral("frmNeutralsSNES"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Neutral Encounters"));
    const QList<std::pair<const char*, const char*>> captions = {
        {"lblSelectStage", "Select Stage:"}, {"lblLevel", "Level"},    {"lblClass", "Class"},
        {"lblLocation", "Location"},         {"lblUnit1", "Unit 1:"}, {"Label1", "Unit 2:"},
        {"Label2", "Unit 3:"},
    };
    for (const auto& [name, caption] : captions)
        QCOMPARE(window.findChild<QLabel*>(QString::fromLatin1(name))->text(), QString::fromLatin1(caption));
    auto* stage = window.findChild<QComboBox*>(QStringLiteral("cboSelectStage"));
    QCOMPARE(items(stage), StageTable());
    QCOMPARE(stage->currentIndex(), -1);
    QVERIFY(!stage->isEditable());
    // Every list starts with no selection and holds the whole table for its kind: terrains, the
    // levels 1 to 255, or unit classes.
    for (int field = 0; field < 9; ++field) {
        auto* list = window.findChild<QComboBox*>(QString::fromLatin1(kLists[field]));
        QVERIFY2(list, kLists[field]);
        QVERIFY(!list->isEditable());
        QCOMPARE(list->currentIndex(), -1);
        const LabelTable& table = field % 3 == 0 ? TerrainTable() : field % 3 == 1 ? numbers1To255() : UnitClassTable();
        QCOMPARE(items(list), table.labels());
    }
    // The counts tell the kinds apart: 20 terrains against 255 levels, and the class list opens
    // with its "nothing" entry.
    QCOMPARE(window.findChild<QComboBox*>(QStringLiteral("cboClass1"))->itemText(0), QStringLiteral("FF - Nothing"));
    QCOMPARE(window.findChild<QComboBox*>(QStringLiteral("cboLvl1"))->count(), 255);
    QCOMPARE(window.findChild<QComboBox*>(QStringLiteral("cboLocation1"))->count(), 20);
}

// Rows give stage 0 and stage 29 per release: on the SNES 0x2E7A4 - 0x2E69F = 0x105 = 261 = 29 × 9
// bytes, and on the PlayStation 0x11E0E4 - 0x11DF88 = 0x15C = 348 = 29 × 12 bytes.
void TestNeutrals::showsTheStageRecord_data()
{
    QTest::addColumn<const NeutralsLayout*>("layout");
    QTest::addColumn<QString>("stage");
    QTest::addColumn<qint64>("record");
    QTest::newRow("PlayStation, first stage") << &NeutralsPsx << "Castle Of Warren" << qint64(0x11DF88);
    QTest::newRow("PlayStation, last stage") << &NeutralsPsx << "Dragon's Heaven" << qint64(0x11E0E4);
    QTest::newRow("SNES, first stage") << &NeutralsSnes << "Castle Of Warren" << qint64(0x2E69F);
    QTest::newRow("SNES, last stage") << &NeutralsSnes << "Dragon's Heaven" << qint64(0x2E7A4);
}

void TestNeutrals::showsTheStageRecord()
{
    QFETCH(const NeutralsLayout*, layout);
    QFETCH(QString, stage);
    QFETCH(qint64, record);
    // Every record byte holds a labelled value of its own field, the rest is noise.
    QByteArray bytes = randomFixture(sizeFor(*layout, 64), 11);
    // The values cover both ends of the level range, 1 and 255, and the class list's 0xFF, each
    // placed in its own field's byte.
    const quint8 values[9] = {0x00, 1, 0xFF, 0x13, 255, 0x7D, 0x0A, 99, 0x01};
    // What the game's tables call them.
    const char* const labels[9] = {"00 - River", "1", "FF - Nothing", "13 - Town", "255", "7D - Devil (Galf)",
                                   "0A - Dark Mountain", "99", "01 - Fighter"};
    for (int i = 0; i < 9; ++i)
        bytes[record + i] = static_cast<char>(values[i]);
    Window w(*layout, bytes);
    QVERIFY(w.stage(stage));
    for (int field = 0; field < 9; ++field) {
        QComboBox* list = w.list(kLists[field]);
        QVERIFY(list->isEnabled());
        QCOMPARE(list->currentText(), QString::fromUtf8(labels[field]));
    }
    // Only displaying a stage must leave every byte as it was.
    QCOMPARE(w.image.bytes(), bytes);
}

// Each row names a list, the label to choose, that list's byte offset in the record, and the code
// the choice must write.
void TestNeutrals::writesOneByte_data()
{
    QTest::addColumn<const NeutralsLayout*>("layout");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("value");
    for (const NeutralsLayout* layout : {&NeutralsPsx, &NeutralsSnes}) {
        const QString release = layout == &NeutralsPsx ? "PlayStation" : "SNES";
        QTest::addRow("%s, slot 2 terrain", qPrintable(release)) << layout << "cboLocation2" << "13 - Town" << 3 << 0x13;
        QTest::addRow("%s, slot 3 class", qPrintable(release)) << layout << "cboClass3" << "FF - Nothing" << 8 << 0xFF;
        QTest::addRow("%s, slot 1 level", qPrintable(release)) << layout << "cboLvl1" << "255" << 1 << 0xFF;
        QTest::addRow("%s, slot 2 class", qPrintable(release)) << layout << "cboClass2" << "51 - Lord (Slice/Thunder Flare)" << 5 << 0x51;
    }
}

void TestNeutrals::writesOneByte()
{
    QFETCH(const NeutralsLayout*, layout);
    QFETCH(QString, list);
    QFETCH(QString, item);
    QFETCH(int, offset);
    QFETCH(int, value);
    // Zeros everywhere, so every write changes its byte.
    for (const int stage : {0, 17, 29}) {
        // Every other byte is 0x01, which none of the rows' values equals, and each stage gets a
        // fresh window, so exactly one byte must differ.
        const QByteArray bytes = fixture(sizeFor(*layout, 3), {}, '\x01');
        Window w(*layout, bytes);
        QVERIFY(w.stage(StageTable().at(stage)));
        QVERIFY(choose(w.list(qPrintable(list)), item));
        const qint64 at = recordAt(*layout, stage) + offset;
        QCOMPARE(differences(bytes, w.image.bytes()), QVector<qint64>{at});
        QCOMPARE(w.image.byteAt(at), value);
    }
}

void TestNeutrals::selectingNeverWrites_data()
{
    releases();
}

void TestNeutrals::selectingNeverWrites()
{
    QFETCH(const NeutralsLayout*, layout);
    for (quint32 seed : {1u, 2u, 3u}) {
        // Random bytes: most terrain and class bytes have no label at all.
        const QByteArray bytes = randomFixture(sizeFor(*layout, 5), seed);
        Window w(*layout, bytes);
        QList<int> order;
        // Each step adds stage, (7 × stage) % 30 and 29 - stage. As 7 and 30 share no factor, the
        // middle term runs through all 30 stages in a jumbled order, so every stage is selected
        // several times after many different predecessors; stage 4 adds 4, 28 and 25.
        for (int stage = 0; stage < 30; ++stage)
            order << stage << (stage * 7) % 30 << 29 - stage;
        for (int stage : order)
            QVERIFY(w.stage(StageTable().at(stage)));
        // Neither the bytes nor the modified flag may change from selection alone, even where a
        // random byte has no label to show.
        QCOMPARE(w.image.bytes(), bytes);
        QVERIFY(!w.image.isModified());
    }
}

void TestNeutrals::bytesWithoutALabel_data()
{
    releases();
}

void TestNeutrals::bytesWithoutALabel()
{
    QFETCH(const NeutralsLayout*, layout);
    const qint64 record = recordAt(*layout, 3);
    // None of these bytes has a label in its field's table, as the placeholders below check. Bytes
    // record + 3, + 4 and + 7 keep the fill 0x03, which the levels list does label.
    const QByteArray bytes = fixture(sizeFor(*layout), {{record + 0, 0x14}, {record + 1, 0}, {record + 2, 0x00},
                                                        {record + 5, 0x7E}, {record + 6, 0xFF}, {record + 8, 0xFE}},
                                     '\x03');
    Window w(*layout, bytes);
    // Another stage first, so a list keeping its previous entry would show.
    QVERIFY(w.stage(StageTable().at(2)));
    QVERIFY(w.stage(StageTable().at(3)));
    const QList<std::pair<const char*, const char*>> placeholders = {
        {"cboLocation1", "0x14 (no label)"}, {"cboLvl1", "0x00 (no label)"}, {"cboClass1", "0x00 (no label)"},
        {"cboClass2", "0x7E (no label)"},    {"cboLocation3", "0xFF (no label)"}, {"cboClass3", "0xFE (no label)"},
    };
    for (const auto& [name, text] : placeholders) {
        QComboBox* list = w.list(name);
        // An unlabelled byte shows as no selection, with a placeholder giving the byte in hex;
        // 0x7E at record + 5 becomes "0x7E (no label)", and the list stays enabled.
        QCOMPARE(list->currentIndex(), -1);
        QCOMPARE(list->placeholderText(), QString::fromLatin1(text));
        QVERIFY(list->isEnabled());
    }
    // Byte record + 4 (cboLvl2) kept the fill 0x03, shown as "3".
    QCOMPARE(w.list("cboLvl2")->currentText(), QStringLiteral("3"));
    QCOMPARE(w.image.bytes(), bytes);
    // The user can still pick a value, and it is written.
    QVERIFY(choose(w.list("cboLocation1"), QStringLiteral("05 - Forest")));
    QCOMPARE(differences(bytes, w.image.bytes()), QVector<qint64>{record});
    QCOMPARE(w.image.byteAt(record), 0x05);
    QCOMPARE(w.list("cboLocation1")->currentText(), QStringLiteral("05 - Forest"));
}

void TestNeutrals::nothingWrittenBeforeAStage_data()
{
    releases();
}

void TestNeutrals::nothingWrittenBeforeAStage()
{
    QFETCH(const NeutralsLayout*, layout);
    const QByteArray bytes = randomFixture(sizeFor(*layout), 21);
    Window w(*layout, bytes);
    // Before any stage is chosen all nine lists are disabled, and choosing row 4 in each must
    // still leave the image unchanged.
    for (const char* name : kLists) {
        QVERIFY(!w.list(name)->isEnabled());
        QVERIFY(chooseRow(w.list(name), 4));
    }
    QCOMPARE(w.image.bytes(), bytes);
}

void TestNeutrals::recordBeyondTheImageIsRefused_data()
{
    QTest::addColumn<const NeutralsLayout*>("layout");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("refusedFrom"); // the first stage that does not fit
    // A record needs nine bytes: an image ending at the last record + 8 lacks its ninth byte, so
    // stage 29 is refused, while + 9 fits every stage (refusedFrom 30 refuses none).
    QTest::newRow("PlayStation, last record one byte short") << &NeutralsPsx << qint64(0x11E0E4 + 8) << 29;
    QTest::newRow("PlayStation, last byte edited present") << &NeutralsPsx << qint64(0x11E0E4 + 9) << 30;
    QTest::newRow("SNES, last record one byte short") << &NeutralsSnes << qint64(0x2E7A4 + 8) << 29;
    // 0x2E69F + 94 holds ten whole 9-byte records, stages 0 to 9, ending at + 90. Stage 10 starts
    // there with only 4 bytes present, so refusals begin at 10.
    QTest::newRow("SNES, table cut in the middle") << &NeutralsSnes << qint64(0x2E69F + 9 * 10 + 4) << 10;
    QTest::newRow("SNES, tiny file") << &NeutralsSnes << qint64(1) << 0;
    // 0x100000 bytes ends before the PlayStation table's first record at 0x11DF88, so every stage
    // is refused.
    QTest::newRow("PlayStation, SNES-sized file") << &NeutralsPsx << qint64(0x100000) << 0;
}

void TestNeutrals::recordBeyondTheImageIsRefused()
{
    QFETCH(const NeutralsLayout*, layout);
    QFETCH(qint64, size);
    QFETCH(int, refusedFrom);
    const QByteArray bytes = randomFixture(size, 31);
    Window w(*layout, bytes);
    for (int stage = 0; stage < 30; ++stage) {
        // A fresh script for each stage expects one OK click only when the stage must be refused;
        // unexpected() counts any other dialog, so a fitting stage must raise none.
        ModalScript script;
        if (stage >= refusedFrom)
            script.button(QMessageBox::Ok);
        QVERIFY(w.stage(StageTable().at(stage)));
        QCOMPARE(script.unexpected(), 0);
        QVERIFY(script.finished());
        const bool refused = stage >= refusedFrom;
        if (refused) {
            QCOMPARE(script.seen().at(0).icon, QMessageBox::Warning);
            QVERIFY(script.seen().at(0).text.contains(StageTable().at(stage)));
            // The warning names the stage, gives the record's offset in upper-case hex after 0x
            // (for SNES stage 29, "0x2E7A4") and gives the image size in decimal.
            const QString first = QStringLiteral("0x") + QString::number(recordAt(*layout, stage), 16).toUpper();
            QVERIFY2(script.seen().at(0).informativeText.contains(first), qPrintable(script.seen().at(0).informativeText));
            QVERIFY(script.seen().at(0).informativeText.contains(QString::number(size)));
            // After a refusal the selector falls back to no selection.
            QCOMPARE(w.list("cboSelectStage")->currentIndex(), -1);
        }
        for (const char* name : kLists)
            QCOMPARE(w.list(name)->isEnabled(), !refused);
        // A refused record takes no choices.
        QVERIFY(chooseRow(w.list("cboClass3"), 1));
    }
    // Accepted stages took the cboClass3 choice above, so the original bytes are expected only
    // when every stage was refused.
    if (refusedFrom == 0)
        QCOMPARE(w.image.bytes(), bytes);
}

void TestNeutrals::keyboard()
{
    // Every byte is 0x02, which the undo below must restore.
    const QByteArray bytes = fixture(sizeFor(NeutralsSnes), {}, '\x02');
    Window w(NeutralsSnes, bytes);
    // Tab runs through the lists in reading order: the stage, then each row left to right.
    QStringList chain;
    // Walks nextInFocusChain from the selector and keeps only combo boxes until ten are found.
    // Within a row, Tab goes level, class, terrain, unlike the byte order of kLists.
    for (QWidget* at = w.list("cboSelectStage"); chain.size() < 10; at = at->nextInFocusChain())
        if (qobject_cast<QComboBox*>(at))
            chain << at->objectName();
    QCOMPARE(chain, (QStringList{"cboSelectStage", "cboLvl1", "cboClass1", "cboLocation1", "cboLvl2", "cboClass2",
                                 "cboLocation2", "cboLvl3", "cboClass3", "cboLocation3"}));
    // Typing the start of a label in a closed list picks it, like a choice with the mouse.
    QVERIFY(w.stage(QStringLiteral("Diaspola")));
    // Typing a code's digits picks its label and writes at once: 0x13 at byte 3 of the record, the
    // only change.
    QTest::keyClicks(w.list("cboLocation2"), QStringLiteral("13"));
    QCOMPARE(w.list("cboLocation2")->currentText(), QStringLiteral("13 - Town"));
    QCOMPARE(differences(bytes, w.image.bytes()), QVector<qint64>{recordAt(NeutralsSnes, 9) + 3});
    QCOMPARE(w.image.byteAt(recordAt(NeutralsSnes, 9) + 3), 0x13);
    // A name finds its label as a code does, in any capitals.
    QTest::keyClicks(w.list("cboClass2"), QStringLiteral("black k"));
    QCOMPARE(w.list("cboClass2")->currentText(), QStringLiteral("05 - Black Knight"));
    // One type-ahead is one step, however many keys it took: "12" passes 1 on its way.
    const int steps = w.document.history().count();
    QTest::keyClicks(w.list("cboLvl3"), QStringLiteral("12"));
    QCOMPARE(w.list("cboLvl3")->currentText(), QStringLiteral("12"));
    // Moving focus away ends the type-ahead, and only then is the one step expected.
    w.list("cboLvl1")->setFocus();
    QCOMPARE(w.document.history().count(), steps + 1);
    // One undo brings byte 7 (cboLvl3) back to the fill 0x02, so the whole type-ahead was a single
    // step.
    w.document.undo();
    QCOMPARE(w.image.byteAt(recordAt(NeutralsSnes, 9) + 7), 0x02);
    // A space goes on with a search under way: "ninja m" is the Ninja Master, not the Ninja
    // and an open list.
    QTest::keyClicks(w.list("cboClass1"), QStringLiteral("ninja m"));
    QCOMPARE(w.list("cboClass1")->currentText(), QStringLiteral("09 - Ninja Master"));
    // Byte 2 of the record is the slot 1 class.
    QCOMPARE(w.image.byteAt(recordAt(NeutralsSnes, 9) + 2), 0x09);
    // The space neither ended the search nor opened the popup.
    QVERIFY(!w.list("cboClass1")->view()->isVisible());
}

void TestNeutrals::typingInAnOpenList()
{
    // In an open list a name finds its label as a code does, spaces and all; Enter picks it.
    const QByteArray bytes = fixture(sizeFor(NeutralsSnes), {}, '\x02');
    Window w(NeutralsSnes, bytes);
    // The window is shown because the popup and its view need a visible parent.
    w.window.show();
    QVERIFY(w.stage(QStringLiteral("Diaspola")));
    QComboBox* list = w.list("cboClass3");
    list->setFocus();
    list->showPopup();
    // showPopup may take effect later, so QTRY_VERIFY polls until the view is visible.
    QTRY_VERIFY(list->view()->isVisible());
    // Keys go to the popup's view, whose search runs over the list's items.
    QTest::keyClicks(list->view(), QStringLiteral("black k"));
    QCOMPARE(list->view()->currentIndex().data().toString(), QStringLiteral("05 - Black Knight"));
    QTest::keyClick(list->view(), Qt::Key_Return);
    QTRY_VERIFY(!list->view()->isVisible());
    // Enter commits the highlighted item: byte 8 (cboClass3) of stage 9 becomes 0x05.
    QCOMPARE(w.image.byteAt(recordAt(NeutralsSnes, 9) + 8), 0x05);
}

QUARVEL_TEST_MAIN(TestNeutrals)
#include "tst_neutrals.moc"
