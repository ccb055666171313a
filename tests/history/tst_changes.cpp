// The Changes window: one row per changed field under its table, the bytes of no field
// under "Other bytes", live; Revert and Revert All as undoable steps; Compare With.
#include "app/mainwindow.h"
#include "history/changesmodel.h"
#include "history/changetracker.h"
#include "gamefacts.h"
#include "files/example.h"
#include "app/editors.h"
#include "app/mainwindow.h"
#include "testsupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QPushButton>
#include <QTemporaryDir>
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTreeView>

using namespace TestSupport;

namespace {

// Every row of the list: a group row as its name, its rows as "record | field | before | now".
QStringList rows(QTreeView* list)
{
    QStringList texts;
    QAbstractItemModel* model = list->model();
    for (int group = 0; group < model->rowCount(); ++group) {
        const QModelIndex parent = model->index(group, 0);
        texts << parent.data().toString();
        for (int row = 0; row < model->rowCount(parent); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(parent); ++column)
                cells << model->index(row, column, parent).data().toString();
            texts << QStringLiteral("  ") + cells.join(QStringLiteral(" | "));
        }
    }
    return texts;
}

QStringList rows(QAbstractItemModel* model)
{
    QTreeView view;
    view.setModel(model);
    return rows(&view);
}

// The row of a group's child whose record and field are given.
QModelIndex find(QTreeView* list, const QString& group, const QString& record, const QString& field = QString())
{
    QAbstractItemModel* model = list->model();
    for (int g = 0; g < model->rowCount(); ++g) {
        const QModelIndex parent = model->index(g, 0);
        if (parent.data().toString() != group)
            continue;
        if (record.isEmpty())
            return parent;
        for (int row = 0; row < model->rowCount(parent); ++row)
            if (model->index(row, 0, parent).data().toString() == record
                && (field.isEmpty() || model->index(row, 1, parent).data().toString() == field))
                return model->index(row, 0, parent);
    }
    return {};
}

struct Edits
{
    qint64 neutral;
    qint64 shop;
    qint64 other;
    QVector<qint64> animation;
};

// Three editors and one byte of no field, in a PlayStation file of zeros.
Edits editInThreeEditors(OpenFile& session)
{
    Edits at;
    QWidget* neutrals = session.open(QStringLiteral("frmNeutrals"));
    chooseRow(neutrals->findChild<QComboBox*>(QStringLiteral("cboSelectStage")), 14);
    choose(neutrals->findChild<QComboBox*>(QStringLiteral("cboClass2")), QStringLiteral("05 - Black Knight"));
    at.neutral = GameFacts::NeutralsPsx[0] + 14 * GameFacts::NeutralsPsx[1] + 5;

    QWidget* shops = session.open(QStringLiteral("frmShops"));
    chooseRow(shops->findChild<QComboBox*>(QStringLiteral("cboShopStage")), 4);
    choose(shops->findChild<QComboBox*>(QStringLiteral("cboStage5Item3")), QStringLiteral("02 - Durandal"));
    at.shop = GameFacts::ShopsPsx + 5 * 4 + 2;

    QWidget* stats = session.open(QStringLiteral("frmStats"));
    chooseRow(stats->findChild<QComboBox*>(QStringLiteral("cboSelectChar")), 4);
    choose(stats->findChild<QComboBox*>(QStringLiteral("cboAnim")), QStringLiteral("Angel"));
    for (const GameFacts::StatsField& field : GameFacts::statsFields())
        if (QLatin1String(field.control) == QLatin1String("cboAnim"))
            at.animation = GameFacts::statsOffsets(field, false, 5);

    // Two bytes side by side that no editor shows: one run.
    at.other = 0x10;
    Edit::Builder builder;
    builder.set(at.other, '\0', '\x7F');
    builder.set(at.other + 1, '\0', '\x01');
    session.document().commit(builder.build(), QStringLiteral("Poke"));
    return at;
}

} // namespace

