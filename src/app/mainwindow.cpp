#include "app/mainwindow.h"

#include "app/aboutwindow.h"
#include "app/filecommands.h"
#include "app/recentfiles.h"
#include "core/catalogue.h"
#include "files/checkwindow.h"
#include "files/example.h"
#include "files/patch.h"
#include "files/snesheader.h"
#include "files/filecheck.h"
#include "history/changeswindow.h"
#include "tables/findwindow.h"
#include "tables/tableswindow.h"
#include "ui/editorwindow.h"
#include "ui/elidedlabel.h"
#include "ui/messages.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QVBoxLayout>

namespace {

// The Tools menu, in menu order: command, caption, and the window each release shows.
struct ToolCommand
{
    const char* action;
    const char* caption;
    const char* psxWindow;
    const char* snesWindow;
};

constexpr ToolCommand kTools[] = {
    {"mnuStats", "Character Stats", "frmStats", "frmStatsSNES"},
    {"mnuToolsEFormations", "Enemy Formations", "frmEnemyFormations", "frmEnemyFormationsSNES"},
    {"mnuNeutrals", "Neutral Encounters", "frmNeutrals", "frmNeutralsSNES"},
    {"mnuPromotions", "Promotions", "frmPromotions", "frmPromotionsSNES"},
    {"mnuRecruit", "Recruitment Lists", "frmRecruit", "frmRecruitSNES"},
    {"mnuToolsShops", "Shops", "frmShops", "frmShopsSNES"},
    {"mnuStartingFormations", "Starting Unit Formations", "frmAllyFormations", "frmAllyFormationsSNES"},
};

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
    picture->setPixmap(QPixmap(QStringLiteral(":/background.jpg")));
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

    buildMenus();

    connect(&m_document.image(), &GameImage::modifiedChanged, this, &QWidget::setWindowModified);
    setAcceptDrops(true);

    adjustSize();
    setFixedSize(sizeHint());
}

void MainWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction* openPsx = file->addAction(tr("Open PSX..."));
    openPsx->setObjectName(QStringLiteral("mnuFileOpen"));
    openPsx->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    QAction* openSnes = file->addAction(tr("Open SNES..."));
    openSnes->setObjectName(QStringLiteral("mnuOpenSNES"));
    openSnes->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    QMenu* example = file->addMenu(tr("Open &Example"));
    example->setObjectName(QStringLiteral("mnuFileExample"));
    example->menuAction()->setObjectName(QStringLiteral("mnuFileExample"));
    for (const Release release : AllReleases) {
        QAction* action = example->addAction(releaseName(release));
        action->setObjectName(release == Release::Psx ? QStringLiteral("mnuFileExamplePsx") : QStringLiteral("mnuFileExampleSnes"));
        connect(action, &QAction::triggered, this, [this, release] { openExample(release); });
    }
    m_recent = file->addMenu(tr("Recent &Files"));
    m_recent->setObjectName(QStringLiteral("mnuFileRecent"));
    m_recent->menuAction()->setObjectName(QStringLiteral("mnuFileRecent"));
    connect(m_recent, &QMenu::aboutToShow, this, &MainWindow::fillRecentMenu);
    fillRecentMenu();
    file->addSeparator();
    m_save = file->addAction(tr("Save"));
    m_save->setObjectName(QStringLiteral("mnuFileSave"));
    m_save->setShortcut(QKeySequence::Save);
    QAction* saveAs = file->addAction(tr("Save &As..."));
    saveAs->setObjectName(QStringLiteral("mnuFileSaveAs"));
    saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    connect(saveAs, &QAction::triggered, this, &MainWindow::saveAs);
    // The file commands work from every window of the program.
    for (QAction* action : {openPsx, openSnes, m_save, saveAs})
        action->setShortcutContext(Qt::ApplicationShortcut);
    file->addSeparator();
    QAction* applyPatch = file->addAction(tr("&Apply Patch..."));
    applyPatch->setObjectName(QStringLiteral("mnuFileApplyPatch"));
    QAction* exportPatch = file->addAction(tr("Export &Patch..."));
    exportPatch->setObjectName(QStringLiteral("mnuFileExportPatch"));
    file->addSeparator();
    QAction* exportCsv = file->addAction(tr("Export &Tables as CSV..."));
    exportCsv->setObjectName(QStringLiteral("mnuFileExportCsv"));
    QAction* importCsv = file->addAction(tr("&Import Table from CSV..."));
    importCsv->setObjectName(QStringLiteral("mnuFileImportCsv"));
    file->addSeparator();
    QAction* exit = file->addAction(tr("E&xit"));
    exit->setObjectName(QStringLiteral("mnuFileExit"));
    m_whileOpen = {m_save, saveAs, applyPatch, exportPatch, exportCsv, importCsv};
    for (QAction* action : m_whileOpen)
        action->setEnabled(false);
    connect(applyPatch, &QAction::triggered, this, [this] { FileCommands::applyPatch(this, m_document); });
    connect(exportPatch, &QAction::triggered, this,
            [this] { FileCommands::exportPatch(this, m_document.image(), m_imagePath); });
    connect(exportCsv, &QAction::triggered, this, [this] { FileCommands::exportCsv(this, m_document.image(), release()); });
    connect(importCsv, &QAction::triggered, this, [this] { FileCommands::importCsv(this, m_document, release()); });

    buildEditMenu();

    m_tools = menuBar()->addMenu(tr("&Tools"));
    m_tools->setObjectName(QStringLiteral("mnuTools"));
    m_tools->setEnabled(false);
    for (const ToolCommand& tool : kTools) {
        QAction* action = m_tools->addAction(tr(tool.caption));
        action->setObjectName(QString::fromLatin1(tool.action));
        connect(action, &QAction::triggered, this, [this, tool] { showTool(tool.psxWindow, tool.snesWindow); });
    }
    // The windows over every table of the release, after the editors.
    m_tools->addSeparator();
    const struct
    {
        const char* action;
        const char* caption;
        QKeySequence key;
        const char* window;
    } views[] = {{"mnuToolsTables", "&Tables...", QKeySequence(Qt::CTRL | Qt::Key_T), "frmTables"},
                 {"mnuToolsFind", "&Find...", QKeySequence(Qt::CTRL | Qt::Key_F), "frmFind"},
                 {"mnuToolsCheck", "File &Check...", QKeySequence(), "frmCheck"}};
    for (const auto& view : views) {
        QAction* action = m_tools->addAction(tr(view.caption));
        action->setObjectName(QString::fromLatin1(view.action));
        if (!view.key.isEmpty()) {
            action->setShortcut(view.key);
            action->setShortcutContext(Qt::ApplicationShortcut);
        }
        const QString window = QString::fromLatin1(view.window);
        connect(action, &QAction::triggered, this, [this, window] { showWindow(window); });
        m_whileOpen.append(action);
        action->setEnabled(false);
    }

    QAction* about = menuBar()->addAction(tr("About"));
    about->setObjectName(QStringLiteral("mnuAbout"));

    connect(openPsx, &QAction::triggered, this, [this] { open(Psx, QStringLiteral("MAIN.EXE (*.EXE)")); });
    connect(openSnes, &QAction::triggered, this, [this] { open(Snes, QStringLiteral("*.SMC (*.SMC)")); });
    connect(m_save, &QAction::triggered, this, &MainWindow::save);
    connect(exit, &QAction::triggered, this, &QWidget::close);
    connect(about, &QAction::triggered, this, &MainWindow::showAbout);
}

