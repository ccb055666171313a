// Every editor window against random game images: short ones, long ones, random bytes,
// pointers leading anywhere. Selecting records never changes the image; a choice changes
// only the bytes of the record shown; a record that cannot be shown is refused with a
// message; nothing is read or written out of range (the sanitizer build sees to that).
// Through random choices, undos and redos every window shows what a fresh one shows.
#include "files/patch.h"
#include "ui/messages.h"
#include "app/editors.h"
#include "ui/editorwindow.h"
#include "gamefacts.h"
#include "testsupport.h"

#include <QLineEdit>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <vector>

using namespace TestSupport;

namespace {

// The seeds run from here; a failure names its seed, and QUARVEL_SEED=N runs that one alone.
constexpr quint32 kFirstSeed = 1000;
// Each release row of randomImages runs this many images, with seeds kFirstSeed, kFirstSeed + 1,
// and so on; when QUARVEL_SEED is set, only that one seed runs.
constexpr int kImagesPerRelease = 100;
// This is the number of random field choices made in each window for each image, after every
// record has been selected once.
constexpr int kChoicesPerWindow = 8;

// These combo boxes pick a record rather than edit one, so isField leaves them out. selectionOf
// reads them in this order, which puts a stage or list selector before the unit selector that
// depends on it.
const QStringList kSelectors = {"cboSelectStage", "cboSelectUnit1", "cboStartOrFS", "cboSelectUnit",
                                "cboSpecialChars", "cboShopStage",  "cboClassSelect", "cboSelectChar"};

// One selection: the selector rows a user picks in order.
using Selection = QVector<std::pair<QString, int>>;

// Describes one editor window: its factory key, every selection a user can make in it, and the
// byte offsets its fields may write for each selection.
struct WindowCase
{
    // This is the key into the EditorFactories map; SNES windows carry the suffix "SNES", for
    // example "frmShopsSNES".
    QString name;
    // These are all the records the window can show, so that the test can visit each one and also
    // pick among them at random.
    QVector<Selection> records;
    // The bytes the fields of the record shown after `selection` may change.
    std::function<QSet<qint64>(const Selection& selection, const QByteArray& image)> allowed;
};

// Returns the offsets first through first + count - 1; a count of zero or less gives an empty set.
// For example, range(0x100, 3) is {0x100, 0x101, 0x102}.
QSet<qint64> range(qint64 first, qint64 count)
{
    QSet<qint64> set;
    for (qint64 i = 0; i < count; ++i)
        set.insert(first + i);
    return set;
}

// Reads entry index of a pointer table as a 16-bit little-endian value, taking only the first two
// bytes of an entry however wide it is. For example, the bytes 0x34 then 0x12 give 0x1234.
int pointerAt(const QByteArray& image, const GameFacts::Pointers& p, int index)
{
    const qint64 at = p.table + qint64(p.width) * index;
    return quint8(image.at(at)) | quint8(image.at(at + 1)) << 8;
}

// The bytes of a pointer-found list's shown slots: the first min(10, end - start), at
// least one.
QSet<qint64> listSlots(const QByteArray& image, const GameFacts::Pointers& p, int index)
{
    // A list starts at the table's base plus its own pointer. It ends at the next entry's pointer,
    // or at lastEnd for the table's final entry.
    const qint64 start = p.base + pointerAt(image, p, index);
    const qint64 end = index + 1 < p.entries ? p.base + pointerAt(image, p, index + 1) : p.lastEnd;
    // The length is clamped to between 1 and 10. For example, a start of 0x500 and an end of 0x520
    // give 32, which is cut to 10 bytes. An end at or before the start still allows one byte.
    return range(start, std::clamp<qint64>(end - start, 1, 10));
}

// Builds the cases for one release. The offset tables come from GameFacts, and each allowed lambda
// captures them by value, so it outlives this call.
QVector<WindowCase> windowCases(bool snes)
{
    using namespace GameFacts;
    QVector<WindowCase> cases;
    const QString suffix = snes ? QStringLiteral("SNES") : QString();

    const qint64* neutrals = snes ? NeutralsSnes : NeutralsPsx;
    // allowed is filled in after the records, once the lambda's captures are known.
    WindowCase neutral{QStringLiteral("frmNeutrals") + suffix, {}, nullptr};
    for (int stage = 0; stage < 30; ++stage)
        neutral.records.append({{"cboSelectStage", stage}});
    neutral.allowed = [neutrals](const Selection& s, const QByteArray&) {
        // Element 0 is the first record and element 1 the stride between stages. Stage 2, for
        // example, allows the 9 bytes starting at neutrals[0] + 2 * neutrals[1].
        return range(neutrals[0] + neutrals[1] * s[0].second, 9);
    };
    cases.append(neutral);

    const qint64* blocks = snes ? EnemyBlocksSnes : EnemyBlocksPsx;
    WindowCase enemy{QStringLiteral("frmEnemyFormations") + suffix, {}, nullptr};
    // This gives 30 stages by 12 groups, 360 selections in all. The second selector's row is the
    // group index from 0 to 11.
    for (int stage = 0; stage < 30; ++stage)
        for (int group = 0; group < 12; ++group)
            enemy.records.append({{"cboSelectStage", stage}, {"cboSelectUnit1", group}});
    enemy.allowed = [blocks](const Selection& s, const QByteArray&) {
        const int stage = s[0].second;
        // Groups 11 and 12 exist on Temple Shalina only; elsewhere group 1 shows instead.
        const int group = s[1].second >= 10 && stage != 24 ? 0 : s[1].second;
        // Each group record is 11 bytes long. Stage 5 at row 10 falls back to group 0 and allows
        // blocks[5] through blocks[5] + 10, while stage 24 at row 11 allows 11 bytes from
        // blocks[24] + 121.
        return range(blocks[stage] + 11 * group, 11);
    };
    cases.append(enemy);

    const qint64* units = snes ? UnitListsSnes : UnitListsPsx;
    WindowCase ally{QStringLiteral("frmAllyFormations") + suffix, {}, nullptr};
    // Lists 0 and 1 have 16 records picked with cboSelectUnit, and list 2 has 18 picked with
    // cboSpecialChars, which makes 50 selections.
    for (int list = 0; list < 3; ++list)
        for (int record = 0; record < (list == 2 ? 18 : 16); ++record)
            ally.records.append(
                {{"cboStartOrFS", list}, {list == 2 ? "cboSpecialChars" : "cboSelectUnit", record}});
    ally.allowed = [units](const Selection& s, const QByteArray&) {
        // Records are 8 bytes apart. List 1, record 3, for example, allows units[1] + 24 through
        // units[1] + 30.
        return range(units[s[0].second] + 8 * s[1].second, 7); // never the eighth byte
    };
    cases.append(ally);

    // Shops use a single start offset with 5 bytes per stage. On PlayStation the stage is picked
    // with cboShopStage, and on SNES with cboSelectStage.
    const qint64 shops = snes ? ShopsSnes : ShopsPsx;
    WindowCase shop{QStringLiteral("frmShops") + suffix, {}, nullptr};
    for (int stage = 0; stage < 30; ++stage)
        shop.records.append({{snes ? "cboSelectStage" : "cboShopStage", stage}});
    shop.allowed = [shops](const Selection& s, const QByteArray&) { return range(shops + 5 * s[0].second, 5); };
    cases.append(shop);

    const Pointers promotions = snes ? PromotionPointersSnes : PromotionPointersPsx;
    // Element 0 is the first requirement byte, and element 1 the distance between the four planes.
    const qint64* requirements = snes ? RequirementsSnes : RequirementsPsx;
    WindowCase promotion{QStringLiteral("frmPromotions") + suffix, {}, nullptr};
    for (int row = 0; row < 101; ++row)
        promotion.records.append({{"cboClassSelect", row}});
    // The image passed in is the test's record of the bytes before the current choice; the
    // pointers are read from it to find the list slots.
    promotion.allowed = [promotions, requirements](const Selection& s, const QByteArray& image) {
        const int row = s[0].second;
        QSet<qint64> allowed = listSlots(image, promotions, row);
        // Only rows 0 through 0x4C have requirement bytes, one in each of four planes. Row 3, for
        // example, adds requirements[0] + 3, then the same plus one, two and three strides.
        if (row + 1 <= 0x4D)
            for (int plane = 0; plane < 4; ++plane)
                allowed.insert(requirements[0] + row + plane * requirements[1]);
        return allowed;
    };
    cases.append(promotion);

    const Pointers recruits = snes ? RecruitPointersSnes : RecruitPointersPsx;
    WindowCase recruit{QStringLiteral("frmRecruit") + suffix, {}, nullptr};
    for (int row = 0; row < 104; ++row)
        recruit.records.append({{"cboClassSelect", row}});
    recruit.allowed = [recruits](const Selection& s, const QByteArray& image) {
        return listSlots(image, recruits, s[0].second);
    };
    cases.append(recruit);

    WindowCase stats{QStringLiteral("frmStats") + suffix, {}, nullptr};
    for (int row = 0; row < 125; ++row)
        stats.records.append({{"cboSelectChar", row}});
    // Row r shows code r + 1. Codes up to 0x65 are checked against the class-view fields, and
    // higher codes against the character-view fields. Row 100, for example, is code 0x65 and uses
    // the class view, while row 101 is code 0x66 and uses the character view.
    stats.allowed = [snes](const Selection& s, const QByteArray&) {
        const int code = s[0].second + 1;
        QSet<qint64> allowed;
        for (const StatsField& field : statsFields())
            if (code <= 0x65 ? field.classView : field.characterView)
                for (qint64 at : statsOffsets(field, snes, code))
                    allowed.insert(at);
        return allowed;
    };
    cases.append(stats);
    return cases;
}

// The largest offset any window of the release reads, plus one.
qint64 fullSize(bool snes)
{
    return snes ? 0x8BF4A : 0x11E280;
}

// The same seed always gives the same image. The seed modulo 4 picks the shape: 0 gives an image
// under 0x20000 bytes; 1 gives any length up to fullSize + 63; 2 and 3 give at least fullSize,
// with up to 511 bytes more.
QByteArray randomImage(bool snes, quint32 seed)
{
    QRandomGenerator random(seed);
    qint64 size;
    switch (seed % 4) {
    case 0:
        size = random.bounded(0x20000); // far too short for most tables
        break;
    case 1:
        size = random.bounded(int(fullSize(snes) + 64));
        break;
    default:
        size = fullSize(snes) + random.bounded(512);
    }
    // The filler comes from randomFixture, called with the same size and seed.
    QByteArray image = randomFixture(size, seed);
    // Only seeds congruent to 3 reach the rewrite below. Their images are at least fullSize long,
    // so the writes into the pointer tables stay inside the image.
    if (seed % 4 != 3)
        return image; // pointers as random as the rest
    // Plausible pointer tables, with a few gone astray.
    for (const GameFacts::Pointers& p : snes ? QVector<GameFacts::Pointers>{GameFacts::PromotionPointersSnes,
                                                                           GameFacts::RecruitPointersSnes}
                                             : QVector<GameFacts::Pointers>{GameFacts::PromotionPointersPsx,
                                                                           GameFacts::RecruitPointersPsx}) {
        // QRandomGenerator::bounded(low, high) excludes high, so lists start somewhere from 0x100
        // to 0x7FFF.
        int value = random.bounded(0x100, 0x8000);
        for (int i = 0; i < p.entries; ++i) {
            const qint64 at = p.table + qint64(p.width) * i;
            // About one entry in 20 gets an arbitrary 16-bit pointer, which can point before its
            // neighbours or past the image; the rest follow the running value.
            const int pointer = random.bounded(20) == 0 ? random.bounded(0x10000) : value;
            // The pointer is written low byte first, the order pointerAt reads.
            image[at] = char(pointer & 0xFF);
            image[at + 1] = char(pointer >> 8);
            // Each step is from -1 to 13. A step of 0 gives an empty list, and -1 an end before
            // the start; listSlots allows one byte in both cases. A step of 5, for example, gives
            // a 5-byte list.
            value = qMin(0xFFFF, value + random.bounded(-1, 14));
        }
    }
    return image;
}

// A field is any combo box or line edit that edits the record shown, as opposed to one that picks
// it.
bool isField(QWidget* widget)
{
    return (qobject_cast<QComboBox*>(widget) || qobject_cast<QLineEdit*>(widget))
           && !kSelectors.contains(widget->objectName());
}

} // namespace

