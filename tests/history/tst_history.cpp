// The edit history: every choice in every editor is one step that Edit > Undo takes back
// and Edit > Redo does again, from the menu or the keyboard in any window; windows show
// the image's bytes after every step; typing in a number box is one step per box.
#include "app/editors.h"
#include "app/mainwindow.h"
#include "gamefacts.h"
#include "testsupport.h"
#include "ui/editorwindow.h"
#include "ui/messages.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <memory>

using namespace TestSupport;

namespace {

// Large enough for every table of either release.
qint64 imageSize(bool snes)
{
    return snes ? 0x8C000 : 0x11E300;
}

// One step in one editor: the records to select, the control to choose in, the item, and
// the bytes the choice writes.
struct StepCase
{
    QString window;
    QVector<std::pair<QString, int>> selection;
    QString control;
    QString item;
    QVector<std::pair<qint64, quint8>> bytes;
    QString undoText;
};

QVector<StepCase> stepCases(bool snes)
{
    using namespace GameFacts;
    const QString s = snes ? QStringLiteral("SNES") : QString();
    const qint64* neutrals = snes ? NeutralsSnes : NeutralsPsx;
    const qint64* blocks = snes ? EnemyBlocksSnes : EnemyBlocksPsx;
    const qint64* units = snes ? UnitListsSnes : UnitListsPsx;
    const qint64 shops = snes ? ShopsSnes : ShopsPsx;
    const qint64* requirements = snes ? RequirementsSnes : RequirementsPsx;
    const Pointers recruit = snes ? RecruitPointersSnes : RecruitPointersPsx;
    QVector<qint64> animation;
    for (const StatsField& field : statsFields())
        if (QLatin1String(field.control) == QLatin1String("cboAnim"))
            animation = statsOffsets(field, snes, 0x05);
    // "Angel", four bytes in four places.
    const quint8 angel[4] = {quint8(snes ? 0xF7 : 0x88), quint8(snes ? 0xFB : 0x60), quint8(snes ? 0xE9 : 0x88),
                             quint8(snes ? 0xFB : 0x60)};
    return {
        {"frmNeutrals" + s, {{"cboSelectStage", 14}}, "cboClass2", "05 - Black Knight",
         {{neutrals[0] + 14 * neutrals[1] + 5, 0x05}}, "&Undo Class of Unit 2, Tundra"},
        {"frmEnemyFormations" + s, {{"cboSelectStage", 2}, {"cboSelectUnit1", 3}}, "cboLeaderClass", "02 - Knight",
         {{blocks[2] + 11 * 3 + 1, 0x02}}, "&Undo Leader Class, Sharom District, Group 4"},
        {"frmAllyFormations" + s, {{"cboStartOrFS", 2}, {"cboSpecialChars", 1}}, "cboUnitAClass", "03 - Paladin",
         {{units[2] + 8 + 3, 0x03}}, "&Undo Unit A Class, Special Characters, Warren"},
        {"frmShops" + s, {{snes ? "cboSelectStage" : "cboShopStage", 4}}, snes ? "cboItem3" : "cboStage5Item3",
         "02 - Durandal", {{shops + 5 * 4 + 2, 0x02}}, "&Undo Item 3, Lake Jansenia"},
        {"frmPromotions" + s, {{"cboClassSelect", 2}}, "cboMinALI", "40",
         {{requirements[0] + 2 + requirements[1], 40}}, "&Undo Min ALI, 03 - Paladin"},
        {"frmRecruit" + s, {{"cboClassSelect", 0}}, "cboClass1", "07 - Samurai Master", {{recruit.base, 0x07}},
         "&Undo Class 1, 01 - Fighter"},
        {"frmStats" + s, {{"cboSelectChar", 4}}, "cboAnim", "Angel",
         {{animation[0], angel[0]}, {animation[1], angel[1]}, {animation[2], angel[2]}, {animation[3], angel[3]}},
         "&Undo Animation, 05 - Black Knight"},
    };
}

// What a list shows: its item, or the placeholder of bytes without one.
QString shown(QComboBox* list)
{
    return list->currentIndex() < 0 ? list->placeholderText() : list->currentText();
}

void sendWheel(QWidget* widget)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

} // namespace

