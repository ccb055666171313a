/*
 * Tests the enemy formations editor against both releases by driving its lists and chart, then
 * checking the image bytes underneath. Each stage owns a block of eleven-byte group records: ten
 * groups, or twelve for stage 24. The tests trace a selection from the stage list through the
 * group list to the eleven value lists, and a choice back to exactly one byte at block + 11 ×
 * group + field. Most tests build a `Window` over a fixture sized by `sizeFor`, select a stage
 * before a group, and finish by comparing the whole image with the starting bytes to prove that
 * only intended writes happened.
 */
#include "core/classtables.h"
#include "formations/enemyformationswindow.h"
#include "formations/formationtables.h"
#include "formations/grouprecord.h"
#include "formations/formationchart.h"
#include "gamefacts.h"
#include "testsupport.h"

#include <QGroupBox>
#include <QLabel>
#include <QRandomGenerator>

using namespace TestSupport;

// Lets a pointer to a layout travel through a QTest data column, so one test body can run once per
// release.
Q_DECLARE_METATYPE(const EnemyFormationsLayout*)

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

// Object names of the eleven value lists; entry i edits byte i of a group record and is read
// through `kTables[i]`, so the three arrays must stay in the same order.
const QStringList kLists = {"cboLeaderLvl", "cboLeaderClass", "cboUnitALvl", "cboUnitAClass", "cboUnitBLvl", "cboUnitBClass",
                            "cboFormation", "cboTactics",     "cboUnk1",     "cboUnk2",       "cboQty"};

// The first group of each stage of a release, and how many groups it has: the game's facts.
qint64 blockOf(const EnemyFormationsLayout* layout, int stage)
{
    // Picks the release's table of block starts and indexes it by stage 0..29; a stage outside
    // that range is not checked here.
    return (layout->release == Release::Psx ? GameFacts::EnemyBlocksPsx : GameFacts::EnemyBlocksSnes)[stage];
}
int groupsOf(int stage)
{
    return stage == 24 ? 12 : 10; // Temple Shalina has twelve
}

// The image reaches just past the last group of the last stage.
qint64 sizeFor(const EnemyFormationsLayout& layout)
{
    // Ten groups of eleven bytes, then the two bytes that follow a PlayStation block. For SNES
    // this is 0x2E631 + 112, which leaves the same two spare bytes.
    return blockOf(&layout, 29) + 110 + 2;
}

// Adds stage and group selection helpers by list name to the shared editor harness, whose
// `window`, `image` and `document` the tests reach directly.
struct Window : Editor<EnemyFormationsWindow, EnemyFormationsLayout>
{
    using Editor::Editor;
    bool stage(const QString& name) { return choose(list(QStringLiteral("cboSelectStage")), name); }
    bool group(const QString& name) { return choose(list(QStringLiteral("cboSelectUnit1")), name); }
    QGroupBox* frame() { return window.findChild<QGroupBox*>(QStringLiteral("fraGroup")); }
    // What the lists show, through their own tables, for the group at `offset`.
    void expectGroup(qint64 offset)
    {
        // Walks field i of the record, with byte offset + i, beside list i and its table. A list
        // hidden or disabled fails with its name shown.
        for (int i = 0; i < kLists.size(); ++i) {
            QComboBox* shown = list(kLists[i]);
            const int byte = image.byteAt(offset + i);
            // The row the list should show is found from the raw byte through the same table the
            // editor uses, so unlabelled codes are handled the same way on both sides.
            const int row = kTables[i]->rowOfCode(byte);
            QVERIFY2(shown->isVisible() && shown->isEnabled(), qPrintable(kLists[i]));
            QCOMPARE(shown->currentIndex(), row);
        }
    }
};

} // namespace

