#include "windows/aboutwindow.h"
#include "app/mainwindow.h"
#include "app/editors.h"
#include "core/catalogue.h"
#include "neutrals/neutralswindow.h"
#include "gamefacts.h"
#include "windows/tableswindow.h"
#include "testsupport.h"
#include "ui/elidedlabel.h"

#include <QListWidget>
#include <QTextBlock>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QScreen>
#include <QScrollArea>
#include <QTableView>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <memory>

using namespace TestSupport;

namespace {

// A PlayStation-sized image is large; the neutral table of either release fits in
// this much, with room to spare.
constexpr qint64 kFixtureSize = 0x11E100;

QString labelText(QWidget* window, const char* name)
{
    return window->findChild<QLabel*>(QString::fromLatin1(name))->text();
}

// Opens `path` through File > Open PSX... or Open SNES..., answering the dialog.
std::unique_ptr<ModalScript> openThroughMenu(MainWindow& window, const char* command, const QString& path)
{
    auto script = std::make_unique<ModalScript>();
    script->file(path);
    action(&window, command)->trigger();
    return script;
}

QWidget* editor(MainWindow& window, const QString& name)
{
    return window.windows().find(name);
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void startsWithNoFile();
    void openDialogOffersTheReleaseFilter_data();
    void openDialogOffersTheReleaseFilter();
    void openDialogListsNamesInAnyCase();
    void cancelledOpenChangesNothing();
    void openSetsImageTagAndLabels();
    void emptyFileIsRefused();
    void editAndSaveEndToEnd();
    void saveWithoutEditsLeavesFileAsItWas();
    void failedSaveKeepsChanges();
    void toolsFollowTheCommandUsedLast();
    void toolsWithoutAWindowDoNothing();
    void eachWindowOnce();
    void openClosesEditorsButNotAbout();
    void shutdownClosesNewestFirstAndWritesSettings();
    void minimizedShutdownWritesNoSettings();
    void unsavedChangesOnExit_data();
    void unsavedChangesOnExit();
    void unsavedChangesOnOpen();
    void aboutText();
    void aboutWindow();
    void statusBarSaysWhere();
    void keysCloseWindowsAndOpenTheGuide();
    void saveACopy();
    void escapeIsTakenWhereItIsPressed();
    void statusBarShortensPaths();
    void editorsFitTheScreen();
    void captionsLevelWithFields();
    void fieldTips();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestMainWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QSettings(QStringLiteral("Quarvel"), QStringLiteral("Quarvel")).clear();
}

void TestMainWindow::startsWithNoFile()
{
    MainWindow window(allEditors());
    window.show();
    QCOMPARE(window.objectName(), QStringLiteral("frmMain"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Quarvel[*]"));
    QVERIFY(!window.isWindowModified());
    QVERIFY(!(window.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(window.centralWidget()->size(), QSize(320, 219));
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("imgBackground"))->pixmap().size(), QSize(320, 180));
    QCOMPARE(labelText(&window, "lblFileName"), QStringLiteral("File Name:"));
    QCOMPARE(labelText(&window, "lblsize"), QStringLiteral("Size:"));

    // The menu bar: File, Tools and the About command, captions and order as shipped.
    QStringList bar;
    for (QAction* item : window.menuBar()->actions())
        bar << item->text();
    QCOMPARE(bar, (QStringList{"&File", "&Edit", "&Tools", "&About", "&Help"}));
    // Each menu's entries are made as it first opens.
    QVERIFY(window.findChild<QMenu*>(QStringLiteral("mnuFile"))->isEmpty());
    window.fillMenus();
    QCOMPARE(action(&window, "mnuAbout")->menu(), nullptr);
    QStringList file;
    for (QAction* item : window.findChild<QMenu*>(QStringLiteral("mnuFile"))->actions())
        file << item->objectName() + '=' + item->text();
    QCOMPARE(file, (QStringList{"mnuFileOpen=&Open PSX...", "mnuOpenSNES=Open S&NES...", "mnuFileExample=Open &Example",
                                "mnuFileNewMod=Ne&w Mod...", "mnuFileOpenMod=Open Mo&d...",
                                "mnuFileRecent=Recent &Files", "=", "mnuFileSave=&Save", "mnuFileSaveAs=Save &As...",
                                "mnuFileSaveCopy=Save a Cop&y...", "mnuFileModProperties=Mod P&roperties...", "=",
                                "mnuFileApplyPatch=Apply Patc&h...", "mnuFileExportPatch=Export &Patch...",
                                "mnuFileApplyMod=App&ly Mods...", "mnuFileExportMod=Export &Mod...",
                                "mnuFileBuild=&Build Game File...", "=",
                                "mnuFileExportCsv=Export &Tables as CSV...",
                                "mnuFileImportCsv=&Import Table from CSV...", "=", "mnuFileExit=E&xit"}));
    QStringList tools;
    auto* toolsMenu = window.findChild<QMenu*>(QStringLiteral("mnuTools"));
    for (QAction* item : toolsMenu->actions())
        tools << item->objectName() + '=' + item->text();
    QCOMPARE(tools, (QStringList{"mnuStats=&Character Stats", "mnuToolsEFormations=&Enemy Formations",
                                 "mnuNeutrals=&Neutral Encounters", "mnuPromotions=&Promotions",
                                 "mnuRecruit=&Recruitment Lists", "mnuToolsShops=&Shops",
                                 "mnuStartingFormations=Starting &Unit Formations", "=",
                                 "mnuToolsTables=&Tables...", "mnuToolsFind=&Find...", "mnuToolsCheck=File Chec&k..."}));
    // Every entry of every menu has a mnemonic of its own within its menu.
    for (QMenu* menu : window.findChildren<QMenu*>()) {
        QStringList taken;
        for (QAction* item : menu->actions()) {
            if (item->isSeparator())
                continue;
            const QString mnemonic = QKeySequence::mnemonic(item->text()).toString().toLower();
            QVERIFY2(!mnemonic.isEmpty() && !taken.contains(mnemonic), qPrintable(menu->title() + ": " + item->text()));
            taken << mnemonic;
        }
    }
    // The keyboard shortcuts, each working from every window of the program.
    QStringList shortcuts;
    for (QAction* item : window.findChildren<QAction*>()) {
        if (item->shortcuts().isEmpty())
            continue;
        QStringList keys;
        for (const QKeySequence& key : item->shortcuts())
            keys << key.toString(QKeySequence::PortableText);
        shortcuts << item->objectName() + '=' + keys.join(QLatin1Char(','));
        QCOMPARE(item->shortcutContext(), Qt::ApplicationShortcut);
    }
    shortcuts.sort();
    QCOMPARE(shortcuts, (QStringList{"mnuEditChangeFields=Ctrl+H", "mnuEditChanges=Ctrl+Shift+C", "mnuEditRedo=Ctrl+Shift+Z,Ctrl+Y",
                                     "mnuEditUndo=Ctrl+Z", "mnuFileExit=Ctrl+Q", "mnuFileOpen=Ctrl+O", "mnuFileSave=Ctrl+S",
                                     "mnuFileSaveAs=Ctrl+Shift+S", "mnuHelpGuide=F1",
                                     "mnuOpenSNES=Ctrl+Shift+O", "mnuToolsFind=Ctrl+F", "mnuToolsTables=Ctrl+T"}));

    QVERIFY(action(&window, "mnuFileOpen")->isEnabled());
    QVERIFY(action(&window, "mnuOpenSNES")->isEnabled());
    QVERIFY(action(&window, "mnuFileExit")->isEnabled());
    QVERIFY(action(&window, "mnuAbout")->isEnabled());
    QVERIFY(!action(&window, "mnuFileSave")->isEnabled());
    QVERIFY(!toolsMenu->isEnabled());
}

void TestMainWindow::openDialogOffersTheReleaseFilter_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("filters");
    // The release's own filter first, as shipped; then an SNES image's other name, and all.
    QTest::newRow("Open PSX...") << "mnuFileOpen" << QStringList{"MAIN.EXE (*.EXE)", "All files (*)"};
    QTest::newRow("Open SNES...") << "mnuOpenSNES" << QStringList{"*.SMC (*.SMC)", "*.SFC (*.SFC)", "All files (*)"};
}

void TestMainWindow::openDialogOffersTheReleaseFilter()
{
    QFETCH(QString, command);
    QFETCH(QStringList, filters);
    MainWindow window(allEditors());
    auto script = openThroughMenu(window, qPrintable(command), QString());
    QCOMPARE(script->seen().size(), 1);
    QCOMPARE(script->seen().at(0).objectName, QStringLiteral("dlgCommonDialog"));
    QCOMPARE(script->seen().at(0).title, QStringLiteral("Open"));
    QCOMPARE(script->seen().at(0).nameFilters, filters);
}

void TestMainWindow::openDialogListsNamesInAnyCase()
{
    writeFile(*m_dir, QStringLiteral("main.exe"), "x");
    writeFile(*m_dir, QStringLiteral("MAIN.EXE"), "x");
    writeFile(*m_dir, QStringLiteral("notes.txt"), "x");
    MainWindow window(allEditors());
    QStringList listed;
    DialogsDrivenByTest driven;
    QTimer::singleShot(0, &window, [&] {
        auto* dialog = window.findChild<QFileDialog*>(QStringLiteral("dlgCommonDialog"));
        dialog->setDirectory(m_dir->path());
        auto* view = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        const auto poll = std::make_shared<QTimer>();
        QObject::connect(poll.get(), &QTimer::timeout, dialog, [=, &listed]() mutable {
            const QModelIndex root = view->rootIndex();
            if (view->model()->rowCount(root) < 2)
                return;
            for (int row = 0; row < view->model()->rowCount(root); ++row)
                listed << view->model()->index(row, 0, root).data().toString();
            poll->stop();
            dialog->reject();
        });
        poll->start(5);
        QTimer::singleShot(5000, dialog, &QDialog::reject);
    });
    action(&window, "mnuFileOpen")->trigger();
    listed.sort();
    QCOMPARE(listed, (QStringList{"MAIN.EXE", "main.exe"}));
}

void TestMainWindow::cancelledOpenChangesNothing()
{
    MainWindow window(allEditors());
    for (const char* command : {"mnuFileOpen", "mnuOpenSNES"}) {
        auto script = openThroughMenu(window, command, QString());
        QCOMPARE(script->seen().size(), 1);
    }
    QCOMPARE(window.image().size(), 0);
    QCOMPARE(releaseTag(window), QString());
    QCOMPARE(labelText(&window, "lblFileName"), QStringLiteral("File Name:"));
    QCOMPARE(labelText(&window, "lblsize"), QStringLiteral("Size:"));
    QVERIFY(!action(&window, "mnuFileSave")->isEnabled());
    QVERIFY(!window.findChild<QMenu*>(QStringLiteral("mnuTools"))->isEnabled());
}

void TestMainWindow::openSetsImageTagAndLabels()
{
    const QByteArray bytes = randomFixture(1179648, 5);
    const QString path = writeFile(*m_dir, QStringLiteral("MAIN.EXE"), bytes);
    MainWindow window(allEditors());
    for (const char* command : {"mnuOpenSNES", "mnuFileOpen"}) {
        auto script = openThroughMenu(window, command, path);
        QCOMPARE(script->unexpected(), 0);
        QCOMPARE(window.image().bytes(), bytes);
        QCOMPARE(window.imagePath(), path);
        QCOMPARE(labelText(&window, "lblsize"), QStringLiteral("Size: 1179648 bytes"));
        QCOMPARE(labelText(&window, "lblFileName"), QStringLiteral("File Name: ") + path);
        QVERIFY(action(&window, "mnuFileSave")->isEnabled());
        QVERIFY(window.findChild<QMenu*>(QStringLiteral("mnuTools"))->isEnabled());
    }
    QCOMPARE(releaseTag(window), QStringLiteral("PSX"));
    // A cancelled open after a good one keeps the file, and Save and Tools stay enabled.
    auto cancel = openThroughMenu(window, "mnuOpenSNES", QString());
    QCOMPARE(releaseTag(window), QStringLiteral("PSX"));
    QCOMPARE(window.image().size(), 1179648);
    QVERIFY(action(&window, "mnuFileSave")->isEnabled());
}

void TestMainWindow::emptyFileIsRefused()
{
    const QString good = writeFile(*m_dir, QStringLiteral("GAME.SMC"), fixture(100));
    const QString empty = writeFile(*m_dir, QStringLiteral("EMPTY.SMC"), QByteArray());
    MainWindow window(allEditors());
    openThroughMenu(window, "mnuOpenSNES", good);
    ModalScript script;
    script.file(empty).button(QMessageBox::Ok);
    action(&window, "mnuFileOpen")->trigger();
    QCOMPARE(script.unexpected(), 0);
    QCOMPARE(script.seen().size(), 2);
    QCOMPARE(script.seen().at(1).icon, QMessageBox::Warning);
    QVERIFY(script.seen().at(1).text.contains(QStringLiteral("EMPTY.SMC")));
    QVERIFY(script.seen().at(1).informativeText.contains(QStringLiteral("empty")));
    // Everything as before the attempt.
    QCOMPARE(window.imagePath(), good);
    QCOMPARE(releaseTag(window), QStringLiteral("SNES"));
    QCOMPARE(window.image().size(), 100);
    QCOMPARE(labelText(&window, "lblsize"), QStringLiteral("Size: 100 bytes"));
}

void TestMainWindow::editAndSaveEndToEnd()
{
    const QByteArray original = randomFixture(kFixtureSize, 6);
    const QString path = writeFile(*m_dir, QStringLiteral("MAIN.EXE"), original);
    MainWindow window(allEditors());
    window.show();
    openThroughMenu(window, "mnuFileOpen", path);
    action(&window, "mnuNeutrals")->trigger();
    QWidget* neutrals = editor(window, QStringLiteral("frmNeutrals"));
    QVERIFY(neutrals);
    QVERIFY(choose(neutrals->findChild<QComboBox*>(QStringLiteral("cboSelectStage")), QStringLiteral("Tundra")));
    QVERIFY(!window.isWindowModified());
    QVERIFY(choose(neutrals->findChild<QComboBox*>(QStringLiteral("cboLocation2")), QStringLiteral("13 - Town")));
    QVERIFY(choose(neutrals->findChild<QComboBox*>(QStringLiteral("cboLvl3")), QStringLiteral("42")));
    QVERIFY(window.isWindowModified());

    ModalScript script;
    script.button(QMessageBox::Ok);
    action(&window, "mnuFileSave")->trigger();
    QCOMPARE(script.unexpected(), 0);
    QCOMPARE(script.seen().size(), 1);
    QCOMPARE(script.seen().at(0).text, QStringLiteral("File has been saved."));
    QCOMPARE(script.seen().at(0).title, QStringLiteral("Quarvel"));
    QCOMPARE(script.seen().at(0).icon, QMessageBox::NoIcon);
    QCOMPARE(script.seen().at(0).buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(!window.isWindowModified());

    const QByteArray saved = readFile(path);
    QCOMPARE(saved.size(), original.size());
    const qint64 record = GameFacts::NeutralsPsx[0] + 14 * GameFacts::NeutralsPsx[1]; // Tundra
    QVector<qint64> expected;
    if (quint8(original.at(record + 3)) != 0x13)
        expected << record + 3;
    if (quint8(original.at(record + 7)) != 42)
        expected << record + 7;
    QCOMPARE(differences(original, saved), expected);
    QCOMPARE(quint8(saved.at(record + 3)), quint8(0x13));
    QCOMPARE(quint8(saved.at(record + 7)), quint8(42));

    // Ctrl+S in the editor saves, and after the message the keyboard is the editor's again.
    auto* level = neutrals->findChild<QComboBox*>(QStringLiteral("cboLvl3"));
    QVERIFY(choose(level, QStringLiteral("43")));
    neutrals->activateWindow();
    level->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(neutrals));
    ModalScript again;
    again.button(QMessageBox::Ok);
    QTest::keyClick(level, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(again.seen().size(), 1);
    QVERIFY(!window.isWindowModified());
    QTRY_COMPARE(QApplication::activeWindow(), neutrals);
    QCOMPARE(QApplication::focusWidget(), level);
}

void TestMainWindow::saveWithoutEditsLeavesFileAsItWas()
{
    const QByteArray original = randomFixture(4099, 7);
    const QString path = writeFile(*m_dir, QStringLiteral("game.smc"), original);
    MainWindow window(allEditors());
    openThroughMenu(window, "mnuOpenSNES", path);
    for (int i = 0; i < 2; ++i) {
        ModalScript script;
        script.button(QMessageBox::Ok);
        action(&window, "mnuFileSave")->trigger();
        QCOMPARE(script.unexpected(), 0);
        QCOMPARE(readFile(path), original);
    }
}

void TestMainWindow::failedSaveKeepsChanges()
{
    const QByteArray original = randomFixture(kFixtureSize, 8);
    const QString path = writeFile(*m_dir, QStringLiteral("GAME.SMC"), original);
    MainWindow window(allEditors());
    openThroughMenu(window, "mnuOpenSNES", path);
    QVERIFY(poke(window.image(), 0x2E69F, quint8(~original.at(0x2E69F))));
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));

    ModalScript script;
    script.button(QMessageBox::Ok);
    action(&window, "mnuFileSave")->trigger();
    QCOMPARE(script.unexpected(), 0);
    QCOMPARE(script.seen().size(), 1);
    QCOMPARE(script.seen().at(0).icon, QMessageBox::Warning);
    QVERIFY(script.seen().at(0).text.contains(QStringLiteral("could not be saved")));
    QVERIFY(script.seen().at(0).informativeText.contains(QStringLiteral("read-only")));
    QCOMPARE(readFile(path), original);
    QVERIFY(window.image().isModified());
    QVERIFY(window.isWindowModified());
    QCOMPARE(window.image().byteAt(0x2E69F), quint8(~original.at(0x2E69F)));
}

void TestMainWindow::toolsFollowTheCommandUsedLast()
{
    const QString path = writeFile(*m_dir, QStringLiteral("ANY.BIN"), fixture(kFixtureSize));
    MainWindow window(allEditors());
    openThroughMenu(window, "mnuOpenSNES", path);
    action(&window, "mnuNeutrals")->trigger();
    QVERIFY(editor(window, QStringLiteral("frmNeutralsSNES")));
    QVERIFY(!editor(window, QStringLiteral("frmNeutrals")));
    openThroughMenu(window, "mnuFileOpen", path);
    action(&window, "mnuNeutrals")->trigger();
    QVERIFY(editor(window, QStringLiteral("frmNeutrals")));
    QVERIFY(!editor(window, QStringLiteral("frmNeutralsSNES")));
}

void TestMainWindow::toolsWithoutAWindowDoNothing()
{
    const QString path = writeFile(*m_dir, QStringLiteral("GAME.SMC"), fixture(64));
    MainWindow window(EditorFactories{});
    openThroughMenu(window, "mnuOpenSNES", path);
    // The editor commands; the table windows after the separator need no editor.
    window.fillMenus();
    for (QAction* tool : window.findChild<QMenu*>(QStringLiteral("mnuTools"))->actions()) {
        if (tool->isSeparator())
            break;
        tool->trigger();
    }
    QVERIFY(openWindows(window).isEmpty());
}

void TestMainWindow::eachWindowOnce()
{
    const QString path = writeFile(*m_dir, QStringLiteral("GAME.SMC"), fixture(kFixtureSize));
    MainWindow window(allEditors());
    openThroughMenu(window, "mnuOpenSNES", path);
    action(&window, "mnuNeutrals")->trigger();
    QWidget* first = editor(window, QStringLiteral("frmNeutralsSNES"));
    auto* stage = first->findChild<QComboBox*>(QStringLiteral("cboSelectStage"));
    QVERIFY(choose(stage, QStringLiteral("Antalia")));
    action(&window, "mnuNeutrals")->trigger();
    action(&window, "mnuAbout")->trigger();
    action(&window, "mnuAbout")->trigger();
    QCOMPARE(openWindows(window).size(), 2);
    QCOMPARE(editor(window, QStringLiteral("frmNeutralsSNES")), first);
    QCOMPARE(stage->currentText(), QStringLiteral("Antalia")); // brought forward as it was

    // Closing destroys the window; the next command creates it afresh.
    QPointer<QWidget> closed = first;
    first->close();
    QVERIFY(!editor(window, QStringLiteral("frmNeutralsSNES")));
    QTRY_VERIFY(closed.isNull());
    action(&window, "mnuNeutrals")->trigger();
    QWidget* again = editor(window, QStringLiteral("frmNeutralsSNES"));
    QVERIFY(again);
    QCOMPARE(again->findChild<QComboBox*>(QStringLiteral("cboSelectStage"))->currentIndex(), -1);
}

void TestMainWindow::openClosesEditorsButNotAbout()
{
    const QString path = writeFile(*m_dir, QStringLiteral("GAME.SMC"), fixture(kFixtureSize));
    MainWindow window(allEditors());
    openThroughMenu(window, "mnuOpenSNES", path);
    action(&window, "mnuNeutrals")->trigger();
    action(&window, "mnuAbout")->trigger();
    openThroughMenu(window, "mnuFileOpen", path);
    QVERIFY(!editor(window, QStringLiteral("frmNeutralsSNES")));
    QVERIFY(editor(window, QStringLiteral("frmAbout")));
    // A failed or cancelled open leaves the editors alone.
    action(&window, "mnuNeutrals")->trigger();
    openThroughMenu(window, "mnuFileOpen", QString());
    QVERIFY(editor(window, QStringLiteral("frmNeutrals")));
}

namespace {
// Records the order in which windows receive their close event.
class CloseRecorder : public QObject
{
public:
    QStringList closed;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            closed << watched->objectName();
        return false;
    }
};
} // namespace

