/*
 * Qt Test cases for the character stats editor on both releases. Byte offsets come from
 * GameFacts::statsFields, a table of fields with a control name, per-view flags and per-code
 * offsets, reached through offsets() and at(). Each test opens a StatsWindow on a fixture image
 * via Window, picks a code with the selector, works the controls and checks exactly which bytes
 * changed. Codes up to 0x65 use the class view and later codes the character view, each showing
 * its own frames. The tests hold that selecting never writes, each control writes only its field's
 * bytes, and a code whose bytes lie past the image end is refused.
 */
#include "core/classtables.h"
#include "stats/statstables.h"
#include "stats/statswindow.h"
#include "gamefacts.h"
#include "testsupport.h"

#include <QGroupBox>
#include <QLabel>
#include <QClipboard>
#include <QLineEdit>
#include <QTimer>
#include <QContextMenuEvent>
#include <QMenu>
#include <QRandomGenerator>

using namespace TestSupport;

Q_DECLARE_METATYPE(const StatsLayout*)

namespace {

// Whole-image sizes per release. sizeFor returns the SNES size only for the StatsSnes object
// itself; any other layout gets the PlayStation size.
constexpr qint64 kSnesSize = 0x8C000;
constexpr qint64 kPsxSize = 0xE4000;

qint64 sizeFor(const StatsLayout& layout)
{
    return &layout == &StatsSnes ? kSnesSize : kPsxSize;
}

QVector<qint64> offsets(const GameFacts::StatsField& field, const StatsLayout& layout, int code)
{
    // The bool tells statsOffsets which release to use. A field may span several bytes, listed in
    // order, such as low then high for a number box.
    return GameFacts::statsOffsets(field, &layout == &StatsSnes, code);
}

// Where byte `part` of a control's field lies for code `code`, from the game's facts.
qint64 at(const StatsLayout& layout, const char* control, int code, int part = 0)
{
    // Linear search by control name. qFatal stops the whole test run when no field has that name,
    // and `part` must be below that field's offset count.
    for (const GameFacts::StatsField& field : GameFacts::statsFields())
        if (qstrcmp(field.control, control) == 0)
            return offsets(field, layout, code).at(part);
    qFatal("no field %s", control);
}

struct Window : Editor<StatsWindow, StatsLayout>
{
    Window(const StatsLayout& layout, const QByteArray& bytes) : Editor(layout, bytes) { window.show(); }
    // Codes start at 1 and rows at 0, so code 0x01 is row 0. Returns whether the row could be
    // chosen.
    bool code(int c) { return chooseRow(list(QStringLiteral("cboSelectChar")), c - 1); }
    QLineEdit* box(const QString& name) { return window.findChild<QLineEdit*>(name); }
    QWidget* widget(const QString& name) { return window.findChild<QWidget*>(name); }
    void type(const QString& name, const QString& text)
    {
        QLineEdit* edit = box(name);
        // Emptying the box first writes nothing (see numberBoxes), so only the number of the typed
        // text reaches the image.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
};

} // namespace

class TestStats : public QObject
{
    Q_OBJECT
private slots:
    void controls();
    void views_data();
    void views();
    void everyFieldWritesItsOwnBytes_data();
    void everyFieldWritesItsOwnBytes();
    void documentedOffsets();
    void attackCounts_data();
    void attackCounts();
    void numberText_data();
    void numberText();
    void numberBoxes_data();
    void numberBoxes();
    void pastedNumbers();
    void sorcererReadsAsPumpkin();
    void avatarSizePair_data();
    void avatarSizePair();
    void bytesWithoutALabel_data();
    void bytesWithoutALabel();
    void selectingNeverWrites_data();
    void selectingNeverWrites();
    void codesBeyondTheImageAreRefused();

private:
    void releases();
};

void TestStats::releases()
{
    QTest::addColumn<const StatsLayout*>("layout");
    QTest::newRow("PlayStation") << &StatsPsx;
    QTest::newRow("SNES") << &StatsSnes;
}

void TestStats::controls()
{
    // Checks the SNES window's names, frame titles, list contents, buddy captions and tab order,
    // then the one list where PlayStation differs.
    Window w(StatsSnes, fixture(kSnesSize));
    QCOMPARE(w.window.objectName(), QStringLiteral("frmStatsSNES"));
    QCOMPARE(w.window.windowTitle(), QStringLiteral("Character Stats"));
    QComboBox* selector = w.list("cboSelectChar");
    QVERIFY(selector->isVisible());
    QCOMPARE(items(selector), ClassTable().labels());
    QCOMPARE(selector->currentIndex(), -1);
    // At first only the selector shows.
    for (const char* name : {"fraStartingStats", "fraStatIncreases", "fraResistances", "fraMisc", "fraBattle",
                             "fraPalette", "lblStartClass", "cboStartClass", "lblGender", "cboGender"})
        QVERIFY2(!w.widget(name)->isVisible(), name);
    const QList<std::pair<const char*, const char*>> frames = {
        {"fraStartingStats", "Starting Stats"}, {"fraStatIncreases", "Stat Growths"}, {"fraResistances", "Resistances"},
        {"fraMisc", "Miscellaneous"},           {"fraBattle", "Battle"},              {"fraPalette", "Palette"}};
    for (const auto& [name, caption] : frames)
        QCOMPARE(w.window.findChild<QGroupBox*>(name)->title(), QString::fromLatin1(caption));
    QCOMPARE(w.window.findChild<QLabel*>("lblStartClass")->text(), QStringLiteral("Starting Class:"));
    QCOMPARE(w.window.findChild<QLabel*>("lblGender")->text(), QStringLiteral("Gender/Naming:"));
    QCOMPARE(items(w.list("cboStartClass")), ClassTable().labels());
    QCOMPARE(items(w.list("cboGender")), GenderTable().labels());
    QCOMPARE(items(w.list("cboLeader")), (QStringList{"Yes", "No"}));
    QCOMPARE(items(w.list("cboNumFRA")), numbers0To15().labels());
    QCOMPARE(items(w.list("cboMoveType")), MoveTypeTable().labels());
    QCOMPARE(items(w.list("cboIcon")), UnitIconTable().labels());
    QCOMPARE(items(w.list("cboFRABattle")), BattleAttackTable().labels());
    QCOMPARE(items(w.list("cboBRAFormation")), FormationAttackTable().labels());
    QCOMPARE(items(w.list("cboAvatar")), AvatarTable().names());
    QCOMPARE(items(w.list("cboCanvas")), AvatarSizeTable().names());
    QCOMPARE(items(w.list("cboAnim")), SnesAnimationTable().names());
    QCOMPARE(items(w.list("cboPalette2")), numbers0To255().labels());
    // Five typed characters at most: see numberBoxes.
    for (const char* name : {"txtStartHP", "txtBaseCost", "txtCostGrowth"})
        QCOMPARE(w.box(name)->text(), QStringLiteral("0"));
    // Each control has its caption: the label whose buddy it is.
    const QList<std::pair<const char*, const char*>> captions = {
        {"txtStartHP", "Starting HP:"}, {"cboStartLuk", "Starting LUK:"}, {"cboHPGrowth", "HP Growth:"},
        {"txtCostGrowth", "Cost Growth:"}, {"cboLightRes", "Lightning Resistance:"}, {"cboLeader", "Leader Flag:"},
        {"cboNumFRA", "# Of FRA:"}, {"cboBRAFormation", "BRA (Formation):"}, {"cboCanvas", "Avatar Size:"},
        {"cboAnim", "Animation:"}, {"cboPalette1", "Palette 1:"}};
    for (const auto& [control, caption] : captions) {
        // The last label whose buddy is the control wins; QVERIFY2 fails when there is none.
        QLabel* found = nullptr;
        for (QLabel* label : w.window.findChildren<QLabel*>())
            if (label->buddy() == w.widget(control))
                found = label;
        QVERIFY2(found, control);
        QCOMPARE(found->text(), QString::fromLatin1(caption));
    }
    // Tab runs along the top row, then down each column of frames.
    QVERIFY(w.code(0x01));
    QStringList chain;
    for (QWidget* at = w.list("cboSelectChar")->nextInFocusChain(); at != w.list("cboSelectChar");
         at = at->nextInFocusChain())
        if (at->isVisible() && at->focusPolicy() & Qt::TabFocus)
            chain << at->objectName();
    QCOMPARE(chain.mid(0, 4), (QStringList{"cboGender", "txtStartHP", "cboStartStr", "cboStartAgi"}));
    QCOMPARE(chain.indexOf("cboStartLuk") + 1, chain.indexOf("cboPhysRes"));
    QCOMPARE(chain.indexOf("cboHolyRes") + 1, chain.indexOf("cboHPGrowth"));
    QCOMPARE(chain.indexOf("cboCompat") + 1, chain.indexOf("cboNumFRA"));
    QCOMPARE(chain.indexOf("cboAnim") + 1, chain.indexOf("cboPalette1"));
    Window psx(StatsPsx, fixture(kPsxSize));
    QCOMPARE(items(psx.list("cboAnim")), PsxAnimationTable().names());
}

void TestStats::views_data()
{
    QTest::addColumn<const StatsLayout*>("layout");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("classView");
    for (const StatsLayout* layout : {&StatsPsx, &StatsSnes}) {
        const char* release = layout == &StatsPsx ? "PlayStation" : "SNES";
        QTest::addRow("%s, 01 - Fighter", release) << layout << 0x01 << true;
        QTest::addRow("%s, 65 - Dragoon (Fogel)", release) << layout << 0x65 << true;
        QTest::addRow("%s, 66 - Knight (Ashe)", release) << layout << 0x66 << false;
        QTest::addRow("%s, 7D - Devil (Galf)", release) << layout << 0x7D << false;
    }
}

void TestStats::views()
{
    QFETCH(const StatsLayout*, layout);
    QFETCH(int, code);
    QFETCH(bool, classView);
    Window w(*layout, randomFixture(sizeFor(*layout), 91));
    // From the other view first.
    QVERIFY(w.code(classView ? 0x70 : 0x10));
    QVERIFY(w.code(code));
    // Starting stats, palette and gender show in both views. The class-only frames and the
    // starting-class pair swap with the view.
    for (const char* name : {"fraStartingStats", "fraPalette", "lblGender", "cboGender"})
        QVERIFY2(w.widget(name)->isVisible(), name);
    for (const char* name : {"fraStatIncreases", "fraResistances", "fraMisc", "fraBattle"})
        QCOMPARE(w.widget(name)->isVisible(), classView);
    for (const char* name : {"lblStartClass", "cboStartClass"})
        QCOMPARE(w.widget(name)->isVisible(), !classView);
}

void TestStats::everyFieldWritesItsOwnBytes_data()
{
    releases();
}

void TestStats::everyFieldWritesItsOwnBytes()
{
    QFETCH(const StatsLayout*, layout);
    // For each field visible in a code's view, a random value is set and every changed byte must
    // be one of that field's offsets. Number boxes take a random 0..65535 stored little-endian, so
    // 300 is written as 0x2C then 0x01.
    QRandomGenerator random(92);
    const QByteArray bytes = randomFixture(sizeFor(*layout), 93);
    Window w(*layout, bytes);
    int checked = 0;
    for (int code : {0x01, 0x02, 0x33, 0x65, 0x66, 0x7D}) {
        QVERIFY(w.code(code));
        // Same split as in views: 0x01, 0x02, 0x33 and 0x65 use the class view, and 0x66 and 0x7D
        // the character view.
        const bool classView = code <= 0x65;
        for (const GameFacts::StatsField& field : GameFacts::statsFields()) {
            if (!(classView ? field.classView : field.characterView))
                continue;
            const QString name = QString::fromLatin1(field.control);
            const QVector<qint64> at = offsets(field, *layout, code);
            const QByteArray before = w.image.bytes();
            if (name.startsWith(QLatin1String("txt"))) {
                const int value = random.bounded(65536);
                w.type(name, QString::number(value));
                QCOMPARE(w.image.byteAt(at[0]), value & 0xFF);
                QCOMPARE(w.image.byteAt(at[1]), value >> 8);
            } else {
                QComboBox* list = w.list(name);
                QVERIFY2(list->isVisible() && list->isEnabled(), field.control);
                QVERIFY(chooseRow(list, random.bounded(list->count())));
            }
            for (qint64 changed : differences(before, w.image.bytes()))
                QVERIFY2(at.contains(changed), qPrintable(name + QLatin1Char(' ') + QString::number(changed, 16)));
            ++checked;
        }
        // What was written reads back the same when the code is selected again.
        QMap<QString, QString> shown;
        // Records every enabled list's text, then leaves and returns. Every list except the
        // selector must show the same text again.
        for (QComboBox* list : w.window.findChildren<QComboBox*>())
            if (list->isEnabled())
                shown[list->objectName()] = list->currentText();
        // Picks code 2 when the code is 1, so the switch always goes to a different code.
        QVERIFY(w.code(code == 1 ? 2 : 1));
        QVERIFY(w.code(code));
        for (auto it = shown.cbegin(); it != shown.cend(); ++it)
            if (it.key() != QLatin1String("cboSelectChar"))
                QCOMPARE(w.list(it.key())->currentText(), it.value());
    }
    // Four class-view codes of 38 fields plus two character-view codes of 11 fields gives 152 + 22
    // = 174 fields checked.
    QCOMPARE(checked, 4 * 38 + 2 * 11);
}

void TestStats::documentedOffsets()
{
    // SNES code 0x01: HP at 0x1EF91 and 0x1EF92, Fire resistance at 0x1F706, formation
    // attacks at 0x3DB4F and 0x3DB50.
    {
        const QByteArray bytes = fixture(kSnesSize);
        Window w(StatsSnes, bytes);
        QVERIFY(w.code(0x01));
        // 300 is 0x012C, so low byte 0x2C lands at 0x1EF91 and 0x01 at 0x1EF92. The resistance
        // text "77" is written as the plain byte 77.
        w.type(QStringLiteral("txtStartHP"), QStringLiteral("300"));
        QVERIFY(choose(w.list("cboFireRes"), QStringLiteral("77")));
        QVERIFY(choose(w.list("cboFRAFormation"), QStringLiteral("05 - Thunder Flare")));
        QVERIFY(choose(w.list("cboBRAFormation"), QStringLiteral("FF - BLANK")));
        QCOMPARE(differences(bytes, w.image.bytes()), (QVector<qint64>{0x1EF91, 0x1EF92, 0x1F706, 0x3DB4F, 0x3DB50}));
        QCOMPARE(w.image.byteAt(0x1EF91), 0x2C);
        QCOMPARE(w.image.byteAt(0x1EF92), 0x01);
        QCOMPARE(w.image.byteAt(0x1F706), 77);
        QCOMPARE(w.image.byteAt(0x3DB4F), 0x05);
        QCOMPARE(w.image.byteAt(0x3DB50), 0xFF);
    }
    // PlayStation code 0x01: the four animation bytes.
    {
        const QByteArray bytes = fixture(kPsxSize);
        Window w(StatsPsx, bytes);
        QVERIFY(w.code(0x01));
        // One animation choice writes four bytes 404 apart: 0xE35F4, then + 0x194 = 0xE3788, and
        // so on. Wyvern alternates 0xCC and 0xE4.
        QVERIFY(choose(w.list("cboAnim"), QStringLiteral("Wyvern")));
        QCOMPARE(differences(bytes, w.image.bytes()), (QVector<qint64>{0xE35F4, 0xE3788, 0xE391C, 0xE3AB0}));
        QCOMPARE(w.image.byteAt(0xE35F4), 0xCC);
        QCOMPARE(w.image.byteAt(0xE3788), 0xE4);
        QCOMPARE(w.image.byteAt(0xE391C), 0xCC);
        QCOMPARE(w.image.byteAt(0xE3AB0), 0xE4);
    }
}

void TestStats::attackCounts_data()
{
    releases();
}

void TestStats::attackCounts()
{
    QFETCH(const StatsLayout*, layout);
    // Both attack counts share one byte, FRA in the high four bits and BRA in the low four, so
    // 0xA7 for code 0x21 reads as FRA 10 and BRA 7.
    const qint64 at = ::at(*layout, "cboNumFRA", 0x20);
    const qint64 other = ::at(*layout, "cboNumFRA", 0x21);
    QByteArray bytes = fixture(sizeFor(*layout), {{at, 0x00}, {other, 0xA7}});
    Window w(*layout, bytes);
    // Showing a code never mixes in the previous code's counts.
    QVERIFY(w.code(0x21));
    QCOMPARE(w.list("cboNumFRA")->currentText(), QStringLiteral("10"));
    QCOMPARE(w.list("cboNumBRA")->currentText(), QStringLiteral("7"));
    // Switching to 0x20 must neither carry those counts over nor write them.
    QVERIFY(w.code(0x20));
    QCOMPARE(w.image.bytes(), bytes);
    // Starting from 0x00, BRA 2 gives 0x02, then FRA 3 keeps the low nibble for 0x32, and FRA 15
    // with BRA 0 gives 0xF0. Only that one byte ever changes.
    QVERIFY(choose(w.list("cboNumBRA"), QStringLiteral("2")));
    QCOMPARE(w.image.byteAt(at), 0x02);
    QVERIFY(choose(w.list("cboNumFRA"), QStringLiteral("3")));
    QCOMPARE(w.image.byteAt(at), 0x32);
    QVERIFY(choose(w.list("cboNumFRA"), QStringLiteral("15")));
    QVERIFY(choose(w.list("cboNumBRA"), QStringLiteral("0")));
    QCOMPARE(w.image.byteAt(at), 0xF0);
    QCOMPARE(differences(bytes, w.image.bytes()), QVector<qint64>{at});
}

void TestStats::numberText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value"); // -1: no number
    QTest::addColumn<QString>("replacement");
    // Numbers above 65535 clamp and come with replacement text. A fraction rounds to the nearest
    // whole number, and an exact half to its even neighbour: 12.5 to 12, 13.5 to 14, 0.5 to 0. A
    // leading minus gives 0 with "0" as replacement, and anything else that is not a plain decimal
    // gives no number.
    QTest::newRow("300") << "300" << 300 << "";
    QTest::newRow("70000") << "70000" << 65535 << "65535";
    QTest::newRow("65535") << "65535" << 65535 << "";
    QTest::newRow("65536") << "65536" << 65535 << "65535";
    QTest::newRow("12.5") << "12.5" << 12 << "";
    QTest::newRow("13.5") << "13.5" << 14 << "";
    QTest::newRow("13.51") << "13.51" << 14 << "";
    QTest::newRow("0.5") << "0.5" << 0 << "";
    QTest::newRow(".5") << ".5" << 0 << "";
    QTest::newRow("1.5") << "1.5" << 2 << "";
    QTest::newRow("12.") << "12." << 12 << "";
    QTest::newRow("pasted minus") << "-5" << 0 << "0";
    QTest::newRow("empty") << "" << -1 << "";
    QTest::newRow("lone stop") << "." << -1 << "";
    QTest::newRow("two stops") << "1.2.3" << -1 << "";
    QTest::newRow("letters") << "12a" << -1 << "";
    QTest::newRow("exponent") << "1e5" << -1 << "";
    QTest::newRow("lone minus") << "-" << -1 << "";
}

