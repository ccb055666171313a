#include "app/application.h"
#include "app/commandline.h"
#include "app/editors.h"
#include "app/mainwindow.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char* argv[])
{
    // The catalogue first: every editor's tables, which everything else reads.
    installEditors();
    // Subcommands, --help and --version run before any window system is touched.
    CommandLine::Start start;
    if (const std::optional<int> code = CommandLine::run(argc, argv, &start))
        return *code;

    // The editor needs a window system; without one, say so rather than abort.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fputs("quarvel: no display to show the editor on (DISPLAY is not set); the subcommands need none, "
                   "see quarvel --help\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    Application::name();
    MainWindow window(allEditors());
    window.show();
    Application::setIconSoon(&window);
    // The file opens once the window is in its place, so every question and message of the
    // open is centred over it.
    const auto absolute = [](const QString& path) { return path.isEmpty() ? QString() : QDir::current().absoluteFilePath(path); };
    const QString file = absolute(start.file);
    Application::afterFirstPaint(&window, [&window, start, file, mod = absolute(start.mod), base = absolute(start.base)] {
        if (start.example)
            window.openExample(*start.example);
        else if (!mod.isEmpty())
            window.openMod(mod, base);
        else if (!file.isEmpty())
            window.openFile(file, start.release);
        else
            window.offerRecovery();
    });
    return QApplication::exec();
}
