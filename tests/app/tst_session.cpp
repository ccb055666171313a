// The File menu's commands: Save that keeps a backup, writes in place and asks before
// replacing what another program wrote; the SNES checksum; patches exported and applied;
// recent files; files dropped on the window.
#include "app/editors.h"
#include "app/mainwindow.h"
#include "files/patch.h"
#include "files/safesave.h"
#include "history/changesmodel.h"
#include "testsupport.h"
#include "ui/messages.h"

#include <QFileDialog>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace TestSupport;

namespace {

// Stats the path and returns the result; the struct starts zeroed and the return value of stat is
// ignored, so a missing path gives st_mode 0, which fails both S_ISFIFO and S_ISREG.
struct stat statOf(const QString& path)
{
    struct stat info{};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info;
}

// A change of one byte, as an editor makes it.
void edit(OpenFile& session, qint64 offset, char value)
{
    Edit::Builder builder;
    // The current byte is read from the open image and passed along with the new value, and the
    // commit makes one history step per call. A test that edits twice therefore expects two steps
    // and two undos.
    builder.set(offset, session.image().bytes().at(offset), value);
    session.document().commit(builder.build(), QStringLiteral("Edit"));
}

// The test's own SNES checksum: every byte once, the part past the largest power of two
// repeated until it fills that power of two again.
quint16 snesSum(const QByteArray& rom)
{
    // Finds the largest power of two not above the size. For 0x18000 bytes (96 KiB), power becomes
    // 0x10000 and rest is 0x8000.
    qint64 power = 1;
    while (power * 2 <= rom.size())
        power *= 2;
    quint32 sum = 0;
    for (qint64 i = 0; i < power; ++i)
        sum += quint8(rom.at(i));
    const qint64 rest = rom.size() - power;
    if (rest > 0) {
        quint32 restSum = 0;
        for (qint64 i = power; i < rom.size(); ++i)
            restSum += quint8(rom.at(i));
        // The remainder's sum is multiplied by power / rest, which counts it as if repeated. For
        // 96 KiB that factor is 0x10000 / 0x8000 = 2. For a size that is already a power of two,
        // rest is 0 and this step is skipped.
        sum += restSum * quint32(power / rest);
    }
    // Additions wrap in 32 bits and only the low 16 bits are kept, so the result is the sum modulo
    // 0x10000.
    return quint16(sum & 0xFFFF);
}

// The file is valid only if both checks pass: the checksum and its complement add up to 0xFFFF,
// and the checksum equals the sum of everything after the copier part. Offsets in the file are
// counted from the start of the file, copier part included.
bool headerValid(const QByteArray& file, qint64 copier, qint64 header)
{
    const quint16 complement = quint8(file.at(header + 0x1C)) | quint8(file.at(header + 0x1D)) << 8;
    const quint16 checksum = quint8(file.at(header + 0x1E)) | quint8(file.at(header + 0x1F)) << 8;
    // The mid(copier) call drops the copier part before summing, so a 0x20200-byte file with
    // copier 512 is summed over 0x20000 bytes.
    return quint16(checksum + complement) == 0xFFFF && checksum == snesSum(file.mid(copier));
}

// An image with a valid internal header at `header` (a file offset).
QByteArray snesImage(qint64 size, qint64 copier, qint64 header, quint32 seed)
{
    // The same seed gives the same random bytes, so each data row builds the same image on every
    // run.
    QByteArray file = randomFixture(size, seed);
    // Writes 0x20 when the header sits 0x7FC0 bytes past the copier part and 0x21 otherwise. No
    // other test in this document reads this byte back.
    file[header + 0x15] = char(header - copier == 0x7FC0 ? 0x20 : 0x21);
    // The complement is set to FF FF and the checksum to 00 00 before summing, so these four bytes
    // add 0x1FE to the sum.
    file[header + 0x1C] = char(0xFF);
    file[header + 0x1D] = char(0xFF);
    file[header + 0x1E] = 0;
    file[header + 0x1F] = 0;
    const quint16 sum = snesSum(file.mid(copier));
    // The low byte of ~sum plus the low byte of sum is 0xFF, and the same holds for the high
    // bytes. The four bytes written here therefore still add 0x1FE, so the sum taken above stays
    // true for the finished file.
    file[header + 0x1C] = char(~sum & 0xFF);
    file[header + 0x1D] = char((~sum >> 8) & 0xFF);
    file[header + 0x1E] = char(sum & 0xFF);
    file[header + 0x1F] = char(sum >> 8);
    return file;
}

QString exportPatch(OpenFile& session, const QString& name, const QString& filter = QString())
{
    // The returned path is the one given to the save dialog. Callers that give no extension read a
    // different name, with .ips or .bps added, instead of this return value.
    const QString path = session.dir->filePath(name);
    ModalScript script;
    script.file(path);
    if (!filter.isEmpty()) {
        // The filter is chosen before the name is typed.
        QTimer::singleShot(0, [filter] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
                dialog->selectNameFilter(filter);
        });
    }
    // Triggering the action runs the whole export synchronously, dialog included. The script
    // scoped to this function must therefore outlive the trigger, which it does.
    action(session.main, "mnuFileExportPatch")->trigger();
    return path;
}

// Drives a drop through the window's own event handlers: drag-enter first, then drop, both
// carrying one local file URL.
void dropFile(MainWindow* window, const QString& path)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    // The drop is only meaningful if the window accepted the drag-enter. A failed QVERIFY returns
    // from this helper, so in that case the drop event is never sent.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
}

} // namespace