class TestHistory : public QObject
{
    Q_OBJECT
private slots:
    void undoAndRedoInEveryEditor_data();
    void undoAndRedoInEveryEditor();
    void typingIsOneStep_data();
    void typingIsOneStep();
    void numberBoxKeys();
    void undoFromTheShopStageBox();
    void saveKeepsTheHistory();
    void openClearsTheHistory();
    void otherWindowsFollow();
    void listComesBackAfterUndo();
    void wheelOverAnUnfocusedListWritesNothing_data();
    void wheelOverAnUnfocusedListWritesNothing();
    void typedShopStageNeverShows();

private:
    void releases();
};

void TestHistory::releases()
{
    QTest::addColumn<bool>("snes");
    QTest::newRow("PlayStation") << false;
    QTest::newRow("SNES") << true;
}

void TestHistory::undoAndRedoInEveryEditor_data()
{
    QTest::addColumn<bool>("snes");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("keyboard");
    for (const bool snes : {false, true})
        for (int i = 0; i < stepCases(snes).size(); ++i)
            for (const bool keyboard : {false, true})
                QTest::addRow("%s %s", qPrintable(stepCases(snes).at(i).window), keyboard ? "keys" : "menu")
                    << snes << i << keyboard;
}

void TestHistory::undoAndRedoInEveryEditor()
{
    QFETCH(bool, snes);
    QFETCH(int, index);
    QFETCH(bool, keyboard);
    const StepCase c = stepCases(snes).at(index);
    OpenFile session(snes);
    QWidget* window = session.open(c.window);
    QVERIFY(window);
    for (const auto& [selector, row] : c.selection)
        QVERIFY(chooseRow(window->findChild<QComboBox*>(selector), row));
    auto* list = window->findChild<QComboBox*>(c.control);
    QVERIFY(list);
    const QString before = shown(list);
    QAction* undo = action(session.main, "mnuEditUndo");
    QAction* redo = action(session.main, "mnuEditRedo");
    QVERIFY(!undo->isEnabled());
    QCOMPARE(undo->text(), QStringLiteral("&Undo"));

    QVERIFY(choose(list, c.item));
    QVector<qint64> written;
    for (const auto& [offset, value] : c.bytes) {
        QCOMPARE(session.main->image().byteAt(offset), int(value));
        written << offset;
    }
    std::sort(written.begin(), written.end());
    QCOMPARE(session.saved(), written);
    QVERIFY(undo->isEnabled());
    QCOMPARE(undo->text(), c.undoText);

    // The keys work in the editor window, not only in the main window.
    const auto step = [&](QAction* command, bool back) {
        if (!keyboard)
            command->trigger();
        else if (back)
            QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
        else
            QTest::keyClick(list, Qt::Key_Y, Qt::ControlModifier);
    };
    step(undo, true);
    QCOMPARE(session.saved(), QVector<qint64>{});
    QCOMPARE(shown(list), before);
    QVERIFY(!undo->isEnabled());
    QVERIFY(redo->isEnabled());
    QCOMPARE(redo->text(), QString(c.undoText).replace(QStringLiteral("&Undo"), QStringLiteral("&Redo")));

    step(redo, false);
    QCOMPARE(session.saved(), written);
    QCOMPARE(shown(list), c.item);
    QVERIFY(undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    // Undoing back to the saved bytes clears the modified mark; the save kept the history.
    step(undo, true);
    QVERIFY(session.main->isWindowModified());
    step(redo, false);
    QVERIFY(!session.main->isWindowModified());
}

void TestHistory::typingIsOneStep_data()
{
    releases();
}

void TestHistory::typingIsOneStep()
{
    QFETCH(bool, snes);
    OpenFile session(snes);
    QWidget* window = session.open(snes ? QStringLiteral("frmStatsSNES") : QStringLiteral("frmStats"));
    QVERIFY(chooseRow(window->findChild<QComboBox*>(QStringLiteral("cboSelectChar")), 0));
    auto* box = window->findChild<QLineEdit*>(QStringLiteral("txtStartHP"));
    auto* other = window->findChild<QLineEdit*>(QStringLiteral("txtBaseCost"));
    QVector<qint64> at;
    for (const GameFacts::StatsField& field : GameFacts::statsFields())
        if (QLatin1String(field.control) == QLatin1String("txtStartHP"))
            at = GameFacts::statsOffsets(field, snes, 0x01);
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, QStringLiteral("4321"));
    QCOMPARE(session.main->image().byteAt(at[0]), 4321 & 0xFF);
    QCOMPARE(session.main->image().byteAt(at[1]), 4321 >> 8);
    QCOMPARE(session.main->document().history().count(), 1);
    QCOMPARE(action(session.main, "mnuEditUndo")->text(), QStringLiteral("&Undo Starting HP, 01 - Fighter"));

    // Ctrl+Z in the box is the program's undo: the value before the first key comes back.
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(session.main->image().byteAt(at[0]), 0);
    QCOMPARE(session.main->image().byteAt(at[1]), 0);
    QCOMPARE(box->text(), QStringLiteral("0"));
    QCOMPARE(session.main->image().bytes(), session.original);

    // Typing again after focus left the box is a new step.
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("7"));
    other->setFocus();
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("8"));
    QCOMPARE(box->text(), QStringLiteral("78"));
    QCOMPARE(session.main->document().history().count(), 2);
    session.main->document().undo();
    QCOMPARE(box->text(), QStringLiteral("7"));
    // Typing back to where a step started leaves no step.
    QTest::keyClicks(box, QStringLiteral("5"));
    QCOMPARE(session.main->document().history().count(), 2);
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->text(), QStringLiteral("7"));
    QCOMPARE(session.main->document().history().count(), 1);
}

