// The promotion and recruitment editors: both find their lists through a pointer table
// and show them in the same ten class shown, so most cases run for all four windows.
#include "core/classtables.h"
#include "promotions/classslots.h"
#include "core/pointertable.h"
#include "promotions/promotionswindow.h"
#include "recruitment/recruitwindow.h"
#include "testsupport.h"

#include <QGroupBox>
#include <QLabel>
#include <QRandomGenerator>

#include <functional>
#include <memory>

using namespace TestSupport;

namespace {

// One of the four windows, over its own image.
struct ListEditor
{
    const char* name;
    const PointerTable* table;
    const PromotionsLayout* promotions; // null for the recruitment windows
    // Factory building the window over the given document; Open holds the result in a unique_ptr.
    std::function<QWidget*(Document&)> create;
};

// Each window made as the program makes it, from its editor's row.
QWidget* made(const char* name, Document& document)
{
    // Looks up the window's factory in the program's editor registry by object name and calls it
    // with a null second argument, as the program does.
    return allEditors().value(QString::fromLatin1(name))(document, nullptr);
}

// Two promotion and two recruitment windows, PlayStation and SNES; each name is both the registry
// key and the object name controls() expects.
const ListEditor kEditors[] = {
    {"frmPromotions", &PromotionsPsx.pointers, &PromotionsPsx, [](Document& document) { return made("frmPromotions", document); }},
    {"frmPromotionsSNES", &PromotionsSnes.pointers, &PromotionsSnes,
     [](Document& document) { return made("frmPromotionsSNES", document); }},
    {"frmRecruit", &RecruitPsx.pointers, nullptr, [](Document& document) { return made("frmRecruit", document); }},
    {"frmRecruitSNES", &RecruitSnes.pointers, nullptr, [](Document& document) { return made("frmRecruitSNES", document); }},
};

const ListEditor& editor(const QString& name)
{
    // Linear search by name; an unknown name ends the whole run through qFatal rather than
    // returning.
    for (const ListEditor& e : kEditors)
        if (name == QLatin1String(e.name))
            return e;
    qFatal("no editor %s", qPrintable(name));
}

// Large enough for every table of the release.
qint64 imageSize(const PointerTable& table)
{
    // Four-byte entries mark the PlayStation tables. Each size reaches past what the tests read;
    // for the SNES, 0x4B100 lies beyond the last requirement byte checked, 0x4AFBC.
    return table.entryWidth == 4 ? 0x11CB00 : 0x4B100;
}

// Points entry `index` at file offset `at`; bytes 2 and 3 of a 4-byte entry get `high`.
void point(QByteArray& bytes, const PointerTable& table, int index, qint64 at, quint16 high = 0x800F)
{
    // Entries store the offset from table.base in 16 bits. A failing QVERIFY here returns only
    // from point(), not from the calling test.
    const qint64 value = at - table.base;
    QVERIFY(value >= 0 && value <= 0xFFFF);
    // Low byte first. PlayStation promotions row 1 holds 10 30 0F 80: offset 0x3010 leads to
    // 0xE3810, so base is 0xE0800, and 0F 80 is the default high word 0x800F.
    bytes[table.entry(index)] = char(value & 0xFF);
    bytes[table.entry(index) + 1] = char(value >> 8);
    if (table.entryWidth == 4) {
        bytes[table.entry(index) + 2] = char(high & 0xFF);
        bytes[table.entry(index) + 3] = char(high >> 8);
    }
}

// Random bytes, but every pointer leads to a three-byte list inside the image.
QByteArray listImage(const PointerTable& table, quint32 seed)
{
    // Row r points at base + 0x100 + 3r, so its list runs three bytes up to row r + 1's target;
    // the last row instead ends at the table's fixed end.
    QByteArray bytes = randomFixture(imageSize(table), seed);
    for (int row = 0; row < table.entries; ++row)
        point(bytes, table, row, table.base + 0x100 + 3 * row);
    return bytes;
}

struct Open
{
    // Declared first, so it is built before the image reference and the window that use it, and
    // destroyed after the window.
    Document document;
    GameImage& image = document.image();
    std::unique_ptr<QWidget> window;
    // The window is created over an empty document before the image is reset to the bytes. show()
    // lets the isVisible checks mean something, since children of a hidden window are never
    // visible.
    Open(const ListEditor& e, const QByteArray& bytes) : window(e.create(document))
    {
        image.reset(bytes);
        window->show();
    }
    // findChild gives null for a missing name, which requirements() relies on in the recruitment
    // windows.
    QComboBox* list(const QString& name) { return window->findChild<QComboBox*>(name); }
    // Slots are cboClass1 to cboClass10, and slot k edits byte start + k - 1 of the selected list.
    QComboBox* slot(int k) { return list(QStringLiteral("cboClass%1").arg(k)); }
    bool select(int row) { return chooseRow(list(QStringLiteral("cboClassSelect")), row); }
    // Counts the visible slots, or returns -1 when a visible slot follows a hidden one.
    int visibleSlots()
    {
        int count = 0;
        for (int k = 1; k <= 10; ++k)
            if (slot(k)->isVisible()) {
                // Slots show from the top, without gaps.
                if (count != k - 1)
                    return -1;
                ++count;
            }
        return count;
    }
    QGroupBox* requirements() { return window->findChild<QGroupBox*>(QStringLiteral("fraRequirements")); }
};

} // namespace