// Each slot ending in _data supplies rows to the slot of the same name without the suffix. Qt Test
// calls init before every test function, so every test starts from cleared settings.
class TestSession : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void saveKeepsABackup();
    void changedOnDiskAsks_data();
    void changedOnDiskAsks();
    void fileKeepsItsIdentity();
    void fileBecameAPipe();
    void longNameSaves();
    void readOnlyFolderSaves();
    void failuresNameTheReason();
    void snesChecksumStaysTrue_data();
    void snesChecksumStaysTrue();
    void invalidHeaderIsLeftAlone();
    void patchesExportAndApply_data();
    void patchesExportAndApply();
    void exportFormatFollowsNameOrFilter();
    void nothingToExport();
    void patchesThatChangeNothing();
    void refusedPatches_data();
    void refusedPatches();
    void recentFiles();
    void dialogsStartWhereTheirKindWasLast();
    void droppedFiles_data();
    void droppedFiles();
    void outputsThatAreNoFiles();
    void backupsThatAreLinks();
    void saveAgainAfterAFullDisk();
    void failedWriteLeavesTheFileAsItWas();
    void backupsTakeTheFilePermissions();
    void saveAsOntoAnExistingFile();
    void exportWritesTheNameAskedAbout();
    void patchResultOnAnSnesImage_data();
    void patchResultOnAnSnesImage();
};

void TestSession::outputsThatAreNoFiles()
{
    // Save As and Export Patch onto a pipe: refused at once, the pipe left as it is.
    OpenFile session(false);
    // One unsaved edit, so that Save As and Export Patch both have something to write.
    edit(session, 0x10, 0x01);
    // The first character picks the command: PIPE.EXE goes to Save As and pipe.bps goes to Export
    // Patch.
    for (const char* name : {"PIPE.EXE", "pipe.bps"}) {
        const QString pipe = session.dir->filePath(QString::fromLatin1(name));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        ModalScript script;
        // The script answers Yes to any question, so the refusal has to come from the pipe itself
        // and not from a declined replace question.
        script.file(pipe).always(QMessageBox::Yes);
        action(session.main, name[0] == 'P' ? "mnuFileSaveAs" : "mnuFileExportPatch")->trigger();
        QVERIFY2(session.messages.last().contains(QStringLiteral("pipe")), qPrintable(session.messages.last()));
        // The pipe is still a FIFO afterwards. It was neither replaced by a regular file nor
        // opened for writing.
        QVERIFY(S_ISFIFO(statOf(pipe).st_mode));
    }
    // The window keeps its original path and stays modified, so neither command counted as a save.
    QCOMPARE(session.main->imagePath(), session.path);
    QVERIFY(session.main->isWindowModified());
}

void TestSession::backupsThatAreLinks()
{
    // A link at the backup's name is replaced by the backup, never written through: not
    // into another file, not into the file itself.
    OpenFile session(false);
    const QString notes = writeFile(*session.dir, QStringLiteral("notes.txt"), "my notes");
    // The first case places a symbolic link at the backup name that points to an unrelated file.
    QVERIFY(QFile::link(notes, session.path + ".bak"));
    edit(session, 0x10, 0x01);
    // The saved() result is compared with the single edited offset.
    QCOMPARE(session.saved(), QVector<qint64>{0x10});
    QCOMPARE(readFile(notes), QByteArray("my notes"));
    QVERIFY(S_ISREG(statOf(session.path + ".bak").st_mode) && !QFileInfo(session.path + ".bak").isSymLink());
    QCOMPARE(readFile(session.path + ".bak"), session.original);

    QVERIFY(QFile::remove(session.path + ".bak"));
    // The second case uses a link that points back at the file being saved. Writing through it
    // would put the backup into the file itself.
    QVERIFY(QFile::link(session.path, session.path + ".bak"));
    // Taken before the second save, this is the first save's output, and the new backup must hold
    // exactly these bytes.
    const QByteArray before = readFile(session.path);
    edit(session, 0x11, 0x02);
    session.saved();
    QCOMPARE(readFile(session.path), session.image().bytes());
    QVERIFY(!QFileInfo(session.path + ".bak").isSymLink());
    QCOMPARE(readFile(session.path + ".bak"), before);
}

void TestSession::failedWriteLeavesTheFileAsItWas()
{
    // The write fails part-way, but the disk has room again at once: the old contents go back
    // in, the message says the file is unchanged, and the next Save backs up the good file.
    OpenFile session(false);
    edit(session, 0x10, 0x01);
    // A limit of one and a half file sizes lets the backup through whole and stops the file's own
    // write half-way.
    session.disk.fullAfter(session.original.size() + session.original.size() / 2, true);
    {
        ModalScript script;
        action(session.main, "mnuFileSave")->trigger();
    }
    // A limit of -1 lifts the limit before the checks and the next save run.
    session.disk.fullAfter(-1);
    QVERIFY2(session.messages.last().contains(QStringLiteral("unchanged on disk")), qPrintable(session.messages.last()));
    QCOMPARE(readFile(session.path), session.original);
    QVERIFY(session.main->isWindowModified());
    // A fresh script that answers nothing. Zero dialogs seen afterwards means the restored file
    // was not taken for another program's change.
    ModalScript script;
    QCOMPARE(session.saved(), QVector<qint64>{0x10});
    QCOMPARE(script.seen().size(), 0);
    // Because the failed write put the old contents back, the backup made by the successful save
    // is still the original.
    QCOMPARE(readFile(session.path + ".bak"), session.original);
}

