// Quarvel's speed, measured: quarvel_bench prints a Markdown table of medians.
//   start-up     the program's main window, a bare QMainWindow and one with a line of
//                text, from main() to shown
//   file         opening and saving a 1.2 MB game file
//   windows      opening each editor window, and switching records in it (mean per record)
//   history      an undo and a redo with every editor window of a release open, refresh included
//   changes      the Changes window over 10,000 changed bytes: opening it, and following an edit
//   tables       the Tables window: the enemy formations shown, sorted by each column, a cell
//                edited with every window open; Find over every table; CSV of every table
//   check        the file check of a whole image, and the File Check window after an edit
//   example      building the example image of each release
//   patches      a BPS patch of a 1.2 MB image with 10,000 changed bytes: making it, applying it
//   mods         a mod of every field of every table: written, then read, checked and applied,
//                beside a BPS patch of the same change
//   journal      an edit with its journal beside the same edit without, and the recovery of a
//                journal of 10,000 steps
//   marks        record switches with every window open over 10,000 changed bytes, and over
//                every other record changed whole, marked, beside the same with nothing marked
//   rules        the Change Fields preview following the typing of a rule over the enemy formations
//   memory       the process's peak resident memory once every window has been open
// Runs headless (offscreen). Start-up is measured in fresh processes of this program.
#include "core/catalogueindex.h"
#include "core/document.h"
#include "core/fieldwriter.h"
#include "mods/modfile.h"
#include "mods/modmerge.h"
#include "core/gameimage.h"
#include "windows/checkwindow.h"
#include "files/journal.h"
#include "files/filecheck.h"
#include "files/patch.h"
#include "files/safesave.h"
#include "history/changetracker.h"
#include "tables/csv.h"
#include "tables/findmodel.h"
#include "tables/tablemodel.h"
#include "windows/tableswindow.h"
#include "app/application.h"
#include "ui/messages.h"
#include "app/commandline.h"
#include "app/mainwindow.h"
#include "app/editors.h"
#include "files/example.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTableView>
#include <QLocale>
#include <QTextStream>

#include <sys/resource.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <cstdio>
#include <functional>