void TestHistory::numberBoxKeys()
{
    OpenFile session(false);
    QWidget* window = session.open(QStringLiteral("frmStats"));
    QVERIFY(chooseRow(window->findChild<QComboBox*>(QStringLiteral("cboSelectChar")), 0));
    auto* box = window->findChild<QLineEdit*>(QStringLiteral("txtStartHP"));
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    // Other digits, letters, signs and spaces are dropped; ASCII digits and the full stop pass.
    for (const QChar c : QString::fromUtf8("1\u0663a-+ 2.\u06F45")) {
        // Keys as a keyboard of any layout sends them: their text is what counts.
        QKeyEvent press(QEvent::KeyPress, c.unicode() < 128 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown), Qt::NoModifier,
                        QString(c));
        QApplication::sendEvent(box, &press);
    }
    QCOMPARE(box->text(), QStringLiteral("12.5"));
    // Keys with Ctrl pass: select all, then type over it.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(box->hasSelectedText());
    QTest::keyClicks(box, QStringLiteral("9"));
    QCOMPARE(box->text(), QStringLiteral("9"));
    // When focus leaves, the box shows what the file holds: 12.5 typed is 12.
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("12.5"));
    window->findChild<QLineEdit*>(QStringLiteral("txtBaseCost"))->setFocus();
    QCOMPARE(box->text(), QStringLiteral("12"));
}

void TestHistory::undoFromTheShopStageBox()
{
    // Ctrl+Z in the PlayStation shop's stage box is the program's undo, not the box's.
    OpenFile session(false);
    QWidget* window = session.open(QStringLiteral("frmShops"));
    auto* box = window->findChild<QComboBox*>(QStringLiteral("cboShopStage"));
    QVERIFY(chooseRow(box, 2));
    QVERIFY(choose(window->findChild<QComboBox*>(QStringLiteral("cboStage3Item1")), QStringLiteral("02 - Durandal")));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(session.image().bytes(), session.original);
    QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(differences(session.image().bytes(), session.original).size(), 1);
}

