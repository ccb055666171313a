// Rules that change many fields at once: the grammar and its errors, the arithmetic, the
// Change Fields window with its preview, and quarvel edit.
#include "app/mainwindow.h"
#include "core/catalogue.h"
#include "files/example.h"
#include "gamefacts.h"
#include "rules/rule.h"
#include "testsupport.h"

#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTreeView>

using namespace TestSupport;

namespace {

// The neutral encounters of the PlayStation, from the game's facts: a record per stage of
// three slots of terrain, level and class.
constexpr qint64 kNeutrals = 0x11DF88;
// Offset of one byte of the encounter table: each stage takes 12 bytes, three slots of three bytes
// each. Stage 14, slot 1 (the second), part 1 gives kNeutrals + 168 + 3 + 1 = kNeutrals + 172.
qint64 slotByte(int stage, int slot, int part) // part: 0 terrain, 1 level, 2 class
{
    return kNeutrals + 12 * stage + 3 * slot + part;
}

// Every slot: terrain 0, level 10, class 0x05 (Black Knight); a few set apart.
QByteArray encounters()
{
    // Thirty stages of 12 bytes reach kNeutrals + 359, so every slotByte written below falls
    // inside this image.
    QByteArray image = fixture(0x11E300);
    // Level and class are set for all 90 slots, so the bytes that differ between stages are only
    // the four set apart afterwards.
    for (int stage = 0; stage < 30; ++stage)
        for (int slot = 0; slot < 3; ++slot) {
            image[slotByte(stage, slot, 1)] = 10;
            image[slotByte(stage, slot, 2)] = 0x05;
        }
    // The changes rows depend on these values. 254 lets += 2 pass 255 and be held there. 3 lets -=
    // 5 drop below the floor and be held at 1. 0 is a level with no label, so arithmetic on it is
    // skipped and counted as unlabeled.
    image[slotByte(14, 0, 1)] = char(254); // Tundra, slot 1: near the top
    image[slotByte(14, 1, 1)] = 3;         // Tundra, slot 2
    image[slotByte(14, 2, 1)] = 0;         // Tundra, slot 3: a level without a label
    // This is the only slot of class 0x03 in the image, so a rule matching "03 - Paladin" touches
    // just this byte.
    image[slotByte(3, 1, 2)] = 0x03;       // Pogrom Forest, slot 2: a Paladin
    return image;
}

const CatalogueTable& neutrals()
{
    // The table that every rule in changes() is parsed against.
    return *catalogueTable(Release::Psx, QStringLiteral("Neutral Encounters"));
}

// Replays an edit onto a copy of the image. Each run overwrites run.after.size() bytes at
// run.offset, so the size never changes. Runs apply in order, and a later run wins where two
// overlap. Tests diff this result against the original to see which bytes an edit touches, without
// going through a document.
QByteArray applied(QByteArray image, const Edit& edit)
{
    for (const Edit::Run& run : edit.runs())
        image.replace(run.offset, run.after.size(), run.after);
    return image;
}

} // namespace

// QtTest runs each private slot as a test. errors() and changes() run once per row that their
// _data slots add, so a new case is a new row, not a new slot.
class TestRules : public QObject
{
    Q_OBJECT
private slots:
    void errors_data();
    void errors();
    void changes_data();
    void changes();
    void divisionByAFieldHoldingZero();
    void previewIsWhatApplies();
    void window();
    void commandLineAgrees();
    void windowHelpsToWrite();
};