namespace {

QElapsedTimer sinceStart;
constexpr int kRuns = 7;

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

double milliseconds(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// The processor time the work took, every thread of the process counted: unlike the time
// on the clock, it leaves out what other programs on a shared machine take meanwhile.
double processorMilliseconds(const std::function<void()>& work)
{
    timespec start{}, end{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
    work();
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
    return (end.tv_sec - start.tv_sec) * 1e3 + (end.tv_nsec - start.tv_nsec) / 1e6;
}

// In a child process: from main() to the first paint of a main window, printed in
// milliseconds. "main" starts as the editor does; "menu" is the bare Qt window the editor is
// measured against, a menu and a label; "bare" and "text" are for scale.
int startupChild(int argc, char* argv[], const char* which)
{
    QApplication app(argc, argv);
    // The first paint of the window ends the measure.
    class FirstPaint : public QObject
    {
    public:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && !m_done) {
                m_done = true;
                std::printf("%.3f\n", sinceStart.nsecsElapsed() / 1e6);
                // The measure ends here: closing the window and the program (the settings
                // written, everything taken down) is not starting up, so the process ends
                // without it once the paint is done.
                QTimer::singleShot(0, [] {
                    std::fflush(stdout);
                    std::_Exit(0);
                });
            }
            return QObject::eventFilter(watched, event);
        }

    private:
        bool m_done = false;
    } firstPaint;
    std::unique_ptr<QMainWindow> window;
    const bool editor = qstrcmp(which, "main") == 0;
    if (editor) {
        Application::name();
        window = std::make_unique<MainWindow>(allEditors());
    } else {
        window = std::make_unique<QMainWindow>();
        if (qstrcmp(which, "menu") == 0) {
            window->menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
            window->setCentralWidget(new QLabel(QStringLiteral("Quarvel")));
        } else if (qstrcmp(which, "text") == 0) {
            // One line of text: it loads the font database, as any window with a caption does.
            window->setCentralWidget(new QLabel(QStringLiteral("Quarvel")));
        }
    }
    window->installEventFilter(&firstPaint);
    for (QWidget* child : window->findChildren<QWidget*>())
        child->installEventFilter(&firstPaint);
    window->show();
    if (editor)
        Application::setIconSoon(window.get());
    return app.exec();
}

// In a child process: a command of the command line, as `quarvel` runs it, then its time in
// milliseconds and the process's peak resident memory in KiB on standard error.
int commandChild(int argc, char* argv[])
{
    // The command's words follow "--command".
    std::vector<char*> words{argv[0]};
    for (int i = 2; i < argc; ++i)
        words.push_back(argv[i]);
    int count = int(words.size());
    QElapsedTimer timer;
    timer.start();
    CommandLine::Start start;
    const std::optional<int> code = CommandLine::run(count, words.data(), &start);
    const double elapsed = timer.nsecsElapsed() / 1e6;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::fprintf(stderr, "\nfigures %.3f %ld\n", elapsed, usage.ru_maxrss);
    return code.value_or(2);
}

double startup(const QString& program, const QString& which)
{
    QProcess child;
    child.start(program, {QStringLiteral("--startup"), which});
    child.waitForFinished(30000);
    return QString::fromLatin1(child.readAllStandardOutput()).trimmed().toDouble();
}

// Selects every record the window offers, through its selectors, and returns how many;
// `shown`, when given, runs once each record is shown.
int switchEveryRecord(QWidget* window, const std::function<void()>& shown = {})
{
    const auto pick = [&shown](QComboBox* list, int row) {
        list->setCurrentIndex(row);
        emit list->activated(row);
        QApplication::processEvents();
        if (shown)
            shown();
    };
    const auto find = [window](const char* name) { return window->findChild<QComboBox*>(QString::fromLatin1(name)); };
    int records = 0;
    if (QComboBox* groups = find("cboSelectUnit1")) {
        QComboBox* stages = find("cboSelectStage");
        for (int stage = 0; stage < stages->count(); ++stage) {
            pick(stages, stage);
            for (int group = 1; group < (stage == 24 ? 12 : 10); ++group, ++records)
                pick(groups, group);
            ++records;
        }
        return records;
    }
    if (QComboBox* lists = find("cboStartOrFS")) {
        for (int list = 0; list < lists->count(); ++list) {
            pick(lists, list);
            QComboBox* selector = find(list == 2 ? "cboSpecialChars" : "cboSelectUnit");
            for (int record = 0; record < selector->count(); ++record, ++records)
                pick(selector, record);
        }
        return records;
    }
    for (const char* name : {"cboSelectStage", "cboShopStage", "cboClassSelect", "cboSelectChar"}) {
        if (QComboBox* selector = find(name)) {
            for (int row = 0; row < selector->count(); ++row, ++records)
                pick(selector, row);
            return records;
        }
    }
    return records;
}

// 10,000 changed bytes spread over every table of the release, and some of no field.
Edit spreadEdit(const QByteArray& image, Release release)
{
    const CatalogueIndex index(release, image);
    QVector<qint64> fieldBytes;
    for (const CatalogueIndex::Cell& cell : index.cells())
        fieldBytes += index.offsets(cell);
    std::sort(fieldBytes.begin(), fieldBytes.end());
    fieldBytes.erase(std::unique(fieldBytes.begin(), fieldBytes.end()), fieldBytes.end());
    Edit::Builder builder;
    int changed = 0;
    const int fromFields = 9000;
    for (int i = 0; i < fromFields && i < fieldBytes.size(); ++i) {
        const qint64 at = fieldBytes.at(qint64(i) * fieldBytes.size() / fromFields);
        builder.set(at, image.at(at), char(image.at(at) ^ 0x01));
        ++changed;
    }
    for (qint64 at = 7; changed < 10000 && at < image.size(); at += image.size() / 1000) {
        if (index.isFieldByte(at))
            continue;
        builder.set(at, image.at(at), char(image.at(at) ^ 0x01));
        ++changed;
    }
    return builder.build();
}

// Every field of every table of the release set to another of its values (a list's next
// label, a number one off), each list keeping its length; with `everyOther`, only the
// fields of every other record.
QByteArray everyFieldChanged(const QByteArray& image, Release release, bool everyOther = false)
{
    const CatalogueIndex index(release, image);
    FieldWriter writer(image);
    for (const CatalogueIndex::Cell& cell : index.cells()) {
        if (everyOther && cell.record % 2 == 1)
            continue;
        const CatalogueTable& table = index.table(cell);
        const RecordPlace& place = index.place(cell.table, cell.record);
        const FieldCodec& codec = *index.field(cell).codec;
        QByteArray bytes = writer.read(table, place, cell.field);
        if (codec.isNumber()) {
            bytes[0] = char(bytes.at(0) ^ 0x01);
        } else {
            const int row = qMax(0, codec.rowFor(bytes));
            for (int step = 1; step < codec.rowCount(); ++step) {
                codec.encode((row + step) % codec.rowCount(), bytes);
                if (bytes.count('\0') < bytes.size()) // a list's end stays where it was
                    break;
            }
        }
        writer.write(table, place, cell.field, bytes);
    }
    QByteArray after = image;
    const Edit edit = writer.edit();
    for (const Edit::Run& run : edit.runs())
        after.replace(run.offset, run.after.size(), run.after);
    return after;
}

// A mod of every field: written, then read, checked and applied; a BPS patch of the same
// change made and applied, for scale.
QString modFigures(Release release)
{
    const QByteArray before = Example::image(release);
    const QByteArray after = everyFieldChanged(before, release);
    QVector<double> writing, applying, patching, patchApplying;
    QByteArray text;
    int fields = 0;
    for (int i = 0; i < kRuns; ++i) {
        writing << milliseconds([&] {
            const Mod mod = Mod::between(release, before, after);
            fields = int(mod.fields.size());
            text = ModFile::write(mod);
        });
        applying << milliseconds([&] {
            Mod mod;
            QVector<ModFile::Problem> problems;
            ModFile::read(text, QStringLiteral("every.toml"), &mod, &problems);
            ModMerge merge(before, release);
            merge.add(mod, &problems);
            merge.settle();
            merge.edit(&problems);
            if (!problems.isEmpty())
                qWarning("%s", qPrintable(problems.first().text()));
        });
        QByteArray patch;
        patching << milliseconds([&] { patch = Patch::createBps(before, after); });
        QByteArray result;
        QString error;
        patchApplying << milliseconds([&] { Patch::apply(patch, before, &result, &error); });
    }
    return QStringLiteral("| %1 | %2 | %3 ms | %4 ms | %5 ms | %6 ms |\n")
        .arg(QLatin1String(facts(release).tag))
        .arg(fields)
        .arg(median(writing), 0, 'f', 1)
        .arg(median(applying), 0, 'f', 1)
        .arg(median(patching), 0, 'f', 1)
        .arg(median(patchApplying), 0, 'f', 1);
}

// A mod of every field as the document: opened over its clean file (read, checked, applied,
// shown), and saved after one field changed. Every other window closed.
QString modDocumentFigure(MainWindow& main, const QTemporaryDir& dir, Release release)
{
    const QByteArray clean = Example::image(release);
    const QString base = dir.filePath(release == Release::Psx ? QStringLiteral("CLEAN.EXE") : QStringLiteral("CLEAN.SMC"));
    QFile file(base);
    file.open(QIODevice::WriteOnly);
    file.write(clean);
    file.close();
    const QString path = dir.filePath(QStringLiteral("every-%1.toml").arg(QLatin1String(facts(release).tag)));
    // "File has been saved." and the like are taken, not shown.
    const Messages::Recorder quiet(&main, [](const Messages::Shown&) {});
    main.session().newMod(base, release);
    main.document().commit(Edit::between(clean, everyFieldChanged(clean, release)), QStringLiteral("Every field"));
    main.session().saveAs(path);
    QVector<double> opens, saves;
    const CatalogueIndex index(release, main.image().bytes());
    for (int i = 0; i < kRuns; ++i) {
        opens << milliseconds([&] {
            main.session().openMod(path);
            QApplication::processEvents();
        });
        const qint64 at = index.offsets(index.cells().at(i)).first();
        Edit::Builder one;
        one.set(at, main.image().bytes().at(at), char(main.image().bytes().at(at) ^ 1));
        main.document().commit(one.build(), QStringLiteral("One"));
        saves << milliseconds([&] { main.session().save(); });
    }
    return QStringLiteral("| %1 | %2 ms (≤ 100) | %3 ms (≤ 50) |\n")
        .arg(QLatin1String(facts(release).tag))
        .arg(median(opens), 0, 'f', 1)
        .arg(median(saves), 0, 'f', 1);
}

// One edit after another, each a step, with the journal written or without it; then a
// journal of 10,000 steps read and replayed into a document.
// The i-th of a run of edits: one byte of the neutral encounters one higher.
Edit oneMore(const Document& document, int i)
{
    Edit::Builder edit;
    const qint64 at = 0x11DF88 + (i % 300);
    edit.set(at, document.image().bytes().at(at), char(document.image().bytes().at(at) + 1));
    return edit.build();
}

QString journalFigures()
{
    const QByteArray image = Example::image(Release::Psx);
    QTemporaryDir data;
    const QByteArray home = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    const auto edits = [&](bool journaled) {
        Document document;
        document.open(image, Release::Psx);
        Journal journal;
        if (journaled) {
            QObject::connect(&document, &Document::stepped, &journal, &Journal::append);
            journal.begin(QStringLiteral("/bench/MAIN.EXE"), Release::Psx, image);
        }
        QVector<double> times;
        for (int i = 0; i < 1001; ++i) {
            const Edit edit = oneMore(document, i);
            times << milliseconds([&] { document.commit(edit, QStringLiteral("Level of Unit 2, Tundra")); });
        }
        journal.remove();
        return median(times);
    };
    const double without = edits(false);
    const double with = edits(true);
    // A journal of 10,000 steps, left as a crash leaves it.
    QString kept;
    {
        Document document;
        document.open(image, Release::Psx);
        Journal journal;
        QObject::connect(&document, &Document::stepped, &journal, &Journal::append);
        journal.begin(QStringLiteral("/bench/MAIN.EXE"), Release::Psx, image);
        for (int i = 0; i < 10000; ++i) {
            document.commit(oneMore(document, i), QStringLiteral("Level of Unit 2, Tundra"));
        }
        journal.flush();
        kept = journal.path();
    }
    QVector<double> recoveries;
    int steps = 0;
    for (int i = 0; i < kRuns; ++i) {
        recoveries << milliseconds([&] {
            const std::optional<Journal::Found> found = Journal::read(kept);
            Document document;
            document.open(image, Release::Psx);
            if (found && found->isBase(image)) {
                document.restore(found->history());
                steps = document.history().count();
            }
        });
    }
    QFile::remove(kept);
    qputenv("XDG_DATA_HOME", home);
    return QStringLiteral("| An edit, one step (median of 1,001) | %1 ms | %2 ms | %3 ms |\n"
                          "| A journal of %4 steps read, checked and replayed into the history | | %5 ms | |\n")
        .arg(without, 0, 'f', 4)
        .arg(with, 0, 'f', 4)
        .arg(with - without, 0, 'f', 4)
        .arg(steps)
        .arg(median(recoveries), 0, 'f', 1);
}

// The Change Fields preview over the enemy formations as a rule is typed: each keystroke
// parses the rule, runs it over every record and fills the list, painted.
QString rulePreviewFigure(MainWindow& main)
{
    QWidget* window = main.showWindow(QStringLiteral("frmChangeFields"));
    auto* tables = window->findChild<QComboBox*>(QStringLiteral("cboTable"));
    const CatalogueTable* formations = catalogueTable(main.release(), QStringLiteral("Enemy Formations"));
    tables->setCurrentIndex(int(catalogue(main.release()).indexOf(formations)));
    emit tables->activated(tables->currentIndex());
    QString level;
    for (const CatalogueField& field : formations->fields())
        if (level.isEmpty() && field.codec->isNumeric())
            level = field.name;
    auto* rule = window->findChild<QLineEdit*>(QStringLiteral("txtRule"));
    QVector<double> typing;
    for (int i = 0; i < 21; ++i)
        typing << milliseconds([&] {
            rule->setText(QStringLiteral("%1 += %2").arg(level).arg(1 + i % 2));
            QApplication::processEvents();
        });
    const QString status = window->findChild<QLabel*>(QStringLiteral("lblRuleStatus"))->text();
    window->close();
    return QStringLiteral("| %1 | `%2` (%3) | %4 ms |\n")
        .arg(QLatin1String(facts(main.release()).tag), rule->text(), status)
        .arg(median(typing), 0, 'f', 2);
}


// A patch of `records` one-byte records spread over the PlayStation example, read as field
// changes by mod apply, mod create and diff, beside patch apply of the same patch: each a
// child process, its time and peak memory its own (medians of three).
QString patchAsModFigures(const QString& self, const QTemporaryDir& dir, int records)
{
    const QByteArray image = Example::image(Release::Psx);
    const QString file = dir.filePath(QStringLiteral("MAIN.EXE"));
    QFile(file).remove();
    QFile written(file);
    written.open(QIODevice::WriteOnly);
    written.write(image);
    written.close();
    // Offsets drawn without repeats, as a patch of a heavily changed file has them.
    std::vector<qint64> offsets(size_t(image.size() - 0x100));
    std::iota(offsets.begin(), offsets.end(), qint64(0x100));
    std::mt19937 random(records);
    std::shuffle(offsets.begin(), offsets.end(), random);
    offsets.resize(size_t(qMin<qint64>(records, qint64(offsets.size()))));
    std::sort(offsets.begin(), offsets.end());
    QByteArray patch("PATCH");
    for (const qint64 at : offsets) {
        if (at == 0x454F46)
            continue;
        const char record[] = {char(at >> 16), char(at >> 8), char(at), 0, 1, char(image.at(at) ^ 0x5A)};
        patch.append(record, sizeof record);
    }
    patch.append("EOF");
    const QString patchPath = dir.filePath(QStringLiteral("spread.ips"));
    QFile out(patchPath);
    out.open(QIODevice::WriteOnly);
    out.write(patch);
    out.close();
    const auto run = [&](const QStringList& words) {
        QVector<double> times, peaks;
        for (int i = 0; i < 3; ++i) {
            QProcess child;
            child.start(self, QStringList{QStringLiteral("--command")} + words);
            child.waitForFinished(120000);
            const QStringList figures = QString::fromLatin1(child.readAllStandardError()).section(QStringLiteral("figures "), -1).split(QLatin1Char(' '));
            times << figures.value(0).toDouble();
            peaks << figures.value(1).toDouble() / 1024.0;
        }
        return std::pair{median(times), median(peaks)};
    };
    const QString result = dir.filePath(QStringLiteral("OUT.EXE"));
    const auto [patchTime, patchPeak] = run({QStringLiteral("patch"), QStringLiteral("apply"), patchPath, file, QStringLiteral("-o"), result});
    QString figures;
    const QStringList commands[] = {
        {QStringLiteral("mod"), QStringLiteral("apply"), QStringLiteral("--psx"), file, patchPath, QStringLiteral("-o"), result},
        {QStringLiteral("mod"), QStringLiteral("create"), QStringLiteral("--psx"), file, patchPath, dir.filePath(QStringLiteral("spread.toml"))},
        {QStringLiteral("diff"), QStringLiteral("--psx"), file, patchPath},
    };
    for (const QStringList& words : commands) {
        const auto [time, peak] = run(words);
        // Within five times of `patch apply` is asked of patches up to 100,000 records.
        figures += QStringLiteral("| %1 | %2 | %3 ms | %4 MiB | %5 ms | %6%7 |\n")
                       .arg(QLocale(QLocale::English).toString(records), words.mid(0, words.first() == QLatin1String("diff") ? 1 : 2).join(QLatin1Char(' ')))
                       .arg(time, 0, 'f', 1)
                       .arg(peak, 0, 'f', 1)
                       .arg(patchTime, 0, 'f', 1)
                       .arg(time / qMax(0.001, patchTime), 0, 'f', 1)
                       .arg(records <= 100000 ? QStringLiteral(" (≤ 5)") : QString());
    }
    Q_UNUSED(patchPeak);
    return figures;
}

// Start-up of the editor against bare Qt windows, by wall clock and by instructions.
QString startupFigures(const QString& self)
{
    QString out;
    // By turns, so that the machine's moods fall on all of them alike.
    QVector<double> mains, menus, bares, texts;
    for (int i = 0; i < kRuns; ++i) {
        mains << startup(self, QStringLiteral("main"));
        menus << startup(self, QStringLiteral("menu"));
        bares << startup(self, QStringLiteral("bare"));
        texts << startup(self, QStringLiteral("text"));
    }
    const double mainStartup = median(mains);
    const double menuStartup = median(menus);
    out += "| Measure | Median |\n|---|---|\n";
    out += QStringLiteral("| Start-up to the main window's first paint | %1 ms |\n").arg(mainStartup, 0, 'f', 1);
    out += QStringLiteral("| Start-up to a bare Qt window with a menu and a label painted | %1 ms |\n").arg(menuStartup, 0, 'f', 1);
    out += QStringLiteral("| Start-up to a bare QMainWindow painted | %1 ms |\n").arg(median(bares), 0, 'f', 1);
    out += QStringLiteral("| Start-up to a QMainWindow with one line of text painted | %1 ms |\n").arg(median(texts), 0, 'f', 1);
    out += QStringLiteral("| Ratio to the window with a menu and a label | %1 |\n").arg(mainStartup / menuStartup, 0, 'f', 2);
    // The same as instructions, which the machine's moods do not change: the whole child
    // process under callgrind, when valgrind is installed.
    const auto instructions = [&](const QString& which) -> double {
        QProcess valgrind;
        valgrind.start(QStringLiteral("valgrind"), {QStringLiteral("--tool=callgrind"), QStringLiteral("--callgrind-out-file=/dev/null"),
                                                   self, QStringLiteral("--startup"), which});
        if (!valgrind.waitForFinished(120000) || valgrind.exitCode() != 0)
            return 0;
        const QRegularExpression refs(QStringLiteral("I\\s+refs:\\s+([0-9,]+)"));
        const QRegularExpressionMatch match = refs.match(QString::fromLatin1(valgrind.readAllStandardError()));
        return match.hasMatch() ? match.captured(1).remove(QLatin1Char(',')).toDouble() : 0;
    };
    const double mainInstructions = instructions(QStringLiteral("main"));
    const double menuInstructions = instructions(QStringLiteral("menu"));
    if (mainInstructions > 0 && menuInstructions > 0)
        out += QStringLiteral("| Instructions, the whole process to the first paint: the editor, the window with a menu and a label, ratio | %1 M, %2 M, %3 |\n")
                   .arg(mainInstructions / 1e6, 0, 'f', 1)
                   .arg(menuInstructions / 1e6, 0, 'f', 1)
                   .arg(mainInstructions / menuInstructions, 0, 'f', 2);
    return out;
}

// Opening and saving the file at `path`, as the editor does.
QString fileFigures(const QString& path)
{
    QVector<double> opens, saves;
    for (int i = 0; i < kRuns; ++i) {
        GameImage image;
        QString error;
        opens << milliseconds([&] {
            QByteArray bytes;
            if (GameImage::readFile(path, &bytes, &error))
                image.reset(bytes);
        });
        Edit::Builder poke;
        poke.set(0x100, image.bytes().at(0x100), char(i));
        image.apply(poke.build());
        // What Save does: the backup, then the bytes written in place and flushed.
        saves << milliseconds([&] {
            SafeSave::backUp(path, &error);
            SafeSave::writeInPlace(path, image.bytes(), &error);
            image.markSaved();
        });
    }
    return QStringLiteral("| Opening a %1-byte file | %2 ms |\n").arg(Example::PsxSize).arg(median(opens), 0, 'f', 2)
           + QStringLiteral("| Saving it | %1 ms |\n").arg(median(saves), 0, 'f', 2);
}

// A BPS patch of 10,000 changes made and applied; the examples built.
QString patchFigures()
{
    QString out;
    const QByteArray source = Example::image(Release::Psx);
    const Edit edit = spreadEdit(source, Release::Psx);
    QByteArray target = source;
    for (const Edit::Run& run : edit.runs())
        target.replace(run.offset, run.after.size(), run.after);
    QVector<double> creating, applying;
    QByteArray patch;
    for (int i = 0; i < kRuns; ++i) {
        creating << milliseconds([&] { patch = Patch::createBps(source, target); });
        QByteArray result;
        QString error;
        applying << milliseconds([&] { Patch::apply(patch, source, &result, &error); });
    }
    out += QStringLiteral("| Making a BPS patch of it with %1 changed bytes | %2 ms |\n")
               .arg(edit.size())
               .arg(median(creating), 0, 'f', 2);
    out += QStringLiteral("| Applying that patch | %1 ms |\n").arg(median(applying), 0, 'f', 2);
    for (const Release release : AllReleases) {
        QVector<double> building;
        for (int i = 0; i < kRuns; ++i)
            building << milliseconds([&] { Example::image(release); });
        out += QStringLiteral("| Building the %1 example | %2 ms |\n").arg(releaseName(release)).arg(median(building), 0, 'f', 2);
    }
    return out;
}

// The floor of a record switch in `window`: at every record, the lists and boxes that
// record shows, each set to another value directly, signals blocked and nothing read from
// the image, then painted. Only the setting and painting are timed: a record that shows
// more controls sets more.
double switchFloor(QWidget* window)
{
    static const QStringList selectors{"cboSelectUnit1", "cboSelectStage", "cboStartOrFS", "cboSpecialChars",
                                       "cboSelectUnit", "cboShopStage", "cboClassSelect", "cboSelectChar"};
    double total = 0;
    int turn = 0;
    const int records = switchEveryRecord(window, [&] {
        QVector<QComboBox*> lists;
        for (QComboBox* list : window->findChildren<QComboBox*>())
            if (!selectors.contains(list->objectName()) && list->isVisible() && list->count() > 1)
                lists << list;
        QVector<QLineEdit*> boxes;
        for (QLineEdit* box : window->findChildren<QLineEdit*>())
            if (box->isVisible() && !qobject_cast<QComboBox*>(box->parentWidget()))
                boxes << box;
        ++turn;
        total += processorMilliseconds([&] {
            for (QComboBox* list : lists) {
                const QSignalBlocker blocker(list);
                list->setCurrentIndex((list->currentIndex() + 1 + turn) % list->count());
            }
            for (QLineEdit* box : boxes) {
                const QSignalBlocker blocker(box);
                box->setText(QString::number((turn * 7 + box->text().size()) % 100));
            }
            QApplication::processEvents();
        });
    });
    return total / qMax(1, records);
}

// An editor window opened, and every record of it shown, beside the floor of a switch.
QString editorFigure(MainWindow& main, const QString& name)
{
    QVector<double> openings;
    for (int i = 0; i < kRuns; ++i) {
        QWidget* window = nullptr;
        openings << milliseconds([&] {
            window = main.showWindow(name);
            QApplication::processEvents();
        });
        if (i + 1 < kRuns) {
            window->close();
            QApplication::processEvents();
        }
    }
    QWidget* window = main.windows().find(name);
    // By turns, three times each, in processor time: the machine's load moves both alike.
    QVector<double> switches, floors;
    int records = 0;
    for (int run = 0; run < 3; ++run) {
        const double total = processorMilliseconds([&] { records = switchEveryRecord(window); });
        switches << total / qMax(1, records);
        floors << switchFloor(window);
    }
    const double perSwitch = median(switches);
    const double floor = median(floors);
    return QStringLiteral("| %1 | %2 ms | %3 ms (≤ 1) | %4 ms | %5 (≤ 2) | %6 |\n")
        .arg(name)
        .arg(median(openings), 0, 'f', 1)
        .arg(perSwitch, 0, 'f', 2)
        .arg(floor, 0, 'f', 2)
        .arg(perSwitch / qMax(0.001, floor), 0, 'f', 2)
        .arg(records);
}

// A timed edit of one of two bytes, with every open window following it.
double timedEdit(MainWindow& main, int i)
{
    Edit::Builder builder;
    const qint64 at = 0x10 + i % 2;
    builder.set(at, main.image().bytes().at(at), char(main.image().bytes().at(at) ^ 0x40));
    return milliseconds([&] {
        main.document().commit(builder.build(), QStringLiteral("One more"));
        QApplication::processEvents();
    });
}

// Every editor window of the release open at a record: one choice, then undo and redo,
// each with the refresh of every window.
QString historyFigure(MainWindow& main)
{
    QWidget* stats = main.windows().find(QString::fromLatin1(editorOf(*catalogueTable(main.release(), QStringLiteral("Class Stats")))->window(main.release())));
    auto* list = stats->findChild<QComboBox*>(QStringLiteral("cboStartStr"));
    list->setCurrentIndex((list->currentIndex() + 1) % list->count());
    emit list->activated(list->currentIndex());
    QVector<double> undos, redos;
    for (int i = 0; i < 51; ++i) {
        undos << milliseconds([&] {
            main.document().undo();
            QApplication::processEvents();
        });
        redos << milliseconds([&] {
            main.document().redo();
            QApplication::processEvents();
        });
    }
    return QStringLiteral("| %1 | %2 ms | %3 ms |\n").arg(QLatin1String(facts(main.release()).tag)).arg(median(undos), 0, 'f', 3).arg(median(redos), 0, 'f', 3);
}

// Every editor window of the release open, over the image changed by `edit`: the mean
// record switch in each window with what differs marked, beside the same switches with
// the image compared with itself (nothing marked).
QString marksFigures(MainWindow& main, const Edit& edit)
{
    main.document().commit(edit, QStringLiteral("Marked"));
    QString figures;
    for (const EditorRow& row : editorRows()) {
        if (!row.hasWindow())
            continue;
        const QString name = QString::fromLatin1(row.window(main.release()));
        if (qEnvironmentVariableIsSet("QUARVEL_BENCH_WINDOW") && name != qEnvironmentVariable("QUARVEL_BENCH_WINDOW"))
            continue;
        QWidget* window = main.windows().find(name);
        if (!window)
            window = main.showWindow(name);
        // By turns, seven times each: the machine's load moves a figure more than marks do.
        QVector<double> marked, unmarked;
        for (int run = 0; run < 7; ++run) {
            main.image().compareWithOpened();
            int records = 0;
            double total = processorMilliseconds([&] { records = switchEveryRecord(window); });
            marked << total / qMax(1, records);
            main.image().setReference(main.image().bytes(), QStringLiteral("itself"));
            total = processorMilliseconds([&] { records = switchEveryRecord(window); });
            unmarked << total / qMax(1, records);
        }
        figures += QStringLiteral("| %1 | %2 ms | %3 ms | %4 ms |\n")
                       .arg(name)
                       .arg(median(marked), 0, 'f', 3)
                       .arg(median(unmarked), 0, 'f', 3)
                       .arg(median(marked) - median(unmarked), 0, 'f', 3);
    }
    main.image().compareWithOpened();
    main.document().undo();
    return figures;
}

// One field chosen anew in the stats window with every window open, by turns to another
// value and back, so that its mark comes and goes with each edit; beside the same edits
// with the marks not following the image: what marks add to an edit.
QString editMarksFigure(MainWindow& main)
{
    const QString name = QString::fromLatin1(editorOf(*catalogueTable(main.release(), QStringLiteral("Class Stats")))->window(main.release()));
    QWidget* stats = main.windows().find(name);
    if (!stats)
        stats = main.showWindow(name);
    auto* list = stats->findChild<QComboBox*>(QStringLiteral("cboStartStr"));
    ChangeTracker& tracker = ChangeTracker::of(main.document());
    const int first = list->currentIndex();
    QVector<double> marked, unmarked;
    for (int run = 0; run < 102; ++run) {
        const bool following = run % 2 == 0;
        tracker.setFollowing(following);
        QApplication::processEvents();
        for (const int row : {(first + 1) % list->count(), first}) {
            const double taken = processorMilliseconds([&] {
                list->setCurrentIndex(row);
                emit list->activated(row);
                QApplication::processEvents();
            });
            (following ? marked : unmarked) << taken;
        }
    }
    tracker.setFollowing(true);
    QApplication::processEvents();
    return QStringLiteral("| %1 | %2 ms | %3 ms | %4 ms (≤ 0.2) |\n")
        .arg(QLatin1String(facts(main.release()).tag))
        .arg(median(marked), 0, 'f', 3)
        .arg(median(unmarked), 0, 'f', 3)
        .arg(median(marked) - median(unmarked), 0, 'f', 3);
}

// The marks figures over a spread of 10,000 changed bytes, as a large mod leaves them, and
// over every other record changed whole, where every caption changes at each switch.
std::pair<QString, QString> marksFigures(MainWindow& main)
{
    const QByteArray& image = main.image().bytes();
    const QString spread = marksFigures(main, spreadEdit(image, main.release()));
    const QString everyOther = marksFigures(main, Edit::between(image, everyFieldChanged(image, main.release(), true)));
    return {spread, everyOther};
}

// The Changes window over 10,000 changed bytes.
QString changesFigure(MainWindow& main)
{
    main.document().commit(spreadEdit(main.image().bytes(), main.release()), QStringLiteral("Spread"));
    QVector<double> openings, edits;
    for (int i = 0; i < kRuns; ++i) {
        openings << milliseconds([&] {
            main.showWindow(QStringLiteral("frmChanges"));
            QApplication::processEvents();
        });
        if (i + 1 < kRuns) {
            main.windows().find(QStringLiteral("frmChanges"))->close();
            QApplication::processEvents();
        }
    }
    for (int i = 0; i < 21; ++i)
        edits << timedEdit(main, i);
    return QStringLiteral("| %1 | %2 ms | %3 ms |\n")
        .arg(QLatin1String(facts(main.release()).tag))
        .arg(median(openings), 0, 'f', 1)
        .arg(median(edits), 0, 'f', 2);
}

// The largest table in the Tables window, every other window open: shown, sorted, a cell
// edited; Find; CSV of every table.
QString gridFigure(MainWindow& main)
{
    QVector<double> showings, sorts, cellEdits, finds, exports;
    for (int i = 0; i < kRuns; ++i) {
        if (QWidget* open = main.windows().find(QStringLiteral("frmTables"))) {
            open->close();
            QApplication::processEvents();
        }
        showings << milliseconds([&] {
            auto* tables = static_cast<TablesWindow*>(main.showWindow(QStringLiteral("frmTables")));
            tables->showTable(1);
            QApplication::processEvents();
        });
    }
    auto* tables = static_cast<TablesWindow*>(main.windows().find(QStringLiteral("frmTables")));
    auto* view = tables->findChild<QTableView*>(QStringLiteral("tblRecords"));
    for (int column = 0; column < view->model()->columnCount(); ++column)
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder})
            sorts << milliseconds([&] {
                view->sortByColumn(column, order);
                QApplication::processEvents();
            });
    view->sortByColumn(-1, Qt::AscendingOrder);
    for (int i = 0; i < 21; ++i)
        cellEdits << milliseconds([&] {
            tables->model()->setData(tables->model()->index(5, 1), i % 2 ? QStringLiteral("02 - Knight")
                                                                         : QStringLiteral("03 - Paladin"),
                                     Qt::EditRole);
            QApplication::processEvents();
        });
    FindModel find(main.document());
    for (const QString& text : {QStringLiteral("knight"), QStringLiteral("durandal"), QStringLiteral("1"),
                                QStringLiteral("no label"), QStringLiteral("zzz"), QStringLiteral("a"), QStringLiteral("dragon")})
        finds << milliseconds([&] { find.find(text); });
    for (int i = 0; i < kRuns; ++i)
        exports << milliseconds([&] {
            for (const CatalogueTable* table : catalogue(main.release()))
                Csv::exportTable(*table, main.image().bytes());
        });
    return QStringLiteral("| %1 | %2 ms | %3 ms | %4 ms | %5 ms | %6 ms |\n")
        .arg(QLatin1String(facts(main.release()).tag))
        .arg(median(showings), 0, 'f', 1)
        .arg(median(sorts), 0, 'f', 1)
        .arg(median(cellEdits), 0, 'f', 2)
        .arg(median(finds), 0, 'f', 2)
        .arg(median(exports), 0, 'f', 1);
}