class TestClassLists : public QObject
{
    Q_OBJECT
private slots:
    void controls_data();
    void controls();
    void pointerRegions();
    void workedExamples_data();
    void workedExamples();
    void slotsFollowTheRegion_data();
    void slotsFollowTheRegion();
    void lastEntryEndsAtAFixedOffset_data();
    void lastEntryEndsAtAFixedOffset();
    void slotChoicesWriteOneByte_data();
    void slotChoicesWriteOneByte();
    void requirements_data();
    void requirements();
    void requirementsOnlyUpToWyvern_data();
    void requirementsOnlyUpToWyvern();
    void badPointersAreRefused_data();
    void badPointersAreRefused();
    void listsInsidePointerTablesAreRefused_data();
    void listsInsidePointerTablesAreRefused();
    void selectingEveryRowNeverWrites_data();
    void selectingEveryRowNeverWrites();

private:
    // One data row per window, by name.
    void allEditors();
};

void TestClassLists::allEditors()
{
    QTest::addColumn<QString>("editor");
    for (const ListEditor& e : kEditors)
        QTest::newRow(e.name) << QString::fromLatin1(e.name);
}

void TestClassLists::controls_data()
{
    allEditors();
}

void TestClassLists::controls()
{
    QFETCH(QString, editor);
    const ListEditor& e = ::editor(editor);
    Open w(e, fixture(imageSize(*e.table)));
    QCOMPARE(w.window->objectName(), editor);
    QCOMPARE(w.window->windowTitle(), e.promotions ? QStringLiteral("Promotions") : QStringLiteral("Recruitment"));
    QComboBox* selector = w.list(QStringLiteral("cboClassSelect"));
    QCOMPARE(selector->currentIndex(), -1);
    // One selector row per pointer entry, and a row's index is its class code minus 1: row 0 is
    // 01, and row 100 is 0x65 = 101.
    QCOMPARE(selector->count(), e.table->entries);
    QCOMPARE(selector->itemText(0), QStringLiteral("01 - Fighter"));
    QCOMPARE(selector->itemText(100), QStringLiteral("65 - Dragoon (Fogel)"));
    if (!e.promotions) {
        QCOMPARE(items(selector).mid(101),
                 (QStringList{"7B - Dragoon (Slust)", "7C - Dragoon (Fenril)", "XX - Witch (Glass Pumpkin)"}));
    }
    QStringList captions;
    // The ten captions share the name lblClass and are told apart by an index property, 0 to 9.
    for (QLabel* label : w.window->findChildren<QLabel*>(QStringLiteral("lblClass")))
        captions << QString::number(label->property("index").toInt()) + '=' + label->text();
    QCOMPARE(captions, (QStringList{"0=Class 1:", "1=Class 2:", "2=Class 3:", "3=Class 4:", "4=Class 5:", "5=Class 6:",
                                    "6=Class 7:", "7=Class 8:", "8=Class 9:", "9=Class 10:"}));
    for (int k = 1; k <= 10; ++k) {
        // Slots stay hidden until a row is selected.
        QVERIFY(!w.slot(k)->isVisible());
        QCOMPARE(items(w.slot(k)), ListClassTable().labels());
    }
    QCOMPARE(w.slot(1)->itemText(0), QStringLiteral("00 - Nothing\\End Of List"));
    QCOMPARE(w.window->findChild<QLabel*>(QStringLiteral("lblNote"))->text(),
             QStringLiteral("*NOTE* Always choose 00 - Nothing\\End Of List as your last class!"));
    if (!e.promotions) {
        QVERIFY(!w.requirements());
        return;
    }
    QVERIFY(w.requirements()->isVisible());
    QCOMPARE(w.requirements()->title(), QStringLiteral("Requirements To Promote To This Class"));
    // Screen order is level, min CHA, min ALI, max ALI. Levels list 0 to 255 (256 items) and the
    // others 0 to 100 (101), so the last item's text is count - 1.
    const QList<std::tuple<const char*, const char*, const char*, int>> requirements = {
        {"lblLvl", "Level:", "cboLvl", 256},
        {"lblMinCha", "Min CHA:", "cboMinCHA", 101},
        {"lblMinALI", "Min ALI:", "cboMinALI", 101},
        {"Label1", "Max ALI:", "cboMaxALI", 101},
    };
    int previousTop = -1;
    for (const auto& [labelName, caption, listName, count] : requirements) {
        auto* label = w.window->findChild<QLabel*>(QString::fromLatin1(labelName));
        QCOMPARE(label->text(), QString::fromLatin1(caption));
        QVERIFY(label->isVisible());
        QVERIFY(label->y() > previousTop); // top to bottom in this order
        previousTop = label->y();
        QComboBox* list = w.list(QString::fromLatin1(listName));
        // The requirement lists stay hidden until a row is selected, although their frame is
        // visible.
        QVERIFY(!list->isVisible());
        QCOMPARE(list->count(), count);
        QCOMPARE(list->itemText(count - 1), QString::number(count - 1));
    }
}

