// Unsaved edits survive a crash: the journal written as edits are made, recovered at the
// next open or start, kept as a mod when the file changed meanwhile; one file open in one
// Quarvel. The crash is a real SIGKILL of a child process, or a window that goes without
// closing, which leaves its journal as a crash does.
#include "app/editors.h"
#include "app/mainwindow.h"
#include "files/example.h"
#include "files/journal.h"
#include "files/safesave.h"
#include "gamefacts.h"
#include "mods/modmerge.h"
#include "mods/modreader.h"
#include "testsupport.h"
#include "ui/messages.h"

#include <QDir>
#include <QRegularExpression>
#include <QtEndian>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

using namespace TestSupport;

namespace {

// Tundra's neutral encounters on the PlayStation: the level and class of its second slot.
constexpr qint64 kTundra = GameFacts::NeutralsPsx[0] + GameFacts::NeutralsPsx[1] * 14;
constexpr qint64 kLevel2 = kTundra + 4;
constexpr qint64 kClass2 = kTundra + 5;

QByteArray original()
{
    return fixture(0x11E300, {{kLevel2, 12}, {kClass2, 0x03}});
}

void commit(MainWindow& main, qint64 offset, quint8 value, const QString& text = QStringLiteral("Edit"))
{
    Edit::Builder edit;
    edit.set(offset, main.image().bytes().at(offset), char(value));
    main.document().commit(edit.build(), text);
}

void commit(Document& document, qint64 offset, quint8 value)
{
    Edit::Builder edit;
    edit.set(offset, document.image().bytes().at(offset), char(value));
    document.commit(edit.build(), QStringLiteral("Edit"));
}

// The messages a test provokes, kept instead of shown.
struct Recorded
{
    QStringList messages;
    Messages::Recorder recorder;
    explicit Recorded(QWidget* window)
        : recorder(window, [this](const Messages::Shown& shown) { messages << shown.text; })
    {
    }
};

// A file in a folder of its own, edited in a window that then goes as a crash leaves it:
// its journal stays, no longer kept by anyone.
struct Crashed
{
    QTemporaryDir dir;
    QString path;
    QByteArray edited;

    explicit Crashed(const std::function<void(MainWindow&)>& edits = {})
    {
        path = writeFile(dir, QStringLiteral("MAIN.EXE"), original());
        MainWindow main(allEditors());
        main.openPath(path, Release::Psx);
        if (edits) {
            edits(main);
        } else {
            commit(main, kClass2, 0x05, QStringLiteral("Class of Unit 2"));
            commit(main, kLevel2, 14, QStringLiteral("Level of Unit 2"));
        }
        edited = main.image().bytes();
    }
};

QStringList journals()
{
    return QDir(Journal::folder()).entryList({QStringLiteral("*.journal")}, QDir::Files);
}

void removeJournals()
{
    for (const QString& name : journals())
        QFile::remove(QDir(Journal::folder()).filePath(name));
}

// The child processes the tests start: this program again, with a task.
int runChild(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quarvel"));
    QApplication::setApplicationName(QStringLiteral("Quarvel"));
    const QString task = QString::fromLocal8Bit(argv[1]);
    const QString path = QString::fromLocal8Bit(argv[2]);
    if (task == QLatin1String("--hold-lock")) {
        // Another Quarvel with the file open: it holds the lock until it is killed.
        QDir().mkpath(QFileInfo(Journal::lockPathFor(path)).path());
        QLockFile lock(Journal::lockPathFor(path));
        if (!lock.tryLock(0))
            return 1;
        std::fputs("locked\n", stdout);
        std::fflush(stdout);
        QThread::sleep(60);
        return 0;
    }
    // Edits in two windows and an undo, the bytes they left written aside, then a kill.
    MainWindow main(allEditors());
    main.show();
    main.openPath(path, Release::Psx);
    QWidget* shops = main.showWindow(QStringLiteral("frmShops"));
    if (!chooseRow(shops->findChild<QComboBox*>(QStringLiteral("cboShopStage")), 2)
        || !choose(shops->findChild<QComboBox*>(QStringLiteral("cboStage3Item1")), QStringLiteral("02 - Durandal")))
        return 1;
    QWidget* neutrals = main.showWindow(QStringLiteral("frmNeutrals"));
    auto* level = neutrals->findChild<QComboBox*>(QStringLiteral("cboLvl1"));
    if (!chooseRow(neutrals->findChild<QComboBox*>(QStringLiteral("cboSelectStage")), 0) || !choose(level, QStringLiteral("9"))
        || !choose(level, QStringLiteral("12")))
        return 1;
    main.document().undo();
    QFile expected(path + QStringLiteral(".expected"));
    if (!expected.open(QIODevice::WriteOnly) || expected.write(main.image().bytes()) != main.image().size())
        return 1;
    expected.close();
    std::raise(SIGKILL);
    return 1;
}

} // namespace