// Each slot that ends in `_data` supplies rows to the slot of the same name without it.
class TestEnemyFormations : public QObject
{
    Q_OBJECT
private slots:
    void controls();
    void chartTable();
    void stageBlocks_data();
    void stageBlocks();
    void groupsOfAStage_data();
    void groupsOfAStage();
    void group11And12OnlyOnTempleShalina_data();
    void group11And12OnlyOnTempleShalina();
    void writesOneByte_data();
    void writesOneByte();
    void everyChoiceStaysInItsGroup_data();
    void everyChoiceStaysInItsGroup();
    void selectingNeverWrites_data();
    void selectingNeverWrites();
    void groupBeyondTheImageIsRefused();
    void chartMarksAndChoosesTheFormation();

private:
    // Shared data for slots that run once per release: one row for each of the two layouts.
    void releases();
};

void TestEnemyFormations::releases()
{
    QTest::addColumn<const EnemyFormationsLayout*>("layout");
    QTest::newRow("PlayStation") << &EnemyFormationsPsx;
    QTest::newRow("SNES") << &EnemyFormationsSnes;
}

void TestEnemyFormations::controls()
{
    // A 64-byte image is enough here because no stage is ever selected, so no group record is
    // read.
    Window w(EnemyFormationsPsx, fixture(64));
    w.window.show();
    QCOMPARE(w.window.objectName(), QStringLiteral("frmEnemyFormations"));
    QCOMPARE(w.window.windowTitle(), QStringLiteral("Enemy Formations"));
    QCOMPARE(items(w.list("cboSelectStage")), StageTable());
    QCOMPARE(w.list("cboSelectStage")->currentIndex(), -1);
    QComboBox* groups = w.list("cboSelectUnit1");
    // With no stage chosen, the group list and the field frame stay hidden, while every caption
    // below is already visible.
    QVERIFY(!groups->isVisible());
    // All twelve group names are always listed, including for ten-group stages;
    // `group11And12OnlyOnTempleShalina` covers choosing the extra two there.
    QCOMPARE(items(groups), (QStringList{"Group 1 (Boss)", "Group 2", "Group 3", "Group 4", "Group 5", "Group 6", "Group 7",
                                         "Group 8", "Group 9", "Group 10", "Group 11 (Boss)", "Group 12 (Boss)"}));
    QVERIFY(!w.frame()->isVisible());
    const QList<std::pair<const char*, const char*>> captions = {
        {"lblStage1Group1LeaderLvl", "Leader Level:"}, {"lblStage1Group1LeaderClass", "Leader Class:"},
        {"lblStage1Group1UnitALvl", "Unit A Level:"},   {"lblStage1Group1UnitAClass", "Unit A Class:"},
        {"lblStage1Group1UnitBLvl", "Unit B Level:"},   {"lblStage1Group1UnitBClass", "Unit B Class:"},
        {"lblStage1Group1Formation", "Formation:"},     {"lblStage1Group1Tactics", "Tactics:"},
        {"lblStage1Group1Unk1", "???:"},                {"lblStage1Group1Unk2", "???:"},
        {"lblStage1Group1Quantity", "Quantity:"},       {"lblFormations", "Formations"},
    };
    for (const auto& [name, caption] : captions) {
        auto* label = w.window.findChild<QLabel*>(QString::fromLatin1(name));
        QVERIFY2(label && label->isVisible(), name);
        QCOMPARE(label->text(), QString::fromLatin1(caption));
    }
    QVERIFY(w.window.findChild<QWidget*>(QStringLiteral("FormationChart"))->isVisible());
    const QStringList levels = numbers1To255().labels();
    const QStringList bytes = numbers0To255().labels();
    const QList<QStringList> expected = {levels, UnitClassTable().labels(), levels, UnitClassTable().labels(), levels,
                                         UnitClassTable().labels(), FormationCodeTable().labels(),
                                         TacticsTable().labels(), bytes, bytes, bytes};
    // The lists are not editable, so each byte can only take a value from its table.
    for (int i = 0; i < kLists.size(); ++i) {
        QVERIFY(!w.list(kLists[i])->isEditable());
        QCOMPARE(items(w.list(kLists[i])), expected[i]);
    }
    QCOMPARE(items(w.list("cboTactics")), (QStringList{"Best", "Strong", "Leader", "Weak", "None"}));
    // Twenty formation entries with "FF" last: one more than the nineteen chart diagrams that
    // `chartTable` checks.
    QCOMPARE(w.list("cboFormation")->count(), 20);
    QCOMPARE(w.list("cboFormation")->itemText(19), QStringLiteral("FF"));
}

