#include "app/application.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QTimer>
#include <QWidget>

namespace Application {

namespace {

void setIcon()
{
    // The sizes window managers draw a window's icon at; launchers take the larger ones
    // from the icon theme the package installs.
    QIcon icon;
    for (const int size : {16, 32, 48})
        icon.addFile(QStringLiteral(":/quarvel-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
}

// Waits for the window's first paint, then sets the icon and goes.
class AfterFirstPaint : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, qApp, setIcon);
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void name()
{
    QApplication::setOrganizationName(QStringLiteral("Quarvel"));
    QApplication::setApplicationName(QStringLiteral("Quarvel"));
    QApplication::setApplicationVersion(QStringLiteral(QUARVEL_VERSION));
}

void setIconSoon(QWidget* window)
{
    // Without a window system to draw it (offscreen, minimal), no icon is worth decoding.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return;
    window->installEventFilter(new AfterFirstPaint(window));
}

} // namespace Application