void TestRules::errors_data()
{
    // The table column lets a row name any table, though every current row uses Neutral
    // Encounters.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("error");
    const QString n = QStringLiteral("Neutral Encounters");
    // Columns count from 1 over the rule text. In "Level of Unit 1 ++ 5", "Level of Unit 1 " is 16
    // characters, so the operator is at column 17. In "Level of Unit 1 /= 0" the 0 is at column
    // 20. errors() matches only the start of a message, so a suggestion after it does not fail a
    // row.
    QTest::newRow("no such field") << n << "Levl of Unit 1 += 5" << "column 1: no field named Levl of Unit 1 in Neutral Encounters";
    QTest::newRow("no such operator") << n << "Level of Unit 1 ++ 5" << "column 17: expected =, +=, -=, *= or /= after Level of Unit 1";
    QTest::newRow("arithmetic on labels") << n << "Class of Unit 2 += 1" << "column 17: Class of Unit 2 is a list of labels: it takes only =";
    QTest::newRow("a number for a label") << n << "Class of Unit 2 = 5" << "column 19: Class of Unit 2 takes a label in double quotes";
    // A suggestion follows "did you mean"; the prefix match leaves its text open.
    QTest::newRow("no such label") << n << "Class of Unit 2 = \"Dragonn\"" << "column 19: no label \"Dragonn\" in Class of Unit 2; did you mean";
    QTest::newRow("division by 0") << n << "Level of Unit 1 /= 0" << "column 20: a division by 0";
    QTest::newRow("no condition") << n << "Level of Unit 1 += 5 where" << "column 27: expected a field of Neutral Encounters";
    QTest::newRow("no comparison") << n << "Level of Unit 1 += 5 where Level of Unit 1 << 3" << "column 45: expected a number, a label in double quotes or a field";
    QTest::newRow("an open quote") << n << "Class of Unit 2 = \"02 - Knight" << "column 19: this quote is not closed";
    QTest::newRow("something after") << n << "Level of Unit 1 += 5 now" << "column 22: expected \"where\", \"and\", \";\" or the end";
    QTest::newRow("an empty change") << n << "Level of Unit 1 += 5;;" << "column 22: expected a field";
    QTest::newRow("labels for a number") << n << "Level of Unit 1 = Class of Unit 1" << "column 19: Class of Unit 1 holds labels, not numbers";
    QTest::newRow("not a number") << n << "Level of Unit 1 = \"nan\"" << "column 19: Level of Unit 1 takes a number";
    QTest::newRow("infinity") << n << "Level of Unit 1 *= \"inf\"" << "column 20: Level of Unit 1 takes a number";
    QTest::newRow("too large to be a number") << n << "Level of Unit 1 = \"1e999\"" << "column 19: Level of Unit 1 takes a number";
    QTest::newRow("nan written bare") << n << "Level of Unit 1 = nan" << "column 19: Level of Unit 1 takes a number; nan is none";
    // Four hundred nines overflow any number type. The row checks only that the error points at
    // column 19 and starts quoting the digits.
    QTest::newRow("too many digits") << n << "Level of Unit 1 = " + QString(400, QLatin1Char('9')) << "column 19: 999";
    // "where" must stand as its own word. Glued to the field name it is not recognised, and the
    // error points at column 22, where it begins.
    QTest::newRow("where glued to a field") << n << "Level of Unit 1 += 5 whereLevel of Unit 1 < 3" << "column 22: expected \"where\"";
    QTest::newRow("record without contains") << n << "Level of Unit 1 = 5 where record \"x\"" << "column 34: expected contains after record";
}

// Each row must fail to parse and fill the error. When the start of the message differs, QVERIFY2
// prints the whole message that was produced.
void TestRules::errors()
{
    QFETCH(QString, table);
    QFETCH(QString, rule);
    QFETCH(QString, error);
    Rule::Error found;
    QVERIFY(!Rule::parse(*catalogueTable(Release::Psx, table), rule, &found));
    QVERIFY2(found.text().startsWith(error), qPrintable(found.text()));
}