void TestSession::saveAgainAfterAFullDisk()
{
    // The disk fills up half-way through the file: the backup holds the good contents. Once
    // there is room again, Save writes the file without calling it another program's, and
    // the backup keeps the good contents.
    OpenFile session(false);
    edit(session, 0x10, 0x01);
    // Here no second argument is given, so the half-written file stays on disk, unlike the
    // previous test.
    session.disk.fullAfter(session.original.size() + session.original.size() / 2);
    {
        ModalScript script;
        action(session.main, "mnuFileSave")->trigger();
        QVERIFY(script.seen().isEmpty());
    }
    session.disk.fullAfter(-1);
    QVERIFY2(session.messages.last().contains(QStringLiteral("No space left on device"))
                 && session.messages.last().contains(QStringLiteral(".bak")),
             qPrintable(session.messages.last()));
    QCOMPARE(readFile(session.path + ".bak"), session.original);
    // The file on disk is now partly new, which is exactly the state the backup protects against.
    QVERIFY(readFile(session.path) != session.original);
    QVERIFY(session.main->isWindowModified());
    ModalScript script;
    QCOMPARE(session.saved(), QVector<qint64>{0x10});
    QCOMPARE(script.seen().size(), 0);
    QCOMPARE(readFile(session.path + ".bak"), session.original);
    QVERIFY(!session.main->isWindowModified());
    // Opened anew (by this Quarvel or another) while it is as the failed save left it, it is
    // still our own broken copy: saved without a question, and its backup kept. Once another
    // program wrote into it, it is asked about again.
    const QByteArray good = readFile(session.path);
    // Each call does the following: makes an edit; fails a save so that the disk holds a broken
    // copy and the backup holds the previous contents; undoes the edit; and reopens the broken
    // file so the window sees it as newly opened.
    const auto failToSave = [&](qint64 at, char value) {
        const QByteArray before = readFile(session.path);
        edit(session, at, value);
        session.disk.fullAfter(session.original.size() + session.original.size() / 2);
        {
            ModalScript failed;
            action(session.main, "mnuFileSave")->trigger();
        }
        session.disk.fullAfter(-1);
        QVERIFY(readFile(session.path) != before);
        QCOMPARE(readFile(session.path + ".bak"), before);
        session.document().undo();
        QVERIFY(session.main->openPath(session.path, Release::Psx));
    };
    // After this call, the disk holds a broken copy made by this window, and the window has just
    // reopened it.
    failToSave(0x11, 0x02);
    edit(session, 0x12, 0x03);
    {
        ModalScript unasked;
        action(session.main, "mnuFileSave")->trigger();
        QCOMPARE(unasked.seen().size(), 0);
    }
    // The backup still holds the good contents. It was not replaced by the broken copy the save
    // overwrote.
    QCOMPARE(readFile(session.path + ".bak"), good);
    // The undo and save put the disk back to a consistent state before the second round.
    session.document().undo();
    session.saved();
    failToSave(0x13, 0x04);
    // Starting from the broken copy, one byte changes as if another program had written it. This
    // must bring back the changed-on-disk question.
    QByteArray other = readFile(session.path);
    other[0x300] = 0x44;
    writeFile(*session.dir, QFileInfo(session.path).fileName(), other);
    edit(session, 0x12, 0x03);
    ModalScript asked;
    asked.answer(QStringLiteral("Cancel"));
    action(session.main, "mnuFileSave")->trigger();
    QVERIFY(asked.finished());
    QVERIFY(asked.seen().value(0).text.contains(QStringLiteral("changed by another program")));
}

void TestSession::backupsTakeTheFilePermissions()
{
    OpenFile session(false);
    const QByteArray path = QFile::encodeName(session.path);
    // Permissions are set before the first save so that a fresh backup has something to copy.
    QCOMPARE(::chmod(path.constData(), 0600), 0);
    edit(session, 0x10, 0x01);
    session.saved();
    // Masking with 07777 keeps only the permission bits and drops the file-type bits of st_mode.
    QCOMPARE(statOf(session.path + ".bak").st_mode & 07777, mode_t(0600));
    // A read-only backup is replaced by one with the file's permissions.
    QCOMPARE(::chmod((path + ".bak").constData(), 0444), 0);
    // The file's mode changes to 0640, so a backup that kept its old 0444 would fail the check
    // below.
    QCOMPARE(::chmod(path.constData(), 0640), 0);
    const QByteArray before = readFile(session.path);
    edit(session, 0x11, 0x02);
    session.saved();
    QCOMPARE(statOf(session.path + ".bak").st_mode & 07777, mode_t(0640));
    QCOMPARE(readFile(session.path + ".bak"), before);
}

