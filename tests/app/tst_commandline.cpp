// The command line, through the built program, without a display: no QT_QPA_PLATFORM,
// no DISPLAY.
#include "core/document.h"
#include "files/example.h"
#include "files/journal.h"
#include "files/patch.h"
#include "files/safesave.h"
#include "gamefacts.h"
#include "testsupport.h"

#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace TestSupport;

namespace {

// What one run of the program gave back: its exit code and everything it wrote to standard output
// and standard error.
struct Run
{
    // Stays -1 unless the process exited normally.
    int code = -1;
    QString out;
    QString err;
};

// Runs the built program with the window-system variables removed from its environment, so it sees
// no display. It waits up to 60 seconds, then reads both streams as UTF-8.
Run quarvel(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QUARVEL_BINARY), arguments);
    if (!process.waitForFinished(60000))
        qWarning("quarvel did not finish");
    // A crash or kill gives code -1, which no test below expects, so such a run fails its
    // comparison.
    return Run{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
               QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// A PlayStation file, and the same with an item in a shop and two bytes of no field changed.
struct Pair
{
    // The folder and both files in it last as long as the Pair.
    QTemporaryDir dir;
    QString original;
    QString modified;
    QByteArray before;
    QByteArray after;
    Pair()
    {
        // Both files are 0x11E300 bytes. After the copy, after differs from before in one shop
        // byte and in the two bytes at 0x10 and 0x11.
        before = fixture(0x11E300);
        after = before;
        // diff() below shows this byte as Item 3 of Lake Jansenia.
        after[GameFacts::ShopsPsx + 5 * 4 + 2] = 0x02;
        after[0x10] = 0x7F;
        after[0x11] = 0x01;
        original = writeFile(dir, QStringLiteral("ORIGINAL.EXE"), before);
        modified = writeFile(dir, QStringLiteral("MODIFIED.EXE"), after);
    }
};

} // namespace

// Each slot runs the program as a separate process, with no window system, and checks its exit
// code, its output and the files it leaves behind.
class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void helpAndVersion();
    void wrongUsage_data();
    void wrongUsage();
    void diff();
    void diffOfFilesOfTwoLengths();
    void diffNamesTheSnesChecksum();
    void patchCreateAndApply_data();
    void patchCreateAndApply();
    void patchRefusals();
    void check();
    void diffOfAFileOfTheOtherRelease();
    void editorWithoutADisplay();
    void outputsThatAreNoFiles();
    void backupThatIsALink();
    void patchThatChangesNothing();
    void halfWrittenFileKeepsItsBackup();
    void outputThatIsAnInput();
    void fileThatCannotBeWritten();
    void fileOpenInAWindow();
    void outputTakesTheFilePermissions();
    void modCreateAndApply();
    void modConflictsAndReleases();
};

// A mod made from two files, the same mod made from a patch, and that mod applied into OUT, in
// place, and in place a second time.
void TestCommandLine::modCreateAndApply()
{
    Pair pair;
    const QString mod = pair.dir.filePath(QStringLiteral("lake.toml"));
    const Run created = quarvel({QStringLiteral("mod"), QStringLiteral("create"), pair.original, pair.modified, mod,
                                 QStringLiteral("--title"), QStringLiteral("Durandal at the lake")});
    QCOMPARE(created.code, 0);
    // Expected start of the mod: the [quarvel] table, then [base]. The CRC is written as eight
    // lowercase hex digits padded with zeros, so 0x1a2b becomes "0x00001a2b".
    const QString text = QString::fromUtf8(readFile(mod));
    // It names the original as its base, beside it: the mod opens as a document over it.
    const QString base = QStringLiteral("\n[base]\nfile = \"ORIGINAL.EXE\"\nsize = %1\ncrc32 = 0x%2\nrelease = \"PlayStation\"\n")
                             .arg(pair.before.size())
                             .arg(Patch::crc32(pair.before), 8, 16, QLatin1Char('0'));
    QVERIFY2(text.startsWith(QStringLiteral("[quarvel]\nformat = 2\nrelease = \"PlayStation\"\ntitle = \"Durandal at the lake\"\n") + base),
             qPrintable(text));
    // The shop change is written with its old and new labels, keyed by table, record and field.
    QVERIFY(text.contains(QStringLiteral("[Shops.\"Lake Jansenia\"]\n\"Item 3\" = { was = \"00 - Nothing\", now = \"02 - Durandal\" }\n")));
    // The two bytes of no field appear under their offset, as hex for both values.
    QVERIFY(text.contains(QStringLiteral("\"0x10\" = { was = \"00 00\", now = \"7F 01\" }")));
    // From a patch of the original, the same mod.
    const QString patch = pair.dir.filePath(QStringLiteral("lake.bps"));
    QCOMPARE(quarvel({QStringLiteral("patch"), QStringLiteral("create"), pair.original, pair.modified, patch}).code, 0);
    const QString fromPatch = pair.dir.filePath(QStringLiteral("patch.toml"));
    QCOMPARE(quarvel({QStringLiteral("mod"), QStringLiteral("create"), pair.original, patch, fromPatch,
                      QStringLiteral("--title"), QStringLiteral("Durandal at the lake")}).code, 0);
    // A mod made from the original and a patch of it is byte for byte the mod made from the two
    // files.
    QCOMPARE(readFile(fromPatch), readFile(mod));
    // Applied: into OUT, then in place with the backup; a second time it changes nothing.
    const QString out = pair.dir.filePath(QStringLiteral("OUT.EXE"));
    QCOMPARE(quarvel({QStringLiteral("mod"), QStringLiteral("apply"), pair.original, mod, QStringLiteral("-o"), out}).code, 0);
    QCOMPARE(readFile(out), pair.after);
    // Applying into OUT leaves the original unchanged.
    QCOMPARE(readFile(pair.original), pair.before);
    QCOMPARE(quarvel({QStringLiteral("mod"), QStringLiteral("apply"), pair.original, mod}).code, 0);
    QCOMPARE(readFile(pair.original), pair.after);
    // The in-place apply keeps the old contents in ORIGINAL.EXE.bak.
    QCOMPARE(readFile(pair.original + ".bak"), pair.before);
    const Run again = quarvel({QStringLiteral("mod"), QStringLiteral("apply"), pair.original, mod});
    QCOMPARE(again.code, 0);
    QVERIFY(again.out.contains(QStringLiteral("change nothing")));
    // The second apply changes nothing and leaves the backup from the first apply in place.
    QCOMPARE(readFile(pair.original + ".bak"), pair.before);
    // Nothing to make a mod of; wrong usage.
    QCOMPARE(quarvel({QStringLiteral("mod"), QStringLiteral("create"), pair.original, pair.original, mod}).code, 1);
    // Exit 2 is wrong usage: apply given no mod, and create given an option it does not take.
    QCOMPARE(quarvel({QStringLiteral("mod"), QStringLiteral("apply"), pair.original}).code, 2);
    QCOMPARE(quarvel({QStringLiteral("mod"), QStringLiteral("create"), pair.original, pair.modified, mod, QStringLiteral("--last-wins")}).code, 2);
}