// Calls regionOf and slotsShown directly, with no window.
void TestClassLists::pointerRegions()
{
    // Bytes 2 and 3 of a PlayStation entry play no part.
    for (const quint16 high : {quint16(0x800F), quint16(0x0000), quint16(0xFFFF)}) {
        QByteArray bytes = fixture(imageSize(PromotionsPsx.pointers));
        point(bytes, PromotionsPsx.pointers, 1, 0xE3810, high);
        point(bytes, PromotionsPsx.pointers, 2, 0xE3814, high);
        GameImage image;
        image.reset(bytes);
        // Row 1's region runs from its own target up to row 2's, [0xE3810, 0xE3814), whatever the
        // high words hold.
        QCOMPARE(regionOf(image.bytes(), PromotionsPsx.pointers, 1), std::optional<ListRegion>(ListRegion{0xE3810, 0xE3814}));
    }
    // The last entry ends at the table's fixed end; an entry outside the image gives nothing.
    GameImage image;
    image.reset(fixture(imageSize(RecruitSnes.pointers)));
    // SNES recruitment's last row, 103, ends at the fixed 0x4AD4C; its start 0x40000 is the base
    // (0x4AD48 - 0xAD48 in the worked example below) plus the stored 0.
    QCOMPARE(regionOf(image.bytes(), RecruitSnes.pointers, 103)->end, qint64(0x4AD4C));
    QCOMPARE(regionOf(image.bytes(), RecruitSnes.pointers, 103)->start, qint64(0x40000));
    // An image ending one byte into entry 103 cuts that entry: row 103 and row 102, whose end is
    // entry 103, get no region, while row 101 keeps its own.
    image.reset(fixture(RecruitSnes.pointers.entry(103) + 1));
    QVERIFY(!regionOf(image.bytes(), RecruitSnes.pointers, 103));
    QVERIFY(regionOf(image.bytes(), RecruitSnes.pointers, 101));
    QVERIFY(!regionOf(image.bytes(), RecruitSnes.pointers, 102)); // its end needs entry 103
    // The slot count is end - start held to 1..10: 101 - 100 gives 1, an empty or inverted region
    // still gives 1, 104 gives 4 and 200 caps at 10.
    QCOMPARE(slotsShown({100, 101}), 1);
    QCOMPARE(slotsShown({100, 100}), 1);
    QCOMPARE(slotsShown({100, 40}), 1);
    QCOMPARE(slotsShown({100, 104}), 4);
    QCOMPARE(slotsShown({100, 200}), 10);
}

