// Whole tables: the grid's model over both releases, its editing, sorting, filtering,
// copy and paste; Find; CSV out and in.
#include "app/mainwindow.h"
#include "core/catalogue.h"
#include "gamefacts.h"
#include "tables/csv.h"
#include "tables/findmodel.h"
#include "tables/tablemodel.h"
#include "windows/tableswindow.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QHeaderView>
#include <QTreeView>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>

using namespace TestSupport;

namespace {

// Collects the display texts of one column from row 0 down, stopping at `rows` or at the model's
// row count, whichever comes first; column(shown, 0, 3) on a 30-row table gives three texts, and
// on a 2-row one gives two.
QStringList column(const QAbstractItemModel* model, int column, int rows)
{
    QStringList texts;
    for (int row = 0; row < rows && row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

// The row of a record among those a model shows, by its name.
int rowNamed(const QAbstractItemModel* model, const QString& name)
{
    // Matches the vertical header text exactly, so the first record with that name wins; -1 tells
    // the caller that no shown record has the name, for instance when a filter hides it.
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->headerData(row, Qt::Vertical).toString() == name)
            return row;
    return -1;
}

// Matches the horizontal header text exactly and returns the first such column, or -1 when none
// has that name.
int columnNamed(const QAbstractItemModel* model, const QString& name)
{
    for (int column = 0; column < model->columnCount(); ++column)
        if (model->headerData(column, Qt::Horizontal).toString() == name)
            return column;
    return -1;
}

// A cell with no FontRole gives an empty variant, whose QFont is not bold, so unmarked cells read
// as false.
bool isBold(const QModelIndex& index)
{
    return index.data(Qt::FontRole).value<QFont>().bold();
}

// A file of zeros with the shops of two stages selling the Durandal (0x02), Knights
// (0x02) leading an enemy group, in a promotion list and in a recruitment list.
QByteArray knightsAndDurandals(bool snes)
{
    using namespace GameFacts;
    // Zeros of the size the tests use for each release; every field set below is a single byte,
    // placed at the start of its table plus the record size times the record's index plus the
    // slot.
    QByteArray bytes = fixture(snes ? 0x8C000 : 0x11E300);
    // Shops take five bytes a stage: stage index 3, byte 1 is the fourth stage's second item, and
    // stage index 14, byte 4 is the fifteenth stage's fifth item.
    const qint64 shops = snes ? ShopsSnes : ShopsPsx;
    bytes[shops + 5 * 3 + 1] = 0x02;  // Pogrom Forest, item 2
    bytes[shops + 5 * 14 + 4] = 0x02; // Tundra, item 5
    // Enemy groups take 11 bytes each, and byte 1 is the leader's class, as
    // cellListsWriteWhatIsPicked reads it; 11 * 2 + 1 is the third group's leader class in block
    // 6.
    const qint64* blocks = snes ? EnemyBlocksSnes : EnemyBlocksPsx;
    bytes[blocks[6] + 11 * 2 + 1] = 0x02; // Slums Of Zenobia, group 3 leader
    const Pointers promotions = snes ? GameFacts::PromotionPointersSnes : GameFacts::PromotionPointersPsx;
    bytes[promotions.base] = 0x02; // every promotion list starts there in a file of zeros
    const Pointers recruit = snes ? GameFacts::RecruitPointersSnes : GameFacts::RecruitPointersPsx;
    // As with promotions, every recruitment list starts at the base in zeros, so all 104
    // recruitment records show the 0x02 class that Find counts.
    bytes[recruit.base] = 0x02;
    return bytes;
}

} // namespace

// Qt Test cases that drive TableModel, FindModel, the Tables and Find windows, and the Csv reader,
// writer and importer over PlayStation and SNES images, checking the bytes written and the history
// steps they leave.
class TestGrid : public QObject
{
    Q_OBJECT
private slots:
    void shapes_data();
    void shapes();
    void cellsShowAndWrite_data();
    void cellsShowAndWrite();
    void typedValues_data();
    void typedValues();
    void sortAndFilter();
    void recordsBeyondTheImageAreGrey();
    void pasteIsAllOrNothing();
    void cellListsWriteWhatIsPicked();
    void windowOpensRecords();
    void find_data();
    void find();
    void findFollowsEditsAsAFreshSearchWould();
    void csvQuotes();
    void csvRoundTrip_data();
    void csvRoundTrip();
    void csvEditedCell();
    void csvAsSpreadsheetsWriteIt();
    void csvErrors_data();
    void csvErrors();
    void bothHalvesOfAByteInOneStep();
    void csvKnownByItsHeader();
    void recordsThatShareBytes();
    void marksFollowTheHistory();
    void findChangedOnly();
};

// Each row gives a release, a catalogue table's name, its record and field counts, and the first
// record's and first field's headers; the loop uses the same numbers for both releases, so every
// shape checked here holds for each of them.
void TestGrid::shapes_data()
{
    QTest::addColumn<bool>("snes");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("firstRecord");
    QTest::addColumn<QString>("firstColumn");
    for (const bool snes : {false, true}) {
        const char* r = snes ? "SNES" : "PlayStation";
        QTest::addRow("%s shops", r) << snes << "Shops" << 30 << 5 << "Castle Of Warren" << "Item 1";
        QTest::addRow("%s enemies", r) << snes << "Enemy Formations" << 302 << 11 << "Castle Of Warren, Group 1 (Boss)"
                                       << "Leader Level";
        QTest::addRow("%s starting units", r) << snes << "Starting Units" << 50 << 7 << "Starting Units, Lord 1"
                                              << "Leader Level";
        QTest::addRow("%s neutrals", r) << snes << "Neutral Encounters" << 30 << 9 << "Castle Of Warren"
                                        << "Level of Unit 1";
        QTest::addRow("%s promotions", r) << snes << "Promotions" << 101 << 14 << "01 - Fighter" << "Class 1";
        QTest::addRow("%s recruitment", r) << snes << "Recruitment Lists" << 104 << 10 << "01 - Fighter" << "Class 1";
        QTest::addRow("%s class stats", r) << snes << "Class Stats" << 101 << 38 << "01 - Fighter" << "Gender/Naming";
        QTest::addRow("%s character stats", r) << snes << "Character Stats" << 24 << 11 << "66 - Knight (Ashe)"
                                               << "Starting Class";
    }
}

void TestGrid::shapes()
{
    QFETCH(bool, snes);
    QFETCH(QString, table);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QString, firstRecord);
    QFETCH(QString, firstColumn);
    // A bare Document over zeros, with no window, is enough for the model's shape, since the shape
    // comes from the catalogue entry rather than from the bytes.
    Document document;
    document.image().reset(fixture(snes ? 0x8C000 : 0x11E300));
    // The lookup takes the release and the table's display name; it can come back empty, so the
    // pointer is checked before it is dereferenced.
    const CatalogueTable* found = catalogueTable(snes ? Release::Snes : Release::Psx, table);
    QVERIFY(found);
    TableModel model(document, *found);
    QCOMPARE(model.rowCount(), rows);
    QCOMPARE(model.columnCount(), columns);
    QCOMPARE(model.headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), firstRecord);
    QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), firstColumn);
}

// Shared by find_data and csvRoundTrip_data, so those tests also run once per release.
void TestGrid::cellsShowAndWrite_data()
{
    QTest::addColumn<bool>("snes");
    QTest::newRow("PlayStation") << false;
    QTest::newRow("SNES") << true;
}