class TestChanges : public QObject
{
    Q_OBJECT
private slots:
    void rowsFollowTheEdits();
    void revertRowsAndTables();
    void revertAllRestoresTheReference();
    void doubleClickOpensTheEditor();
    void compareWithAnotherFile();
    void referenceOfAnotherLengthIsRefused();
    void compareWithMarksAnew();
    void marksWaitWhileNotFollowing();
    void followsEditsAsAFreshListWould();
    void revertOfHalfAByte();
    void valuesShownAlike();
    void ctrlCCopiesRows();
    void snesChecksumIsAFieldOfItsOwn();
};

void TestChanges::snesChecksumIsAFieldOfItsOwn()
{
    // An edit of the SNES example moves its header's checksum: one row names it, its four
    // bytes together, as the edit goes and as it is undone.
    OpenFile session(true, Example::image(Release::Snes));
    QWidget* window = session.open(QStringLiteral("frmChanges"));
    auto* list = window->findChild<QTreeView*>(QStringLiteral("lstChanges"));
    Edit::Builder edit;
    const qint64 level = GameFacts::NeutralsSnes[0] + 1;
    edit.set(level, session.image().bytes().at(level), char(40));
    session.document().commit(edit.build(), QStringLiteral("Level"));
    const QStringList shown = rows(list);
    QCOMPARE(shown.size(), 4);
    QCOMPARE(shown.at(2), QStringLiteral("Other bytes"));
    QVERIFY2(shown.at(3).startsWith(QStringLiteral("  SNES Header | Checksum | ")), qPrintable(shown.join('\n')));
    QCOMPARE(rows(list), rows(new ChangesModel(session.image(), Release::Snes, list)));
    session.document().undo();
    QVERIFY(rows(list).isEmpty());
    // A byte changed right after the checksum (the LoROM header's checksum ends at 0x7FDF) is
    // a run of its own, in Changes and in diff.
    Edit::Builder next;
    next.set(level, session.image().bytes().at(level), char(40));
    next.set(0x7FE0, session.image().bytes().at(0x7FE0), char(session.image().bytes().at(0x7FE0) ^ 0x5A));
    session.document().commit(next.build(), QStringLiteral("Level and a byte"));
    const QStringList both = rows(list);
    QCOMPARE(both.size(), 5);
    QVERIFY2(both.at(3).startsWith(QStringLiteral("  SNES Header | Checksum | ")) && both.at(4).startsWith(QStringLiteral("  0x7FE0 | 1 byte | ")),
             qPrintable(both.join('\n')));
    const CatalogueIndex index(Release::Snes, session.image().bytes());
    const QStringList lines = Differences::between(index, Example::image(Release::Snes), session.image().bytes())
                                  .lines(index, Example::image(Release::Snes), session.image().bytes());
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines.at(1).startsWith(QString::fromUtf8("SNES Header — Checksum: ")) && lines.at(2).startsWith(QString::fromUtf8("Other bytes — 0x7FE0 — 1 byte: ")),
             qPrintable(lines.join('\n')));
}

