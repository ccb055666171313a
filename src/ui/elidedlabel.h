#pragma once

#include <QLabel>
#include <QStatusBar>

class QFontMetrics;

// `text` shortened to `width` pixels: a path in it loses the middle of its folders, and
// keeps its file name and everything after it ("Saved a copy as /home/m/…/MAIN.EXE"); a
// text without a path, or one that still does not fit, is shortened in the middle.
QString elideKeepingFileName(const QString& text, const QFontMetrics& metrics, int width);

// A one-line label that keeps its whole text but, when the text is wider than the
// label, shows it shortened in the middle ("/home/…/MAIN.EXE") with the whole text
// as its tooltip.
class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateToolTip();
    int lineHeight() const;
    // The text's width, measured once for each text and font.
    int textWidth() const;

    mutable QString m_measured;
    mutable QFont m_measuredFont;
    mutable int m_width = 0;
};

// A status bar whose messages never run off its end: a path in one is shortened in the
// middle of its folders, and the whole message is the bar's tooltip while it shows.
class StatusBar : public QStatusBar
{
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
