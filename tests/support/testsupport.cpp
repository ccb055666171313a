/*
 * Shared test helpers. `prepareEnvironment` is meant to run before the application object exists,
 * since Qt reads the platform variable then; `prepareApplication` runs after it. Fixture helpers
 * build, write, read and compare byte images. The labelled image writes valid codes at the record
 * offsets listed in GameFacts, and `unlabelledAtFacts` reports each such byte that a table cannot
 * label. `ModalScript` answers modal dialogs from a queue by polling a timer, while a separate
 * guard fails any dialog that appears with no script active. `SimulatedDisk` injects full-disk,
 * sync and lock failures, and `OpenFile` writes a game file and opens it in a main window that
 * uses that disk.
 */
#include "testsupport.h"

#include "app/editors.h"
#include "app/mainwindow.h"
#include "core/classtables.h"
#include "core/translations.h"
#include "formations/formationtables.h"
#include "gamefacts.h"
#include "neutrals/terraintable.h"
#include "stats/statstables.h"
#include "ui/messages.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>

#include <cerrno>

namespace TestSupport {

namespace {
// Only the newest script answers, so an older one still in scope never steals a dialog.
QVector<ModalScript*>& liveScripts()
{
    // The stack of live scripts: constructors push and destructors remove, so the last entry is
    // always the newest script.
    static QVector<ModalScript*> scripts;
    return scripts;
}
} // namespace

namespace {
QTemporaryDir& scratch()
{
    // Created once and kept until the process ends, so every helper that uses it shares one folder
    // per test run.
    static QTemporaryDir dir;
    return dir;
}
} // namespace

void prepareEnvironment()
{
    installEditors();
    // Offscreen, on the screen a test asks for ("offscreen:configfile=...") or Qt's own.
    if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen")))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The user's data, settings and caches (journals, locks, recent files) in a folder of
    // this test run's own, which the processes a test starts share.
    if (qEnvironmentVariableIsEmpty("QUARVEL_TEST_HOME")) {
        // Set only when empty, so a process started by a test inherits its parent's folder instead
        // of making a new one.
        qputenv("QUARVEL_TEST_HOME", scratch().path().toLocal8Bit());
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            qputenv(name, (scratch().path() + QLatin1Char('/') + QLatin1String(name)).toLocal8Bit());
    }
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // Static, so the folder lives as long as the process. The XDG runtime folder is expected
        // to be accessible by its owner only.
        static QTemporaryDir runtime;
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    }
}

namespace {
// Outside a ModalScript, a dialog nobody expected fails the test and is closed, so a test
// never hangs on one.
void guardAgainstDialogs()
{
    // One timer for the whole process checks every 20 ms for a modal widget nobody scripted.
    static QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        // A live script, a test driving dialogs itself, or a dialog already marked as answered is
        // left alone.
        if (!modal || !liveScripts().isEmpty() || DialogsDrivenByTest::active
            || modal->property("quarvelAnswered").toBool())
            return;
        // The mark stops the next tick from failing the same dialog again before it has closed.
        modal->setProperty("quarvelAnswered", true);
        QString text = modal->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            text += QStringLiteral(": ") + box->text() + QLatin1Char(' ') + box->informativeText();
        QTest::qFail(qPrintable(QStringLiteral("unexpected dialog ") + text), __FILE__, __LINE__);
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    guard.start(20);
}
} // namespace

void prepareApplication()
{
    guardAgainstDialogs();
    QApplication::setOrganizationName(QStringLiteral("Quarvel"));
    QApplication::setApplicationName(QStringLiteral("Quarvel"));
    Translations::install();
    // QSettings in native format and user scope read and write under the run's scratch folder, not
    // the user's real settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder());
}

QString settingsFolder()
{
    return scratch().path() + QStringLiteral("/settings");
}

QByteArray fixture(qint64 size, std::initializer_list<std::pair<qint64, quint8>> bytes, char fill)
{
    QByteArray image(size, fill);
    // A later pair at the same offset overwrites an earlier one, and every offset must lie within
    // `size`.
    for (const auto& [offset, value] : bytes)
        image[offset] = static_cast<char>(value);
    return image;
}