void TestEnemyFormations::chartTable()
{
    // The chart as the game's formations are documented: back cell, front cell.
    const QList<std::pair<QString, QStringList>> documented = {
        {"00", {"- B", "L -", "- B", "A -", "- B"}}, {"01", {"- B", "A -", "- A", "L -", "- B"}},
        {"02", {"B B", "- -", "- A", "- -", "L B"}}, {"03", {"- A", "B -", "- L", "B -", "- A"}},
        {"04", {"- B", "A -", "- B", "L -", "- A"}}, {"05", {"A -", "- B", "L -", "- B", "A -"}},
        {"06", {"L B", "- -", "A B", "- -", "A -"}}, {"07", {"B A", "- -", "A -", "- B", "L -"}},
        {"08", {"A B", "- -", "L -", "- -", "A B"}}, {"09", {"B -", "- A", "B -", "- L", "B -"}},
        {"0A", {"A -", "- B", "- -", "- A", "L -"}}, {"0B", {"- A", "L -", "- -", "- B", "A -"}},
        {"0C", {"- B", "A -", "- -", "A -", "- L"}}, {"0D", {"A -", "- -", "L B", "- -", "A -"}},
        {"0E", {"- A", "B -", "- -", "- A", "L -"}}, {"0F", {"- B", "L -", "- -", "- B", "A -"}},
        {"10", {"- A", "L -", "- B", "B -", "- A"}}, {"11", {"A -", "- B", "B -", "- L", "A -"}},
        {"12", {"- B", "- -", "L -", "- -", "- A"}},
    };
    const QVector<FormationDiagram>& chart = formationDiagrams();
    QCOMPARE(chart.size(), documented.size());
    // Every diagram's code must show the same label as the formation list, such as "0A", and must
    // appear in the same order as the documented table.
    for (int i = 0; i < chart.size(); ++i) {
        QCOMPARE(FormationCodeTable().LabelForCode(chart[i].code), documented[i].first);
        QStringList rows;
        // Each row is two cells, back then front. For example, code 00's first row 'B' after '-'
        // reads "- B".
        for (const char* row : chart[i].rows)
            rows << QString(QLatin1Char(row[0])) + QLatin1Char(' ') + QLatin1Char(row[1]);
        QCOMPARE(rows, documented[i].second);
        // One leader in every formation.
        QCOMPARE(rows.join(QString()).count(QLatin1Char('L')), 1);
    }
}