class TestJournal : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void recoversAfterAKill();
    void discard();
    void fileChangedSinceTheCrash();
    void snesRecoveredModApplies();
    void saveRemovesAndSaveAsCarries();
    void journalThatCannotBeWritten();
    void journalCutOffInAStep();
    void fullDiskSaysWhy();
    void damagedJournalsAndLocks();
    void damageInTheMiddle_data();
    void damageInTheMiddle();
    void damagedHeaderSaidAtStart();
    void damageAndTheStepsAroundIt();
    void countedAtStartAsRecovered();
    void cutShortIsNoDamage();
    void historiesAsRecovered();
    void failedFlushIsSaid();
    void undoOfALargeStepIsShort();
    void fileOpenedThroughALink();
    void offeredAtStart();
    void exampleRecoversIntoTheExample();
    void historyReplays();
    void locks();
};

void TestJournal::init()
{
    removeJournals();
}

void TestJournal::recoversAfterAKill()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("MAIN.EXE"), original());
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--crash"), path});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    const QByteArray expected = readFile(path + QStringLiteral(".expected"));
    QCOMPARE(expected.size(), original().size());
    QCOMPARE(differences(original(), expected).size(), 2); // an item, a level; the other level undone
    QCOMPARE(readFile(path), original());                  // nothing written to the file itself

    MainWindow main(allEditors());
    main.show();
    ModalScript script;
    script.answer(QStringLiteral("Recover"));
    QVERIFY(main.openPath(path, Release::Psx));
    QVERIFY(script.finished());
    QCOMPARE(script.seen().value(0).title, QStringLiteral("Recover Unsaved Changes"));
    QCOMPARE(script.seen().value(0).defaultButton, QStringLiteral("Recover"));
    QVERIFY2(script.seen().value(0).text.contains(QStringLiteral("\"MAIN.EXE\"")) && script.seen().value(0).text.contains(QStringLiteral("2 steps")),
             qPrintable(script.seen().value(0).text));
    QCOMPARE(main.image().bytes(), expected);
    QVERIFY(main.isWindowModified());
    // Undo walks back to the file as opened; redo forward again, the undone level too.
    while (main.document().history().canUndo())
        main.document().undo();
    QCOMPARE(main.image().bytes(), original());
    main.document().redo();
    main.document().redo();
    QCOMPARE(main.image().bytes(), expected);
    main.document().redo();
    QCOMPARE(differences(original(), main.image().bytes()).size(), 2);
    QVERIFY(main.image().bytes() != expected);
    main.document().undo();
    // The journal went on in this process: a second crash loses nothing either.
    QVERIFY(!main.journal().path().isEmpty());
    main.journal().remove();
}

void TestJournal::discard()
{
    Crashed crashed;
    QCOMPARE(journals().size(), 1);
    MainWindow main(allEditors());
    ModalScript script;
    script.answer(QStringLiteral("Discard"));
    QVERIFY(main.openPath(crashed.path, Release::Psx));
    QCOMPARE(main.image().bytes(), original());
    QVERIFY(!main.isWindowModified());
    QVERIFY(journals().isEmpty());
    // Nothing left to ask about.
    MainWindow again(allEditors());
    QVERIFY(again.openPath(crashed.path, Release::Psx));
    QCOMPARE(script.seen().size(), 1);
}

void TestJournal::fileChangedSinceTheCrash()
{
    // Another program changed the file: the edits are not applied, but kept as a mod beside
    // it, which gives them back; a field it changed too is a conflict.
    Crashed crashed;
    QByteArray changed = original();
    changed[0x10] = 0x7F;
    changed[kClass2] = 0x06;
    QString error;
    QVERIFY(SafeSave::writeInPlace(crashed.path, changed, &error));
    MainWindow main(allEditors());
    Recorded recorded(&main);
    QVERIFY(main.openPath(crashed.path, Release::Psx));
    QCOMPARE(main.image().bytes(), changed);
    QVERIFY(journals().isEmpty());
    const QString mod = crashed.path + QStringLiteral(".recovered.toml");
    QVERIFY2(recorded.messages.value(0).contains(QDir::toNativeSeparators(mod)), qPrintable(recorded.messages.join('\n')));
    QVERIFY(readFile(mod).contains("title = \"Recovered changes to MAIN.EXE\""));
    Mod read;
    QVector<ModFile::Problem> problems;
    QVERIFY(ModReader::read(mod, changed, Release::Psx, &read, &problems));
    ModMerge merge(changed, Release::Psx);
    merge.add(read, &problems);
    QVERIFY(problems.isEmpty());
    merge.settle();
    QCOMPARE(merge.conflicts().size(), 1); // the class: 06 now, 03 when the edit was made
    merge.conflicts()[0].choice = 0;
    const Edit edit = merge.edit(&problems);
    QByteArray result = changed;
    for (const Edit::Run& run : edit.runs())
        result.replace(run.offset, run.after.size(), run.after);
    QCOMPARE(result.at(kClass2), crashed.edited.at(kClass2));
    QCOMPARE(result.at(kLevel2), crashed.edited.at(kLevel2));
    QCOMPARE(result.at(0x10), '\x7F');
    // A second recovery never replaces the first one's mod.
    Crashed again;
    QVERIFY(SafeSave::writeInPlace(again.path, changed, &error));
    MainWindow other(allEditors());
    const Recorded toOther(&other);
    QVERIFY(other.openPath(again.path, Release::Psx));
    QVERIFY(QFile::exists(again.path + QStringLiteral(".recovered.toml")));
}