void TestSession::saveAsOntoAnExistingFile()
{
    // Written in place, after its backup, as Save writes: the file keeps its identity.
    OpenFile session(false);
    const QByteArray other = fixture(session.original.size(), {{0x20, 0x20}});
    const QString target = writeFile(*session.dir, QStringLiteral("OTHER.EXE"), other);
    const QString link = session.dir->filePath(QStringLiteral("LINKED.EXE"));
    // A hard link to the target. Reading the new bytes through it proves that the target was
    // written in place and not replaced.
    QCOMPARE(::link(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
    const ino_t inode = statOf(target).st_ino;
    edit(session, 0x10, 0x01);
    ModalScript script;
    script.file(target).always(QMessageBox::Yes);
    action(session.main, "mnuFileSaveAs")->trigger();
    QCOMPARE(session.main->imagePath(), target);
    QCOMPARE(readFile(link), session.image().bytes());
    QCOMPARE(statOf(target).st_ino, inode);
    // The target's earlier contents become its backup, exactly as Save would have done.
    QCOMPARE(readFile(target + ".bak"), other);
    // Save As leaves the file it came from untouched on disk.
    QCOMPARE(readFile(session.path), session.original);
}

void TestSession::exportWritesTheNameAskedAbout()
{
    // A name with an extension of no patch format, with the BPS filter: the question names
    // that file, and that file is written.
    OpenFile session(false);
    edit(session, 0x10, 0x01);
    const QString text = writeFile(*session.dir, QStringLiteral("out.txt"), "old");
    ModalScript script;
    // The file dialog is answered first and the replace question second, so seen() index 0 is the
    // dialog and index 1 is the question.
    script.file(text).button(QMessageBox::Yes);
    action(session.main, "mnuFileExportPatch")->trigger();
    QVERIFY(script.finished());
    QVERIFY(script.seen().value(1).text.contains(QStringLiteral("out.txt")));
    // The file starts with BPS1, so it was written with the BPS format even though its name ends
    // in .txt.
    QVERIFY(readFile(text).startsWith("BPS1"));
    QVERIFY(!QFile::exists(text + ".bps"));
    // Declined, nothing is written.
    const QByteArray written = readFile(text);
    edit(session, 0x11, 0x02);
    ModalScript declined;
    // After the No, the script answers the next file dialog with an empty name, which ends the
    // export.
    declined.file(text).button(QMessageBox::No).file(QString());
    action(session.main, "mnuFileExportPatch")->trigger();
    QCOMPARE(readFile(text), written);
    QVERIFY(!QFile::exists(text + ".bps"));
}

void TestSession::patchResultOnAnSnesImage_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("BPS made without fixing the checksum") << "bps";
    QTest::newRow("IPS that writes the checksum itself") << "ips with checksum";
    QTest::newRow("IPS that leaves the checksum alone") << "ips";
    QTest::newRow("IPS that writes the checksum as it is") << "ips with the same checksum";
}

void TestSession::patchResultOnAnSnesImage()
{
    // A patch's result is what the patch says; only one that leaves the checksum alone
    // has it follow.
    QFETCH(QString, kind);
    // A 512 KiB image with no copier part and a valid header at 0x7FC0.
    const QByteArray original = snesImage(0x80000, 0, 0x7FC0, 31);
    OpenFile session(true, original);
    QByteArray target = original;
    // Flipping one byte outside the header is the patch's real change.
    target[0x100] = char(~target.at(0x100));
    if (kind == QLatin1String("ips with checksum"))
        target.replace(0x7FC0 + 0x1C, 4, QByteArray("\x12\x34\x56\x78", 4));
    QByteArray patch;
    QString error;
    if (kind == QLatin1String("bps")) {
        patch = Patch::createBps(original, target);
    } else if (kind == QLatin1String("ips with the same checksum")) {
        // Its records write the byte and the four checksum bytes the file has already.
        patch = QByteArray("PATCH") + QByteArray::fromHex("0001000001") + target.mid(0x100, 1)
                + QByteArray::fromHex("007FDC0004") + original.mid(0x7FDC, 4) + "EOF";
    } else {
        // Only the plain IPS case and the case that writes its own checksum bytes reach this
        // point. The second differs from the first only in those four bytes of its target.
        QVERIFY(Patch::createIps(original, target, &patch, &error));
    }
    // The extension matches the kind: mod.bps for BPS and mod.ips for every IPS case.
    const QString path = writeFile(*session.dir, kind.startsWith(QLatin1String("bps")) ? QStringLiteral("mod.bps") : QStringLiteral("mod.ips"), patch);
    // The same patch is applied twice. The second application must not add a step, so the history
    // counts one.
    for (int time = 0; time < 2; ++time) {
        ModalScript script;
        script.file(path);
        action(session.main, "mnuFileApplyPatch")->trigger();
    }
    QCOMPARE(session.document().history().count(), 1);
    if (kind == QLatin1String("ips")) {
        // Only the IPS that leaves the checksum alone has it recomputed. The result is a valid
        // header, and exactly four bytes differ from the target: the complement and checksum.
        QVERIFY(headerValid(session.image().bytes(), 0, 0x7FC0));
        QCOMPARE(differences(session.image().bytes(), target).size(), 4);
    } else {
        QCOMPARE(session.image().bytes(), target);
    }
    if (kind == QLatin1String("bps"))
        QVERIFY2(session.messages.last().contains(QStringLiteral("applied already")), qPrintable(session.messages.last()));
}

void TestSession::init()
{
    // Clears the application's stored settings, so recent files and the folders last used do not
    // carry over from one test to the next.
    QSettings(QStringLiteral("Quarvel"), QStringLiteral("Quarvel")).clear();
}

void TestSession::saveKeepsABackup()
{
    OpenFile session(false);
    edit(session, 0x100, 0x11);
    QCOMPARE(session.saved(), QVector<qint64>{0x100});
    QCOMPARE(readFile(session.path + ".bak"), session.original);
    QVERIFY(!session.main->isWindowModified());
    // The next save keeps what the last one wrote.
    const QByteArray first = readFile(session.path);
    edit(session, 0x101, 0x22);
    session.saved();
    // The second backup holds what the first save wrote, not the file as first opened.
    QCOMPARE(readFile(session.path + ".bak"), first);
    QCOMPARE(session.messages.last(), QStringLiteral("File has been saved."));
}

void TestSession::changedOnDiskAsks_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("overwrite");
    // There are four kinds of change and two answers each, so eight rows in all.
    for (const char* change : {"changed", "shortened", "lengthened", "deleted"})
        for (const bool overwrite : {false, true})
            QTest::addRow("%s, %s", change, overwrite ? "Overwrite" : "Cancel") << change << overwrite;
}

void TestSession::changedOnDiskAsks()
{
    QFETCH(QString, change);
    QFETCH(bool, overwrite);
    OpenFile session(true);
    edit(session, 0x200, 0x33);
    // Another program, or another Quarvel, changes the file meanwhile.
    QByteArray other = session.original;
    if (change == QLatin1String("changed")) {
        other[0x300] = 0x44;
        // The file is written under the session's own name, over the file the window has open.
        writeFile(*session.dir, QStringLiteral("GAME.SMC"), other);
    } else if (change == QLatin1String("shortened")) {
        other.truncate(100);
        writeFile(*session.dir, QStringLiteral("GAME.SMC"), other);
    } else if (change == QLatin1String("lengthened")) {
        other += QByteArray(100, 'x');
        writeFile(*session.dir, QStringLiteral("GAME.SMC"), other);
    } else {
        // The deleted case removes the file, so the question speaks of deletion instead.
        QVERIFY(QFile::remove(session.path));
    }
    ModalScript script;
    script.answer(overwrite ? QStringLiteral("Overwrite") : QStringLiteral("Cancel"));
    action(session.main, "mnuFileSave")->trigger();
    QVERIFY(script.finished());
    QCOMPARE(script.unexpected(), 0);
    const SeenDialog question = script.seen().value(0);
    QCOMPARE(question.icon, QMessageBox::Question);
    QVERIFY2(question.text.contains(change == QLatin1String("deleted") ? QStringLiteral("deleted") : QStringLiteral("changed by another program")),
             qPrintable(question.text));
    // The question offers exactly two buttons, Overwrite and Cancel.
    QCOMPARE(question.buttonTexts.size(), 2);
    if (overwrite) {
        QCOMPARE(readFile(session.path), session.image().bytes());
        QVERIFY(!session.main->isWindowModified());
    } else {
        // After Cancel, nothing is recreated or written. A deleted file stays gone, and another
        // program's bytes stay as they are.
        QCOMPARE(QFile::exists(session.path), change != QLatin1String("deleted"));
        if (change != QLatin1String("deleted"))
            QCOMPARE(readFile(session.path), other);
        QVERIFY(session.main->isWindowModified());
        // The edit stays in the image, so a later Save can still write it.
        QCOMPARE(session.image().byteAt(0x200), 0x33);
    }
}