void TestEnemyFormations::stageBlocks_data()
{
    // Groups are eleven bytes, so SNES blocks sit 110 (0x6E) apart. PlayStation blocks sit 112
    // (0x70) apart, except after stage 24, where both releases step 132 (0x84) for twelve groups.
    QTest::addColumn<int>("stage");
    QTest::addColumn<int>("groups");
    QTest::addColumn<qint64>("psx");
    QTest::addColumn<qint64>("snes");
    QTest::newRow("Castle Of Warren") << 0 << 10 << qint64(0x11D1DC) << qint64(0x2D9A5);
    QTest::newRow("Sharom Border") << 1 << 10 << qint64(0x11D24C) << qint64(0x2DA13);
    QTest::newRow("Sharom District") << 2 << 10 << qint64(0x11D2BC) << qint64(0x2DA81);
    QTest::newRow("Pogrom Forest") << 3 << 10 << qint64(0x11D32C) << qint64(0x2DAEF);
    QTest::newRow("Lake Jansenia") << 4 << 10 << qint64(0x11D39C) << qint64(0x2DB5D);
    QTest::newRow("Deneb's Garden") << 5 << 10 << qint64(0x11D40C) << qint64(0x2DBCB);
    QTest::newRow("Slums Of Zenobia") << 6 << 10 << qint64(0x11D47C) << qint64(0x2DC39);
    QTest::newRow("Island Avalon") << 7 << 10 << qint64(0x11D4EC) << qint64(0x2DCA7);
    QTest::newRow("Kastolatian Sea") << 8 << 10 << qint64(0x11D55C) << qint64(0x2DD15);
    QTest::newRow("Diaspola") << 9 << 10 << qint64(0x11D5CC) << qint64(0x2DD83);
    QTest::newRow("Kalbi Peninsula") << 10 << 10 << qint64(0x11D63C) << qint64(0x2DDF1);
    QTest::newRow("Valley Of Kastro") << 11 << 10 << qint64(0x11D6AC) << qint64(0x2DE5F);
    QTest::newRow("Balmorian Ruins") << 12 << 10 << qint64(0x11D71C) << qint64(0x2DECD);
    QTest::newRow("City Of Malano") << 13 << 10 << qint64(0x11D78C) << qint64(0x2DF3B);
    QTest::newRow("Tundra") << 14 << 10 << qint64(0x11D7FC) << qint64(0x2DFA9);
    QTest::newRow("Antalia") << 15 << 10 << qint64(0x11D86C) << qint64(0x2E017);
    QTest::newRow("Temple Shangrila") << 16 << 10 << qint64(0x11D8DC) << qint64(0x2E085);
    QTest::newRow("Fort Allamoot") << 17 << 10 << qint64(0x11D94C) << qint64(0x2E0F3);
    QTest::newRow("Dalmuhd Desert") << 18 << 10 << qint64(0x11D9BC) << qint64(0x2E161);
    QTest::newRow("Ryhan Sea") << 19 << 10 << qint64(0x11DA2C) << qint64(0x2E1CF);
    QTest::newRow("Fort Shulamana") << 20 << 10 << qint64(0x11DA9C) << qint64(0x2E23D);
    QTest::newRow("Shrine Of Kulyn") << 21 << 10 << qint64(0x11DB0C) << qint64(0x2E2AB);
    QTest::newRow("City Of Xanadu") << 22 << 10 << qint64(0x11DB7C) << qint64(0x2E319);
    QTest::newRow("Zeteginea") << 23 << 10 << qint64(0x11DBEC) << qint64(0x2E387);
    QTest::newRow("Temple Shalina") << 24 << 12 << qint64(0x11DC5C) << qint64(0x2E3F5);
    QTest::newRow("Muspelm") << 25 << 10 << qint64(0x11DCE0) << qint64(0x2E479);
    QTest::newRow("Organa") << 26 << 10 << qint64(0x11DD50) << qint64(0x2E4E7);
    QTest::newRow("Shiguld") << 27 << 10 << qint64(0x11DDC0) << qint64(0x2E555);
    QTest::newRow("Antanjyl") << 28 << 10 << qint64(0x11DE30) << qint64(0x2E5C3);
    QTest::newRow("Dragon's Heaven") << 29 << 10 << qint64(0x11DEA0) << qint64(0x2E631);
}

void TestEnemyFormations::stageBlocks()
{
    QFETCH(int, stage);
    QFETCH(int, groups);
    QFETCH(qint64, psx);
    QFETCH(qint64, snes);
    QCOMPARE(EnemyFormationsPsx.block(stage), psx);
    QCOMPARE(EnemyFormationsSnes.block(stage), snes);
    QCOMPARE(EnemyFormationsLayout::groups(stage), groups);
    // Every PlayStation block starts on a four-byte boundary; the two spare bytes per ten-group
    // block keep that true.
    QCOMPARE(psx % 4, qint64(0));
}