void TestStats::numberText()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(QString, replacement);
    // Starts as "stale" so the test also sees the replacement cleared to empty when none is
    // needed.
    QString replaced = QStringLiteral("stale");
    const std::optional<int> parsed = parseNumberText(text, &replaced);
    QCOMPARE(parsed.value_or(-1), value);
    QCOMPARE(replaced, replacement);
}

void TestStats::numberBoxes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("value"); // -1: nothing written
    // As typed, letters and minus signs are dropped and input stops at five characters. Text that
    // reads as no number, such as a lone stop, writes nothing.
    QTest::newRow("300") << "300" << "300" << 300;
    QTest::newRow("70000") << "70000" << "65535" << 65535;
    QTest::newRow("12.5") << "12.5" << "12.5" << 12;
    QTest::newRow("13.5") << "13.5" << "13.5" << 14;
    QTest::newRow("a letter") << "x" << "" << -1;
    QTest::newRow("a minus sign") << "-" << "" << -1;
    QTest::newRow("letters between digits") << "4a2" << "42" << 42;
    QTest::newRow("six digits") << "123456" << "12345" << 12345;
    QTest::newRow("lone stop") << "." << "." << -1;
}

void TestStats::numberBoxes()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, value);
    const qint64 low = at(StatsSnes, "txtBaseCost", 0x30);
    // Code 0x30's base cost is set to 0x1234, which the box shows as 4660.
    const QByteArray bytes = fixture(kSnesSize, {{low, 0x34}, {low + 1, 0x12}});
    Window w(StatsSnes, bytes);
    QVERIFY(w.code(0x30));
    QCOMPARE(w.box("txtBaseCost")->text(), QStringLiteral("4660"));
    QCOMPARE(w.image.bytes(), bytes);
    // Emptying the box writes nothing; the typed text then writes its number.
    w.type(QStringLiteral("txtBaseCost"), typed);
    QCOMPARE(w.box("txtBaseCost")->text(), shown);
    if (value < 0) {
        QCOMPARE(w.image.bytes(), bytes);
    } else {
        QCOMPARE(w.image.byteAt(low), value & 0xFF);
        QCOMPARE(w.image.byteAt(low + 1), value >> 8);
        for (qint64 at : differences(bytes, w.image.bytes()))
            QVERIFY(at == low || at == low + 1);
    }
}