void TestSession::fileKeepsItsIdentity()
{
    OpenFile session(false);
    const QByteArray path = QFile::encodeName(session.path);
    const QString link = session.dir->filePath(QStringLiteral("LINKED.EXE"));
    // A hard link, so that a save which replaced the file would leave this name holding the old
    // bytes.
    QCOMPARE(::link(path.constData(), QFile::encodeName(link).constData()), 0);
    QCOMPARE(::chmod(path.constData(), 0640), 0);
    const bool root = ::geteuid() == 0;
    // Only root may hand the file to another owner and group, so the ownership part is checked for
    // real only when running as root.
    if (root)
        QCOMPARE(::chown(path.constData(), 1234, 2345), 0);
    // File systems without user attributes refuse this call, and the check further down is then
    // skipped.
    const bool attributes = ::setxattr(path.constData(), "user.quarvel", "kept", 4, 0) == 0;
    const struct stat before = statOf(session.path);

    edit(session, 0x10, 0x55);
    QCOMPARE(session.saved(), QVector<qint64>{0x10});
    // Both names are the one file, with the new bytes, its owner, mode and attributes.
    QCOMPARE(readFile(link), session.image().bytes());
    const struct stat after = statOf(session.path);
    QCOMPARE(after.st_ino, before.st_ino);
    // A link count of 2 means both names still point to the same inode.
    QCOMPARE(after.st_nlink, nlink_t(2));
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    if (attributes) {
        char value[16] = {};
        QCOMPARE(::getxattr(path.constData(), "user.quarvel", value, sizeof value), ssize_t(4));
        QCOMPARE(QByteArray(value, 4), QByteArray("kept"));
    } else {
        qInfo("this file system keeps no user attributes; their part is not checked");
    }
}

void TestSession::fileBecameAPipe()
{
    // Another program put a pipe where the file was: Save refuses at once, and the backup
    // of an earlier save stays as it is.
    OpenFile session(false);
    edit(session, 0x10, 0x01);
    session.saved();
    const QByteArray backup = readFile(session.path + ".bak");
    edit(session, 0x11, 0x02);
    // The regular file is swapped for a FIFO under the same name, as another program could do
    // between saves.
    QVERIFY(QFile::remove(session.path));
    QCOMPARE(::mkfifo(QFile::encodeName(session.path).constData(), 0600), 0);
    // No script is set up here. The refusal is expected to arrive as a message only.
    action(session.main, "mnuFileSave")->trigger();
    QVERIFY(session.messages.last().contains(QStringLiteral("no longer a file")));
    QCOMPARE(readFile(session.path + ".bak"), backup);
    QVERIFY(session.main->isWindowModified());
}

void TestSession::longNameSaves()
{
    // A name of 255 bytes, the most a file system takes: the file saves in place. Its
    // backup's name would be too long, and the question says so.
    QTemporaryDir dir;
    // The name is 251 + 4 = 255 characters. Adding .bak would make it 259, past the limit, so only
    // the backup fails.
    const QString name = QString(251, QLatin1Char('M')) + QStringLiteral(".EXE");
    const QString path = writeFile(dir, name, fixture(0x11E300));
    MainWindow main(allEditors());
    // Messages are passed to a callback that ignores them.
    const Messages::Recorder recorder(&main, [](const Messages::Shown&) {});
    QVERIFY(main.openPath(path, Release::Psx));
    // The image is changed directly, not through a history step, and the window must still count
    // as modified.
    poke(main.image(), 0x20, 0x66);
    ModalScript script;
    script.answer(QStringLiteral("Save Without Backup"));
    action(&main, "mnuFileSave")->trigger();
    QVERIFY(script.finished());
    QVERIFY(script.seen().value(0).informativeText.contains(QStringLiteral("File name too long")));
    QCOMPARE(readFile(path).at(0x20), '\x66');
    QVERIFY(!main.isWindowModified());
}