void TestGrid::cellsShowAndWrite()
{
    QFETCH(bool, snes);
    // The model is built on the session's document, so its writes go through the same history that
    // the main window's Undo action names.
    OpenFile session(snes, knightsAndDurandals(snes));
    TableModel shops(session.document(), *catalogueTable(snes ? Release::Snes : Release::Psx, QStringLiteral("Shops")));
    // Row 3 is Pogrom Forest and column 1 is its second item, which the fixture set to 0x02;
    // column 0 kept its zero byte.
    QCOMPARE(shops.index(3, 1).data().toString(), QStringLiteral("02 - Durandal"));
    QCOMPARE(shops.index(3, 0).data().toString(), QStringLiteral("00 - Nothing"));
    // One cell written as the editor writes it: one byte, one step, named as the editor names it.
    QVERIFY(shops.setData(shops.index(4, 2), QStringLiteral("03 - Bizen Sword"), Qt::EditRole));
    // Row 4, column 2 is the fifth stage's third item: base + 5 * 4 + 2, that is base + 22, which
    // the Undo text names Item 3, Lake Jansenia.
    const qint64 at = (snes ? GameFacts::ShopsSnes : GameFacts::ShopsPsx) + 5 * 4 + 2;
    // Compared with a freshly built fixture, exactly one offset differs, so setData wrote nothing
    // beyond the cell's single byte.
    QCOMPARE(differences(session.image().bytes(), knightsAndDurandals(snes)), QVector<qint64>{at});
    QCOMPARE(session.image().byteAt(at), 0x03);
    QCOMPARE(action(session.main, "mnuEditUndo")->text(), QStringLiteral("&Undo Item 3, Lake Jansenia"));
    // A cell's tip says where its byte lies, as its editor's list does.
    QVERIFY2(shops.index(4, 2).data(Qt::ToolTipRole).toString().endsWith(
                 QStringLiteral("In the file: 0x%1, 1 byte.").arg(QString::number(at, 16).toUpper())),
             qPrintable(shops.index(4, 2).data(Qt::ToolTipRole).toString()));
    // A text that is no item writes nothing.
    QVERIFY(!shops.setData(shops.index(4, 2), QStringLiteral("no such sword at all"), Qt::EditRole));
    // The refused text left the earlier 0x03 in place.
    QCOMPARE(session.image().byteAt(at), 0x03);
    // An open editor window shows it at once, and the grid follows an undo.
    QWidget* window = session.open(snes ? QStringLiteral("frmShopsSNES") : QStringLiteral("frmShops"));
    // Stage index 4 in the editor's stage list is the same record as grid row 4, so its Item 3 box
    // should show the byte the grid wrote.
    chooseRow(window->findChild<QComboBox*>(snes ? QStringLiteral("cboSelectStage") : QStringLiteral("cboShopStage")), 4);
    QCOMPARE(window->findChild<QComboBox*>(snes ? QStringLiteral("cboItem3") : QStringLiteral("cboStage5Item3"))->currentText(),
             QStringLiteral("03 - Bizen Sword"));
    // Undo goes through the document, not the model, and the model reads the image again, so the
    // cell shows zero.
    session.document().undo();
    QCOMPARE(shops.index(4, 2).data().toString(), QStringLiteral("00 - Nothing"));
    // A number box's field takes numbers up to 65535.
    TableModel stats(session.document(), *catalogueTable(snes ? Release::Snes : Release::Psx, QStringLiteral("Class Stats")));
    // Column 0 is Gender/Naming, so 1 is the first number field, which the next check confirms.
    const int hp = 1; // "Starting HP", after "Gender/Naming"
    QCOMPARE(stats.headerData(hp, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Starting HP"));
    // setData takes the text as a number within 0–65535: 1234 is accepted and read back unchanged,
    // while 70000 is refused rather than cut down. The delegate in cellListsWriteWhatIsPicked
    // clamps instead.
    QVERIFY(stats.setData(stats.index(0, hp), QStringLiteral("1234"), Qt::EditRole));
    QCOMPARE(stats.index(0, hp).data().toString(), QStringLiteral("1234"));
    QVERIFY(!stats.setData(stats.index(0, hp), QStringLiteral("70000"), Qt::EditRole));
}

// `code` -1 marks a refusal; `said` is the tail that the first problem's text must end with, and
// it is empty when the value is taken.
void TestGrid::typedValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");     // what the shop slot becomes, or -1 for a refusal
    QTest::addColumn<QString>("said"); // what the refusal says
    QTest::newRow("the label") << "C4 - Sapphire" << 0xC4 << "";
    QTest::newRow("in other capitals") << "c4 - sAPPHIRE" << 0xC4 << "";
    QTest::newRow("the code") << "C4" << 0xC4 << "";
    QTest::newRow("the code with 0x") << "0xc4" << 0xC4 << "";
    QTest::newRow("the name") << "sapphire" << 0xC4 << "";
    QTest::newRow("a code without its zero") << "3" << 0x03 << "";
    QTest::newRow("a misspelled name") << "Saphire" << -1 << "did you mean C4 - Sapphire?";
    // "Sword" is part of several labels, so no single item matches and the refusal lists three
    // candidates.
    QTest::newRow("a name several labels hold") << "Sword" << -1 << "did you mean 03 - Bizen Sword, 09 - Sword of Slicing or 0A - Mikado Sword?";
    // When nothing is close, the refusal names the record's field and quotes the text instead of
    // suggesting labels.
    QTest::newRow("nothing like a label") << "qqqqqqqqqqqqqq" << -1 << "Lake Jansenia, Item 3: \"qqqqqqqqqqqqqq\"";
}

void TestGrid::typedValues()
{
    // A cell typed or pasted takes the label, the code alone or a name only one label has, in
    // any capitals; anything else is refused with up to three labels it may have meant.
    QFETCH(QString, text);
    QFETCH(int, code);
    QFETCH(QString, said);
    OpenFile session(false, knightsAndDurandals(false));
    TableModel shops(session.document(), *catalogueTable(Release::Psx, QStringLiteral("Shops")));
    QStringList problems;
    // setTexts takes pairs of (cell, text) and a step name, and fills `problems` on refusal; it
    // returns whether anything was written.
    const bool written = shops.setTexts({{shops.index(4, 2), text}}, QStringLiteral("Typed"), &problems);
    QCOMPARE(written, code >= 0);
    // The byte is checked only when the text was accepted; it is the same Lake Jansenia Item 3
    // byte as before, ShopsPsx + 22.
    if (code >= 0)
        QCOMPARE(session.image().byteAt(GameFacts::ShopsPsx + 5 * 4 + 2), code);
    else
        QVERIFY2(problems.value(0).endsWith(said), qPrintable(problems.value(0)));
}

void TestGrid::sortAndFilter()
{
    // A PlayStation image of zeros; neutral encounters take 12 bytes a stage, byte 1 is the first
    // unit's level (column 0), and byte 2 is the first slot's class (column 1).
    QByteArray bytes = fixture(0x11E300);
    // Levels 2, 10 and 9 on the first three stages' first slots: numbers sort as numbers.
    for (const auto& [stage, level] : {std::pair{0, 2}, std::pair{1, 10}, std::pair{2, 9}})
        bytes[GameFacts::NeutralsPsx[0] + 12 * stage + 1] = char(level);
    // Classes 0x30 and 0x05 in slot 1's class: labels sort by code.
    bytes[GameFacts::NeutralsPsx[0] + 2] = 0x30;
    // Stage 1's class byte is 12 + 2 past the start; stage 0 gets 0x30 and stage 1 gets 0x05.
    bytes[GameFacts::NeutralsPsx[0] + 12 + 2] = 0x05;
    OpenFile session(false, bytes);
    // Opens the grid as the Tools menu does, then fetches the window from the main window's
    // registry by its object name.
    action(session.main, "mnuToolsTables")->trigger();
    auto* window = qobject_cast<TablesWindow*>(session.main->windows().find(QStringLiteral("frmTables")));
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Tables"));
    auto* tables = window->findChild<QComboBox*>(QStringLiteral("cboTable"));
    // In the order of the Tools menu.
    QCOMPARE(items(tables), (QStringList{"Class Stats", "Character Stats", "Enemy Formations", "Neutral Encounters",
                                         "Promotions", "Recruitment Lists", "Shops", "Starting Unit Formations"}));
    QVERIFY(choose(tables, QStringLiteral("Neutral Encounters")));
    auto* view = window->findChild<QTableView*>(QStringLiteral("tblRecords"));
    // The view's model is the sorting and filtering proxy, so `shown` reflects the sort and the
    // filter, while row order in the grid stays fixed.
    QAbstractItemModel* shown = view->model();
    // In record order until a column is sorted.
    QCOMPARE(column(shown, 0, 3), (QStringList{"2", "10", "9"}));
    view->sortByColumn(0, Qt::AscendingOrder);
    // The other 27 stages hold level 0, which has no label and shows as "0x00 (no label)";
    // removing those leaves 2, 9, 10, numeric order rather than the text order 10, 2, 9.
    QStringList levels = column(shown, 0, 30);
    levels.removeAll(QStringLiteral("0x00 (no label)"));
    QCOMPARE(levels, (QStringList{"2", "9", "10"}));
    // Descending by code puts 0x30 first and 0x05 second, ahead of the zero-class stages.
    view->sortByColumn(1, Qt::DescendingOrder);
    QCOMPARE(column(shown, 1, 2), (QStringList{"30 - Dragon", "05 - Black Knight"}));

    auto* filter = window->findChild<QLineEdit*>(QStringLiteral("txtFilter"));
    QCOMPARE(filter->placeholderText(), QStringLiteral("Filter"));
    // The filter ignores case and matches both cell texts and record names, hence two rows.
    QTest::keyClicks(filter, QStringLiteral("dragon"));
    QCOMPARE(shown->rowCount(), 2); // the 0x30 cell, and the stage "Dragon's Heaven"
    filter->clear();
    // Only stage 1's class cell, 0x05, matches; its record header is Sharom Border.
    QTest::keyClicks(filter, QStringLiteral("black KNIGHT"));
    QCOMPARE(shown->rowCount(), 1);
    QCOMPARE(shown->headerData(0, Qt::Vertical).toString(), QStringLiteral("Sharom Border"));
}

void TestGrid::recordsBeyondTheImageAreGrey()
{
    // A PlayStation image that ends inside the neutral encounters: the last stages' rows.
    const qint64 size = GameFacts::NeutralsPsx[0] + 12 * 20 + 5;
    // 20 whole 12-byte records fit, plus 5 bytes of record 20, so row 20 is cut short and rows
    // 21–29 lie wholly past the end.
    OpenFile session(false, fixture(size));
    TableModel model(session.document(), *catalogueTable(Release::Psx, QStringLiteral("Neutral Encounters")));
    QCOMPARE(model.rowCount(), 30);
    // Row 19 is the last whole record, so it stays editable.
    QVERIFY(model.flags(model.index(19, 0)) & Qt::ItemIsEditable);
    // A record cut short (20) and one wholly beyond (29) both get no flags, show nothing and
    // refuse writes, so a partial record counts as missing.
    for (const int row : {20, 29}) {
        QCOMPARE(model.flags(model.index(row, 0)), Qt::ItemFlags(Qt::NoItemFlags));
        QCOMPARE(model.index(row, 0).data().toString(), QString());
        QVERIFY(!model.setData(model.index(row, 0), QStringLiteral("5"), Qt::EditRole));
    }
    // Neither the refused writes nor merely showing the rows touched the image.
    QCOMPARE(session.image().bytes(), session.original);
}

// A paste is checked cell by cell before any byte is written; one bad cell refuses the whole
// block, and a good block is a single history step.
void TestGrid::pasteIsAllOrNothing()
{
    OpenFile session(false);
    action(session.main, "mnuToolsTables")->trigger();
    auto* window = qobject_cast<TablesWindow*>(session.main->windows().find(QStringLiteral("frmTables")));
    QVERIFY(choose(window->findChild<QComboBox*>(QStringLiteral("cboTable")), QStringLiteral("Shops")));
    auto* view = window->findChild<QTableView*>(QStringLiteral("tblRecords"));
    view->setCurrentIndex(view->model()->index(1, 1)); // Shops, Sharom Border, item 2
    // One bad cell: nothing is written, and the message names it.
    QApplication::clipboard()->setText(QStringLiteral("02 - Durandal\t03 - Bizen Sword\n04 - Zepyulos\tNo Such Item\n"));
    // The block covers rows 1–2, columns 1–2; its bad cell is row 2, column 2, which the message
    // calls Sharom District, Item 3.
    window->paste();
    QCOMPARE(session.image().bytes(), session.original);
    QVERIFY(session.messages.last().contains(QStringLiteral("Sharom District, Item 3: \"No Such Item\"")));
    // A good block: four cells, one step.
    QApplication::clipboard()->setText(QStringLiteral("02 - Durandal\t03 - Bizen Sword\r\n04 - Zepyulos\t05 - Fafhnil\r\n"));
    window->paste();
    const qint64 shops = GameFacts::ShopsPsx;
    // Row r, column c is shops + 5 * r + c, so (1,1), (1,2), (2,1) and (2,2) are offsets 6, 7, 11
    // and 12 past the table's start.
    QCOMPARE(differences(session.image().bytes(), session.original),
             (QVector<qint64>{shops + 5 + 1, shops + 5 + 2, shops + 10 + 1, shops + 10 + 2}));
    QCOMPARE(session.image().byteAt(shops + 10 + 2), 0x05);
    // Four cells make one history entry, named after the table.
    QCOMPARE(session.document().history().count(), 1);
    QCOMPARE(action(session.main, "mnuEditUndo")->text(), QStringLiteral("&Undo Paste into Shops"));
    // Copy gives the same block back.
    view->selectionModel()->select(QItemSelection(view->model()->index(1, 1), view->model()->index(2, 2)),
                                   QItemSelectionModel::ClearAndSelect);
    window->copy();
    // Copy ends each line with LF alone, whatever line ends the pasted text had.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("02 - Durandal\t03 - Bizen Sword\n04 - Zepyulos\t05 - Fafhnil\n"));
    // One value fills a selection the cursor is in; cells past the table's end refuse the
    // whole paste.
    view->selectionModel()->setCurrentIndex(view->model()->index(0, 0), QItemSelectionModel::NoUpdate);
    // With the cursor inside a selection, one value fills every selected cell: row 0, columns 0–4,
    // gives five bytes of 0x06.
    view->selectionModel()->select(QItemSelection(view->model()->index(0, 0), view->model()->index(0, 4)),
                                   QItemSelectionModel::ClearAndSelect);
    QApplication::clipboard()->setText(QStringLiteral("06 - Zanzibar"));
    window->paste();
    QCOMPARE(session.image().bytes().mid(shops, 5), QByteArray(5, '\x06'));
    view->selectionModel()->clearSelection();
    // Row 29, column 4 is the last cell, so the second value would fall in a column that does not
    // exist, and the whole paste is refused.
    view->setCurrentIndex(view->model()->index(29, 4));
    QApplication::clipboard()->setText(QStringLiteral("01 - Sonic Blade\t01 - Sonic Blade"));
    const QByteArray before = session.image().bytes();
    window->paste();
    QCOMPARE(session.image().bytes(), before);
    // The cursor moved away from a selection: the paste goes where the cursor is.
    view->selectionModel()->select(view->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    // NoUpdate moves the cursor to row 3 while the selection stays at (0,0); since the cursor is
    // outside the selection, the value goes to row 3, column 0, which is shops + 15.
    view->selectionModel()->setCurrentIndex(view->model()->index(3, 0), QItemSelectionModel::NoUpdate);
    QApplication::clipboard()->setText(QStringLiteral("07 - Brunhild"));
    window->paste();
    QCOMPARE(session.image().byteAt(shops + 15), 0x07);
    // Row 0 keeps the 0x06 from the fill, so the selection was not the target.
    QCOMPARE(session.image().byteAt(shops), 0x06);
    // A row copied whole pastes onto another: the empty cells of slots a list lacks are
    // passed over.
    QVERIFY(choose(window->findChild<QComboBox*>(QStringLiteral("cboTable")), QStringLiteral("Recruitment Lists")));
    // Row 2 of the recruitment lists, whole row selected, so copy takes all ten columns.
    view->selectionModel()->setCurrentIndex(view->model()->index(2, 0), QItemSelectionModel::NoUpdate);
    view->selectionModel()->select(QItemSelection(view->model()->index(2, 0), view->model()->index(2, 9)),
                                   QItemSelectionModel::ClearAndSelect);
    window->copy();
    // In zeros each list is one slot long: the first cell shows the end-of-list item, and the nine
    // slots the list lacks copy as empty cells.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("00 - Nothing\\End Of List\t\t\t\t\t\t\t\t\t\n"));
    view->selectionModel()->clearSelection();
    // Pasting that row at row 3 must produce no message: the empty cells are skipped, not refused
    // as fields the record lacks.
    view->setCurrentIndex(view->model()->index(3, 0));
    const int messages = session.messages.size();
    window->paste();
    QCOMPARE(session.messages.size(), messages);
}

void TestGrid::cellListsWriteWhatIsPicked()
{
    // Typing in a cell's list searches it; only the item picked (Enter) is written, once.
    OpenFile session(false);
    action(session.main, "mnuToolsTables")->trigger();
    auto* window = qobject_cast<TablesWindow*>(session.main->windows().find(QStringLiteral("frmTables")));
    QVERIFY(choose(window->findChild<QComboBox*>(QStringLiteral("cboTable")), QStringLiteral("Enemy Formations")));
    auto* view = window->findChild<QTableView*>(QStringLiteral("tblRecords"));
    // Column 1 of Enemy Formations is the leader class, byte 1 of group 0.
    const QModelIndex cell = view->model()->index(0, 1); // Leader Class
    view->setCurrentIndex(cell);
    // edit() opens the delegate's list asynchronously, so the QTRY macros wait for the combo box
    // and then for its popup.
    view->edit(cell);
    QTRY_VERIFY(view->viewport()->findChild<QComboBox*>());
    auto* list = view->viewport()->findChild<QComboBox*>();
    QTRY_VERIFY(list->view()->isVisible());
    // Typed keys only search the popup; the unchanged bytes show nothing is written until an item
    // is picked.
    QTest::keyClicks(list->view(), QStringLiteral("02"));
    QCOMPARE(session.image().bytes(), session.original);
    QTest::keyClick(list->view(), Qt::Key_Return);
    // Enter commits the pick once: exactly one history step, and 0x02 in the leader-class byte.
    QTRY_COMPARE(session.document().history().count(), 1);
    QCOMPARE(session.image().byteAt(GameFacts::EnemyBlocksPsx[0] + 1), 0x02);
    // A number above 65535 is 65535, as in the editors' boxes.
    QVERIFY(choose(window->findChild<QComboBox*>(QStringLiteral("cboTable")), QStringLiteral("Class Stats")));
    // Class Stats column 1 is Starting HP, as cellsShowAndWrite confirmed.
    const QModelIndex hp = view->model()->index(0, 1);
    view->setCurrentIndex(hp);
    view->edit(hp);
    auto* box = view->viewport()->findChild<QLineEdit*>();
    QVERIFY(box);
    // Typed into the delegate's line editor, 70000 ends up as 65535, unlike setData, which refuses
    // it.
    box->setText(QStringLiteral("70000"));
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_COMPARE(view->model()->index(0, 1).data().toString(), QStringLiteral("65535"));
}

void TestGrid::windowOpensRecords()
{
    // The SNES release, whose editors have their own object names.
    OpenFile session(true);
    action(session.main, "mnuToolsTables")->trigger();
    auto* window = qobject_cast<TablesWindow*>(session.main->windows().find(QStringLiteral("frmTables")));
    QVERIFY(choose(window->findChild<QComboBox*>(QStringLiteral("cboTable")), QStringLiteral("Enemy Formations")));
    auto* view = window->findChild<QTableView*>(QStringLiteral("tblRecords"));
    // Emitting the header's double-click opens the record's editor; row 12 is the thirteenth Enemy
    // Formations record.
    emit view->verticalHeader()->sectionDoubleClicked(12); // Sharom Border, Group 3
    QWidget* editor = session.main->windows().find(QStringLiteral("frmEnemyFormationsSNES"));
    QVERIFY(editor);
    QCOMPARE(editor->findChild<QComboBox*>(QStringLiteral("cboSelectStage"))->currentText(), QStringLiteral("Sharom Border"));
    QCOMPARE(editor->findChild<QComboBox*>(QStringLiteral("cboSelectUnit1"))->currentText(), QStringLiteral("Group 3"));
    // A choice there shows in the grid at once.
    choose(editor->findChild<QComboBox*>(QStringLiteral("cboLeaderLvl")), QStringLiteral("42"));
    // Column 0 is the leader's level, so the editor's choice shows in the grid without any refresh
    // call.
    QCOMPARE(view->model()->index(12, 0).data().toString(), QStringLiteral("42"));
    // A record beyond the end of the file: one message, about that record only.
    const qint64 specials = GameFacts::UnitListsSnes[2];
    // The short file ends 16 bytes past the third SNES unit list's start; opening it replaces the
    // session's file.
    QVERIFY(session.main->openPath(writeFile(*session.dir, QStringLiteral("SHORT.SMC"), fixture(specials + 8 * 2)),
                                   Release::Snes));
    // Opening a file closes the grid (as the last lines show), so the Tables window is opened and
    // looked up again.
    action(session.main, "mnuToolsTables")->trigger();
    window = qobject_cast<TablesWindow*>(session.main->windows().find(QStringLiteral("frmTables")));
    QVERIFY(choose(window->findChild<QComboBox*>(QStringLiteral("cboTable")), QStringLiteral("Starting Unit Formations")));
    view = window->findChild<QTableView*>(QStringLiteral("tblRecords"));
    const int messages = session.messages.size();
    // Row 16 + 16 + 3 = 35, the record the comment above names Gilbert, lies past this file's end.
    emit view->verticalHeader()->sectionDoubleClicked(16 + 16 + 3); // Special Characters, Gilbert
    // Exactly one message, and it names the record.
    QCOMPARE(session.messages.size(), messages + 1);
    QVERIFY2(session.messages.last().contains(QStringLiteral("Gilbert")), qPrintable(session.messages.last()));
    // A background colour is set on that record's cells; rows within the file carry none.
    QVERIFY(view->model()->index(16 + 16 + 3, 0).data(Qt::BackgroundRole).isValid());
    // An open closes the grid like the editors.
    QVERIFY(session.main->openPath(session.path, Release::Snes));
    QVERIFY(!session.main->windows().find(QStringLiteral("frmTables")));
}

void TestGrid::find_data()
{
    cellsShowAndWrite_data();
}

// Results group fields by table, each group showing its hit count and each hit reading "record —
// field: value".
void TestGrid::find()
{
    QFETCH(bool, snes);
    OpenFile session(snes, knightsAndDurandals(snes));
    action(session.main, "mnuToolsFind")->trigger();
    QWidget* window = session.main->windows().find(QStringLiteral("frmFind"));
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Find"));
    auto* results = window->findChild<QTreeView*>(QStringLiteral("lstResults"));
    // Flattens the results tree: group lines first, then each child indented by two spaces, in
    // model order.
    const auto lines = [&] {
        QStringList texts;
        QAbstractItemModel* model = results->model();
        for (int g = 0; g < model->rowCount(); ++g) {
            const QModelIndex group = model->index(g, 0);
            texts << group.data().toString();
            for (int r = 0; r < model->rowCount(group); ++r)
                texts << QStringLiteral("  ") + model->index(r, 0, group).data().toString();
        }
        return texts;
    };
    auto* text = window->findChild<QLineEdit*>(QStringLiteral("txtFind"));
    // Matching ignores case; only the two shop bytes set to 0x02 are items named Durandal.
    QTest::keyClicks(text, QStringLiteral("durANDAL"));
    QCOMPARE(lines(), (QStringList{"Shops (2)", "  Pogrom Forest — Item 2: 02 - Durandal",
                                   "  Tundra — Item 5: 02 - Durandal"}));
    text->clear();
    // "02 - Knight" matches class fields, not the shop items that share code 0x02.
    QTest::keyClicks(text, QStringLiteral("02 - Knight"));
    const QStringList found = lines();
    QVERIFY(found.contains(QStringLiteral("  Slums Of Zenobia, Group 3 — Leader Class: 02 - Knight")));
    QVERIFY(found.contains(QStringLiteral("  01 - Fighter — Class 1: 02 - Knight")));
    // Every promotion list starts at the base byte, which holds 0x02, so all 101 promotion records
    // match.
    QVERIFY(found.contains(QStringLiteral("Promotions (101)"))); // every list starts there
    QVERIFY(found.contains(QStringLiteral("Recruitment Lists (104)")));
    // A result opens its editor at the record, the field focused.
    emit results->activated(results->model()->index(0, 0, results->model()->index(0, 0)));
    QWidget* editor = session.main->windows().find(snes ? QStringLiteral("frmEnemyFormationsSNES") : QStringLiteral("frmEnemyFormations"));
    QVERIFY(editor);
    QCOMPARE(editor->findChild<QComboBox*>(QStringLiteral("cboSelectStage"))->currentText(), QStringLiteral("Slums Of Zenobia"));
    QCOMPARE(editor->focusWidget(), editor->findChild<QWidget*>(QStringLiteral("cboLeaderClass")));
    // Results follow the image.
    choose(editor->findChild<QComboBox*>(QStringLiteral("cboLeaderClass")), QStringLiteral("03 - Paladin"));
    QVERIFY(!lines().contains(QStringLiteral("  Slums Of Zenobia, Group 3 — Leader Class: 02 - Knight")));
    // A search made anew reads the bytes as they are now, not as saved.
    text->clear();
    QTest::keyClicks(text, QStringLiteral("paladin"));
    QVERIFY(lines().contains(QStringLiteral("  Slums Of Zenobia, Group 3 — Leader Class: 03 - Paladin")));
    text->clear();
    QTest::keyClicks(text, QStringLiteral("knight"));
    // Searching again reads the bytes as they are now, so the old Knight hit is gone.
    QVERIFY(!lines().contains(QStringLiteral("  Slums Of Zenobia, Group 3 — Leader Class: 02 - Knight")));
}

void TestGrid::findFollowsEditsAsAFreshSearchWould()
{
    // Random edits and undos, some of them moving lists through their pointer table: the
    // results and the grid that follow them equal a search and a grid made afresh.
    OpenFile session(false, knightsAndDurandals(false));
    // This model and grid persist across all the steps; each step they are compared with ones
    // built fresh, so any missed update shows as a difference.
    FindModel following(session.document());
    following.find(QStringLiteral("knight"));
    const CatalogueTable& promotions = *catalogueTable(Release::Psx, QStringLiteral("Promotions"));
    TableModel grid(session.document(), promotions);
    // A fixed seed makes the 200 steps the same on every run.
    QRandomGenerator random(5);
    const auto listing = [](FindModel& model) {
        QStringList lines;
        for (int g = 0; g < model.rowCount(); ++g) {
            const QModelIndex group = model.index(g, 0);
            lines << group.data().toString();
            for (int r = 0; r < model.rowCount(group); ++r)
                lines << model.index(r, 0, group).data().toString();
        }
        return lines;
    };
    const auto cells = [](const TableModel& model) {
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row)
            for (int column = 0; column < model.columnCount(); ++column)
                texts << model.index(row, column).data().toString();
        return texts;
    };
    const GameFacts::Pointers& pointers = GameFacts::PromotionPointersPsx;
    // About one step in four is an undo when one is possible, otherwise an edit of one byte.
    for (int step = 0; step < 200; ++step) {
        if (random.bounded(4) == 0 && session.document().history().canUndo()) {
            session.document().undo();
        } else {
            // A shop's item, an enemy group's leader, a list's first class, or a pointer.
            const int kind = random.bounded(4);
            // Kind 0 is any of the 150 shop bytes (30 stages × 5); kind 1 is the leader class of
            // one of the first ten groups in one of 30 blocks; kind 2 is one of the first 8 bytes
            // after the promotion base; kind 3 is the first byte of a pointer-table entry, taking
            // 4 bytes per entry.
            const qint64 at = kind == 0   ? GameFacts::ShopsPsx + random.bounded(150)
                              : kind == 1 ? GameFacts::EnemyBlocksPsx[random.bounded(30)] + 11 * random.bounded(10) + 1
                              : kind == 2 ? pointers.base + random.bounded(8)
                                          : pointers.table + 4 * random.bounded(pointers.entries);
            // Pointer bytes get 0–7, so lists move among the bytes kind 2 edits; other bytes get
            // 0x02 half the time, so Knight hits come and go, or else any code below 0x10.
            const char value = kind == 3 ? char(random.bounded(8)) : char(random.bounded(2) ? 0x02 : random.bounded(0x10));
            // The builder records offset, old byte and new byte; commit makes it one named history
            // step, which undo can take back.
            Edit::Builder builder;
            builder.set(at, session.image().bytes().at(at), value);
            session.document().commit(builder.build(), QStringLiteral("Random"));
        }
        FindModel fresh(session.document());
        fresh.find(QStringLiteral("knight"));
        QCOMPARE(listing(following), listing(fresh));
        QCOMPARE(cells(grid), cells(TableModel(session.document(), promotions)));
    }
}

void TestGrid::csvQuotes()
{
    // A field with a comma is quoted, inner quotes are doubled, an empty last cell leaves a bare
    // comma, and each line ends in CRLF.
    const QByteArray bytes = Csv::write({{"Record", "A"}, {"Castle Of Warren, Group 1 (Boss)", "say \"hi\""}, {"x", ""}});
    QCOMPARE(bytes, QByteArray("Record,A\r\n\"Castle Of Warren, Group 1 (Boss)\",\"say \"\"hi\"\"\"\r\nx,\r\n"));
    QVector<QStringList> rows;
    QString error;
    QVERIFY(Csv::read(bytes, &rows, &error));
    QCOMPARE(rows, (QVector<QStringList>{{"Record", "A"}, {"Castle Of Warren, Group 1 (Boss)", "say \"hi\""}, {"x", ""}}));
    // A line break inside quotes, lines ended by LF alone, and no line end at the end.
    QVERIFY(Csv::read("a,\"b\nc\"\nd,e", &rows, &error));
    QCOMPARE(rows, (QVector<QStringList>{{"a", "b\nc"}, {"d", "e"}}));
    // A quote still open at the end of input fails the read.
    QVERIFY(!Csv::read("a,\"b", &rows, &error));
    // An unclosed quote is named where it opened, not at the file's end.
    QVERIFY(!Csv::read("a,b\r\nc,\"d\r\ne,f\r\ng,h\r\n", &rows, &error));
    QVERIFY2(error.contains(QStringLiteral("line 2")), qPrintable(error));
    // UTF-16 without a byte order mark is read as UTF-16; bytes that are no text are refused.
    const QString text = QStringLiteral("Record,Item 1\r\nTundra,02 - Durandal\r\n");
    // The UTF-16 code units in the host's byte order, with no byte order mark; the next step swaps
    // each pair to get the other order.
    const QByteArray little(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QVERIFY(Csv::read(little, &rows, &error));
    QCOMPARE(rows, (QVector<QStringList>{{"Record", "Item 1"}, {"Tundra", "02 - Durandal"}}));
    QByteArray big = little;
    for (int i = 0; i + 1 < big.size(); i += 2)
        std::swap(big[i], big[i + 1]);
    QVERIFY(Csv::read(big, &rows, &error));
    QCOMPARE(rows.value(1), (QStringList{"Tundra", "02 - Durandal"}));
    // Bytes that are not valid UTF-8 and do not read as UTF-16 either fail, with an error
    // mentioning UTF-8.
    QVERIFY(!Csv::read("Record,\xFF\xFE\xFD Item\r\n", &rows, &error));
    QVERIFY2(error.contains(QStringLiteral("UTF-8")), qPrintable(error));
}

void TestGrid::csvRoundTrip_data()
{
    cellsShowAndWrite_data();
}

void TestGrid::csvRoundTrip()
{
    // Every table exported and imported unchanged changes nothing, over random bytes too;
    // imported into another file, it gives that file the first one's values.
    QFETCH(bool, snes);
    // The same random bytes for the same seed, so a failure repeats.
    const QByteArray image = randomFixture(snes ? 0x8C000 : 0x11E300, 9);
    {
        const CatalogueTable& shops = *catalogueTable(snes ? Release::Snes : Release::Psx, QStringLiteral("Shops"));
        QByteArray from = fixture(image.size());
        const qint64 base = snes ? GameFacts::ShopsSnes : GameFacts::ShopsPsx;
        from[base + 5 * 7 + 1] = 0x02;
        // Stage 7's second item and stage 29's fifth item differ from zero in the source image.
        from[base + 5 * 29 + 4] = char(0xC8);
        QVector<QStringList> rows;
        QString error;
        QVERIFY(Csv::read(Csv::exportTable(shops, from), &rows, &error));
        // The target carries 0x11 at base + 3, stage 0's fourth item, which the import must set
        // back to zero to match the source.
        const QByteArray into = fixture(image.size(), {{base + 3, 0x11}}, 0);
        Edit edit;
        QVector<Csv::Problem> problems;
        // The import returns an Edit of runs and leaves `into` as it was; the loop below applies
        // the runs to a copy.
        QVERIFY(Csv::importTable(shops, into, rows, &edit, &problems));
        QByteArray after = into;
        for (const Edit::Run& run : edit.runs())
            after.replace(run.offset, run.after.size(), run.after);
        // 150 bytes cover all 30 shop records of 5 bytes each.
        QCOMPARE(after.mid(base, 150), from.mid(base, 150));
    }
    for (const CatalogueTable* table : catalogue(snes ? Release::Snes : Release::Psx)) {
        QVector<QStringList> rows;
        QString error;
        QVERIFY(Csv::read(Csv::exportTable(*table, image), &rows, &error));
        // One header line plus one line per record.
        QCOMPARE(rows.size(), table->recordCount() + 1);
        Edit edit;
        QVector<Csv::Problem> problems;
        QVERIFY2(Csv::importTable(*table, image, rows, &edit, &problems),
                 qPrintable(table->name() + ": " + (problems.isEmpty() ? QString() : problems.first().why)));
        // Importing a table's own export over the same bytes must produce no runs at all, even
        // over random bytes.
        QVERIFY2(edit.isEmpty(), qPrintable(table->name()));
    }
}

void TestGrid::csvEditedCell()
{
    OpenFile session(false, knightsAndDurandals(false));
    QTemporaryDir folder;
    {
        // Scoped so this script's queued folder answer is used by the export's dialog and the
        // script is gone before the import's script is made.
        ModalScript script;
        script.file(folder.path());
        action(session.main, "mnuFileExportCsv")->trigger();
        QVERIFY(script.finished());
        QCOMPARE(script.seen().value(0).objectName, QStringLiteral("dlgCsvFolder"));
    }
    // One file per catalogue table, listed in name order.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files),
             (QStringList{"character-stats.csv", "class-stats.csv", "enemy-formations.csv", "neutral-encounters.csv",
                          "promotions.csv", "recruitment-lists.csv", "shops.csv", "starting-unit-formations.csv"}));
    // As a spreadsheet edits it: Tundra's fifth item becomes the Bizen Sword.
    const QString path = folder.filePath(QStringLiteral("shops.csv"));
    QByteArray csv = readFile(path);
    QVERIFY(csv.startsWith("Record,Item 1,Item 2,Item 3,Item 4,Item 5\r\n"));
    const QByteArray tundra = "Tundra,00 - Nothing,00 - Nothing,00 - Nothing,00 - Nothing,02 - Durandal\r\n";
    QVERIFY(csv.contains(tundra));
    // The edited line is written back over the exported file, as a spreadsheet would save it.
    csv.replace(tundra, "Tundra,00 - Nothing,00 - Nothing,00 - Nothing,00 - Nothing,03 - Bizen Sword\r\n");
    writeFile(folder, QStringLiteral("shops.csv"), csv);
    ModalScript script;
    script.file(path);
    action(session.main, "mnuFileImportCsv")->trigger();
    QVERIFY(script.finished());
    QCOMPARE(script.seen().value(0).objectName, QStringLiteral("dlgCsv"));
    // Only the fifth item of stage 14 changes: ShopsPsx + 5 * 14 + 4, that is base + 74.
    QCOMPARE(differences(session.image().bytes(), knightsAndDurandals(false)),
             QVector<qint64>{GameFacts::ShopsPsx + 5 * 14 + 4});
    QCOMPARE(session.image().byteAt(GameFacts::ShopsPsx + 5 * 14 + 4), 0x03);
    // The import is one history step named after the file it read.
    QCOMPARE(action(session.main, "mnuEditUndo")->text(), QStringLiteral("&Undo Import shops.csv"));
}

void TestGrid::csvAsSpreadsheetsWriteIt()
{
    // What spreadsheets do to a file: a trailing comma on every line, a lower-case header,
    // spaces around cells, a code of two digits without its leading zero, lines of commas
    // alone, UTF-16 with its byte order mark.
    const CatalogueTable& table = *catalogueTable(Release::Psx, QStringLiteral("Enemy Formations"));
    QByteArray image = fixture(0x11E300);
    // Columns map to the group's bytes in order: level 5 at +0, Knight at +1, the two FF classes
    // at +3 and +5, formation 3 at +6, quantity 1 at +10; "Best" and the zeros leave their bytes
    // at zero.
    QByteArray csv = "record,leader level,leader class,unit a level,unit a class,unit b level,unit b class,formation,tactics,???,???,quantity,\r\n"
                     "\"Castle Of Warren, Group 1 (Boss)\", 5 ,02 - Knight,0x00 (no label),FF - Nothing,0x00 (no label),FF - Nothing,3,Best,0,0,1,\r\n"
                     ",,,,,,,,,,,,\r\n";
    // The second input is FF FE followed by the same text as UTF-16 in the host's order; doubling
    // the byte count holds because the text is all ASCII.
    for (const QByteArray& bytes : {csv, QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(QString::fromUtf8(csv).utf16()), csv.size() * 2)}) {
        QVector<QStringList> rows;
        QString error;
        QVERIFY(Csv::read(bytes, &rows, &error));
        Edit edit;
        QVector<Csv::Problem> problems;
        QVERIFY2(Csv::importTable(table, image, rows, &edit, &problems),
                 qPrintable(problems.isEmpty() ? QString() : problems.first().text + ": " + problems.first().why));
        QByteArray after = image;
        for (const Edit::Run& run : edit.runs())
            after.replace(run.offset, run.after.size(), run.after);
        const qint64 group = GameFacts::EnemyBlocksPsx[0];
        // Six bytes change: exactly those whose cells hold something other than zero.
        QCOMPARE(differences(image, after), (QVector<qint64>{group, group + 1, group + 3, group + 5, group + 6, group + 10}));
        QCOMPARE(after.at(group + 6), '\x03');
        QCOMPARE(after.at(group), '\x05');
    }
}