void TestRules::changes_data()
{
    // The status column holds four counts separated by spaces, read in changes() in this order:
    // fields changed, records touched, values held to the field's range, and fields skipped for
    // lacking a label.
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QVector<qint64>>("bytes");    // the bytes that change
    QTest::addColumn<QByteArray>("values");         // and what they become
    QTest::addColumn<QString>("status");            // records, held, unlabeled
    // Level bytes of the three slots of one stage. Only the "every stage" row uses it, and only as
    // a non-empty placeholder.
    const auto levels = [](int stage) {
        return QVector<qint64>{slotByte(stage, 0, 1), slotByte(stage, 1, 1), slotByte(stage, 2, 1)};
    };
    // Tundra slot 1 holds 254, and 254 + 2 = 256 is held to 255 (0xFF) and counted as held. The
    // field name ("Of") and the record text ("tundra") both match whatever their case.
    QTest::newRow("+= held to 255, a level 0 left alone")
        << "Level Of Unit 1 += 2 where record contains \"tundra\"" << QVector<qint64>{slotByte(14, 0, 1)}
        << QByteArray("\xFF") << "1 1 1 0";
    // Slot 2 holds 3, and 3 - 5 = -2 is held to 1, not 0. "contains" followed directly by the
    // quote still parses.
    QTest::newRow("-= held to 1, a quote right after contains") << "Level of Unit 2 -= 5 where record contains\"Tundra\"" << QVector<qint64>{slotByte(14, 1, 1)}
                                  << QByteArray("\x01") << "1 1 1 0";
    // 3 × 1.5 = 4.5 rounds away from zero to 5, which is in range, so nothing is held.
    QTest::newRow("*= rounds half away from zero") << "Level of Unit 2 *= 1.5 where record contains \"Tundra\""
                                                   << QVector<qint64>{slotByte(14, 1, 1)} << QByteArray("\x05") << "1 1 0 0";
    // In decimal, 50 × 1.15 = 57.5 exactly, which rounds to 58 (0x3A). As a double, 1.15 is stored
    // slightly below itself, so a product of doubles lands just under 57.5 and rounds to 57.
    QTest::newRow("*= rounds the decimal product") << "Level of Unit 2 = 50 where record contains \"Tundra\"; "
                                                      "Level of Unit 2 *= 1.15 where record contains \"Tundra\""
                                                   << QVector<qint64>{slotByte(14, 1, 1)} << QByteArray("\x3A") << "1 1 0 0";
    // 30 × 2.05 = 61.5 rounds to 62 (0x3E). 2.05 is another factor that a double stores just below
    // its decimal value.
    QTest::newRow("*= 2.05 too") << "Level of Unit 2 = 30 where record contains \"Tundra\"; "
                                    "Level of Unit 2 *= 2.05 where record contains \"Tundra\""
                                 << QVector<qint64>{slotByte(14, 1, 1)} << QByteArray("\x3E") << "1 1 0 0";
    // 3 / 4 = 0.75 rounds to 1, which is inside the range, so nothing counts as held.
    QTest::newRow("/= rounds too") << "Level of Unit 2 /= 4 where record contains \"Tundra\""
                                   << QVector<qint64>{slotByte(14, 1, 1)} << QByteArray("\x01") << "1 1 0 0";
    // Slot 3 holds level 0, which has no label. += leaves it alone, so no field or record changes
    // and one field is counted as unlabeled.
    QTest::newRow("no label: left alone") << "Level of Unit 3 += 1 where record contains \"Tundra\"" << QVector<qint64>{}
                                          << QByteArray() << "0 0 0 1";
    // = does not read the old value, so the same unlabeled level is overwritten with 7.
    QTest::newRow("= on a level without a label") << "Level of Unit 3 = 7 where record contains \"Tundra\""
                                                  << QVector<qint64>{slotByte(14, 2, 1)} << QByteArray("\x07") << "1 1 0 0";
    // The condition selects the one Paladin slot (stage 3, slot 2). The assigned label "02 -
    // Knight" is stored as the byte 2.
    QTest::newRow("a label, where a label is") << "Class of Unit 2 = \"02 - Knight\" where Class of Unit 2 = \"03 - Paladin\""
                                               << QVector<qint64>{slotByte(3, 1, 2)} << QByteArray("\x02") << "1 1 0 0";
    // A field name matches in any case. A label may be given by its name alone ("Knight") or its
    // number alone ("05"). Every other slot holds 0x05, so != leaves only the Paladin.
    QTest::newRow("a label by its name, and !=") << "class of unit 2 = \"Knight\" where Class of Unit 2 != \"05\""
                                                 << QVector<qint64>{slotByte(3, 1, 2)} << QByteArray("\x02") << "1 1 0 0";
    // A label may be written as a hex number ("0x06"). contains on a label field matches part of
    // the label's text without regard to case.
    QTest::newRow("contains") << "Class of Unit 2 = \"0x06\" where Class of Unit 2 contains \"paladin\""
                              << QVector<qint64>{slotByte(3, 1, 2)} << QByteArray("\x06") << "1 1 0 0";
    // Copies slot 2's level (3) into slot 1 of the same record.
    QTest::newRow("another field's value") << "Level of Unit 1 = Level of Unit 2 where record contains \"Tundra\""
                                           << QVector<qint64>{slotByte(14, 0, 1)} << QByteArray("\x03") << "1 1 0 0";
    // Changes separated by ; run in order, each on the result of the ones before. The first sets
    // slot 2 to 10, so the second's >= 10 holds and gives 11 (0x0B).
    QTest::newRow("; a later change sees the earlier")
        << "Level of Unit 2 = 10 where record contains \"Tundra\"; Level of Unit 2 += 1 where Level of Unit 2 >= 10 and record contains \"Tundra\""
        << QVector<qint64>{slotByte(14, 1, 1)} << QByteArray("\x0B") << "1 1 0 0";
    // Stage 0's slot 1 holds 10, which passes all three comparisons; "Castle" selects that stage.
    QTest::newRow("< and > and <=") << "Level of Unit 1 = 9 where Level of Unit 1 < 11 and Level of Unit 1 > 9 and Level of Unit 1 <= 10 and record contains \"Castle\""
                                    << QVector<qint64>{slotByte(0, 0, 1)} << QByteArray("\x09") << "1 1 0 0";
    // All 30 stages hold 10 in slot 3 except Tundra's 0, so 29 fields in 29 records change. bytes
    // is non-empty while values is empty, which tells changes() to check the count alone.
    QTest::newRow("every stage") << "Level of Unit 3 += 1 where Level of Unit 3 = 10" << levels(0).mid(2, 1)
                                 << QByteArray() << "29 29 0 0";
}