void TestSession::readOnlyFolderSaves()
{
    OpenFile session(true);
    // Removing write permission from the folder blocks creating the backup there, but the file
    // itself can still be written.
    QVERIFY(QFile::setPermissions(session.dir->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    edit(session, 0x40, 0x12);
    ModalScript script;
    // Only root may write a backup into a folder it cannot write.
    if (::geteuid() != 0)
        script.answer(QStringLiteral("Save Without Backup"));
    QCOMPARE(session.saved(), QVector<qint64>{0x40});
    QVERIFY(script.finished());
    if (::geteuid() != 0)
        QVERIFY(script.seen().value(0).informativeText.contains(QStringLiteral("Permission denied")));
    // Write permission is restored so that QTemporaryDir can delete the folder at the end.
    QFile::setPermissions(session.dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestSession::failuresNameTheReason()
{
    // The folder goes: the question, then the system's reason, and the changes stay.
    OpenFile session(false);
    QDir(session.dir->path()).mkdir(QStringLiteral("game"));
    const QString path = writeFile(*session.dir, QStringLiteral("game/MAIN.EXE"), session.original);
    QVERIFY(session.main->openPath(path, Release::Psx));
    edit(session, 0x10, 0x01);
    // With the folder gone, Save first asks about the missing file. After Overwrite, the write
    // fails with the system's ENOENT text.
    QVERIFY(QDir(session.dir->filePath(QStringLiteral("game"))).removeRecursively());
    ModalScript script;
    script.answer(QStringLiteral("Overwrite"));
    action(session.main, "mnuFileSave")->trigger();
    QVERIFY(script.finished());
    QVERIFY2(session.messages.last().contains(QStringLiteral("No such file or directory")), qPrintable(session.messages.last()));
    QVERIFY(!session.messages.last().contains(QStringLiteral("Unknown error")));
    QVERIFY(session.main->isWindowModified());

    // A file the user marked read-only is never written.
    const QString locked = writeFile(*session.dir, QStringLiteral("LOCKED.EXE"), session.original);
    QVERIFY(session.main->openPath(locked, Release::Psx));
    edit(session, 0x10, 0x01);
    // The file is made read-only after the edit, so the refusal happens at save time.
    QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner));
    action(session.main, "mnuFileSave")->trigger();
    QVERIFY(session.messages.last().contains(QStringLiteral("read-only")));
    QCOMPARE(readFile(locked), session.original);
    // No backup is made either, so the refusal comes before any file is touched.
    QVERIFY(!QFile::exists(locked + ".bak"));
}

void TestSession::snesChecksumStaysTrue_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("copier");
    QTest::addColumn<qint64>("header");
    QTest::newRow("LoROM") << qint64(0x20000) << qint64(0) << qint64(0x7FC0);
    // A 512-byte copier part moves the header by 0x200: 0x7FC0 becomes 0x81C0.
    QTest::newRow("LoROM, copier header") << qint64(0x20200) << qint64(512) << qint64(0x81C0);
    QTest::newRow("HiROM") << qint64(0x20000) << qint64(0) << qint64(0xFFC0);
    // With the same shift, 0xFFC0 becomes 0x101C0.
    QTest::newRow("HiROM, copier header") << qint64(0x20200) << qint64(512) << qint64(0x101C0);
    // At 0x18000 bytes the size is not a power of two. The last 0x8000 bytes count twice in the
    // sum.
    QTest::newRow("LoROM, 96 KiB") << qint64(0x18000) << qint64(0) << qint64(0x7FC0);
}

void TestSession::snesChecksumStaysTrue()
{
    QFETCH(qint64, size);
    QFETCH(qint64, copier);
    QFETCH(qint64, header);
    const QByteArray file = snesImage(size, copier, header, 5);
    QVERIFY(headerValid(file, copier, header));
    OpenFile session(true, file);
    // The model lists the image's changes as labelled rows. It is used below to see how the
    // checksum bytes are reported.
    ChangesModel changes(session.image(), Release::Snes);
    edit(session, 0x1234, char(~file.at(0x1234)));
    // The last byte of the file. In the 96 KiB row it lies in the repeated part, so its change
    // counts twice in the checksum.
    edit(session, size - 1, char(~file.at(size - 1)));
    // The checksum follows each edit, in the same step.
    QVERIFY(headerValid(session.image().bytes(), copier, header));
    // There are two steps for two edits. The checksum update does not add steps of its own.
    QCOMPARE(session.document().history().count(), 2);
    session.saved();
    const QByteArray saved = readFile(session.path);
    QVERIFY(headerValid(saved, copier, header));
    QCOMPARE(saved, session.image().bytes());
    // The checksum bytes changed like any other byte that belongs to no field.
    QCOMPARE(changes.data(changes.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("Other bytes"));
    // Undone, the image is the file as opened, checksum and all.
    session.document().undo();
    session.document().undo();
    QCOMPARE(session.image().bytes(), file);
    // With every step undone, the model has no rows left.
    QCOMPARE(changes.rowCount(), 0);
}

void TestSession::invalidHeaderIsLeftAlone()
{
    QByteArray file = snesImage(0x20000, 0, 0x7FC0, 6);
    // Flipping the low bit of the checksum's low byte breaks checksum + complement == 0xFFFF.
    file[0x7FC0 + 0x1E] = char(file.at(0x7FC0 + 0x1E) ^ 1); // no longer valid
    OpenFile session(true, file);
    edit(session, 0x1234, char(~file.at(0x1234)));
    // Only the edited byte changed on disk, so the invalid checksum was not rewritten.
    QCOMPARE(session.saved(), QVector<qint64>{0x1234});
}

void TestSession::patchesExportAndApply_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("BPS") << "mod.bps";
    QTest::newRow("IPS") << "mod.ips";
}

void TestSession::patchesExportAndApply()
{
    QFETCH(QString, name);
    OpenFile session(false);
    // The offsets include two adjacent bytes, the first byte and 0x11E2FF, so the patch has to
    // handle both neighbouring runs and the file's edges.
    for (const qint64 offset : {qint64(0), qint64(0x1000), qint64(0x1001), qint64(0x11E2FF)})
        edit(session, offset, 0x5A);
    const QByteArray modified = session.image().bytes();
    const QString path = exportPatch(session, name);
    const QByteArray patch = readFile(path);
    QVERIFY(patch.startsWith(name.endsWith(QLatin1String(".bps")) ? "BPS1" : "PATCH"));
    QByteArray applied;
    QString error;
    // The exported patch is checked by applying it to the original outside the window.
    QVERIFY2(Patch::apply(patch, session.original, &applied, &error), qPrintable(error));
    QCOMPARE(applied, modified);

    // Through the menu, on the file as it was: one step that Undo takes back.
    OpenFile other(false);
    {
        ModalScript script;
        script.file(path);
        action(other.main, "mnuFileApplyPatch")->trigger();
        QVERIFY(script.finished());
        QCOMPARE(script.seen().value(0).objectName, QStringLiteral("dlgPatch"));
        QCOMPARE(script.seen().value(0).nameFilters, (QStringList{"Patches (*.bps *.ips)", "All files (*)"}));
    }
    QCOMPARE(other.image().bytes(), modified);
    // The undo text names the patch file.
    QCOMPARE(action(other.main, "mnuEditUndo")->text(), QStringLiteral("&Undo Apply patch ") + name);
    other.document().undo();
    QCOMPARE(other.image().bytes(), other.original);
}

void TestSession::exportFormatFollowsNameOrFilter()
{
    OpenFile session(false);
    edit(session, 0x10, 0x01);
    // A typed .ips extension wins over the chosen BPS filter.
    QVERIFY(readFile(exportPatch(session, QStringLiteral("typed.ips"), QStringLiteral("BPS patch (*.bps)"))).startsWith("PATCH"));
    // A name with no extension takes the extension of the chosen filter.
    exportPatch(session, QStringLiteral("plain"), QStringLiteral("IPS patch (*.ips)"));
    QVERIFY(readFile(session.dir->filePath(QStringLiteral("plain.ips"))).startsWith("PATCH"));
    // With no filter chosen and no extension, the export is a BPS file named other.bps.
    exportPatch(session, QStringLiteral("other"));
    QVERIFY(readFile(session.dir->filePath(QStringLiteral("other.bps"))).startsWith("BPS1"));
    // A plain name whose file exists: Qt asks before replacing it.
    const QByteArray before = readFile(session.dir->filePath(QStringLiteral("other.bps")));
    edit(session, 0x11, 0x02);
    ModalScript script;
    // Typing other again finds other.bps existing. The replace question at index 1 names the full
    // file.
    script.file(session.dir->filePath(QStringLiteral("other"))).button(QMessageBox::Yes);
    action(session.main, "mnuFileExportPatch")->trigger();
    QVERIFY(script.finished());
    QVERIFY(script.seen().value(1).text.contains(QStringLiteral("other.bps")));
    QVERIFY(readFile(session.dir->filePath(QStringLiteral("other.bps"))) != before);
}

void TestSession::nothingToExport()
{
    OpenFile session(true);
    ModalScript script;
    action(session.main, "mnuFileExportPatch")->trigger();
    // With no changes, the file dialog is not opened at all.
    QVERIFY(script.seen().isEmpty());
    QCOMPARE(session.messages.last(), QStringLiteral("There are no changes to export."));
}

void TestSession::patchesThatChangeNothing()
{
    OpenFile session(false);
    QByteArray modified = session.original;
    modified[0x50] = 0x09;
    // A patch applied twice: the second time it says so.
    const QString path = writeFile(*session.dir, QStringLiteral("twice.bps"), Patch::createBps(session.original, modified));
    for (int i = 0; i < 2; ++i) {
        ModalScript script;
        script.file(path);
        action(session.main, "mnuFileApplyPatch")->trigger();
    }
    QCOMPARE(session.image().bytes(), modified);
    QVERIFY2(session.messages.last().contains(QStringLiteral("applied already")), qPrintable(session.messages.last()));
    // An IPS patch that writes what is there already: no step, and a word.
    QByteArray ips("PATCH");
    // One IPS record: 3-byte offset 0x50, 2-byte size 1, and the byte 09 that the first patch
    // already wrote.
    ips += QByteArray::fromHex("000050" "0001" "09") + "EOF";
    const QString same = writeFile(*session.dir, QStringLiteral("same.ips"), ips);
    ModalScript script;
    script.file(same);
    action(session.main, "mnuFileApplyPatch")->trigger();
    // The count is still one, the single BPS step. The no-op IPS added nothing.
    QCOMPARE(session.document().history().count(), 1);
    QVERIFY(session.messages.last().contains(QStringLiteral("changes nothing")));
}

void TestSession::refusedPatches_data()
{
    QTest::addColumn<QByteArray>("patch");
    QTest::addColumn<QString>("says");
    const QByteArray source = fixture(0x11E300);
    QByteArray otherSource = source;
    // Changing one byte of the source gives a patch made for a file that differs from the
    // session's, so the source check fails.
    otherSource[5] = 1;
    QByteArray target = otherSource;
    target[6] = 2;
    QTest::newRow("another source") << Patch::createBps(otherSource, target)
                                    << QStringLiteral("%1").arg(quint32(0), 0, 16); // filled in below
    QTest::newRow("no patch") << QByteArray("hello, this is not a patch") << QStringLiteral("neither");
    QByteArray ips("PATCH");
    // The record writes two bytes starting at 0x11E2FF, the second at 0x11E300, which is past a
    // 0x11E300-byte file.
    ips += QByteArray::fromHex("11E2FF" "0002" "0102") + "EOF"; // one byte past the end
    QTest::newRow("past the end") << ips << QStringLiteral("past the end");
}

void TestSession::refusedPatches()
{
    QFETCH(QByteArray, patch);
    QFETCH(QString, says);
    OpenFile session(false);
    // Every row is saved as bad.bps whatever it contains.
    const QString path = writeFile(*session.dir, QStringLiteral("bad.bps"), patch);
    ModalScript script;
    script.file(path);
    action(session.main, "mnuFileApplyPatch")->trigger();
    QCOMPARE(session.image().bytes(), session.original);
    QVERIFY(!session.document().history().canUndo());
    // Because no earlier message is shown in this test, the first message is the refusal.
    const QString message = session.messages.value(0);
    if (QByteArray(QTest::currentDataTag()) == "another source") {
        // Both checksums, the patch's and the file's.
        QVERIFY2(message.count(QRegularExpression(QStringLiteral("[0-9A-F]{8}"))) >= 2, qPrintable(message));
    } else {
        QVERIFY2(message.contains(says), qPrintable(message));
    }
}

void TestSession::recentFiles()
{
    QTemporaryDir dir;
    const QString psx = writeFile(dir, QStringLiteral("MAIN.EXE"), fixture(64));
    const QString snes = writeFile(dir, QStringLiteral("GAME.SMC"), fixture(32));
    const QString gone = writeFile(dir, QStringLiteral("GONE.SMC"), fixture(16));
    MainWindow main(allEditors());
    QStringList messages;
    const Messages::Recorder recorder(&main, [&](const Messages::Shown& shown) { messages << shown.text; });
    // The list is read as the File menu opens.
    emit main.findChild<QMenu*>(QStringLiteral("mnuFile"))->aboutToShow();
    auto* recent = main.findChild<QMenu*>(QStringLiteral("mnuFileRecent"));
    // With the list empty, the Recent submenu is disabled.
    QVERIFY(!recent->menuAction()->isEnabled());
    QVERIFY(main.openPath(gone, Release::Snes));
    QVERIFY(main.openPath(psx, Release::Psx));
    QVERIFY(main.openPath(snes, Release::Snes));
    emit recent->aboutToShow();
    const auto texts = [&] {
        QStringList list;
        for (QAction* item : recent->actions())
            list << QString(item->text()).remove(QLatin1Char('&')); // the mnemonic marker
        return list;
    };
    // The list is ordered newest first. Each entry carries the release it was opened as.
    QCOMPARE(texts(), (QStringList{"GAME.SMC (SNES)", "MAIN.EXE (PlayStation)", "GONE.SMC (SNES)"}));
    // Choosing one opens it as the release it was opened as.
    recent->actions().at(1)->trigger();
    QCOMPARE(main.imagePath(), QFileInfo(psx).absoluteFilePath());
    QCOMPARE(releaseTag(main), QStringLiteral("PSX"));
    emit recent->aboutToShow();
    QCOMPARE(texts().first(), QStringLiteral("MAIN.EXE (PlayStation)"));
    // A file gone from disk: the open error, and it leaves the list.
    QVERIFY(QFile::remove(gone));
    // Index 2 is now GONE.SMC, which was removed from disk just before.
    recent->actions().at(2)->trigger();
    QVERIFY(messages.last().contains(QStringLiteral("GONE.SMC")));
    emit recent->aboutToShow();
    QCOMPARE(texts(), (QStringList{"MAIN.EXE (PlayStation)", "GAME.SMC (SNES)"}));
    // At most eight, newest first; the open dialog starts where the last file came from.
    for (int i = 0; i < 9; ++i)
        QVERIFY(main.openPath(writeFile(dir, QStringLiteral("F%1.SMC").arg(i), fixture(8)), Release::Snes));
    emit recent->aboutToShow();
    QCOMPARE(texts().size(), 8);
    QCOMPARE(texts().first(), QStringLiteral("F8.SMC (SNES)"));
    ModalScript script;
    // An empty answer cancels the dialog. Only its starting folder is checked.
    script.file(QString());
    action(&main, "mnuFileOpen")->trigger();
    QCOMPARE(script.seen().value(0).directory, QFileInfo(dir.path()).absoluteFilePath());
    // The open file itself: nothing happens, its editors stay; once another program changed
    // it, a question offers to reload it.
    main.showWindow(QStringLiteral("frmShopsSNES"));
    QVERIFY(poke(main.image(), 2, 0x44));
    emit recent->aboutToShow();
    // Index 0 is F8.SMC, the file already open with an unsaved change.
    recent->actions().at(0)->trigger();
    QVERIFY(main.windows().find(QStringLiteral("frmShopsSNES")));
    QCOMPARE(main.image().byteAt(2), 0x44);
    writeFile(dir, QStringLiteral("F8.SMC"), fixture(8, {{3, 0x55}}));
    ModalScript reload;
    // Reload is answered, then Discard for the unsaved change. The change at byte 2 is dropped,
    // and the new byte at 3 is read.
    reload.answer(QStringLiteral("Reload")).button(QMessageBox::Discard);
    recent->actions().at(0)->trigger();
    QVERIFY(reload.finished());
    QCOMPARE(main.image().byteAt(3), 0x55);
    QCOMPARE(main.image().byteAt(2), 0x00);
}

void TestSession::dialogsStartWhereTheirKindWasLast()
{
    // The CSV import starts where the export wrote; patches and mods where they were last.
    OpenFile session(false);
    QTemporaryDir csv;
    {
        ModalScript script;
        // The export writes into this folder, and the import is then expected to start there.
        script.file(csv.path());
        action(session.main, "mnuFileExportCsv")->trigger();
    }
    ModalScript script;
    // Both answers are empty. The first cancels the CSV import, and the second cancels the later
    // Apply Patch, since this script is still alive.
    script.file(QString()).file(QString());
    action(session.main, "mnuFileImportCsv")->trigger();
    QCOMPARE(script.seen().value(0).directory, QFileInfo(csv.path()).absoluteFilePath());
    QTemporaryDir patches;
    // PATCH followed by EOF is an IPS file with no records.
    const QString patch = writeFile(patches, QStringLiteral("x.ips"), QByteArray("PATCHEOF"));
    {
        ModalScript apply;
        apply.file(patch);
        action(session.main, "mnuFileApplyPatch")->trigger();
    }
    action(session.main, "mnuFileApplyPatch")->trigger();
    // Index 1 is the second Apply Patch dialog, which starts in the folder the patch came from.
    QCOMPARE(script.seen().value(1).directory, QFileInfo(patches.path()).absoluteFilePath());
}

void TestSession::droppedFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("release");
    QTest::newRow(".exe") << "main.exe" << QString() << "PSX";
    QTest::newRow(".SMC") << "GAME.SMC" << QString() << "SNES";
    QTest::newRow(".sfc") << "game.sfc" << QString() << "SNES";
    // Names with other extensions ask which release to open. The answer decides the release tag.
    QTest::newRow("other, asked: SNES") << "game.bin" << "SNES" << "SNES";
    QTest::newRow("other, asked: PlayStation") << "SLUS_123.45" << "PlayStation" << "PSX";
    QTest::newRow("other, cancelled") << "game.bin" << "Cancel" << "";
    // A folder whose name ends in .smc must not be opened as an image.
    QTest::newRow("a folder: no question") << "folder.smc" << QString() << "";
    // The file holds a BPS patch under a .bin name. The test expects no image to open and one
    // message.
    QTest::newRow("a patch: no question") << "mod.bin" << QString() << "";
}