void TestJournal::snesRecoveredModApplies()
{
    // The SNES checksum the edits moved is no part of the kept mod: it applies cleanly.
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("GAME.SMC"), Example::image(Release::Snes));
    const qint64 level = GameFacts::NeutralsSnes[0] + 4;
    {
        MainWindow main(allEditors());
        QVERIFY(main.openPath(path, Release::Snes));
        commit(main, level, 33);
    }
    Document other;
    other.open(readFile(path), Release::Snes);
    commit(other, 0x2E69F + 9 + 4, 34);
    QString error;
    QVERIFY(SafeSave::writeInPlace(path, other.image().bytes(), &error));
    MainWindow main(allEditors());
    Recorded recorded(&main);
    QVERIFY(main.openPath(path, Release::Snes));
    const QString mod = path + QStringLiteral(".recovered.toml");
    QVERIFY2(!readFile(mod).contains("Other bytes"), readFile(mod).constData());
    Mod read;
    QVector<ModFile::Problem> problems;
    QVERIFY(ModReader::read(mod, main.image().bytes(), Release::Snes, &read, &problems));
    ModMerge merge(main.image().bytes(), Release::Snes);
    merge.add(read, &problems);
    merge.settle();
    const Edit edit = merge.edit(&problems);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.value(0).text()));
    QCOMPARE(edit.size() >= 1, true);
}

void TestJournal::saveRemovesAndSaveAsCarries()
{
    OpenFile session(false, original());
    commit(*session.main, kClass2, 0x05);
    QCOMPARE(journals().size(), 1);
    session.saved();
    QVERIFY(journals().isEmpty());
    // Save As: the journal follows the new file, over the bytes saved there.
    commit(*session.main, kLevel2, 14);
    const QString copy = session.dir->filePath(QStringLiteral("COPY.EXE"));
    {
        ModalScript script;
        script.file(copy);
        action(session.main, "mnuFileSaveAs")->trigger();
    }
    QVERIFY(journals().isEmpty());
    commit(*session.main, kLevel2, 20);
    const QString kept = session.main->journal().path();
    const std::optional<Journal::Found> found = Journal::read(kept);
    QVERIFY(found && found->path == QFileInfo(copy).absoluteFilePath() && found->isBase(readFile(copy)));
    QCOMPARE(found->steps.size(), 1);
    // Closing with nothing unsaved removes it.
    session.main->document().undo();
    QVERIFY(!session.main->isWindowModified());
    QVERIFY(session.main->close());
    QVERIFY(journals().isEmpty());
    // So does closing with changes the user discards.
    OpenFile discarded(false, original());
    commit(*discarded.main, kClass2, 0x05);
    QCOMPARE(journals().size(), 1);
    ModalScript script;
    script.button(QMessageBox::Discard);
    QVERIFY(discarded.main->close());
    QVERIFY(script.finished());
    QVERIFY(journals().isEmpty());
}

void TestJournal::journalThatCannotBeWritten()
{
    // A full disk: said once in the status bar; editing goes on; nothing half written stays.
    OpenFile session(false, original());
    QSignalSpy failed(&session.main->journal(), &Journal::failed);
    session.disk.fullAfter(70);
    commit(*session.main, kClass2, 0x05);
    commit(*session.main, kLevel2, 14);
    session.disk.fullAfter(-1);
    commit(*session.main, kLevel2, 15);
    QCOMPARE(failed.size(), 1);
    QVERIFY2(session.main->statusBar()->currentMessage().contains(QStringLiteral("not kept for recovery")),
             qPrintable(session.main->statusBar()->currentMessage()));
    QCOMPARE(differences(original(), session.image().bytes()).size(), 2);
    // What reached the disk is whole: no step, or the header alone.
    for (const QString& name : journals())
        QVERIFY(!Journal::read(QDir(Journal::folder()).filePath(name)));
}

void TestJournal::fullDiskSaysWhy()
{
    // A disk too full to take the journal's lock: the system's reason, not a word on locks.
    OpenFile session(false, original());
    QSignalSpy failed(&session.main->journal(), &Journal::failed);
    session.disk.fullAfter(0);
    session.disk.failingLocks = true;
    commit(*session.main, kClass2, 0x05);
    session.disk.failingLocks = false;
    session.disk.fullAfter(-1);
    QCOMPARE(failed.size(), 1);
    QVERIFY2(failed.first().first().toString().contains(QStringLiteral("No space left on device")), qPrintable(failed.first().first().toString()));
}