void TestClassLists::workedExamples_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<int>("row");
    QTest::addColumn<qint64>("entry");
    QTest::addColumn<QByteArray>("entryBytes");
    QTest::addColumn<qint64>("nextEntry"); // -1: the last row, no next entry
    QTest::addColumn<QByteArray>("nextBytes");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<int>("shown");
    // 0x3010 and 0x3014 from base 0xE0800 give [0xE3810, 0xE3814), four bytes, so four slots.
    QTest::newRow("PlayStation promotions, 02 - Knight")
        << "frmPromotions" << 1 << qint64(0xE41CC) << QByteArray("\x10\x30\x0F\x80", 4) << qint64(0xE41D0)
        << QByteArray("\x14\x30\x0F\x80", 4) << qint64(0xE3810) << 4;
    // SNES offsets 0xAE20 and 0xAE23 from base 0x40000 give three bytes, so three slots.
    QTest::newRow("SNES promotions, 02 - Knight") << "frmPromotionsSNES" << 1 << qint64(0x4AD4E)
                                                  << QByteArray("\x20\xAE", 2) << qint64(0x4AD50)
                                                  << QByteArray("\x23\xAE", 2) << qint64(0x4AE20) << 3;
    // 0xB020 to 0xB023 is three bytes; the zero high words play no part.
    QTest::newRow("PlayStation recruitment, row 101") << "frmRecruit" << 101 << qint64(0x11CA48)
                                                      << QByteArray("\x20\xB0\x00\x00", 4) << qint64(0x11CA4C)
                                                      << QByteArray("\x23\xB0\x00\x00", 4) << qint64(0x11B820) << 3;
    // The last row has no next entry: 0x4AD48 up to the fixed end 0x4AD4C is four bytes.
    QTest::newRow("SNES recruitment, row 103") << "frmRecruitSNES" << 103 << qint64(0x4AC90)
                                               << QByteArray("\x48\xAD", 2) << qint64(-1) << QByteArray()
                                               << qint64(0x4AD48) << 4;
}

void TestClassLists::workedExamples()
{
    QFETCH(QString, editor);
    QFETCH(int, row);
    QFETCH(qint64, entry);
    QFETCH(QByteArray, entryBytes);
    QFETCH(qint64, nextEntry);
    QFETCH(QByteArray, nextBytes);
    QFETCH(qint64, start);
    QFETCH(int, shown);
    const ListEditor& e = ::editor(editor);
    QByteArray bytes = listImage(*e.table, 61);
    QCOMPARE(e.table->entry(row), entry);
    bytes.replace(entry, entryBytes.size(), entryBytes);
    if (nextEntry >= 0)
        bytes.replace(nextEntry, nextBytes.size(), nextBytes);
    // Codes 0x10 to 0x19 from start on, so slot k must show code 0x10 + k - 1.
    for (int k = 0; k < 10; ++k)
        bytes[start + k] = char(0x10 + k);
    Open w(e, bytes);
    QVERIFY(w.select(row));
    QCOMPARE(w.visibleSlots(), shown);
    for (int k = 1; k <= shown; ++k)
        QCOMPARE(w.slot(k)->currentText(), ListClassTable().LabelForCode(0x10 + k - 1));
    // A choice in slot 2 and slot 3 writes at start + 1 and start + 2.
    QVERIFY(choose(w.slot(2), QStringLiteral("7D - Devil (Galf)")));
    QVERIFY(choose(w.slot(3), QStringLiteral("00 - Nothing\\End Of List")));
    QCOMPARE(differences(bytes, w.image.bytes()), (QVector<qint64>{start + 1, start + 2}));
    QCOMPARE(w.image.byteAt(start + 1), 0x7D);
    QCOMPARE(w.image.byteAt(start + 2), 0x00);
    // Choosing the end of the list neither hides nor shows shown.
    QCOMPARE(w.visibleSlots(), shown);
}