QByteArray randomFixture(qint64 size, quint32 seed)
{
    QRandomGenerator random(seed);
    // The word count rounds up: a size of 10 fills 3 words (12 bytes), and the constructor keeps
    // the first 10. The same seed gives the same bytes.
    QVector<quint32> words((size + 3) / 4);
    random.fillRange(words.data(), words.size());
    return QByteArray(reinterpret_cast<const char*>(words.constData()), size);
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // A failed open or a short write ends the whole run, since no test could use a partial
    // fixture.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture file %s", qPrintable(path));
    return path;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // An unreadable file gives an empty array, which looks the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QVector<qint64> differences(const QByteArray& a, const QByteArray& b)
{
    QVector<qint64> offsets;
    if (a == b)
        return offsets;
    const char* x = a.constData();
    const char* y = b.constData();
    // Every offset below the shorter length is compared byte by byte.
    for (qint64 i = 0, n = qMin(a.size(), b.size()); i < n; ++i)
        if (x[i] != y[i])
            offsets.append(i);
    // Every offset past the shorter array counts as different: sizes 3 and 5 with the same prefix
    // give {3, 4}.
    for (qint64 i = qMin(a.size(), b.size()); i < qMax(a.size(), b.size()); ++i)
        offsets.append(i);
    return offsets;
}

namespace {

// A unit record: three levels and classes in turn, then the formation (and, for enemies,
// the tactics and three numbers).
void labelUnit(QByteArray& image, qint64 at)
{
    for (int i = 0; i < 3; ++i) {
        image[at + 2 * i] = char(1);        // a level
        image[at + 2 * i + 1] = char(0x01); // "01 - Fighter"
    }
}

// Stage 24 has 12 groups and every other stage has 10, each 11 bytes apart: 29 × 10 + 12 = 302
// offsets.
QVector<qint64> enemyGroups(bool snes)
{
    const qint64* blocks = snes ? GameFacts::EnemyBlocksSnes : GameFacts::EnemyBlocksPsx;
    QVector<qint64> groups;
    for (int stage = 0; stage < 30; ++stage)
        for (int group = 0; group < (stage == 24 ? 12 : 10); ++group)
            groups << blocks[stage] + 11 * group;
    return groups;
}

// The first two lists hold 16 records and the third holds 18, each 8 bytes long: 50 offsets in
// all.
QVector<qint64> startingUnits(bool snes)
{
    const qint64* lists = snes ? GameFacts::UnitListsSnes : GameFacts::UnitListsPsx;
    QVector<qint64> units;
    for (int list = 0; list < 3; ++list)
        for (int record = 0; record < (list == 2 ? 18 : 16); ++record)
            units << lists[list] + 8 * record;
    return units;
}

const GameFacts::StatsField& statsField(const char* control)
{
    // A linear search by control name. An unknown name ends the run through `qFatal`.
    for (const GameFacts::StatsField& field : GameFacts::statsFields())
        if (qstrcmp(field.control, control) == 0)
            return field;
    qFatal("no field %s", control);
}

} // namespace

QByteArray labelledImage(bool snes)
{
    // Every byte not written below stays zero.
    QByteArray image(snes ? 0x100000 : 0x120000, '\0');
    for (const qint64 group : enemyGroups(snes))
        labelUnit(image, group);
    for (const qint64 unit : startingUnits(snes))
        labelUnit(image, unit);
    const qint64* neutrals = snes ? GameFacts::NeutralsSnes : GameFacts::NeutralsPsx;
    for (int stage = 0; stage < 30; ++stage)
        for (int slot = 0; slot < 3; ++slot) {
            // A neutral slot is 3 bytes: terrain (left at zero), then a number and a class,
            // matching the slot tables `unlabelledAtFacts` reads.
            image[neutrals[0] + neutrals[1] * stage + 3 * slot + 1] = char(1);
            image[neutrals[0] + neutrals[1] * stage + 3 * slot + 2] = char(0x01);
        }
    // Shops, requirements and lists at their pointers' zero hold zeros, which have labels.
    for (int code = 0x66; code <= 0x7D; ++code)
        image[GameFacts::statsOffsets(statsField("cboStartClass"), snes, code).at(0)] = char(0x01);
    const QByteArray normal = snes ? QByteArray("\xE9\xFB\xE9\xFB", 4) : QByteArray("\x60\x60\x60\x60", 4);
    // Codes 0x01 to 0x65 (101 codes) get an avatar and an animation, and codes 0x66 to 0x7D get a
    // starting class in the loop above.
    for (int code = 0x01; code <= 0x65; ++code) {
        image[GameFacts::statsOffsets(statsField("cboAvatar"), snes, code).at(0)] = char(0x01); // "Fighter"
        // Four offsets per code: SNES has four 2-byte-stride spots, PlayStation has four
        // 4-byte-stride spots, and each takes one byte of `normal`.
        const QVector<qint64> animation = GameFacts::statsOffsets(statsField("cboAnim"), snes, code);
        for (int i = 0; i < 4; ++i)
            image[animation.at(i)] = normal.at(i); // "Normal 1"
    }
    return image;
}

QStringList unlabelledAtFacts(const QByteArray& image, bool snes)
{
    QStringList found;
    // An offset at or past the image end counts as unlabelled, so nothing is read out of range.
    const auto check = [&](const QString& where, const LabelTable& table, qint64 at) {
        if (at >= image.size() || table.rowOfCode(quint8(image.at(at))) < 0)
            found << where;
    };
    // Byte i of a record is checked against entry i: enemy groups use all 8 entries, and starting
    // units use the first 7.
    const LabelTable* const unit[] = {&numbers1To255(), &UnitClassTable(), &numbers1To255(), &UnitClassTable(),
                                      &numbers1To255(), &UnitClassTable(), &FormationCodeTable(), &TacticsTable()};
    for (const qint64 group : enemyGroups(snes))
        for (int i = 0; i < 8; ++i)
            check(QStringLiteral("enemy group at 0x%1, byte %2").arg(group, 0, 16).arg(i), *unit[i], group + i);
    for (const qint64 record : startingUnits(snes))
        for (int i = 0; i < 7; ++i)
            check(QStringLiteral("unit at 0x%1, byte %2").arg(record, 0, 16).arg(i), *unit[i], record + i);
    const qint64* neutrals = snes ? GameFacts::NeutralsSnes : GameFacts::NeutralsPsx;
    const LabelTable* const slot[] = {&TerrainTable(), &numbers1To255(), &UnitClassTable()};
    for (int stage = 0; stage < 30; ++stage)
        for (int i = 0; i < 9; ++i)
            check(QStringLiteral("neutral encounters of stage %1, byte %2").arg(stage).arg(i), *slot[i % 3],
                  neutrals[0] + neutrals[1] * stage + i);
    const qint64 shops = snes ? GameFacts::ShopsSnes : GameFacts::ShopsPsx;
    // 150 bytes are 30 shops of 5 bytes, and any byte above 0xC8 is listed.
    for (int i = 0; i < 150; ++i)
        if (quint8(image.at(shops + i)) > 0xC8)
            found << QStringLiteral("shop byte %1").arg(i);
    for (const GameFacts::Pointers& pointers :
         {snes ? GameFacts::PromotionPointersSnes : GameFacts::PromotionPointersPsx,
          snes ? GameFacts::RecruitPointersSnes : GameFacts::RecruitPointersPsx})
        for (int entry = 0; entry < pointers.entries; ++entry) {
            const qint64 at = pointers.table + qint64(pointers.width) * entry;
            // The first two bytes are read low byte first: 0x34 then 0x12 gives `base + 0x1234`,
            // for both 2- and 4-byte entries.
            const qint64 start = pointers.base + quint8(image.at(at)) + 256 * quint8(image.at(at + 1));
            check(QStringLiteral("list of entry %1 at 0x%2").arg(entry).arg(pointers.table, 0, 16), ListClassTable(),
                  start);
        }
    // Gender is checked for every code from 0x01 to 0x7D, and the starting class only for 0x66 and
    // above.
    for (int code = 0x01; code <= 0x7D; ++code) {
        check(QStringLiteral("gender of code %1").arg(code), GenderTable(),
              GameFacts::statsOffsets(statsField("cboGender"), snes, code).at(0));
        if (code > 0x65)
            check(QStringLiteral("starting class of code %1").arg(code), ClassTable(),
                  GameFacts::statsOffsets(statsField("cboStartClass"), snes, code).at(0));
    }
    return found;
}

bool poke(GameImage& image, qint64 offset, const QByteArray& bytes)
{
    // A range outside the image is refused before any edit is built.
    if (!image.contains(offset, bytes.size()))
        return false;
    Edit::Builder edit;
    // The edit records the image's current bytes as the before state and `bytes` as the after
    // state, and the result is whatever `apply` returns.
    edit.set(offset, image.bytes().mid(offset, bytes.size()), bytes);
    return image.apply(edit.build());
}

bool poke(GameImage& image, qint64 offset, quint8 value)
{
    return poke(image, offset, QByteArray(1, char(value)));
}

namespace {
// Opens a menu as `open` does and triggers its entry named `action` when it is there and
// enabled. The menu runs a loop of its own: it is answered from there.
bool chooseFromMenu(const std::function<void()>& open, const char* action, QStringList* offered)
{
    bool triggered = false;
    bool opened = false;
    // The menu blocks inside its own event loop until it closes, so a timer started before
    // `open()` is what finds and answers it.
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Stopping at once means only the first popup seen is handled.
        timer.stop();
        opened = true;
        QAction* chosen = nullptr;
        for (QAction* entry : menu->actions()) {
            if (!entry->objectName().isEmpty() && offered)
                *offered << entry->objectName();
            // Only an enabled entry with exactly this object name is chosen. Entries with no
            // object name are not reported in `offered`.
            if (entry->objectName() == QLatin1String(action) && entry->isEnabled())
                chosen = entry;
        }
        menu->close();
        if (chosen) {
            chosen->trigger();
            triggered = true;
        }
    });
    timer.start();
    open();
    timer.stop();
    // False when no menu appeared, or when the entry was missing or disabled.
    return opened && triggered;
}
} // namespace