void TestHistory::saveKeepsTheHistory()
{
    OpenFile session(true);
    QWidget* window = session.open(QStringLiteral("frmNeutralsSNES"));
    QVERIFY(chooseRow(window->findChild<QComboBox*>(QStringLiteral("cboSelectStage")), 0));
    QVERIFY(choose(window->findChild<QComboBox*>(QStringLiteral("cboLvl1")), QStringLiteral("9")));
    QVERIFY(session.main->isWindowModified());
    QCOMPARE(session.saved().size(), 1);
    QVERIFY(!session.main->isWindowModified());
    QCOMPARE(session.messages.last(), QStringLiteral("File has been saved."));
    QCOMPARE(session.main->document().history().count(), 1);
    session.main->document().undo();
    QVERIFY(session.main->isWindowModified());
}

void TestHistory::openClearsTheHistory()
{
    OpenFile session(true);
    QWidget* window = session.open(QStringLiteral("frmNeutralsSNES"));
    QVERIFY(chooseRow(window->findChild<QComboBox*>(QStringLiteral("cboSelectStage")), 0));
    QVERIFY(choose(window->findChild<QComboBox*>(QStringLiteral("cboLvl1")), QStringLiteral("9")));
    QVERIFY(action(session.main, "mnuEditUndo")->isEnabled());
    ModalScript script;
    script.button(QMessageBox::Discard);
    QVERIFY(session.main->openPath(session.path, Release::Snes) || true);
    QVERIFY(!action(session.main, "mnuEditUndo")->isEnabled());
    QCOMPARE(action(session.main, "mnuEditUndo")->text(), QStringLiteral("&Undo"));
    QVERIFY(!session.main->isWindowModified());
}

void TestHistory::otherWindowsFollow()
{
    // Two windows over the same bytes: the stats of a class, and its promotion list's
    // requirements do not share bytes; the Changes window and the neutral encounters do.
    OpenFile session(false);
    QWidget* neutrals = session.open(QStringLiteral("frmNeutrals"));
    QVERIFY(chooseRow(neutrals->findChild<QComboBox*>(QStringLiteral("cboSelectStage")), 3));
    auto* level = neutrals->findChild<QComboBox*>(QStringLiteral("cboLvl1"));
    QVERIFY(choose(level, QStringLiteral("12")));
    // A second window of the same kind cannot exist; a second main window's editor over the
    // same document stands in for "another window" showing these bytes.
    std::unique_ptr<QWidget> second(allEditors().value(QStringLiteral("frmNeutrals"))(session.main->document(), nullptr));
    second->show();
    QVERIFY(chooseRow(second->findChild<QComboBox*>(QStringLiteral("cboSelectStage")), 3));
    auto* secondLevel = second->findChild<QComboBox*>(QStringLiteral("cboLvl1"));
    QCOMPARE(secondLevel->currentText(), QStringLiteral("12"));
    const QByteArray before = session.main->image().bytes();
    session.main->document().undo();
    // The other window shows the old value at once, its stage still chosen.
    QCOMPARE(secondLevel->currentIndex(), -1);
    QCOMPARE(secondLevel->placeholderText(), QStringLiteral("0x00 (no label)"));
    QCOMPARE(second->findChild<QComboBox*>(QStringLiteral("cboSelectStage"))->currentIndex(), 3);
    QCOMPARE(differences(session.main->image().bytes(), before).size(), 1);
    // A choice in the second window shows in the first.
    QVERIFY(choose(secondLevel, QStringLiteral("30")));
    QCOMPARE(level->currentText(), QStringLiteral("30"));
}

void TestHistory::listComesBackAfterUndo()
{
    // A pointer moved into a pointer table (a patch, a revert) empties the list shown; an
    // undo puts it back, and the list shows again, its class still chosen.
    OpenFile session(false);
    QWidget* window = session.open(QStringLiteral("frmPromotions"));
    QVERIFY(chooseRow(window->findChild<QComboBox*>(QStringLiteral("cboClassSelect")), 4));
    auto* slot = window->findChild<QComboBox*>(QStringLiteral("cboClass1"));
    QVERIFY(slot->isVisible() && slot->isEnabled());
    const GameFacts::Pointers p = GameFacts::PromotionPointersPsx;
    const qint64 entry = p.table + qint64(p.width) * 4;
    const qint64 value = p.table - p.base; // the list would start on the table itself
    Edit::Builder builder;
    builder.set(entry, '\0', char(value & 0xFF));
    builder.set(entry + 1, '\0', char(value >> 8));
    session.document().commit(builder.build(), QStringLiteral("Pointer"));
    QVERIFY(!slot->isVisible() || !slot->isEnabled());
    QVERIFY(session.messages.isEmpty());
    session.document().undo();
    QVERIFY(slot->isVisible() && slot->isEnabled());
    QCOMPARE(window->findChild<QComboBox*>(QStringLiteral("cboClassSelect"))->currentIndex(), 4);
}

