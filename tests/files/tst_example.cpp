// The example images, and Save As.
#include "app/editors.h"
#include "app/mainwindow.h"
#include "files/example.h"
#include "files/filecheck.h"
#include "history/changesmodel.h"
#include "testsupport.h"
#include "ui/messages.h"

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace TestSupport;

namespace {

// The selectors of each editor, in the order a user picks them; every record of the
// window is reached by picking every row of each in turn.
const QStringList kSelectors = {"cboSelectStage", "cboSelectUnit1", "cboStartOrFS", "cboSelectUnit",
                                "cboSpecialChars", "cboShopStage", "cboClassSelect", "cboSelectChar"};

// Lists that show a value and have no item for it.
QStringList placeholders(QWidget* window)
{
    QStringList found;
    for (QComboBox* list : window->findChildren<QComboBox*>()) {
        if (kSelectors.contains(list->objectName()) || !list->isVisible())
            continue;
        if (!list->isEnabled() || list->currentIndex() < 0)
            found << list->objectName() + QLatin1Char(' ') + list->placeholderText();
    }
    return found;
}

// Picks every row of `selector`, and for each every row of the selectors that follow it.
void everyRecord(QWidget* window, const QStringList& selectors, int from, QStringList* problems, QString where)
{
    for (int s = from; s < selectors.size(); ++s) {
        auto* selector = window->findChild<QComboBox*>(selectors.at(s));
        if (!selector || !selector->isVisible())
            continue;
        for (int row = 0; row < selector->count(); ++row) {
            chooseRow(selector, row);
            const QString here = where + QLatin1Char('/') + selector->itemText(row);
            const int before = problems->size();
            everyRecord(window, selectors, s + 1, problems, here);
            if (problems->size() == before)
                for (const QString& problem : placeholders(window))
                    problems->append(here + QStringLiteral(": ") + problem);
        }
        return;
    }
}

} // namespace

class TestExample : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void examplesFitAndShowEverything_data();
    void examplesFitAndShowEverything();
    void saveOfAnExampleAsksForAName();
    void saveAsAnotherFile();
    void saveAsOverAnExistingFile();
    void failedSaveAsChangesNothing();
};

void TestExample::init()
{
    QSettings(QStringLiteral("Quarvel"), QStringLiteral("Quarvel")).clear();
}

void TestExample::examplesFitAndShowEverything_data()
{
    QTest::addColumn<bool>("snes");
    QTest::newRow("PlayStation") << false;
    QTest::newRow("SNES") << true;
}

void TestExample::examplesFitAndShowEverything()
{
    // The one test that proves the catalogue, the windows and the check agree.
    QFETCH(bool, snes);
    const Release release = snes ? Release::Snes : Release::Psx;
    const QByteArray image = Example::image(release);
    QCOMPARE(image.size(), snes ? 1048576 : 1179648);
    QCOMPARE(Example::image(release), image);
    // Judged by the game's facts as well as by the program's own check.
    QCOMPARE(unlabelledAtFacts(image, snes), QStringList());
    const FileCheck check = FileCheck::of(image, release);
    QCOMPARE(check.fitText(), QStringLiteral("All values fit the %1 tables (100%)").arg(snes ? "SNES" : "PlayStation"));
    QCOMPARE(check.total.fitting, check.total.fields);
    QVERIFY2(check.findings.isEmpty(), qPrintable(check.line(check.findings.value(0))));
    if (snes) {
        QVERIFY(check.snesHeader);
        QCOMPARE(check.snesHeader->copier, qint64(0));
        // The test's own sum of a 1 MiB image: every byte once.
        quint32 sum = 0;
        for (const char byte : image)
            sum += quint8(byte);
        QCOMPARE(check.snesHeader->checksum, quint16(sum));
    } else {
        QVERIFY(image.startsWith("PS-X EXE"));
    }

    MainWindow main(allEditors());
    main.show();
    // The windows' own notices ("This stage does not have a Group 11") come as records are
    // picked; they are no failure here.
    const Messages::Recorder recorder(&main, [](const Messages::Shown&) {});
    action(&main, snes ? "mnuFileExampleSnes" : "mnuFileExamplePsx")->trigger();
    QCOMPARE(main.image().bytes(), image);
    QCOMPARE(main.findChild<QLabel*>(QStringLiteral("lblFileName"))->text(), QStringLiteral("File Name: (example)"));
    QCOMPARE(main.findChild<QLabel*>(QStringLiteral("lblsize"))->text(), QStringLiteral("Size: %1 bytes").arg(image.size()));
    QCOMPARE(main.windowTitle(), QStringLiteral("Quarvel[*]"));
    QVERIFY(!main.isWindowModified());
    QCOMPARE(main.openRelease(), std::optional<Release>(snes ? Release::Snes : Release::Psx));
    // Every record of every editor window shows a value with a label in every list.
    QStringList problems;
    for (const QString& name : allEditors().keys()) {
        if (name.endsWith(QLatin1String("SNES")) != snes)
            continue;
        QWidget* window = main.showWindow(name);
        everyRecord(window, kSelectors, 0, &problems, name);
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.mid(0, 5).join(QLatin1Char('\n'))));
    QCOMPARE(main.image().bytes(), image);
}