void TestRules::divisionByAFieldHoldingZero()
{
    // A /= B where B holds 0 leaves A alone and lists no change.
    const GameFacts::StatsField& hp = GameFacts::statsFields().at(1);
    // Checks which fields entries 1 and 2 are, so a reordering of statsFields() fails here instead
    // of making the test read the wrong bytes.
    const GameFacts::StatsField& str = GameFacts::statsFields().at(2);
    QCOMPARE(QString::fromLatin1(hp.control), QStringLiteral("txtStartHP"));
    QCOMPARE(QString::fromLatin1(str.control), QStringLiteral("cboStartStr"));
    const QVector<qint64> hpAt = GameFacts::statsOffsets(hp, false, 1);
    // The first offset of each field is set: HP to 100 and Str to 0, so the rule divides 100 by 0.
    const QByteArray image = fixture(0xE4000, {{hpAt.at(0), 100}, {GameFacts::statsOffsets(str, false, 1).at(0), 0}});
    Rule::Error error;
    const std::optional<Rule> rule = Rule::parse(*catalogueTable(Release::Psx, QStringLiteral("Class Stats")),
                                                 QStringLiteral("Starting HP /= Starting Str where record contains \"Fighter\""), &error);
    QVERIFY2(rule, qPrintable(error.text()));
    // The same image is passed as both current and reference. A skipped division must produce
    // neither a listed change nor an edit run.
    const Rule::Result result = rule->apply(image, image);
    QVERIFY(result.changes.isEmpty());
    QVERIFY(result.edit.isEmpty());
}

void TestRules::changes()
{
    QFETCH(QString, rule);
    QFETCH(QVector<qint64>, bytes);
    QFETCH(QByteArray, values);
    QFETCH(QString, status);
    // Every row starts from the same image, so rows cannot affect one another.
    const QByteArray image = encounters();
    Rule::Error error;
    const std::optional<Rule> parsed = Rule::parse(neutrals(), rule, &error);
    QVERIFY2(parsed, qPrintable(error.text()));
    // apply takes the image to change and a reference image for "changed". Passing the image twice
    // means no field counts as changed.
    const Rule::Result result = parsed->apply(image, image);
    const QStringList counts = status.split(QLatin1Char(' '));
    QCOMPARE(result.changes.size(), counts.at(0).toInt());
    QCOMPARE(result.records, counts.at(1).toInt());
    QCOMPARE(result.held, counts.at(2).toInt());
    QCOMPARE(result.unlabeled, counts.at(3).toInt());
    const QByteArray after = applied(image, result.edit);
    if (values.isEmpty() && !bytes.isEmpty()) { // every stage: checked by count alone
        QCOMPARE(differences(image, after).size(), counts.at(0).toInt());
        return;
    }
    // differences must list exactly the expected offsets. The new values are then checked byte by
    // byte, in the same order.
    QCOMPARE(differences(image, after), bytes);
    for (int i = 0; i < bytes.size(); ++i)
        QCOMPARE(after.at(bytes.at(i)), values.at(i));
}

