#pragma once

#include "app/editors.h"
#include "core/document.h"
#include "core/gameimage.h"
#include "files/safesave.h"
#include "ui/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QByteArray>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <QtTest>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

class MainWindow;
class QAction;
class QTemporaryDir;

// Runs a Qt Test class headless, with settings kept in a scratch folder.
#define QUARVEL_TEST_MAIN(TestClass)                                                                                   \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        TestSupport::prepareEnvironment();                                                                             \
        QApplication app(argc, argv);                                                                                  \
        TestSupport::prepareApplication();                                                                             \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }

namespace TestSupport {

void prepareEnvironment();
void prepareApplication();
// The folder QSettings writes to during the tests.
QString settingsFolder();

// An image of `size` bytes of `fill`, with the given bytes set at the given offsets.
QByteArray fixture(qint64 size, std::initializer_list<std::pair<qint64, quint8>> bytes = {}, char fill = 0);
// An image of random bytes, the same for the same seed.
QByteArray randomFixture(qint64 size, quint32 seed);
// Writes `bytes` to a new file `name` in `dir`; returns its path.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes);
QByteArray readFile(const QString& path);
// Offsets where the two arrays differ (arrays of the same length).
QVector<qint64> differences(const QByteArray& a, const QByteArray& b);

// An image of a release in which every field of every record holds a value with a label,
// built from the game's facts alone (not from the program's tables): levels 1, classes
// "01 - Fighter", every other byte zero where zero has a label, every list found at its
// pointers' zero and ending there at once.
QByteArray labelledImage(bool snes);
// The fields of `image`, looked up at the game's facts, that hold a value without a label:
// "Shops, Tundra, slot 3" and the like. Empty for a file whose every field has a label.
QStringList unlabelledAtFacts(const QByteArray& image, bool snes);

// Writes bytes into an image behind the history's back, as another program would have.
bool poke(GameImage& image, qint64 offset, const QByteArray& bytes);
bool poke(GameImage& image, qint64 offset, quint8 value);

// Picks the item labelled `text` the way a user's choice arrives: the list's
// selection changes, then `activated` fires. Fails the test when there is no such item.
bool choose(QComboBox* list, const QString& text);
bool chooseRow(QComboBox* list, int row);
// Opens the context menu of `widget` as a right click at `at` does, and triggers its entry
// named `action` when it is there and enabled; false otherwise. `offered`, when given, gets
// the names of the menu's entries that have one.
bool chooseFromContextMenu(QWidget* widget, const char* action, QPoint at = QPoint(2, 2),
                           QStringList* offered = nullptr);
// The same, the menu opened with the Menu key while `widget` has the focus.
bool chooseFromMenuKey(QWidget* widget, const char* action);
// Whether an item of a list is drawn bold, by its FontRole.
bool isBold(const QComboBox* list, int row);
// The texts of a list's items, in order.
QStringList items(const QComboBox* list);

// An editor window over its own image, as a test drives it.
template <typename Window, typename Layout>
struct Editor
{
    Document document;
    GameImage& image = document.image();
    Window window;
    // The window's title as its editor's row gives it.
    Editor(const Layout& layout, const QByteArray& bytes)
        : window(layout, document, editorOf(layout.windowName)->windowCaption(layout.release))
    {
        image.reset(bytes);
    }
    QComboBox* list(const QString& name)
    {
        auto* found = window.template findChild<QComboBox*>(name);
        if (!found)
            qWarning("no list %s", qPrintable(name));
        return found;
    }
};

// A disk that fills up, fails to flush, or takes no lock, as a test tells it; the system's
// disk until then.
class SimulatedDisk : public SafeSave::Disk
{
public:
    // From now on, writes into files fail with "No space left on device" once `bytes` more
    // bytes were written; a negative count gives the disk its room back. With `once`, the
    // disk has room again right after the write that failed.
    void fullAfter(qint64 bytes, bool once = false);
    // While on, flushing fails with "Input/output error".
    bool failingSync = false;
    // While on, no lock can be taken (as on a full disk).
    bool failingLocks = false;

    long write(int fd, const char* data, unsigned long length, long long at) override;
    int syncData(int fd) override;
    bool lock(QLockFile& lock) override;

private:
    qint64 m_spaceLeft = -1;
    bool m_fullOnce = false;
};

// A main window over a file of one release, opened as File > Open does. Notices and
// warnings are recorded in `messages` ("text" or "text | details") instead of shown.
struct OpenFile
{
    SimulatedDisk disk; // what the window writes through
    QTemporaryDir* dir;
    QString path;
    QByteArray original;
    MainWindow* main;
    QStringList messages;
    std::unique_ptr<Messages::Recorder> recorder;

    // A file of zeros large enough for every table of the release, unless `bytes` are given.
    explicit OpenFile(bool snes, QByteArray bytes = {});
    ~OpenFile();
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    // Shows a window as the menus do, and makes it the active one.
    QWidget* open(const QString& name);
    // The bytes on disk after File > Save: where they differ from the file as it was.
    QVector<qint64> saved();
    GameImage& image();
    Document& document();
};
QAction* action(QWidget* window, const char* name);
// The windows of the main window that show.
QVector<QWidget*> openWindows(MainWindow& main);
// "PSX" or "SNES" as the window's open file's release, or nothing before a file.
QString releaseTag(const MainWindow& window);

// While one of these lives, the test drives dialogs itself: they are neither failed nor
// closed by the guard against unexpected dialogs.
struct DialogsDrivenByTest
{
    static inline int active = 0;
    DialogsDrivenByTest() { ++active; }
    ~DialogsDrivenByTest() { --active; }
};

// What a modal dialog looked like when it came up.
struct SeenDialog
{
    QString className;
    QString objectName;
    QString title;
    QString text;
    QString informativeText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QStringList nameFilters;
    QStringList buttonTexts;
    QString defaultButton; // what Enter presses
    QString escapeButton;  // what Escape presses
    QString directory; // where a file dialog starts
};

// Answers the modal dialogs that come up, in order: a message box with a button, a
// file dialog with a path (or cancels it). A dialog nobody expected is recorded and
// closed, so a test never hangs on one.
class ModalScript : public QObject
{
public:
    ModalScript();
    ~ModalScript() override;
    ModalScript& button(QMessageBox::StandardButton button);
    ModalScript& file(const QString& path); // an empty path cancels the dialog
    ModalScript& files(const QStringList& paths); // several files of one folder
    ModalScript& answer(const QString& buttonText); // a question's own answer, by its text
    // A dialog of the program's own (neither a message box nor a file dialog): `handle`
    // looks at it and closes it.
    ModalScript& dialog(std::function<void(QDialog*)> handle);
    // Once the queued answers are used up, answers every further message box with `button`.
    ModalScript& always(QMessageBox::StandardButton button);

    const QVector<SeenDialog>& seen() const { return m_seen; }
    int unexpected() const { return m_unexpected; }
    bool finished() const { return m_answers.isEmpty(); }

private:
    struct Answer
    {
        QMessageBox::StandardButton button = QMessageBox::NoButton;
        QString path;
        bool isFile = false;
        QString buttonText;
        std::function<void(QDialog*)> custom;
        QString folder; // where several files are picked
    };
    void poll();

    QTimer m_timer;
    QQueue<Answer> m_answers;
    QVector<SeenDialog> m_seen;
    int m_unexpected = 0;
    QMessageBox::StandardButton m_always = QMessageBox::NoButton;
};

} // namespace TestSupport