void TestChanges::ctrlCCopiesRows()
{
    // The selected rows, a table's row with the rows under it, as tab-separated lines.
    const qint64 slot = GameFacts::ShopsPsx + 5 * 4 + 2;
    OpenFile session(false);
    QWidget* window = session.open(QStringLiteral("frmChanges"));
    auto* list = window->findChild<QTreeView*>(QStringLiteral("lstChanges"));
    QVERIFY(poke(session.image(), slot, 0x02));
    QVERIFY(poke(session.image(), 0x10, 0x7F));
    list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->setFocus();
    QTest::keySequence(list, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Shops\nLake Jansenia\tItem 3\t00 - Nothing\t02 - Durandal\n"));
}

void TestChanges::valuesShownAlike()
{
    // A shop slot holding 0xC9, which its list shows as "00 - Nothing", set to 0x00: the
    // byte changed, and so did the field.
    const qint64 slot = GameFacts::ShopsPsx + 5 * 4 + 2;
    OpenFile session(false, fixture(0x11E300, {{slot, 0xC9}}));
    QWidget* window = session.open(QStringLiteral("frmChanges"));
    auto* list = window->findChild<QTreeView*>(QStringLiteral("lstChanges"));
    QVERIFY(poke(session.image(), slot, 0x00));
    QCOMPARE(rows(list), (QStringList{"Shops", "  Lake Jansenia | Item 3 | 0xC9 (no label) | 00 - Nothing"}));
}

void TestChanges::revertOfHalfAByte()
{
    // The front and back attack counts share a byte: reverting one leaves the other.
    OpenFile session(false);
    QWidget* stats = session.open(QStringLiteral("frmStats"));
    chooseRow(stats->findChild<QComboBox*>(QStringLiteral("cboSelectChar")), 2);
    choose(stats->findChild<QComboBox*>(QStringLiteral("cboNumFRA")), QStringLiteral("2"));
    choose(stats->findChild<QComboBox*>(QStringLiteral("cboNumBRA")), QStringLiteral("3"));
    qint64 at = 0;
    for (const GameFacts::StatsField& field : GameFacts::statsFields())
        if (QLatin1String(field.control) == QLatin1String("cboNumFRA"))
            at = GameFacts::statsOffsets(field, false, 3).first();
    QCOMPARE(session.image().byteAt(at), 0x23);
    QWidget* window = session.open(QStringLiteral("frmChanges"));
    auto* list = window->findChild<QTreeView*>(QStringLiteral("lstChanges"));
    list->setCurrentIndex(find(list, "Class Stats", "03 - Paladin", "# Of FRA"));
    window->findChild<QPushButton*>(QStringLiteral("cmdRevert"))->click();
    QCOMPARE(session.image().byteAt(at), 0x03);
    QCOMPARE(stats->findChild<QComboBox*>(QStringLiteral("cboNumBRA"))->currentText(), QStringLiteral("3"));
    QCOMPARE(stats->findChild<QComboBox*>(QStringLiteral("cboNumFRA"))->currentText(), QStringLiteral("0"));
    QVERIFY(find(list, "Class Stats", "03 - Paladin", "# Of BRA").isValid());
    QVERIFY(!find(list, "Class Stats", "03 - Paladin", "# Of FRA").isValid());
    // Both halves changed, and the whole table reverted in one step: both go back.
    choose(stats->findChild<QComboBox*>(QStringLiteral("cboNumFRA")), QStringLiteral("5"));
    QCOMPARE(session.image().byteAt(at), 0x53);
    list->setCurrentIndex(find(list, "Class Stats", ""));
    window->findChild<QPushButton*>(QStringLiteral("cmdRevert"))->click();
    QCOMPARE(session.image().byteAt(at), 0x00);
    QCOMPARE(session.document().history().undoText(), QStringLiteral("Revert Class Stats"));
    // A number goes back whole.
    auto* hp = stats->findChild<QLineEdit*>(QStringLiteral("txtStartHP"));
    hp->setFocus();
    hp->selectAll();
    QTest::keyClicks(hp, QStringLiteral("300"));
    list->setCurrentIndex(find(list, "Class Stats", "03 - Paladin", "Starting HP"));
    window->findChild<QPushButton*>(QStringLiteral("cmdRevert"))->click();
    QCOMPARE(hp->text(), QStringLiteral("0"));
}

void TestChanges::followsEditsAsAFreshListWould()
{
    // Random edits, small and large, field bytes and others, next to each other and apart,
    // and their undos: the list that follows them equals one made afresh each time.
    for (const bool snes : {false, true}) {
        OpenFile session(snes);
        ChangesModel following(session.image(), snes ? Release::Snes : Release::Psx);
        QRandomGenerator random(7);
        const qint64 size = session.image().size();
        for (int step = 0; step < 300; ++step) {
            if (random.bounded(4) == 0 && session.document().history().canUndo()) {
                session.document().undo();
            } else {
                Edit::Builder builder;
                // Near a few hot spots, so runs meet, grow and split.
                const qint64 spots[] = {0x10, GameFacts::ShopsSnes, GameFacts::ShopsPsx, size - 40};
                const qint64 at = spots[random.bounded(4)] + random.bounded(40);
                const int length = random.bounded(1, 8);
                for (int i = 0; i < length && at + i < size; ++i) {
                    const char before = session.image().bytes().at(at + i);
                    const char after = random.bounded(3) == 0 ? session.original.at(at + i) : char(random.bounded(256));
                    builder.set(at + i, before, after);
                }
                session.document().commit(builder.build(), QStringLiteral("Random"));
            }
            ChangesModel fresh(session.image(), snes ? Release::Snes : Release::Psx);
            QCOMPARE(rows(&following), rows(&fresh));
        }
    }
}

void TestChanges::rowsFollowTheEdits()
{
    OpenFile session(false);
    action(session.main, "mnuEditChanges")->trigger();
    QWidget* window = session.main->windows().find(QStringLiteral("frmChanges"));
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Changes"));
    auto* list = window->findChild<QTreeView*>(QStringLiteral("lstChanges"));
    QCOMPARE(list->model()->rowCount(), 0);
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("lblReference"))->text(),
             QStringLiteral("Compared with: the file as opened"));
    QStringList headers;
    for (int column = 0; column < list->model()->columnCount(); ++column)
        headers << list->model()->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"Record", "Field", "Before", "Now"}));

    editInThreeEditors(session);
    QCOMPARE(rows(list), (QStringList{
                             "Class Stats",
                             "  05 - Black Knight | Animation | 0x00 0x00 0x00 0x00 (no label) | Angel",
                             "Neutral Encounters",
                             "  Tundra | Class of Unit 2 | 0x00 (no label) | 05 - Black Knight",
                             "Shops",
                             "  Lake Jansenia | Item 3 | 00 - Nothing | 02 - Durandal",
                             "Other bytes",
                             "  0x10 | 2 bytes | 00 00 | 7F 01",
                         }));
    QVERIFY(list->isExpanded(list->model()->index(0, 0)));

    // A further change, and one taken back, show at once.
    QWidget* neutrals = session.main->windows().find(QStringLiteral("frmNeutrals"));
    choose(neutrals->findChild<QComboBox*>(QStringLiteral("cboLvl1")), QStringLiteral("7"));
    QCOMPARE(find(list, "Neutral Encounters", "Tundra", "Level of Unit 1").siblingAtColumn(3).data().toString(),
             QStringLiteral("7"));
    session.document().undo();
    QVERIFY(!find(list, "Neutral Encounters", "Tundra", "Level of Unit 1").isValid());
    // Saving keeps the reference: the whole mod still shows.
    session.saved();
    QCOMPARE(rows(list).size(), 8);
}