void TestJournal::journalCutOffInAStep()
{
    // The crash came in the middle of the third step's write: the two before it recover.
    QByteArray twoSteps;
    Crashed crashed([&](MainWindow& main) {
        commit(main, kClass2, 0x05);
        commit(main, kLevel2, 14);
        twoSteps = main.image().bytes();
        commit(main, kLevel2, 20);
    });
    const QString journal = QDir(Journal::folder()).filePath(journals().value(0));
    QFile file(journal);
    QVERIFY(file.resize(file.size() - 3));
    QByteArray threeSteps;
    {
        MainWindow main(allEditors());
        Recorded recorded(&main);
        ModalScript script;
        script.answer(QStringLiteral("Recover"));
        QVERIFY(main.openPath(crashed.path, Release::Psx));
        QCOMPARE(main.image().bytes(), twoSteps);
        QVERIFY(recorded.messages.isEmpty());
        QCOMPARE(script.unexpected(), 0);
        // Edits after the recovery follow the whole steps, not the cut one: a second crash
        // keeps them too.
        commit(main, 0x30, 0x33);
        threeSteps = main.image().bytes();
    }
    MainWindow main(allEditors());
    ModalScript script;
    script.answer(QStringLiteral("Recover"));
    QVERIFY(main.openPath(crashed.path, Release::Psx));
    QVERIFY2(script.seen().value(0).text.contains(QStringLiteral("3 steps")), qPrintable(script.seen().value(0).text));
    QCOMPARE(main.image().bytes(), threeSteps);
    main.journal().remove();
}

// Where each record of a journal begins, and the end of its header.
QVector<qsizetype> recordStarts(const QByteArray& journal)
{
    qsizetype at = 16 + 2;
    at += 4 + qFromLittleEndian<quint32>(journal.constData() + at); // the path
    at += 8 + 32 + 4;                                                 // the length and hash of the bytes, the header's CRC32
    QVector<qsizetype> starts;
    while (at + 8 <= journal.size()) {
        starts << at;
        at += 8 + qFromLittleEndian<quint32>(journal.constData() + at);
    }
    return starts;
}