// Two mods that set one field to different values are refused and nothing is written, unless
// --last-wins is given. Also, a PlayStation mod applied to an SNES file, with and without
// --fields-only, and a mod with errors.
void TestCommandLine::modConflictsAndReleases()
{
    Pair pair;
    const QByteArray tundra = "[\"Neutral Encounters\".Tundra]\n\"Class of Unit 2\" = ";
    // Hand-written mods in format 1, with a release and no [base].
    const QByteArray head = "[quarvel]\nformat = 1\nrelease = \"PlayStation\"\n";
    const QString knight = writeFile(pair.dir, QStringLiteral("knight.toml"), head + tundra + "\"02 - Knight\"\n");
    const QString paladin = writeFile(pair.dir, QStringLiteral("paladin.toml"), head + tundra + "\"03 - Paladin\"\n");
    const Run refused = quarvel({QStringLiteral("mod"), QStringLiteral("apply"), pair.original, knight, paladin});
    QCOMPARE(refused.code, 1);
    // The conflict names the field, then the file's present value, then each mod's value in
    // command-line order.
    QVERIFY2(refused.err.contains(QString::fromUtf8("Neutral Encounters — Tundra — Class of Unit 2: file 0x00; knight.toml 02 - Knight; paladin.toml 03 - Paladin")),
             qPrintable(refused.err));
    QCOMPARE(readFile(pair.original), pair.before);
    QCOMPARE(quarvel({QStringLiteral("mod"), QStringLiteral("apply"), pair.original, knight, paladin, QStringLiteral("--last-wins")}).code, 0);
    // With --last-wins, the mod named last decides: the byte becomes 03, Paladin's value.
    QCOMPARE(readFile(pair.original).at(0x11DF88 + 12 * 14 + 5), '\x03');
    // Other bytes of a PlayStation mod stay behind on the SNES, and only when asked.
    const QString mod = pair.dir.filePath(QStringLiteral("lake.toml"));
    QCOMPARE(quarvel({QStringLiteral("mod"), QStringLiteral("create"), pair.original, pair.modified, mod}).code, 0);
    // The .SMC name makes this an SNES file of 0x8C000 bytes.
    const QString snes = writeFile(pair.dir, QStringLiteral("GAME.SMC"), fixture(0x8C000));
    const Run foreign = quarvel({QStringLiteral("mod"), QStringLiteral("apply"), snes, mod});
    QCOMPARE(foreign.code, 1);
    // The mod from Pair carries two other bytes as well as its shop change, so the SNES apply is
    // refused and points to --fields-only.
    QVERIFY(foreign.err.contains(QStringLiteral("--fields-only")));
    // One other byte alone is refused the same way, in the singular.
    const QString one = writeFile(pair.dir, QStringLiteral("one.toml"), head + "[\"Other bytes\"]\n\"0x10\" = \"7F\"\n");
    const Run single = quarvel({QStringLiteral("mod"), QStringLiteral("apply"), snes, one});
    QCOMPARE(single.code, 1);
    QVERIFY2(single.err.contains(QStringLiteral("1 byte outside every field cannot be carried over to the SNES release")) && single.err.contains(QStringLiteral("--fields-only")),
             qPrintable(single.err));
    // The refusals left the SNES file unchanged.
    QCOMPARE(readFile(snes), fixture(0x8C000));
    QCOMPARE(quarvel({QStringLiteral("mod"), QStringLiteral("apply"), snes, mod, QStringLiteral("--fields-only")}).code, 0);
    const QByteArray ported = readFile(snes);
    // With --fields-only, only the shop change crosses over, to the same place within the SNES
    // shop table. The two other bytes are dropped.
    QCOMPARE(differences(fixture(0x8C000), ported), QVector<qint64>{GameFacts::ShopsSnes + 5 * 4 + 2});
    // A mistake: every problem on stderr, each with its place; nothing written.
    const QString bad = writeFile(pair.dir, QStringLiteral("bad.toml"), head + tundra + "\"Dragon\"\n\"Levl\" = 1\n");
    const Run mistakes = quarvel({QStringLiteral("mod"), QStringLiteral("apply"), pair.original, bad});
    QCOMPARE(mistakes.code, 1);
    QCOMPARE(mistakes.err.count(QStringLiteral("bad.toml:")), 2);
}