// Holds the random-image test, the undo/redo consistency test and the patch-parsing test.
class TestRobustness : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test function and every data row, so each row counts its own messages.
    void init();
    // Drops the recorders of the finished test so that the next one starts with none.
    void cleanup();
    void randomImages_data();
    void randomImages();
    void historyKeepsWindowsTrue_data();
    void historyKeepsWindowsTrue();
    void patchesOfAnyShape();

private:
    // The window's messages are counted instead of shown.
    QWidget* recorded(QWidget* window);

    // This counts messages from every recorded window of the current test. randomImages compares
    // it before and after each selection to see a refusal.
    int m_messages = 0;
    // The recorders stay alive until cleanup, so every window's messages are counted for the whole
    // test.
    std::vector<std::unique_ptr<Messages::Recorder>> m_recorders;
};

void TestRobustness::init()
{
    m_messages = 0;
}

void TestRobustness::cleanup()
{
    m_recorders.clear();
}

QWidget* TestRobustness::recorded(QWidget* window)
{
    // Each message counts once and must carry the program's title and some text.
    m_recorders.push_back(std::make_unique<Messages::Recorder>(window, [this](const Messages::Shown& shown) {
        ++m_messages;
        QVERIFY(shown.title == QLatin1String("Quarvel"));
        QVERIFY(!shown.text.isEmpty());
    }));
    // The same window is returned so that a factory call can be wrapped inline.
    return window;
}

