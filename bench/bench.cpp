// Quarvel's speed, measured: quarvel_bench prints a Markdown table of medians.
//   start-up     the program's main window, a bare QMainWindow and one with a line of
//                text, from main() to shown
//   file         opening and saving a 1.2 MB game file
//   windows      opening each editor window, and switching records in it (mean per record)
//   memory       the process's peak resident memory once every window has been open
// Runs headless (offscreen). Start-up is measured in fresh processes of this program.
#include "core/gameimage.h"
#include "app/mainwindow.h"
#include "app/editors.h"
#include "synthetic.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

#include <algorithm>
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

// In a child process: from main() to a shown main window, printed in milliseconds.
int startupChild(int argc, char* argv[], const char* which)
{
    QApplication app(argc, argv);
    std::unique_ptr<QMainWindow> window;
    if (qstrcmp(which, "main") == 0) {
        window = std::make_unique<MainWindow>(allEditors());
    } else {
        window = std::make_unique<QMainWindow>();
        // A window with one line of text: it loads the font database, as any window
        // with a caption or a menu does.
        if (qstrcmp(which, "text") == 0)
            window->setCentralWidget(new QLabel(QStringLiteral("Quarvel")));
    }
    window->show();
    QApplication::processEvents();
    std::printf("%.3f\n", sinceStart.nsecsElapsed() / 1e6);
    return 0;
}

double startup(const QString& program, const QString& which)
{
    QVector<double> runs;
    for (int i = 0; i < kRuns; ++i) {
        QProcess child;
        child.start(program, {QStringLiteral("--startup"), which});
        child.waitForFinished(30000);
        runs << QString::fromLatin1(child.readAllStandardOutput()).trimmed().toDouble();
    }
    return median(runs);
}

// Selects every record the window offers, through its selectors, and returns how many.
int switchEveryRecord(QWidget* window)
{
    const auto pick = [](QComboBox* list, int row) {
        list->setCurrentIndex(row);
        emit list->activated(row);
        QApplication::processEvents();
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

} // namespace

int main(int argc, char* argv[])
{
    sinceStart.start();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && qstrcmp(argv[1], "--startup") == 0)
        return startupChild(argc, argv, argv[2]);

    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QString self = QCoreApplication::applicationFilePath();

    const double mainStartup = startup(self, QStringLiteral("main"));
    const double bareStartup = startup(self, QStringLiteral("bare"));
    const double textStartup = startup(self, QStringLiteral("text"));
    out << "| Measure | Median |\n|---|---|\n";
    out << QStringLiteral("| Start-up to the main window shown | %1 ms |\n").arg(mainStartup, 0, 'f', 1);
    out << QStringLiteral("| Start-up to a bare QMainWindow shown | %1 ms |\n").arg(bareStartup, 0, 'f', 1);
    out << QStringLiteral("| Start-up to a QMainWindow with one line of text shown | %1 ms |\n").arg(textStartup, 0, 'f', 1);
    out << QStringLiteral("| Ratio to the bare window | %1 |\n").arg(mainStartup / bareStartup, 0, 'f', 2);
    out << QStringLiteral("| Ratio to the window with text | %1 |\n").arg(mainStartup / textStartup, 0, 'f', 2);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("MAIN.EXE"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(Synthetic::psxImage());
    }
    QVector<double> opens, saves;
    for (int i = 0; i < kRuns; ++i) {
        GameImage image;
        QString error;
        opens << milliseconds([&] { image.load(path, &error); });
        image.writeByte(0x100, quint8(i));
        saves << milliseconds([&] { image.save(path, &error); });
    }
    out << QStringLiteral("| Opening a %1-byte file | %2 ms |\n").arg(Synthetic::PsxSize).arg(median(opens), 0, 'f', 2);
    out << QStringLiteral("| Saving it | %1 ms |\n").arg(median(saves), 0, 'f', 2);
    out.flush();

    MainWindow main(allEditors());
    main.show();
    QApplication::processEvents();
    const QString snesPath = dir.filePath(QStringLiteral("GAME.SMC"));
    {
        QFile file(snesPath);
        file.open(QIODevice::WriteOnly);
        file.write(Synthetic::snesImage());
    }
    out << "\n| Window | Opening (median) | Record switch (mean) | Records |\n|---|---|---|---|\n";
    const QStringList windows = {"frmNeutrals", "frmEnemyFormations", "frmAllyFormations", "frmShops", "frmPromotions",
                                 "frmRecruit", "frmStats"};
    for (const QString& release : {QStringLiteral("PSX"), QStringLiteral("SNES")}) {
        main.openPath(release == QLatin1String("PSX") ? path : snesPath, release);
        for (QString name : windows) {
            if (release == QLatin1String("SNES"))
                name += QStringLiteral("SNES");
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
            int records = 0;
            const double total = milliseconds([&] { records = switchEveryRecord(window); });
            out << QStringLiteral("| %1 | %2 ms | %3 ms | %4 |\n")
                       .arg(name)
                       .arg(median(openings), 0, 'f', 1)
                       .arg(total / qMax(1, records), 0, 'f', 2)
                       .arg(records);
            out.flush();
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    out << QStringLiteral("\nPeak resident memory with every window open: %1 MiB\n").arg(usage.ru_maxrss / 1024.0, 0, 'f', 1);
    return 0;
}