void MainWindow::buildEditMenu()
{
    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    QUndoStack& history = m_document.history();

    QAction* undo = edit->addAction(tr("&Undo"));
    undo->setObjectName(QStringLiteral("mnuEditUndo"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction* redo = edit->addAction(tr("&Redo"));
    redo->setObjectName(QStringLiteral("mnuEditRedo"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    for (QAction* action : {undo, redo}) {
        action->setShortcutContext(Qt::ApplicationShortcut);
        action->setEnabled(false);
    }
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
    connect(undo, &QAction::triggered, &m_document, &Document::undo);
    connect(redo, &QAction::triggered, &m_document, &Document::redo);

    edit->addSeparator();
    m_changes = edit->addAction(tr("&Changes..."));
    m_changes->setObjectName(QStringLiteral("mnuEditChanges"));
    m_changes->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    m_changes->setShortcutContext(Qt::ApplicationShortcut);
    m_changes->setEnabled(false);
    connect(m_changes, &QAction::triggered, this, [this] { showWindow(QStringLiteral("frmChanges")); });
}

void MainWindow::open(const QString& tag, const QString& filter)
{
    if (!settleUnsavedChanges(tr("Do you want to save the changes to \"%1\" before opening another file?")
                                  .arg(documentName())))
        return;

    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("dlgCommonDialog"));
    dialog.setWindowTitle(tr("Open"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(filter);
    // The filters are written in capitals, but "main.exe" and "game.smc" count too.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    const QString folder = RecentFiles::folder();
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    openPath(dialog.selectedFiles().constFirst(), tag);
}

bool MainWindow::openAsked(const QString& path, Release release)
{
    if (!settleUnsavedChanges(tr("Do you want to save the changes to \"%1\" before opening another file?")
                                  .arg(documentName())))
        return false;
    return openPath(path, tagOf(release));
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
            openAsked(entry.path, entry.release);
        });
    }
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
        return openPath(path, tagOf(release.value_or(Release::Psx))); // says why it cannot
    QFile file(path);
    if (!release && file.open(QIODevice::ReadOnly) && Patch::detect(file.read(5))) {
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

bool MainWindow::openPath(const QString& path, const QString& chosenTag)
{
    QString error;
    QByteArray bytes;
    if (!GameImage::readFile(path, &bytes, &error)) {
        Messages::warn(this, tr("The file \"%1\" could not be opened.").arg(QDir::toNativeSeparators(path)), error);
        return false;
    }
    // A file plainly of the other release: say so, and offer that release.
    QString tag = chosenTag;
    const Release chosen = chosenTag == Snes ? Release::Snes : Release::Psx;
    if (const std::optional<Release> other = FileCheck::plainlyOther(bytes, chosen)) {
        const QString name = QFileInfo(path).fileName();
        const QString looks = *other == Release::Psx
                                  ? tr("\"%1\" looks like a PlayStation executable: it starts with the \"PS-X EXE\" signature.").arg(name)
                                  : tr("\"%1\" looks like an SNES image: it holds a valid SNES header, and no PlayStation signature.").arg(name);
        const int answer = Messages::ask(this, looks, tr("You chose to open it as a file of the %1 release.").arg(releaseName(chosen)),
                                         {*other == Release::Psx ? tr("Open as PlayStation") : tr("Open as SNES"),
                                          tr("Open as Chosen")});
        if (answer < 0)
            return false;
        if (answer == 0)
            tag = tagOf(*other);
    }
    // Editor windows keep offsets into the image they were opened over, and a window of the
    // other release must never write into this one: they close before the bytes change.
    if (!m_windows.closeEditors())
        return false;
    m_document.setDerived(nullptr);
    m_document.image().reset(bytes);
    RecentFiles::add(path, tag == Snes ? Release::Snes : Release::Psx);
    fillRecentMenu();
    opened(path, tag);
    return true;
}

bool MainWindow::openExample(Release release)
{
    if (!settleUnsavedChanges(tr("Do you want to save the changes to \"%1\" before opening another file?")
                                  .arg(documentName())))
        return false;
    if (!m_windows.closeEditors())
        return false;
    m_document.setDerived(nullptr);
    m_document.image().reset(Example::image(release));
    opened(QString(), tagOf(release));
    return true;
}

void MainWindow::opened(const QString& path, const QString& tag)
{
    // An SNES image with a valid internal header keeps it valid: its checksum follows
    // every edit, in the same step.
    const std::optional<SnesHeader::Header> valid =
        tag == Snes ? SnesHeader::find(m_document.image().bytes()) : std::nullopt;
    if (valid) {
        const SnesHeader::Header header = *valid;
        m_document.setDerived([header](const QByteArray& image, const Edit& edit, Edit::Builder& more) {
            SnesHeader::keepValid(image, header, edit, more);
        });
    }
    m_imagePath = path;
    m_releaseTag = tag;
    m_size->setText(tr("Size: %1 bytes").arg(m_document.image().size()));
    m_fileName->setText(tr("File Name: %1").arg(path.isEmpty() ? tr("(example)") : path));
    for (QAction* action : m_whileOpen)
        action->setEnabled(true);
    m_tools->setEnabled(true);
    m_changes->setEnabled(true);
}

QString MainWindow::documentName() const
{
    return m_imagePath.isEmpty() ? tr("the example") : QFileInfo(m_imagePath).fileName();
}

bool MainWindow::save()
{
    if (m_releaseTag.isEmpty())
        return false;
    // An example has no file yet: Save asks for one.
    if (m_imagePath.isEmpty())
        return saveAs();
    return FileCommands::save(this, m_document.image(), m_imagePath);
}

bool MainWindow::saveAs()
{
    if (m_releaseTag.isEmpty())
        return false;
    const QString path = FileCommands::saveAs(this, m_document.image(), release(), m_imagePath);
    if (path.isEmpty())
        return false;
    // That file is the current one now; the history and the reference stay.
    m_imagePath = path;
    m_fileName->setText(tr("File Name: %1").arg(path));
    RecentFiles::add(path, release());
    fillRecentMenu();
    Messages::inform(this, tr("File has been saved."));
    return true;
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

void MainWindow::showTool(const char* psxWindow, const char* snesWindow)
{
    const char* name = m_releaseTag == Psx ? psxWindow : m_releaseTag == Snes ? snesWindow : nullptr;
    if (name)
        showWindow(QString::fromLatin1(name));
}

void MainWindow::showAbout()
{
    showWindow(QStringLiteral("frmAbout"));
}

QWidget* MainWindow::showWindow(const QString& name)
{
    if (name == QLatin1String("frmAbout"))
        return m_windows.show(name, [this] { return new AboutWindow(this); }, WindowRegistry::Kind::Other);
    // The windows over every table: like the editors, closed by an open.
    const auto view = [&](auto create) -> QWidget* {
        if (m_releaseTag.isEmpty())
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
        return view([this] { return new ChangesWindow(m_document, release(), this); });
    if (name == QLatin1String("frmTables"))
        return view([this] { return new TablesWindow(m_document, release(), this); });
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
    if (m_releaseTag.isEmpty() || table.release() != release())
        return false;
    auto* editor = qobject_cast<EditorWindow*>(showWindow(QString::fromLatin1(table.window())));
    return editor && editor->openRecord(table, record, field);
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