namespace {

// lstat, not stat: a symbolic link gives its own mode, not its target's. backupThatIsALink relies
// on this when it checks that .bak became a regular file.
mode_t modeOf(const QString& path)
{
    struct stat info{};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode;
}

} // namespace

void TestCommandLine::outputsThatAreNoFiles()
{
    // Every output that exists and is no regular file is refused with a reason, exit 1, and
    // left as it is; nothing waits for a reader of a pipe.
    Pair pair;
    const QString patch = pair.dir.filePath(QStringLiteral("mod.ips"));
    QCOMPARE(quarvel({QStringLiteral("patch"), QStringLiteral("create"), pair.original, pair.modified, patch}).code, 0);
    const QString pipe = pair.dir.filePath(QStringLiteral("pipe.ips"));
    // A named pipe. A program that opened it for writing would block until a reader came, and the
    // 60-second limit in quarvel() would then fail the run.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString mod = pair.dir.filePath(QStringLiteral("mod.toml"));
    QCOMPARE(quarvel({QStringLiteral("mod"), QStringLiteral("create"), pair.original, pair.modified, mod}).code, 0);
    // A pipe as the output of patch create, of mod apply and of patch apply; a character device;
    // and a folder.
    const QList<QStringList> runs = {
        {QStringLiteral("patch"), QStringLiteral("create"), pair.original, pair.modified, pipe},
        {QStringLiteral("mod"), QStringLiteral("apply"), pair.original, mod, QStringLiteral("-o"), pipe},
        {QStringLiteral("patch"), QStringLiteral("apply"), patch, pair.original, QStringLiteral("-o"), pipe},
        {QStringLiteral("patch"), QStringLiteral("apply"), patch, pair.original, QStringLiteral("-o"), QStringLiteral("/dev/null")},
        {QStringLiteral("patch"), QStringLiteral("apply"), patch, pair.original, QStringLiteral("-o"), pair.dir.path()},
    };
    for (const QStringList& arguments : runs) {
        const Run run = quarvel(arguments);
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(QStringLiteral("pipe")) || run.err.contains(QStringLiteral("folder")), qPrintable(run.err));
        // Output is checked too: a refusal must come before any message of success.
        QVERIFY2(run.out.isEmpty(), qPrintable(run.out)); // no word of success before the refusal
    }
    // The pipe and the device are still what they were.
    QVERIFY(S_ISFIFO(modeOf(pipe)));
    QVERIFY(S_ISCHR(modeOf(QStringLiteral("/dev/null"))));
    QCOMPARE(readFile(pair.original), pair.before);
}

void TestCommandLine::backupThatIsALink()
{
    // ORIGINAL.EXE.bak is made a symbolic link to notes.txt before patching in place.
    Pair pair;
    const QString patch = pair.dir.filePath(QStringLiteral("mod.bps"));
    QCOMPARE(quarvel({QStringLiteral("patch"), QStringLiteral("create"), pair.original, pair.modified, patch}).code, 0);
    const QString notes = writeFile(pair.dir, QStringLiteral("notes.txt"), "my notes");
    QVERIFY(QFile::link(notes, pair.original + ".bak"));
    QCOMPARE(quarvel({QStringLiteral("patch"), QStringLiteral("apply"), patch, pair.original}).code, 0);
    // The backup must not be written through the link: notes.txt keeps its text.
    QCOMPARE(readFile(notes), QByteArray("my notes"));
    // The link is replaced by a regular file holding the old contents.
    QVERIFY(S_ISREG(modeOf(pair.original + ".bak")));
    QCOMPARE(readFile(pair.original + ".bak"), pair.before);
    QCOMPARE(readFile(pair.original), pair.after);
}

void TestCommandLine::patchThatChangesNothing()
{
    // An empty IPS patch, and patches of either kind applied a second time: the file and its
    // backup as they were; OUT, when asked for, is written all the same.
    Pair pair;
    // The IPS header "PATCH" followed at once by the end marker "EOF": a patch with no records.
    const QString empty = writeFile(pair.dir, QStringLiteral("empty.ips"), "PATCHEOF");
    const Run run = quarvel({QStringLiteral("patch"), QStringLiteral("apply"), empty, pair.original});
    QCOMPARE(run.code, 0);
    QVERIFY2(run.out.contains(QStringLiteral("changes nothing")), qPrintable(run.out));
    // Nothing changed, so no backup is made.
    QVERIFY(!QFile::exists(pair.original + ".bak"));
    const QString out = pair.dir.filePath(QStringLiteral("OUT.EXE"));
    QCOMPARE(quarvel({QStringLiteral("patch"), QStringLiteral("apply"), empty, pair.original, QStringLiteral("-o"), out}).code, 0);
    // With -o the output is still written, here identical to before.
    QCOMPARE(readFile(out), pair.before);
    // Each kind starts over: the backup is removed and the original is restored from OUT, which
    // holds before.
    for (const QString& name : {QStringLiteral("mod.ips"), QStringLiteral("mod.bps")}) {
        QFile::remove(pair.original + ".bak");
        QVERIFY(QFile::remove(pair.original) && QFile::copy(pair.dir.filePath(QStringLiteral("OUT.EXE")), pair.original));
        const QString patch = pair.dir.filePath(name);
        QCOMPARE(quarvel({QStringLiteral("patch"), QStringLiteral("create"), pair.original, pair.modified, patch}).code, 0);
        QCOMPARE(quarvel({QStringLiteral("patch"), QStringLiteral("apply"), patch, pair.original}).code, 0);
        QCOMPARE(readFile(pair.original + ".bak"), pair.before);
        const Run again = quarvel({QStringLiteral("patch"), QStringLiteral("apply"), patch, pair.original});
        QCOMPARE(again.code, 0);
        // A second apply reports that the patch is applied already, and keeps both the file and
        // its first backup.
        QVERIFY2(again.out.contains(QStringLiteral("applied already")), qPrintable(again.out));
        QCOMPARE(readFile(pair.original + ".bak"), pair.before);
        QCOMPARE(readFile(pair.original), pair.after);
    }
}