void TestChanges::revertRowsAndTables()
{
    OpenFile session(false);
    const Edits at = editInThreeEditors(session);
    QWidget* window = session.open(QStringLiteral("frmChanges"));
    auto* list = window->findChild<QTreeView*>(QStringLiteral("lstChanges"));
    auto* revert = window->findChild<QPushButton*>(QStringLiteral("cmdRevert"));
    QCOMPARE(revert->text(), QStringLiteral("Revert"));

    // One field row.
    list->setCurrentIndex(find(list, "Neutral Encounters", "Tundra"));
    revert->click();
    QCOMPARE(session.image().byteAt(at.neutral), 0);
    QVERIFY(!find(list, "Neutral Encounters", "").isValid());
    QCOMPARE(action(session.main, "mnuEditUndo")->text(), QStringLiteral("&Undo Revert Class of Unit 2, Tundra"));
    // The neutral encounters window shows the byte of the file again.
    QWidget* neutrals = session.main->windows().find(QStringLiteral("frmNeutrals"));
    QCOMPARE(neutrals->findChild<QComboBox*>(QStringLiteral("cboClass2"))->currentIndex(), -1);

    // A whole table: the four bytes of the animation go back together.
    list->setCurrentIndex(find(list, "Class Stats", ""));
    revert->click();
    for (const qint64 offset : at.animation)
        QCOMPARE(session.image().byteAt(offset), 0);
    QCOMPARE(session.image().byteAt(at.shop), 0x02);
    // A run of other bytes.
    list->setCurrentIndex(find(list, "Other bytes", "0x10"));
    revert->click();
    QCOMPARE(session.image().byteAt(at.other), 0);
    QCOMPARE(session.image().byteAt(at.other + 1), 0);
    QCOMPARE(rows(list), (QStringList{"Shops", "  Lake Jansenia | Item 3 | 00 - Nothing | 02 - Durandal"}));

    // Each press was one step.
    session.document().undo();
    session.document().undo();
    QCOMPARE(session.image().byteAt(at.animation[3]), 0x60);
    QCOMPARE(session.image().byteAt(at.other), 0x7F);
    QCOMPARE(rows(list).size(), 6);
}

