#include "formations/groupframe.h"

#include "core/catalogue.h"
#include "ui/fieldbinder.h"
#include "ui/widgets.h"

#include "formations/formationchart.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

GroupFrame::GroupFrame(FieldBinder& binder, const CatalogueTable& table, QGridLayout* grid, int row, int column,
                       QWidget* parent)
{
    // Grid columns: captions, the frame's left edge, the lists, its right edge. Grid
    // rows: the frame's title, one per list, its bottom edge. The frame is created first
    // so that the lists lie on top of it.
    //
    // The frame lies on a backdrop the grid lays out, filling it. Its caption changes with
    // every record, and a caption that changes asks its parent's layout to lay the window
    // out again, which repaints all of it: the backdrop has no layout to ask.
    class Backdrop : public QWidget
    {
    public:
        using QWidget::QWidget;
        QWidget* frame = nullptr;

    protected:
        void resizeEvent(QResizeEvent*) override
        {
            if (frame)
                frame->setGeometry(rect());
        }
    };
    auto* backdrop = new Backdrop(parent);
    m_frame = new GroupBox(backdrop);
    backdrop->frame = m_frame;
    m_frame->setObjectName(QStringLiteral("fraGroup"));
    m_frame->setTitle(QStringLiteral("Group"));
    const QVector<CatalogueField>& fields = table.fields();
    grid->addWidget(backdrop, row, column + 1, fields.size() + 2, 3);
    for (int i = 0; i < fields.size(); ++i) {
        auto* caption = new QLabel(fields[i].caption + QLatin1Char(':'), parent);
        caption->setObjectName(QString::fromLatin1(fields[i].captionId));
        grid->addWidget(caption, row + 1 + i, column, Qt::AlignRight | Qt::AlignVCenter);
        QComboBox* list = binder.createList(fields[i], parent);
        grid->addWidget(list, row + 1 + i, column + 2);
        m_lists.append(list);
    }
    const QMargins edges = m_frame->contentsMargins();
    const int spacing = qMax(0, grid->verticalSpacing());
    grid->setRowMinimumHeight(row, qMax(0, edges.top() + 4 - spacing));
    grid->setRowMinimumHeight(row + fields.size() + 1, qMax(0, edges.bottom() + 6 - spacing));
    grid->setColumnMinimumWidth(column + 1, qMax(0, edges.left() + 8 - grid->horizontalSpacing()));
    grid->setColumnMinimumWidth(column + 3, qMax(0, edges.right() + 8 - grid->horizontalSpacing()));
    // The window keeps its shape while no record is shown.
    QVector<QWidget*> parts = m_lists;
    parts.append(m_frame);
    for (QWidget* part : parts)
        keepPlaceWhenHidden(part);
    hide();
}

std::unique_ptr<GroupFrame> GroupFrame::layOut(QWidget* window, FieldBinder& binder, const CatalogueTable& table,
                                               const QWidgetList& selectors)
{
    auto* top = new QHBoxLayout;
    for (QWidget* selector : selectors)
        top->addWidget(selector);
    top->addStretch(1);
    auto* grid = new QGridLayout;
    auto frame = std::make_unique<GroupFrame>(binder, table, grid, 0, 0, window);
    auto* left = new QVBoxLayout;
    left->addLayout(top);
    left->addLayout(grid);
    left->addStretch(1);
    auto* columns = new QHBoxLayout(window);
    columns->addLayout(left);
    columns->addSpacing(12);
    columns->addLayout(FormationChart::withHeading(window));
    frame->linkChart(window->findChild<FormationChart*>(), table, binder);
    return frame;
}

void GroupFrame::linkChart(FormationChart* chart, const CatalogueTable& table, FieldBinder& binder)
{
    const int field = table.fieldIndex(QStringLiteral("cboFormation"));
    if (!chart || field < 0)
        return;
    m_chart = chart;
    m_formation = qobject_cast<QComboBox*>(m_lists.at(field));
    m_formationCodec = table.fields().at(field).codec;
    QComboBox* list = m_formation;
    // The chart shows the formation's field too: marked with its list, the file compared
    // with's formation framed while it differs.
    binder.markAlso(QStringLiteral("cboFormation"), chart);
    QObject::connect(&binder, &FieldBinder::marked, chart, [this, &binder](QWidget* control) {
        if (control == m_formation)
            markWas(binder);
    });
    // Marked whenever the list shows another value: chosen there, or filled anew (a record
    // shown, an undo), its signals blocked or not.
    QObject::connect(list, &QComboBox::currentIndexChanged, chart, [this] { markFormation(); });
    QObject::connect(&binder, &FieldBinder::filled, chart, [this, &binder](QWidget* control) {
        if (control != m_formation)
            return;
        markFormation();
        markWas(binder);
    });
    // A click on the chart chooses the formation in the list, one step as a choice there is.
    QObject::connect(chart, &FormationChart::chosen, list, [list](int code) {
        if (list->isHidden() || !list->isEnabled())
            return;
        const int row = list->findText(QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper());
        if (row < 0)
            return;
        list->setCurrentIndex(row);
        emit list->activated(row);
    });
}

void GroupFrame::markFormation()
{
    if (!m_chart)
        return;
    // The list's item is the code itself ("0A"); a byte without one marks nothing.
    const QString shown = m_formation->currentText();
    bool ok = false;
    const int code = shown.size() == 2 ? shown.toInt(&ok, 16) : -1;
    m_chart->setMarked(!m_formation->isHidden() && ok ? code : -1);
}

void GroupFrame::markWas(FieldBinder& binder)
{
    const QByteArray was = binder.referenceBytes(m_formation);
    bool ok = false;
    const QString text = was.isEmpty() ? QString() : m_formationCodec->text(was);
    const int code = text.size() == 2 ? text.toInt(&ok, 16) : -1;
    m_chart->setWas(ok ? code : -1);
}

void GroupFrame::show(int index, const QString& caption)
{
    m_frame->setTitle(caption);
    m_frame->setProperty("index", index);
    // Showing what already shows would lay the window out again for nothing.
    if (m_frame->isHidden()) {
        m_frame->show();
        for (QWidget* list : m_lists)
            list->show();
    }
    markFormation();
}

void GroupFrame::hide()
{
    m_frame->hide();
    for (QWidget* list : m_lists)
        list->hide();
    markFormation();
}
