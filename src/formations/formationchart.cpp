/*
 * Paints a fixed-size chart of the formation codes from formationDiagrams, five columns of four
 * grids, and reports a click on a grid through chosen. All layout numbers come from metrics, which
 * is cached per font. sizeHint, gridOf, paintedArea and paintEvent derive positions from those
 * numbers the same way, so they must stay in agreement. setMarked and setWas move the two marks
 * and repaint only the old and new grids through updateGrid. Each grid's cells are rendered once
 * into a pixmap by cellsPicture, and paintEvent draws labels and frames over them.
 */
#include "formations/formationchart.h"

#include "formations/formationtables.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// Twenty grid places in all (five columns of four). gridOf never looks past the twentieth diagram,
// and paintEvent stops at the chart's end.
constexpr int kGridsPerColumn = 4;
constexpr int kColumns = 5;
// Five rows of two cells, one row for each string of a FormationDiagram.
constexpr int kRows = 5;
} // namespace

FormationChart::FormationChart(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormationChart"));
    // The chart keeps exactly its sizeHint, and minimumSizeHint returns the same size.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Returns a layout with no parent, which the caller must install. The label and the chart are
// parented to parent, and the stretch keeps both at the top of the column.
QLayout* FormationChart::withHeading(QWidget* parent)
{
    auto* column = new QVBoxLayout;
    auto* heading = new QLabel(tr("Formations"), parent);
    heading->setObjectName(QStringLiteral("lblFormations"));
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    column->addWidget(heading);
    column->addWidget(new FormationChart(parent));
    column->addStretch(1);
    return column;
}

FormationChart::Metrics FormationChart::metrics() const
{
    // Measured once per font: every paint and every mark asks for them.
    if (m_metrics && m_metricsFont == font())
        return *m_metrics;
    const QFontMetrics fm = fontMetrics();
    Metrics m;
    // The cell is as wide as the wider header word plus 10 pixels of padding. With a font 16 high
    // whose "Front" advance is 34, this gives a cell of 44 by 18, a header of 20, a label of 17
    // and a grid gap of 8.
    m.cellWidth = fm.horizontalAdvance(QStringLiteral("Front")) + 10;
    m.cellHeight = fm.height() + 2;
    m.headerHeight = fm.height() + 4;
    m.labelHeight = fm.height() + 1;
    m.gridGap = fm.height() / 2;
    m.columnGap = fm.horizontalAdvance(QLatin1Char('M')) * 2;
    m_metrics = m;
    m_metricsFont = font();
    return m;
}

QSize FormationChart::sizeHint() const
{
    // With cells of 44 by 18, a column gap of 24, label 17 and header 20: width is 10·44 + 4·24 +
    // 1 = 537, and height is 20 + 4·107 + 3·8 + 1 = 473. The +1 holds the last cell's right and
    // bottom line.
    const Metrics m = metrics();
    const int gridHeight = m.labelHeight + kRows * m.cellHeight;
    return QSize(kColumns * 2 * m.cellWidth + (kColumns - 1) * m.columnGap + 1,
                 m.headerHeight + kGridsPerColumn * gridHeight + (kGridsPerColumn - 1) * m.gridGap + 1);
}

void FormationChart::setWas(int code)
{
    // An unchanged code repaints nothing. -1 has no grid, so updateGrid does nothing for it.
    if (m_was == code)
        return;
    // The old grid is invalidated before the change and the new one after, so both lose or gain
    // the "was" frame.
    updateGrid(m_was);
    m_was = code;
    updateGrid(m_was);
}

QRect FormationChart::paintedArea(int code) const
{
    // The frame's pen reaches a pixel beyond the cells, and "was" beyond the label's width.
    const QRect grid = gridOf(code);
    // The right edge is widened by the column gap because the "was" text after a long label can
    // run into the gap. A code the chart lacks gives a null rectangle.
    return grid.isNull() ? QRect() : grid.adjusted(-2, -2, metrics().columnGap + 2, 2);
}

void FormationChart::updateGrid(int code)
{
    // Only the grids whose marks change are painted again: the chart has nineteen, and a
    // record switch moves the mark from one to another.
    const QRect area = paintedArea(code);
    // A null area is skipped: update on it would repaint nothing anyway.
    if (!area.isNull())
        update(area);
}

void FormationChart::paintEvent(QPaintEvent* event)
{
    const Metrics m = metrics();
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Colours of the palette, light or dark: the lines halfway between the cells' ground and
    // their text, so they stay visible on either.
    const QPalette& colors = palette();
    const QColor ground = colors.color(QPalette::Base);
    const QColor text = colors.color(QPalette::WindowText);
    const QColor cellText = colors.color(QPalette::Text);
    // White Base and black Text, for example, give a grey of 0.5 on each channel.
    const QColor line = QColor::fromRgbF((ground.redF() + cellText.redF()) / 2, (ground.greenF() + cellText.greenF()) / 2,
                                         (ground.blueF() + cellText.blueF()) / 2);
    const QColor mark = colors.color(QPalette::Highlight);
    QFont bold = font();
    bold.setBold(true);

    const QVector<FormationDiagram>& chart = formationDiagrams();
    const int gridHeight = m.labelHeight + kRows * m.cellHeight;
    for (int column = 0; column < kColumns; ++column) {
        // Column x is column × (2 × cellWidth + columnGap). With 44 and 24, column 3 starts at
        // 336.
        const int left = column * (2 * m.cellWidth + m.columnGap);
        // The region, not its bounding rectangle: the old mark and the new one lie apart.
        if (event->region().intersects(QRect(left, 0, 2 * m.cellWidth, m.headerHeight))) {
            painter.setPen(text);
            painter.setFont(font());
            painter.drawText(QRect(left, 0, m.cellWidth, m.headerHeight), Qt::AlignCenter, tr("Back"));
            painter.drawText(QRect(left + m.cellWidth, 0, m.cellWidth, m.headerHeight), Qt::AlignCenter, tr("Front"));
        }

        for (int slot = 0; slot < kGridsPerColumn; ++slot) {
            // Grids fill a column top to bottom. Column 4, slot 2 is index 18, the last diagram,
            // and slot 3 breaks out.
            const int index = column * kGridsPerColumn + slot;
            if (index >= chart.size())
                break;
            const FormationDiagram& diagram = chart.at(index);
            // Grids untouched by the repaint are skipped, so a mark move costs only the two grids
            // it affects.
            if (!event->region().intersects(paintedArea(diagram.code)))
                continue;
            const int top = m.headerHeight + slot * (gridHeight + m.gridGap);
            const bool marked = diagram.code == m_marked;
            const bool was = diagram.code == m_was;
            painter.setFont(bold);
            painter.setPen(marked ? mark : text);
            // Two uppercase hex digits, for example 0x0B gives "0B". The marked grid's label gains
            // an arrow.
            const QString label = QStringLiteral("%1").arg(diagram.code, 2, 16, QLatin1Char('0')).toUpper()
                                  + (marked ? QStringLiteral(" ◀") : QString());
            const QRect labelRect(left + 2, top, 2 * m.cellWidth, m.labelHeight);
            painter.drawText(labelRect, Qt::AlignLeft | Qt::AlignBottom, label);
            if (was) {
                painter.setFont(font());
                painter.setPen(text);
                // "was" starts one bold space past the bold label, in the regular font.
                painter.drawText(labelRect.adjusted(QFontMetrics(bold).horizontalAdvance(label + QLatin1Char(' ')), 0, 0, 0),
                                 Qt::AlignLeft | Qt::AlignBottom, tr("was"));
            }
            const QRect cells(left, top + m.labelHeight, 2 * m.cellWidth, kRows * m.cellHeight);
            // The line colour only matters when the picture is first drawn. It derives from the
            // palette, whose change clears the cache.
            painter.drawPixmap(cells.topLeft(), cellsPicture(index, diagram, line));
            // What the file compared with holds: framed with a dashed line, so it shows
            // without colour.
            if (was && !marked) {
                painter.setPen(QPen(text, 2, Qt::DashLine));
                painter.setBrush(Qt::NoBrush);
                // Widened by one pixel so the frame covers the outer line of the last cell, which
                // lies one pixel past the cells' width.
                painter.drawRect(cells.adjusted(0, 0, 1, 1));
            }
            // The record's formation: framed in the highlight colour.
            if (marked) {
                painter.setPen(QPen(mark, 2));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(cells.adjusted(0, 0, 1, 1));
            }
        }
    }
}

// Side 0 is the left, "Back" cell and side 1 the "Front" cell, matching the header order. Any
// character other than '-' is drawn as that letter.
void FormationChart::paintCells(QPainter& painter, const QRect& cells, const FormationDiagram& diagram,
                                const QColor& line) const
{
    const Metrics m = metrics();
    const QPalette& colors = palette();
    QFont bold = font();
    bold.setBold(true);
    painter.fillRect(cells, colors.color(QPalette::Base));
    // A line one pixel wide whatever the scale: the raster engine draws it directly, where a
    // pen of width 1 goes through the stroker.
    const QPen cellLine(line, 0);
    for (int row = 0; row < kRows; ++row) {
        for (int side = 0; side < 2; ++side) {
            const QRect cell(cells.left() + side * m.cellWidth, cells.top() + row * m.cellHeight, m.cellWidth, m.cellHeight);
            painter.setPen(cellLine);
            painter.drawRect(cell);
            const char unit = diagram.rows[row][side];
            if (unit == '-')
                continue;
            // The leader stands out.
            const bool leader = unit == 'L';
            if (leader)
                painter.fillRect(cell.adjusted(1, 1, 0, 0), colors.color(QPalette::AlternateBase));
            painter.setFont(leader ? bold : font());
            painter.setPen(colors.color(QPalette::Text));
            painter.drawText(cell, Qt::AlignCenter, QString(QLatin1Char(unit)));
        }
    }
}

const QPixmap& FormationChart::cellsPicture(int index, const FormationDiagram& diagram, const QColor& line) const
{
    // Drawn once per font, palette and screen: a record switch repaints a grid or two, and
    // shaping their letters again each time cost more than the rest of the window.
    const qreal ratio = devicePixelRatioF();
    // Any change of font, palette or pixel ratio throws away every cached picture, since each
    // depends on all three.
    if (m_pictureFont != font() || m_picturePalette != palette().cacheKey() || m_pictureRatio != ratio) {
        m_pictures.clear();
        m_pictureFont = font();
        m_picturePalette = palette().cacheKey();
        m_pictureRatio = ratio;
    }
    // The returned reference lives inside the hash. Use it before the next call, which may insert
    // into the hash or clear it.
    QPixmap& picture = m_pictures[index];
    if (picture.isNull()) {
        const Metrics m = metrics();
        // One pixel wider and taller than the cells, for their right and bottom lines. At ratio 2,
        // a logical 89 by 91 becomes 178 by 182 device pixels.
        const QSize size(2 * m.cellWidth + 1, kRows * m.cellHeight + 1);
        picture = QPixmap(size * ratio);
        picture.setDevicePixelRatio(ratio);
        // Transparent first, so whatever lies outside the filled cells shows the widget's ground.
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::TextAntialiasing);
        paintCells(painter, QRect(0, 0, 2 * m.cellWidth, kRows * m.cellHeight), diagram, line);
    }
    return picture;
}