void TestGrid::csvErrors_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("why");
    // Each case builds on the Shops header; `row` lacks its last cell, so each case appends one.
    const QByteArray header = "Record,Item 1,Item 2,Item 3,Item 4,Item 5\r\n";
    const QByteArray row = "Tundra,00 - Nothing,00 - Nothing,00 - Nothing,00 - Nothing,";
    // Rows and columns count from 1, with the header as row 1 and Record as column 1, so Item 5 is
    // column 6.
    QTest::newRow("no item") << header + row + "Excalibur\r\n" << "Row 2, column 6, \"Excalibur\": not an item of the list";
    QTest::newRow("no record") << header + "Atlantis," + "00 - Nothing,00 - Nothing,00 - Nothing,00 - Nothing,00 - Nothing\r\n"
                               << "Row 2, column 1, \"Atlantis\": the table has no such record";
    // Both header and row lack Item 5; the error names the missing column rather than a short row.
    QTest::newRow("missing column") << QByteArray("Record,Item 1,Item 2,Item 3,Item 4\r\n") + row.left(row.size() - 1) + "\r\n"
                                    << "column 6, \"\": the column \"Item 5\" is missing";
    QTest::newRow("wrong header") << QByteArray("Record,Item 1,Item 2,Thing,Item 4,Item 5\r\n") + row + "00 - Nothing\r\n"
                                  << "Row 1, column 4, \"Thing\": the column should be \"Item 3\"";
    // The header has six cells and the row only two.
    QTest::newRow("short row") << header + "Tundra,00 - Nothing\r\n" << "the row has 2 cells, the header 6";
    // The same record on two lines is refused.
    QTest::newRow("twice") << header + row + "00 - Nothing\r\n" + row + "00 - Nothing\r\n" << "the record comes twice";
}

