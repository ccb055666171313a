// A mod as the document: edited over a clean game file that is never written, saved as the
// mod, opened again over the base it names (asked for when it moved or changed), built into a
// game file or a patch of the base, and recovered after a crash.
#include "app/editors.h"
#include "app/mainwindow.h"
#include "app/recentfiles.h"
#include "files/example.h"
#include "mods/modfile.h"
#include "core/catalogueindex.h"
#include "files/patch.h"
#include "testsupport.h"
#include "ui/messages.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTemporaryDir>

using namespace TestSupport;

namespace {

// A window of its own, its messages recorded; its journal is left for the next window to
// find when it is destroyed with changes unsaved (as a crash leaves it).
struct Window
{
    MainWindow main{allEditors()};
    QStringList messages;
    Messages::Recorder recorder{&main, [this](const Messages::Shown& shown) { messages << shown.text + QLatin1Char('|') + shown.details; }};
    Window() { main.show(); }
    QString where() const { return main.findChild<QLabel*>(QStringLiteral("lblWhere"))->text(); }
};

// One field changed in each of three tables, and a byte outside every field: the edits a
// modder makes over the base.
void editSeveralTables(MainWindow& main)
{
    const CatalogueIndex index(main.release(), main.image().bytes());
    Edit::Builder edit;
    int table = -1;
    for (const CatalogueIndex::Cell& cell : index.cells()) {
        if (cell.table == table || cell.table % 2 != 0 || cell.record != 1)
            continue;
        table = cell.table;
        const qint64 at = index.offsets(cell).first();
        edit.set(at, main.image().bytes().at(at), char(main.image().bytes().at(at) + 3));
        if (cell.table >= 4)
            break;
    }
    edit.set(0x10, main.image().bytes().at(0x10), char(0x7F));
    main.document().commit(edit.build(), QStringLiteral("Edit"));
}

// Saves an untitled mod as `path` through Save, which asks for its name.
void saveUntitled(MainWindow& main, const QString& path)
{
    ModalScript script;
    script.file(path);
    action(&main, "mnuFileSave")->trigger();
    QVERIFY(script.finished());
    QCOMPARE(script.seen().value(0).objectName, QStringLiteral("dlgSaveMod"));
}

QStringList linesOf(const QString& path)
{
    return QString::fromUtf8(readFile(path)).split(QLatin1Char('\n'));
}

} // namespace

class TestModDocument : public QObject
{
    Q_OBJECT
private slots:
    void init() { QDir(Journal::folder()).removeRecursively(); }
    void roundTrip_data();
    void roundTrip();
    void baseMovedOrChanged();
    void commentsAreSaidOnce();
    void properties();
    void overTheExample();
    void linksNamesAndMistakes();
    void crashRecovers_data();
    void crashRecovers();
};

void TestModDocument::roundTrip_data()
{
    QTest::addColumn<bool>("snes");
    QTest::newRow("PlayStation") << false;
    QTest::newRow("SNES") << true;
}