void TestStats::pastedNumbers()
{
    // A pasted number is taken whole: above 65535 it is 65535, as a typed one is. Pasted
    // text that is no number is refused, the box and the file as they were.
    const qint64 low = ::at(StatsSnes, "txtBaseCost", 0x30);
    const QByteArray bytes = fixture(kSnesSize);
    Window w(StatsSnes, bytes);
    QVERIFY(w.code(0x30));
    QLineEdit* box = w.box("txtBaseCost");
    QCOMPARE(box->maxLength(), 5);
    box->setFocus();
    // The six-digit paste exceeds the five-character limit yet is taken whole and clamps to 65535.
    // "abc" and "12a" are refused, leaving "1234" and its bytes from the previous paste.
    for (const auto& [pasted, shown, value] : {std::tuple{"123456", "65535", 65535}, std::tuple{"70001", "65535", 65535},
                                               std::tuple{"1234", "1234", 1234}, std::tuple{"abc", "1234", 1234},
                                               std::tuple{"12a", "1234", 1234}}) {
        QApplication::clipboard()->setText(QString::fromLatin1(pasted));
        box->selectAll();
        QTest::keySequence(box, QKeySequence::Paste);
        QCOMPARE(box->text(), QString::fromLatin1(shown));
        QCOMPARE(w.image.byteAt(low) | w.image.byteAt(low + 1) << 8, value);
    }
    // The box's own menu pastes the same way.
    w.window.show();
    QApplication::clipboard()->setText(QStringLiteral("123456"));
    box->setText(QStringLiteral("5"));
    box->setCursorPosition(1);
    // Sending the event opens the context menu in its own event loop. This zero-delay timer fires
    // while the menu is open, triggers its Paste entry and closes it, which lets sendEvent return.
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction* action : menu->actions())
            if (action->text().startsWith(QStringLiteral("&Paste")))
                action->trigger();
        menu->close();
    });
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 2), box->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(box, &menu);
    // Pasting after "5" with the cursor at its end gives "5123456", which clamps to 65535.
    QCOMPARE(box->text(), QStringLiteral("65535"));
    QCOMPARE(w.image.byteAt(low) | w.image.byteAt(low + 1) << 8, 65535);
}

