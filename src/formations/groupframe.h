#pragma once


#include <QVector>

#include <memory>

class CatalogueTable;
class FieldBinder;
class FieldCodec;
class FormationChart;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QWidget;
using QWidgetList = QList<QWidget*>;

// The row captions of a group record on the left, and beside them the frame
// `fraGroup` with one list per row. The captions stay while the frame and its lists
// come and go; lists and captions share the rows of one grid, so they line up.
class GroupFrame
{
public:
    // One row per field of `table`, each captioned by its own label.
    GroupFrame(FieldBinder& binder, const CatalogueTable& table, QGridLayout* grid, int row, int column,
               QWidget* parent);

    // Lays a formation window out: `selectors` along the top, the captions and the frame of
    // `table`'s fields below them, the formation chart on the right.
    static std::unique_ptr<GroupFrame> layOut(QWidget* window, FieldBinder& binder, const CatalogueTable& table,
                                              const QWidgetList& selectors);

    // Shows the frame, captioned, for the record with `index` (kept as its "index" property).
    void show(int index, const QString& caption);
    void hide();

private:
    // The chart marks the record's formation; a click on it chooses one.
    void linkChart(FormationChart* chart, const CatalogueTable& table, FieldBinder& binder);
    void markFormation();
    // Frames the formation the file compared with holds, while it differs.
    void markWas(FieldBinder& binder);

    QGroupBox* m_frame;
    QVector<QWidget*> m_lists;
    FormationChart* m_chart = nullptr;
    QComboBox* m_formation = nullptr;
    const FieldCodec* m_formationCodec = nullptr;
};