void TestModDocument::roundTrip()
{
    QFETCH(bool, snes);
    const Release release = snes ? Release::Snes : Release::Psx;
    QTemporaryDir dir;
    const QByteArray clean = fixture(snes ? 0x8C000 : 0x11E300);
    const QString base = writeFile(dir, snes ? QStringLiteral("GAME.SMC") : QStringLiteral("MAIN.EXE"), clean);
    const QString mod = dir.filePath(QStringLiteral("mods/harder.toml"));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("mods")));
    QByteArray edited;
    {
        // New Mod: the base asked for, its release told by its name.
        Window window;
        ModalScript script;
        script.file(base);
        action(&window.main, "mnuFileNewMod")->trigger();
        QVERIFY(script.finished());
        QCOMPARE(script.seen().value(0).objectName, QStringLiteral("dlgBase"));
        QVERIFY(window.main.session().isMod());
        QCOMPARE(window.main.release(), release);
        QCOMPARE(window.where(), QStringLiteral("Untitled mod over %1 %2").arg(releaseName(release), QFileInfo(base).fileName()));
        QVERIFY(action(&window.main, "mnuFileModProperties")->isEnabled());
        editSeveralTables(window.main);
        edited = window.main.image().bytes();
        QVERIFY(window.main.isWindowModified());
        saveUntitled(window.main, mod);
        QVERIFY(!window.main.isWindowModified());
        QCOMPARE(window.where(), QStringLiteral("harder.toml over %1 %2").arg(releaseName(release), QFileInfo(base).fileName()));
        QVERIFY2(window.messages.contains(QStringLiteral("File has been saved.|")), qPrintable(window.messages.join('\n')));
        QCOMPARE(RecentFiles::entries().value(0).path, mod);
        // The mod names its base as seen from its folder, and holds the byte outside every field.
        const QString text = QString::fromUtf8(readFile(mod));
        QVERIFY2(text.contains(QStringLiteral("\n[base]\nfile = \"../%1\"\nsize = %2\ncrc32 = 0x%3\n")
                                   .arg(QFileInfo(base).fileName())
                                   .arg(clean.size())
                                   .arg(Patch::crc32(clean), 8, 16, QLatin1Char('0'))),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("\"0x10\" = { was = \"00\", now = \"7F\" }")));
        QVERIFY(window.main.statusBar()->currentMessage().contains(QStringLiteral("1 byte outside every field")));
        // Saving twice writes the same bytes.
        const QByteArray first = readFile(mod);
        action(&window.main, "mnuFileSave")->trigger();
        QCOMPARE(readFile(mod), first);

        // Built: the base with the mod, and a patch of the base; never the base itself.
        const QString game = dir.filePath(snes ? QStringLiteral("built.smc") : QStringLiteral("BUILT.EXE"));
        const QString bps = dir.filePath(QStringLiteral("built.bps"));
        for (const QString& out : {game, bps, base}) {
            ModalScript build;
            build.file(out);
            action(&window.main, "mnuFileBuild")->trigger();
            QCOMPARE(build.seen().value(0).objectName, QStringLiteral("dlgBuild"));
        }
        QCOMPARE(readFile(game), edited);
        QByteArray patched;
        QString error;
        QVERIFY(Patch::apply(readFile(bps), clean, &patched, &error));
        QCOMPARE(patched, edited);
        QVERIFY2(window.messages.last().contains(QStringLiteral("the mod's base, which Quarvel never writes")), qPrintable(window.messages.last()));
        QCOMPARE(readFile(base), clean);
    }
    QCOMPARE(readFile(base), clean);

    // Opened again: the same image, unmodified, compared with the base.
    Window window;
    {
        ModalScript script;
        script.file(mod);
        action(&window.main, "mnuFileOpenMod")->trigger();
        QVERIFY(script.finished());
        QCOMPARE(script.unexpected(), 0);
    }
    QCOMPARE(window.main.image().bytes(), edited);
    QCOMPARE(window.main.image().reference(), clean);
    QVERIFY(!window.main.isWindowModified());
    QCOMPARE(window.main.imagePath(), mod);

    // One field the mod sets changed again and saved: the mod's text differs in that
    // field's line alone.
    const QStringList before = linesOf(mod);
    const CatalogueIndex index(release, edited);
    const auto cell = std::find_if(index.cells().begin(), index.cells().end(),
                                   [&](const CatalogueIndex::Cell& c) { return index.read(c, edited) != index.read(c, clean); });
    QVERIFY(cell != index.cells().end());
    const qint64 at = index.offsets(*cell).first();
    Edit::Builder one;
    one.set(at, edited.at(at), char(edited.at(at) + 1));
    window.main.document().commit(one.build(), QStringLiteral("Edit"));
    action(&window.main, "mnuFileSave")->trigger();
    const QStringList after = linesOf(mod);
    QStringList removed, added;
    for (const QString& line : before)
        if (!after.contains(line))
            removed << line;
    for (const QString& line : after)
        if (!before.contains(line))
            added << line;
    QCOMPARE(before.size(), after.size());
    QCOMPARE(removed.size(), 1);
    QCOMPARE(added.size(), 1);
    QCOMPARE(added.first().section(QStringLiteral(" = "), 0, 0), removed.first().section(QStringLiteral(" = "), 0, 0));
    QVERIFY2(added.first().contains(index.field(*cell).name), qPrintable(added.first()));
    QCOMPARE(readFile(base), clean);
}