void TestGrid::csvErrors()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, why);
    OpenFile session(false);
    // Written into the session's scratch folder; the script answers the import's file dialog with
    // this path.
    const QString path = writeFile(*session.dir, QStringLiteral("shops.csv"), csv);
    ModalScript script;
    script.file(path);
    action(session.main, "mnuFileImportCsv")->trigger();
    QCOMPARE(session.image().bytes(), session.original);
    // A refused import leaves no history step and no changed byte; its reason is the first
    // recorded message.
    QVERIFY(!session.document().history().canUndo());
    QVERIFY2(session.messages.value(0).contains(why), qPrintable(session.messages.value(0)));
}

namespace {

// The grid and CSV over one table of a PlayStation session.
Edit imported(const CatalogueTable& table, const QByteArray& image, const QByteArray& csv, QVector<Csv::Problem>* problems)
{
    QVector<QStringList> rows;
    QString error;
    Edit edit;
    if (Csv::read(csv, &rows, &error))
        Csv::importTable(table, image, rows, &edit, problems);
    return edit;
}

// Works on its own copy of the image and writes each run's new bytes at its offset.
QByteArray applied(QByteArray image, const Edit& edit)
{
    for (const Edit::Run& run : edit.runs())
        image.replace(run.offset, run.after.size(), run.after);
    return image;
}

} // namespace