bool chooseFromContextMenu(QWidget* widget, const char* action, QPoint at, QStringList* offered)
{
    return chooseFromMenu(
        [&] {
            // The event carries both the widget-local point and its global position.
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
            QApplication::sendEvent(widget, &event);
        },
        action, offered);
}

bool chooseFromMenuKey(QWidget* widget, const char* action)
{
    return chooseFromMenu([&] { QTest::keyClick(widget, Qt::Key_Menu); }, action, nullptr);
}

bool isBold(const QComboBox* list, int row)
{
    // Bold only if a font was stored for the row and that font is bold.
    const QVariant font = list->itemData(row, Qt::FontRole);
    return font.isValid() && font.value<QFont>().bold();
}

bool chooseRow(QComboBox* list, int row)
{
    if (!list || row < 0 || row >= list->count())
        return false;
    // `setCurrentIndex` does not emit `activated`, which is the signal a user's choice sends, so
    // it is emitted by hand. It is emitted even when the row was already current.
    list->setCurrentIndex(row);
    emit list->activated(row);
    return true;
}

bool choose(QComboBox* list, const QString& text)
{
    if (!list)
        return false;
    // The match is exact and case-sensitive. A miss logs a warning and then fails in `chooseRow`
    // with row -1.
    const int row = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (row < 0)
        qWarning("no item \"%s\" in %s", qPrintable(text), qPrintable(list->objectName()));
    return chooseRow(list, row);
}

