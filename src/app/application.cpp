#include "app/application.h"

#include "core/translations.h"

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

// Runs `then` once the window has painted for the first time: by then the window manager has
// placed it, so a message shown over it is centred over it. Should no paint come (a window
// started minimised), it runs after a second all the same.
class AfterFirstPaint : public QObject
{
public:
    AfterFirstPaint(QWidget* window, std::function<void()> then) : QObject(window), m_then(std::move(then))
    {
        window->installEventFilter(this);
        QTimer::singleShot(1000, this, [this] { go(); });
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, this, [this] { go(); });
        return QObject::eventFilter(watched, event);
    }

private:
    void go()
    {
        if (m_done)
            return;
        m_done = true;
        parent()->removeEventFilter(this);
        deleteLater();
        m_then();
    }
    std::function<void()> m_then;
    bool m_done = false;
};

} // namespace

void name()
{
    QApplication::setOrganizationName(QStringLiteral("Quarvel"));
    QApplication::setApplicationName(QStringLiteral("Quarvel"));
    Translations::install();
    QApplication::setApplicationVersion(QStringLiteral(QUARVEL_VERSION));
}

void afterFirstPaint(QWidget* window, std::function<void()> then)
{
    new AfterFirstPaint(window, std::move(then));
}

void setIconSoon(QWidget* window)
{
    // Without a window system to draw it (offscreen, minimal), no icon is worth decoding.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return;
    afterFirstPaint(window, setIcon);
}

} // namespace Application