void TestClassLists::slotsFollowTheRegion_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<int>("length"); // end - start
    QTest::addColumn<int>("shown");
    for (const ListEditor& e : kEditors) {
        // 15 bytes cap at 10 slots; 0 bytes and an end 3 bytes before the start still show one.
        for (const auto& [length, shown] : {std::pair{1, 1}, std::pair{4, 4}, std::pair{10, 10}, std::pair{15, 10},
                                            std::pair{0, 1}, std::pair{-3, 1}})
            QTest::addRow("%s, %d bytes", e.name, length) << QString::fromLatin1(e.name) << length << shown;
    }
}

void TestClassLists::slotsFollowTheRegion()
{
    QFETCH(QString, editor);
    QFETCH(int, length);
    QFETCH(int, shown);
    const ListEditor& e = ::editor(editor);
    const int row = 7;
    // base + 0x3000 keeps start + length, even at -3, inside the 16-bit pointer window.
    const qint64 start = e.table->base + 0x3000;
    QByteArray bytes = randomFixture(imageSize(*e.table), 62);
    point(bytes, *e.table, row, start);
    // Row 8's target sets where row 7's list ends.
    point(bytes, *e.table, row + 1, start + length);
    Open w(e, bytes);
    QVERIFY(w.select(row));
    QCOMPARE(w.visibleSlots(), shown);
    // Every shown slot takes a choice; the bytes past the tenth, and past the region, stay.
    for (int k = 1; k <= shown; ++k)
        QVERIFY(choose(w.slot(k), QStringLiteral("01 - Fighter")));
    QVector<qint64> written;
    // A random byte may already be 0x01, and then choosing Fighter changes nothing; bytes past the
    // shown slots must never change.
    for (int k = 0; k < shown; ++k)
        if (bytes.at(start + k) != '\x01')
            written << start + k;
    QCOMPARE(differences(bytes, w.image.bytes()), written);
}

void TestClassLists::lastEntryEndsAtAFixedOffset_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<qint64>("fixedEnd");
    QTest::newRow("PlayStation promotions") << "frmPromotions" << qint64(0xE41C8);
    QTest::newRow("SNES promotions") << "frmPromotionsSNES" << qint64(0x4AED4);
    QTest::newRow("PlayStation recruitment") << "frmRecruit" << qint64(0x11C8B4);
    QTest::newRow("SNES recruitment") << "frmRecruitSNES" << qint64(0x4AD4C);
}

void TestClassLists::lastEntryEndsAtAFixedOffset()
{
    QFETCH(QString, editor);
    QFETCH(qint64, fixedEnd);
    const ListEditor& e = ::editor(editor);
    const int last = e.table->entries - 1;
    QCOMPARE(e.table->lastEnd, fixedEnd);
    QByteArray bytes = randomFixture(imageSize(*e.table), 63);
    // The rows before the last take their end from the next entry.
    for (int row = last - 3; row <= last; ++row)
        point(bytes, *e.table, row, fixedEnd - 9 + 2 * (row - last + 3));
    Open w(e, bytes);
    for (int row = last - 3; row < last; ++row) {
        QVERIFY(w.select(row));
        QCOMPARE(w.visibleSlots(), 2);
    }
    QVERIFY(w.select(last));
    QCOMPARE(w.visibleSlots(), 3);
    // The last promotion row lies past the Wyvern row, so it shows no requirements.
    if (e.promotions)
        QVERIFY(!w.requirements()->isVisible());
    QCOMPARE(w.image.bytes(), bytes);
}

void TestClassLists::slotChoicesWriteOneByte_data()
{
    allEditors();
}