QStringList items(const QComboBox* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}

ModalScript::~ModalScript()
{
    liveScripts().removeAll(this);
}

ModalScript::ModalScript()
{
    // The script registers itself as the newest one and polls every 2 ms from then on.
    liveScripts().append(this);
    m_timer.setInterval(2);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
    m_timer.start();
}

ModalScript& ModalScript::button(QMessageBox::StandardButton button)
{
    Answer answer;
    answer.button = button;
    // Each answer builder queues one answer, and the answers are used in order, one per dialog, by
    // `poll`.
    m_answers.enqueue(answer);
    return *this;
}

ModalScript& ModalScript::file(const QString& path)
{
    Answer answer;
    answer.path = path;
    answer.isFile = true;
    m_answers.enqueue(answer);
    return *this;
}

ModalScript& ModalScript::files(const QStringList& paths)
{
    QStringList names;
    for (const QString& path : paths)
        names << QLatin1Char('"') + QFileInfo(path).fileName() + QLatin1Char('"');
    Answer answer;
    answer.path = names.join(QLatin1Char(' '));
    answer.isFile = true;
    answer.folder = QFileInfo(paths.value(0)).absolutePath();
    m_answers.enqueue(answer);
    return *this;
}

ModalScript& ModalScript::answer(const QString& buttonText)
{
    Answer answer;
    answer.buttonText = buttonText;
    m_answers.enqueue(answer);
    return *this;
}