void TestRobustness::randomImages_data()
{
    QTest::addColumn<bool>("snes");
    QTest::newRow("PlayStation") << false;
    QTest::newRow("SNES") << true;
}

void TestRobustness::randomImages()
{
    // All windows share this one document, so image.reset feeds a new image to every window at
    // once.
    QFETCH(bool, snes);
    Document document;
    GameImage& image = document.image();
    const EditorFactories factories = allEditors();
    const QVector<WindowCase> cases = windowCases(snes);
    std::vector<std::unique_ptr<QWidget>> windows;
    for (const WindowCase& c : cases) {
        QVERIFY2(factories.contains(c.name), qPrintable(c.name));
        // Windows have no parent; the vector owns them and deletes them when the test ends.
        windows.emplace_back(recorded(factories.value(c.name)(document, nullptr)));
        // Widgets of a hidden window never report isVisible, and fieldsShown relies on that.
        windows.back()->show();
    }

    bool ok = false;
    // ok is set only when QUARVEL_SEED is set and holds a number; the loop then runs that seed
    // once.
    const int onlySeed = qEnvironmentVariableIntValue("QUARVEL_SEED", &ok);
    for (int n = 0; n < kImagesPerRelease; ++n) {
        const quint32 seed = ok ? quint32(onlySeed) : kFirstSeed + quint32(n);
        // This generator drives only the choices. The image comes from randomImage's own
        // generator, and the shuffle from std::mt19937, each seeded alike so a seed replays
        // exactly.
        QRandomGenerator random(seed);
        const QByteArray original = randomImage(snes, seed);
        image.reset(original);
        for (int w = 0; w < cases.size(); ++w) {
            const WindowCase& c = cases[w];
            QWidget* window = windows[w].get();
            const QString where = QStringLiteral("seed %1, %2, image of %3 bytes").arg(seed).arg(c.name).arg(image.size());
            // Picks each selector's row in order, and stops with false at the first chooseRow that
            // reports failure.
            const auto select = [&](const Selection& selection) {
                for (const auto& [selector, row] : selection)
                    if (!chooseRow(window->findChild<QComboBox*>(selector), row))
                        return false;
                return true;
            };
            // These are the editable fields a user could touch now. None at all means the record
            // was refused.
            const auto fieldsShown = [&] {
                QVector<QWidget*> shown;
                for (QWidget* widget : window->findChildren<QWidget*>())
                    if (isField(widget) && widget->isVisible() && widget->isEnabled())
                        shown.append(widget);
                return shown;
            };

            // Every record, in a random order: the image stays as it is, and a record that
            // does not show has been refused with a message.
            QVector<Selection> records = c.records;
            // The order depends on the seed alone, so a failure repeats with the same
            // QUARVEL_SEED.
            std::shuffle(records.begin(), records.end(), std::mt19937(seed));
            const QByteArray before = image.bytes();
            for (const Selection& selection : records) {
                // The count is taken before this selection, so a message from an earlier record
                // cannot stand in for this one.
                const int messages = m_messages;
                QVERIFY2(select(selection), qPrintable(where));
                if (fieldsShown().isEmpty())
                    QVERIFY2(m_messages > messages, qPrintable(where + QStringLiteral(": refused in silence")));
            }
            QVERIFY2(image.bytes() == before, qPrintable(where + QStringLiteral(": a selection wrote")));

            // Random choices: each changes only bytes of the record shown. The image reports
            // every byte it changes; at the end those reports must account for all changes.
            QByteArray expected = image.bytes();
            // These are offsets the image reported during the current choice only; they are
            // cleared before each one.
            QVector<qint64> changed;
            // The lambda holds references to changed and other locals, so it is disconnected
            // before they go out of scope at the end of this window's turn.
            const QMetaObject::Connection watch =
                connect(&image, &GameImage::changed, this, [&](const ByteRanges& ranges) {
                    for (const ByteRange& range : ranges)
                        for (qint64 i = 0; i < range.length; ++i)
                            changed << range.offset + i;
                });
            for (int choice = 0; choice < kChoicesPerWindow; ++choice) {
                // Any record may be chosen, including one refused earlier; it is then skipped
                // below.
                const Selection& selection = c.records[random.bounded(c.records.size())];
                QVERIFY2(select(selection), qPrintable(where));
                const QVector<QWidget*> shown = fieldsShown();
                if (shown.isEmpty())
                    continue;
                QWidget* field = shown[random.bounded(shown.size())];
                changed.clear();
                if (auto* list = qobject_cast<QComboBox*>(field)) {
                    // Any row may be chosen, including the one already current, which may change
                    // nothing.
                    QVERIFY(chooseRow(list, random.bounded(list->count())));
                } else {
                    auto* box = static_cast<QLineEdit*>(field);
                    // The old text is selected and erased first, so that the typed text stands
                    // alone.
                    box->selectAll();
                    QTest::keyClick(box, Qt::Key_Backspace);
                    const QString keys = QStringLiteral("0123456789.x-");
                    QString typed;
                    // bounded(1, 7) gives 1 to 6 keys. The keys include '.', 'x' and '-', so the
                    // box also sees text it may not accept.
                    for (int i = random.bounded(1, 7); i > 0; --i)
                        typed += keys.at(random.bounded(keys.size()));
                    QTest::keyClicks(box, typed);
                }
                // allowed is computed from expected, the test's record of the image before this
                // choice, and not from the image as just written.
                const QSet<qint64> allowed = c.allowed(selection, expected);
                for (qint64 at : changed) {
                    QVERIFY2(allowed.contains(at),
                             qPrintable(where + QStringLiteral(": %1 changed 0x%2").arg(field->objectName()).arg(at, 0, 16)));
                    // Only reported bytes are copied into expected. A byte changed without a
                    // report leaves expected different from the image, and the comparison after
                    // the loop catches it.
                    expected[at] = image.bytes().at(at);
                }
            }
            disconnect(watch);
            QVERIFY2(image.bytes() == expected, qPrintable(where + QStringLiteral(": a change went unreported")));
            // Let the windows lay themselves out, as the event loop of the program would.
            QCoreApplication::processEvents();
        }
        // The pointer tables are never written, whatever the pointers say.
        for (const GameFacts::Pointers& p : {snes ? GameFacts::PromotionPointersSnes : GameFacts::PromotionPointersPsx,
                                             snes ? GameFacts::RecruitPointersSnes : GameFacts::RecruitPointersPsx}) {
            // A table's length is its entry width times its entry count; the bytes are compared
            // against the image as generated, not as reset.
            const qint64 length = qint64(p.width) * p.entries;
            QVERIFY2(image.bytes().mid(p.table, length) == original.mid(p.table, length),
                     qPrintable(QStringLiteral("seed %1: a pointer table changed").arg(seed)));
        }
        // No window may grow or shrink the image, however short the image is.
        QCOMPARE(image.size(), qint64(original.size()));
        if (ok)
            break;
    }
}

