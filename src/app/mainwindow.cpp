/*
 * Main window that turns menu commands, drops and recent-file picks into calls on the Session
 * member, which opens, saves, patches and builds files. The window answers the session's questions
 * and reports back to it through ask, inform, warn, settle, findBase and letGo. Other windows are
 * shown through a registry keyed by window name. Commands with keys are made as actions at
 * construction, with no menu, so their shortcuts work at once. Each menu's entries are made the
 * first time it opens, and reuse those actions. The opened slot enables the commands that need an
 * open file or a mod.
 */
#include "app/mainwindow.h"

#include "app/application.h"
#include "app/editors.h"
#include "app/filedialogs.h"
#include "app/recentfiles.h"
#include "core/catalogue.h"
#include "files/patch.h"
#include "files/safesave.h"
#include "history/changetracker.h"
#include "tables/tablemodel.h"
#include "ui/editorwindow.h"
#include "ui/elidedlabel.h"
#include "ui/messages.h"
#include "ui/widgets.h"
#include "windows/aboutwindow.h"
#include "windows/changefieldswindow.h"
#include "windows/changeswindow.h"
#include "windows/checkwindow.h"
#include "windows/conflictsdialog.h"
#include "windows/findwindow.h"
#include "windows/helpwindow.h"
#include "windows/modpropertiesdialog.h"
#include "windows/tableswindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QResource>
#include <QSettings>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// The background picture's size. The client is 39 pixels taller than the picture, and that room
// holds the two label rows stacked under it with no spacing.
constexpr int kPictureWidth = 320;
constexpr int kPictureHeight = 180;
constexpr int kClientHeight = 219;

} // namespace

// The session is given this window, and calls back into it for questions, messages and the closing
// of editors.
MainWindow::MainWindow(EditorFactories editors, SafeSave::Disk& disk, QWidget* parent)
    : QMainWindow(parent), m_editors(std::move(editors)), m_session(*this, disk)
{
    setObjectName(QStringLiteral("frmMain"));
    // What differs from the file as opened is known from the start: every window that marks
    // changes shares it, and it hears of every change before them. (The command line marks
    // nothing and follows no change.)
    ChangeTracker::of(document());
    setWindowTitle(QStringLiteral("Quarvel[*]"));
    // A fixed window with a close button only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto* client = new QWidget(this);
    client->setFixedSize(kPictureWidth, kClientHeight);
    auto* picture = new QLabel(client);
    picture->setObjectName(QStringLiteral("imgBackground"));
    // Raw pixels in the resources, shown without decoding anything.
    const QResource raw(QStringLiteral(":/background.rgb"));
    // The picture is shown only if the resource holds exactly 320 × 180 × 3 = 172,800 bytes,
    // stored uncompressed, because data() would otherwise return compressed bytes. If not, the
    // label stays blank at its fixed size.
    if (raw.size() == qint64(kPictureWidth) * kPictureHeight * 3 && raw.compressionAlgorithm() == QResource::NoCompression)
        picture->setPixmap(QPixmap::fromImage(QImage(raw.data(), kPictureWidth, kPictureHeight, kPictureWidth * 3, QImage::Format_RGB888)));
    picture->setFixedSize(kPictureWidth, kPictureHeight);
    m_fileName = new ElidedLabel(tr("File Name:"), client);
    m_fileName->setObjectName(QStringLiteral("lblFileName"));
    m_size = new QLabel(tr("Size:"), client);
    m_size->setObjectName(QStringLiteral("lblsize"));
    for (QLabel* label : {m_fileName, m_size})
        label->setIndent(4);

    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(picture);
    layout->addWidget(m_fileName);
    layout->addWidget(m_size);
    setCentralWidget(client);

    // Where am I: the release and file, in a status bar whose results come and go over it.
    m_where = new ElidedLabel(QString(), this);
    m_where->setObjectName(QStringLiteral("lblWhere"));
    setStatusBar(new StatusBar(this));
    statusBar()->setObjectName(QStringLiteral("staMain"));
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addWidget(m_where, 1);
    // Said once the window is painted: its first paint does not wait for the text.
    Application::afterFirstPaint(this, [this] { showWhere(); });

    buildMenus();
    // The session's modified flag drives the "[*]" in the title.
    connect(&m_session, &Session::modifiedChanged, this, &QWidget::setWindowModified);
    connect(&m_session, &Session::opened, this, &MainWindow::opened);
    setAcceptDrops(true);

    // The layout is settled first, so that the fixed size is the size the contents ask for.
    adjustSize();
    setFixedSize(sizeHint());
}