ModalScript& ModalScript::dialog(std::function<void(QDialog*)> handle)
{
    Answer answer;
    answer.custom = std::move(handle);
    m_answers.enqueue(answer);
    return *this;
}

ModalScript& ModalScript::always(QMessageBox::StandardButton button)
{
    // Used only once the queue is empty, and only for a message box that has this button.
    m_always = button;
    return *this;
}

void ModalScript::poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    // Only the newest script answers, and a dialog already marked is not answered twice.
    if (liveScripts().constLast() != this || !modal || modal->property("quarvelAnswered").toBool())
        return;
    modal->setProperty("quarvelAnswered", true);

    // Each dialog is recorded before it is answered, so a test can inspect what it showed.
    SeenDialog seen;
    seen.className = QString::fromLatin1(modal->metaObject()->className());
    seen.objectName = modal->objectName();
    seen.title = modal->windowTitle();
    auto* box = qobject_cast<QMessageBox*>(modal);
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (box) {
        seen.text = box->text();
        seen.informativeText = box->informativeText();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        for (QAbstractButton* button : box->buttons())
            seen.buttonTexts << button->text();
        if (box->defaultButton())
            seen.defaultButton = box->defaultButton()->text();
        if (box->escapeButton())
            seen.escapeButton = box->escapeButton()->text();
    }
    if (dialog) {
        seen.nameFilters = dialog->nameFilters();
        seen.directory = dialog->directory().absolutePath();
    }
    m_seen.append(seen);
    // A question a dialog asks (Qt's "Replace?") goes back to the dialog when declined:
    // the dialog may be answered again.
    if (box && box->parentWidget())
        box->parentWidget()->setProperty("quarvelAnswered", false);

    if (m_answers.isEmpty() && box && m_always != QMessageBox::NoButton && box->button(m_always)) {
        box->button(m_always)->click();
        return;
    }
    // Only a QDialog that is neither a message box nor a file dialog can take a custom handler.
    auto* own = !box && !dialog ? qobject_cast<QDialog*>(modal) : nullptr;
    // The head answer must suit the dialog: a custom answer needs such a dialog, a file answer
    // needs a file dialog, and any other answer needs a message box.
    const bool fits = !m_answers.isEmpty()
                      && (m_answers.head().custom ? own != nullptr
                                                  : m_answers.head().isFile ? dialog != nullptr : box != nullptr);
    // A mismatch counts as unexpected, leaves the answer queued, and dismisses the dialog by
    // escape button, first button, reject or close, in that order of preference.
    if (!fits) {
        ++m_unexpected;
        if (box && box->escapeButton())
            box->escapeButton()->click();
        else if (box && !box->buttons().isEmpty())
            box->buttons().constFirst()->click();
        else if (auto* asDialog = qobject_cast<QDialog*>(modal))
            asDialog->reject();
        else
            modal->close();
        return;
    }
    const Answer answer = m_answers.dequeue();
    if (own) {
        answer.custom(own);
        return;
    }
    if (box && !answer.buttonText.isEmpty()) {
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == answer.buttonText) {
                button->click();
                return;
            }
        }
        // No button had the requested text, so the first button is clicked and the miss is
        // counted.
        ++m_unexpected;
        box->buttons().constFirst()->click();
    } else if (box) {
        if (QAbstractButton* button = box->button(answer.button))
            button->click();
        else {
            ++m_unexpected;
            box->buttons().constFirst()->click();
        }
    } else if (answer.path.isEmpty()) {
        dialog->reject();
    } else {
        // The folder is set first, so the quoted names that follow resolve inside it.
        if (!answer.folder.isEmpty())
            dialog->setDirectory(answer.folder);
        dialog->selectFile(answer.path);
        // Queued: a question the dialog asks on accepting (replace the file?) is answered
        // by a later poll, which a timer cannot run while this one still runs.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    }
}