void TestRobustness::historyKeepsWindowsTrue_data()
{
    // The same two release rows are used as for randomImages.
    randomImages_data();
}

namespace {

// What a window shows in its fields: for each, whether it shows, and its value.
QStringList screen(QWidget* window)
{
    // One line for each field, in findChildren order: name, shown or hidden, enabled or disabled,
    // then the value. A combo box with no row gives its placeholder text. Two windows from the
    // same factory list their fields in the same order.
    QStringList texts;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!isField(widget))
            continue;
        QString text = widget->objectName() + (widget->isVisible() ? QStringLiteral(" shown") : QStringLiteral(" hidden"))
                       + (widget->isEnabled() ? QStringLiteral(" enabled ") : QStringLiteral(" disabled "));
        if (auto* list = qobject_cast<QComboBox*>(widget))
            text += list->currentIndex() < 0 ? list->placeholderText() : list->currentText();
        else
            text += static_cast<QLineEdit*>(widget)->text();
        texts << text;
    }
    return texts;
}

// The selectors' rows, in the order a user picks them.
Selection selectionOf(QWidget* window)
{
    Selection selection;
    for (const QString& name : kSelectors) {
        auto* selector = window->findChild<QComboBox*>(name);
        // cboSelectStage and cboStartOrFS count even when hidden. For example, an enemy window at
        // stage 4, row 7 gives {cboSelectStage 4, cboSelectUnit1 7}.
        if (selector && selector->currentIndex() >= 0 && (selector->isVisible() || name == QLatin1String("cboSelectStage")
                                                          || name == QLatin1String("cboStartOrFS")))
            selection.append({name, selector->currentIndex()});
    }
    return selection;
}

} // namespace