void TestModDocument::baseMovedOrChanged()
{
    QTemporaryDir dir;
    const QByteArray clean = fixture(0x11E300);
    const QString base = writeFile(dir, QStringLiteral("MAIN.EXE"), clean);
    const QString mod = dir.filePath(QStringLiteral("lake.toml"));
    QByteArray edited;
    {
        Window window;
        QVERIFY(window.main.session().newMod(base, Release::Psx));
        editSeveralTables(window.main);
        edited = window.main.image().bytes();
        QVERIFY(window.main.session().saveAs(mod));
    }
    // Moved: a dialog titled with the file expected, and the mod over the file chosen.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("clean")));
    const QString moved = dir.filePath(QStringLiteral("clean/MAIN.EXE"));
    QVERIFY(QFile::rename(base, moved));
    {
        Window window;
        ModalScript script;
        script.file(moved);
        QVERIFY(window.main.openMod(mod));
        QCOMPARE(script.seen().value(0).objectName, QStringLiteral("dlgBase"));
        QVERIFY2(script.seen().value(0).title.contains(QStringLiteral("MAIN.EXE")), qPrintable(script.seen().value(0).title));
        QCOMPARE(window.main.image().bytes(), edited);
        // The base found elsewhere is a change of the mod: saved, it names it.
        QVERIFY(window.main.isWindowModified());
        QVERIFY(window.main.session().save());
        QVERIFY(!window.main.isWindowModified());
        QVERIFY(readFile(mod).contains("file = \"clean/MAIN.EXE\""));
    }
    // Changed: asked for as well; cancelled, nothing opens.
    QByteArray other = clean;
    other[0x20] = char(0x55);
    writeFile(dir, QStringLiteral("clean/MAIN.EXE"), other);
    {
        Window window;
        ModalScript script;
        script.file(QString());
        QVERIFY(!window.main.openMod(mod));
        QCOMPARE(script.seen().value(0).objectName, QStringLiteral("dlgBase"));
        QVERIFY(script.seen().value(0).title.contains(QStringLiteral("MAIN.EXE")));
        QVERIFY(!window.main.openRelease());
    }
    // The base given (as --base gives it) is taken without a question; the mod's values
    // apply over it.
    {
        Window window;
        ModalScript script;
        QVERIFY(window.main.openMod(mod, dir.filePath(QStringLiteral("clean/MAIN.EXE"))));
        QCOMPARE(script.seen().size(), 0);
        QCOMPARE(window.main.image().byteAt(0x20), 0x55);
        QCOMPARE(window.main.image().byteAt(0x10), 0x7F);
    }
    QCOMPARE(readFile(dir.filePath(QStringLiteral("clean/MAIN.EXE"))), other);
}

void TestModDocument::commentsAreSaidOnce()
{
    QTemporaryDir dir;
    const QByteArray clean = fixture(0x11E300);
    const QString base = writeFile(dir, QStringLiteral("MAIN.EXE"), clean);
    const QByteArray handWritten = "# Lake shop, by hand\n[quarvel]\nformat = 2\nrelease = \"PlayStation\"\n\n[base]\nfile = \"MAIN.EXE\"\n"
                                   "size = " + QByteArray::number(clean.size()) + "\ncrc32 = " + QByteArray::number(Patch::crc32(clean))
                                   + "\nrelease = \"PlayStation\"\n\n[\"Other bytes\"]\n\"0x10\" = \"7F\" # a byte of our own\n";
    const QString mod = writeFile(dir, QStringLiteral("hand.toml"), handWritten);
    Window window;
    QVERIFY(window.main.openMod(mod));
    QCOMPARE(window.main.image().byteAt(0x10), 0x7F);
    Edit::Builder edit;
    edit.set(0x11, char(0), char(0x01));
    window.main.document().commit(edit.build(), QStringLiteral("Edit"));
    // Said before Save replaces it; Save As keeps the file and its comments.
    const QString copy = dir.filePath(QStringLiteral("copy.toml"));
    {
        ModalScript script;
        script.answer(QStringLiteral("Save As...")).file(copy);
        action(&window.main, "mnuFileSave")->trigger();
        QVERIFY(script.finished());
        QVERIFY2(script.seen().value(0).text.contains(QStringLiteral("comments")), qPrintable(script.seen().value(0).text));
    }
    QCOMPARE(readFile(mod), handWritten);
    QVERIFY(readFile(copy).contains("\"0x10\" = { was = \"00 00\", now = \"7F 01\" }"));
    QCOMPARE(window.main.imagePath(), copy);
    // The copy has no comments: Save asks nothing.
    edit = Edit::Builder();
    edit.set(0x12, char(0), char(0x02));
    window.main.document().commit(edit.build(), QStringLiteral("Edit"));
    ModalScript none;
    action(&window.main, "mnuFileSave")->trigger();
    QCOMPARE(none.seen().size(), 0);
    QVERIFY(readFile(copy).contains("now = \"7F 01 02\""));
    QCOMPARE(readFile(base), clean);
}

