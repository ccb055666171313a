// What every editor window does, whichever it is: one contract, run over every editor
// window of both releases. Choosing a record never writes; a record beyond the image is
// refused and shows nothing; after an undo every control shows the image's bytes, as a
// window opened afresh there shows them; a choice in any field's control writes its value
// at the field's bytes and nothing else, as one step; that control alone is then marked
// changed, with its caption and its record bold, and its context menu reverts it. What only
// one editor does is that editor's own test.
#include "app/editors.h"
#include "core/catalogue.h"
#include "ui/editorwindow.h"
#include "ui/messages.h"
#include "ui/widgets.h"
#include "testsupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace TestSupport;

namespace {

// Every editor window of both releases, with the tables it shows.
struct Window
{
    const EditorRow* row;
    Release release;
};

// What every control of a window shows, by its name.
QMap<QString, QString> shown(QWidget& window)
{
    QMap<QString, QString> texts;
    for (QComboBox* list : window.findChildren<QComboBox*>())
        texts.insert(list->objectName(), list->isEnabled() ? list->currentText() + QLatin1Char('|') + list->placeholderText() : QString());
    for (QLineEdit* box : window.findChildren<QLineEdit*>())
        if (!qobject_cast<QComboBox*>(box->parentWidget()))
            texts.insert(box->objectName(), box->isEnabled() ? box->text() : QString());
    return texts;
}

// A choice in a field's control, as the user makes one: the next item of a list, a number
// typed into a box.
void chooseAnother(QWidget* control)
{
    if (auto* list = qobject_cast<QComboBox*>(control)) {
        chooseRow(list, (list->currentIndex() + 1) % list->count());
        return;
    }
    auto* box = qobject_cast<QLineEdit*>(control);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QString::number((box->text().toInt() + 7) % 60000));
    box->clearFocus();
}

// The captions marked (drawn bold), and the controls marked changed.
QStringList boldLabels(QWidget& window)
{
    QStringList bold;
    for (QLabel* label : window.findChildren<QLabel*>())
        if (label->property("changed").toBool())
            bold << label->objectName();
    return bold;
}

QStringList markedControls(QWidget& window)
{
    QStringList marked;
    for (QWidget* widget : window.findChildren<QWidget*>())
        if (widget->property("changed").toBool())
            marked << widget->objectName();
    return marked;
}

// The lists that choose the record, and whether each one's current item is bold.
QStringList selectorMarks(QWidget& window, const CatalogueTable& table, int record)
{
    QStringList marks;
    for (QComboBox* list : window.findChildren<QComboBox*>()) {
        bool field = false;
        for (const CatalogueField& candidate : table.fields())
            field = field || list->objectName() == candidate.controlName(record);
        if (!field && !list->isHidden() && list->currentIndex() >= 0)
            marks << list->objectName() + (isBold(list, list->currentIndex()) ? QStringLiteral(" bold ") : QStringLiteral(" plain "))
                         + list->itemData(list->currentIndex(), Qt::ToolTipRole).toString();
    }
    return marks;
}

EditorWindow* make(const EditorRow& row, Release release, Document& document)
{
    return allEditors().value(QString::fromLatin1(row.window(release)))(document, nullptr);
}

} // namespace

class TestEditorContract : public QObject
{
    Q_OBJECT
private slots:
    void contract_data();
    void contract();
    void framesPaintAsQtDrawsThem();
    void listsPaintAsQtDrawsThem();
};

void TestEditorContract::contract_data()
{
    QTest::addColumn<Window>("window");
    for (const EditorRow& row : editorRows())
        for (const Release release : AllReleases)
            if (row.hasWindow())
                QTest::newRow(row.window(release)) << Window{&row, release};
}

