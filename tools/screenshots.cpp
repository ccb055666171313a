// Renders every window of the program, both releases, over the example images,
// to PNG files: quarvel_screenshots <folder> [--dark]. Runs headless; --dark draws them
// with a dark palette, as a desktop with a dark theme would.
#include "core/translations.h"
#include "app/mainwindow.h"
#include "windows/modpropertiesdialog.h"
#include "app/editors.h"
#include "files/example.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPalette>
#include <QTemporaryDir>

#include <functional>

namespace {

// Finds the list by object name and stops the program outright if the list or an item with exactly
// that text is missing, so a renamed control or label cannot silently yield a wrong picture.
void pick(QWidget* window, const char* list, const QString& text)
{
    auto* combo = window->findChild<QComboBox*>(QString::fromLatin1(list));
    if (!combo)
        qFatal("no list %s in %s", list, qPrintable(window->objectName()));
    const int row = combo->findText(text);
    if (row < 0)
        qFatal("no item %s in %s", qPrintable(text), list);
    combo->setCurrentIndex(row);
    // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice;
    // emitting it makes the window react as if the user had picked the item.
    emit combo->activated(row);
}

// One picture: file is the PNG's base name, window is an object name for showWindow or null for
// the main window, snes picks the release and its image, and prepare, when set, runs on the shown
// window before it is grabbed.
struct Scene
{
    const char* file;
    const char* window;
    bool snes;
    std::function<void(QWidget*)> prepare;
};

// A dark palette, as a desktop with a dark theme gives.
void useDarkPalette()
{
    // Only these roles are set; it must be installed before any window is built, which main does
    // by calling it before the first MainWindow.
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x24, 0x24, 0x24));
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEC));
    dark.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
    dark.setColor(QPalette::AlternateBase, QColor(0x2A, 0x2A, 0x2A));
    dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEC));
    dark.setColor(QPalette::Button, QColor(0x33, 0x33, 0x33));
    dark.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEC));
    dark.setColor(QPalette::Highlight, QColor(0x35, 0x84, 0xE4));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::ToolTipBase, QColor(0x33, 0x33, 0x33));
    dark.setColor(QPalette::ToolTipText, QColor(0xEE, 0xEE, 0xEC));
    QApplication::setPalette(dark);
}

// A few edits in three editors, for the Changes window to list.
void editSome(QWidget* changes)
{
    // The main window is reached through the Changes window's parent, which is the window
    // showWindow was called on.
    auto* main = qobject_cast<MainWindow*>(changes->parentWidget());
    // Each showWindow opens another editor, which may come above the Changes window; the raise at
    // the end puts it back on top for the grab.
    QWidget* neutrals = main->showWindow(QStringLiteral("frmNeutrals"));
    pick(neutrals, "cboSelectStage", "Tundra");
    pick(neutrals, "cboClass2", "05 - Black Knight");
    pick(neutrals, "cboLvl2", "14");
    QWidget* shops = main->showWindow(QStringLiteral("frmShops"));
    pick(shops, "cboShopStage", "Lake Jansenia");
    pick(shops, "cboStage5Item3", "02 - Durandal");
    QWidget* stats = main->showWindow(QStringLiteral("frmStats"));
    pick(stats, "cboSelectChar", "05 - Black Knight");
    pick(stats, "cboAnim", "Angel");
    pick(stats, "cboFireRes", "40");
    // A raw one-byte edit at offset 0x10, from its current byte to 0x7F, committed as its own step
    // named "Poke", so the list holds an edit made outside any editor.
    Edit::Builder poke;
    poke.set(0x10, main->image().bytes().at(0x10), char(0x7F));
    main->document().commit(poke.build(), QStringLiteral("Poke"));
    changes->raise();
}