MainWindow::~MainWindow() = default;

// --- Menus ----------------------------------------------------------------------------------

QAction* MainWindow::add(QMenu* menu, const Command& command)
{
    // A command with keys was made at start; its menu, filled later, takes it in its place.
    QAction* action = findChild<QAction*>(QString::fromLatin1(command.name), Qt::FindDirectChildrenOnly);
    // No action exists and no menu was given: this is the start pass, which makes only commands
    // that have keys.
    if (!action) {
        if (!menu && command.keys.isEmpty())
            return nullptr;
        action = new QAction(command.text, this);
        action->setObjectName(QString::fromLatin1(command.name));
        if (!command.keys.isEmpty()) {
            action->setShortcuts(command.keys);
            // The program's commands work from every window of the program, from the start.
            action->setShortcutContext(Qt::ApplicationShortcut);
            // Added to the window itself, so the shortcut is live before its menu has ever been
            // filled.
            addAction(action);
        }
        // A command given from another window (Ctrl+S in an editor) hands the keyboard back
        // to it once its messages are answered, unless the command opened a window of its own.
        connect(action, &QAction::triggered, this, [this, run = command.run] {
            const QPointer<QWidget> from = QApplication::activeWindow();
            const QPointer<QWidget> focus = QApplication::focusWidget();
            run();
            const QWidget* now = QApplication::activeWindow();
            // The keyboard is left where it is in four cases: no window was active, the command
            // came from this window, the window it came from has closed, or some other window
            // became active.
            if (!from || from == this || !from->isVisible() || (now && now != this && now != from))
                return;
            from->activateWindow();
            if (focus && focus->window() == from)
                focus->setFocus(Qt::ActiveWindowFocusReason);
        });
        // Actions are listed only when they are first made. A later call with a menu finds the
        // same action, so the lists never hold it twice.
        if (command.whileOpen)
            m_whileOpen.append(action);
        if (command.whileMod)
            m_whileMod.append(action);
        // Example: Save is whileOpen. Made at start with no file open, it begins disabled until
        // opened() enables it.
        action->setEnabled((!command.whileOpen || openRelease()) && (!command.whileMod || m_session.isMod()));
    }
    if (menu)
        menu->addAction(action);
    return action;
}

void MainWindow::buildMenus()
{
    // The menus' titles are made at start and each menu's entries as it first opens, which
    // the first paint does not wait for. The commands with keys work from the start: they
    // are made now, and take their places when their menus open.
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    m_tools = menuBar()->addMenu(tr("&Tools"));
    m_tools->setObjectName(QStringLiteral("mnuTools"));
    m_tools->setEnabled(false);
    QAction* about = menuBar()->addAction(tr("&About"));
    about->setObjectName(QStringLiteral("mnuAbout"));
    connect(about, &QAction::triggered, this, [this] { showWindow(QLatin1String(AboutWindow::kName)); });
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    // Each menu paired with the member that fills it. The filler is called with a null menu for
    // the start pass and with the menu when it first opens.
    const std::pair<QMenu*, void (MainWindow::*)(QMenu*)> menus[] = {
        {file, &MainWindow::fillFileMenu},
        {edit, &MainWindow::fillEditMenu},
        {m_tools, &MainWindow::fillToolsMenu},
        {help, &MainWindow::fillHelpMenu},
    };
    for (const auto& [menu, fill] : menus) {
        (this->*fill)(nullptr);
        connect(menu, &QMenu::aboutToShow, this, [this, menu = menu, fill = fill] {
            // Filled only while empty, so later openings add nothing twice.
            if (menu->isEmpty())
                (this->*fill)(menu);
        });
    }
    // Read from the settings when the File menu opens, not at start: whether the submenu
    // is enabled is seen only then.
    connect(file, &QMenu::aboutToShow, this, &MainWindow::fillRecentMenu);
}