void TestGrid::bothHalvesOfAByteInOneStep()
{
    // "# Of FRA" and "# Of BRA" are the two halves of one byte: set in one step, by a CSV
    // import or a paste, both halves hold.
    const qint64 counts = 0xE2FF3 + 0x05; // the attack counts of "05 - Black Knight"
    // The counts byte starts at 0x11, so FRA and BRA are both 1.
    OpenFile session(false, fixture(0x11E300, {{counts, 0x11}}));
    const CatalogueTable& table = *catalogueTable(Release::Psx, QStringLiteral("Class Stats"));
    const int fra = table.fieldNamed(QStringLiteral("# Of FRA"));
    // The two halves must be adjacent fields for the CSV cells and the paste below to cover both.
    QCOMPARE(table.fieldNamed(QStringLiteral("# Of BRA")), fra + 1);
    QByteArray csv = Csv::exportTable(table, session.original);
    QStringList lines = QString::fromUtf8(csv).split(QStringLiteral("\r\n"));
    QStringList cells = lines[5].split(QLatin1Char(','));
    QCOMPARE(cells.value(0), QStringLiteral("05 - Black Knight"));
    // The CSV has the Record column first, so field fra is cell fra + 1.
    cells[fra + 1] = QStringLiteral("3");
    cells[fra + 2] = QStringLiteral("2");
    lines[5] = cells.join(QLatin1Char(','));
    QVector<Csv::Problem> problems;
    const QByteArray after = applied(session.original, imported(table, session.original, lines.join(QStringLiteral("\r\n")).toUtf8(), &problems));
    QVERIFY(problems.isEmpty());
    // Two fields change but only one byte differs: FRA 3 and BRA 2 make 0x32, FRA in the high half
    // and BRA in the low.
    QCOMPARE(differences(session.original, after), QVector<qint64>{counts});
    QCOMPARE(after.at(counts), '\x32');

    action(session.main, "mnuToolsTables")->trigger();
    auto* window = qobject_cast<TablesWindow*>(session.main->windows().find(QStringLiteral("frmTables")));
    QVERIFY(choose(window->findChild<QComboBox*>(QStringLiteral("cboTable")), QStringLiteral("Class Stats")));
    auto* view = window->findChild<QTableView*>(QStringLiteral("tblRecords"));
    // In the grid, row 4 is Black Knight and the column index is fra itself, since record names
    // are header labels, not a column.
    view->setCurrentIndex(view->model()->index(4, fra));
    QApplication::clipboard()->setText(QStringLiteral("7\t9"));
    window->paste();
    QCOMPARE(differences(session.original, session.image().bytes()), QVector<qint64>{counts});
    // 7 and 9 pasted across the two halves give 0x79, again one byte.
    QCOMPARE(session.image().byteAt(counts), 0x79);
}