void TestClassLists::slotChoicesWriteOneByte()
{
    QFETCH(QString, editor);
    const ListEditor& e = ::editor(editor);
    QByteArray bytes = listImage(*e.table, 64);
    // Row 40 points at row 0's target and row 41 twelve bytes on, so row 40's region is 12 bytes,
    // two more than the ten slots.
    const qint64 start = e.table->base + 0x100;
    point(bytes, *e.table, 40, start);
    point(bytes, *e.table, 41, start + 12);
    Open w(e, bytes);
    // Nothing is written before a row is selected.
    QVERIFY(chooseRow(w.slot(1), 5));
    QCOMPARE(w.image.bytes(), bytes);
    QVERIFY(w.select(40));
    QRandomGenerator random(65);
    for (int round = 0; round < 50; ++round) {
        // Slots 1..10 and rows 0..125 of the slot list.
        const int k = random.bounded(1, 11);
        const int row = random.bounded(126);
        const QByteArray before = w.image.bytes();
        QVERIFY(chooseRow(w.slot(k), row));
        const QVector<qint64> changed = differences(before, w.image.bytes());
        // Empty when the chosen code already sat in that byte.
        QVERIFY(changed.isEmpty() || changed == QVector<qint64>{start + k - 1});
        QCOMPARE(w.image.byteAt(start + k - 1), ListClassTable().codeAt(row));
    }
    // The two bytes past the tenth slot of this 12-byte region are never touched.
    QCOMPARE(w.image.bytes().mid(start + 10), bytes.mid(start + 10));
}

void TestClassLists::requirements_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<int>("code");
    QTest::addColumn<qint64>("level");
    QTest::addColumn<qint64>("minAli");
    QTest::addColumn<qint64>("maxAli");
    QTest::addColumn<qint64>("minCha");
    // The byte for class code c in plane p lies at levelBase + (c - 1) + p × planeDistance. The
    // PlayStation planes are 80 apart (0xE435D, 0xE43AD, …) and the SNES planes 77 apart (0x4AED5
    // to 0x4AF22). In the image the order is level, min ALI, max ALI, min CHA.
    QTest::newRow("PlayStation, 02 - Knight") << "frmPromotions" << 0x02 << qint64(0xE435D) << qint64(0xE43AD)
                                              << qint64(0xE43FD) << qint64(0xE444D);
    QTest::newRow("SNES, 02 - Knight") << "frmPromotionsSNES" << 0x02 << qint64(0x4AED5) << qint64(0x4AF22)
                                       << qint64(0x4AF6F) << qint64(0x4AFBC);
    // Wyvern is code 0x4D = 77, so index 76.
    QTest::newRow("PlayStation, 4D - Wyvern") << "frmPromotions" << 0x4D << qint64(0xE435C + 76)
                                              << qint64(0xE435C + 76 + 80) << qint64(0xE435C + 76 + 160)
                                              << qint64(0xE435C + 76 + 240);
    QTest::newRow("SNES, 01 - Fighter") << "frmPromotionsSNES" << 0x01 << qint64(0x4AED4) << qint64(0x4AF21)
                                        << qint64(0x4AF6E) << qint64(0x4AFBB);
}

void TestClassLists::requirements()
{
    QFETCH(QString, editor);
    QFETCH(int, code);
    QFETCH(qint64, level);
    QFETCH(qint64, minAli);
    QFETCH(qint64, maxAli);
    QFETCH(qint64, minCha);
    const ListEditor& e = ::editor(editor);
    QByteArray bytes = listImage(*e.table, 66);
    bytes[level] = char(12);
    bytes[minAli] = char(35);
    bytes[maxAli] = char(101); // no item: above 100
    bytes[minCha] = char(100);
    Open w(e, bytes);
    // Row index is the code minus 1.
    QVERIFY(w.select(code - 1));
    QVERIFY(w.requirements()->isVisible());
    QCOMPARE(w.list("cboLvl")->currentText(), QStringLiteral("12"));
    QCOMPARE(w.list("cboMinALI")->currentText(), QStringLiteral("35"));
    QCOMPARE(w.list("cboMaxALI")->currentIndex(), -1);
    // 101 = 0x65 lies above the 0..100 list, so it has no item.
    QCOMPARE(w.list("cboMaxALI")->placeholderText(), QStringLiteral("0x65 (no label)"));
    QCOMPARE(w.list("cboMinCHA")->currentText(), QStringLiteral("100"));
    QCOMPARE(w.image.bytes(), bytes);

    QVERIFY(choose(w.list("cboLvl"), QStringLiteral("255")));
    QVERIFY(choose(w.list("cboMaxALI"), QStringLiteral("100")));
    QVERIFY(choose(w.list("cboMinCHA"), QStringLiteral("7")));
    QVERIFY(choose(w.list("cboMinALI"), QStringLiteral("0")));
    // differences lists offsets in ascending order, which here is level, min ALI, max ALI, min
    // CHA.
    QCOMPARE(differences(bytes, w.image.bytes()), (QVector<qint64>{level, minAli, maxAli, minCha}));
    QCOMPARE(w.image.byteAt(level), 0xFF);
    // "255" writes 0xFF and "100" writes 0x64.
    QCOMPARE(w.image.byteAt(maxAli), 0x64);
    QCOMPARE(w.image.byteAt(minCha), 7);
    QCOMPARE(w.image.byteAt(minAli), 0);
}

