/*
 * Shows the program's user guide in a top-level window of its own. The constructor finds the guide
 * with guidePath, drops the developers' part with forUsers, and renders the rest as Markdown in a
 * browser that opens links outside the program. When no guide is found, or it cannot be read, a
 * plain note says where it belongs.
 */
#include "app/helpwindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>
#include <QVBoxLayout>

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(tr("Quarvel Help"));
    auto* text = new QTextBrowser(this);
    text->setObjectName(QStringLiteral("txtGuide"));
    text->setOpenExternalLinks(true);
    const QString path = guidePath();
    QFile guide(path);
    if (!path.isEmpty() && guide.open(QIODevice::ReadOnly)) {
        // Relative image links in the guide resolve against the guide's own folder.
        text->setSearchPaths({QFileInfo(path).absolutePath()});
        text->setMarkdown(forUsers(QString::fromUtf8(guide.readAll())));
    } else {
        text->setPlainText(tr("The user guide is not installed. It is the README.md of Quarvel's sources, "
                              "installed as share/doc/quarvel/README.md."));
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text);
    // Sized from the font rather than in pixels, 70 widths of 'M' by 40 text lines, so the window
    // scales with the user's font.
    const int em = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    resize(70 * em, 40 * fontMetrics().height());
}

QString HelpWindow::forUsers(const QString& guide)
{
    // The guide opens with how to build and test the program, for its developers; users
    // read from its first section on, under its title.
    const int title = int(guide.indexOf(QLatin1Char('\n')));
    const int firstSection = int(guide.indexOf(QLatin1String("\n## ")));
    // Example: "# Q\nB\n## U" gives title 3 and firstSection 5, so the result is "# Q\n" followed
    // by "\n## U". Text with no newline, or with no "\n## ", is returned unchanged.
    if (title < 0 || firstSection < title)
        return guide;
    return guide.left(title + 1) + guide.mid(firstSection);
}

QString HelpWindow::guidePath()
{
    // The installed place is tried first, relative to the executable, so an installed guide wins
    // over the source tree's copy. cleanPath takes the "/.." out of the path that is returned.
    const QStringList places = {
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/doc/quarvel/README.md"),
        QStringLiteral(QUARVEL_SOURCE_DIR "/README.md"),
    };
    for (const QString& place : places)
        if (QFileInfo(place).isFile())
            return QDir::cleanPath(place);
    return QString();
}