void MainWindow::fillMenus()
{
    // Fills every menu without showing it, by raising each menu's aboutToShow as if it had opened.
    for (QMenu* menu : menuBar()->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
        emit menu->aboutToShow();
}

namespace {

QList<QKeySequence> keys(QKeyCombination keys)
{
    return {QKeySequence(keys)};
}

} // namespace

// The File menu's entries, or without a menu only the commands with keys.
void MainWindow::fillFileMenu(QMenu* file)
{
    // Both Open commands have keys, so they exist from the start pass on.
    add(file, {"mnuFileOpen", tr("&Open PSX..."), keys(Qt::CTRL | Qt::Key_O), [this] { open(Release::Psx); }, false});
    add(file, {"mnuOpenSNES", tr("Open S&NES..."), keys(Qt::CTRL | Qt::SHIFT | Qt::Key_O), [this] { open(Release::Snes); }, false});
    // The submenus and the commands without keys are made only when there is a real menu.
    if (file) {
        QMenu* example = file->addMenu(tr("Open &Example"));
        example->setObjectName(QStringLiteral("mnuFileExample"));
        example->menuAction()->setObjectName(QStringLiteral("mnuFileExample"));
        add(example, {"mnuFileExamplePsx", releaseName(Release::Psx), {}, [this] { openExample(Release::Psx); }, false});
        add(example, {"mnuFileExampleSnes", releaseName(Release::Snes), {}, [this] { openExample(Release::Snes); }, false});
        giveMnemonics(example);
        // Mod Properties, further down, gets a sixth field set to true and its fifth set to false:
        // it is enabled by a mod being open, not by any file being open.
        add(file, {"mnuFileNewMod", tr("Ne&w Mod..."), {}, [this] { newMod(); }, false});
        add(file, {"mnuFileOpenMod", tr("Open Mo&d..."), {}, [this] { openModFile(); }, false});
        m_recent = file->addMenu(tr("Recent &Files"));
        m_recent->setObjectName(QStringLiteral("mnuFileRecent"));
        m_recent->menuAction()->setObjectName(QStringLiteral("mnuFileRecent"));
        connect(m_recent, &QMenu::aboutToShow, this, &MainWindow::fillRecentMenu);
    }

    // The rest of the menu as one table; nullptr is a separator.
    const std::optional<Command> rows[] = {
        std::nullopt,
        Command{"mnuFileSave", tr("&Save"), QKeySequence::keyBindings(QKeySequence::Save), [this] { save(); }, true},
        Command{"mnuFileSaveAs", tr("Save &As..."), keys(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] { saveAs(); }, true},
        Command{"mnuFileSaveCopy", tr("Save a Cop&y..."), {}, [this] { saveCopy(); }, true},
        Command{"mnuFileModProperties", tr("Mod P&roperties..."), {}, [this] { modProperties(); }, false, true},
        std::nullopt,
        Command{"mnuFileApplyPatch", tr("Apply Patc&h..."), {}, [this] { applyPatch(); }, true},
        Command{"mnuFileExportPatch", tr("Export &Patch..."), {}, [this] { exportPatch(); }, true},
        Command{"mnuFileApplyMod", tr("App&ly Mods..."), {}, [this] { applyMods(); }, true},
        Command{"mnuFileExportMod", tr("Export &Mod..."), {}, [this] { exportMod(); }, true},
        Command{"mnuFileBuild", tr("&Build Game File..."), {}, [this] { buildGameFile(); }, false, true},
        std::nullopt,
        Command{"mnuFileExportCsv", tr("Export &Tables as CSV..."), {}, [this] { exportCsv(); }, true},
        Command{"mnuFileImportCsv", tr("&Import Table from CSV..."), {}, [this] { importCsv(); }, true},
        std::nullopt,
        Command{"mnuFileExit", tr("E&xit"), keys(Qt::CTRL | Qt::Key_Q), [this] { close(); }, false},
    };
    // In the start pass the separators are skipped, and only Save, Save As and Exit are made,
    // since they are the only rows with keys.
    for (const std::optional<Command>& row : rows) {
        if (row)
            add(file, *row);
        else if (file)
            file->addSeparator();
    }
}

void MainWindow::fillEditMenu(QMenu* edit)
{
    // Both commands have keys, so the start pass makes them, and undo and redo are never null
    // here.
    QAction* undo = add(edit, {"mnuEditUndo", tr("&Undo"), {QKeySequence(Qt::CTRL | Qt::Key_Z)}, [this] { document().undo(); }, false});
    QAction* redo = add(edit, {"mnuEditRedo", tr("&Redo"),
                               {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)},
                               [this] { document().redo(); }, false});
    // History wiring happens only in the start pass, which runs once, so each signal is connected
    // once.
    if (!edit) {
        // Made at start: they follow the history from then on.
        QUndoStack& history = document().history();
        undo->setEnabled(history.canUndo());
        redo->setEnabled(history.canRedo());
        // The commands name the step they take back or do again: "Undo Class of Unit 2, Tundra".
        const auto caption = [](const QString& command, const QString& step) {
            QString text = step;
            // The step's '&' characters are doubled so they show as text instead of mnemonics.
            // Example: step "A&B" gives "&Undo A&&B", which shows as "Undo A&B".
            return step.isEmpty() ? command : command + QLatin1Char(' ') + text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        };
        connect(&history, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
        connect(&history, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
        connect(&history, &QUndoStack::undoTextChanged, undo,
                [undo, caption](const QString& step) { undo->setText(caption(tr("&Undo"), step)); });
        connect(&history, &QUndoStack::redoTextChanged, redo,
                [redo, caption](const QString& step) { redo->setText(caption(tr("&Redo"), step)); });
    }
    if (edit)
        edit->addSeparator();
    add(edit, {"mnuEditChanges", tr("&Changes..."), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
               [this] { showWindow(QLatin1String(ChangesWindow::kName)); }, true});
    add(edit, {"mnuEditChangeFields", tr("Change &Fields..."), {QKeySequence(Qt::CTRL | Qt::Key_H)}, [this] { changeFields(); }, true});
}

void MainWindow::fillToolsMenu(QMenu* tools)
{
    // Makes a command body that shows the window with the given name.
    const auto window = [this](const char* name) { return [this, name] { showWindow(QString::fromLatin1(name)); }; };
    if (tools) {
        // Each editor shows the window of the open file's release.
        for (const EditorRow& row : editorRows())
            if (row.hasWindow())
                add(tools, {row.action, row.commandText(), {}, [this, &row] {
                                // Checked inside the command because editor commands are not
                                // whileOpen, so they are always enabled once made.
                                if (openRelease())
                                    showWindow(QString::fromLatin1(row.window(*openRelease())));
                            },
                            false});
        // The windows over every table of the release, after the editors.
        tools->addSeparator();
    }
    // Tables and Find have keys, so they are made at start, disabled until a file opens.
    add(tools, {"mnuToolsTables", tr("&Tables..."), keys(Qt::CTRL | Qt::Key_T), window(TablesWindow::kName), true});
    add(tools, {"mnuToolsFind", tr("&Find..."), keys(Qt::CTRL | Qt::Key_F), window(FindWindow::kName), true});
    add(tools, {"mnuToolsCheck", tr("File Chec&k..."), {}, window(CheckWindow::kName), true});
    if (tools)
        giveMnemonics(tools);
}

void MainWindow::fillHelpMenu(QMenu* help)
{
    add(help, {"mnuHelpGuide", tr("Quarvel &Help"), keys(Qt::Key_F1), [this] { showWindow(QLatin1String(HelpWindow::kName)); }, false});
}

void MainWindow::fillRecentMenu()
{
    // m_recent is null until the File menu has first been filled.
    if (!m_recent)
        return;
    // An action may be the one being triggered: it goes once its signal has returned.
    for (QAction* action : m_recent->actions()) {
        m_recent->removeAction(action);
        action->deleteLater();
    }
    // Every file name is collected first, so that duplicates can be spotted below.
    const QVector<RecentFiles::Entry> entries = RecentFiles::entries();
    QStringList names;
    for (const RecentFiles::Entry& entry : entries)
        names << QFileInfo(entry.path).fileName();
    for (const RecentFiles::Entry& entry : entries) {
        // "MAIN.EXE (PlayStation)"; files of one name (every disc's MAIN.EXE) also name
        // their folder. The whole path shows as the tip.
        const QFileInfo file(entry.path);
        QString text = tr("%1 (%2)").arg(file.fileName(), releaseName(entry.release));
        // Example: ".../D1/MAIN.EXE" and ".../D2/MAIN.EXE" both show as "MAIN.EXE (release)", and
        // each adds " — D1" or " — D2".
        if (names.count(file.fileName()) > 1)
            text += QStringLiteral(" — ") + file.dir().dirName();
        // A tab in an action's text starts its shortcut column, so tabs become spaces. '&' is
        // doubled so it is not read as a mnemonic.
        text.replace(QLatin1Char('&'), QStringLiteral("&&")).replace(QLatin1Char('\t'), QLatin1Char(' '));
        QAction* action = m_recent->addAction(text);
        action->setToolTip(QDir::toNativeSeparators(entry.path));
        action->setStatusTip(action->toolTip());
        connect(action, &QAction::triggered, this, [this, entry] {
            // A vanished file leaves the list, and is still passed to openFile, which reports why
            // it cannot be opened.
            if (!QFileInfo::exists(entry.path))
                RecentFiles::remove(entry.path);
            // The open file itself: nothing to do, unless another program changed it.
            if (!imagePath().isEmpty() && openRelease() == entry.release
                && QFileInfo(entry.path).canonicalFilePath() == QFileInfo(imagePath()).canonicalFilePath()) {
                // The bytes last saved to this path, the mod's or the image's, are compared with
                // what is now on disk.
                const QByteArray& saved = m_session.isMod() ? m_session.mod()->saved : image().saved();
                // Answer 0 is Reload. openFile first settles any unsaved changes, so edits are
                // asked about before the file is reloaded.
                if (SafeSave::diskState(imagePath(), saved) == SafeSave::DiskState::Changed
                    && Messages::ask(this, tr("\"%1\" was changed on disk since it was opened.").arg(m_session.name()),
                                     tr("Reloading shows what it holds now."), {tr("Reload")}, false)
                           == 0)
                    openFile(entry.path, entry.release);
                return;
            }
            openFile(entry.path, entry.release);
        });
    }
    giveMnemonics(m_recent);
    // Both the submenu and its action in the File menu are disabled while the list is empty.
    m_recent->setEnabled(!entries.isEmpty());
    m_recent->menuAction()->setEnabled(!entries.isEmpty());
}

// --- Opening --------------------------------------------------------------------------------

bool MainWindow::settleBeforeOpening()
{
    // Returns false when the user cancels, and every opening path stops there.
    return m_session.settleUnsaved(tr("Do you want to save the changes to \"%1\" before opening another file?").arg(m_session.name()));
}

void MainWindow::open(Release release)
{
    // The unsaved changes are settled before the file dialog, so a cancelled question never shows
    // the dialog.
    if (!settleBeforeOpening())
        return;
    const QString path = FileDialogs::gameFile(this, release);
    if (!path.isEmpty())
        openPath(path, release);
}

bool MainWindow::openPath(const QString& path, Release release)
{
    return m_session.open(path, release);
}

bool MainWindow::openExample(Release release)
{
    return settleBeforeOpening() && m_session.openExample(release);
}

bool MainWindow::openFile(const QString& path, std::optional<Release> release)
{
    // What is no regular file, or is a patch, is refused before any question.
    const QFileInfo info(path);
    // A non-file path goes on to the session so that it can say why. The release given here only
    // fills the argument.
    if (!info.isFile())
        return openPath(path, release.value_or(Release::Psx)); // says why it cannot
    if (Session::isModPath(path))
        return openMod(path);
    // Only a file of unknown release, from a drop or a caller without one, is checked for being a
    // patch. Recent entries carry their release and skip the check.
    if (!release && Patch::detect(GameImage::firstBytes(path))) {
        Messages::warn(this, tr("\"%1\" is a patch, not a game file.").arg(info.fileName()),
                       tr("Open the file it is for, then apply it with File > Apply Patch..."));
        return false;
    }
    if (!release)
        release = releaseOf(path);
    // The release is known, or the user has chosen it, before unsaved changes are settled. A
    // cancelled choice leaves the open file untouched.
    return release && settleBeforeOpening() && openPath(path, *release);
}

std::optional<Release> MainWindow::releaseOf(const QString& path)
{
    if (const std::optional<Release> named = releaseByName(path))
        return named;
    // Asked only when the name does not tell. Answer 0 is the first release listed, and a negative
    // answer is a cancel.
    const int answer = Messages::ask(this, tr("Open \"%1\" as a file of which release?").arg(QFileInfo(path).fileName()), QString(),
                                     {releaseName(Release::Psx), releaseName(Release::Snes)});
    if (answer < 0)
        return std::nullopt;
    return answer == 0 ? Release::Psx : Release::Snes;
}

bool MainWindow::openMod(const QString& path, const QString& base)
{
    return settleBeforeOpening() && m_session.openMod(path, base);
}

void MainWindow::newMod()
{
    // Over the example when one is open; else over a clean game file the user picks.
    const bool example = openRelease() && imagePath().isEmpty() && !m_session.isMod();
    if (example) {
        // The release is read before settling, while the example is still open.
        const Release release = this->release();
        if (settleBeforeOpening())
            m_session.newMod(QString(), release);
        return;
    }
    if (!settleBeforeOpening())
        return;
    const QString base = FileDialogs::baseFile(this, std::nullopt, tr("New Mod: the Clean Game File to Edit Over"));
    if (base.isEmpty())
        return;
    if (const std::optional<Release> release = releaseOf(base))
        m_session.newMod(base, *release);
}

void MainWindow::openModFile()
{
    if (!settleBeforeOpening())
        return;
    const QString path = FileDialogs::modToOpen(this);
    if (!path.isEmpty())
        m_session.openMod(path);
}

void MainWindow::modProperties()
{
    const Session::ModDocument* mod = m_session.mod();
    if (!mod)
        return;
    // A mod made over the example has no base path, so the example of its release is named
    // instead.
    const QString base = mod->basePath.isEmpty() ? tr("The %1 example").arg(releaseName(release())) : QDir::toNativeSeparators(mod->basePath);
    ModPropertiesDialog dialog(tr("Mod Properties"), mod->properties, base, this);
    if (dialog.exec() == QDialog::Accepted)
        m_session.setModProperties(dialog.properties());
}

void MainWindow::buildGameFile()
{
    if (!m_session.isMod())
        return;
    // The save dialog starts from the open mod's path.
    const QString path = FileDialogs::built(this, release(), imagePath());
    if (!path.isEmpty())
        m_session.buildGameFile(path);
}

void MainWindow::offerRecovery()
{
    m_session.recoverLeft();
}

void MainWindow::opened()
{
    const QString& path = imagePath();
    // The example and an untitled mod have no path, so they never enter the recent list.
    if (!path.isEmpty()) {
        RecentFiles::add(path, release());
        fillRecentMenu();
    }
    m_size->setText(tr("Size: %1 bytes").arg(image().size()));
    m_fileName->setText(tr("File Name: %1").arg(!path.isEmpty() ? QDir::toNativeSeparators(path) : m_session.isMod() ? tr("(untitled mod)") : tr("(example)")));
    for (QAction* action : m_whileOpen)
        action->setEnabled(true);
    // Set both ways, so that opening a plain game file after a mod disables the mod-only commands
    // again.
    for (QAction* action : m_whileMod)
        action->setEnabled(m_session.isMod());
    // Tools stays disabled until the first open and is never disabled again here.
    m_tools->setEnabled(true);
    showWhere();
}

void MainWindow::showWhere()
{
    // One of three texts: a hint when nothing is open, the mod's own description, or "release —
    // path" (or "example").
    if (!openRelease())
        m_where->setText(tr("Open a game file, or try File > Open Example"));
    else if (m_session.isMod())
        m_where->setText(m_session.modDescription());
    else
        m_where->setText(QStringLiteral("%1 — %2").arg(releaseName(release()),
                                                       imagePath().isEmpty() ? tr("example") : QDir::toNativeSeparators(imagePath())));
}

// --- The File menu's commands ---------------------------------------------------------------

bool MainWindow::save()
{
    if (!openRelease())
        return false;
    // An example has no file yet: Save asks for one.
    return imagePath().isEmpty() ? saveAs() : m_session.save();
}

bool MainWindow::saveAs()
{
    if (!openRelease())
        return false;
    const QString path = m_session.isMod() ? FileDialogs::modToSave(this, imagePath()) : FileDialogs::saveAs(this, release(), imagePath());
    return !path.isEmpty() && m_session.saveAs(path);
}

void MainWindow::saveCopy()
{
    if (!openRelease())
        return;
    const QString path = m_session.isMod() ? FileDialogs::modToSave(this, imagePath(), tr("Save a Copy"))
                                           : FileDialogs::saveAs(this, release(), imagePath(), tr("Save a Copy"));
    if (path.isEmpty())
        return;
    // A copy over the open file itself is a save of it.
    if (!imagePath().isEmpty() && QFileInfo(path).canonicalFilePath() == QFileInfo(imagePath()).canonicalFilePath()) {
        m_session.save();
        return;
    }
    // The status message is shown only if the copy was written.
    if (m_session.saveCopy(path))
        status(tr("Saved a copy as %1").arg(QDir::toNativeSeparators(path)));
}

void MainWindow::applyPatch()
{
    const QString path = FileDialogs::patchToApply(this);
    if (!path.isEmpty())
        m_session.applyPatch(path);
}

void MainWindow::exportPatch()
{
    if (!m_session.mayExport())
        return;
    // The default format, which the dialog may change through the pointer.
    Patch::Format format = Patch::Format::Bps;
    const QString path = FileDialogs::patchToExport(this, imagePath(), &format);
    if (!path.isEmpty())
        m_session.exportPatch(path, format);
}

void MainWindow::applyMods()
{
    const QStringList paths = FileDialogs::modsToApply(this);
    if (!paths.isEmpty())
        m_session.applyMods(paths);
}

void MainWindow::exportMod()
{
    if (!m_session.mayExport())
        return;
    // What the mod says of itself first, as the last export said it.
    QSettings settings(QStringLiteral("Quarvel"), QStringLiteral("Quarvel"));
    settings.beginGroup(QStringLiteral("ExportMod"));
    const ModProperties last{settings.value(QStringLiteral("Title")).toString(), settings.value(QStringLiteral("Author")).toString(),
                             settings.value(QStringLiteral("Description")).toString()};
    ModPropertiesDialog dialog(tr("Export Mod"), last, QString(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const ModProperties properties = dialog.properties();
    settings.setValue(QStringLiteral("Title"), properties.title);
    settings.setValue(QStringLiteral("Author"), properties.author);
    settings.setValue(QStringLiteral("Description"), properties.description);
    const QString path = FileDialogs::modToExport(this, imagePath());
    if (!path.isEmpty())
        m_session.exportMod(path, properties);
}

void MainWindow::exportCsv()
{
    const QString folder = FileDialogs::csvFolder(this);
    if (!folder.isEmpty())
        m_session.exportCsv(folder);
}

void MainWindow::importCsv()
{
    const QString path = FileDialogs::csvToImport(this);
    if (!path.isEmpty())
        m_session.importCsv(path);
}

void MainWindow::changeFields()
{
    // Opened on the table of the window in front: an editor's, or the grid's.
    const QWidget* front = QApplication::activeWindow();
    const CatalogueTable* table = nullptr;
    if (const auto* editor = qobject_cast<const EditorWindow*>(front))
        table = editor->tableShown();
    else if (const auto* tables = qobject_cast<const TablesWindow*>(front))
        table = tables->model() ? &tables->model()->table() : nullptr;
    // Checked before showing: only a newly made window is turned to the front window's table, and
    // one already open keeps its own.
    const bool open = m_windows.find(QLatin1String(ChangeFieldsWindow::kName));
    auto* window = qobject_cast<ChangeFieldsWindow*>(showWindow(QLatin1String(ChangeFieldsWindow::kName)));
    if (window && !open && table)
        window->showTable(int(catalogue(release()).indexOf(table)));
}

// --- Windows --------------------------------------------------------------------------------

QWidget* MainWindow::showWindow(const QString& name)
{
    if (name == QLatin1String(AboutWindow::kName))
        return m_windows.show(name, [this] { return new AboutWindow(this); }, WindowRegistry::Kind::Other);
    if (name == QLatin1String(HelpWindow::kName))
        return m_windows.show(name, [this] { return new HelpWindow(this); }, WindowRegistry::Kind::Other);
    // The windows over every table: like the editors, closed by an open.
    const auto view = [&](auto create) -> QWidget* {
        if (!openRelease())
            return nullptr;
        return m_windows.show(
            name,
            [&] {
                auto* window = create();
                // Every table window's openRequested leads to openRecord, whichever concrete type
                // create returns.
                connect(window, &std::remove_pointer_t<decltype(window)>::openRequested, this, &MainWindow::openRecord);
                return window;
            },
            WindowRegistry::Kind::Editor);
    };
    if (name == QLatin1String(ChangesWindow::kName))
        return view([this] {
            auto* changes = new ChangesWindow(document(), release(), this);
            changes->offer(RecentFiles::reference(imagePath()), RecentFiles::folder(QStringLiteral("references")));
            connect(changes, &ChangesWindow::referenceChosen, this, [this](const QString& path) {
                RecentFiles::keepReference(imagePath(), path);
                RecentFiles::keepFolder(QStringLiteral("references"), path);
            });
            return changes;
        });
    if (name == QLatin1String(TablesWindow::kName))
        return view([this] {
            auto* tables = new TablesWindow(document(), release(), this);
            connect(tables, &TablesWindow::changeFieldsRequested, this, [this](int table) {
                if (auto* window = qobject_cast<ChangeFieldsWindow*>(showWindow(QLatin1String(ChangeFieldsWindow::kName))))
                    window->showTable(table);
            });
            return tables;
        });
    if (name == QLatin1String(ChangeFieldsWindow::kName))
        return view([this] {
            return new ChangeFieldsWindow(document(), release(), [this](const Rule& rule) { return m_session.changeFields(rule); }, this);
        });
    if (name == QLatin1String(FindWindow::kName))
        return view([this] { return new FindWindow(document(), this); });
    if (name == QLatin1String(CheckWindow::kName))
        return view([this] { return new CheckWindow(image(), release(), this); });
    // Any other name is looked up among the editor factories. An unknown name shows nothing and
    // returns null.
    const EditorFactory create = m_editors.value(name);
    if (!create)
        return nullptr;
    return m_windows.show(name, [&] { return create(document(), this); }, WindowRegistry::Kind::Editor);
}

bool MainWindow::openRecord(const CatalogueTable& table, int record, const QString& field)
{
    // A record of another release is refused, since its editor would not match the open file.
    if (!openRelease() || table.release() != release())
        return false;
    const EditorRow* editor = editorOf(table);
    if (!editor)
        return false; // a table without a window of its own
    // The editor for the table under the open release's window name, turned to the record.
    auto* window = qobject_cast<EditorWindow*>(showWindow(QString::fromLatin1(editor->window(release()))));
    return window && window->openRecord(table, record, field);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only a drag of exactly one local file is accepted.
    if (urls.size() == 1 && urls.first().isLocalFile())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    // A dropped file has no release, so openFile checks it for being a patch and may ask which
    // release it is.
    openFile(urls.first().toLocalFile(), std::nullopt);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Either a cancelled save question or a window refusing to close keeps the program open.
    if (!m_session.settleUnsaved(tr("Do you want to save the changes to \"%1\" before quitting?").arg(m_session.name()))
        || !m_windows.closeAll()) {
        event->ignore();
        return;
    }
    // A minimized window's frame is not stored.
    if (!isMinimized())
        writeSettings();
    m_session.close();
    event->accept();
}

void MainWindow::writeSettings()
{
    // Stored in twips, 1440 to the inch.
    const QRect frame = frameGeometry();
    // Example: at 96 dots per inch, 100 pixels are stored as 100 × 1440 / 96 = 1500 twips, written
    // as text.
    const auto twipsX = [this](int pixels) { return QString::number(qRound(pixels * 1440.0 / logicalDpiX())); };
    const auto twipsY = [this](int pixels) { return QString::number(qRound(pixels * 1440.0 / logicalDpiY())); };
    QSettings settings(QStringLiteral("Quarvel"), QStringLiteral("Quarvel"));
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(QStringLiteral("MainLeft"), twipsX(frame.left()));
    settings.setValue(QStringLiteral("MainTop"), twipsY(frame.top()));
    settings.setValue(QStringLiteral("MainWidth"), twipsX(frame.width()));
    settings.setValue(QStringLiteral("MainHeight"), twipsY(frame.height()));
}

// --- The session's questions, as message boxes and dialogs ----------------------------------

int MainWindow::ask(const Question& question)
{
    // The save question's buttons map to 0 for Save and 1 for Discard, and anything else, such as
    // Cancel or closing the box, to -1.
    if (question.about == About::SaveChanges) {
        switch (Messages::askToSave(this, question.text)) {
        case QMessageBox::Save:
            return 0;
        case QMessageBox::Discard:
            return 1;
        default:
            return -1;
        }
    }
    // A question with its own answers gets its title, default and escape answers. Any other
    // question gets the plain asking box.
    if (question.ownAnswers)
        return Messages::choose(this, question.title, question.text, question.details, question.answers,
                                question.defaultAnswer, question.escapeAnswer);
    return Messages::ask(this, question.text, question.details, question.answers, question.answerFirst);
}

void MainWindow::inform(const QString& text)
{
    Messages::inform(this, text);
}

void MainWindow::warn(const QString& text, const QString& details, const QString& everything)
{
    Messages::warn(this, text, details, everything);
}

void MainWindow::status(const QString& text)
{
    Messages::status(this, text);
}

void MainWindow::saved()
{
    Messages::inform(this, tr("File has been saved."));
}

bool MainWindow::settle(ModMerge& merge)
{
    // With no conflicts, the merge goes ahead without a dialog.
    if (merge.conflicts().isEmpty())
        return true;
    ConflictsDialog conflicts(merge, this);
    return conflicts.exec() == QDialog::Accepted;
}

QString MainWindow::findBase(const QString& expected, const QString& mod, const QString& why)
{
    // The reason goes to the status bar while the file dialog is open.
    status(why);
    // The title names the expected file when it is known, and otherwise just asks for a clean game
    // file for the mod.
    const QString title = expected.isEmpty() ? tr("Choose the Clean Game File for %1").arg(mod)
                                             : tr("Find %1, the Base of %2").arg(expected, mod);
    return FileDialogs::baseFile(this, openRelease(), title);
}

QString MainWindow::modPathToSave()
{
    return FileDialogs::modToSave(this, imagePath());
}

bool MainWindow::letGo()
{
    // Editor windows keep offsets into the image they were opened over, and a window of the
    // other release must never write into this one: they close before the bytes change.
    return m_windows.closeEditors();
}
