#pragma once

#include "app/editorfactories.h"
#include "app/windowregistry.h"
#include "core/document.h"
#include "core/release.h"

#include <QMainWindow>

#include <optional>

class CatalogueTable;
class QAction;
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
    const QString& releaseTag() const { return m_releaseTag; }
    // The release of the open file; Psx before any.
    Release release() const { return m_releaseTag == Snes ? Release::Snes : Release::Psx; }
    const QString& imagePath() const { return m_imagePath; }
    WindowRegistry& windows() { return m_windows; }

    // Opens `path` as a file of the release `tag` (what File > Open does once the
    // dialog returned a file). On failure says why and changes nothing.
    bool openPath(const QString& path, const QString& tag);
    // Opens the example image of a release (the unsaved-changes question first).
    bool openExample(Release release);
    // Opens `path` as the user asked from outside the open dialogs (a recent file, a file
    // dropped on the window, the command line): the unsaved-changes question first.
    bool openAsked(const QString& path, Release release);
    // The same for a file whose release the user may not have said: the name decides
    // (".exe", ".smc", ".sfc"), or else a question.
    bool openFile(const QString& path, std::optional<Release> release);
    // Shows the editor or About window named `name`, as the menus do.
    QWidget* showWindow(const QString& name);
    // Opens the editor of `table` at `record`, with the control of `field` focused.
    bool openRecord(const CatalogueTable& table, int record, const QString& field);

    // The release tags set by the two open commands.
    static inline const QString Psx = QStringLiteral("PSX");
    static inline const QString Snes = QStringLiteral("SNES");

    static QString tagOf(Release release) { return release == Release::Psx ? Psx : Snes; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildMenus();
    void buildEditMenu();
    void open(const QString& tag, const QString& filter);
    bool save();
    bool saveAs();
    void fillRecentMenu();
    // After an open or an example: the labels, the menus, the windows.
    void opened(const QString& path, const QString& tag);
    // The open file's name, or "the example", for questions.
    QString documentName() const;
    // Asks whether to save unsaved changes first; false when the user cancelled or
    // the save failed.
    bool settleUnsavedChanges(const QString& question);
    void showTool(const char* psxWindow, const char* snesWindow);
    void showAbout();
    void writeSettings();

    EditorFactories m_editors;
    Document m_document;
    QString m_releaseTag;
    QString m_imagePath;
    WindowRegistry m_windows;

    QLabel* m_fileName = nullptr;
    QLabel* m_size = nullptr;
    QAction* m_save = nullptr;
    QMenu* m_recent = nullptr;
    QVector<QAction*> m_whileOpen; // enabled once a file is open
    QMenu* m_tools = nullptr;
    QAction* m_changes = nullptr;
};