void TestMainWindow::shutdownClosesNewestFirstAndWritesSettings()
{
    const QString path = writeFile(*m_dir, QStringLiteral("GAME.SMC"), fixture(kFixtureSize));
    MainWindow window(allEditors());
    window.show();
    openThroughMenu(window, "mnuOpenSNES", path);
    CloseRecorder recorder;
    action(&window, "mnuAbout")->trigger();
    action(&window, "mnuNeutrals")->trigger();
    action(&window, "mnuAbout")->trigger(); // raising does not make it newer
    for (QWidget* open : openWindows(window))
        open->installEventFilter(&recorder);
    window.installEventFilter(&recorder);

    action(&window, "mnuFileExit")->trigger();
    QCOMPARE(recorder.closed, (QStringList{"frmMain", "frmNeutralsSNES", "frmAbout"}));
    QVERIFY(openWindows(window).isEmpty());
    QVERIFY(!window.isVisible());

    QSettings settings(QStringLiteral("Quarvel"), QStringLiteral("Quarvel"));
    settings.beginGroup(QStringLiteral("Settings"));
    QCOMPARE(settings.childKeys().size(), 4);
    const QRect frame = window.frameGeometry();
    const auto twips = [](int pixels, int dpi) { return QString::number(qRound(pixels * 1440.0 / dpi)); };
    QCOMPARE(settings.value(QStringLiteral("MainLeft")).toString(), twips(frame.left(), window.logicalDpiX()));
    QCOMPARE(settings.value(QStringLiteral("MainTop")).toString(), twips(frame.top(), window.logicalDpiY()));
    QCOMPARE(settings.value(QStringLiteral("MainWidth")).toString(), twips(frame.width(), window.logicalDpiX()));
    QCOMPARE(settings.value(QStringLiteral("MainHeight")).toString(), twips(frame.height(), window.logicalDpiY()));
    QVERIFY(settings.value(QStringLiteral("MainWidth")).toInt() > 0);
}