void TestChanges::revertAllRestoresTheReference()
{
    OpenFile session(false);
    editInThreeEditors(session);
    QWidget* window = session.open(QStringLiteral("frmChanges"));
    auto* revertAll = window->findChild<QPushButton*>(QStringLiteral("cmdRevertAll"));
    QCOMPARE(revertAll->text(), QStringLiteral("Revert All"));
    QVERIFY(revertAll->isEnabled());
    revertAll->click();
    QCOMPARE(session.image().bytes(), session.original);
    QVERIFY(!session.main->isWindowModified());
    QVERIFY(!revertAll->isEnabled());
    QCOMPARE(action(session.main, "mnuEditUndo")->text(), QStringLiteral("&Undo Revert All"));
    session.document().undo();
    QCOMPARE(differences(session.image().bytes(), session.original).size(), 8);
}

void TestChanges::doubleClickOpensTheEditor()
{
    OpenFile session(false);
    editInThreeEditors(session);
    session.main->windows().find(QStringLiteral("frmShops"))->close();
    QWidget* window = session.open(QStringLiteral("frmChanges"));
    auto* list = window->findChild<QTreeView*>(QStringLiteral("lstChanges"));
    emit list->activated(find(list, "Shops", "Lake Jansenia").siblingAtColumn(2));
    QWidget* shops = session.main->windows().find(QStringLiteral("frmShops"));
    QVERIFY(shops);
    QCOMPARE(shops->findChild<QComboBox*>(QStringLiteral("cboShopStage"))->currentText(), QStringLiteral("Lake Jansenia"));
    auto* item = shops->findChild<QComboBox*>(QStringLiteral("cboStage5Item3"));
    QVERIFY(item && item->isVisible());
    QCOMPARE(shops->focusWidget(), item);
    QCOMPARE(item->currentText(), QStringLiteral("02 - Durandal"));

    emit list->activated(find(list, "Class Stats", "05 - Black Knight"));
    QWidget* stats = session.main->windows().find(QStringLiteral("frmStats"));
    QCOMPARE(stats->findChild<QComboBox*>(QStringLiteral("cboSelectChar"))->currentIndex(), 4);
    QCOMPARE(stats->focusWidget(), stats->findChild<QWidget*>(QStringLiteral("cboAnim")));
    // A group row or other bytes open nothing.
    session.main->windows().find(QStringLiteral("frmStats"))->close();
    emit list->activated(find(list, "Other bytes", ""));
    emit list->activated(find(list, "Other bytes", "0x10"));
    QVERIFY(!session.main->windows().find(QStringLiteral("frmStats")));
}

