#include "app/windowregistry.h"

#include "ui/editorwindow.h"
#include "ui/windowfit.h"

#include <QEvent>
#include <QKeySequence>
#include <QSettings>
#include <QShortcut>

#include <QWidget>

#include <algorithm>

WindowRegistry::WindowRegistry(QObject* parent) : QObject(parent) {}

bool WindowRegistry::isOpen(const Entry& entry) const
{
    // A closed window is deleted later, from the event loop; until then it is hidden.
    return entry.window && entry.window->isVisible();
}

QWidget* WindowRegistry::find(const QString& name) const
{
    for (const Entry& entry : m_entries)
        if (isOpen(entry) && entry.window->objectName() == name)
            return entry.window;
    return nullptr;
}

QWidget* WindowRegistry::show(const QString& name, const Factory& create, Kind kind)
{
    if (QWidget* window = find(name)) {
        if (window->isMinimized())
            window->showNormal();
        window->raise();
        window->activateWindow();
        return window;
    }
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [this](const Entry& entry) { return !isOpen(entry); }),
                    m_entries.end());
    QWidget* window = create();
    Q_ASSERT(window->objectName() == name);
    window->setAttribute(Qt::WA_DeleteOnClose);
    m_entries.append(Entry{window, kind});
    // Ctrl+W closes any of them (an editor also closes on Escape).
    auto* close = new QShortcut(QKeySequence::Close, window, window, &QWidget::close, Qt::WidgetWithChildrenShortcut);
    close->setObjectName(QStringLiteral("keyClose"));
    // Never larger than the screen, an editor's contents scrolling when made small; back
    // where the user left it last time.
    const QSize wanted = qobject_cast<EditorWindow*>(window) ? WindowFit::makeScrollable(window) : window->size();
    WindowFit::fitToScreen(window, wanted);
    const QByteArray geometry = QSettings(QStringLiteral("Quarvel"), QStringLiteral("Windows")).value(geometryKey(name)).toByteArray();
    // Where the user left it, but never larger than this screen (the last one may have
    // been larger).
    if (!geometry.isEmpty() && window->restoreGeometry(geometry))
        WindowFit::fitToScreen(window, window->size());
    window->installEventFilter(this);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

bool WindowRegistry::close(bool editorsOnly)
{
    for (int i = m_entries.size() - 1; i >= 0; --i) {
        const Entry entry = m_entries.at(i);
        if (!isOpen(entry) || (editorsOnly && entry.kind != Kind::Editor))
            continue;
        if (!entry.window->close())
            return false;
    }
    return true;
}

bool WindowRegistry::closeAll()
{
    return close(false);
}

bool WindowRegistry::closeEditors()
{
    return close(true);
}

QString WindowRegistry::geometryKey(const QString& name)
{
    return QStringLiteral("Windows/%1").arg(name);
}

bool WindowRegistry::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        QSettings(QStringLiteral("Quarvel"), QStringLiteral("Windows")).setValue(geometryKey(window->objectName()), window->saveGeometry());
    }
    return QObject::eventFilter(watched, event);
}