void TestMainWindow::minimizedShutdownWritesNoSettings()
{
    MainWindow window(allEditors());
    window.show();
    action(&window, "mnuAbout")->trigger();
    window.showMinimized();
    QVERIFY(window.isMinimized());
    QVERIFY(window.close());
    QVERIFY(openWindows(window).isEmpty());
    QSettings settings(QStringLiteral("Quarvel"), QStringLiteral("Quarvel"));
    QVERIFY(settings.allKeys().isEmpty());
}

void TestMainWindow::unsavedChangesOnExit_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    QTest::newRow("Save") << int(QMessageBox::Save) << true << true;
    QTest::newRow("Discard") << int(QMessageBox::Discard) << true << false;
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << false << false;
}

void TestMainWindow::unsavedChangesOnExit()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    const QByteArray original = fixture(kFixtureSize);
    const QString path = writeFile(*m_dir, QStringLiteral("GAME.SMC"), original);
    MainWindow window(allEditors());
    window.show();
    openThroughMenu(window, "mnuOpenSNES", path);
    action(&window, "mnuNeutrals")->trigger();
    QVERIFY(poke(window.image(), 5, 0x77));

    ModalScript script;
    script.button(QMessageBox::StandardButton(answer));
    if (saved)
        script.button(QMessageBox::Ok); // "File has been saved."
    QCOMPARE(window.close(), closes);
    QCOMPARE(script.unexpected(), 0);
    QVERIFY(script.finished());
    QCOMPARE(script.seen().at(0).icon, QMessageBox::Question);
    QCOMPARE(script.seen().at(0).buttons,
             QMessageBox::StandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel));
    QCOMPARE(openWindows(window).isEmpty(), closes);
    QCOMPARE(readFile(path).at(5) == '\x77', saved);
    QCOMPARE(window.image().isModified(), !saved);
    QSettings settings(QStringLiteral("Quarvel"), QStringLiteral("Quarvel"));
    settings.beginGroup(QStringLiteral("Settings"));
    QCOMPARE(settings.childKeys().isEmpty(), !closes);
}