void TestSession::droppedFiles()
{
    QFETCH(QString, name);
    QFETCH(QString, answer);
    QFETCH(QString, release);
    QTemporaryDir dir;
    QString path = dir.filePath(name);
    // The file is set up according to the row name: a folder, a BPS patch, or 64 fixture bytes.
    if (name.startsWith(QLatin1String("folder")))
        QDir(dir.path()).mkdir(name);
    else if (name.startsWith(QLatin1String("mod")))
        writeFile(dir, name, Patch::createBps(fixture(64), fixture(64, {{1, 1}})));
    else
        writeFile(dir, name, fixture(64));
    MainWindow main(allEditors());
    // The window is shown before the drop events are sent.
    main.show();
    QStringList messages;
    const Messages::Recorder recorder(&main, [&](const Messages::Shown& shown) { messages << shown.text; });
    ModalScript script;
    if (!answer.isEmpty())
        script.answer(answer);
    dropFile(&main, path);
    if (name.startsWith(QLatin1String("folder")) || name.startsWith(QLatin1String("mod")))
        QCOMPARE(messages.size(), 1);
    QVERIFY(script.finished());
    QCOMPARE(script.unexpected(), 0);
    QCOMPARE(releaseTag(main), release);
    // The image path is set only when a release was opened. Otherwise it stays empty.
    QCOMPARE(main.imagePath(), release.isEmpty() ? QString() : path);
}

QUARVEL_TEST_MAIN(TestSession)
#include "tst_session.moc"
