/*
 * Checks two kinds of lookup table with Qt's data-driven tests: each `_data` function fills rows
 * and its twin fetches them by column name. Label tables map a one-byte code to a label that
 * begins with the code in two upper-case hex digits (such as "13 - "), and back again. Name tables
 * map a fixed-width group of bytes to a name, and back again. The checks cover row counts, which
 * codes carry a label, round trips, uniqueness and order, plus the names that only the PlayStation
 * animation table has.
 */
#include "stats/statstables.h"
#include "testsupport.h"

namespace {
// The name a table shows for a byte group, or nothing.
QString nameFor(const NameTable& table, const QByteArray& bytes)
{
    // A negative row means no group matched, and the empty string then stands for "no name", which
    // `nameLookups` expects for unknown bytes.
    const int row = table.rowForBytes(bytes);
    return row < 0 ? QString() : table.names().at(row);
}
} // namespace

class TestStatsTables : public QObject
{
    Q_OBJECT
private slots:
    void labelTables_data();
    void labelTables();
    void labelLookups_data();
    void labelLookups();
    void nameTables_data();
    void nameTables();
    void nameLookups_data();
    void nameLookups();
    void namesOfOneReleaseOnly();
};

// Without these declarations `QTest::addColumn` and `QFETCH` cannot carry table pointers in a row.
Q_DECLARE_METATYPE(const LabelTable*)
Q_DECLARE_METATYPE(const NameTable*)

void TestStatsTables::labelTables_data()
{
    QTest::addColumn<const LabelTable*>("table");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("codes"); // the codes with a label, when not 0..rows-1
    // An empty code list means every code from 0 to 255 has a label, matching the 256 rows.
    QTest::newRow("BattleAttackTable") << &BattleAttackTable() << 256 << QList<int>{};
    QList<int> formation;
    for (int code = 0; code <= 0x47; ++code)
        formation << code;
    // Codes 0x00 to 0x47 are 72 codes, and 0xFF makes 73, the table's row count.
    QTest::newRow("FormationAttackTable") << &FormationAttackTable() << 73 << (formation << 0xFF);
    QList<int> icons;
    for (int code = 0; code <= 0x33; ++code)
        icons << code;
    // Codes 0x00 to 0x33 are 52 codes, and the five listed after them make 57.
    QTest::newRow("UnitIconTable") << &UnitIconTable() << 57 << (icons << 0x37 << 0x38 << 0x3E << 0x3F << 0x40);
    QTest::newRow("MoveTypeTable") << &MoveTypeTable() << 10 << QList<int>{};
}

void TestStatsTables::labelTables()
{
    QFETCH(const LabelTable*, table);
    QFETCH(int, rows);
    QFETCH(QList<int>, codes);
    // The list is expanded here, so MoveTypeTable with 10 rows expects codes 0 to 9.
    if (codes.isEmpty())
        for (int code = 0; code < rows; ++code)
            codes << code;
    QCOMPARE(table->size(), rows);
    QList<int> labelled;
    // All 256 byte values are tried, so a code outside the table must give an empty label rather
    // than a neighbour's.
    for (int code = 0; code < 256; ++code) {
        const QString label = table->LabelForCode(code);
        if (label.isEmpty())
            continue;
        labelled << code;
        // For code 0x13 the expected prefix is "13 - ", built by zero-padding to two hex digits
        // and upper-casing.
        QVERIFY(label.startsWith(QStringLiteral("%1 - ").arg(code, 2, 16, QLatin1Char('0')).toUpper()));
        int back = -1;
        // The -1 preset makes a lookup that writes nothing fail the comparison below.
        table->CodeForLabel(label, back);
        QCOMPARE(back, code);
    }
    // The codes are gathered in ascending order, so the expected list must be ascending too.
    QCOMPARE(labelled, codes);
    // Strictly rising codes mean the rows are sorted by code and no code appears twice.
    for (int row = 1; row < table->size(); ++row)
        QVERIFY(table->codeAt(row) > table->codeAt(row - 1));
}