void TestMainWindow::unsavedChangesOnOpen()
{
    const QString first = writeFile(*m_dir, QStringLiteral("ONE.SMC"), fixture(64));
    const QString second = writeFile(*m_dir, QStringLiteral("TWO.SMC"), fixture(32));
    MainWindow window(allEditors());
    openThroughMenu(window, "mnuOpenSNES", first);
    QVERIFY(poke(window.image(), 1, 0x11));

    ModalScript cancel;
    cancel.button(QMessageBox::Cancel);
    action(&window, "mnuOpenSNES")->trigger();
    QCOMPARE(cancel.unexpected(), 0);
    QCOMPARE(cancel.seen().size(), 1); // no file dialog after Cancel
    QCOMPARE(window.image().byteAt(1), 0x11);

    ModalScript discard;
    discard.button(QMessageBox::Discard).file(second);
    action(&window, "mnuOpenSNES")->trigger();
    QCOMPARE(discard.unexpected(), 0);
    QCOMPARE(window.imagePath(), second);
    QCOMPARE(window.image().size(), 32);
    QVERIFY(!window.image().isModified());
    QCOMPARE(readFile(first), fixture(64));
}

void TestMainWindow::aboutText()
{
    const QString text = AboutWindow::whatsNew();
    QVERIFY(text.endsWith(QStringLiteral("\r\n")));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.takeLast(), QString());
    QCOMPARE(lines.size(), 50);
    QCOMPARE(text.count(QLatin1Char('\n')), 50);
    QCOMPARE(text.count(QLatin1Char('\r')), 50);
    QCOMPARE(lines.mid(0, 7), (QStringList{"What's New?", "", "", "v5.1",
                                          "\t-Fixed an issue where SNES resistances were not populating correctly.",
                                          "", QString(131, '-')}));
    QCOMPARE(lines.count(QString(131, '-')), 8);
    QCOMPARE(lines.at(17), QStringLiteral("\tselected as the stage and another stage is selected it overwrites Group 1 "));
    QCOMPARE(lines.at(33), QStringLiteral("\tso it should work with some existing mods. However, if you've severly "));
    QCOMPARE(lines.mid(44), (QStringList{"\t-Added this About section", "", QString(131, '-'), "v1.0",
                                        "\t- Shop Editor", "\t- Enemy Formation Editor"}));
    QStringList versions;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1Char('v')))
            versions << line;
        else if (!line.isEmpty() && line != lines.first() && !line.startsWith(QLatin1Char('-')))
            QVERIFY2(line.startsWith(QLatin1Char('\t')), qPrintable(line));
    }
    QCOMPARE(versions, (QStringList{"v5.1", "v5.0", "v4.0", "v3.2", "v3.1", "v3.0", "v2.0", "v1.1", "v1.0"}));
}

