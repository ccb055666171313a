#include "ui/elidedlabel.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

QString elideKeepingFileName(const QString& text, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    // A path begins with a separator at the start of the text or after a space or a quote;
    // its file name after its last separator.
    qsizetype start = -1;
    for (qsizetype i = 0; i < text.size() && start < 0; ++i)
        if (text.at(i) == QLatin1Char('/')
            && (i == 0 || text.at(i - 1).isSpace() || text.at(i - 1) == QLatin1Char('"')))
            start = i;
    const qsizetype name = text.lastIndexOf(QLatin1Char('/'));
    if (start >= 0 && name > start) {
        const QString head = text.left(start + 1);
        const QString tail = text.mid(name);
        const QString ellipsis(QChar(0x2026));
        const int room = width - metrics.horizontalAdvance(head + ellipsis + tail);
        if (room >= 0) {
            // As much of the folders' start as fits.
            const QString folders = text.mid(start + 1, name - start - 1);
            qsizetype kept = folders.size();
            while (kept > 0 && metrics.horizontalAdvance(folders.left(kept)) > room)
                --kept;
            return head + folders.left(kept) + ellipsis + tail;
        }
    }
    return metrics.elidedText(text, Qt::ElideMiddle, width);
}

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent)
{
    connect(this, &QStatusBar::messageChanged, this, [this](const QString& message) { setToolTip(message); });
}

void StatusBar::paintEvent(QPaintEvent* event)
{
    const QString message = currentMessage();
    if (message.isEmpty()) {
        QStatusBar::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_PanelStatusBar, &option, &painter, this);
    const QRect area = rect().adjusted(6, 0, -6, 0);
    painter.setPen(palette().windowText().color());
    painter.drawText(area, Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                     elideKeepingFileName(message, fontMetrics(), area.width()));
}

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

int ElidedLabel::lineHeight() const
{
    // One line of text, measured by the font alone: QLabel lays the whole text out to tell
    // its height, which costs a window's start a good part of its first paint.
    const QMargins edges = contentsMargins();
    return fontMetrics().height() + 2 * margin() + edges.top() + edges.bottom();
}

QSize ElidedLabel::minimumSizeHint() const
{
    return QSize(0, lineHeight());
}

QSize ElidedLabel::sizeHint() const
{
    const QMargins edges = contentsMargins();
    return QSize(textWidth() + 2 * margin() + qMax(0, indent()) + edges.left() + edges.right(), lineHeight());
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    if (indent() > 0)
        area.setLeft(area.left() + indent());
    // Shortened only when it does not fit: measuring it whole is cheaper than eliding.
    const QString shown = textWidth() <= area.width() ? text() : elideKeepingFileName(text(), fontMetrics(), area.width());
    style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
    updateToolTip();
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    updateToolTip();
}

void ElidedLabel::updateToolTip()
{
    const bool cut = textWidth() > contentsRect().width();
    const QString tip = cut ? text() : QString();
    if (toolTip() != tip)
        setToolTip(tip);
}

int ElidedLabel::textWidth() const
{
    if (text() != m_measured || font() != m_measuredFont) {
        m_measured = text();
        m_measuredFont = font();
        m_width = fontMetrics().horizontalAdvance(m_measured);
    }
    return m_width;
}