void TestEditorContract::contract()
{
    QFETCH(Window, window);
    const bool snes = window.release == Release::Snes;
    const QByteArray image = labelledImage(snes);
    Document document;
    document.open(image, window.release);
    std::unique_ptr<EditorWindow> editor(make(*window.row, window.release, document));
    QStringList messages;
    const auto record = [&](const Messages::Shown& message) { messages << message.text; };
    const Messages::Recorder recorder(editor.get(), record);
    for (const auto tableOf : window.row->tables) {
        const CatalogueTable& table = tableOf(window.release);
        // Choosing every record never writes.
        for (int record = 0; record < table.recordCount(); ++record)
            QVERIFY(editor->openRecord(table, record, QString()));
        QCOMPARE(document.image().bytes(), image);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
        // Each field's control writes its value at the field's bytes and nothing else, as one
        // step; after the undo, every control shows what a window opened afresh shows.
        const int record = table.recordCount() / 2;
        QVERIFY(editor->openRecord(table, record, QString()));
        const RecordPlace place = table.locate(image, record);
        const QStringList boldBefore = boldLabels(*editor);
        const QStringList selectorsBefore = selectorMarks(*editor, table, record);
        QVERIFY(markedControls(*editor).isEmpty());
        for (const QString& mark : selectorsBefore)
            QVERIFY2(mark.contains(QStringLiteral(" plain ")), qPrintable(mark));
        for (const CatalogueField& field : table.fields()) {
            QWidget* control = editor->findChild<QWidget*>(field.controlName(record));
            QVERIFY2(control, field.control);
            if (!control->isEnabled())
                continue; // a field this record lacks
            const QByteArray before = document.image().bytes();
            const int steps = document.history().index();
            chooseAnother(control);
            QCOMPARE(document.history().index(), steps + 1);
            const QVector<qint64> offsets = place.offsets(field);
            for (const qint64 at : differences(before, document.image().bytes()))
                QVERIFY2(offsets.contains(at), qPrintable(QStringLiteral("%1 wrote at 0x%2").arg(field.id).arg(at, 0, 16)));
            QVERIFY2(document.image().bytes() != before, qPrintable(field.id));
            // That control alone is marked; its caption, where it has one, and its record are
            // bold, the record's tooltip counting one field.
            QCOMPARE(markedControls(*editor).filter(QRegularExpression(QStringLiteral("^(cbo|txt)"))), QStringList{control->objectName()});
            QVERIFY2(control->toolTip().startsWith(QStringLiteral("Was ")), qPrintable(control->toolTip()));
            const QStringList boldNow = boldLabels(*editor);
            QVERIFY2(boldNow.size() == boldBefore.size() + 1, qPrintable(field.id + ": " + boldNow.join(QLatin1Char(' '))));
            if (field.captionId)
                QVERIFY2(boldNow.contains(QLatin1String(field.captionId)), qPrintable(field.id + ": " + boldNow.join(' ')));
            for (const QString& mark : selectorMarks(*editor, table, record))
                QVERIFY2(mark.endsWith(QStringLiteral(" bold 1 field changed")), qPrintable(field.id + ": " + mark));
            // Its context menu reverts it, as one step: no mark is left, and the image is as
            // opened.
            QVERIFY2(chooseFromContextMenu(control, "actRevertField"), qPrintable(field.id));
            QCOMPARE(document.image().bytes(), before);
            QCOMPARE(document.history().index(), steps + 2);
            QVERIFY2(document.history().text(steps + 1).startsWith(QStringLiteral("Revert ")), qPrintable(document.history().text(steps + 1)));
            QVERIFY(markedControls(*editor).isEmpty());
            QCOMPARE(boldLabels(*editor), boldBefore);
            QCOMPARE(selectorMarks(*editor, table, record), selectorsBefore);
            QVERIFY(!control->toolTip().startsWith(QStringLiteral("Was ")));
            document.undo();
            QVERIFY(document.image().bytes() != before);
            document.undo();
            QCOMPARE(document.image().bytes(), before);
            std::unique_ptr<EditorWindow> fresh(make(*window.row, window.release, document));
            QVERIFY(fresh->openRecord(table, record, QString()));
            QCOMPARE(shown(*editor), shown(*fresh));
        }
        QCOMPARE(document.image().bytes(), image);
    }
    // A record beyond the image is refused with a message, and shows nothing.
    const CatalogueTable& first = window.row->tables.first()(window.release);
    const int last = first.recordCount() - 1;
    const RecordPlace place = first.locate(image, last);
    document.open(image.left(place.last), window.release);
    std::unique_ptr<EditorWindow> shorter(make(*window.row, window.release, document));
    const Messages::Recorder shorterRecorder(shorter.get(), record);
    QVERIFY(shorter->openRecord(first, last, QString()));
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().endsWith(QStringLiteral("cannot be shown.")), qPrintable(messages.first()));
    for (const CatalogueField& field : first.fields())
        if (QWidget* control = shorter->findChild<QWidget*>(field.controlName(last)))
            QVERIFY2(!control->isEnabled(), field.control);
    QCOMPARE(document.image().bytes(), image.left(place.last));
}