void TestMainWindow::aboutWindow()
{
    MainWindow window(allEditors());
    action(&window, "mnuAbout")->trigger();
    QWidget* about = editor(window, QStringLiteral("frmAbout"));
    QVERIFY(about);
    QCOMPARE(about->windowTitle(), QStringLiteral("About"));
    QVERIFY(about->windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(about->findChild<QLabel*>(QStringLiteral("lblCurrentVersion"))->text(),
             QStringLiteral("Current Version: 5.1"));
    auto* text = about->findChild<QPlainTextEdit*>(QStringLiteral("txtWhatsNew"));
    QVERIFY(text->isReadOnly());
    QCOMPARE(text->toPlainText().split(QLatin1Char('\n')).size(), 51);
    QCOMPARE(text->toPlainText(), AboutWindow::whatsNew().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Typing changes nothing; the end of the text holds the first version.
    QTest::keyClicks(text, QStringLiteral("typed"));
    QCOMPARE(text->toPlainText(), AboutWindow::whatsNew().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    text->verticalScrollBar()->setValue(text->verticalScrollBar()->maximum());
    QVERIFY(text->toPlainText().endsWith(QStringLiteral("\t- Enemy Formation Editor\n")));
}

void TestMainWindow::statusBarSaysWhere()
{
    OpenFile session(false);
    MainWindow window(allEditors());
    // Said once the window is painted.
    window.show();
    QTRY_COMPARE(labelText(&window, "lblWhere"), QStringLiteral("Open a game file, or try File > Open Example"));
    QVERIFY(window.openPath(session.path, Release::Psx));
    QCOMPARE(labelText(&window, "lblWhere"), QString::fromUtf8("PlayStation — ") + QDir::toNativeSeparators(session.path));
    QVERIFY(window.openExample(Release::Snes));
    QCOMPARE(labelText(&window, "lblWhere"), QString::fromUtf8("SNES — example"));
    // Results that need no answer go to the status bar.
    QByteArray ips("PATCH");
    ips += QByteArray::fromHex("000050" "0002" "0909") + "EOF";
    const QString patch = writeFile(*session.dir, QStringLiteral("two.ips"), ips);
    ModalScript script;
    script.file(patch);
    action(session.main, "mnuFileApplyPatch")->trigger();
    QCOMPARE(session.main->statusBar()->currentMessage(), QStringLiteral("Applied two.ips: 2 bytes changed"));
    QVERIFY(session.messages.isEmpty());
}

void TestMainWindow::keysCloseWindowsAndOpenTheGuide()
{
    OpenFile session(false);
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        QWidget* editor = session.open(QStringLiteral("frmNeutrals"));
        auto* stage = editor->findChild<QComboBox*>(QStringLiteral("cboSelectStage"));
        stage->setFocus();
        QTest::keySequence(stage, key);
        QVERIFY2(!session.main->windows().find(QStringLiteral("frmNeutrals")), qPrintable(key.toString()));
    }
    action(session.main, "mnuHelpGuide")->trigger();
    QWidget* help = session.main->windows().find(QStringLiteral("frmHelp"));
    QVERIFY(help);
    QCOMPARE(help->windowTitle(), QStringLiteral("Quarvel Help"));
    // The user's guide alone, with its contents to jump from and what is new; nothing of
    // building, tests or layout; nothing scrolls sideways.
    auto* guide = help->findChild<QTextBrowser*>(QStringLiteral("txtGuide"));
    QVERIFY(guide->toPlainText().contains(QStringLiteral("Crashes lose nothing")));
    for (const char* developers : {"make run", "make test", "Decisions where", "src/core"})
        QVERIFY2(!guide->toPlainText().contains(QLatin1String(developers)), developers);
    auto* contents = help->findChild<QListWidget*>(QStringLiteral("lstContents"));
    QVERIFY(contents && contents->count() > 15);
    QCOMPARE(contents->item(0)->text(), QStringLiteral("What is new"));
    QCOMPARE(guide->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    help->resize(900, 600);
    QApplication::processEvents();
    const int crashes = int(contents->findItems(QStringLiteral("Crashes lose nothing"), Qt::MatchContains).value(0) ? contents->row(contents->findItems(QStringLiteral("Crashes lose nothing"), Qt::MatchContains).first()) : -1);
    QVERIFY(crashes > 0);
    contents->setCurrentRow(crashes);
    QVERIFY(guide->verticalScrollBar()->value() > 0);
    QCOMPARE(guide->textCursor().block().text(), QStringLiteral("Crashes lose nothing"));
}

void TestMainWindow::statusBarShortensPaths()
{
    // A message with a long path keeps the file name and loses the middle of the folders;
    // the whole message is the bar's tooltip. The window keeps its size.
    OpenFile session(false);
    const QSize size = session.main->size();
    const QString deep = session.dir->filePath(QStringLiteral("a-folder-with-a-long-name/and-another-one-below-it"));
    QVERIFY(QDir().mkpath(deep));
    const QString copy = deep + QStringLiteral("/COPY OF MAIN.EXE");
    ModalScript script;
    script.file(copy);
    action(session.main, "mnuFileSaveCopy")->trigger();
    const QString message = QStringLiteral("Saved a copy as ") + QDir::toNativeSeparators(copy);
    QCOMPARE(session.main->statusBar()->currentMessage(), message);
    QCOMPARE(session.main->statusBar()->toolTip(), message);
    QCOMPARE(session.main->size(), size);
    const QFontMetrics metrics = session.main->statusBar()->fontMetrics();
    const int width = session.main->statusBar()->width() - 12;
    const QString shown = elideKeepingFileName(message, metrics, width);
    QVERIFY2(metrics.horizontalAdvance(shown) <= width, qPrintable(shown));
    QVERIFY2(shown.startsWith(QStringLiteral("Saved a copy as /")) && shown.endsWith(QStringLiteral("/COPY OF MAIN.EXE"))
                 && shown.contains(QChar(0x2026)),
             qPrintable(shown));
    QCOMPARE(elideKeepingFileName(QStringLiteral("short"), metrics, width), QStringLiteral("short"));
}

void TestMainWindow::escapeIsTakenWhereItIsPressed()
{
    // Escape does what it does where it is pressed: an open list closes, a search typed into
    // a list ends, a number being typed ends. Only an Escape nothing took closes the editor.
    OpenFile session(false);
    QWidget* editor = session.open(QStringLiteral("frmStats"));
    const auto stillOpen = [&] { return session.main->windows().find(QStringLiteral("frmStats")) != nullptr; };
    auto* selector = editor->findChild<QComboBox*>(QStringLiteral("cboSelectChar"));
    QVERIFY(chooseRow(selector, 0));
    selector->setFocus();
    selector->showPopup();
    QTRY_VERIFY(selector->view()->isVisible());
    QTest::keyClick(selector->view(), Qt::Key_Escape);
    QTRY_VERIFY(!selector->view()->isVisible());
    QVERIFY(stillOpen());
    auto* strength = editor->findChild<QComboBox*>(QStringLiteral("cboStartStr"));
    strength->setFocus();
    QTest::keyClicks(strength, QStringLiteral("1"));
    QTest::keyClick(strength, Qt::Key_Escape);
    QVERIFY(stillOpen());
    auto* box = editor->findChild<QLineEdit*>(QStringLiteral("txtStartHP"));
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("9"));
    QTest::keyClick(box, Qt::Key_Escape);
    QVERIFY(stillOpen());
    QTest::keyClick(box, Qt::Key_Escape);
    QVERIFY(!stillOpen());
}

void TestMainWindow::saveACopy()
{
    // The copy holds the edits; the open file stays the current one, unsaved.
    OpenFile session(false);
    QVERIFY(poke(session.image(), 0x40, 7)); // as an edit would
    const QString copy = session.dir->filePath(QStringLiteral("COPY.EXE"));
    ModalScript script;
    script.file(copy);
    action(session.main, "mnuFileSaveCopy")->trigger();
    QCOMPARE(script.seen().value(0).title, QStringLiteral("Save a Copy"));
    QCOMPARE(readFile(copy), session.image().bytes());
    QCOMPARE(readFile(session.path), session.original);
    QCOMPARE(session.main->imagePath(), session.path);
    QVERIFY(session.main->isWindowModified());
    QVERIFY(session.messages.isEmpty());
}

void TestMainWindow::editorsFitTheScreen()
{
    // Every editor window opens within the screen's available area and can be made as
    // small as 480 × 320, its contents scrolling. (Run on a 1024 × 600 screen too.)
    for (const bool snes : {false, true}) {
        OpenFile session(snes);
        const QRect area = session.main->screen()->availableGeometry();
        for (const EditorRow& row : editorRows()) {
            const QString name = QString::fromLatin1(row.window(snes ? Release::Snes : Release::Psx));
            QWidget* window = session.open(name);
            QVERIFY2(window->frameGeometry().width() <= area.width() && window->frameGeometry().height() <= area.height(),
                     qPrintable(name + QStringLiteral(" %1x%2 in %3x%4, min %5x%6").arg(window->frameGeometry().width()).arg(window->frameGeometry().height()).arg(area.width()).arg(area.height()).arg(window->minimumWidth()).arg(window->minimumHeight())));
            QVERIFY2(window->minimumWidth() <= 480 && window->minimumHeight() <= 320, qPrintable(name));
            QVERIFY(window->findChild<QScrollArea*>(QStringLiteral("scrollArea")));
            window->resize(480, 320);
            QCOMPARE(window->size(), QSize(480, 320));
            window->close();
        }
        // The other windows open within the screen too; Tables as wide as its columns when
        // the screen has room for them.
        for (const char* name : {"frmTables", "frmChanges", "frmFind", "frmCheck", "frmChangeFields", "frmHelp"}) {
            QWidget* window = session.open(QString::fromLatin1(name));
            QVERIFY2(window, name);
            QVERIFY2(window->frameGeometry().width() <= area.width() && window->frameGeometry().height() <= area.height(),
                     qPrintable(QStringLiteral("%1 %2x%3 in %4x%5, min %6x%7").arg(QLatin1String(name)).arg(window->frameGeometry().width()).arg(window->frameGeometry().height()).arg(area.width()).arg(area.height()).arg(window->minimumSizeHint().width()).arg(window->minimumSizeHint().height())));
            window->close();
        }
        QWidget* tables = session.open(QStringLiteral("frmTables"));
        auto* grid = tables->findChild<QTableView*>();
        QVERIFY(grid->horizontalHeader()->length() <= grid->viewport()->width()
                || tables->frameGeometry().width() >= area.width() - 32);
        // And no wider than they need.
        tables->close();
        QSettings(QStringLiteral("Quarvel"), QStringLiteral("Windows")).remove(QStringLiteral("Windows/frmTables"));
        TablesWindow fresh(session.document(), snes ? Release::Snes : Release::Psx);
        grid = fresh.findChild<QTableView*>();
        QVERIFY2(fresh.width() <= qMax(fresh.minimumSizeHint().width(),
                                       grid->horizontalHeader()->length() + grid->verticalHeader()->sizeHint().width() + 80),
                 qPrintable(QString::number(fresh.width())));
    }
}

namespace {
// A style whose lists and number boxes are much taller than a line of text, as some dark
// themes draw them.
class TallFields : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size, const QWidget* widget) const override
    {
        QSize found = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_ComboBox || type == CT_LineEdit)
            found.rheight() += 16;
        return found;
    }
};
} // namespace

