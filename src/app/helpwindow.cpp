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
        text->setSearchPaths({QFileInfo(path).absolutePath()});
        text->setMarkdown(QString::fromUtf8(guide.readAll()));
    } else {
        text->setPlainText(tr("The user guide is not installed. It is the README.md of Quarvel's sources, "
                              "installed as share/doc/quarvel/README.md."));
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text);
    const int em = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    resize(70 * em, 40 * fontMetrics().height());
}

QString HelpWindow::guidePath()
{
    const QStringList places = {
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/doc/quarvel/README.md"),
        QStringLiteral(QUARVEL_SOURCE_DIR "/README.md"),
    };
    for (const QString& place : places)
        if (QFileInfo(place).isFile())
            return QDir::cleanPath(place);
    return QString();
}
