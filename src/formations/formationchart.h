#pragma once

#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QWidget>

#include <optional>

class QLayout;
class QPainter;
struct FormationDiagram;

// FormationChart: what each formation code means, drawn from formationDiagrams.
// Five columns of code grids (00..03, 04..07, 08..0B, 0C..0F, 10..12), each column
// headed "Back" and "Front", each grid a back and a front cell in five rows.
class FormationChart : public QWidget
{
    Q_OBJECT
public:
    explicit FormationChart(QWidget* parent = nullptr);
    // The heading lblFormations "Formations" above a chart, as the formation windows show it.
    static QLayout* withHeading(QWidget* parent);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Marks the formation the shown record has (-1: none).
    void setMarked(int code);
    int marked() const { return m_marked; }
    // Frames, dashed, the formation the file compared with holds where the record's differs
    // (-1: none), its code followed by "was".
    void setWas(int code);
    int was() const { return m_was; }
    // Where the grid of a code lies, label and cells; empty for a code the chart lacks.
    QRect gridOf(int code) const;

signals:
    // The user clicked the grid of a formation.
    void chosen(int code);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct Metrics
    {
        int cellWidth;
        int cellHeight;
        int headerHeight;
        int labelHeight;
        int gridGap;
        int columnGap;
    };
    Metrics metrics() const;
    // Where a code's grid paints, its marks included; and that area painted again.
    QRect paintedArea(int code) const;
    void updateGrid(int code);
    // One formation's cells: its units, the leader standing out.
    void paintCells(QPainter& painter, const QRect& cells, const FormationDiagram& diagram, const QColor& line) const;
    // The cells of the index-th formation, drawn once.
    const QPixmap& cellsPicture(int index, const FormationDiagram& diagram, const QColor& line) const;

    int m_marked = -1;
    int m_was = -1;
    mutable std::optional<Metrics> m_metrics;
    mutable QFont m_metricsFont;
    mutable QHash<int, QPixmap> m_pictures;
    mutable QFont m_pictureFont;
    mutable qint64 m_picturePalette = 0;
    mutable qreal m_pictureRatio = 0;
};