void TestModDocument::properties()
{
    QTemporaryDir dir;
    const QString base = writeFile(dir, QStringLiteral("MAIN.EXE"), fixture(0x11E300));
    const QString mod = dir.filePath(QStringLiteral("told.toml"));
    Window window;
    QVERIFY(window.main.session().newMod(base, Release::Psx));
    QVERIFY(window.main.session().saveAs(mod));
    // Cancel changes nothing; OK marks the mod changed, and Save writes what it says.
    for (const bool ok : {false, true}) {
        ModalScript script;
        script.dialog([ok](QDialog* dialog) {
            QCOMPARE(dialog->objectName(), QStringLiteral("dlgModProperties"));
            QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("lblModBase"))->text().endsWith(QStringLiteral("MAIN.EXE")));
            dialog->findChild<QLineEdit*>(QStringLiteral("txtModTitle"))->setText(QStringLiteral("Told Twice"));
            dialog->findChild<QLineEdit*>(QStringLiteral("txtModAuthor"))->setText(QStringLiteral("M. Weaver"));
            dialog->findChild<QPlainTextEdit*>(QStringLiteral("txtModDescription"))->setPlainText(QStringLiteral("Two lines\nof it."));
            ok ? dialog->accept() : dialog->reject();
        });
        action(&window.main, "mnuFileModProperties")->trigger();
        QVERIFY(script.finished());
        QCOMPARE(window.main.isWindowModified(), ok);
    }
    // Closing with them unsaved asks as for a file.
    {
        ModalScript script;
        script.button(QMessageBox::Cancel);
        window.main.close();
        QVERIFY(window.main.isVisible());
        QVERIFY(script.seen().value(0).text.contains(QStringLiteral("\"told.toml\"")));
    }
    QVERIFY(window.main.session().save());
    QVERIFY(!window.main.isWindowModified());
    const QByteArray text = readFile(mod);
    QVERIFY2(text.startsWith("[quarvel]\nformat = 2\nrelease = \"PlayStation\"\ntitle = \"Told Twice\"\nauthor = \"M. Weaver\"\n"
                             "description = \"Two lines\\nof it.\"\n"),
             text.constData());
}

void TestModDocument::overTheExample()
{
    // New Mod with the example open takes it as the base, without a dialog; the mod says so,
    // and opens over it again.
    QTemporaryDir dir;
    const QString mod = dir.filePath(QStringLiteral("sample.toml"));
    {
        Window window;
        QVERIFY(window.main.openExample(Release::Snes));
        ModalScript script;
        action(&window.main, "mnuFileNewMod")->trigger();
        QCOMPARE(script.seen().size(), 0);
        QCOMPARE(window.where(), QStringLiteral("Untitled mod over the SNES example"));
        Edit::Builder edit;
        edit.set(0x10, window.main.image().bytes().at(0x10), char(0x7F));
        window.main.document().commit(edit.build(), QStringLiteral("Edit"));
        QVERIFY(window.main.session().saveAs(mod));
    }
    QVERIFY(readFile(mod).contains("\n[base]\nexample = true\n"));
    Window window;
    QVERIFY(window.main.openMod(mod));
    QCOMPARE(window.main.image().reference(), Example::image(Release::Snes));
    QCOMPARE(window.main.image().byteAt(0x10), 0x7F);
    QCOMPARE(window.where(), QStringLiteral("sample.toml over the SNES example"));
}