// Every picture: its file, the window shown (none: the main window), over which release,
// and what is chosen in it first.
QList<Scene> scenes()
{
    // Scenes run in this order, each over a fresh main window, so no scene sees another's edits.
    return {
        {"main", nullptr, false, nullptr},
        {"about", "frmAbout", false, nullptr},
        {"neutrals-psx", "frmNeutrals", false, [](QWidget* w) { pick(w, "cboSelectStage", "Tundra"); }},
        {"neutrals-snes", "frmNeutralsSNES", true, [](QWidget* w) { pick(w, "cboSelectStage", "Dragon's Heaven"); }},
        {"enemy-formations-psx", "frmEnemyFormations", false,
         [](QWidget* w) {
             // The picks run in order, each handled before the next, so the stage is chosen before
             // the unit.
             pick(w, "cboSelectStage", "Temple Shalina");
             pick(w, "cboSelectUnit1", "Group 12 (Boss)");
         }},
        {"enemy-formations-snes", "frmEnemyFormationsSNES", true, [](QWidget* w) { pick(w, "cboSelectStage", "Antalia"); }},
        {"enemy-formations-empty", "frmEnemyFormationsSNES", true, nullptr},
        {"promotions-psx", "frmPromotions", false, [](QWidget* w) { pick(w, "cboClassSelect", "02 - Knight"); }},
        {"promotions-snes", "frmPromotionsSNES", true,
         [](QWidget* w) { pick(w, "cboClassSelect", "51 - Lord (Slice/Thunder Flare)"); }},
        {"promotions-empty", "frmPromotions", false, nullptr},
        {"recruit-psx", "frmRecruit", false, [](QWidget* w) { pick(w, "cboClassSelect", "XX - Witch (Glass Pumpkin)"); }},
        {"recruit-snes", "frmRecruitSNES", true, [](QWidget* w) { pick(w, "cboClassSelect", "0D - Beast Tamer"); }},
        {"shops-psx", "frmShops", false, [](QWidget* w) { pick(w, "cboShopStage", "Organa / Dragon's Heaven"); }},
        {"shops-psx-empty", "frmShops", false, nullptr},
        {"shops-snes", "frmShopsSNES", true, [](QWidget* w) { pick(w, "cboSelectStage", "Tundra"); }},
        {"stats-psx", "frmStats", false, [](QWidget* w) { pick(w, "cboSelectChar", "51 - Lord (Slice/Thunder Flare)"); }},
        {"stats-snes-character", "frmStatsSNES", true, [](QWidget* w) { pick(w, "cboSelectChar", "66 - Knight (Ashe)"); }},
        {"stats-empty", "frmStatsSNES", true, nullptr},
        {"ally-formations-psx", "frmAllyFormations", false,
         [](QWidget* w) {
             pick(w, "cboStartOrFS", "Starting Units (Fireseal)");
             pick(w, "cboSelectUnit", "Unit 12");
         }},
        {"changes", "frmChanges", false, editSome},
        {"check-snes", "frmCheck", true, nullptr},
        {"tables-psx", "frmTables", false, [](QWidget* w) { pick(w, "cboTable", "Enemy Formations"); }},
        {"tables-snes-stats", "frmTables", true, [](QWidget* w) { pick(w, "cboTable", "Class Stats"); }},
        {"find", "frmFind", false,
         [](QWidget* w) { w->findChild<QLineEdit*>(QStringLiteral("txtFind"))->setText(QStringLiteral("knight")); }},
        {"change-fields", "frmChangeFields", false,
         [](QWidget* w) {
             pick(w, "cboTable", "Enemy Formations");
             w->findChild<QLineEdit*>(QStringLiteral("txtRule"))->setText(QStringLiteral("Leader Level += 2 where Quantity >= 3"));
         }},
        {"help", "frmHelp", false, nullptr},
        {"marks-enemy-formations", "frmEnemyFormations", false,
         [](QWidget* w) {
             // The last two picks change fields of the chosen group, so the picture shows its
             // marks.
             pick(w, "cboSelectStage", "Temple Shalina");
             pick(w, "cboSelectUnit1", "Group 12 (Boss)");
             pick(w, "cboFormation", "0A");
             pick(w, "cboLeaderLvl", "30");
         }},
        {"marks-tables", "frmTables", false,
         [](QWidget* w) {
             // Two records are changed in the Neutrals window, the first under Tundra and the
             // second after switching to Lake Jansenia, before the tables window is raised and set
             // to that table.
             auto* main = qobject_cast<MainWindow*>(w->parentWidget());
             QWidget* neutrals = main->showWindow(QStringLiteral("frmNeutrals"));
             pick(neutrals, "cboSelectStage", "Tundra");
             pick(neutrals, "cboClass2", "05 - Black Knight");
             pick(neutrals, "cboSelectStage", "Lake Jansenia");
             pick(neutrals, "cboLvl1", "9");
             w->raise();
             pick(w, "cboTable", "Neutral Encounters");
         }},
        {"ally-formations-snes", "frmAllyFormationsSNES", true,
         [](QWidget* w) {
             pick(w, "cboStartOrFS", "Special Characters");
             pick(w, "cboSpecialChars", "Debonair");
         }},
    };
}

} // namespace

