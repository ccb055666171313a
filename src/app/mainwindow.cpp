#include "app/mainwindow.h"

#include "windows/aboutwindow.h"
#include "app/editors.h"
#include "app/filecommands.h"
#include "app/recentfiles.h"
#include "app/recovery.h"
#include "core/catalogue.h"
#include "windows/checkwindow.h"
#include "files/example.h"
#include "files/patch.h"
#include "files/safesave.h"
#include "files/filecheck.h"
#include "windows/changeswindow.h"
#include "windows/changefieldswindow.h"
#include "windows/findwindow.h"
#include "tables/tablemodel.h"
#include "windows/tableswindow.h"
#include "ui/editorwindow.h"
#include "ui/elidedlabel.h"
#include "ui/messages.h"
#include "ui/widgets.h"
#include "windows/helpwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLockFile>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QResource>
#include <QSettings>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

constexpr int kPictureWidth = 320;
constexpr int kPictureHeight = 180;
constexpr int kClientHeight = 219;

} // namespace

MainWindow::MainWindow(EditorFactories editors, QWidget* parent)
    : QMainWindow(parent), m_editors(std::move(editors))
{
    setObjectName(QStringLiteral("frmMain"));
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
    showWhere();

    buildFileMenu();
    buildEditMenu();
    buildToolsMenu();
    QAction* about = menuBar()->addAction(tr("&About"));
    about->setObjectName(QStringLiteral("mnuAbout"));
    connect(about, &QAction::triggered, this, [this] { showWindow(QStringLiteral("frmAbout")); });
    buildHelpMenu();

    connect(&m_document.image(), &GameImage::modifiedChanged, this, &QWidget::setWindowModified);
    // Every change of the history reaches the journal before the windows show it.
    connect(&m_document, &Document::stepped, &m_journal, &Journal::append);
    connect(&m_journal, &Journal::failed, this, [this](const QString& reason) {
        Messages::status(this, tr("Unsaved changes are not kept for recovery after a crash: %1").arg(reason));
    });
    setAcceptDrops(true);

    adjustSize();
    setFixedSize(sizeHint());
}

QAction* MainWindow::command(QMenu* menu, const char* name, const QString& text, const QKeySequence& key,
                             std::function<void()> run, bool whileOpen)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) {
        action->setShortcut(key);
        // The program's commands work from every window of the program.
        action->setShortcutContext(Qt::ApplicationShortcut);
    }
    // A command given from another window (Ctrl+S in an editor) hands the keyboard back
    // to it once its messages are answered, unless the command opened a window of its own.
    connect(action, &QAction::triggered, this, [this, run = std::move(run)] {
        const QPointer<QWidget> from = QApplication::activeWindow();
        const QPointer<QWidget> focus = QApplication::focusWidget();
        run();
        const QWidget* now = QApplication::activeWindow();
        if (!from || from == this || !from->isVisible() || (now && now != this && now != from))
            return;
        from->activateWindow();
        if (focus && focus->window() == from)
            focus->setFocus(Qt::ActiveWindowFocusReason);
    });
    if (whileOpen) {
        m_whileOpen.append(action);
        action->setEnabled(false);
    }
    return action;
}

