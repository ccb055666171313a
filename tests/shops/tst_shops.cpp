/*
 * Qt Test cases for the shop editor, run against both the PlayStation and SNES shop layouts. Each
 * case builds an image of bytes, opens a ShopsWindow on it through the Window helper, drives the
 * stage selector and the five item lists with the TestSupport helpers, and then compares the image
 * bytes. With a typed selector (PlayStation) each stage gets its own lists, named by stage and
 * slot; the plain selector (SNES) shares one set of five lists across all stages. Across the cases
 * one rule recurs: showing a stage never writes, and choosing an item writes exactly its one byte.
 */
#include "core/classtables.h"
#include "shops/itemtable.h"
#include "shops/shopswindow.h"
#include "gamefacts.h"
#include "testsupport.h"

#include <QLabel>
#include <QLineEdit>

using namespace TestSupport;

// Lets a pointer to a layout be a QTest data column, so a case can run once per release.
Q_DECLARE_METATYPE(const ShopsLayout*)

namespace {

// The image reaches just past the last shop: 30 shops of five bytes, from the game's facts.
qint64 sizeFor(const ShopsLayout& layout)
{
    // At five bytes a shop, shop k (0..29) spans base + 5k to base + 5k + 4. The last shop
    // therefore ends at base + 149, which makes the size base + 150 with no byte to spare.
    return (layout.release == Release::Psx ? GameFacts::ShopsPsx : GameFacts::ShopsSnes) + 5 * 30;
}

// Pairs a ShopsWindow with an image through Editor and adds the naming rule for the selector and
// item lists, keyed by whether the layout types its stage.
struct Window : Editor<ShopsWindow, ShopsLayout>
{
    // psx copies layout.typedSelector and picks the control names below. The window is shown at
    // once so that the isVisible checks mean something.
    Window(const ShopsLayout& layout, const QByteArray& bytes) : Editor(layout, bytes), psx(layout.typedSelector)
    {
        window.show();
    }
    bool psx;
    // The typed selector is named cboShopStage and the plain one cboSelectStage.
    QComboBox* selector() { return list(psx ? QStringLiteral("cboShopStage") : QStringLiteral("cboSelectStage")); }
    // Returns false when the name is not an entry; callers check that with QVERIFY.
    bool stage(const QString& name) { return choose(selector(), name); }
    // The list of slot m while stage number k (1..30) is shown.
    QComboBox* item(int k, int m) { return list(listName(k, m)); }
    // With a typed selector each stage has its own lists, so k 15 and m 1 give cboStage15Item1.
    // Otherwise k is ignored and every stage shares cboItem1 to cboItem5.
    QString listName(int k, int m) const
    {
        return psx ? QStringLiteral("cboStage%1Item%2").arg(k).arg(m) : QStringLiteral("cboItem%1").arg(m);
    }
};

} // namespace

class TestShops : public QObject
{
    Q_OBJECT
private slots:
    void itemLookups_data();
    void itemLookups();
    void itemTableRoundTrip();
    void shopStages();
    void controls_data();
    void controls();
    void firstAndLastShop_data();
    void firstAndLastShop();
    void writesOneByte_data();
    void writesOneByte();
    void bytesWithoutAnItemShowNothingUntilChosen_data();
    void bytesWithoutAnItemShowNothingUntilChosen();
    void typedTextShowsNothing();
    void choicesBeforeAStageWriteNothing();
    void showingEveryStageNeverWrites_data();
    void showingEveryStageNeverWrites();
    void shopBeyondTheImageIsRefused_data();
    void shopBeyondTheImageIsRefused();

private:
    void releases();
};

// Shared data function giving one row per release; the _data slots that need nothing else just
// call it.
void TestShops::releases()
{
    QTest::addColumn<const ShopsLayout*>("layout");
    QTest::newRow("PlayStation") << &ShopsPsx;
    QTest::newRow("SNES") << &ShopsSnes;
}