void TestStats::sorcererReadsAsPumpkin()
{
    const QByteArray bytes = fixture(kPsxSize);
    Window w(StatsPsx, bytes);
    QVERIFY(w.code(0x15));
    QVERIFY(choose(w.list("cboAnim"), QStringLiteral("Sorcerer")));
    // Code 0x15's first animation byte is 0xE35F0 + 4 × 0x15 = 0xE3644. The other three follow 404
    // bytes apart, and the choice puts 0x88 into each.
    const qint64 a = 0xE35F0 + 4 * 0x15;
    for (qint64 at : {a, a + 404, a + 808, a + 1212})
        QCOMPARE(w.image.byteAt(at), 0x88);
    QVERIFY(w.code(0x16));
    QVERIFY(w.code(0x15));
    // Read back, those bytes show "Pumpkin", not the "Sorcerer" that was chosen.
    QCOMPARE(w.list("cboAnim")->currentText(), QStringLiteral("Pumpkin"));
}

void TestStats::avatarSizePair_data()
{
    QTest::addColumn<const StatsLayout*>("layout");
    QTest::addColumn<int>("distance");
    QTest::newRow("PlayStation") << &StatsPsx << 104;
    QTest::newRow("SNES") << &StatsSnes << 101;
}

void TestStats::avatarSizePair()
{
    QFETCH(const StatsLayout*, layout);
    // The avatar size is a pair of bytes `distance` apart: 104 on PlayStation and 101 on SNES. Two
    // zero bytes read as "Special 2", and "Large 6" writes 0x80 then 0xC2.
    QFETCH(int, distance);
    const QByteArray bytes = fixture(sizeFor(*layout));
    Window w(*layout, bytes);
    QVERIFY(w.code(0x09));
    QCOMPARE(w.list("cboCanvas")->currentText(), QStringLiteral("Special 2")); // 0x00, 0x00
    QVERIFY(choose(w.list("cboCanvas"), QStringLiteral("Large 6")));
    const qint64 s = at(*layout, "cboCanvas", 0x09);
    QCOMPARE(differences(bytes, w.image.bytes()), (QVector<qint64>{s, s + distance}));
    QCOMPARE(w.image.byteAt(s), 0x80);
    QCOMPARE(w.image.byteAt(s + distance), 0xC2);
}