QRect FormationChart::gridOf(int code) const
{
    const QVector<FormationDiagram>& chart = formationDiagrams();
    const Metrics m = metrics();
    const int gridHeight = m.labelHeight + kRows * m.cellHeight;
    // A linear search by code, limited to the twenty drawn places. For example, code 0x09 is index
    // 9, which is column 2, slot 1. The rectangle covers label and cells but not the marks'
    // overflow, which paintedArea adds.
    for (int index = 0; index < chart.size() && index < kColumns * kGridsPerColumn; ++index) {
        if (chart.at(index).code != code)
            continue;
        const int column = index / kGridsPerColumn;
        const int slot = index % kGridsPerColumn;
        return QRect(column * (2 * m.cellWidth + m.columnGap), m.headerHeight + slot * (gridHeight + m.gridGap),
                     2 * m.cellWidth, gridHeight);
    }
    return QRect();
}

void FormationChart::setMarked(int code)
{
    // Same order as setWas: the old grid is repainted before the change and the new one after.
    if (code == m_marked)
        return;
    updateGrid(m_marked);
    m_marked = code;
    updateGrid(m_marked);
}

void FormationChart::mousePressEvent(QMouseEvent* event)
{
    // Only a grid's label-and-cells rectangle counts as a hit, not the gaps. A click on no grid
    // goes to QWidget's handler.
    for (const FormationDiagram& diagram : formationDiagrams())
        if (gridOf(diagram.code).contains(event->position().toPoint())) {
            emit chosen(diagram.code);
            return;
        }
    QWidget::mousePressEvent(event);
}