void TestShops::itemLookups_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("code");
    // ItemCode accepts only an exact label. A wrong case, a missing "NN - " prefix or an empty
    // string all give code 0, the same as "00 - Nothing".
    QTest::newRow("nothing") << "00 - Nothing" << 0;
    QTest::newRow("no label") << "Black Diamond" << 0;
    QTest::newRow("lower case") << "c8 - black diamond" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("last item") << "C8 - Black Diamond" << 200;
    QTest::newRow("longest") << "45 - Ring of Protection" << 0x45;
    QTest::newRow("promotion") << "9D - Promotion" << 0x9D;
}

void TestShops::itemLookups()
{
    QFETCH(QString, label);
    QFETCH(int, code);
    QCOMPARE(ItemCode(label), code);
}

void TestShops::itemTableRoundTrip()
{
    // The table holds 201 entries, codes 0 to 200. Each sits at the list position of its code and
    // starts with that code in two upper-case hex digits, so 200 gives "C8 - ".
    QCOMPARE(ItemTable().size(), 201);
    int longest = 0;
    for (int code = 0; code <= 200; ++code) {
        const QString label = ItemLabel(code);
        QCOMPARE(ItemCode(label), code);
        QCOMPARE(ItemTable().labelAt(code), label); // list position equals code
        QVERIFY(label.startsWith(QStringLiteral("%1 - ").arg(code, 2, 16, QLatin1Char('0')).toUpper()));
        longest = qMax(longest, int(label.size()));
    }
    // The longest label, "45 - Ring of Protection", is 23 characters.
    QCOMPARE(longest, 23);
    QCOMPARE(ItemLabel(200), QStringLiteral("C8 - Black Diamond"));
    // Codes 201 to 255 have no item and label as "00 - Nothing", which reads back as 0 rather than
    // as the code itself.
    for (int code = 201; code <= 255; ++code) {
        QCOMPARE(ItemLabel(code), QStringLiteral("00 - Nothing"));
        QCOMPARE(ItemCode(ItemLabel(code)), 0);
    }
}

void TestShops::shopStages()
{
    QCOMPARE(ShopStageList().size(), 30);
    QCOMPARE(ShopStageList().at(26), QStringLiteral("Organa / Dragon's Heaven"));
    QCOMPARE(ShopStageList().at(29), QStringLiteral("Anywhere Jack"));
    // The thirty shop stages follow the stage table except at positions 26 and 29, which carry
    // their own names.
    for (int i = 0; i < 30; ++i)
        if (i != 26 && i != 29)
            QCOMPARE(ShopStageList().at(i), StageTable().at(i));
    // Worked ends: PlayStation shop 29 starts at 0x11C56D, so its fifth byte is 0x11C571. SNES
    // shop 28 at 0x3CB56 lies five bytes before shop 29 at 0x3CB5B, whose last byte is 0x3CB5F.
    QCOMPARE(ShopsPsx.shop(29) + 4, qint64(0x11C571));
    QCOMPARE(ShopsSnes.shop(28), qint64(0x3CB56));
    QCOMPARE(ShopsSnes.shop(29) + 4, qint64(0x3CB5F));
}

void TestShops::controls_data()
{
    releases();
}

void TestShops::controls()
{
    QFETCH(const ShopsLayout*, layout);
    Window w(*layout, fixture(sizeFor(*layout)));
    QCOMPARE(w.window.windowTitle(), layout->typedSelector ? QStringLiteral("Shop Editor") : QStringLiteral("Shops"));
    QComboBox* selector = w.selector();
    QVERIFY(selector);
    QCOMPARE(selector->isEditable(), layout->typedSelector);
    QCOMPARE(items(selector), ShopStageList());
    // Until a stage is chosen, the selector and every item list have index -1. Only the shared
    // SNES lists are visible before then.
    QCOMPARE(selector->currentIndex(), -1);
    if (layout->typedSelector)
        QCOMPARE(selector->currentText(), QStringLiteral("Select Stage:"));
    for (int m = 1; m <= 5; ++m) {
        auto* caption = w.window.findChild<QLabel*>(QStringLiteral("lblItem%1").arg(m));
        QVERIFY(caption && caption->isVisible());
        QCOMPARE(caption->text(), QStringLiteral("Item %1:").arg(m));
        QComboBox* list = w.item(1, m);
        QVERIFY(list);
        QVERIFY(!list->isEditable());
        QCOMPARE(list->isVisible(), !layout->typedSelector);
        QCOMPARE(list->currentIndex(), -1);
        QCOMPARE(items(list), ItemTable().labels());
    }
}