namespace {

// Whether two widgets' pictures differ by more than a level of any colour at any pixel.
bool picturesDiffer(QWidget* ours, QWidget* qts)
{
    const QImage drawn = ours->grab().toImage();
    const QImage expected = qts->grab().toImage();
    if (drawn.size() != expected.size())
        return true;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb a = drawn.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            if (qAbs(qRed(a) - qRed(b)) > 1 || qAbs(qGreen(a) - qGreen(b)) > 1 || qAbs(qBlue(a) - qBlue(b)) > 1)
                return true;
        }
    return false;
}

} // namespace

// The windows' frames paint from a picture of themselves: whatever changes, they show
// what Qt's own frame shows. The picture is laid over the window's ground, so an edge drawn
// half-transparent may round one level of a colour otherwise, which no eye sees.
void TestEditorContract::framesPaintAsQtDrawsThem()
{
    QWidget window;
    GroupBox ours(QStringLiteral("Starting Stats"), &window);
    QGroupBox qts(QStringLiteral("Starting Stats"), &window);
    const QList<QGroupBox*> boxes{&ours, &qts};
    for (QGroupBox* box : boxes)
        box->resize(220, 140);
    window.show();
    const auto differs = [&] { return picturesDiffer(&ours, &qts); };
    QVERIFY(!differs());
    QVERIFY(!differs()); // painted again from its picture
    QPalette palette = qts.palette();
    palette.setColor(QPalette::WindowText, Qt::darkRed);
    QFont font = qts.font();
    font.setPointSize(font.pointSize() + 3);
    const std::pair<const char*, std::function<void(QGroupBox*)>> changes[] = {
        {"title", [](QGroupBox* box) { box->setTitle(QStringLiteral("Group 12")); }},
        {"size", [](QGroupBox* box) { box->resize(180, 200); }},
        {"enabled", [](QGroupBox* box) { box->setEnabled(false); }},
        {"palette", [&](QGroupBox* box) { box->setPalette(palette); }},
        {"font", [&](QGroupBox* box) { box->setFont(font); }},
    };
    for (const auto& [what, change] : changes) {
        for (QGroupBox* box : boxes)
            change(box);
        QVERIFY2(!differs(), what);
    }
}

// A list draws its text from a picture shared with every list of its look: it must look
// exactly as Qt's own list, in every state a list of ours is seen in.
void TestEditorContract::listsPaintAsQtDrawsThem()
{
    QWidget window;
    ListBox ours(&window);
    QComboBox qts(&window);
    const QList<QComboBox*> lists{&ours, &qts};
    for (QComboBox* list : lists) {
        list->addItems({QStringLiteral("05 - Black Knight"), QStringLiteral("C4 - Sapphire"), QStringLiteral("Nothing")});
        list->setPlaceholderText(QStringLiteral("0x9A (no label)"));
        list->resize(160, 24);
    }
    window.show();
    QVERIFY(!picturesDiffer(&ours, &qts));
    QPalette palette = qts.palette();
    palette.setColor(QPalette::ButtonText, Qt::darkRed);
    palette.setColor(QPalette::Text, Qt::darkBlue);
    QFont font = qts.font();
    font.setPointSize(font.pointSize() + 3);
    const std::pair<const char*, std::function<void(QComboBox*)>> changes[] = {
        {"another item", [](QComboBox* list) { list->setCurrentIndex(1); }},
        {"again, from its picture", [](QComboBox* list) { list->setCurrentIndex(1); }},
        {"no item: the placeholder", [](QComboBox* list) { list->setCurrentIndex(-1); }},
        {"back", [](QComboBox* list) { list->setCurrentIndex(0); }},
        {"narrower than its text", [](QComboBox* list) { list->resize(70, 24); }},
        {"taller", [](QComboBox* list) { list->resize(160, 40); }},
        {"disabled", [](QComboBox* list) { list->setEnabled(false); }},
        {"placeholder, disabled", [](QComboBox* list) { list->setCurrentIndex(-1); }},
        {"enabled", [](QComboBox* list) { list->setEnabled(true); list->setCurrentIndex(2); }},
        {"palette", [&](QComboBox* list) { list->setPalette(palette); }},
        {"font", [&](QComboBox* list) { list->setFont(font); }},
        {"right to left", [](QComboBox* list) { list->setLayoutDirection(Qt::RightToLeft); }},
    };
    for (const auto& [what, change] : changes) {
        for (QComboBox* list : lists)
            change(list);
        QVERIFY2(!picturesDiffer(&ours, &qts), what);
    }
}

QUARVEL_TEST_MAIN(TestEditorContract)
#include "tst_editorcontract.moc"