void TestExample::saveOfAnExampleAsksForAName()
{
    QTemporaryDir dir;
    MainWindow main(allEditors());
    QStringList messages;
    const Messages::Recorder recorder(&main, [&](const Messages::Shown& shown) { messages << shown.text; });
    QVERIFY(main.openExample(Release::Snes));
    const auto poke = [&main](qint64 at, char value) {
        Edit::Builder builder;
        builder.set(at, main.image().bytes().at(at), value);
        main.document().commit(builder.build(), QStringLiteral("Poke"));
    };
    poke(0x10, 0x42);
    const QString path = dir.filePath(QStringLiteral("MINE.SMC"));
    {
        ModalScript script;
        script.file(path);
        action(&main, "mnuFileSave")->trigger();
        QVERIFY(script.finished());
        QCOMPARE(script.seen().value(0).objectName, QStringLiteral("dlgSaveAs"));
        QCOMPARE(script.seen().value(0).nameFilters, QStringList{"*.SMC (*.SMC)"});
    }
    // The file is the current one now, its header valid, and Save writes there.
    QCOMPARE(main.imagePath(), path);
    QCOMPARE(main.findChild<QLabel*>(QStringLiteral("lblFileName"))->text(), QStringLiteral("File Name: ") + path);
    QVERIFY(!main.isWindowModified());
    QCOMPARE(readFile(path), main.image().bytes());
    QVERIFY(FileCheck::of(readFile(path), Release::Snes).snesHeader);
    poke(0x11, 0x43);
    ModalScript none;
    action(&main, "mnuFileSave")->trigger();
    QVERIFY(none.seen().isEmpty());
    QCOMPARE(readFile(path).at(0x11), '\x43');
    QCOMPARE(messages.last(), QStringLiteral("File has been saved."));
}

void TestExample::saveAsAnotherFile()
{
    OpenFile session(false);
    ChangesModel changes(session.image(), Release::Psx);
    Edit::Builder builder;
    builder.set(0x20, '\0', '\x01');
    session.document().commit(builder.build(), QStringLiteral("Edit"));
    const QString path = session.dir->filePath(QStringLiteral("COPY.EXE"));
    ModalScript script;
    script.file(path);
    action(session.main, "mnuFileSaveAs")->trigger();
    QVERIFY(script.finished());
    QCOMPARE(script.seen().value(0).nameFilters, QStringList{"MAIN.EXE (*.EXE)"});
    QCOMPARE(readFile(path), session.image().bytes());
    QCOMPARE(readFile(session.path), session.original); // the first file as it was
    QCOMPARE(session.main->imagePath(), path);
    QVERIFY(!session.main->isWindowModified());
    // The history and the reference stay.
    QVERIFY(session.document().history().canUndo());
    QCOMPARE(changes.changeCount(), 1);
    QCOMPARE(session.image().reference(), session.original);
}

void TestExample::saveAsOverAnExistingFile()
{
    OpenFile session(true);
    Edit::Builder builder;
    builder.set(0x30, '\0', '\x02');
    session.document().commit(builder.build(), QStringLiteral("Edit"));
    const QByteArray old = randomFixture(64, 3);
    const QString path = writeFile(*session.dir, QStringLiteral("OTHER.SMC"), old);
    ModalScript script;
    script.file(path).button(QMessageBox::Yes); // Qt's own question: replace it?
    action(session.main, "mnuFileSaveAs")->trigger();
    QVERIFY(script.finished());
    QCOMPARE(script.seen().value(1).icon, QMessageBox::Warning);
    QCOMPARE(readFile(path), session.image().bytes());
    QCOMPARE(readFile(path + ".bak"), old);
    QCOMPARE(session.main->imagePath(), path);
}

void TestExample::failedSaveAsChangesNothing()
{
    OpenFile session(false);
    Edit::Builder builder;
    builder.set(0x40, '\0', '\x03');
    session.document().commit(builder.build(), QStringLiteral("Edit"));
    // No file may grow past a few bytes: the write fails, whoever runs the test.
    struct rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    const auto signal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = 4096;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString path = session.dir->filePath(QStringLiteral("NEW.EXE"));
    ModalScript script;
    script.file(path);
    action(session.main, "mnuFileSaveAs")->trigger();
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, signal);
    QVERIFY(script.finished());
    QVERIFY(!QFile::exists(path));
    QCOMPARE(session.main->imagePath(), session.path);
    QVERIFY(session.main->isWindowModified());
    QCOMPARE(session.image().byteAt(0x40), 0x03);
    QVERIFY2(session.messages.last().contains(QStringLiteral("could not be saved")), qPrintable(session.messages.last()));
    QVERIFY2(session.messages.last().contains(QStringLiteral("File too large")), qPrintable(session.messages.last()));
}

QUARVEL_TEST_MAIN(TestExample)
#include "tst_example.moc"
