#include "ui/windowfit.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

namespace WindowFit {

QSize makeScrollable(QWidget* window)
{
    // Polished first, as showing would: what it settles then (captions keeping room for
    // bold) counts in the size measured here.
    window->ensurePolished();
    QLayout* layout = window->layout();
    if (!layout)
        return window->sizeHint();
    const QList<QWidget*> children = window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("scrollContents"));
    // The layout moves, and the widgets it holds with it; the others follow by hand.
    content->setLayout(layout);
    for (QWidget* child : children) {
        if (child->parentWidget() != window || child->isWindow())
            continue;
        const bool shown = !child->isHidden();
        child->setParent(content);
        child->setVisible(shown);
    }
    auto* scroll = new QScrollArea(window);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    const QSize wanted = content->sizeHint().expandedTo(content->minimumSizeHint());
    window->setMinimumSize(wanted.boundedTo(Smallest));
    return wanted;
}

void fitToScreen(QWidget* window, QSize wanted)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        window->resize(wanted);
        return;
    }
    // The frame the window manager adds around the window, as well as it can be told.
    const QRect area = screen->availableGeometry();
    QSize frame = window->frameGeometry().size() - window->geometry().size();
    if (frame.isNull() || !window->isVisible()) {
        // Not framed yet: allow for a title bar and borders as the style draws them.
        const int border = window->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth) + 4;
        frame = frame.expandedTo(QSize(2 * border, window->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * border));
    }
    const QSize room = area.size() - frame.expandedTo(QSize(0, 0)).boundedTo(area.size() / 4);
    window->resize(wanted.boundedTo(room).expandedTo(window->minimumSize().boundedTo(room)));
    const QRect placed = window->frameGeometry();
    window->move(qBound(area.left(), placed.left(), qMax(area.left(), area.right() - placed.width() + 1)),
                 qBound(area.top(), placed.top(), qMax(area.top(), area.bottom() - placed.height() + 1)));
}

} // namespace WindowFit