QString releaseTag(const MainWindow& window)
{
    // Empty when no release is open.
    return window.openRelease() ? QString::fromLatin1(facts(*window.openRelease()).tag) : QString();
}

void SimulatedDisk::fullAfter(qint64 bytes, bool once)
{
    // A negative amount means no limit, since the checks below only act on zero or positive
    // values.
    m_spaceLeft = bytes;
    m_fullOnce = once;
}

long SimulatedDisk::write(int fd, const char* data, unsigned long length, long long at)
{
    // No space left: the write fails with ENOSPC. With `once`, the limit is then lifted so the
    // next write succeeds.
    if (m_spaceLeft == 0) {
        if (m_fullOnce)
            m_spaceLeft = -1;
        errno = ENOSPC;
        return -1;
    }
    if (m_spaceLeft > 0)
        length = std::min<unsigned long>(length, static_cast<unsigned long>(m_spaceLeft));
    const long done = Disk::write(fd, data, length, at);
    if (done > 0 && m_spaceLeft > 0)
        m_spaceLeft -= done;
    return done;
}

int SimulatedDisk::syncData(int fd)
{
    // Without `failingSync` the real sync runs. With it, the sync fails with EIO.
    if (!failingSync)
        return Disk::syncData(fd);
    errno = EIO;
    return -1;
}

bool SimulatedDisk::lock(QLockFile& lock)
{
    // With `failingLocks` the lock fails without trying the real one.
    return !failingLocks && Disk::lock(lock);
}

OpenFile::OpenFile(bool snes, QByteArray bytes) : dir(new QTemporaryDir), main(new MainWindow(allEditors(), disk))
{
    // With no bytes given, a default-sized fixture is used. The copy kept here is what `saved()`
    // compares the file against.
    original = bytes.isEmpty() ? fixture(snes ? 0x8C000 : 0x11E300) : bytes;
    path = writeFile(*dir, snes ? QStringLiteral("GAME.SMC") : QStringLiteral("MAIN.EXE"), original);
    // Each message shown is kept as its text, followed by " | details" and " | everything" when
    // those are present.
    recorder = std::make_unique<Messages::Recorder>(main, [this](const Messages::Shown& shown) {
        messages << (shown.details.isEmpty() ? shown.text : shown.text + QStringLiteral(" | ") + shown.details)
                        + (shown.everything.isEmpty() ? QString() : QStringLiteral(" | ") + shown.everything);
    });
    main->show();
    main->openPath(path, snes ? Release::Snes : Release::Psx);
}

OpenFile::~OpenFile()
{
    // The session's edits end with it: no journal is left for the next test to recover.
    main->journal().remove();
    recorder.reset();
    // Windows are closed before the main window that owns them is deleted.
    main->windows().closeAll();
    delete main;
    delete dir;
}

QWidget* OpenFile::open(const QString& name)
{
    // May return null. Activating the window makes key events reach it.
    QWidget* window = main->showWindow(name);
    if (window)
        QApplication::setActiveWindow(window);
    return window;
}

QVector<qint64> OpenFile::saved()
{
    // The offsets where the saved file now differs from the bytes written when the file was
    // opened.
    action(main, "mnuFileSave")->trigger();
    return differences(readFile(path), original);
}

GameImage& OpenFile::image()
{
    return main->image();
}

Document& OpenFile::document()
{
    return main->document();
}

QVector<QWidget*> openWindows(MainWindow& main)
{
    QVector<QWidget*> windows;
    // Only visible top-level windows whose parent is this main window count.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != &main && window->isVisible() && window->parentWidget() == &main)
            windows << window;
    return windows;
}

QAction* action(QWidget* window, const char* name)
{
    // A menu's entries are made as the menu first opens: every menu opens first.
    if (auto* main = qobject_cast<MainWindow*>(window))
        main->fillMenus();
    // Looked up by object name, and null when no such action exists.
    return window->findChild<QAction*>(QString::fromLatin1(name));
}

} // namespace TestSupport
