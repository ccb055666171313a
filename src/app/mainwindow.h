#pragma once

#include "app/editorfactories.h"
#include "app/session.h"
#include "app/windowregistry.h"

#include <QMainWindow>

#include <optional>

class CatalogueTable;
class QAction;
class QLabel;
class QMenu;

// frmMain: the menus, the file's labels, and the secondary windows. What the File menu does
// to the file is the session's; the window shows it, and answers the session's questions
// with message boxes and dialogs.
class MainWindow : public QMainWindow, private SessionUi
{
    Q_OBJECT
public:
    // What the session writes goes through `disk`, which outlives the window.
    explicit MainWindow(EditorFactories editors, SafeSave::Disk& disk = SafeSave::Disk::system(),
                        QWidget* parent = nullptr);
    ~MainWindow() override;

    Session& session() { return m_session; }
    Document& document() { return m_session.document(); }
    GameImage& image() { return m_session.image(); }
    // The release of the open file (or example); nothing before the first open.
    const std::optional<Release>& openRelease() const { return m_session.openRelease(); }
    Release release() const { return m_session.release(); }
    const QString& imagePath() const { return m_session.path(); }
    Journal& journal() { return m_session.journal(); }
    WindowRegistry& windows() { return m_windows; }

    // Opens `path` as a file of `release` (what File > Open does once the dialog returned a
    // file). On failure says why and changes nothing.
    bool openPath(const QString& path, Release release);
    // Opens the example image of a release (the unsaved-changes question first).
    bool openExample(Release release);
    // Opens a file the user asked for from outside the open dialogs (a recent file, a file
    // dropped on the window, the command line), the unsaved-changes question first: as a file
    // of `release`, or of the release its name says (".exe", ".smc", ".sfc"), or else the one
    // the user picks.
    bool openFile(const QString& path, std::optional<Release> release);
    // Opens the mod at `path` as the document, over `base` when given (else the file its
    // [base] names), the unsaved-changes question first.
    bool openMod(const QString& path, const QString& base = QString());
    // Quarvel started without a file: offers the unsaved edits of files a crash left, and
    // opens the one the user recovers.
    void offerRecovery();
    // Shows the editor or other window named `name`, as the menus do.
    QWidget* showWindow(const QString& name);
    // Fills every menu, as opening each does: a menu's entries are made as it first opens.
    void fillMenus();
    // Opens the editor of `table` at `record`, with the control of `field` focused.
    bool openRecord(const CatalogueTable& table, int record, const QString& field);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // One entry of a menu: its objectName, text and keys, what it does, and whether it waits
    // for a file to be open. The menus are built from a table of these.
    struct Command
    {
        const char* name;
        QString text;
        QList<QKeySequence> keys;
        std::function<void()> run;
        bool whileOpen;
        bool whileMod = false;
    };
    // Puts a command into `menu`, made when it is first put; without a menu, makes it only
    // if it has keys, which work from the start.
    QAction* add(QMenu* menu, const Command& command);
    void buildMenus();
    // Each fills its menu as it first opens; without one, it makes the commands with keys.
    void fillFileMenu(QMenu* file);
    void fillEditMenu(QMenu* edit);
    void fillToolsMenu(QMenu* tools);
    void fillHelpMenu(QMenu* help);
    void fillRecentMenu();

    // The File menu's commands, each asking what it needs and leaving the rest to the session.
    void open(Release release);
    void newMod();
    void openModFile();
    void modProperties();
    void buildGameFile();
    bool save();
    bool saveAs();
    void saveCopy();
    void applyPatch();
    void exportPatch();
    void applyMods();
    void exportMod();
    void exportCsv();
    void importCsv();
    void changeFields();
    // The question before another file replaces this one's unsaved changes.
    bool settleBeforeOpening();
    // After an open or a Save As: the labels, the menus, the recent files.
    void opened();
    void writeSettings();
    // The status bar's word on where the user is: the release and the file.
    void showWhere();

    // What the session asks and says, as message boxes and dialogs.
    int ask(const Question& question) override;
    void inform(const QString& text) override;
    void warn(const QString& text, const QString& details, const QString& everything) override;
    void status(const QString& text) override;
    void saved() override;
    bool settle(ModMerge& merge) override;
    bool letGo() override;
    bool keepsChanges() const override { return true; }
    QString findBase(const QString& expected, const QString& mod, const QString& why) override;
    QString modPathToSave() override;
    // The release of a file picked without one: as its name says, or as the user answers.
    std::optional<Release> releaseOf(const QString& path);

    EditorFactories m_editors;
    WindowRegistry m_windows;
    Session m_session;

    QLabel* m_fileName = nullptr;
    QLabel* m_where = nullptr; // the status bar's release and file
    QLabel* m_size = nullptr;
    QMenu* m_recent = nullptr;
    QMenu* m_tools = nullptr;
    QVector<QAction*> m_whileOpen; // enabled once a file is open
    QVector<QAction*> m_whileMod;  // enabled while a mod is the document
};