void TestGrid::csvKnownByItsHeader()
{
    // A file under another name is known by its first line; a value in a slot the record's
    // list lacks is refused.
    const QVector<const CatalogueTable*>& tables = catalogue(Release::Psx);
    // A header matching the Shops table's own is enough, whatever the file is called.
    QVector<QStringList> rows{{"Record", "Item 1", "Item 2", "Item 3", "Item 4", "Item 5"}};
    QCOMPARE(Csv::tableFor(tables, QStringLiteral("my week's work.csv"), rows), catalogueTable(Release::Psx, QStringLiteral("Shops")));
    rows = {{"Record", "Item 1", "Item 2"}};
    // This header fits no table, so no table is found.
    QCOMPARE(Csv::tableFor(tables, QStringLiteral("my week's work.csv"), rows), nullptr);
    // A file exported under a table's old name is still that table's; it is never written so.
    QCOMPARE(Csv::tableFor(tables, QStringLiteral("starting-units.csv"), rows),
             catalogueTable(Release::Psx, QStringLiteral("Starting Unit Formations")));
    // The old name, in any capitals, finds the renamed table, and fileName always gives the
    // current one.
    QCOMPARE(catalogueTable(Release::Psx, QStringLiteral("starting units")), catalogueTable(Release::Psx, QStringLiteral("Starting Unit Formations")));
    QCOMPARE(Csv::fileName(*catalogueTable(Release::Psx, QStringLiteral("Starting Units"))), QStringLiteral("starting-unit-formations.csv"));
    // In a file of zeros every promotion list is one slot long.
    const CatalogueTable& promotions = *catalogueTable(Release::Psx, QStringLiteral("Promotions"));
    // The Knight row puts Paladin in Class 5, column 6, but in zeros the list has only one slot.
    QByteArray csv = "Record,Class 1,Class 2,Class 3,Class 4,Class 5,Class 6,Class 7,Class 8,Class 9,Class 10,Level,Min CHA,Min ALI,Max ALI\r\n"
                     "02 - Knight,00 - Nothing\\End Of List,,,,03 - Paladin,,,,,,0,0,0,0\r\n";
    QVector<Csv::Problem> problems;
    // One refused cell means no runs, and the single problem gives that column with the reason.
    QVERIFY(imported(promotions, fixture(0x11E300), csv, &problems).isEmpty());
    QCOMPARE(problems.size(), 1);
    QCOMPARE(problems.value(0).column, 6);
    QCOMPARE(problems.value(0).why, QStringLiteral("the record has no such field"));
}