void TestStatsTables::labelLookups_data()
{
    QTest::addColumn<const LabelTable*>("table");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("label");
    // An empty expected label means the code has none. Those rows check only that the lookup
    // returns empty.
    QTest::newRow("sleeping") << &BattleAttackTable() << 0x13 << "13 - SLEEPING";
    // 0xB4 and 0xB7 share their text, and their hex prefixes keep the two labels distinct for the
    // reverse lookup.
    QTest::newRow("justice B4") << &BattleAttackTable() << 0xB4 << "B4 - Justice Tarot";
    QTest::newRow("justice B7") << &BattleAttackTable() << 0xB7 << "B7 - Justice Tarot";
    QTest::newRow("battle FF") << &BattleAttackTable() << 0xFF << "FF - Unknown";
    QTest::newRow("battle 20") << &BattleAttackTable() << 0x20 << "20 - FIRE BALL";
    QTest::newRow("formation FF") << &FormationAttackTable() << 0xFF << "FF - BLANK";
    QTest::newRow("formation 48") << &FormationAttackTable() << 0x48 << "";
    QTest::newRow("formation FE") << &FormationAttackTable() << 0xFE << "";
    QTest::newRow("icon 34") << &UnitIconTable() << 0x34 << "";
    QTest::newRow("smiley") << &UnitIconTable() << 0x37 << "37 - Smiley Face";
    QTest::newRow("lord 26") << &UnitIconTable() << 0x26 << "26 - Lord";
    QTest::newRow("lord 27") << &UnitIconTable() << 0x27 << "27 - Lord";
    QTest::newRow("city") << &UnitIconTable() << 0x40 << "40 - City";
    QTest::newRow("move 09") << &MoveTypeTable() << 0x09 << "09 - Slow";
    QTest::newRow("move 0A") << &MoveTypeTable() << 0x0A << "";
    QTest::newRow("gender 04") << &GenderTable() << 0x04 << "04 - Special Character";
    QTest::newRow("gender 05") << &GenderTable() << 0x05 << "";
    QTest::newRow("leader 01") << &LeaderTable() << 0x01 << "Yes";
    QTest::newRow("leader 02") << &LeaderTable() << 0x02 << "";
}

void TestStatsTables::labelLookups()
{
    QFETCH(const LabelTable*, table);
    QFETCH(int, code);
    QFETCH(QString, label);
    QCOMPARE(table->LabelForCode(code), label);
    if (label.isEmpty())
        return;
    // A text that differs only in capitals or spaces matches nothing.
    for (const QString& near : {label.toLower(), label.toUpper() + QLatin1Char(' '), QString(label).replace(" - ", "  - ")}) {
        // A variant equal to the real label, such as the lower-case form of an all-lower-case
        // label, would match, so it is skipped.
        if (near == label)
            continue;
        // 0x5A is a marker: a lookup that fails must leave the out-parameter untouched.
        int value = 0x5A;
        table->CodeForLabel(near, value);
        QCOMPARE(value, 0x5A);
    }
}

void TestStatsTables::nameTables_data()
{
    QTest::addColumn<const NameTable*>("table");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("rows");
    QTest::newRow("AvatarTable") << &AvatarTable() << 2 << 50;
    QTest::newRow("AvatarSizeTable") << &AvatarSizeTable() << 2 << 13;
    QTest::newRow("SNES AnimationTable") << &SnesAnimationTable() << 4 << 39;
    QTest::newRow("PlayStation AnimationTable") << &PsxAnimationTable() << 4 << 44;
}

