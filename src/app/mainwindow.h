#pragma once

#include "app/editorfactories.h"
#include "app/windowregistry.h"
#include "core/document.h"
#include "core/release.h"
#include "files/journal.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

class CatalogueTable;
class QAction;
class QLockFile;
class QLabel;
class QMenu;

// frmMain: the menus, the opened file and its release, and the secondary windows.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(EditorFactories editors, QWidget* parent = nullptr);

    Document& document() { return m_document; }
    GameImage& image() { return m_document.image(); }
    // The release of the open file (or example); nothing before the first open.
    const std::optional<Release>& openRelease() const { return m_release; }
    // The release of the open file; the PlayStation before any.
    Release release() const { return m_release.value_or(Release::Psx); }
    const QString& imagePath() const { return m_imagePath; }
    WindowRegistry& windows() { return m_windows; }

    // Opens `path` as a file of `release` (what File > Open does once the dialog returned a
    // file). On failure says why and changes nothing.
    bool openPath(const QString& path, Release release);
    // Opens the example image of a release (the unsaved-changes question first).
    bool openExample(Release release);
    ~MainWindow() override;
    // Opens `path` as the user asked from outside the open dialogs (a recent file, a file
    // dropped on the window, the command line): the unsaved-changes question first.
    bool openAsked(const QString& path, Release release);
    // The same for a file whose release the user may not have said: the name decides
    // (".exe", ".smc", ".sfc"), or else a question.
    bool openFile(const QString& path, std::optional<Release> release);
    // Quarvel started without a file: offers the unsaved edits of files a crash left, and
    // opens the one the user recovers.
    void offerRecovery();
    // The journal of the open file's unsaved edits.
    Journal& journal() { return m_journal; }
    // Shows the editor or other window named `name`, as the menus do.
    QWidget* showWindow(const QString& name);
    // Opens the editor of `table` at `record`, with the control of `field` focused.
    bool openRecord(const CatalogueTable& table, int record, const QString& field);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // A command of a menu; `whileOpen` ones are enabled once a file is open.
    QAction* command(QMenu* menu, const char* name, const QString& text, const QKeySequence& key,
                     std::function<void()> run, bool whileOpen);
    void buildFileMenu();
    void buildEditMenu();
    void buildToolsMenu();
    void buildHelpMenu();
    void open(Release release);
    bool save();
    bool saveAs();
    // Writes the image to another file, which does not become the current one.
    void saveCopy();
    void fillRecentMenu();
    // After an open or an example: the labels, the menus, the windows.
    void opened(const QString& path, Release release);
    // Replaces the image and its release, once the editors that knew the old one closed.
    bool replaceImage(const QByteArray& bytes, Release release);
    // openPath and openExample, with a journal chosen for recovery already, or none.
    bool openPathRecovering(const QString& path, Release release, const std::optional<Journal::Found>& chosen);
    bool openExampleRecovering(Release release, const std::optional<Journal::Found>& chosen);
    // After an open: the steps of a recovered journal, applied as the history they were.
    void recover(const std::optional<Journal::Found>& recovery);
    // The file was saved: the journal starts anew over what it holds now.
    void savedAs(const QString& path);
    // The open file's name, or "the example", for questions.
    QString documentName() const;
    // Asks whether to save unsaved changes first; false when the user cancelled or
    // the save failed.
    bool settleUnsavedChanges(const QString& question);
    void writeSettings();
    // The status bar's word on where the user is: the release and the file.
    void showWhere();

    EditorFactories m_editors;
    Document m_document;
    std::optional<Release> m_release;
    QString m_imagePath;
    Journal m_journal;
    std::unique_ptr<QLockFile> m_lock; // the open file's, while no other Quarvel holds it
    WindowRegistry m_windows;

    QLabel* m_fileName = nullptr;
    QLabel* m_where = nullptr; // the status bar's release and file
    QLabel* m_size = nullptr;
    QMenu* m_recent = nullptr;
    QMenu* m_tools = nullptr;
    QVector<QAction*> m_whileOpen; // enabled once a file is open
};