void TestGrid::recordsThatShareBytes()
{
    // Two recruitment lists whose pointers are equal share their one slot. An import or a
    // paste that sets it once holds; one that sets it to two values is refused, naming both.
    QByteArray image = fixture(0x11E300);
    const GameFacts::Pointers& recruit = GameFacts::RecruitPointersPsx;
    // Entries 4, 5 and 6 all hold offset 0x40, so records 4 and 5 start at the same byte.
    for (const int entry : {4, 5, 6}) { // rows 4 and 5: regions of no length, both at base + 0x40
        image[recruit.table + 4 * entry] = 0x40;
        image[recruit.table + 4 * entry + 1] = 0x00;
    }
    // The shared byte holds 01 - Fighter, which both rows show.
    image[recruit.base + 0x40] = 0x01;
    const CatalogueTable& table = *catalogueTable(Release::Psx, QStringLiteral("Recruitment Lists"));
    QByteArray csv = Csv::exportTable(table, image);
    const QByteArray five = "05 - Black Knight,01 - Fighter,,,,,,,,,\r\n";
    const QByteArray six = "06 - Samurai,01 - Fighter,,,,,,,,,\r\n";
    QVERIFY(csv.contains(five) && csv.contains(six));
    // One edited row, the other as exported: the edit holds.
    QByteArray edited = csv;
    edited.replace(five, "05 - Black Knight,02 - Knight,,,,,,,,,\r\n");
    QVector<Csv::Problem> problems;
    // Only Black Knight's row differs from the export; Samurai's still says Fighter, yet the
    // edited value wins and one byte changes.
    QByteArray after = applied(image, imported(table, image, edited, &problems));
    QVERIFY(problems.isEmpty());
    QCOMPARE(differences(image, after), QVector<qint64>{recruit.base + 0x40});
    QCOMPARE(after.at(recruit.base + 0x40), '\x02');
    // Both rows set it alike: fine. Otherwise refused, naming both rows.
    edited.replace(six, "06 - Samurai,02 - Knight,,,,,,,,,\r\n");
    after = applied(image, imported(table, image, edited, &problems));
    QVERIFY(problems.isEmpty());
    QCOMPARE(after.at(recruit.base + 0x40), '\x02');
    // Now the two rows ask for different values in the one byte, so the import is refused.
    edited.replace("06 - Samurai,02 - Knight", "06 - Samurai,03 - Paladin");
    QVERIFY(imported(table, image, edited, &problems).isEmpty());
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems.value(0).why.contains(QStringLiteral("row 6")), qPrintable(problems.value(0).why));
    // The header is row 1, so record 4 (Black Knight) is row 6 and record 5 (Samurai) is row 7;
    // the problem sits on the later row and its reason names the earlier.
    QCOMPARE(problems.value(0).row, 7);
    // A paste that sets the byte to two values is refused too.
    OpenFile session(false, image);
    action(session.main, "mnuToolsTables")->trigger();
    auto* window = qobject_cast<TablesWindow*>(session.main->windows().find(QStringLiteral("frmTables")));
    QVERIFY(choose(window->findChild<QComboBox*>(QStringLiteral("cboTable")), QStringLiteral("Recruitment Lists")));
    auto* view = window->findChild<QTableView*>(QStringLiteral("tblRecords"));
    // Pasting two lines down column 0 from row 4 covers both records that share the byte.
    view->setCurrentIndex(view->model()->index(4, 0));
    QApplication::clipboard()->setText(QStringLiteral("02 - Knight\n03 - Paladin\n"));
    window->paste();
    QCOMPARE(session.image().bytes(), image);
    QVERIFY2(session.messages.last().contains(QStringLiteral("05 - Black Knight")) && session.messages.last().contains(QStringLiteral("06 - Samurai")),
             qPrintable(session.messages.last()));
    // The same value twice is accepted, and only the shared byte changes.
    QApplication::clipboard()->setText(QStringLiteral("02 - Knight\n02 - Knight\n"));
    window->paste();
    QCOMPARE(differences(image, session.image().bytes()), QVector<qint64>{recruit.base + 0x40});
}

// Expands to main(), which sets up the settings folder and the application and then runs every
// TestGrid slot; the moc include supplies the meta-object code for the class declared in this
// file.
QUARVEL_TEST_MAIN(TestGrid)
#include "tst_grid.moc"