void TestMainWindow::captionsLevelWithFields()
{
    // However tall a style draws the fields, each caption's text sits level with its field.
    const QString style = QApplication::style()->name();
    QApplication::setStyle(new TallFields(QStyleFactory::create(style)));
    for (const char* name : {"frmStats", "frmPromotions"}) {
        OpenFile session(false);
        QWidget* window = session.open(QString::fromLatin1(name));
        auto* selector = window->findChildren<QComboBox*>().value(0);
        QVERIFY(choose(selector, selector->itemText(1)));
        window->resize(window->sizeHint());
        QApplication::processEvents();
        int rows = 0;
        for (QFormLayout* form : window->findChildren<QFormLayout*>())
            for (int row = 0; row < form->rowCount(); ++row, ++rows) {
                QWidget* caption = form->itemAt(row, QFormLayout::LabelRole)->widget();
                QWidget* field = form->itemAt(row, QFormLayout::FieldRole)->widget();
                QVERIFY2(qAbs(caption->geometry().center().y() - field->geometry().center().y()) <= 1,
                         qPrintable(caption->objectName()));
            }
        QVERIFY(rows >= 4);
    }
    QApplication::setStyle(QStyleFactory::create(style));
}

void TestMainWindow::fieldTips()
{
    // Every field says what it means; its control says so, with its values and, for the
    // record shown, where it lies in the file.
    for (const Release release : AllReleases)
        for (const CatalogueTable* table : catalogue(release))
            for (const CatalogueField& field : table->fields())
                QVERIFY2(!field.about.isEmpty(), qPrintable(table->name() + ": " + field.name));
    OpenFile session(false);
    QWidget* window = session.open(QStringLiteral("frmNeutrals"));
    auto* slot = window->findChild<QComboBox*>(QStringLiteral("cboClass2"));
    QVERIFY(slot->toolTip().startsWith(QStringLiteral("The class of the neutral unit met in slot 2")));
    QVERIFY(!slot->toolTip().contains(QStringLiteral("In the file")));
    QVERIFY(choose(window->findChild<QComboBox*>(QStringLiteral("cboSelectStage")), QStringLiteral("Tundra")));
    QVERIFY2(slot->toolTip().endsWith(QStringLiteral("In the file: 0x11E035, 1 byte.")), qPrintable(slot->toolTip()));
    QVERIFY(window->findChild<QComboBox*>(QStringLiteral("cboLvl2"))->toolTip().contains(QStringLiteral("A number from 1 to 255.")));
}

QUARVEL_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