void TestStats::bytesWithoutALabel_data()
{
    releases();
}

void TestStats::bytesWithoutALabel()
{
    QFETCH(const StatsLayout*, layout);
    const int c = 0x40;
    const int character = 0x70;
    // Every byte starts as 0x01, and the lines below plant bytes with no label. Each such list
    // then has no current entry and shows its bytes in hex as placeholder text; the four animation
    // bytes are all 0x01 and have no label together.
    QByteArray bytes = fixture(sizeFor(*layout), {}, '\x01');
    bytes[at(*layout, "cboGender", c)] = char(0x05);
    bytes[at(*layout, "cboLeader", c)] = char(0x02);
    bytes[at(*layout, "cboMoveType", c)] = char(0x0A);
    bytes[at(*layout, "cboIcon", c)] = char(0x34);
    bytes[at(*layout, "cboFRAFormation", c)] = char(0x48);
    bytes[at(*layout, "cboAvatar", c)] = char(0x00);
    bytes[at(*layout, "cboAvatar", c, 1)] = char(0x00);
    bytes[at(*layout, "cboStartClass", character)] = char(0x00);
    Window w(*layout, bytes);
    // Codes whose bytes all have labels first, so a list keeping its entry would show.
    QVERIFY(w.code(c + 1));
    QVERIFY(w.code(c));
    const QList<std::pair<const char*, const char*>> placeholders = {
        {"cboGender", "0x05 (no label)"}, {"cboLeader", "0x02 (no label)"}, {"cboMoveType", "0x0A (no label)"},
        {"cboIcon", "0x34 (no label)"}, {"cboFRAFormation", "0x48 (no label)"}, {"cboAvatar", "0x00 0x00 (no label)"},
        {"cboAnim", "0x01 0x01 0x01 0x01 (no label)"}};
    for (const auto& [name, text] : placeholders) {
        QCOMPARE(w.list(name)->currentIndex(), -1);
        QCOMPARE(w.list(name)->placeholderText(), QString::fromLatin1(text));
    }
    // 0x70 is a character-view code, where the starting class shows; its byte 0x00 has no label.
    QVERIFY(w.code(character + 1));
    QVERIFY(w.code(character));
    QCOMPARE(w.list("cboStartClass")->currentIndex(), -1);
    QCOMPARE(w.list("cboStartClass")->placeholderText(), QStringLiteral("0x00 (no label)"));
    // Showing unlabelled bytes writes nothing, and choosing a label writes just that one byte.
    QCOMPARE(w.image.bytes(), bytes);
    QVERIFY(choose(w.list("cboStartClass"), QStringLiteral("7D - Devil (Galf)")));
    QCOMPARE(differences(bytes, w.image.bytes()), QVector<qint64>{at(*layout, "cboStartClass", character)});
    QCOMPARE(w.image.byteAt(at(*layout, "cboStartClass", character)), 0x7D);
}