void TestRules::previewIsWhatApplies()
{
    // Class Stats: every class's HP a fifth higher, the two attack counts in one byte, a
    // name that begins another's ("Class 1", "Class 10" in the promotion lists).
    QByteArray image = fixture(0x11E300);
    // HP takes two bytes per class, little-endian, so class 0x05 starts 2 × 0x05 = 10 bytes
    // further on, and 0xE8 + 0x03 × 256 = 1000.
    const qint64 hp = 0xE2A56 + 2 * 0x05;
    image[hp] = char(0xE8); // 1000
    image[hp + 1] = 0x03;
    // Both attack counts share this one byte of class 0x05.
    const qint64 counts = 0xE2FF3 + 0x05;
    image[counts] = 0x21;
    const CatalogueTable& stats = *catalogueTable(Release::Psx, QStringLiteral("Class Stats"));
    Rule::Error error;
    // Three changes in one rule: HP × 1.2, one count raised by 3, then the other count set from
    // it. The third change reads the value the second wrote.
    const std::optional<Rule> rule =
        Rule::parse(stats, QStringLiteral("Starting HP *= 1.2 where Starting HP > 0; # Of FRA += 3 where record contains \"Black Knight\"; # of BRA = # Of FRA where record contains \"Black Knight\""), &error);
    QVERIFY2(rule, qPrintable(error.text()));
    const Rule::Result result = rule->apply(image, image);
    const QByteArray after = applied(image, result.edit);
    // The edit must touch exactly three bytes: both HP bytes and the shared count byte.
    QCOMPARE(differences(image, after), (QVector<qint64>{hp, hp + 1, counts}));
    // 1000 × 1.2 = 1200, read back little-endian from the two bytes.
    QCOMPARE(quint8(after.at(hp)) | quint8(after.at(hp + 1)) << 8, 1200);
    // 0x21 becomes 0x55: FRA's half goes from 2 to 5, then BRA copies 5 into the other half.
    QCOMPARE(after.at(counts), '\x55');
    // The three field changes fall in one record, although two of them land in the same byte.
    QCOMPARE(result.changes.size(), 3);
    QCOMPARE(result.records, 1);
    // "changed": the field differs from the reference (the file as opened).
    QByteArray reference = encounters();
    // The reference differs from the image only at Tundra slot 1 (20 against 254), so only that
    // field counts as changed.
    reference[slotByte(14, 0, 1)] = 20;
    const std::optional<Rule> changed = Rule::parse(neutrals(), QStringLiteral("Level of Unit 1 -= 4 where changed"), &error);
    QVERIFY(changed);
    // The image comes first and the reference second. The edit must touch only that byte, making
    // it 254 - 4 = 250.
    const Rule::Result since = changed->apply(encounters(), reference);
    QCOMPARE(differences(encounters(), applied(encounters(), since.edit)), QVector<qint64>{slotByte(14, 0, 1)});
    const CatalogueTable& promotions = *catalogueTable(Release::Psx, QStringLiteral("Promotions"));
    // "Class 10" must be read whole, not as "Class 1" followed by 0. The label holds a backslash,
    // written bare here and doubled in the next rule, and both forms must parse.
    QVERIFY(Rule::parse(promotions, QStringLiteral("Class 10 = \"00 - Nothing\\End Of List\""), &error));
    QVERIFY2(Rule::parse(promotions, QStringLiteral("Class 1 = \"00 - Nothing\\\\End Of List\" where Class 10 != \"02\""), &error),
             qPrintable(error.text()));
}