void TestChanges::compareWithAnotherFile()
{
    OpenFile session(false);
    const Edits at = editInThreeEditors(session);
    // The unmodified game, say, in which the shop already sells the Durandal.
    QByteArray other = session.original;
    other[at.shop] = 0x02;
    other[0x20] = 0x01;
    const QString path = writeFile(*session.dir, QStringLiteral("ORIGINAL.EXE"), other);
    QWidget* window = session.open(QStringLiteral("frmChanges"));
    auto* list = window->findChild<QTreeView*>(QStringLiteral("lstChanges"));
    {
        ModalScript script;
        script.file(path);
        window->findChild<QPushButton*>(QStringLiteral("cmdCompareWith"))->click();
        QVERIFY(script.finished());
        QCOMPARE(script.seen().value(0).objectName, QStringLiteral("dlgReference"));
    }
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("lblReference"))->text(),
             QStringLiteral("Compared with: ") + QDir::toNativeSeparators(path));
    QVERIFY(!find(list, "Shops", "").isValid());
    QCOMPARE(find(list, "Other bytes", "0x20").siblingAtColumn(2).data().toString(), QStringLiteral("01"));
    QCOMPARE(find(list, "Other bytes", "0x20").siblingAtColumn(3).data().toString(), QStringLiteral("00"));
    // Back to the file as opened, and again to the other file.
    auto* opened = window->findChild<QPushButton*>(QStringLiteral("cmdCompareOpened"));
    QVERIFY(opened->isVisible());
    opened->click();
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("lblReference"))->text(),
             QStringLiteral("Compared with: the file as opened"));
    QVERIFY(find(list, "Shops", "").isValid());
    QVERIFY(!opened->isVisible());
    {
        ModalScript script;
        script.file(path);
        window->findChild<QPushButton*>(QStringLiteral("cmdCompareWith"))->click();
    }
    // Revert All now makes the image that file.
    window->findChild<QPushButton*>(QStringLiteral("cmdRevertAll"))->click();
    QCOMPARE(session.image().bytes(), other);
    // Reopened later, the file offers that file to compare with again.
    session.saved();
    MainWindow later(allEditors());
    QVERIFY(later.openPath(session.path, Release::Psx));
    QWidget* again = later.showWindow(QStringLiteral("frmChanges"));
    ModalScript script;
    script.file(QString());
    again->findChild<QPushButton*>(QStringLiteral("cmdCompareWith"))->click();
    QCOMPARE(script.seen().value(0).directory, QFileInfo(path).absolutePath());
    later.windows().closeAll();
}

void TestChanges::referenceOfAnotherLengthIsRefused()
{
    OpenFile session(false);
    editInThreeEditors(session);
    const QString path = writeFile(*session.dir, QStringLiteral("SHORT.EXE"), session.original.left(1000));
    QWidget* window = session.open(QStringLiteral("frmChanges"));
    auto* list = window->findChild<QTreeView*>(QStringLiteral("lstChanges"));
    const QStringList before = rows(list);
    ModalScript script;
    script.file(path);
    window->findChild<QPushButton*>(QStringLiteral("cmdCompareWith"))->click();
    QCOMPARE(session.messages.size(), 1);
    QVERIFY(session.messages.first().contains(QStringLiteral("SHORT.EXE")));
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("lblReference"))->text(),
             QStringLiteral("Compared with: the file as opened"));
    QCOMPARE(rows(list), before);
    QCOMPARE(session.image().reference(), session.original);
}

void TestChanges::marksWaitWhileNotFollowing()
{
    // The bench turns the marks off to time an edit without them: they stay as they were,
    // and turned on again they show the image as it is.
    OpenFile session(false);
    const Edits at = editInThreeEditors(session);
    QWidget* item = session.main->windows().find(QStringLiteral("frmShops"))->findChild<QWidget*>(QStringLiteral("cboStage5Item3"));
    QVERIFY(item->property("changed").toBool());
    ChangeTracker& tracker = ChangeTracker::of(session.document());
    tracker.setFollowing(false);
    Edit::Builder back;
    back.set(at.shop, session.image().bytes().at(at.shop), session.original.at(at.shop));
    session.document().commit(back.build(), QStringLiteral("Back"));
    QVERIFY(item->property("changed").toBool());
    tracker.setFollowing(true);
    QVERIFY(!item->property("changed").toBool());
    // A file opened anew is compared once, every window marked once: not again as its
    // reference, the file itself, is named.
    QSignalSpy resets(&tracker, &ChangeTracker::reset);
    session.document().open(session.original, Release::Psx);
    QCOMPARE(resets.count(), 1);
    QVERIFY(!item->property("changed").toBool());
    // Compared with other bytes, and with the file as opened again, it marks anew each time.
    QByteArray other = session.original;
    other[at.shop] = char(other.at(at.shop) ^ 1);
    session.image().setReference(other, QStringLiteral("OTHER.EXE"));
    QCOMPARE(resets.count(), 2);
    QVERIFY(item->property("changed").toBool());
    session.image().compareWithOpened();
    QCOMPARE(resets.count(), 3);
    QVERIFY(!item->property("changed").toBool());
}