int main(int argc, char* argv[])
{
    // Headless, on a screen large enough for every window at its full size, with settings,
    // journals and locks of its own.
    QTemporaryDir home;
    // A screen of 1920 x 1200 at 96 DPI for the offscreen platform, described in a file inside the
    // temporary home.
    QFile screen(home.filePath(QStringLiteral("screen.json")));
    if (!screen.open(QIODevice::WriteOnly)
        || screen.write(R"({"screens": [{"name": "Large", "x": 0, "y": 0, "width": 1920, "height": 1200, "logicalDpi": 96}]})") < 0)
        qFatal("cannot write the screen's description");
    screen.close();
    // Set before QApplication is built, since the platform plugin is chosen when the application
    // starts.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screen.fileName()));
    // Settings, data and cache go to the temporary home, removed when home is destroyed, so runs
    // never touch the user's own settings.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, QFile::encodeName(home.filePath(QString::fromLatin1(name))));
    QApplication app(argc, argv);
    // Editors are installed before any MainWindow takes allEditors().
    installEditors();
    QApplication::setOrganizationName(QStringLiteral("Quarvel"));
    QApplication::setApplicationName(QStringLiteral("Quarvel"));
    Translations::install();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshots");
    // --dark is recognised only as the second argument, after the folder.
    if (argc > 2 && QByteArray(argv[2]) == "--dark") {
        useDarkPalette();
    }
    QDir().mkpath(out);

    // The game files lie at the same path at every run, so the pictures that show it stay
    // the same.
    QDir scratch(QDir::temp().filePath(QStringLiteral("quarvel-screenshots")));
    // Leftovers of an earlier run are removed first, since the path is the same every time.
    scratch.removeRecursively();
    if (!scratch.mkpath(QStringLiteral(".")))
        qFatal("cannot make %s", qPrintable(scratch.path()));
    const QString psxPath = scratch.filePath(QStringLiteral("MAIN.EXE"));
    const QString snesPath = scratch.filePath(QStringLiteral("GAME.SMC"));
    // Both example images are written in full; a short write stops the program.
    for (const auto& [path, bytes] : {std::pair{psxPath, Example::image(Release::Psx)}, std::pair{snesPath, Example::image(Release::Snes)}}) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
    }


    int failures = 0;
    // The main window is built and destroyed within each pass of the loop.
    for (const Scene& scene : scenes()) {
        MainWindow main(allEditors());
        main.show();
        main.openPath(scene.snes ? snesPath : psxPath, scene.snes ? Release::Snes : Release::Psx);
        QWidget* target = &main;
        if (scene.window) {
            target = main.showWindow(QString::fromLatin1(scene.window));
            // A window that cannot be shown counts as a failure and its scene is skipped; the
            // other scenes still run.
            if (!target) {
                qWarning("no window %s", scene.window);
                ++failures;
                continue;
            }
        }
        if (scene.prepare)
            scene.prepare(target);
        // Lets pending events, such as layouts and repaints from the picks, run before the grab.
        QApplication::processEvents();
        const QString file = QDir(out).filePath(QString::fromLatin1(scene.file) + QStringLiteral(".png"));
        // The file's .png suffix selects the format.
        if (!target->grab().save(file)) {
            qWarning("cannot save %s", qPrintable(file));
            ++failures;
        }
        // Leave nothing to recover: the next scene opens the same file.
        for (int step = 0; step < 100 && main.image().isModified(); ++step)
            main.document().undo();
    }
    // A mod as the document, over the example's file, and what it says of itself.
    {
        MainWindow main(allEditors());
        main.show();
        // The mod is made over the example's file before its properties are set, and the dialog is
        // built from the properties just stored.
        main.session().newMod(psxPath, Release::Psx);
        main.session().setModProperties({QStringLiteral("Harder Tundra"), QStringLiteral("M. Weaver"),
                                         QStringLiteral("Black Knights at the Tundra, and a Durandal in the lake's shop.")});
        ModPropertiesDialog properties(QStringLiteral("Mod Properties"), main.session().mod()->properties, psxPath, &main);
        properties.show();
        QApplication::processEvents();
        // Both pictures are saved; a failed save only adds to the count of failures.
        for (const auto& [name, widget] : {std::pair<const char*, QWidget*>{"mod-document", &main}, {"mod-properties", &properties}})
            if (!widget->grab().save(QDir(out).filePath(QString::fromLatin1(name) + QStringLiteral(".png"))))
                ++failures;
        // Removes this session's journal, so nothing is left to recover.
        main.journal().remove();
    }
    scratch.removeRecursively();
    // Exits with 1 when any scene, window or save failed, and 0 otherwise.
    return failures == 0 ? 0 : 1;
}