void TestRules::window()
{
    // Typed into the window: the preview lists what Apply changes, one step that Undo takes
    // back; reached from the Edit menu and from the Tables window.
    OpenFile session(false, encounters());
    // The window is opened from the Edit menu action and located by its object name.
    action(session.main, "mnuEditChangeFields")->trigger();
    QWidget* window = session.main->windows().find(QStringLiteral("frmChangeFields"));
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Change Fields"));
    QCOMPARE(action(session.main, "mnuEditChangeFields")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
    QVERIFY(choose(window->findChild<QComboBox*>(QStringLiteral("cboTable")), QStringLiteral("Neutral Encounters")));
    auto* rule = window->findChild<QLineEdit*>(QStringLiteral("txtRule"));
    auto* preview = window->findChild<QTreeView*>(QStringLiteral("lstPreview"));
    auto* status = window->findChild<QLabel*>(QStringLiteral("lblRuleStatus"));
    auto* apply = window->findChild<QPushButton*>(QStringLiteral("cmdApply"));
    QStringList headers;
    for (int column = 0; column < preview->model()->columnCount(); ++column)
        headers << preview->model()->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"Record", "Field", "Before", "After"}));
    // keyClicks types one character at a time, and the status follows the text. After the last key
    // it shows the parse error with a suggested field, and Apply stays disabled.
    QTest::keyClicks(rule, QStringLiteral("Levl of Unit 1 += 2"));
    QCOMPARE(status->text(), QStringLiteral("column 1: no field named Levl of Unit 1 in Neutral Encounters; did you mean \"Level of Unit 1\"?"));
    QVERIFY(!apply->isEnabled());
    rule->clear();
    // Slot 1 goes 254 + 2, held to 255. Slot 3 holds 0, has no label and is skipped. The preview
    // shows one row, while the status still counts the held and the unlabeled values. Spaces
    // around ; are allowed.
    QTest::keyClicks(rule, QStringLiteral("Level of Unit 1 += 2 where record contains \"Tundra\" ; Level of Unit 3 += 1 where record contains \"Tundra\""));
    QCOMPARE(status->text(), QStringLiteral("1 field in 1 record will change; 1 value held to its range; 1 field without a label left alone."));
    QCOMPARE(preview->model()->rowCount(), 1);
    QCOMPARE(preview->model()->index(0, 0).data().toString(), QStringLiteral("Tundra"));
    QCOMPARE(preview->model()->index(0, 1).data().toString(), QStringLiteral("Level of Unit 1"));
    QCOMPARE(preview->model()->index(0, 2).data().toString(), QStringLiteral("254"));
    QCOMPARE(preview->model()->index(0, 3).data().toString(), QStringLiteral("255"));
    QVERIFY(apply->isEnabled());
    // One Apply writes one byte as one undo step. The step is named by the rule's first change
    // followed by "...".
    apply->click();
    QCOMPARE(differences(session.original, session.image().bytes()), QVector<qint64>{slotByte(14, 0, 1)});
    QCOMPARE(action(session.main, "mnuEditUndo")->text(), QStringLiteral("&Undo Change Fields: Level of Unit 1 += 2 ..."));
    // Applied, the window says what it changed and applies nothing more: neither a second
    // click nor Enter runs the rule again over its own result...
    QCOMPARE(status->text(), QStringLiteral("1 field changed."));
    QCOMPARE(preview->model()->rowCount(), 1);
    QVERIFY(!apply->isEnabled());
    const QByteArray once = session.image().bytes();
    apply->click();
    QTest::keyClick(rule, Qt::Key_Return);
    QCOMPARE(session.image().bytes(), once);
    // ...until the file changes otherwise (an undo), the rule or the table.
    session.document().undo();
    QCOMPARE(session.image().bytes(), session.original);
    QCOMPARE(preview->model()->rowCount(), 1);
    QVERIFY(apply->isEnabled());
    // A new rule is applied, and Apply is disabled again; Return alone does not run it a second
    // time.
    rule->setText(QStringLiteral("Level of Unit 2 *= 2"));
    apply->click();
    const QByteArray doubled = session.image().bytes();
    QVERIFY(doubled != session.original);
    QVERIFY(!apply->isEnabled());
    QTest::keyClick(rule, Qt::Key_Return);
    QCOMPARE(session.image().bytes(), doubled);
    // Any edit of the rule text, even one space, enables Apply again.
    QTest::keyClick(rule, Qt::Key_Space);
    QVERIFY(apply->isEnabled());
    // Undone so the steps that follow start from the file as opened.
    session.document().undo();
    // From the Tables window, at its table.
    window->close();
    action(session.main, "mnuToolsTables")->trigger();
    QWidget* tables = session.main->windows().find(QStringLiteral("frmTables"));
    QVERIFY(choose(tables->findChild<QComboBox*>(QStringLiteral("cboTable")), QStringLiteral("Shops")));
    // The Tables window's button opens Change Fields at the table chosen there.
    tables->findChild<QPushButton*>(QStringLiteral("cmdChangeFields"))->click();
    window = session.main->windows().find(QStringLiteral("frmChangeFields"));
    QVERIFY(window);
    QCOMPARE(window->findChild<QComboBox*>(QStringLiteral("cboTable"))->currentText(), QStringLiteral("Shops"));
    // Opening a file closes it, as it closes the editors.
    QVERIFY(session.main->openPath(session.path, Release::Psx));
    QVERIFY(!session.main->windows().find(QStringLiteral("frmChangeFields")));
}

