#include "app/commandline.h"
#include "app/editors.h"
#include "app/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

#include <cstdio>

int main(int argc, char* argv[])
{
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
    QApplication::setOrganizationName(QStringLiteral("Quarvel"));
    QApplication::setApplicationName(QStringLiteral("Quarvel"));
    QApplication::setApplicationVersion(QStringLiteral(QUARVEL_VERSION));
    QIcon icon;
    for (const int size : {16, 32, 48, 256})
        icon.addFile(QStringLiteral(":/quarvel-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);

    MainWindow window(allEditors());
    window.show();
    if (start.example)
        window.openExample(*start.example);
    else if (!start.file.isEmpty())
        window.openFile(QDir::current().absoluteFilePath(start.file), start.release);
    else
        window.offerRecovery();
    return QApplication::exec();
}