void TestClassLists::requirementsOnlyUpToWyvern_data()
{
    QTest::addColumn<QString>("editor");
    QTest::newRow("PlayStation") << "frmPromotions";
    QTest::newRow("SNES") << "frmPromotionsSNES";
}

void TestClassLists::requirementsOnlyUpToWyvern()
{
    QFETCH(QString, editor);
    const ListEditor& e = ::editor(editor);
    const QByteArray bytes = listImage(*e.table, 67);
    Open w(e, bytes);
    // Row 0x4C (code 0x4D) still shows the frame; row 0x4D (code 0x4E) hides it.
    QVERIFY(w.select(0x4D - 1));
    QVERIFY(w.requirements()->isVisible());
    QVERIFY(w.list("cboLvl")->isVisible());
    QVERIFY(w.select(0x4E - 1));
    QVERIFY(!w.requirements()->isVisible());
    // Lists of a frame that is not there take no choices.
    QVERIFY(chooseRow(w.list("cboLvl"), 3));
    QVERIFY(chooseRow(w.list("cboMaxALI"), 3));
    QCOMPARE(w.image.bytes(), bytes);
    // Back to a class with requirements: shown again, read anew.
    const qint64 level = e.promotions->levelBase;
    poke(w.image, level, 77);
    QVERIFY(w.select(0));
    QVERIFY(w.requirements()->isVisible());
    QCOMPARE(w.list("cboLvl")->currentText(), QStringLiteral("77"));
}

void TestClassLists::badPointersAreRefused_data()
{
    allEditors();
}

void TestClassLists::badPointersAreRefused()
{
    QFETCH(QString, editor);
    const ListEditor& e = ::editor(editor);
    // The image ends right after the tables the window reads (or 0x200 bytes into the
    // pointers' window, if that is later): lists beyond it are refused.
    qint64 size = qMax(e.table->base + 0x200, e.table->entry(e.table->entries));
    if (e.promotions)
        size = qMax(size, e.promotions->levelBase + 4 * e.promotions->planeDistance);
    QByteArray bytes = randomFixture(size, 68);
    // Rows 3..6: a list inside; one starting beyond the end; one running past it; one inverted.
    point(bytes, *e.table, 3, e.table->base + 0x10);
    point(bytes, *e.table, 4, e.table->base + 0x14);
    point(bytes, *e.table, 5, e.table->base + 0xF000);
    point(bytes, *e.table, 6, e.table->base + 0x1F8);
    point(bytes, *e.table, 7, e.table->base + 0xFF00);
    point(bytes, *e.table, 8, e.table->base + 0x20);
    point(bytes, *e.table, 9, e.table->base + 0x10);
    const qint64 imageEnd = bytes.size();
    Open w(e, bytes);
    // Pairs of row and slots shown; -1 expects a refusal.
    const QList<std::pair<int, int>> expected = {{3, 4}, {4, -1}, {5, -1}, {6, -1}, {8, 1}};
    for (const auto& [row, shown] : expected) {
        ModalScript script;
        if (shown < 0)
            script.button(QMessageBox::Ok);
        QVERIFY(w.select(row));
        QCOMPARE(script.unexpected(), 0);
        QVERIFY(script.finished());
        if (shown < 0) {
            QCOMPARE(script.seen().at(0).icon, QMessageBox::Warning);
            QVERIFY(script.seen().at(0).informativeText.contains(QString::number(imageEnd)));
            QCOMPARE(w.visibleSlots(), 0);
            QCOMPARE(w.list(QStringLiteral("cboClassSelect"))->currentIndex(), -1);
            // A slot choice after a refusal must write nothing, as the final comparison checks.
            QVERIFY(chooseRow(w.slot(1), 9));
        } else {
            QCOMPARE(w.visibleSlots(), shown);
        }
    }
    QCOMPARE(w.image.bytes(), bytes);
}