void MainWindow::buildFileMenu()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    command(file, "mnuFileOpen", tr("&Open PSX..."), QKeySequence(Qt::CTRL | Qt::Key_O), [this] { open(Release::Psx); },
            false);
    command(file, "mnuOpenSNES", tr("Open S&NES..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O),
            [this] { open(Release::Snes); }, false);
    QMenu* example = file->addMenu(tr("Open &Example"));
    example->setObjectName(QStringLiteral("mnuFileExample"));
    example->menuAction()->setObjectName(QStringLiteral("mnuFileExample"));
    command(example, "mnuFileExamplePsx", releaseName(Release::Psx), {}, [this] { openExample(Release::Psx); }, false);
    command(example, "mnuFileExampleSnes", releaseName(Release::Snes), {}, [this] { openExample(Release::Snes); },
            false);
    m_recent = file->addMenu(tr("Recent &Files"));
    m_recent->setObjectName(QStringLiteral("mnuFileRecent"));
    m_recent->menuAction()->setObjectName(QStringLiteral("mnuFileRecent"));
    // Read from the settings when the File menu opens, not at start: whether the submenu
    // is enabled is seen only then.
    connect(file, &QMenu::aboutToShow, this, &MainWindow::fillRecentMenu);
    connect(m_recent, &QMenu::aboutToShow, this, &MainWindow::fillRecentMenu);
    file->addSeparator();
    command(file, "mnuFileSave", tr("&Save"), QKeySequence::Save, [this] { save(); }, true);
    command(file, "mnuFileSaveAs", tr("Save &As..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
            [this] { saveAs(); }, true);
    command(file, "mnuFileSaveCopy", tr("Save a Cop&y..."), {}, [this] { saveCopy(); }, true);
    file->addSeparator();
    command(file, "mnuFileApplyPatch", tr("Apply Patc&h..."), {}, [this] { FileCommands::applyPatch(this, m_document); },
            true);
    command(file, "mnuFileExportPatch", tr("Export &Patch..."), {},
            [this] { FileCommands::exportPatch(this, m_document.image(), m_imagePath); }, true);
    command(file, "mnuFileApplyMod", tr("Apply Mo&ds..."), {}, [this] { FileCommands::applyMods(this, m_document, release()); },
            true);
    command(file, "mnuFileExportMod", tr("Export &Mod..."), {},
            [this] { FileCommands::exportMod(this, m_document.image(), release(), m_imagePath); }, true);
    file->addSeparator();
    command(file, "mnuFileExportCsv", tr("Export &Tables as CSV..."), {},
            [this] { FileCommands::exportCsv(this, m_document.image(), release()); }, true);
    command(file, "mnuFileImportCsv", tr("&Import Table from CSV..."), {},
            [this] { FileCommands::importCsv(this, m_document, release()); }, true);
    file->addSeparator();
    command(file, "mnuFileExit", tr("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); }, false);
    giveMnemonics(example);
}

void MainWindow::buildToolsMenu()
{
    m_tools = menuBar()->addMenu(tr("&Tools"));
    m_tools->setObjectName(QStringLiteral("mnuTools"));
    m_tools->setEnabled(false);
    // Each editor shows the window of the open file's release.
    for (const EditorRow& row : editorRows())
        if (row.hasWindow())
            command(m_tools, row.action, row.commandText(), {},
                    [this, &row] {
                        if (m_release)
                            showWindow(QString::fromLatin1(row.window(*m_release)));
                    },
                    false);
    // The windows over every table of the release, after the editors.
    m_tools->addSeparator();
    command(m_tools, "mnuToolsTables", tr("&Tables..."), QKeySequence(Qt::CTRL | Qt::Key_T),
            [this] { showWindow(QStringLiteral("frmTables")); }, true);
    command(m_tools, "mnuToolsFind", tr("&Find..."), QKeySequence(Qt::CTRL | Qt::Key_F),
            [this] { showWindow(QStringLiteral("frmFind")); }, true);
    command(m_tools, "mnuToolsCheck", tr("File Chec&k..."), {}, [this] { showWindow(QStringLiteral("frmCheck")); },
            true);
    giveMnemonics(m_tools);
}

void MainWindow::buildHelpMenu()
{
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    command(help, "mnuHelpGuide", tr("Quarvel &Help"), QKeySequence(Qt::Key_F1), [this] { showWindow(QStringLiteral("frmHelp")); },
            false);
}

void MainWindow::buildEditMenu()
{
    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    QUndoStack& history = m_document.history();
    QAction* undo = command(edit, "mnuEditUndo", tr("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z),
                            [this] { m_document.undo(); }, false);
    QAction* redo = command(edit, "mnuEditRedo", tr("&Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                            [this] { m_document.redo(); }, false);
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    undo->setEnabled(false);
    redo->setEnabled(false);
    // The commands name the step they take back or do again: "Undo Class of Unit 2, Tundra".
    const auto caption = [](const QString& command, const QString& step) {
        QString text = step;
        return step.isEmpty() ? command : command + QLatin1Char(' ') + text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    };
    connect(&history, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(&history, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    connect(&history, &QUndoStack::undoTextChanged, undo,
            [undo, caption](const QString& step) { undo->setText(caption(tr("&Undo"), step)); });
    connect(&history, &QUndoStack::redoTextChanged, redo,
            [redo, caption](const QString& step) { redo->setText(caption(tr("&Redo"), step)); });
    edit->addSeparator();
    command(edit, "mnuEditChanges", tr("&Changes..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C),
            [this] { showWindow(QStringLiteral("frmChanges")); }, true);
    command(edit, "mnuEditChangeFields", tr("Change &Fields..."), QKeySequence(Qt::CTRL | Qt::Key_H),
            [this] {
                // Opened on the table of the window in front: an editor's, or the grid's.
                const QWidget* front = QApplication::activeWindow();
                const CatalogueTable* table = nullptr;
                if (const auto* editor = qobject_cast<const EditorWindow*>(front))
                    table = editor->tableShown();
                else if (const auto* tables = qobject_cast<const TablesWindow*>(front))
                    table = tables->model() ? &tables->model()->table() : nullptr;
                const bool open = m_windows.find(QStringLiteral("frmChangeFields"));
                auto* window = qobject_cast<ChangeFieldsWindow*>(showWindow(QStringLiteral("frmChangeFields")));
                if (window && !open && table)
                    window->showTable(int(catalogue(release()).indexOf(table)));
            },
            true);
}

void MainWindow::open(Release release)
{
    if (!settleUnsavedChanges(tr("Do you want to save the changes to \"%1\" before opening another file?")
                                  .arg(documentName())))
        return;

    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("dlgCommonDialog"));
    dialog.setWindowTitle(tr("Open"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The release's own filter first; an SNES image may also be named .sfc; anything goes.
    QStringList filters{QString::fromLatin1(facts(release).filter)};
    if (facts(release).alsoOpens)
        filters << QString::fromLatin1(facts(release).alsoOpens);
    dialog.setNameFilters(filters << tr("All files (*)"));
    // The filters are written in capitals, but "main.exe" and "game.smc" count too.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    const QString folder = RecentFiles::folder();
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    openPath(dialog.selectedFiles().constFirst(), release);
}

bool MainWindow::openAsked(const QString& path, Release release)
{
    if (!settleUnsavedChanges(tr("Do you want to save the changes to \"%1\" before opening another file?")
                                  .arg(documentName())))
        return false;
    return openPath(path, release);
}

void MainWindow::fillRecentMenu()
{
    // An action may be the one being triggered: it goes once its signal has returned.
    for (QAction* action : m_recent->actions()) {
        m_recent->removeAction(action);
        action->deleteLater();
    }
    const QVector<RecentFiles::Entry> entries = RecentFiles::entries();
    QStringList names;
    for (const RecentFiles::Entry& entry : entries)
        names << QFileInfo(entry.path).fileName();
    for (const RecentFiles::Entry& entry : entries) {
        // "MAIN.EXE (PlayStation)"; files of one name (every disc's MAIN.EXE) also name
        // their folder. The whole path shows as the tip.
        const QFileInfo file(entry.path);
        QString text = tr("%1 (%2)").arg(file.fileName(), releaseName(entry.release));
        if (names.count(file.fileName()) > 1)
            text += QStringLiteral(" — ") + file.dir().dirName();
        text.replace(QLatin1Char('&'), QStringLiteral("&&")).replace(QLatin1Char('\t'), QLatin1Char(' '));
        QAction* action = m_recent->addAction(text);
        action->setToolTip(QDir::toNativeSeparators(entry.path));
        action->setStatusTip(action->toolTip());
        connect(action, &QAction::triggered, this, [this, entry] {
            if (!QFileInfo::exists(entry.path))
                RecentFiles::remove(entry.path);
            // The open file itself: nothing to do, unless another program changed it.
            if (!m_imagePath.isEmpty() && m_release == entry.release
                && QFileInfo(entry.path).canonicalFilePath() == QFileInfo(m_imagePath).canonicalFilePath()) {
                if (SafeSave::diskState(m_imagePath, m_document.image().saved()) == SafeSave::DiskState::Changed
                    && Messages::ask(this, tr("\"%1\" was changed on disk since it was opened.").arg(documentName()),
                                     tr("Reloading shows what it holds now."), {tr("Reload")}, false)
                           == 0)
                    openAsked(entry.path, entry.release);
                return;
            }
            openAsked(entry.path, entry.release);
        });
    }
    giveMnemonics(m_recent);
    m_recent->setEnabled(!entries.isEmpty());
    m_recent->menuAction()->setEnabled(!entries.isEmpty());
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() == 1 && urls.first().isLocalFile())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    openFile(urls.first().toLocalFile(), std::nullopt);
}

bool MainWindow::openFile(const QString& path, std::optional<Release> release)
{
    // What is no regular file, or is a patch, is refused before any question.
    const QFileInfo info(path);
    if (!info.isFile())
        return openPath(path, release.value_or(Release::Psx)); // says why it cannot
    if (!release && Patch::detect(GameImage::firstBytes(path))) {
        Messages::warn(this, tr("\"%1\" is a patch, not a game file.").arg(info.fileName()),
                       tr("Open the file it is for, then apply it with File > Apply Patch..."));
        return false;
    }
    if (!release)
        release = releaseByName(path);
    if (!release) {
        const int answer = Messages::ask(this, tr("Open \"%1\" as a file of which release?").arg(QFileInfo(path).fileName()),
                                         QString(), {releaseName(Release::Psx), releaseName(Release::Snes)});
        if (answer < 0)
            return false;
        release = answer == 0 ? Release::Psx : Release::Snes;
    }
    return openAsked(path, *release);
}

MainWindow::~MainWindow()
{
    // Nothing unsaved: nothing to recover. Unsaved edits stay in their journal.
    if (!m_document.image().isModified())
        m_journal.remove();
}

bool MainWindow::openPath(const QString& path, Release chosen)
{
    return openPathRecovering(path, chosen, std::nullopt);
}

bool MainWindow::openPathRecovering(const QString& path, Release chosen, const std::optional<Journal::Found>& journal)
{
    QString error;
    QByteArray bytes;
    if (!GameImage::readFile(path, &bytes, &error)) {
        Messages::warn(this, tr("The file \"%1\" could not be opened.").arg(QDir::toNativeSeparators(path)), error);
        return false;
    }
    // A file plainly of the other release: say so, and offer that release.
    Release release = chosen;
    if (const std::optional<Release> other = FileCheck::plainlyOther(bytes, chosen)) {
        const QString looks = FileCheck::plainlyOtherReason(*other, QFileInfo(path).fileName());
        const int answer = Messages::ask(this, looks, tr("You chose to open it as a file of the %1 release.").arg(releaseName(chosen)),
                                         {tr("Open as %1").arg(releaseName(*other)), tr("Open as Chosen")});
        if (answer < 0)
            return false;
        if (answer == 0)
            release = *other;
    }
    // Another Quarvel's file first, then what a crash left of this one's edits.
    // (The file open here already is locked already.)
    std::unique_ptr<QLockFile> lock;
    const bool locked = m_lock && m_lock->fileName() == Journal::lockPathFor(path);
    if (!locked && !Recovery::lock(this, path, &lock))
        return false;
    std::optional<Journal::Found> recovery;
    if (!Recovery::find(this, path, release, bytes, journal, &recovery) || !replaceImage(bytes, release))
        return false;
    if (!locked)
        m_lock = std::move(lock);
    RecentFiles::add(path, release);
    fillRecentMenu();
    opened(path, release);
    recover(recovery);
    return true;
}

void MainWindow::recover(const std::optional<Journal::Found>& recovery)
{
    if (!recovery)
        return;
    const Document::History history = recovery->history(&m_document.image().bytes());
    m_journal.adopt(*recovery, history);
    m_document.restore(history);
    Messages::status(this, tr("Recovered %n unsaved steps of %1", nullptr, history.applied).arg(recovery->name()));
}

void MainWindow::offerRecovery()
{
    const std::optional<Journal::Found> found = Recovery::offerLeft(this);
    if (!found)
        return;
    if (found->path.isEmpty())
        openExampleRecovering(found->release, found);
    else
        openPathRecovering(found->path, found->release, found);
}

void MainWindow::savedAs(const QString& path)
{
    m_journal.begin(path, release(), m_document.image().bytes());
}

bool MainWindow::replaceImage(const QByteArray& bytes, Release release)
{
    // Editor windows keep offsets into the image they were opened over, and a window of the
    // other release must never write into this one: they close before the bytes change.
    if (!m_windows.closeEditors())
        return false;
    m_document.open(bytes, release);
    return true;
}

bool MainWindow::openExample(Release release)
{
    if (!settleUnsavedChanges(tr("Do you want to save the changes to \"%1\" before opening another file?")
                                  .arg(documentName())))
        return false;
    return openExampleRecovering(release, std::nullopt);
}

bool MainWindow::openExampleRecovering(Release release, const std::optional<Journal::Found>& journal)
{
    const QByteArray bytes = Example::image(release);
    std::optional<Journal::Found> recovery;
    if (!Recovery::find(this, QString(), release, bytes, journal, &recovery) || !replaceImage(bytes, release))
        return false;
    m_lock.reset();
    opened(QString(), release);
    recover(recovery);
    return true;
}

void MainWindow::opened(const QString& path, Release release)
{
    m_imagePath = path;
    m_release = release;
    m_size->setText(tr("Size: %1 bytes").arg(m_document.image().size()));
    m_fileName->setText(tr("File Name: %1").arg(path.isEmpty() ? tr("(example)") : path));
    for (QAction* action : m_whileOpen)
        action->setEnabled(true);
    m_tools->setEnabled(true);
    m_journal.begin(path, release, m_document.image().bytes());
    showWhere();
}

void MainWindow::showWhere()
{
    if (!m_release)
        m_where->setText(tr("Open a game file, or try File > Open Example"));
    else
        m_where->setText(QStringLiteral("%1 — %2").arg(releaseName(*m_release),
                                                       m_imagePath.isEmpty() ? tr("example") : QDir::toNativeSeparators(m_imagePath)));
}

QString MainWindow::documentName() const
{
    return m_imagePath.isEmpty() ? tr("the example") : QFileInfo(m_imagePath).fileName();
}

bool MainWindow::save()
{
    if (!m_release)
        return false;
    // An example has no file yet: Save asks for one.
    if (m_imagePath.isEmpty())
        return saveAs();
    if (!FileCommands::save(this, m_document.image(), m_imagePath))
        return false;
    savedAs(m_imagePath);
    return true;
}

bool MainWindow::saveAs()
{
    if (!m_release)
        return false;
    const QString path = FileCommands::askSaveAsPath(this, release(), m_imagePath);
    if (path.isEmpty())
        return false;
    // The open file itself: that is Save.
    if (!m_imagePath.isEmpty() && QFileInfo(path).canonicalFilePath() == QFileInfo(m_imagePath).canonicalFilePath()) {
        if (!FileCommands::save(this, m_document.image(), m_imagePath))
            return false;
        savedAs(m_imagePath);
        return true;
    }
    // A file another Quarvel has open is asked about first, as at open.
    std::unique_ptr<QLockFile> lock;
    if (!Recovery::lock(this, path, &lock, tr("Save Anyway")))
        return false;
    if (!FileCommands::writeCopy(this, m_document.image(), path, m_imagePath))
        return false;
    m_document.image().markSaved();
    // The journal and the lock follow the file.
    savedAs(path);
    m_lock = std::move(lock);
    // That file is the current one now; the history and the reference stay.
    m_imagePath = path;
    m_fileName->setText(tr("File Name: %1").arg(path));
    showWhere();
    RecentFiles::add(path, release());
    fillRecentMenu();
    Messages::inform(this, tr("File has been saved."));
    return true;
}

void MainWindow::saveCopy()
{
    if (!m_release)
        return;
    const QString path = FileCommands::askSaveAsPath(this, release(), m_imagePath, tr("Save a Copy"));
    if (path.isEmpty())
        return;
    // A copy over the open file itself is a save of it.
    if (!m_imagePath.isEmpty() && QFileInfo(path).canonicalFilePath() == QFileInfo(m_imagePath).canonicalFilePath()) {
        if (FileCommands::save(this, m_document.image(), m_imagePath))
            savedAs(m_imagePath);
        return;
    }
    // The copy is written; the open file stays the current one, its changes unsaved. A file
    // another Quarvel has open is asked about first.
    std::unique_ptr<QLockFile> lock;
    if (!Recovery::lock(this, path, &lock, tr("Save Anyway")))
        return;
    if (FileCommands::writeCopy(this, m_document.image(), path, m_imagePath))
        Messages::status(this, tr("Saved a copy as %1").arg(QDir::toNativeSeparators(path)));
}

bool MainWindow::settleUnsavedChanges(const QString& question)
{
    if (!m_document.image().isModified())
        return true;
    switch (Messages::askToSave(this, question)) {
    case QMessageBox::Save:
        return save();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

QWidget* MainWindow::showWindow(const QString& name)
{
    if (name == QLatin1String("frmAbout"))
        return m_windows.show(name, [this] { return new AboutWindow(this); }, WindowRegistry::Kind::Other);
    if (name == QLatin1String("frmHelp"))
        return m_windows.show(name, [this] { return new HelpWindow(this); }, WindowRegistry::Kind::Other);
    // The windows over every table: like the editors, closed by an open.
    const auto view = [&](auto create) -> QWidget* {
        if (!m_release)
            return nullptr;
        return m_windows.show(
            name,
            [&] {
                auto* window = create();
                connect(window, &std::remove_pointer_t<decltype(window)>::openRequested, this, &MainWindow::openRecord);
                return window;
            },
            WindowRegistry::Kind::Editor);
    };
    if (name == QLatin1String("frmChanges"))
        return view([this] {
            auto* changes = new ChangesWindow(m_document, release(), this);
            changes->offer(RecentFiles::reference(m_imagePath), RecentFiles::folder(QStringLiteral("references")));
            connect(changes, &ChangesWindow::referenceChosen, this, [this](const QString& path) {
                RecentFiles::keepReference(m_imagePath, path);
                RecentFiles::keepFolder(QStringLiteral("references"), path);
            });
            return changes;
        });
    if (name == QLatin1String("frmTables"))
        return view([this] {
            auto* tables = new TablesWindow(m_document, release(), this);
            connect(tables, &TablesWindow::changeFieldsRequested, this, [this](int table) {
                if (auto* window = qobject_cast<ChangeFieldsWindow*>(showWindow(QStringLiteral("frmChangeFields"))))
                    window->showTable(table);
            });
            return tables;
        });
    if (name == QLatin1String("frmChangeFields"))
        return view([this] { return new ChangeFieldsWindow(m_document, release(), this); });
    if (name == QLatin1String("frmFind"))
        return view([this] { return new FindWindow(m_document.image(), release(), this); });
    if (name == QLatin1String("frmCheck"))
        return view([this] { return new CheckWindow(m_document.image(), release(), this); });
    const EditorFactory create = m_editors.value(name);
    if (!create)
        return nullptr;
    return m_windows.show(name, [&] { return create(m_document, this); }, WindowRegistry::Kind::Editor);
}

bool MainWindow::openRecord(const CatalogueTable& table, int record, const QString& field)
{
    if (!m_release || table.release() != *m_release)
        return false;
    const EditorRow* editor = editorOf(table);
    if (!editor)
        return false; // a table without a window of its own
    auto* window = qobject_cast<EditorWindow*>(showWindow(QString::fromLatin1(editor->window(*m_release))));
    return window && window->openRecord(table, record, field);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!settleUnsavedChanges(tr("Do you want to save the changes to \"%1\" before quitting?")
                                  .arg(documentName()))
        || !m_windows.closeAll()) {
        event->ignore();
        return;
    }
    if (!isMinimized())
        writeSettings();
    m_journal.remove();
    m_lock.reset();
    event->accept();
}

void MainWindow::writeSettings()
{
    // Stored in twips, 1440 to the inch.
    const QRect frame = frameGeometry();
    const auto twipsX = [this](int pixels) { return QString::number(qRound(pixels * 1440.0 / logicalDpiX())); };
    const auto twipsY = [this](int pixels) { return QString::number(qRound(pixels * 1440.0 / logicalDpiY())); };
    QSettings settings(QStringLiteral("Quarvel"), QStringLiteral("Quarvel"));
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(QStringLiteral("MainLeft"), twipsX(frame.left()));
    settings.setValue(QStringLiteral("MainTop"), twipsY(frame.top()));
    settings.setValue(QStringLiteral("MainWidth"), twipsX(frame.width()));
    settings.setValue(QStringLiteral("MainHeight"), twipsY(frame.height()));
}