void TestShops::firstAndLastShop_data()
{
    QTest::addColumn<const ShopsLayout*>("layout");
    QTest::addColumn<QString>("stage");
    QTest::addColumn<qint64>("shop");
    // Offsets are base + 5 × index. PlayStation Anywhere Jack, index 29, is 0x11C4DC + 145 =
    // 0x11C56D, and Organa, index 26, is 0x11C4DC + 130 = 0x11C55E. SNES Sharom Border, index 1,
    // is 0x3CACA + 5.
    QTest::newRow("PlayStation, Castle Of Warren") << &ShopsPsx << "Castle Of Warren" << qint64(0x11C4DC);
    QTest::newRow("PlayStation, Anywhere Jack") << &ShopsPsx << "Anywhere Jack" << qint64(0x11C56D);
    QTest::newRow("PlayStation, Organa") << &ShopsPsx << "Organa / Dragon's Heaven" << qint64(0x11C55E);
    QTest::newRow("SNES, Castle Of Warren") << &ShopsSnes << "Castle Of Warren" << qint64(0x3CACA);
    QTest::newRow("SNES, Sharom Border") << &ShopsSnes << "Sharom Border" << qint64(0x3CACF);
    QTest::newRow("SNES, Anywhere Jack") << &ShopsSnes << "Anywhere Jack" << qint64(0x3CB5B);
}

void TestShops::firstAndLastShop()
{
    QFETCH(const ShopsLayout*, layout);
    QFETCH(QString, stage);
    QFETCH(qint64, shop);
    QByteArray bytes = randomFixture(sizeFor(*layout), 81);
    // The codes cover Nothing, the first item, 0x9D, the last code 0xC8 and 0x45. They are placed
    // over random bytes so no other content can match by chance.
    const quint8 codes[5] = {0x00, 0x01, 0x9D, 0xC8, 0x45};
    for (int m = 0; m < 5; ++m)
        bytes[shop + m] = char(codes[m]);
    Window w(*layout, bytes);
    // Another stage first, so stale lists would show.
    QVERIFY(w.stage(QStringLiteral("Tundra")));
    QVERIFY(w.stage(stage));
    // k counts from 1, so the first stage is k 1.
    const int k = ShopStageList().indexOf(stage) + 1;
    for (int m = 1; m <= 5; ++m) {
        QComboBox* list = w.item(k, m);
        QVERIFY2(list && list->isVisible() && list->isEnabled(), qPrintable(w.listName(k, m)));
        QCOMPARE(list->currentText(), ItemLabel(codes[m - 1]));
    }
    if (layout->typedSelector) // the lists of the stage shown before are gone
        QVERIFY(!w.item(15, 1));
    // Showing two stages left the image untouched.
    QCOMPARE(w.image.bytes(), bytes);
}

void TestShops::writesOneByte_data()
{
    QTest::addColumn<const ShopsLayout*>("layout");
    QTest::addColumn<QString>("stage");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("item");
    QTest::addColumn<qint64>("offset");
    // Tundra: 0x11C526 - 0x11C4DC = 74 = 5 × 14 + 4, so it is index 14 and slot 5 is its last
    // byte. Temple Shalina: 0x3CB43 - 0x3CACA = 121 = 5 × 24 + 1, so it is index 24, slot 2.
    QTest::newRow("PlayStation, Tundra slot 5") << &ShopsPsx << "Tundra" << 5 << "C8 - Black Diamond" << qint64(0x11C526);
    QTest::newRow("SNES, Temple Shalina slot 2") << &ShopsSnes << "Temple Shalina" << 2 << "9D - Promotion" << qint64(0x3CB43);
    QTest::newRow("PlayStation, last byte") << &ShopsPsx << "Anywhere Jack" << 5 << "01 - Sonic Blade" << qint64(0x11C571);
    QTest::newRow("SNES, first byte") << &ShopsSnes << "Castle Of Warren" << 1 << "00 - Nothing" << qint64(0x3CACA);
}