void TestCommandLine::halfWrittenFileKeepsItsBackup()
{
    // A file a failed write left half-written (as the editor or an earlier command notes
    // it) keeps the backup of its last good contents when a command writes it again; once
    // another program wrote into it, it is backed up as any file.
    Pair pair;
    // broken is written as ORIGINAL.EXE, while .bak holds before, and the file is noted as
    // half-written.
    const QByteArray broken = fixture(pair.before.size(), {{0x20, 0x20}});
    writeFile(pair.dir, QStringLiteral("ORIGINAL.EXE.bak"), pair.before);
    writeFile(pair.dir, QStringLiteral("ORIGINAL.EXE"), broken);
    SafeSave::rememberHalfWritten(pair.original);
    QCOMPARE(quarvel({QStringLiteral("edit"), pair.original, QStringLiteral("Shops"), QStringLiteral("Item 3 = \"02\" where record contains \"a\"")}).code, 0);
    // The backup still holds before and was not replaced by the broken contents. The successful
    // write clears the note.
    QCOMPARE(readFile(pair.original + ".bak"), pair.before);
    QVERIFY(!SafeSave::isHalfWritten(pair.original));
    QCOMPARE(quarvel({QStringLiteral("edit"), pair.original, QStringLiteral("Shops"), QStringLiteral("Item 3 = \"03\" where record contains \"a\"")}).code, 0);
    // Now the file is ordinary, so this edit backs up its current contents over the old backup.
    QVERIFY(readFile(pair.original + ".bak") != pair.before);
    // A note made as a write began, which never ended (the program was killed): the file is
    // ours while its time is the write's, not once another program wrote it much later.
    struct stat info{};
    QCOMPARE(::stat(QFile::encodeName(pair.original).constData(), &info), 0);
    const auto noteBegun = [&](qint64 began) {
        QFile note(SafeSave::halfWrittenNote(pair.original));
        QVERIFY(QDir().mkpath(QFileInfo(note).path()) && note.open(QIODevice::WriteOnly));
        // The note's format: the file's device and inode numbers and the write's start time in
        // seconds, separated by spaces.
        note.write(QByteArray::number(qulonglong(info.st_dev)) + ' ' + QByteArray::number(qulonglong(info.st_ino)) + ' '
                   + QByteArray::number(began));
    };
    // A start time equal to the file's modification time: the note still counts.
    noteBegun(info.st_mtim.tv_sec);
    QVERIFY(SafeSave::isHalfWritten(pair.original));
    // An hour before the modification time: the file was written after the note began, so it is no
    // longer treated as half-written.
    noteBegun(info.st_mtim.tv_sec - 3600);
    QVERIFY(!SafeSave::isHalfWritten(pair.original));
    // Removes the note so it cannot reach other tests.
    SafeSave::forgetHalfWritten(pair.original);
}

void TestCommandLine::fileThatCannotBeWritten()
{
    // An immutable file is never opened for writing: the command says it cannot be written,
    // that it is as it was, and notes nothing half-written.
    Pair pair;
    // chattr +i needs the privilege and a file system that supports it. A nonzero exit skips the
    // test.
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), pair.original}) != 0)
        QSKIP("this file system keeps no immutable files");
    const Run run = quarvel({QStringLiteral("edit"), pair.original, QStringLiteral("Shops"),
                             QStringLiteral("Item 3 = \"02\" where record contains \"a\"")});
    // Cleared at once, before any check can fail, so the temporary folder can still be deleted.
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), pair.original});
    QCOMPARE(run.code, 1);
    // No mention of .bak: a file that was never written has no backup to mention.
    QVERIFY2(run.err.contains(QStringLiteral("cannot be written")) && run.err.contains(QStringLiteral("left as it was"))
                 && !run.err.contains(QStringLiteral(".bak")),
             qPrintable(run.err));
    QCOMPARE(readFile(pair.original), pair.before);
    // No half-written note is left behind.
    QVERIFY(!QFile::exists(SafeSave::halfWrittenNote(pair.original)));
}