void rewrite(const QString& path, const QByteArray& bytes)
{
    QFile::remove(path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
}

void TestJournal::damagedJournalsAndLocks()
{
    // A journal whose header is damaged offers nothing; it is said once, at the open of its
    // file, and kept whole beside where it was; locks cut short by a crash count for nothing.
    Crashed crashed;
    const QString journal = QDir(Journal::folder()).filePath(journals().value(0));
    QByteArray bytes = readFile(journal);
    const int length = 16 + 2 + 4 + QFileInfo(crashed.path).canonicalFilePath().toUtf8().size();
    bytes.replace(length, 8, QByteArray::fromHex("00000000FFFF0000"));
    rewrite(journal, bytes);
    {
        MainWindow main(allEditors());
        Recorded recorded(&main);
        QVERIFY(main.openPath(crashed.path, Release::Psx));
        QCOMPARE(main.image().bytes(), original());
        QCOMPARE(recorded.messages.size(), 1);
        QVERIFY2(recorded.messages.value(0).contains(QStringLiteral("damaged journal"))
                     && recorded.messages.value(0).contains(QFileInfo(crashed.path).canonicalFilePath()),
                 qPrintable(recorded.messages.value(0)));
    }
    QVERIFY(!QFile::exists(journal));
    QCOMPARE(readFile(Journal::damagedPath(journal)), bytes);
    QFile::remove(Journal::damagedPath(journal));
    // An empty lock beside a journal, and an empty lock of the file: neither stops anything.
    Crashed again;
    const QString second = QDir(Journal::folder()).filePath(journals().value(0));
    for (const QString& lock : {second + QStringLiteral(".lock"), Journal::lockPathFor(again.path)}) {
        QFile file(lock);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    MainWindow main(allEditors());
    ModalScript script;
    script.answer(QStringLiteral("Recover"));
    QVERIFY(main.openPath(again.path, Release::Psx));
    QCOMPARE(main.image().bytes(), again.edited);
    QLockFile probe(Journal::lockPathFor(again.path));
    qint64 owner = 0;
    QVERIFY(!probe.tryLock(0) && probe.getLockInfo(&owner, nullptr, nullptr) && owner == QCoreApplication::applicationPid());
    main.journal().remove();
}

void TestJournal::damageInTheMiddle_data()
{
    QTest::addColumn<int>("record");       // the record whose body a byte is changed in
    QTest::addColumn<bool>("stepsAgree");  // whether the steps after it were made over other bytes
    QTest::addColumn<QString>("offered");
    QTest::newRow("second of four") << 1 << true << "3 steps";
    QTest::newRow("second, the third over its byte") << 1 << false << "2 steps";
    QTest::newRow("last") << 3 << true << "3 steps";
}

void TestJournal::damageInTheMiddle()
{
    // Four edits, a crash, a byte changed inside one record: the journal is kept whole
    // before anything is done with it, the question says it is damaged and where it is
    // kept, and every step that still reads whole and agrees with the file is recovered.
    QFETCH(int, record);
    QFETCH(bool, stepsAgree);
    QFETCH(QString, offered);
    QByteArray expected = original();
    Crashed crashed([&](MainWindow& main) {
        commit(main, 0x20, 0x01);
        commit(main, 0x21, 0x02);
        commit(main, stepsAgree ? 0x22 : 0x21, 0x03); // made over the second step's byte, or not
        commit(main, 0x23, 0x04);
    });
    const QString journal = QDir(Journal::folder()).filePath(journals().value(0));
    QByteArray bytes = readFile(journal);
    const QVector<qsizetype> starts = recordStarts(bytes);
    QCOMPARE(starts.size(), 4);
    bytes[starts.at(record) + 12] = char(bytes.at(starts.at(record) + 12) ^ 0x40);
    rewrite(journal, bytes);
    for (const auto& [at, value] : {std::pair{0x20, 1}, {0x21, 2}, {0x22, 3}, {0x23, 4}})
        expected[at] = char(value);
    if (record == 1)
        expected[0x21] = original().at(0x21);
    if (record == 3)
        expected[0x23] = original().at(0x23);
    if (!stepsAgree)
        expected[0x22] = original().at(0x22);

    MainWindow main(allEditors());
    ModalScript script;
    script.answer(QStringLiteral("Recover"));
    QVERIFY(main.openPath(crashed.path, Release::Psx));
    const QString asked = script.seen().value(0).text;
    const qsizetype unread = (record == 3 ? bytes.size() : starts.at(record + 1)) - starts.at(record);
    QVERIFY2(asked.contains(offered) && asked.contains(QStringLiteral("damaged after step %1").arg(record))
                 && asked.contains(QStringLiteral("%1 bytes that follow could not be read").arg(unread))
                 && asked.contains(QDir::toNativeSeparators(Journal::damagedPath(journal))),
             qPrintable(asked));
    QCOMPARE(main.image().bytes(), expected);
    QCOMPARE(readFile(Journal::damagedPath(journal)), bytes);
    QVERIFY2(main.statusBar()->currentMessage().startsWith(QStringLiteral("Recovered %1 unsaved steps of MAIN.EXE").arg(offered.left(1))),
             qPrintable(main.statusBar()->currentMessage()));
    // The journal goes on from what was recovered: another crash gives it back whole.
    commit(main, 0x24, 0x05);
    expected[0x24] = 0x05;
    const std::optional<Journal::Found> again = Journal::read(main.journal().path());
    QVERIFY(again && !again->damaged);
    Document replayed;
    replayed.open(original(), Release::Psx);
    replayed.restore(again->history());
    QCOMPARE(replayed.image().bytes(), expected);
    main.journal().remove();
    QFile::remove(Journal::damagedPath(journal));
}

void TestJournal::damageAndTheStepsAroundIt()
{
    // An undo written after the damaged step names a step of a history that lacks it: it is
    // left in the kept copy, and never undoes the whole step before the damage.
    {
        Crashed crashed([&](MainWindow& main) {
            commit(main, 0x20, 0x01);
            commit(main, 0x21, 0x02);
            main.document().undo();
            commit(main, 0x22, 0x03);
        });
        const QString journal = QDir(Journal::folder()).filePath(journals().value(0));
        QByteArray bytes = readFile(journal);
        const QVector<qsizetype> starts = recordStarts(bytes);
        bytes[starts.at(1) + 12] = char(bytes.at(starts.at(1) + 12) ^ 0x40);
        rewrite(journal, bytes);
        MainWindow main(allEditors());
        ModalScript script;
        script.answer(QStringLiteral("Recover"));
        QVERIFY(main.openPath(crashed.path, Release::Psx));
        QVERIFY2(script.seen().value(0).text.contains(QStringLiteral("2 steps")), qPrintable(script.seen().value(0).text));
        QCOMPARE(main.image().byteAt(0x20), 0x01);
        QCOMPARE(main.image().byteAt(0x21), 0x00);
        QCOMPARE(main.image().byteAt(0x22), 0x03);
        main.journal().remove();
        QFile::remove(Journal::damagedPath(journal));
    }
    // Bytes appended after the last record: every one of them is counted as unread; Cancel
    // (or Escape) opens nothing and keeps the journal.
    {
        Crashed crashed;
        const QString journal = QDir(Journal::folder()).filePath(journals().value(0));
        rewrite(journal, readFile(journal) + QByteArray(4096, '\0'));
        MainWindow main(allEditors());
        ModalScript script;
        script.answer(QStringLiteral("Cancel"));
        QVERIFY(!main.openPath(crashed.path, Release::Psx));
        QCOMPARE(script.seen().value(0).escapeButton, QStringLiteral("Cancel"));
        QVERIFY2(script.seen().value(0).text.contains(QStringLiteral("4096 bytes that follow could not be read")),
                 qPrintable(script.seen().value(0).text));
        QVERIFY(QFile::exists(journal));
        QFile::remove(journal);
        QFile::remove(Journal::damagedPath(journal));
    }
    // A byte changed in the header's record of the file's bytes is damage too, said as such,
    // not taken for another program's change of the file.
    {
        Crashed crashed;
        const QString journal = QDir(Journal::folder()).filePath(journals().value(0));
        QByteArray bytes = readFile(journal);
        const qsizetype hash = 16 + 2 + 4 + QFileInfo(crashed.path).canonicalFilePath().toUtf8().size() + 8 + 5;
        bytes[hash] = char(bytes.at(hash) ^ 0x01);
        rewrite(journal, bytes);
        MainWindow main(allEditors());
        Recorded recorded(&main);
        QVERIFY(main.openPath(crashed.path, Release::Psx));
        QVERIFY2(recorded.messages.value(0).contains(QStringLiteral("damaged journal")), qPrintable(recorded.messages.join('\n')));
        QVERIFY(!QFile::exists(crashed.path + QStringLiteral(".recovered.toml")));
        QCOMPARE(readFile(Journal::damagedPath(journal)), bytes);
        QFile::remove(Journal::damagedPath(journal));
    }
}

void TestJournal::countedAtStartAsRecovered()
{
    // Offered at start, a damaged journal counts the steps that will come back into the file.
    Crashed crashed([&](MainWindow& main) {
        commit(main, 0x20, 0x01);
        commit(main, 0x21, 0x02);
        commit(main, 0x21, 0x03); // made over the damaged step's byte: it does not come back
    });
    const QString journal = QDir(Journal::folder()).filePath(journals().value(0));
    QByteArray bytes = readFile(journal);
    const QVector<qsizetype> starts = recordStarts(bytes);
    bytes[starts.at(1) + 12] = char(bytes.at(starts.at(1) + 12) ^ 0x40);
    rewrite(journal, bytes);
    MainWindow main(allEditors());
    ModalScript script;
    script.answer(QStringLiteral("Recover"));
    main.offerRecovery();
    QVERIFY2(script.seen().value(0).informativeText.startsWith(QStringLiteral("1 step,")), qPrintable(script.seen().value(0).informativeText));
    QVERIFY2(main.statusBar()->currentMessage().startsWith(QStringLiteral("Recovered 1 unsaved step of")),
             qPrintable(main.statusBar()->currentMessage()));
    main.journal().remove();
    QFile::remove(Journal::damagedPath(journal));
}

void TestJournal::damagedHeaderSaidAtStart()
{
    // At start, a journal whose header cannot be read is said, and kept aside; nothing is
    // offered from it.
    Crashed crashed;
    const QString journal = QDir(Journal::folder()).filePath(journals().value(0));
    QByteArray bytes = readFile(journal);
    bytes[3] = 'X'; // its first word
    rewrite(journal, bytes);
    MainWindow main(allEditors());
    Recorded recorded(&main);
    main.offerRecovery();
    QCOMPARE(recorded.messages.size(), 1);
    QVERIFY2(recorded.messages.value(0).contains(QStringLiteral("damaged journal")), qPrintable(recorded.messages.value(0)));
    QVERIFY(!main.openRelease());
    QVERIFY(journals().isEmpty());
    QCOMPARE(readFile(Journal::damagedPath(journal)), bytes);
    // Said once: the next start finds nothing.
    main.offerRecovery();
    QCOMPARE(recorded.messages.size(), 1);
    QFile::remove(Journal::damagedPath(journal));
}

void TestJournal::cutShortIsNoDamage()
{
    // Only the last record cut short by the crash: recovered as ever, with no word of
    // damage and no copy.
    Crashed crashed([&](MainWindow& main) {
        commit(main, 0x20, 0x01);
        commit(main, 0x21, 0x02);
    });
    const QString journal = QDir(Journal::folder()).filePath(journals().value(0));
    const QByteArray bytes = readFile(journal);
    rewrite(journal, bytes.left(bytes.size() - 1));
    MainWindow main(allEditors());
    ModalScript script;
    script.answer(QStringLiteral("Recover"));
    QVERIFY(main.openPath(crashed.path, Release::Psx));
    QVERIFY(!script.seen().value(0).text.contains(QStringLiteral("damaged")));
    QVERIFY(script.seen().value(0).text.contains(QStringLiteral("1 step,")));
    QCOMPARE(main.image().byteAt(0x20), 0x01);
    QCOMPARE(main.image().byteAt(0x21), int(quint8(original().at(0x21))));
    QVERIFY(!QFile::exists(Journal::damagedPath(journal)));
    main.journal().remove();
}

void TestJournal::historiesAsRecovered()
{
    // A value typed and typed back, then one other change: the history recovered is that
    // one change.
    {
        Crashed crashed([&](MainWindow& main) {
            for (const quint8 value : {20, 12}) {
                Edit::Builder edit;
                edit.set(kLevel2, main.image().bytes().at(kLevel2), char(value));
                main.document().type(edit.build(), QStringLiteral("Level"), QStringLiteral("box"));
            }
            commit(main, kClass2, 0x05);
        });
        MainWindow main(allEditors());
        ModalScript script;
        script.answer(QStringLiteral("Recover"));
        QVERIFY(main.openPath(crashed.path, Release::Psx));
        QCOMPARE(main.document().history().count(), 1);
        QCOMPARE(main.image().bytes(), crashed.edited);
        main.journal().remove();
    }
    // A field set to one value and then another, kept as a mod since the file changed: the
    // mod sets the last value.
    {
        Crashed crashed([&](MainWindow& main) {
            commit(main, kClass2, 0x05);
            commit(main, kClass2, 0x07);
        });
        QByteArray changed = original();
        changed[0x10] = 0x7F;
        QString error;
        QVERIFY(SafeSave::writeInPlace(crashed.path, changed, &error));
        MainWindow main(allEditors());
        Recorded recorded(&main);
        QVERIFY(main.openPath(crashed.path, Release::Psx));
        const QByteArray mod = readFile(crashed.path + QStringLiteral(".recovered.toml"));
        QVERIFY2(mod.contains("was = \"03 - ") && mod.contains("now = \"07 - ") && !mod.contains("\"05 - "), mod.constData());
    }
    removeJournals();
    // Two journals over the same bytes (two windows that had the file open): the newer is
    // recovered, the older kept as a mod.
    QTemporaryDir aside;
    Crashed older([&](MainWindow& main) { commit(main, 0x20, 0x01); });
    const QString olderJournal = QDir(Journal::folder()).filePath(journals().value(0));
    QVERIFY(QFile::rename(olderJournal, aside.filePath(QStringLiteral("older"))));
    const QByteArray newer = [&] {
        MainWindow main(allEditors());
        main.openPath(older.path, Release::Psx);
        commit(main, 0x21, 0x02);
        return main.image().bytes();
    }();
    const QString moved = QString(olderJournal).replace(QRegularExpression(QStringLiteral("-[0-9]+\\.journal$")), QStringLiteral("-1.journal"));
    QVERIFY(QFile::rename(aside.filePath(QStringLiteral("older")), moved));
    {
        QFile file(moved);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    QCOMPARE(journals().size(), 2);
    MainWindow main(allEditors());
    Recorded recorded(&main);
    ModalScript script;
    script.answer(QStringLiteral("Recover"));
    QVERIFY(main.openPath(older.path, Release::Psx));
    QCOMPARE(main.image().bytes(), newer);
    QVERIFY2(recorded.messages.value(0).contains(QStringLiteral("two sets of unsaved changes")), qPrintable(recorded.messages.join('\n')));
    QVERIFY(readFile(older.path + QStringLiteral(".recovered.toml")).contains("\"0x20\""));
    main.journal().remove();
}

void TestJournal::failedFlushIsSaid()
{
    OpenFile session(false, original());
    QSignalSpy failed(&session.main->journal(), &Journal::failed);
    commit(*session.main, kClass2, 0x05);
    session.disk.failingSync = true;
    session.main->journal().flush();
    session.disk.failingSync = false;
    QCOMPARE(failed.size(), 1);
    QVERIFY2(session.main->statusBar()->currentMessage().contains(QStringLiteral("Input/output error")),
             qPrintable(session.main->statusBar()->currentMessage()));
}

void TestJournal::undoOfALargeStepIsShort()
{
    // Undoing and redoing a step that changed a million bytes writes a few bytes each time,
    // and recovers all the same.
    QByteArray finalBytes;
    Crashed crashed([&](MainWindow& main) {
        main.document().commit(Edit::between(main.image().bytes(), QByteArray(main.image().size(), '\x11')), QStringLiteral("All"));
        for (int i = 0; i < 20; ++i) {
            main.document().undo();
            main.document().redo();
        }
        finalBytes = main.image().bytes();
    });
    const QString journal = QDir(Journal::folder()).filePath(journals().value(0));
    QVERIFY(QFileInfo(journal).size() < 3 * original().size());
    MainWindow main(allEditors());
    ModalScript script;
    script.answer(QStringLiteral("Recover"));
    QVERIFY(main.openPath(crashed.path, Release::Psx));
    QCOMPARE(main.image().bytes(), finalBytes);
    main.document().undo();
    QCOMPARE(main.image().bytes(), original());
    main.journal().remove();
}

void TestJournal::fileOpenedThroughALink()
{
    // The journal belongs to the file, whichever name opened it.
    QTemporaryDir links;
    Crashed crashed([&](MainWindow& main) {
        const QString link = links.filePath(QStringLiteral("LINK.EXE"));
        QFile::link(QFileInfo(main.imagePath()).absoluteFilePath(), link);
        QVERIFY(main.openPath(link, Release::Psx));
        commit(main, kClass2, 0x05);
    });
    MainWindow main(allEditors());
    ModalScript script;
    script.answer(QStringLiteral("Recover"));
    QVERIFY(main.openPath(crashed.path, Release::Psx));
    QCOMPARE(main.image().byteAt(kClass2), 0x05);
    main.journal().remove();
}

void TestJournal::offeredAtStart()
{
    // Started with no file: each journal offered in turn; Later keeps it, Discard removes it,
    // Recover opens the file with the edits.
    Crashed first;
    Crashed second;
    QCOMPARE(journals().size(), 2);
    {
        MainWindow main(allEditors());
        ModalScript script;
        script.answer(QStringLiteral("Later")).answer(QStringLiteral("Later"));
        main.offerRecovery();
        QCOMPARE(script.seen().size(), 2);
        QVERIFY2(script.seen().value(0).text.startsWith(QStringLiteral("Quarvel closed with unsaved changes to ")), qPrintable(script.seen().value(0).text));
        QVERIFY(!main.openRelease());
    }
    QCOMPARE(journals().size(), 2);
    MainWindow main(allEditors());
    ModalScript script;
    script.answer(QStringLiteral("Discard")).answer(QStringLiteral("Recover"));
    main.offerRecovery();
    QCOMPARE(journals().size(), 1);
    QCOMPARE(main.image().bytes(), second.edited);
    QVERIFY(main.isWindowModified());
    main.journal().remove();
}

void TestJournal::exampleRecoversIntoTheExample()
{
    {
        MainWindow main(allEditors());
        QVERIFY(main.openExample(Release::Snes));
        commit(main, 0x2E69F + 4, 30);
    }
    MainWindow main(allEditors());
    ModalScript script;
    script.answer(QStringLiteral("Recover"));
    main.offerRecovery();
    QVERIFY(script.seen().value(0).text.contains(QStringLiteral("the SNES example")));
    QCOMPARE(main.openRelease(), std::optional<Release>(Release::Snes));
    QVERIFY(main.imagePath().isEmpty());
    QCOMPARE(main.image().byteAt(0x2E69F + 4), 30);
    QCOMPARE(main.document().history().count(), 1);
    main.journal().remove();
}

void TestJournal::historyReplays()
{
    // Every way the history changes, replayed from the journal alone: typing merged into one
    // step and typed back away, undo and redo, an undo of a step made before the journal
    // began (a save in between), and a new step cutting the redo away.
    OpenFile session(false, original());
    Document& document = session.document();
    const auto type = [&](quint8 value) {
        Edit::Builder edit;
        edit.set(kLevel2, document.image().bytes().at(kLevel2), char(value));
        document.type(edit.build(), QStringLiteral("Level"), QStringLiteral("box"));
    };
    commit(*session.main, kClass2, 0x05);
    session.saved();
    type(1);
    type(2);
    type(12); // typed back to where it began: the step goes
    type(3);
    document.undo();
    document.redo();
    document.undo();
    document.undo(); // the class, saved before the journal began
    commit(*session.main, 0x20, 0x44);
    document.undo();
    commit(*session.main, 0x21, 0x45); // the redo of 0x20 is cut away
    const std::optional<Journal::Found> found = Journal::read(session.main->journal().path());
    QVERIFY(found);
    Document replayed;
    replayed.open(readFile(session.path), Release::Psx);
    replayed.restore(found->history());
    QCOMPARE(replayed.image().bytes(), document.image().bytes());
    while (replayed.history().canUndo())
        replayed.undo();
    QCOMPARE(replayed.image().bytes(), readFile(session.path));
}

void TestJournal::locks()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("MAIN.EXE"), original());
    // Another running Quarvel holds it: asked, naming its process; Cancel opens nothing.
    QProcess other;
    other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold-lock"), path});
    QVERIFY(other.waitForReadyRead(30000));
    MainWindow main(allEditors());
    {
        ModalScript script;
        script.answer(QStringLiteral("Cancel"));
        QVERIFY(!main.openPath(path, Release::Psx));
        QCOMPARE(script.seen().value(0).title, QStringLiteral("File Already Open"));
        QVERIFY2(script.seen().value(0).text.contains(QString::number(other.processId())), qPrintable(script.seen().value(0).text));
        QCOMPARE(script.seen().value(0).defaultButton, QStringLiteral("Cancel"));
        QCOMPARE(script.seen().value(0).escapeButton, QStringLiteral("Cancel"));
        QVERIFY(!main.openRelease());
    }
    {
        // Save As over it asks the same, and Cancel writes nothing.
        const QString mine = writeFile(dir, QStringLiteral("MINE.EXE"), original());
        QVERIFY(main.openPath(mine, Release::Psx));
        commit(main, 0x20, 0x44);
        ModalScript script;
        script.file(path).always(QMessageBox::Yes);
        script.answer(QStringLiteral("Cancel"));
        action(&main, "mnuFileSaveAs")->trigger();
        QVERIFY(script.finished());
        QCOMPARE(script.seen().last().title, QStringLiteral("File Already Open"));
        QCOMPARE(script.seen().last().buttonTexts, (QStringList{QStringLiteral("Save Anyway"), QStringLiteral("Cancel")}));
        QCOMPARE(readFile(path), original());
        QCOMPARE(main.imagePath(), mine);
        main.document().undo();
    }
    {
        ModalScript script;
        script.answer(QStringLiteral("Open Anyway"));
        QVERIFY(main.openPath(path, Release::Psx));
        QVERIFY(script.finished());
    }
    // Its journal is not offered while it runs; once it is gone, its lock is stale and
    // taken over without a word.
    other.kill();
    QVERIFY(other.waitForFinished(30000));
    MainWindow next(allEditors());
    QVERIFY(next.openPath(path, Release::Psx));
    QLockFile probe(Journal::lockPathFor(path));
    qint64 owner = 0;
    QVERIFY(!probe.tryLock(0) && probe.getLockInfo(&owner, nullptr, nullptr));
    QCOMPARE(owner, QCoreApplication::applicationPid());
    // This Quarvel itself is never another one: opening its own file again asks nothing.
    QVERIFY(main.openPath(path, Release::Psx));
    QVERIFY(next.openPath(path, Release::Psx));
}

int main(int argc, char* argv[])
{
    TestSupport::prepareEnvironment();
    if (argc == 3 && (qstrcmp(argv[1], "--crash") == 0 || qstrcmp(argv[1], "--hold-lock") == 0))
        return runChild(argc, argv);
    QApplication app(argc, argv);
    TestSupport::prepareApplication();
    TestJournal test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_journal.moc"