void TestShops::writesOneByte()
{
    QFETCH(const ShopsLayout*, layout);
    QFETCH(QString, stage);
    QFETCH(int, slot);
    QFETCH(QString, item);
    QFETCH(qint64, offset);
    // Every byte is 0x33, so any stray write shows up as a difference.
    const QByteArray bytes = fixture(sizeFor(*layout), {}, '\x33');
    Window w(*layout, bytes);
    QVERIFY(w.stage(stage));
    QVERIFY(choose(w.item(ShopStageList().indexOf(stage) + 1, slot), item));
    // Exactly one byte differs, and it holds the code of the chosen label.
    QCOMPARE(differences(bytes, w.image.bytes()), QVector<qint64>{offset});
    QCOMPARE(w.image.byteAt(offset), ItemCode(item));
}

void TestShops::bytesWithoutAnItemShowNothingUntilChosen_data()
{
    releases();
}

void TestShops::bytesWithoutAnItemShowNothingUntilChosen()
{
    QFETCH(const ShopsLayout*, layout);
    const qint64 shop = layout->shop(7);
    // 0xC9 lies just past the last code and 0xFF far past it. 0x10 in slot 5 is a real code and
    // serves as a control.
    const QByteArray bytes = fixture(sizeFor(*layout), {{shop + 0, 0xC9}, {shop + 3, 0xFF}, {shop + 4, 0x10}});
    Window w(*layout, bytes);
    QVERIFY(w.stage(ShopStageList().at(7)));
    // Codes with no item display as "00 - Nothing", yet the byte stays as it was, even after
    // leaving the stage and coming back.
    QCOMPARE(w.item(8, 1)->currentText(), QStringLiteral("00 - Nothing"));
    QCOMPARE(w.item(8, 4)->currentText(), QStringLiteral("00 - Nothing"));
    QVERIFY(w.stage(ShopStageList().at(3)));
    QVERIFY(w.stage(ShopStageList().at(7)));
    QCOMPARE(w.image.bytes(), bytes);
    // Choosing writes only slot 1; the unlabelled 0xFF in slot 4 remains.
    QVERIFY(choose(w.item(8, 1), QStringLiteral("01 - Sonic Blade")));
    QCOMPARE(differences(bytes, w.image.bytes()), QVector<qint64>{shop});
    QCOMPARE(w.image.byteAt(shop), 0x01);
    QCOMPARE(w.image.byteAt(shop + 3), 0xFF);
}

void TestShops::typedTextShowsNothing()
{
    // Typed text alone never selects a stage. Neither Return nor Enter opens Tundra's lists (k
    // 15), and the selector gains no entry.
    const QByteArray bytes = randomFixture(sizeFor(ShopsPsx), 82);
    Window w(ShopsPsx, bytes);
    QLineEdit* text = w.selector()->lineEdit();
    text->selectAll();
    QTest::keyClicks(text, QStringLiteral("Tundra"));
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClick(text, Qt::Key_Enter);
    QVERIFY(!w.item(15, 1));
    // Stage 1's lists exist from the start but stay hidden.
    for (int m = 1; m <= 5; ++m)
        QVERIFY(w.item(1, m) && !w.item(1, m)->isVisible());
    QCOMPARE(w.selector()->count(), 30); // nothing was added to the list
    // After a stage is shown, typing another name keeps that stage.
    QVERIFY(w.stage(QStringLiteral("Antalia")));
    text->selectAll();
    QTest::keyClicks(text, QStringLiteral("Muspelm"));
    QTest::keyClick(text, Qt::Key_Return);
    // The typed name opens no lists, and Antalia's lists (k 16) stay shown.
    QVERIFY(!w.item(26, 1));
    QVERIFY(w.item(16, 1) && w.item(16, 1)->isVisible());
    QCOMPARE(text->text(), QStringLiteral("Antalia")); // the box names the stage it shows
    QCOMPARE(w.image.bytes(), bytes);
    // Escape takes back what was typed and leaves the window open; once nothing was typed,
    // it closes the window.
    w.window.show();
    w.selector()->setFocus();
    // Typing "cas" changes the text, so the first Escape has something to take back.
    QTest::keyClicks(w.selector(), QStringLiteral("cas"));
    QVERIFY(text->text() != QStringLiteral("Antalia"));
    QTest::keyClick(w.selector(), Qt::Key_Escape);
    QVERIFY(w.window.isVisible());
    QCOMPARE(text->text(), QStringLiteral("Antalia"));
    QTest::keyClick(w.selector(), Qt::Key_Escape);
    QVERIFY(!w.window.isVisible());
}