void TestStatsTables::nameTables()
{
    QFETCH(const NameTable*, table);
    QFETCH(int, width);
    QFETCH(int, rows);
    QCOMPARE(table->width(), width);
    QCOMPARE(table->size(), rows);
    QStringList unique = table->names();
    // `removeDuplicates` returns how many entries it dropped, so 0 proves every name is unique.
    QCOMPARE(unique.removeDuplicates(), 0);
    for (int row = 0; row < table->size(); ++row) {
        const QString name = table->names().at(row);
        QByteArray bytes(width, '\x77');
        // With unique names, `indexOf` finds this very row, so its bytes must equal the row's own.
        bytes = table->bytesAt(table->names().indexOf(name));
        QCOMPARE(bytes, table->bytesAt(row));
        // Every byte group belongs to its own name, but Sorcerer's, which reads Pumpkin.
        QCOMPARE(nameFor(*table, bytes), name == QLatin1String("Sorcerer") ? QStringLiteral("Pumpkin") : name);
    }
    // Only the PlayStation animation table is required to be in case-sensitive alphabetical order.
    if (table == &PsxAnimationTable()) {
        QStringList sorted = table->names();
        sorted.sort();
        QCOMPARE(table->names(), sorted);
    }
}

void TestStatsTables::nameLookups_data()
{
    QTest::addColumn<const NameTable*>("table");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("fighter") << &AvatarTable() << "Fighter" << QByteArray("\x01\x00", 2);
    QTest::newRow("diablo fire") << &AvatarTable() << "Diablo Head (Fire)" << QByteArray("\x48\x28", 2);
    QTest::newRow("dragoon") << &AvatarTable() << "Dragoon" << QByteArray("\x30\x31", 2);
    // Bytes that no row holds give an empty name, and the reverse check is skipped.
    QTest::newRow("no avatar") << &AvatarTable() << "" << QByteArray("\x00\x00", 2);
    QTest::newRow("special 2") << &AvatarSizeTable() << "Special 2" << QByteArray("\x00\x00", 2);
    QTest::newRow("large 6") << &AvatarSizeTable() << "Large 6" << QByteArray("\x80\xC2", 2);
    QTest::newRow("no size") << &AvatarSizeTable() << "" << QByteArray("\x40\x02", 2);
    QTest::newRow("SNES angel") << &SnesAnimationTable() << "Angel" << QByteArray("\xF7\xFB\xE9\xFB", 4);
    QTest::newRow("SNES wyvern") << &SnesAnimationTable() << "Wyvern" << QByteArray("\x15\xFC\x1B\xFC", 4);
    QTest::newRow("PlayStation pumpkin") << &PsxAnimationTable() << "Pumpkin" << QByteArray("\x88\x88\x88\x88", 4);
    QTest::newRow("PlayStation normal 1") << &PsxAnimationTable() << "Normal 1" << QByteArray("\x60\x60\x60\x60", 4);
    QTest::newRow("PlayStation wyvern") << &PsxAnimationTable() << "Wyvern" << QByteArray("\xCC\xE4\xCC\xE4", 4);
}

void TestStatsTables::nameLookups()
{
    QFETCH(const NameTable*, table);
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QCOMPARE(nameFor(*table, bytes), name);
    if (name.isEmpty())
        return;
    QByteArray found(bytes.size(), '\0');
    // The name's first row must give back exactly the bytes of the data row.
    found = table->bytesAt(table->names().indexOf(name));
    QCOMPARE(found, bytes);
}

void TestStatsTables::namesOfOneReleaseOnly()
{
    QByteArray bytes("\x01\x02\x03\x04", 4);
    QCOMPARE(SnesAnimationTable().names().indexOf(QStringLiteral("Octopus")), -1); // no such name
    bytes = PsxAnimationTable().bytesAt(PsxAnimationTable().names().indexOf(QStringLiteral("Sorcerer")));
    QCOMPARE(bytes, QByteArray("\x88\x88\x88\x88", 4));
    QCOMPARE(nameFor(PsxAnimationTable(), bytes), QStringLiteral("Pumpkin"));
    // 44 rows less 39 rows is 5, the count of names the loop below requires only on PlayStation.
    QCOMPARE(PsxAnimationTable().size() - SnesAnimationTable().size(), 5);
    for (const char* name : {"Dragoon", "Faerie", "Griffon", "Octopus", "Sorcerer"}) {
        QVERIFY(PsxAnimationTable().names().contains(QLatin1String(name)));
        QVERIFY(!SnesAnimationTable().names().contains(QLatin1String(name)));
    }
}

QUARVEL_TEST_MAIN(TestStatsTables)
#include "tst_statstables.moc"
