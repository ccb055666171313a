#pragma once

#include <QLabel>

// A one-line label that keeps its whole text but, when the text is wider than the
// label, shows it shortened in the middle ("/home/…/MAIN.EXE") with the whole text
// as its tooltip.
class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateToolTip();
    // The text's width, measured once for each text and font.
    int textWidth() const;

    mutable QString m_measured;
    mutable QFont m_measuredFont;
    mutable int m_width = 0;
};