void TestShops::choicesBeforeAStageWriteNothing()
{
    const QByteArray bytes = randomFixture(sizeFor(ShopsSnes), 83);
    Window w(ShopsSnes, bytes);
    // With the SNES layout the shared lists can be used before any stage is chosen. Row 17 in each
    // must not write, since no shop is selected.
    for (int m = 1; m <= 5; ++m) {
        QVERIFY(w.item(1, m)->isVisible());
        QVERIFY(chooseRow(w.item(1, m), 17));
    }
    QCOMPARE(w.image.bytes(), bytes);
}

void TestShops::showingEveryStageNeverWrites_data()
{
    releases();
}

void TestShops::showingEveryStageNeverWrites()
{
    QFETCH(const ShopsLayout*, layout);
    const QByteArray bytes = randomFixture(sizeFor(*layout), 84);
    Window w(*layout, bytes);
    // Each stage is entered in order, then its mirror, then again in order, so every stage is
    // reached from several others.
    for (int stage = 0; stage < 30; ++stage) {
        QVERIFY(w.stage(ShopStageList().at(stage)));
        QVERIFY(w.stage(ShopStageList().at(29 - stage)));
        QVERIFY(w.stage(ShopStageList().at(stage)));
    }
    QCOMPARE(w.image.bytes(), bytes);
}

void TestShops::shopBeyondTheImageIsRefused_data()
{
    releases();
}

void TestShops::shopBeyondTheImageIsRefused()
{
    QFETCH(const ShopsLayout*, layout);
    // The file ends inside the last shop: "Anywhere Jack" lacks its fifth byte.
    const QByteArray bytes = randomFixture(sizeFor(*layout) - 1, 85);
    Window w(*layout, bytes);
    // Stage 28 lies fully inside the image and shows normally first.
    QVERIFY(w.stage(ShopStageList().at(28)));
    // ModalScript answers the expected message box with Ok; unexpected() counts boxes it had no
    // answer for.
    ModalScript script;
    script.button(QMessageBox::Ok);
    QVERIFY(w.stage(QStringLiteral("Anywhere Jack")));
    QCOMPARE(script.unexpected(), 0);
    // The message names the stage, and its informative text gives the image size in decimal.
    QVERIFY(script.seen().at(0).text.contains(QStringLiteral("Anywhere Jack")));
    QVERIFY(script.seen().at(0).informativeText.contains(QString::number(bytes.size())));
    for (int m = 1; m <= 5; ++m) {
        QComboBox* list = w.item(30, m);
        // The refused stage's lists are disabled, and choosing row 4 in each must write nothing.
        QVERIFY(!list->isEnabled());
        QCOMPARE(list->isVisible(), !layout->typedSelector);
        QVERIFY(chooseRow(list, 4));
    }
    // The selector falls back to no current entry instead of naming the refused stage.
    QCOMPARE(w.selector()->currentIndex(), -1);
    QCOMPARE(w.image.bytes(), bytes);
}

QUARVEL_TEST_MAIN(TestShops)
#include "tst_shops.moc"