void TestRobustness::historyKeepsWindowsTrue()
{
    // Every window of the release open at a random record, over a random image with good
    // pointers; random choices, undos and redos. After every step the image equals the
    // test's own record of the history, and every window shows what a window opened
    // afresh at the same record shows.
    QFETCH(bool, snes);
    Document document;
    GameImage& image = document.image();
    // A second document lets the fresh windows read the same bytes with no history behind them.
    Document freshDocument;
    const EditorFactories factories = allEditors();
    const QVector<WindowCase> cases = windowCases(snes);
    std::vector<std::unique_ptr<QWidget>> windows;
    std::vector<std::unique_ptr<QWidget>> fresh;
    for (const WindowCase& c : cases) {
        windows.emplace_back(recorded(factories.value(c.name)(document, nullptr)));
        windows.back()->show();
        fresh.emplace_back(recorded(factories.value(c.name)(freshDocument, nullptr)));
        fresh.back()->show();
    }
    // The seeds run 1003, 1007 and on to 1023, six in all. Each is congruent to 3 modulo 4, so
    // every image is full size with plausible pointers.
    for (quint32 seed = kFirstSeed + 3; seed < kFirstSeed + 3 + 4 * 6; seed += 4) {
        QRandomGenerator random(seed);
        image.reset(randomImage(snes, seed));
        // states[at] is always the image the document's history should hold, and at is that
        // history's index.
        QVector<QByteArray> states{image.bytes()}; // the image after each step of the history
        int at = 0;
        const auto select = [&](QWidget* window, const Selection& selection) {
            for (const auto& [selector, row] : selection)
                chooseRow(window->findChild<QComboBox*>(selector), row);
        };
        // Each window starts at a random record, so that a step can hit a window that shows a
        // different record.
        for (int w = 0; w < int(cases.size()); ++w)
            select(windows[w].get(), cases[w].records[random.bounded(cases[w].records.size())]);
        for (int step = 0; step < 60; ++step) {
            const QString where = QStringLiteral("seed %1, step %2").arg(seed).arg(step);
            const int w = random.bounded(int(cases.size()));
            QWidget* window = windows[w].get();
            // Rows 0 and 1 select a record, 2 and 3 undo, 4 redoes, 5 moves a pointer, and the
            // rest make a choice. An undo at the first state falls to a redo if one is possible,
            // and otherwise to a choice.
            const int what = random.bounded(10);
            if (what < 2) {
                select(window, cases[w].records[random.bounded(cases[w].records.size())]);
            } else if (what < 4 && at > 0) {
                document.undo();
                --at;
            } else if (what < 5 && at + 1 < states.size()) {
                document.redo();
                ++at;
            } else if (what == 5) {
                // A pointer moved, as a patch may move one: the class lists follow it.
                const GameFacts::Pointers p = random.bounded(2)
                                                  ? (snes ? GameFacts::PromotionPointersSnes : GameFacts::PromotionPointersPsx)
                                                  : (snes ? GameFacts::RecruitPointersSnes : GameFacts::RecruitPointersPsx);
                // The entry index runs from 0 to entries - 1.
                const qint64 entry = p.table + qint64(p.width) * random.bounded(p.entries);
                const int value = random.bounded(0x100, 0x8000);
                Edit::Builder builder;
                // Each byte is given with the value it holds now and the value it is to take.
                builder.set(entry, image.bytes().at(entry), char(value & 0xFF));
                builder.set(entry + 1, image.bytes().at(entry + 1), char(value >> 8));
                const Edit edit = builder.build();
                document.commit(edit, QStringLiteral("Pointer"));
                // An empty edit is not counted as a step, so states and at stay as they are.
                if (!edit.isEmpty()) {
                    // A new step drops every state after the current one, so undone steps cannot
                    // be redone; the index comparison below checks the history does the same.
                    states.resize(at + 1);
                    states.append(image.bytes());
                    ++at;
                }
            } else {
                // Only field combo boxes are chosen here; line edits are left to randomImages.
                QVector<QComboBox*> lists;
                for (QComboBox* list : window->findChildren<QComboBox*>())
                    if (isField(list) && list->isVisible() && list->isEnabled())
                        lists.append(list);
                if (lists.isEmpty())
                    continue;
                QComboBox* list = lists[random.bounded(lists.size())];
                chooseRow(list, random.bounded(list->count()));
                // A choice that leaves the bytes as they were is not counted as a step.
                if (image.bytes() != states[at]) {
                    states.resize(at + 1);
                    states.append(image.bytes());
                    ++at;
                }
            }
            QVERIFY2(image.bytes() == states[at], qPrintable(where + QStringLiteral(": the image is not the history's")));
            QCOMPARE(document.history().index(), at);
            // Every window against one opened afresh at its record.
            freshDocument.image().reset(image.bytes());
            for (int v = 0; v < int(cases.size()); ++v) {
                // The fresh window is moved to whatever record the tested window now shows, which
                // a choice or undo may have changed.
                select(fresh[v].get(), selectionOf(windows[v].get()));
                const QStringList shown = screen(windows[v].get());
                const QStringList expected = screen(fresh[v].get());
                if (shown != expected) {
                    // The differing lines are logged first; expected.value(i) gives an empty
                    // string where the fresh window has fewer fields.
                    for (int i = 0; i < shown.size(); ++i)
                        if (shown[i] != expected.value(i))
                            qWarning("%s: %s but afresh %s", qPrintable(cases[v].name), qPrintable(shown[i]),
                                     qPrintable(expected.value(i)));
                    QFAIL(qPrintable(where + QStringLiteral(": ") + cases[v].name + QStringLiteral(" shows old bytes")));
                }
            }
        }
    }
}

