/*
 * Tests the label tables. Each LabelTable maps codes to display labels and back, keeps its rows in
 * a fixed order addressed by row index, and hands out one item model. The unit and list class
 * variants differ only in their none row, the code that means no class. That row sits at row 0,
 * ahead of the 125 class rows shared with ClassTable. CodeForLabel leaves its output alone when
 * nothing matches, so the tests preset the output and check it afterwards. The number lists and
 * the stage lookup are checked as well.
 */
#include "core/classtables.h"
#include "testsupport.h"

#include <QAbstractItemModel>

class TestTables : public QObject
{
    Q_OBJECT
private slots:
    void labelForCode_data();
    void labelForCode();
    void codeForLabel_data();
    void codeForLabel();
    void classVariantsRoundTrip_data();
    void classVariantsRoundTrip();
    void classSpellings();
    void numberLists();
    void stages();
    void sharedModel();
};

void TestTables::labelForCode_data()
{
    QTest::addColumn<bool>("unitVariant");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("label");
    // The unit variant's none code is 0xFF and the list variant's is 0x00. The other variant's
    // none code, 0x7E past the last class 0x7D, and 0xFE all give an empty label.
    QTest::newRow("unit none row") << true << 0xFF << "FF - Nothing";
    QTest::newRow("unit 00 has no label") << true << 0x00 << "";
    QTest::newRow("unit 7E has no label") << true << 0x7E << "";
    QTest::newRow("unit last class") << true << 0x7D << "7D - Devil (Galf)";
    QTest::newRow("list none row") << false << 0x00 << "00 - Nothing\\End Of List";
    QTest::newRow("list FF has no label") << false << 0xFF << "";
    QTest::newRow("list 7E has no label") << false << 0x7E << "";
    QTest::newRow("list FE has no label") << false << 0xFE << "";
    QTest::newRow("list first class") << false << 0x01 << "01 - Fighter";
}

void TestTables::labelForCode()
{
    QFETCH(bool, unitVariant);
    QFETCH(int, code);
    QFETCH(QString, label);
    const LabelTable& table = unitVariant ? UnitClassTable() : ListClassTable();
    QCOMPARE(table.LabelForCode(code), label);
}

void TestTables::codeForLabel_data()
{
    QTest::addColumn<bool>("unitVariant");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("value"); // from a preset of 0x5A
    QTest::newRow("longest label") << true << "51 - Lord (Slice/Thunder Flare)" << 0x51;
    QTest::newRow("unit none row") << true << "FF - Nothing" << 0xFF;
    QTest::newRow("list none row") << false << "00 - Nothing\\End Of List" << 0x00;
    // Matching is exact: case and a trailing blank both count. Neither variant knows the other's
    // none row.
    QTest::newRow("lower case matches nothing") << true << "01 - fighter" << 0x5A;
    QTest::newRow("trailing blank matches nothing") << false << "01 - Fighter " << 0x5A;
    QTest::newRow("other variant's none row") << false << "FF - Nothing" << 0x5A;
    QTest::newRow("other variant's none row, too") << true << "00 - Nothing\\End Of List" << 0x5A;
    QTest::newRow("empty text") << true << "" << 0x5A;
}

void TestTables::codeForLabel()
{
    QFETCH(bool, unitVariant);
    QFETCH(QString, label);
    QFETCH(int, value);
    const LabelTable& table = unitVariant ? UnitClassTable() : ListClassTable();
    // Rows that expect 0x5A pass only if CodeForLabel leaves the output unchanged when nothing
    // matches.
    int preset = 0x5A;
    table.CodeForLabel(label, preset);
    QCOMPARE(preset, value);
}

void TestTables::classVariantsRoundTrip_data()
{
    QTest::addColumn<bool>("unitVariant");
    QTest::addColumn<int>("noneCode");
    QTest::addColumn<QString>("noneLabel");
    QTest::newRow("UnitClassTable") << true << 0xFF << "FF - Nothing";
    QTest::newRow("ListClassTable") << false << 0x00 << "00 - Nothing\\End Of List";
}