// The file check of the whole image, and an edit with the File Check window open.
QString checkFigure(MainWindow& main)
{
    QVector<double> checks, edits;
    for (int i = 0; i < kRuns; ++i)
        checks << milliseconds([&] { FileCheck::of(main.image().bytes(), main.release()); });
    main.showWindow(QStringLiteral("frmCheck"));
    QApplication::processEvents();
    for (int i = 0; i < 21; ++i)
        edits << timedEdit(main, i);
    return QStringLiteral("| %1 | %2 ms | %3 ms |\n").arg(QLatin1String(facts(main.release()).tag)).arg(median(checks), 0, 'f', 2).arg(median(edits), 0, 'f', 2);
}

QString writeExample(const QTemporaryDir& dir, Release release)
{
    const QString path = dir.filePath(QString::fromLatin1(facts(release).defaultName));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(Example::image(release));
    return path;
}

} // namespace

int main(int argc, char* argv[])
{
    sinceStart.start();
    installEditors();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && qstrcmp(argv[1], "--startup") == 0)
        return startupChild(argc, argv, argv[2]);
    if (argc > 2 && qstrcmp(argv[1], "--command") == 0)
        return commandChild(argc, argv);
    // Journals, locks and recent files go to a folder of this run's own, its children's
    // too: what one run leaves (a journal per file opened) never weighs on the next, and the
    // user's own are never touched.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());

    QApplication app(argc, argv);
    QTextStream out(stdout);
    // For a profiler: the marks figures of the PlayStation alone (of one window, named in
    // QUARVEL_BENCH_WINDOW).
    if (argc == 2 && qstrcmp(argv[1], "--marks") == 0) {
        QTemporaryDir scratch;
        MainWindow main(allEditors());
        main.show();
        main.openPath(writeExample(scratch, Release::Psx), Release::Psx);
        const auto [spread, everyOther] = marksFigures(main);
        out << spread << everyOther << editMarksFigure(main);
        return 0;
    }
    // The record switches alone (of one window, named in QUARVEL_BENCH_WINDOW).
    if (argc == 2 && qstrcmp(argv[1], "--windows") == 0) {
        QTemporaryDir scratch;
        MainWindow main(allEditors());
        main.show();
        for (const Release release : AllReleases) {
            main.openPath(writeExample(scratch, release), release);
            for (const EditorRow& row : editorRows()) {
                const QString name = QString::fromLatin1(row.hasWindow() ? row.window(release) : "");
                if (!name.isEmpty() && (!qEnvironmentVariableIsSet("QUARVEL_BENCH_WINDOW") || name == qEnvironmentVariable("QUARVEL_BENCH_WINDOW")))
                    out << editorFigure(main, name) << Qt::flush;
            }
        }
        return 0;
    }
    // The mod documents alone.
    if (argc == 2 && qstrcmp(argv[1], "--mod-documents") == 0) {
        QTemporaryDir dir;
        MainWindow main(allEditors());
        main.show();
        for (const Release release : AllReleases)
            out << modDocumentFigure(main, dir, release);
        main.journal().remove();
        return 0;
    }
    // The patches read as mods alone.
    if (argc == 2 && qstrcmp(argv[1], "--patches-as-mods") == 0) {
        QTemporaryDir dir;
        for (const int records : {1000, 100000, 1000000})
            out << patchAsModFigures(QCoreApplication::applicationFilePath(), dir, records);
        return 0;
    }
    out << startupFigures(QCoreApplication::applicationFilePath());
    QTemporaryDir dir;
    const QString paths[2] = {writeExample(dir, Release::Psx), writeExample(dir, Release::Snes)};
    out << fileFigures(paths[0]) << patchFigures();
    out << "\n| Records of one byte | Read as a mod by | Time (≤ 1,000 ms) | Peak memory (≤ 100 MiB) | patch apply of it | Ratio |\n"
           "|---|---|---|---|---|---|\n";
    for (const int records : {1000, 100000, 1000000})
        out << patchAsModFigures(QCoreApplication::applicationFilePath(), dir, records);
    out << "\n| Release | Fields | A mod of every field written | Read, checked and applied | A BPS patch of it made | Applied |\n"
           "|---|---|---|---|---|---|\n";
    for (const Release release : AllReleases)
        out << modFigures(release);
    out << "\n| Measure | Without the journal | With it | Added |\n|---|---|---|---|\n" << journalFigures();
    out.flush();

    MainWindow main(allEditors());
    main.show();
    QApplication::processEvents();
    out << "\n| Release | A mod of every field opened as the document | Saved after one field changed |\n|---|---|---|\n";
    for (const Release release : AllReleases)
        out << modDocumentFigure(main, dir, release);
    out << "\n| Window | Opening (median) | Record switch (mean) | Floor: its lists and boxes set directly | Ratio | Records |\n"
           "|---|---|---|---|---|---|\n";
    QString history, changes, grid, checked, rules, marksSpread, marksEveryOther, marksEdit;
    for (const Release release : AllReleases) {
        main.openPath(paths[release == Release::Psx ? 0 : 1], release);
        for (const EditorRow& row : editorRows())
            if (row.hasWindow()) {
                out << editorFigure(main, QString::fromLatin1(row.window(release)));
                out.flush();
            }
        const auto [spread, everyOther] = marksFigures(main);
        marksSpread += spread;
        marksEveryOther += everyOther;
        marksEdit += editMarksFigure(main);
        history += historyFigure(main);
        changes += changesFigure(main);
        grid += gridFigure(main);
        checked += checkFigure(main);
        rules += rulePreviewFigure(main);
    }
    out << "\n| Window | Record switch, 10,000 changed bytes marked | The same, nothing marked | Marks added |\n|---|---|---|---|\n"
        << marksSpread;
    out << "\n| Window | Record switch, every other record changed whole | The same, nothing marked | Marks added |\n|---|---|---|---|\n"
        << marksEveryOther;
    out << "\n| Release | An edit, every window open, its mark following it | The same, marks not following | Marks added |\n|---|---|---|---|\n"
        << marksEdit;
    out << "\n| Release | Undo, every window open | Redo, every window open |\n|---|---|---|\n" << history;
    out << "\n| Release | Changes window with 10,000 changed bytes: opening | A further edit |\n|---|---|---|\n"
        << changes;
    out << "\n| Release | Enemy formations shown in the grid | A sort | A cell edited, every window open | Find | CSV of every table |\n|---|---|---|---|---|---|\n"
        << grid;
    out << "\n| Release | The file check of the whole image | An edit, File Check window and every other window open |\n|---|---|---|\n"
        << checked;
    out << "\n| Release | The Change Fields preview following a keystroke | Median |\n|---|---|---|\n" << rules;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    out << QStringLiteral("\nPeak resident memory with every window open: %1 MiB\n").arg(usage.ru_maxrss / 1024.0, 0, 'f', 1);
    return 0;
}