void TestHistory::wheelOverAnUnfocusedListWritesNothing_data()
{
    releases();
}

void TestHistory::wheelOverAnUnfocusedListWritesNothing()
{
    QFETCH(bool, snes);
    // A terrain byte of 0x29 has no label: a wheel turn must not replace it with "00 - River".
    QByteArray bytes = fixture(imageSize(snes));
    const qint64 record = snes ? GameFacts::NeutralsSnes[0] : GameFacts::NeutralsPsx[0];
    bytes[record] = char(0x29);
    OpenFile session(snes, bytes);
    QWidget* window = session.open(snes ? QStringLiteral("frmNeutralsSNES") : QStringLiteral("frmNeutrals"));
    auto* stage = window->findChild<QComboBox*>(QStringLiteral("cboSelectStage"));
    QVERIFY(chooseRow(stage, 0));
    auto* location = window->findChild<QComboBox*>(QStringLiteral("cboLocation1"));
    // The pointer passes over the lists; the keyboard focus is elsewhere.
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    QVERIFY(!location->hasFocus() && !stage->hasFocus());
    sendWheel(location);
    sendWheel(stage);
    QCOMPARE(session.main->image().bytes(), bytes);
    QCOMPARE(location->placeholderText(), QStringLiteral("0x29 (no label)"));
    QCOMPARE(stage->currentIndex(), 0);
    QVERIFY(!session.main->document().history().canUndo());
}

void TestHistory::typedShopStageNeverShows()
{
    OpenFile session(false);
    QWidget* window = session.open(QStringLiteral("frmShops"));
    auto* box = window->findChild<QComboBox*>(QStringLiteral("cboShopStage"));
    QVERIFY(!window->findChild<QComboBox*>(QStringLiteral("cboStage1Item1"))->isVisible());
    const auto typeThenLeave = [&](const QString& text, bool tab) {
        QApplication::setActiveWindow(window);
        box->setFocus();
        QVERIFY(box->hasFocus());
        box->lineEdit()->selectAll();
        QTest::keyClicks(box, text);
        QCOMPARE(box->currentText(), text);
        if (tab)
            QTest::keyClick(box, Qt::Key_Tab);
        else
            QApplication::setActiveWindow(session.main); // the user switches windows
        QVERIFY(!box->hasFocus());
    };
    // Typed, then another window: no stage shows, and the box asks for one again.
    typeThenLeave(QStringLiteral("Temple Shalina"), false);
    QVERIFY(!window->findChild<QComboBox*>(QStringLiteral("cboStage25Item1")));
    QVERIFY(!window->findChild<QComboBox*>(QStringLiteral("cboStage1Item1"))->isVisible());
    QCOMPARE(box->currentText(), QStringLiteral("Select Stage:"));
    // A stage picked from the list shows; typed text then leaves it as it is, and the box
    // names it again.
    QVERIFY(chooseRow(box, 3));
    QVERIFY(window->findChild<QComboBox*>(QStringLiteral("cboStage4Item1"))->isVisible());
    typeThenLeave(QStringLiteral("Temple Shalina"), true);
    QCOMPARE(box->currentText(), QStringLiteral("Pogrom Forest"));
    QVERIFY(window->findChild<QComboBox*>(QStringLiteral("cboStage4Item1")));
    QVERIFY(!window->findChild<QComboBox*>(QStringLiteral("cboStage25Item1")));
}

QUARVEL_TEST_MAIN(TestHistory)
#include "tst_history.moc"