void TestEnemyFormations::groupsOfAStage_data()
{
    QTest::addColumn<const EnemyFormationsLayout*>("layout");
    QTest::addColumn<QString>("stage");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<qint64>("offset");
    QTest::newRow("SNES, first group") << &EnemyFormationsSnes << "Castle Of Warren" << "Group 1 (Boss)" << "Boss" << qint64(0x2D9A5);
    QTest::newRow("SNES, group 2") << &EnemyFormationsSnes << "Castle Of Warren" << "Group 2" << "Group 2" << qint64(0x2D9B0);
    QTest::newRow("SNES, last group") << &EnemyFormationsSnes << "Dragon's Heaven" << "Group 10" << "Group 10" << qint64(0x2E631 + 99);
    QTest::newRow("SNES, Shalina 12") << &EnemyFormationsSnes << "Temple Shalina" << "Group 12 (Boss)" << "Group 12 (Boss)" << qint64(0x2E46E);
    QTest::newRow("SNES, Shalina 11") << &EnemyFormationsSnes << "Temple Shalina" << "Group 11 (Boss)" << "Group 11 (Boss)" << qint64(0x2E463);
    QTest::newRow("PlayStation, first group") << &EnemyFormationsPsx << "Castle Of Warren" << "Group 1 (Boss)" << "Boss" << qint64(0x11D1DC);
    QTest::newRow("PlayStation, group 10") << &EnemyFormationsPsx << "Castle Of Warren" << "Group 10" << "Group 10" << qint64(0x11D1DC + 99);
    QTest::newRow("PlayStation, last group") << &EnemyFormationsPsx << "Dragon's Heaven" << "Group 10" << "Group 10" << qint64(0x11DEA0 + 99);
    QTest::newRow("PlayStation, Shalina 12") << &EnemyFormationsPsx << "Temple Shalina" << "Group 12 (Boss)" << "Group 12 (Boss)" << qint64(0x11DCD5);
}

void TestEnemyFormations::groupsOfAStage()
{
    QFETCH(const EnemyFormationsLayout*, layout);
    QFETCH(QString, stage);
    QFETCH(QString, group);
    QFETCH(QString, caption);
    QFETCH(qint64, offset);
    // A seeded random image, so every group holds distinct, repeatable bytes and a wrong offset
    // shows as a wrong row.
    const QByteArray bytes = randomFixture(sizeFor(*layout), 41);
    Window w(*layout, bytes);
    w.window.show();
    QVERIFY(w.stage(stage));
    QVERIFY(w.list("cboSelectUnit1")->isVisible());
    QCOMPARE(w.list("cboSelectUnit1")->currentText(), QStringLiteral("Group 1 (Boss)"));
    // Group 1's frame title is the short "Boss", unlike its list text; groups 11 and 12 keep their
    // full names as the title.
    QCOMPARE(w.frame()->title(), QStringLiteral("Boss"));
    w.expectGroup(blockOf(layout, StageIndex(stage)));
    QVERIFY(w.group(group));
    QVERIFY(w.frame()->isVisible());
    QCOMPARE(w.frame()->title(), caption);
    // The frame's "index" property is the group's position in the name list, for example 11 for
    // "Group 12 (Boss)".
    QCOMPARE(w.frame()->property("index").toInt(), enemyGroupNames().indexOf(group));
    // Offsets in the data rows are block + 11 × (group − 1). For example, SNES Shalina 12 is
    // 0x2E3F5 + 121 = 0x2E46E.
    w.expectGroup(offset);
    if (group == QLatin1String("Group 12 (Boss)")) // right before the next stage's block
        QCOMPARE(offset + 11, blockOf(layout, 25));
    // Choosing a stage again, even the same one, returns to its first group.
    QVERIFY(w.stage(stage));
    QCOMPARE(w.list("cboSelectUnit1")->currentText(), QStringLiteral("Group 1 (Boss)"));
    QCOMPARE(w.frame()->title(), QStringLiteral("Boss"));
    // Selecting stages and groups must leave every byte as it was.
    QCOMPARE(w.image.bytes(), bytes);
}