void TestRules::windowHelpsToWrite()
{
    // Every table's example reads as a rule of it.
    for (const Release release : AllReleases)
        for (const CatalogueTable* table : catalogue(release)) {
            Rule::Error error;
            QVERIFY2(Rule::parse(*table, Rule::example(*table), &error), qPrintable(Rule::example(*table) + QLatin1Char(' ') + error.text()));
        }
    // Opened from an editor, the window shows that editor's table, with its example.
    OpenFile session(false, encounters());
    // With the Shops editor open, the window opens at Shops and shows that table's example as its
    // placeholder.
    session.open(QStringLiteral("frmShops"));
    action(session.main, "mnuEditChangeFields")->trigger();
    QWidget* window = session.main->windows().find(QStringLiteral("frmChangeFields"));
    QVERIFY(window);
    QCOMPARE(window->findChild<QComboBox*>(QStringLiteral("cboTable"))->currentText(), QStringLiteral("Shops"));
    auto* rule = window->findChild<QLineEdit*>(QStringLiteral("txtRule"));
    QCOMPARE(rule->placeholderText(), Rule::example(*catalogueTable(Release::Psx, QStringLiteral("Shops"))));
    window->close();
    // Field names complete as they are typed, wherever a name goes.
    session.open(QStringLiteral("frmNeutrals"));
    action(session.main, "mnuEditChangeFields")->trigger();
    window = session.main->windows().find(QStringLiteral("frmChangeFields"));
    rule = window->findChild<QLineEdit*>(QStringLiteral("txtRule"));
    auto* completer = window->findChild<QCompleter*>(QStringLiteral("cmpFields"));
    QVERIFY(completer);
    rule->setFocus();
    // The completion prefix is only the word being typed after "where", not the whole text, and
    // "cla" matches three fields.
    QTest::keyClicks(rule, QStringLiteral("Level of Unit 1 += 1 where cla"));
    QCOMPARE(completer->completionPrefix(), QStringLiteral("cla"));
    QCOMPARE(completer->completionCount(), 3);
    // Choosing a completion replaces only the prefix and keeps the rest of the rule.
    emit completer->activated(QStringLiteral("Class of Unit 2"));
    QCOMPARE(rule->text(), QStringLiteral("Level of Unit 1 += 1 where Class of Unit 2"));
}

