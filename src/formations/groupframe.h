#pragma once


#include <QVector>

class CatalogueTable;
class FieldBinder;
class QGridLayout;
class QGroupBox;
class QLabel;
class QWidget;

// The row captions of a group record on the left, and beside them the frame
// `fraGroup` with one list per row. The captions stay while the frame and its lists
// come and go; lists and captions share the rows of one grid, so they line up.
class GroupFrame
{
public:
    // One row per field of `table`, each captioned by its own label.
    GroupFrame(FieldBinder& binder, const CatalogueTable& table, QGridLayout* grid, int row, int column,
               QWidget* parent);

    // Shows the frame, captioned, for the record with `index` (kept as its "index" property).
    void show(int index, const QString& caption);
    void hide();

private:
    QGroupBox* m_frame;
    QVector<QWidget*> m_lists;
};