void TestCommandLine::fileOpenInAWindow()
{
    // A window of another Quarvel has the file open: a command that only reads it works; one
    // that would write it back is refused, naming the other, and writes nothing.
    Pair pair;
    const QString mod = pair.dir.filePath(QStringLiteral("mod.toml"));
    QCOMPARE(quarvel({QStringLiteral("mod"), QStringLiteral("create"), pair.original, pair.modified, mod}).code, 0);
    // The lock's folder may not exist yet.
    QDir().mkpath(QFileInfo(Journal::lockPathFor(pair.original)).path());
    QLockFile lock(Journal::lockPathFor(pair.original));
    // tryLock(0) takes the lock at once or fails. This test process holds it, so the program's
    // message names this process's pid.
    QVERIFY(lock.tryLock(0));
    const QString out = pair.dir.filePath(QStringLiteral("OUT.EXE"));
    // Writing to another file only reads the locked one, so it is allowed.
    QCOMPARE(quarvel({QStringLiteral("mod"), QStringLiteral("apply"), pair.original, mod, QStringLiteral("-o"), out}).code, 0);
    QCOMPARE(readFile(out), pair.after);
    const Run dry = quarvel({QStringLiteral("edit"), pair.original, QStringLiteral("Shops"),
                             QStringLiteral("Item 3 = \"03\" where record contains \"Lake\""), QStringLiteral("--dry-run")});
    QCOMPARE(dry.code, 0);
    // diff only reads; its exit code 1 means the files differ.
    QCOMPARE(quarvel({QStringLiteral("diff"), pair.original, pair.modified}).code, 1);
    const Run refused = quarvel({QStringLiteral("mod"), QStringLiteral("apply"), pair.original, mod});
    QCOMPARE(refused.code, 1);
    QVERIFY2(refused.err.contains(QStringLiteral("is open in another Quarvel (process %1)").arg(QCoreApplication::applicationPid())),
             qPrintable(refused.err));
    QCOMPARE(readFile(pair.original), pair.before);
    // The refused in-place apply made no backup either.
    QVERIFY(!QFile::exists(pair.original + QStringLiteral(".bak")));
}

void TestCommandLine::outputThatIsAnInput()
{
    // A command never writes over what it reads: refused, and every input as it was.
    Pair pair;
    const QString mod = pair.dir.filePath(QStringLiteral("mod.toml"));
    QCOMPARE(quarvel({QStringLiteral("mod"), QStringLiteral("create"), pair.original, pair.modified, mod}).code, 0);
    const QByteArray modText = readFile(mod);
    const QString patch = pair.dir.filePath(QStringLiteral("mod.ips"));
    QCOMPARE(quarvel({QStringLiteral("patch"), QStringLiteral("create"), pair.original, pair.modified, patch}).code, 0);
    const QByteArray patchBytes = readFile(patch);
    // Outputs that are inputs: create written over the original, apply -o onto the mod, and apply
    // -o onto the patch. -o naming FILE itself is allowed as in place, as shown in
    // patchCreateAndApply.
    const QList<QStringList> runs = {
        {QStringLiteral("mod"), QStringLiteral("create"), pair.original, pair.modified, pair.original},
        {QStringLiteral("mod"), QStringLiteral("apply"), pair.original, mod, QStringLiteral("-o"), mod},
        {QStringLiteral("patch"), QStringLiteral("apply"), patch, pair.original, QStringLiteral("-o"), patch},
    };
    for (const QStringList& arguments : runs) {
        const Run run = quarvel(arguments);
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(QStringLiteral("is written to and read from")), qPrintable(run.err));
    }
    QCOMPARE(readFile(pair.original), pair.before);
    QCOMPARE(readFile(mod), modText);
    QCOMPARE(readFile(patch), patchBytes);
    QVERIFY(!QFile::exists(pair.original + ".bak"));
}

void TestCommandLine::outputTakesTheFilePermissions()
{
    Pair pair;
    // The original is readable and writable by its owner only.
    QCOMPARE(::chmod(QFile::encodeName(pair.original).constData(), 0600), 0);
    const QString patch = pair.dir.filePath(QStringLiteral("mod.bps"));
    QCOMPARE(quarvel({QStringLiteral("patch"), QStringLiteral("create"), pair.original, pair.modified, patch}).code, 0);
    const QString out = pair.dir.filePath(QStringLiteral("OUT.EXE"));
    QCOMPARE(quarvel({QStringLiteral("patch"), QStringLiteral("apply"), patch, pair.original, QStringLiteral("-o"), out}).code, 0);
    // The 07777 mask keeps the permission, setuid, setgid and sticky bits and drops the file-type
    // bits. Both OUT and the backup must come out as 0600.
    QCOMPARE(modeOf(out) & 07777, mode_t(0600));
    QCOMPARE(quarvel({QStringLiteral("patch"), QStringLiteral("apply"), patch, pair.original}).code, 0);
    QCOMPARE(modeOf(pair.original + ".bak") & 07777, mode_t(0600));
}

void TestCommandLine::editorWithoutADisplay()
{
    // No window system: one line and exit 1, not an abort.
    const Run run = quarvel({QStringLiteral("--example"), QStringLiteral("psx")});
    QCOMPARE(run.code, 1);
    QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
    QVERIFY(run.err.contains(QStringLiteral("no display")));
}