void TestEnemyFormations::group11And12OnlyOnTempleShalina_data()
{
    releases();
}

void TestEnemyFormations::group11And12OnlyOnTempleShalina()
{
    QFETCH(const EnemyFormationsLayout*, layout);
    const QByteArray bytes = randomFixture(sizeFor(*layout), 42);
    Window w(*layout, bytes);
    w.window.show();
    for (const QString& stage : {QStringLiteral("Muspelm"), QStringLiteral("Castle Of Warren")}) {
        for (int group : {11, 12}) {
            QVERIFY(w.stage(stage));
            // Starting from Group 5 makes the fallback to Group 1 visible as a change.
            QVERIFY(w.group(QStringLiteral("Group 5")));
            // Scripted to answer the one expected message box with Ok. The checks below require
            // exactly one box, and no unexpected one.
            ModalScript script;
            script.button(QMessageBox::Ok);
            QVERIFY(w.group(QStringLiteral("Group %1 (Boss)").arg(group)));
            QCOMPARE(script.unexpected(), 0);
            QCOMPARE(script.seen().size(), 1);
            QCOMPARE(script.seen().at(0).text, QStringLiteral("This stage does not have a Group %1").arg(group));
            QCOMPARE(script.seen().at(0).title, QStringLiteral("Quarvel"));
            QCOMPARE(script.seen().at(0).icon, QMessageBox::NoIcon);
            QCOMPARE(script.seen().at(0).buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            QCOMPARE(w.list("cboSelectUnit1")->currentText(), QStringLiteral("Group 1 (Boss)"));
            QCOMPARE(w.frame()->title(), QStringLiteral("Boss"));
            // After the refusal, the lists show stage's first group again, not the group it was
            // on.
            w.expectGroup(blockOf(layout, StageIndex(stage)));
        }
    }
    QCOMPARE(w.image.bytes(), bytes);
}

void TestEnemyFormations::writesOneByte_data()
{
    QTest::addColumn<const EnemyFormationsLayout*>("layout");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("value");
    for (const EnemyFormationsLayout* layout : {&EnemyFormationsPsx, &EnemyFormationsSnes}) {
        const char* release = layout == &EnemyFormationsPsx ? "PlayStation" : "SNES";
        // Each row gives a list, an item, the field's byte within the record and the byte the item
        // must write. For example, "None" in the tactics list writes 0xFF at byte 7.
        QTest::addRow("%s, tactics None", release) << layout << "cboTactics" << "None" << 7 << 0xFF;
        QTest::addRow("%s, formation FF", release) << layout << "cboFormation" << "FF" << 6 << 0xFF;
        QTest::addRow("%s, quantity 0", release) << layout << "cboQty" << "0" << 10 << 0x00;
        QTest::addRow("%s, unit B nothing", release) << layout << "cboUnitBClass" << "FF - Nothing" << 5 << 0xFF;
        QTest::addRow("%s, leader level 255", release) << layout << "cboLeaderLvl" << "255" << 0 << 0xFF;
        QTest::addRow("%s, unk2 17", release) << layout << "cboUnk2" << "17" << 9 << 17;
    }
}

void TestEnemyFormations::writesOneByte()
{
    QFETCH(const EnemyFormationsLayout*, layout);
    QFETCH(QString, list);
    QFETCH(QString, item);
    QFETCH(int, offset);
    QFETCH(int, value);
    // Every byte starts as 0x05, which differs from each value written, so every write shows up as
    // a difference.
    const QByteArray bytes = fixture(sizeFor(*layout), {}, '\x05');
    // Stage 0 group 1, Temple Shalina group 12, and the last group of the last stage. A fresh
    // window over the same bytes each time keeps one write per check.
    for (const auto& [stage, group] : {std::pair{0, 0}, std::pair{24, 11}, std::pair{29, 9}}) {
        Window w(*layout, bytes);
        QVERIFY(w.stage(StageTable().at(stage)));
        QVERIFY(w.group(enemyGroupNames().at(group)));
        QVERIFY(choose(w.list(list), item));
        // For example, Temple Shalina's group 12 tactics byte is block + 121 + 7.
        const qint64 at = blockOf(layout, stage) + 11 * group + offset;
        QCOMPARE(differences(bytes, w.image.bytes()), QVector<qint64>{at});
        QCOMPARE(w.image.byteAt(at), value);
    }
}

void TestEnemyFormations::everyChoiceStaysInItsGroup_data()
{
    releases();
}

void TestEnemyFormations::everyChoiceStaysInItsGroup()
{
    QFETCH(const EnemyFormationsLayout*, layout);
    const QByteArray bytes = randomFixture(sizeFor(*layout), 43);
    Window w(*layout, bytes);
    // A fixed seed makes the chosen rows, and any failure, repeatable.
    QRandomGenerator random(44);
    for (int stage = 0; stage < 30; ++stage) {
        QVERIFY(w.stage(StageTable().at(stage)));
        for (int group = 0; group < groupsOf(stage); ++group) {
            QVERIFY(w.group(enemyGroupNames().at(group)));
            const qint64 first = blockOf(layout, stage) + 11 * group;
            const QByteArray before = w.image.bytes();
            for (const QString& name : kLists)
                QVERIFY(chooseRow(w.list(name), random.bounded(w.list(name)->count())));
            for (qint64 at : differences(before, w.image.bytes()))
                QVERIFY2(at >= first && at <= first + 10, qPrintable(QString::number(at, 16)));
        }
        // The two bytes after a PlayStation ten-group block are never written.
        if (layout == &EnemyFormationsPsx && stage != 24)
            QCOMPARE(w.image.bytes().mid(blockOf(layout, stage) + 110, 2), bytes.mid(blockOf(layout, stage) + 110, 2));
    }
    // Bytes before the first block and after the last group must be untouched.
    QCOMPARE(w.image.bytes().mid(0, blockOf(layout, 0)), bytes.mid(0, blockOf(layout, 0)));
    QCOMPARE(w.image.bytes().mid(blockOf(layout, 29) + 110), bytes.mid(blockOf(layout, 29) + 110));
}

void TestEnemyFormations::selectingNeverWrites_data()
{
    releases();
}

void TestEnemyFormations::selectingNeverWrites()
{
    QFETCH(const EnemyFormationsLayout*, layout);
    const QByteArray bytes = randomFixture(sizeFor(*layout), 45);
    Window w(*layout, bytes);
    // Every stage and every group, the missing groups 11 and 12 too, then stage to stage
    // straight from Temple Shalina's group 12.
    for (int stage = 0; stage < 30; ++stage) {
        QVERIFY(w.stage(StageTable().at(stage)));
        for (int group = 11; group >= 0; --group) {
            ModalScript script;
            // Only groups past the stage's count raise a message. For stage 24 none do, so no
            // button is queued.
            if (group >= groupsOf(stage))
                script.button(QMessageBox::Ok);
            QVERIFY(w.group(enemyGroupNames().at(group)));
            QCOMPARE(script.unexpected(), 0);
        }
        QVERIFY(w.stage(QStringLiteral("Temple Shalina")));
        QVERIFY(w.group(QStringLiteral("Group 12 (Boss)")));
    }
    QCOMPARE(w.image.bytes(), bytes);
}

void TestEnemyFormations::groupBeyondTheImageIsRefused()
{
    // The SNES image ends inside group 4 of Temple Shalina.
    const qint64 size = GameFacts::EnemyBlocksSnes[24] + 11 * 3 + 5;
    // The size is 0x2E3F5 + 33 + 5 = 0x2E41B, so group 3 (ending at block + 32) fits, while only
    // five of group 4's eleven bytes are present.
    const QByteArray bytes = randomFixture(size, 46);
    Window w(EnemyFormationsSnes, bytes);
    w.window.show();
    QVERIFY(w.stage(QStringLiteral("Temple Shalina")));
    QVERIFY(w.group(QStringLiteral("Group 3")));
    {
        ModalScript script;
        script.button(QMessageBox::Ok);
        QVERIFY(w.group(QStringLiteral("Group 4")));
        QCOMPARE(script.unexpected(), 0);
        QCOMPARE(script.seen().at(0).icon, QMessageBox::Warning);
        QVERIFY(script.seen().at(0).text.contains(QStringLiteral("Group 4")));
        // 0x2E3F5 + 33 = 0x2E416 is where group 4 would start.
        QVERIFY(script.seen().at(0).informativeText.contains(QStringLiteral("0x2E416")));
        QVERIFY(!w.frame()->isVisible());
        QCOMPARE(w.list("cboSelectUnit1")->currentIndex(), -1);
        QVERIFY(chooseRow(w.list("cboQty"), 3)); // no record: nothing written
    }
    {
        ModalScript script;
        script.button(QMessageBox::Ok);
        // Muspelm's block starts at 0x2E479, past the image end, so choosing it is refused and
        // both selections are cleared.
        QVERIFY(w.stage(QStringLiteral("Muspelm")));
        QCOMPARE(script.unexpected(), 0);
        QVERIFY(!w.list("cboSelectUnit1")->isVisible());
        QCOMPARE(w.list("cboSelectStage")->currentIndex(), -1);
    }
    // Zeteginea's block at 0x2E387 lies wholly inside the image, so it opens normally after the
    // two refusals.
    QVERIFY(w.stage(QStringLiteral("Zeteginea")));
    QVERIFY(w.frame()->isVisible());
    QCOMPARE(w.image.bytes(), bytes);
}


void TestEnemyFormations::chartMarksAndChoosesTheFormation()
{
    // The chart marks the shown group's formation; a click on another chooses it, one step.
    const QByteArray bytes = fixture(sizeFor(EnemyFormationsPsx), {}, '\x05');
    Window w(EnemyFormationsPsx, bytes);
    auto* chart = w.window.findChild<FormationChart*>();
    // No group is shown yet, so no formation is marked.
    QCOMPARE(chart->marked(), -1);
    QVERIFY(w.stage(StageTable().at(0)));
    QVERIFY(w.group(enemyGroupNames().at(0)));
    // The fill byte 0x05 is also group 1's formation byte, so the chart marks formation 0x05.
    QCOMPARE(chart->marked(), 0x05);
    QTest::mouseClick(chart, Qt::LeftButton, {}, chart->gridOf(0x0A).center());
    // Byte 6 of the record is the formation, matching `cboFormation` in `kLists`.
    const qint64 at = GameFacts::EnemyBlocksPsx[0] + 6;
    QCOMPARE(differences(bytes, w.image.bytes()), QVector<qint64>{at});
    QCOMPARE(w.image.byteAt(at), 0x0A);
    QCOMPARE(w.list(QStringLiteral("cboFormation"))->currentText(), QStringLiteral("0A"));
    QCOMPARE(chart->marked(), 0x0A);
    // The click makes a single history step, so one undo brings back 0x05 and its mark.
    QCOMPARE(w.document.history().count(), 1);
    w.document.undo();
    QCOMPARE(chart->marked(), 0x05);
}

QUARVEL_TEST_MAIN(TestEnemyFormations)
#include "tst_enemyformations.moc"