void TestChanges::compareWithMarksAnew()
{
    // The editors mark what differs from the file compared with: another file unmarks a
    // field it holds too, says its own value of the others, and the file as opened marks
    // them again.
    OpenFile session(false);
    const Edits at = editInThreeEditors(session);
    QWidget* shops = session.main->windows().find(QStringLiteral("frmShops"));
    QWidget* neutrals = session.main->windows().find(QStringLiteral("frmNeutrals"));
    QWidget* item = shops->findChild<QWidget*>(QStringLiteral("cboStage5Item3"));
    QWidget* unit = neutrals->findChild<QWidget*>(QStringLiteral("cboClass2"));
    auto* stages = shops->findChild<QComboBox*>(QStringLiteral("cboShopStage"));
    QVERIFY(item->property("changed").toBool());
    QVERIFY(isBold(stages, 4));
    // Its caption is drawn bold: the label's picture is another than unmarked.
    auto* caption = shops->findChild<QLabel*>(QStringLiteral("lblItem3"));
    QVERIFY(caption->property("changed").toBool());
    const QImage bold = caption->grab().toImage();
    QVERIFY2(unit->toolTip().startsWith(QStringLiteral("Was 0x00 (no label) in MAIN.EXE as opened\n")), qPrintable(unit->toolTip()));
    QByteArray other = session.original;
    other[at.shop] = 0x02;    // the Durandal, as the edit made it
    other[at.neutral] = 0x03; // a Paladin
    const QString path = writeFile(*session.dir, QStringLiteral("ORIGINAL.EXE"), other);
    QWidget* window = session.open(QStringLiteral("frmChanges"));
    {
        ModalScript script;
        script.file(path);
        window->findChild<QPushButton*>(QStringLiteral("cmdCompareWith"))->click();
        QVERIFY(script.finished());
    }
    QVERIFY(!item->property("changed").toBool());
    QVERIFY(!isBold(stages, 4));
    QVERIFY(!item->toolTip().startsWith(QStringLiteral("Was ")));
    QVERIFY(!caption->property("changed").toBool());
    QVERIFY(caption->grab().toImage() != bold);
    QVERIFY(unit->property("changed").toBool());
    QVERIFY2(unit->toolTip().startsWith(QStringLiteral("Was 03 - Paladin in ORIGINAL.EXE\n")), qPrintable(unit->toolTip()));
    // Its context menu (here from the Menu key) sets the field to that file's value.
    QVERIFY(chooseFromMenuKey(unit, "actRevertField"));
    QCOMPARE(session.image().byteAt(at.neutral), 0x03);
    QVERIFY(!unit->property("changed").toBool());
    window->findChild<QPushButton*>(QStringLiteral("cmdCompareOpened"))->click();
    QVERIFY(item->property("changed").toBool());
    QVERIFY(isBold(stages, 4));
    QVERIFY(unit->property("changed").toBool());
    QVERIFY2(unit->toolTip().startsWith(QStringLiteral("Was 0x00 (no label) in MAIN.EXE as opened\n")), qPrintable(unit->toolTip()));
}

QUARVEL_TEST_MAIN(TestChanges)
#include "tst_changes.moc"