void TestCommandLine::diffOfAFileOfTheOtherRelease()
{
    // Compared as the release asked for, but said first: the file looks like the other one.
    QTemporaryDir dir;
    QByteArray psx = Example::image(Release::Psx);
    const QString original = writeFile(dir, QStringLiteral("MAIN.EXE"), psx);
    // One byte changed, so the two files differ.
    psx[0x10] = 0x7F;
    const QString modified = writeFile(dir, QStringLiteral("MODIFIED.EXE"), psx);
    // --snes forces the SNES release onto a PlayStation file.
    const Run run = quarvel({QStringLiteral("diff"), QStringLiteral("--snes"), original, modified});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.startsWith(QStringLiteral("quarvel: ") + original + QStringLiteral(" looks like a file of the PlayStation release")),
             qPrintable(run.err));
    // The warning comes first on standard error, yet the diff still prints and exits 1 because the
    // files differ.
    QVERIFY(!run.out.isEmpty());
    // Without an option, the .EXE names choose PlayStation and no warning is given.
    QVERIFY(quarvel({QStringLiteral("diff"), original, modified}).err.isEmpty());
}

void TestCommandLine::check()
{
    // Random bytes: the summary, the fit of each table, the findings; exit 1.
    QTemporaryDir dir;
    // 1,048,576 random bytes under an SNES name.
    const QString random = writeFile(dir, QStringLiteral("RANDOM.SMC"), randomFixture(0x100000, 11));
    const Run run = quarvel({QStringLiteral("check"), QStringLiteral("--snes"), random});
    QCOMPARE(run.code, 1);
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The first line sums up the file: no valid SNES header, its size with thousands separators,
    // and how few values fit.
    QVERIFY(lines.value(0).startsWith(QStringLiteral("An SNES image without a valid internal header, 1,048,576 bytes")));
    QVERIFY(lines.value(0).contains(QStringLiteral("Few values fit: this may not be a file of this release (")));
    // The tables in the order of the Tools menu.
    QVERIFY(lines.value(1).startsWith(QStringLiteral("Class Stats: ")));
    QVERIFY(lines.value(7).startsWith(QStringLiteral("Shops: ")));
    QVERIFY(lines.value(8).startsWith(QStringLiteral("Starting Unit Formations: ")));
    QVERIFY(lines.size() > 100);
    QVERIFY(lines.value(9).contains(QString::fromUtf8(" — ")));
    // The example of each release: clean, exit 0.
    for (const Release release : AllReleases) {
        const QString example = writeFile(dir, QStringLiteral("EXAMPLE"), Example::image(release));
        const Run clean = quarvel({QStringLiteral("check"), release == Release::Psx ? QStringLiteral("--psx") : QStringLiteral("--snes"), example});
        QCOMPARE(clean.code, 0);
        QVERIFY(clean.out.contains(QStringLiteral("(100%)")));
        // Nine lines: the summary and the eight tables, with no findings after them.
        QCOMPARE(clean.out.count(QLatin1Char('\n')), 9);
    }
    // A file of the release's kind whose values fit but one: not clean, exit 1.
    QByteArray fitting = labelledImage(false);
    // The first eight bytes become "PS-X EXE", the PlayStation executable signature.
    fitting.replace(0, 8, "PS-X EXE");
    // One shop byte is set to 0xD0, a value with no label, so this is the only finding.
    fitting[GameFacts::ShopsPsx + 5 * 14 + 2] = char(0xD0);
    const Run finding = quarvel({QStringLiteral("check"), QStringLiteral("--psx"), writeFile(dir, QStringLiteral("ONE.EXE"), fitting)});
    QCOMPARE(finding.code, 1);
    QVERIFY2(finding.out.contains(QStringLiteral("Most values fit the PlayStation tables (99%)")), qPrintable(finding.out));
    QVERIFY(finding.out.contains(QString::fromUtf8("Shops — Tundra — Item 3: 0xD0 (no label)")));
    // One byte is "1 byte".
    const Run tiny = quarvel({QStringLiteral("check"), QStringLiteral("--psx"), writeFile(dir, QStringLiteral("TINY.EXE"), "x")});
    // The size of a one-byte file is written in the singular.
    QVERIFY2(tiny.out.contains(QStringLiteral("; 1 byte,")), qPrintable(tiny.out));
    // The name tells the release, as for every other command; a name that does not is wrong
    // usage; a file that is not there is a refusal.
    QCOMPARE(quarvel({QStringLiteral("check"), random}).out, run.out);
    // "RANDOM" has no extension that tells a release, so this is wrong usage.
    QCOMPARE(quarvel({QStringLiteral("check"), writeFile(dir, QStringLiteral("RANDOM"), randomFixture(0x100000, 11))}).code, 2);
    // A missing file is a refusal, not wrong usage.
    QCOMPARE(quarvel({QStringLiteral("check"), QStringLiteral("--psx"), dir.filePath("missing")}).code, 1);
}

void TestCommandLine::helpAndVersion()
{
    const Run version = quarvel({QStringLiteral("--version")});
    QCOMPARE(version.code, 0);
    QVERIFY2(version.out.startsWith(QStringLiteral("Quarvel 5.1\nCopyright (C) 2026 The Quarvel developers. ")) && version.out.contains(QStringLiteral("MIT License")),
             qPrintable(version.out));
    const Run help = quarvel({QStringLiteral("--help")});
    QCOMPARE(help.code, 0);
    // Help goes to standard output and exits 0.
    QVERIFY(help.out.startsWith(QStringLiteral("Usage: quarvel [--psx | --snes] [FILE]")));
    QVERIFY(help.out.contains(QStringLiteral("quarvel patch apply PATCH FILE [-o OUT]")));
    QVERIFY(help.err.isEmpty());
}