void TestRules::commandLineAgrees()
{
    // quarvel edit prints what the window lists, and writes it.
    QTemporaryDir dir;
    const QString file = writeFile(dir, QStringLiteral("MAIN.EXE"), encounters());
    const QString rule = QStringLiteral("Level of Unit 2 *= 1.5 where Level of Unit 2 < 10; Class of Unit 2 = \"Knight\" where Class of Unit 2 = \"03 - Paladin\"");
    // Runs the command-line binary and returns its exit code with stdout and stderr joined, so a
    // check can find a message whichever stream carries it. It waits at most 60 seconds.
    const auto quarvel = [](const QStringList& arguments) {
        QProcess process;
        process.start(QStringLiteral(QUARVEL_BINARY), arguments);
        process.waitForFinished(60000);
        return std::pair{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
    };
    // The table name is accepted in lower case. A dry run exits 0 and prints each change, but the
    // file keeps its bytes.
    const auto [dry, printed] = quarvel({QStringLiteral("edit"), file, QStringLiteral("neutral encounters"), rule, QStringLiteral("--dry-run")});
    QCOMPARE(dry, 0);
    QCOMPARE(readFile(file), encounters());
    // One line is printed per change, in record order: Pogrom Forest (stage 3) before Tundra
    // (stage 14). Tundra's 3 × 1.5 = 4.5 becomes 5; every other slot 2 holds 10 and fails < 10.
    QCOMPARE(printed, QString::fromUtf8("Neutral Encounters — Pogrom Forest — Class of Unit 2: 03 - Paladin → 02 - Knight\n"
                                        "Neutral Encounters — Tundra — Level of Unit 2: 3 → 5\n"));
    OpenFile session(false, encounters());
    action(session.main, "mnuEditChangeFields")->trigger();
    QWidget* window = session.main->windows().find(QStringLiteral("frmChangeFields"));
    QVERIFY(choose(window->findChild<QComboBox*>(QStringLiteral("cboTable")), QStringLiteral("Neutral Encounters")));
    // The same rule applied through the window gives the bytes the command must write.
    window->findChild<QLineEdit*>(QStringLiteral("txtRule"))->setText(rule);
    window->findChild<QPushButton*>(QStringLiteral("cmdApply"))->click();
    // Without --dry-run the file is written to match the window's result, and its previous
    // contents go to a .bak file beside it.
    QCOMPARE(quarvel({QStringLiteral("edit"), file, QStringLiteral("Neutral Encounters"), rule}).first, 0);
    QCOMPARE(readFile(file), session.image().bytes());
    QCOMPARE(readFile(file + ".bak"), encounters());
    // A rule that changes nothing touches nothing; one that cannot be read says where.
    const auto [nothing, said] = quarvel({QStringLiteral("edit"), file, QStringLiteral("Neutral Encounters"),
                                          QStringLiteral("Class of Unit 2 = \"Knight\" where Class of Unit 2 = \"03 - Paladin\"")});
    QCOMPARE(nothing, 0);
    QVERIFY(said.contains(QStringLiteral("changes nothing")));
    QCOMPARE(readFile(file + ".bak"), encounters());
    // "changed" compares with the file named by --reference, and without one nothing is.
    const QString changed = QStringLiteral("Level of Unit 2 += 1 where changed");
    const QStringList dryRun{QStringLiteral("edit"), file, QStringLiteral("Neutral Encounters"), changed, QStringLiteral("--dry-run")};
    // Against the .bak, Tundra slot 2 holds 5 where the reference holds 3, so only that field is
    // changed, and it goes to 6. Without --reference, no field counts as changed.
    QCOMPARE(quarvel(dryRun + QStringList{QStringLiteral("--reference"), file + ".bak"}).second,
             QString::fromUtf8("Neutral Encounters — Tundra — Level of Unit 2: 5 → 6\n"));
    QVERIFY(quarvel(dryRun).second.contains(QStringLiteral("changes nothing")));
    // An unreadable rule exits 1 with the same message the window shows. A missing rule argument
    // exits 2.
    const auto [refused, why] = quarvel({QStringLiteral("edit"), file, QStringLiteral("Neutral Encounters"), QStringLiteral("Levl of Unit 2 += 1")});
    QCOMPARE(refused, 1);
    QVERIFY2(why.contains(QStringLiteral("column 1: no field named Levl of Unit 2 in Neutral Encounters; did you mean \"Level of Unit 2\"?")),
             qPrintable(why));
    QCOMPARE(quarvel({QStringLiteral("edit"), file, QStringLiteral("Neutral Encounters")}).first, 2);
    // On an SNES image the checksum follows, and is printed as diff prints it.
    const QString snes = writeFile(dir, QStringLiteral("GAME.SMC"), Example::image(Release::Snes));
    const QString original = writeFile(dir, QStringLiteral("ORIGINAL.SMC"), Example::image(Release::Snes));
    const auto [edited, lines] = quarvel({QStringLiteral("edit"), snes, QStringLiteral("Neutral Encounters"),
                                          QStringLiteral("Level of Unit 1 += 1 where record contains \"Tundra\"")});
    QCOMPARE(edited, 0);
    // Editing an SNES image also updates its header checksum, which is listed as a change. The
    // edit's output must equal what diff prints for the two files.
    QVERIFY2(lines.contains(QStringLiteral("SNES Header — Checksum: ")), qPrintable(lines));
    QCOMPARE(quarvel({QStringLiteral("diff"), original, snes}).second, lines);
}

QUARVEL_TEST_MAIN(TestRules)
#include "tst_rules.moc"