void TestTables::classVariantsRoundTrip()
{
    QFETCH(bool, unitVariant);
    QFETCH(int, noneCode);
    QFETCH(QString, noneLabel);
    const LabelTable& table = unitVariant ? UnitClassTable() : ListClassTable();
    // 126 rows: the none row plus the 125 classes 0x01..0x7D.
    QCOMPARE(table.size(), 126);
    QCOMPARE(table.codeAt(0), noneCode);
    QCOMPARE(table.labelAt(0), noneLabel);
    int labelled = 0;
    // Walks all 256 byte values. Only the none code and 0x01..0x7D may have a label, and every
    // label must map back to its own code.
    for (int code = 0; code < 256; ++code) {
        const QString label = table.LabelForCode(code);
        const bool expected = code == noneCode || (code >= 0x01 && code <= 0x7D);
        QCOMPARE(!label.isEmpty(), expected);
        if (label.isEmpty())
            continue;
        ++labelled;
        int back = -1;
        table.CodeForLabel(label, back);
        QCOMPARE(back, code);
        if (code != noneCode) {
            // The class rows follow in code order, identical in both variants and in ClassTable.
            QCOMPARE(table.codeAt(code), code);
            QCOMPARE(label, ClassTable().LabelForCode(code));
            // The label starts with the code as two upper-case hex digits, so code 0x0A must start
            // with "0A - ".
            QVERIFY(label.startsWith(QStringLiteral("%1 - ").arg(code, 2, 16, QLatin1Char('0')).toUpper()));
        }
    }
    // 126 labelled codes, matching the table size, so no row is left unreachable by code.
    QCOMPARE(labelled, 126);
}

void TestTables::classSpellings()
{
    const LabelTable& classes = ClassTable();
    // ClassTable has no none row: its 125 rows run from code 0x01 at row 0 to 0x7D at row 124.
    QCOMPARE(classes.size(), 125);
    QCOMPARE(classes.codeAt(0), 0x01);
    QCOMPARE(classes.codeAt(124), 0x7D);
    QCOMPARE(classes.LabelForCode(0x04), QStringLiteral("04 - Berzerker"));
    QCOMPARE(classes.LabelForCode(0x20), QStringLiteral("20 - Vampyre"));
    QCOMPARE(classes.LabelForCode(0x40), QStringLiteral("40 - Ravenman"));
    QCOMPARE(classes.LabelForCode(0x76), QStringLiteral("76 - Raven Man (Ares)"));
    QCOMPARE(classes.LabelForCode(0x65), QStringLiteral("65 - Dragoon (Fogel)"));
    QCOMPARE(classes.LabelForCode(0x66), QStringLiteral("66 - Knight (Ashe)"));
    // 31 characters is the length of "51 - Lord (Slice/Thunder Flare)", the longest label used in
    // codeForLabel_data.
    int longest = 0;
    for (int row = 0; row < classes.size(); ++row)
        longest = qMax(longest, int(classes.labelAt(row).size()));
    QCOMPARE(longest, 31);
}

void TestTables::numberLists()
{
    // numbers1To255 starts at 1, so code 0 has no label. numbers0To100 likewise has none for 101.
    QCOMPARE(numbers1To255().size(), 255);
    QCOMPARE(numbers1To255().labelAt(0), QStringLiteral("1"));
    QCOMPARE(numbers1To255().LabelForCode(0), QString());
    QCOMPARE(numbers0To255().size(), 256);
    QCOMPARE(numbers0To255().LabelForCode(255), QStringLiteral("255"));
    QCOMPARE(numbers0To100().size(), 101);
    QCOMPARE(numbers0To100().LabelForCode(101), QString());
    QCOMPARE(numbers0To15().size(), 16);
    int value = 0;
    // Labels are plain decimal, so "007" matches no row and value keeps its preset 0.
    numbers0To255().CodeForLabel(QStringLiteral("007"), value);
    QCOMPARE(value, 0); // no leading zeros in the lists
}

void TestTables::stages()
{
    QCOMPARE(StageTable().size(), 30);
    // StageIndex gives the row of an exact, case-sensitive name and -1 when no name matches.
    QCOMPARE(StageIndex(QStringLiteral("Castle Of Warren")), 0);
    QCOMPARE(StageIndex(QStringLiteral("Temple Shalina")), 24);
    QCOMPARE(StageIndex(QStringLiteral("Organa")), 26);
    QCOMPARE(StageIndex(QStringLiteral("Dragon's Heaven")), 29);
    QCOMPARE(StageIndex(QStringLiteral("Anywhere Jack")), -1);
    QCOMPARE(StageIndex(QStringLiteral("castle of warren")), -1);
}

void TestTables::sharedModel()
{
    // One model per table, listing the labels in table order with the codes beside them.
    QAbstractItemModel* model = UnitClassTable().model();
    // Repeated calls return the same pointer, so every view of one table shares one model.
    QCOMPARE(model, UnitClassTable().model());
    QVERIFY(model != ListClassTable().model());
    QCOMPARE(model->rowCount(), 126);
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("FF - Nothing"));
    // The code sits in Qt::UserRole of the same index that shows the label.
    QCOMPARE(model->index(0, 0).data(Qt::UserRole).toInt(), 0xFF);
    QCOMPARE(model->index(125, 0).data().toString(), QStringLiteral("7D - Devil (Galf)"));
}

QUARVEL_TEST_MAIN(TestTables)
#include "tst_tables.moc"