void TestCommandLine::wrongUsage_data()
{
    // Each row is a command line that must fail as wrong usage.
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("unknown option") << QStringList{"--frobnicate"};
    QTest::newRow("two files") << QStringList{"a.exe", "b.exe"};
    QTest::newRow("both releases") << QStringList{"--psx", "--snes", "a.bin"};
    QTest::newRow("a release, no file") << QStringList{"--snes"};
    QTest::newRow("diff of names that tell no release") << QStringList{"diff", "a", "b"};
    QTest::newRow("diff with one file") << QStringList{"diff", "--psx", "a"};
    QTest::newRow("patch alone") << QStringList{"patch"};
    QTest::newRow("patch create, no name") << QStringList{"patch", "create", "a", "b"};
    QTest::newRow("patch create, .txt") << QStringList{"patch", "create", "a", "b", "c.txt"};
    QTest::newRow("patch apply, one file") << QStringList{"patch", "apply", "p.bps"};
    QTest::newRow("example of nothing") << QStringList{"--example", "n64"};
    QTest::newRow("help and more") << QStringList{"--help", "extra"};
    QTest::newRow("version and more") << QStringList{"--version", "x"};
    QTest::newRow("two outputs") << QStringList{"patch", "apply", "p.bps", "a.exe", "-o", "x.exe", "-o", "y.exe"};
    QTest::newRow("a base without a mod") << QStringList{"--base", "MAIN.EXE", "a.exe"};
    QTest::newRow("a mod and a file") << QStringList{"--mod", "m.toml", "a.exe"};
    QTest::newRow("a mod of a release") << QStringList{"--psx", "m.toml"};
    QTest::newRow("a base for a subcommand") << QStringList{"diff", "--base", "b.exe", "a.exe", "c.exe"};
    QTest::newRow("both releases for a subcommand") << QStringList{"mod", "apply", "--psx", "--snes", "a.exe", "m.toml"};
}

void TestCommandLine::wrongUsage()
{
    QFETCH(QStringList, arguments);
    const Run run = quarvel(arguments);
    // Exit 2, with nothing on standard output.
    QCOMPARE(run.code, 2);
    QVERIFY(run.out.isEmpty());
    // The reason, then where to read more.
    const QStringList lines = run.err.trimmed().split(QLatin1Char('\n'));
    QVERIFY2(lines.size() == 2 && lines.at(0).startsWith(QStringLiteral("quarvel: ")) && lines.at(1) == QStringLiteral("Try 'quarvel --help'."),
             qPrintable(run.err));
}

void TestCommandLine::diff()
{
    Pair pair;
    // As diff(1): 1 when the files differ, 0 when they do not.
    const Run run = quarvel({QStringLiteral("diff"), QStringLiteral("--psx"), pair.original, pair.modified});
    QCOMPARE(run.code, 1);
    // One line for each changed field, with its labels. Bytes of no field are grouped under "Other
    // bytes", with their offset and count.
    QCOMPARE(run.out, QString::fromUtf8("Shops — Lake Jansenia — Item 3: 00 - Nothing → 02 - Durandal\n"
                                        "Other bytes — 0x10 — 2 bytes: 00 00 → 7F 01\n"));
    QVERIFY(run.err.isEmpty());
    const Run same = quarvel({QStringLiteral("diff"), QStringLiteral("--psx"), pair.original, pair.original});
    QCOMPARE(same.out, QString());
    // Identical files: no output and exit 0.
    QCOMPARE(same.code, 0);
    // Without a release option the names decide; a patch stands for what it makes.
    QCOMPARE(quarvel({QStringLiteral("diff"), pair.original, pair.modified}).out, run.out);
    const QString patch = pair.dir.filePath(QStringLiteral("mod.ips"));
    QCOMPARE(quarvel({QStringLiteral("patch"), QStringLiteral("create"), pair.original, pair.modified, patch}).code, 0);
    // A patch as the second file stands for the file it would make from the first.
    QCOMPARE(quarvel({QStringLiteral("diff"), pair.original, patch}).out, run.out);
    const QString unnamed = writeFile(pair.dir, QStringLiteral("ORIGINAL.BIN"), pair.before);
    // .BIN tells no release, so this is wrong usage.
    QCOMPARE(quarvel({QStringLiteral("diff"), unnamed, pair.modified}).code, 2);
    // A byte its list shows as another item (0xC9 as "00 - Nothing") set to that item.
    QByteArray shown = pair.before;
    shown[GameFacts::ShopsPsx + 5 * 4 + 2] = char(0xC9);
    const Run alike = quarvel({QStringLiteral("diff"), QStringLiteral("--psx"),
                               writeFile(pair.dir, QStringLiteral("SHOWN.EXE"), shown), pair.original});
    // The left side shows the raw value, because 0xC9 has no label of its own.
    QCOMPARE(alike.out, QString::fromUtf8("Shops — Lake Jansenia — Item 3: 0xC9 (no label) → 00 - Nothing\n"));
}