void TestClassLists::listsInsidePointerTablesAreRefused_data()
{
    allEditors();
}

void TestClassLists::listsInsidePointerTablesAreRefused()
{
    QFETCH(QString, editor);
    const ListEditor& e = ::editor(editor);
    // The release's other pointer table.
    PointerTable other = *e.table;
    // Tables of equal entry width belong to one release, so other becomes that release's second
    // table.
    for (const PointerTable& table : {PromotionPointersPsx, RecruitPointersPsx, PromotionPointersSnes, RecruitPointersSnes})
        if (table.entryWidth == e.table->entryWidth && table.offset != e.table->offset)
            other = table;
    QVERIFY(other.offset != e.table->offset);
    // On the PlayStation each table lies beyond the other's pointer window.
    const bool reachable = other.offset >= e.table->base && other.entry(other.entries) - e.table->base <= 0xFFFF;
    QByteArray bytes = listImage(*e.table, 70);
    // Row 10 leads into its own table, row 20 into the other one; row 30 ends right
    // where the table starts, which is fine.
    point(bytes, *e.table, 10, e.table->entry(5));
    if (reachable) {
        // Row 20's list runs from 2 bytes before the other table's end to 6 bytes after it.
        point(bytes, *e.table, 20, other.entry(other.entries) - 2);
        point(bytes, *e.table, 21, other.entry(other.entries) + 6);
    }
    // Row 30's two bytes end exactly where its own table starts, so it is accepted with two slots.
    point(bytes, *e.table, 30, e.table->offset - 2);
    point(bytes, *e.table, 31, e.table->offset);
    Open w(e, bytes);
    for (const int row : {10, 20}) {
        if (row == 20 && !reachable)
            continue;
        ModalScript script;
        script.button(QMessageBox::Ok);
        QVERIFY(w.select(row));
        QCOMPARE(script.unexpected(), 0);
        // The refusal names the pointer tables as its reason.
        QVERIFY(script.seen().at(0).informativeText.contains(QStringLiteral("pointer tables")));
        QCOMPARE(w.visibleSlots(), 0);
        QVERIFY(chooseRow(w.slot(1), 3));
    }
    QVERIFY(w.select(30));
    QCOMPARE(w.visibleSlots(), 2);
    QCOMPARE(w.image.bytes(), bytes);
}

void TestClassLists::selectingEveryRowNeverWrites_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<bool>("cut");
    for (const ListEditor& e : kEditors) {
        QTest::addRow("%s, whole image", e.name) << QString::fromLatin1(e.name) << false;
        QTest::addRow("%s, image cut cut", e.name) << QString::fromLatin1(e.name) << true;
    }
}

void TestClassLists::selectingEveryRowNeverWrites()
{
    QFETCH(QString, editor);
    QFETCH(bool, cut);
    const ListEditor& e = ::editor(editor);
    QByteArray bytes = randomFixture(imageSize(*e.table), 69);
    // Cut at base + 0x8000, random pointers lead both inside and beyond the image.
    if (cut) // random pointers now lead both into and beyond the image
        bytes.truncate(e.table->base + 0x8000);
    Open w(e, bytes);
    ModalScript script;
    // Clicks OK on every dialog, however many, so refusals don't stall the run.
    script.always(QMessageBox::Ok);
    QList<int> rows;
    // Each row is followed by (row × 37) % entries, so rows are visited in two interleaved orders.
    for (int row = 0; row < e.table->entries; ++row)
        rows << row << (row * 37) % e.table->entries;
    for (int row : rows)
        QVERIFY(w.select(row));
    QCOMPARE(script.unexpected(), 0);
    QCOMPARE(w.image.bytes(), bytes);
}

QUARVEL_TEST_MAIN(TestClassLists)
#include "tst_classlists.moc"