void TestRobustness::patchesOfAnyShape()
{
    // Patches made for the image, then cut, bent and garbled, and patches of random
    // bytes behind a right signature: each applies whole or is refused with a message,
    // and nothing is read or written out of range (the sanitizer build sees to that).
    for (quint32 seed = kFirstSeed; seed < kFirstSeed + 40; ++seed) {
        // The source is 1 to 4999 bytes long. The target keeps its size and changes 1 to 39 bytes
        // at random, so a faithful patch has to give back a result of the source's size.
        QRandomGenerator random(seed);
        const QByteArray source = randomFixture(random.bounded(1, 5000), seed);
        QByteArray target = source;
        for (int i = random.bounded(1, 40); i > 0; --i)
            target[random.bounded(int(target.size()))] = char(random.bounded(256));
        QByteArray ips;
        QString error;
        // The IPS patch is used as it stands after the call.
        Patch::createIps(source, target, &ips, &error);
        for (const QByteArray& made : {Patch::createBps(source, target), ips}) {
            // Each of the four kinds of damage gets 15 of the 60 variants.
            for (int variant = 0; variant < 60; ++variant) {
                QByteArray patch = made;
                switch (variant % 4) {
                case 0:
                    // The patch is cut to anywhere from nothing up to its whole length.
                    patch.truncate(random.bounded(int(patch.size()) + 1));
                    break;
                case 1:
                    for (int i = random.bounded(1, 6); i > 0 && !patch.isEmpty(); --i)
                        patch[random.bounded(int(patch.size()))] = char(random.bounded(256));
                    break;
                case 2:
                    // The first four bytes are kept and the rest replaced. The fixture seed seed *
                    // 100 + variant differs for each variant of a seed.
                    patch = patch.left(4) + randomFixture(random.bounded(200), seed * 100 + variant);
                    break;
                default:
                    // One to eight bytes are inserted at any position, including the very end.
                    patch.insert(random.bounded(int(patch.size()) + 1), randomFixture(random.bounded(1, 9), variant));
                }
                QByteArray result;
                QString message;
                // A patch that applies must give a result as long as the source, and one that is
                // refused must say why.
                if (Patch::apply(patch, source, &result, &message))
                    QCOMPARE(result.size(), source.size());
                else
                    QVERIFY2(!message.isEmpty(), qPrintable(QStringLiteral("seed %1: refused in silence").arg(seed)));
            }
        }
    }
}

QUARVEL_TEST_MAIN(TestRobustness)
#include "tst_robustness.moc"