void TestCommandLine::diffNamesTheSnesChecksum()
{
    // A level changed in the SNES example, its header's checksum following: the checksum is
    // a field of its own, not anonymous other bytes.
    QTemporaryDir dir;
    const QByteArray original = Example::image(Release::Snes);
    Document document;
    // The edit goes through a Document, which, according to the test's comment, also brings the
    // header's checksum up to date.
    document.open(original, Release::Snes);
    Edit::Builder edit;
    // Sets one byte to 40, giving the old byte and the new one.
    edit.set(GameFacts::NeutralsSnes[0] + 1, original.at(GameFacts::NeutralsSnes[0] + 1), char(40));
    document.commit(edit.build(), QStringLiteral("Level"));
    const Run run = quarvel({QStringLiteral("diff"), writeFile(dir, QStringLiteral("A.SMC"), original),
                             writeFile(dir, QStringLiteral("B.SMC"), document.image().bytes())});
    QCOMPARE(run.code, 1);
    const QStringList lines = run.out.trimmed().split(QLatin1Char('\n'));
    // Two lines: the changed field first, then the checksum, named as a field.
    QVERIFY2(lines.size() == 2, qPrintable(run.out));
    QVERIFY2(lines.at(1).startsWith(QString::fromUtf8("SNES Header — Checksum: ")), qPrintable(run.out));
}

void TestCommandLine::diffOfFilesOfTwoLengths()
{
    Pair pair;
    // The first 100 bytes of before.
    const QString shorter = writeFile(pair.dir, QStringLiteral("SHORT.EXE"), pair.before.left(100));
    const Run run = quarvel({QStringLiteral("diff"), QStringLiteral("--snes"), pair.original, shorter});
    QCOMPARE(run.code, 1);
    QVERIFY(run.out.isEmpty());
    QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
    // One line on standard error about the lengths, and no diff printed.
    QVERIFY(run.err.contains(QStringLiteral("length")));
}

void TestCommandLine::patchCreateAndApply_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("BPS") << "mod.bps";
    // Lowercase and uppercase names: the extension chooses the format either way.
    QTest::newRow("IPS") << "MOD.IPS";
}

void TestCommandLine::patchCreateAndApply()
{
    QFETCH(QString, name);
    Pair pair;
    const QString patch = pair.dir.filePath(name);
    QCOMPARE(quarvel({QStringLiteral("patch"), QStringLiteral("create"), pair.original, pair.modified, patch}).code, 0);
    // A BPS patch begins with "BPS1" and an IPS patch with "PATCH".
    QVERIFY(readFile(patch).startsWith(name.endsWith(QLatin1String("bps")) ? "BPS1" : "PATCH"));
    // Into another file, the original left alone.
    const QString out = pair.dir.filePath(QStringLiteral("OUT.EXE"));
    QCOMPARE(quarvel({QStringLiteral("patch"), QStringLiteral("apply"), patch, pair.original, QStringLiteral("-o"), out}).code, 0);
    QCOMPARE(readFile(out), pair.after);
    QCOMPARE(readFile(pair.original), pair.before);
    // In place, the old contents kept beside it.
    const Run run = quarvel({QStringLiteral("patch"), QStringLiteral("apply"), patch, pair.original});
    QCOMPARE(run.code, 0);
    QCOMPARE(readFile(pair.original), pair.after);
    QCOMPARE(readFile(pair.original + ".bak"), pair.before);
    // -o naming FILE itself is the same: in place, with its backup.
    const QString copy = writeFile(pair.dir, QStringLiteral("COPY.EXE"), pair.before);
    QCOMPARE(quarvel({QStringLiteral("patch"), QStringLiteral("apply"), patch, copy, QStringLiteral("-o"), copy}).code, 0);
    QCOMPARE(readFile(copy), pair.after);
    // The backup sits beside the copy, holding its old contents.
    QCOMPARE(readFile(copy + ".bak"), pair.before);
}

void TestCommandLine::patchRefusals()
{
    Pair pair;
    // The shape of every refusal here: exit 1, nothing on standard output, one line on standard
    // error.
    const auto oneLine = [](const Run& run) {
        return run.code == 1 && run.out.isEmpty() && run.err.count(QLatin1Char('\n')) == 1;
    };
    // Nothing to export, and no file.
    const QString none = pair.dir.filePath(QStringLiteral("none.bps"));
    const Run nothing = quarvel({QStringLiteral("patch"), QStringLiteral("create"), pair.original, pair.original, none});
    QVERIFY(oneLine(nothing));
    QVERIFY(nothing.err.contains(QStringLiteral("There are no changes to export.")));
    // Nothing to export, so no patch file is made.
    QVERIFY(!QFile::exists(none));
    // A patch made for another file: both checksums, and the file untouched.
    QByteArray other = pair.before;
    // A different first byte gives a different source checksum from pair.original.
    other[0] = 1;
    const QString wrong = writeFile(pair.dir, QStringLiteral("wrong.bps"), Patch::createBps(other, pair.after));
    const Run refused = quarvel({QStringLiteral("patch"), QStringLiteral("apply"), wrong, pair.original});
    QVERIFY2(oneLine(refused), qPrintable(refused.err));
    // The message carries two checksums of eight uppercase hex digits: the one the patch expects
    // and the file's.
    QVERIFY(refused.err.contains(QRegularExpression(QStringLiteral("[0-9A-F]{8}.*[0-9A-F]{8}"))));
    QCOMPARE(readFile(pair.original), pair.before);
    QVERIFY(!QFile::exists(pair.original + ".bak"));
    // No patch at all; a file that is missing.
    QVERIFY(oneLine(quarvel({QStringLiteral("patch"), QStringLiteral("apply"), pair.modified, pair.original})));
    QVERIFY(oneLine(quarvel({QStringLiteral("patch"), QStringLiteral("apply"), pair.dir.filePath("missing.bps"), pair.original})));
}

QUARVEL_TEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