void TestModDocument::linksNamesAndMistakes()
{
    QTemporaryDir dir;
    const QByteArray clean = fixture(0x11E300);
    const QString base = writeFile(dir, QStringLiteral("MAIN.EXE"), clean);
    QByteArray text = "[quarvel]\nformat = 2\nrelease = \"PlayStation\"\n\n[base]\nfile = \"MAIN.EXE\"\nsize = "
                      + QByteArray::number(clean.size()) + "\ncrc32 = " + QByteArray::number(Patch::crc32(clean))
                      + "\nrelease = \"SNES\"\n\n[\"Other bytes\"]\n\"0x10\" = \"7F\"\n";
    const QString real = writeFile(dir, QStringLiteral("real.toml"), text);
    const QString link = dir.filePath(QStringLiteral("link.toml"));
    QVERIFY(QFile::link(real, link));
    {
        // The base's name decides its release, whatever [base] says.
        Window window;
        QVERIFY(window.main.openMod(link));
        QCOMPARE(window.main.release(), Release::Psx);
        // Saved through the link: the file it leads to changes, and the link stays one.
        window.main.session().setModProperties({QStringLiteral("Linked"), QString(), QString()});
        QVERIFY(window.main.session().save());
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(readFile(real).contains("title = \"Linked\""));
    }
    // A mod that names no base (an exported one) opens over the file given, and counts as
    // changed until a Save names it.
    {
        const QString exported = writeFile(dir, QStringLiteral("exported.toml"),
                                           "[quarvel]\nformat = 1\nrelease = \"PlayStation\"\n\n[\"Other bytes\"]\n\"0x10\" = \"7F\"\n");
        Window window;
        QVERIFY(window.main.openMod(exported, base));
        QVERIFY(window.main.isWindowModified());
        QVERIFY(window.main.session().save());
        QVERIFY(readFile(exported).contains("\n[base]\nfile = \"MAIN.EXE\"\n"));
    }
    // A mistake in [base] refuses the mod as a document, and is passed over where the mod
    // is applied to a file.
    text.replace("size = ", "size = -");
    Mod mod;
    QVector<ModFile::Problem> problems;
    QVERIFY(ModFile::read(text, QStringLiteral("m.toml"), &mod, &problems));
    QVERIFY(!mod.base);
    QVERIFY(!ModFile::read(text, QStringLiteral("m.toml"), &mod, &problems, true));
    QVERIFY2(problems.value(0).text().contains(QStringLiteral("size is the base's length in bytes")), qPrintable(problems.value(0).text()));
    QCOMPARE(readFile(base), clean);
}

void TestModDocument::crashRecovers_data()
{
    QTest::addColumn<bool>("saved");
    QTest::newRow("a mod saved before") << true;
    QTest::newRow("an untitled mod") << false;
}

void TestModDocument::crashRecovers()
{
    QFETCH(bool, saved);
    QTemporaryDir dir;
    const QByteArray clean = fixture(0x11E300);
    const QString base = writeFile(dir, QStringLiteral("MAIN.EXE"), clean);
    const QString mod = dir.filePath(QStringLiteral("kept.toml"));
    QByteArray edited;
    QByteArray savedText;
    {
        Window window;
        QVERIFY(window.main.session().newMod(base, Release::Psx));
        if (saved) {
            Edit::Builder first;
            first.set(0x10, char(0), char(0x01));
            window.main.document().commit(first.build(), QStringLiteral("Edit"));
            QVERIFY(window.main.session().saveAs(mod));
            savedText = readFile(mod);
        }
        editSeveralTables(window.main);
        edited = window.main.image().bytes();
        // The window goes without closing, as in a crash: its journal stays.
    }
    // At the next start, offered and recovered as a mod over the base, never as the base.
    Window window;
    ModalScript script;
    script.answer(QStringLiteral("Recover"));
    window.main.offerRecovery();
    QVERIFY(script.finished());
    QVERIFY2(script.seen().value(0).text.contains(saved ? QStringLiteral("kept.toml") : QStringLiteral("an untitled mod over")),
             qPrintable(script.seen().value(0).text));
    QVERIFY(window.main.session().isMod());
    QCOMPARE(window.main.image().bytes(), edited);
    QCOMPARE(window.main.image().reference(), clean);
    QVERIFY(window.main.isWindowModified());
    QCOMPARE(window.main.imagePath(), saved ? mod : QString());
    QCOMPARE(readFile(base), clean);
    if (saved)
        QCOMPARE(readFile(mod), savedText);
    window.main.journal().remove();
}

QUARVEL_TEST_MAIN(TestModDocument)
#include "tst_moddocument.moc"