void TestStats::selectingNeverWrites_data()
{
    releases();
}

void TestStats::selectingNeverWrites()
{
    QFETCH(const StatsLayout*, layout);
    const QByteArray bytes = randomFixture(sizeFor(*layout), 94);
    Window w(*layout, bytes);
    QRandomGenerator random(95);
    // Codes 1 to 125 in order, then 175 random picks from the same range, since bounded(1, 126)
    // excludes 126.
    for (int round = 0; round < 300; ++round)
        QVERIFY(w.code(round < 125 ? round + 1 : random.bounded(1, 126)));
    QCOMPARE(w.image.bytes(), bytes);
}

void TestStats::codesBeyondTheImageAreRefused()
{
    // An SNES image that ends inside the gender table: the last codes lack their byte.
    const qint64 size = at(StatsSnes, "cboGender", 0x70);
    // The image ends at the offset of code 0x70's gender byte, so 0x6F fits and 0x70 does not.
    const QByteArray bytes = randomFixture(size, 96);
    Window w(StatsSnes, bytes);
    QVERIFY(w.code(0x6F));
    QVERIFY(w.widget("fraStartingStats")->isVisible());
    ModalScript script;
    script.button(QMessageBox::Ok);
    QVERIFY(w.code(0x70));
    QCOMPARE(script.unexpected(), 0);
    // The message names the code's label, and its informative text an offset in hex.
    QVERIFY(script.seen().at(0).text.contains(QStringLiteral("70 - Beast Tamer (Gilbert)")));
    QVERIFY(script.seen().at(0).informativeText.contains(QStringLiteral("0x8BF3C")));
    // After the refusal the selector has no current entry and the frames are hidden. The hidden
    // gender list still takes a row without writing.
    QCOMPARE(w.list("cboSelectChar")->currentIndex(), -1);
    QVERIFY(!w.widget("fraStartingStats")->isVisible());
    QVERIFY(!w.widget("cboGender")->isVisible());
    QVERIFY(chooseRow(w.list("cboGender"), 1));
    QCOMPARE(w.image.bytes(), bytes);
}

QUARVEL_TEST_MAIN(TestStats)
#include "tst_stats.moc"