void TestGrid::marksFollowTheHistory()
{
    // A choice in an editor marks its cell and its record in the grid; "Changed only" keeps
    // that record alone, and follows undo, redo and a revert from the cell's menu.
    OpenFile session(false, knightsAndDurandals(false));
    QWidget* shops = session.open(QStringLiteral("frmShops"));
    auto* window = qobject_cast<TablesWindow*>(session.open(QStringLiteral("frmTables")));
    QVERIFY(choose(window->findChild<QComboBox*>(QStringLiteral("cboTable")), QStringLiteral("Shops")));
    auto* view = window->findChild<QTableView*>(QStringLiteral("tblRecords"));
    // The window's model is the unfiltered grid, so `tundra` and `item5` stay valid while `shown`,
    // the view's proxy, changes with the filter.
    const QAbstractItemModel* grid = window->model();
    const QAbstractItemModel* shown = view->model();
    const int tundra = rowNamed(grid, QStringLiteral("Tundra"));
    const int item5 = columnNamed(grid, QStringLiteral("Item 5"));
    const QModelIndex cell = grid->index(tundra, item5);
    // Counts bold cells over the whole grid, so a stray mark anywhere shows up.
    const auto boldCells = [grid] {
        int bold = 0;
        for (int row = 0; row < grid->rowCount(); ++row)
            for (int column = 0; column < grid->columnCount(); ++column)
                bold += isBold(grid->index(row, column));
        return bold;
    };
    QCOMPARE(boldCells(), 0);
    QVERIFY(choose(shops->findChild<QComboBox*>(QStringLiteral("cboShopStage")), QStringLiteral("Tundra")));
    QVERIFY(choose(shops->findChild<QComboBox*>(QStringLiteral("cboStage15Item5")), QStringLiteral("03 - Bizen Sword")));
    QVERIFY(isBold(cell));
    QCOMPARE(boldCells(), 1);
    // A changed cell's tip starts with its value as the file was opened.
    QVERIFY2(cell.data(Qt::ToolTipRole).toString().startsWith(QStringLiteral("Was 02 - Durandal in MAIN.EXE as opened\n")),
             qPrintable(cell.data(Qt::ToolTipRole).toString()));
    QVERIFY(grid->headerData(tundra, Qt::Vertical, Qt::FontRole).value<QFont>().bold());
    QCOMPARE(grid->headerData(tundra, Qt::Vertical, Qt::ToolTipRole).toString(), QStringLiteral("1 field changed"));
    // Only the changed record's header is bold; the record before it is not.
    QVERIFY(!grid->headerData(tundra - 1, Qt::Vertical, Qt::FontRole).value<QFont>().bold());

    auto* changedOnly = window->findChild<QCheckBox*>(QStringLiteral("chkChangedOnly"));
    changedOnly->click();
    QCOMPARE(shown->rowCount(), 1);
    QCOMPARE(shown->headerData(0, Qt::Vertical).toString(), QStringLiteral("Tundra"));
    // Undo clears the mark and hides the record; redo brings both back.
    session.document().undo();
    QCOMPARE(shown->rowCount(), 0);
    QCOMPARE(boldCells(), 0);
    session.document().redo();
    QCOMPARE(shown->rowCount(), 1);
    QVERIFY(isBold(cell));
    // The filter's text narrows what changed further.
    window->findChild<QLineEdit*>(QStringLiteral("txtFilter"))->setText(QStringLiteral("Lake"));
    QCOMPARE(shown->rowCount(), 0);
    window->findChild<QLineEdit*>(QStringLiteral("txtFilter"))->clear();
    QCOMPARE(shown->rowCount(), 1);

    // The cell's menu sets it back as it was opened, one step named as the Changes window
    // names it; the record leaves the changed ones, and the editor's control its mark.
    const QRect at = view->visualRect(shown->index(0, item5));
    QStringList offered;
    QVERIFY(chooseFromContextMenu(view->viewport(), "actRevertField", at.center(), &offered));
    // On a changed cell the menu offers both Revert entries, in that order.
    QCOMPARE(offered, (QStringList{"actRevertField", "actRevertRecord"}));
    QCOMPARE(session.image().bytes(), session.original);
    // index() - 1 is the step just made.
    QCOMPARE(session.document().history().text(session.document().history().index() - 1),
             QStringLiteral("Revert Item 5, Tundra"));
    QCOMPARE(shown->rowCount(), 0);
    // The revert also clears the editor control's "changed" property.
    QVERIFY(!shops->findChild<QWidget*>(QStringLiteral("cboStage15Item5"))->property("changed").toBool());
    // Revert Record sets every field of the record back.
    changedOnly->click();
    QVERIFY(choose(shops->findChild<QComboBox*>(QStringLiteral("cboStage15Item1")), QStringLiteral("03 - Bizen Sword")));
    QVERIFY(choose(shops->findChild<QComboBox*>(QStringLiteral("cboStage15Item2")), QStringLiteral("03 - Bizen Sword")));
    QCOMPARE(grid->headerData(tundra, Qt::Vertical, Qt::ToolTipRole).toString(), QStringLiteral("2 fields changed"));
    // Item 5 is unchanged now, so its menu offers only Revert Record.
    const QRect unchanged = view->visualRect(view->model()->index(tundra, item5));
    offered.clear();
    QVERIFY(chooseFromContextMenu(view->viewport(), "actRevertRecord", unchanged.center(), &offered));
    QCOMPARE(offered, QStringList{"actRevertRecord"});
    QCOMPARE(session.image().bytes(), session.original);
    QCOMPARE(session.document().history().text(session.document().history().index() - 1), QStringLiteral("Revert Tundra"));
}

void TestGrid::findChangedOnly()
{
    // With "Changed only" Find lists just the changed fields (all of them, with no text),
    // bold, with what they were; a result's menu reverts it.
    OpenFile session(false, knightsAndDurandals(false));
    QWidget* shops = session.open(QStringLiteral("frmShops"));
    QVERIFY(choose(shops->findChild<QComboBox*>(QStringLiteral("cboShopStage")), QStringLiteral("Tundra")));
    QVERIFY(choose(shops->findChild<QComboBox*>(QStringLiteral("cboStage15Item5")), QStringLiteral("03 - Bizen Sword")));
    QVERIFY(choose(shops->findChild<QComboBox*>(QStringLiteral("cboStage15Item1")), QStringLiteral("04 - Zepyulos")));
    QWidget* window = session.open(QStringLiteral("frmFind"));
    auto* results = window->findChild<QTreeView*>(QStringLiteral("lstResults"));
    QAbstractItemModel* model = results->model();
    const auto lines = [model] {
        QStringList texts;
        for (int g = 0; g < model->rowCount(); ++g)
            for (int r = 0; r < model->rowCount(model->index(g, 0)); ++r)
                texts << model->index(r, 0, model->index(g, 0)).data().toString();
        return texts;
    };
    auto* text = window->findChild<QLineEdit*>(QStringLiteral("txtFind"));
    // Tundra's Item 5 is no longer Durandal, leaving only Pogrom Forest.
    QTest::keyClicks(text, QStringLiteral("durandal"));
    QCOMPARE(lines(), QStringList{"Pogrom Forest — Item 2: 02 - Durandal"});
    text->clear();
    window->findChild<QCheckBox*>(QStringLiteral("chkFindChangedOnly"))->click();
    // With the text empty and Changed only on, every changed field is listed, Item 1 before Item
    // 5.
    QCOMPARE(lines(), (QStringList{"Tundra — Item 1: 04 - Zepyulos", "Tundra — Item 5: 03 - Bizen Sword"}));
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("lblResults"))->text(), QStringLiteral("2 fields changed"));
    const QModelIndex first = model->index(0, 0, model->index(0, 0));
    QVERIFY(isBold(first));
    QVERIFY2(first.data(Qt::ToolTipRole).toString().startsWith(QStringLiteral("Was 00 - Nothing in MAIN.EXE as opened")),
             qPrintable(first.data(Qt::ToolTipRole).toString()));
    // Typed text narrows the changed fields further.
    QTest::keyClicks(text, QStringLiteral("bizen"));
    QCOMPARE(lines(), QStringList{"Tundra — Item 5: 03 - Bizen Sword"});
    // Reverted from its menu, it leaves the results.
    const QRect at = results->visualRect(model->index(0, 0, model->index(0, 0)));
    QVERIFY(chooseFromContextMenu(results->viewport(), "actRevertField", at.center()));
    QVERIFY(lines().isEmpty());
    // Reverting puts back the opened value, 0x02, and the hit leaves the results.
    QCOMPARE(session.image().byteAt(GameFacts::ShopsPsx + 5 * 14 + 4), 0x02);
    text->clear();
    // Clearing the text shows the one changed field left.
    QCOMPARE(lines(), QStringList{"Tundra — Item 1: 04 - Zepyulos"});
}
