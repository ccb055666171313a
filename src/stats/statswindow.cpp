/*
 * Builds the stats editor window: a record selector and a top row of controls, with six framed
 * groups of fields beneath, laid out in three columns. Each field's control is recorded with its
 * frame index, so tab order and visibility can later be worked out from that list alone.
 * Everything but the selector starts hidden. Then display shows each top-row control and each
 * frame according to whether the field binder shows it for the record, and displayNone hides them
 * all again.
 */
#include "stats/statswindow.h"

#include "ui/fieldbinder.h"
#include "ui/widgets.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

StatsWindow::StatsWindow(const StatsLayout& layout, Document& document, const QString& caption, QWidget* parent)
    : EditorWindow(document, layout.windowName, caption, parent)
{

    auto* top = new QHBoxLayout;
    QComboBox* selector = listSelector("cboSelectChar", {&classStatsTable(layout.release), &characterStatsTable(layout.release)});
    top->addWidget(selector);
    top->addSpacing(12);
    // The frames must exist before addFields runs, because each non-top field is placed into
    // m_frames[field.group].
    makeFrames();
    addFields(layout.release, top);
    top->addStretch(1);

    auto* whole = new QVBoxLayout(this);
    whole->addLayout(top);
    whole->addLayout(columns());
    whole->addStretch(1);
    orderTabs(selector);
    hideAllButTheSelector();
}

void StatsWindow::makeFrames()
{
    const struct
    {
        const char* name;
        const char* caption;
    } frames[StatsFrames] = {{"", ""},
                             {"fraStartingStats", QT_TR_NOOP("Starting Stats")},
                             {"fraStatIncreases", QT_TR_NOOP("Stat Growths")},
                             {"fraResistances", QT_TR_NOOP("Resistances")},
                             {"fraMisc", QT_TR_NOOP("Miscellaneous")},
                             {"fraBattle", QT_TR_NOOP("Battle")},
                             {"fraPalette", QT_TR_NOOP("Palette")}};
    // The null entry fills index TopRow, so StatsFrame values index m_frames directly; after the
    // loop appends six boxes the vector holds StatsFrames (7) entries.
    m_frames = {nullptr};
    for (int frame = StartingStats; frame < StatsFrames; ++frame) {
        QGroupBox* box = createGroup(frames[frame].name, tr(frames[frame].caption), this);
        auto* form = new QFormLayout(box);
        form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
        form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
        m_frames.append(box);
    }
}

void StatsWindow::addFields(Release release, QHBoxLayout* top)
{
    for (const CatalogueField& field : statsFields(release)) {
        const bool onTop = field.group == TopRow;
        // Top-row fields belong to the window itself, and every other field belongs to the group
        // box of its frame.
        QWidget* parentWidget = onTop ? static_cast<QWidget*>(this) : m_frames[field.group];
        // Captions are named after their control: lblStartClass for cboStartClass.
        const QString name = QStringLiteral("lbl") + QString::fromLatin1(field.control).mid(3);
        auto* caption = new QLabel(field.caption + QLatin1Char(':'), parentWidget);
        caption->setObjectName(name);
        QWidget* widget = m_fields->create(field, parentWidget);
        caption->setBuddy(widget);
        if (onTop) {
            top->addWidget(caption);
            top->addWidget(widget);
            top->addSpacing(12);
        } else {
            // The box's layout is the QFormLayout that makeFrames gave it, which is what makes
            // this cast hold.
            addFormRow(static_cast<QFormLayout*>(m_frames[field.group]->layout()), caption, widget);
        }
        // Recording the frame and caption with the widget lets orderTabs, display and displayNone
        // treat top-row and framed controls differently without looking at the layouts.
        m_controls.append({field.group, widget, caption});
    }
}

QLayout* StatsWindow::columns() const
{
    auto* columns = new QHBoxLayout;
    // Each pair is one column, the first frame stacked over the second; the values are StatsFrame
    // indices into m_frames.
    const int columnFrames[3][2] = {{StartingStats, Resistances}, {StatGrowths, Misc}, {Battle, Palette}};
    for (const auto& pair : columnFrames) {
        auto* column = new QVBoxLayout;
        column->addWidget(m_frames[pair[0]]);
        column->addWidget(m_frames[pair[1]]);
        column->addStretch(1);
        columns->addLayout(column);
    }
    columns->addStretch(1);
    return columns;
}

void StatsWindow::orderTabs(QWidget* first)
{
    QWidget* previous = first;
    // Resistances comes before StatGrowths because the chain finishes the first column before
    // starting the second. Within a frame, the controls follow the order in which addFields
    // appended them.
    for (const int frame : {TopRow, StartingStats, Resistances, StatGrowths, Misc, Battle, Palette}) {
        for (const Control& control : m_controls) {
            if (control.frame != frame)
                continue;
            setTabOrder(previous, control.widget);
            previous = control.widget;
        }
    }
}

void StatsWindow::hideAllButTheSelector()
{
    // Starting one past begin skips the null TopRow entry.
    QVector<QWidget*> hidden(m_frames.begin() + 1, m_frames.end());
    for (const Control& control : m_controls)
        if (control.frame == TopRow)
            hidden << control.widget << control.caption;
    for (QWidget* widget : hidden) {
        keepPlaceWhenHidden(widget);
        widget->hide();
    }
}

void StatsWindow::display(const CatalogueTable&, int, const RecordPlace&)
{
    // The view follows the table: a frame shows when it holds a field of the record, a
    // top-row control with its caption when it is one.
    QVector<bool> frameShown(m_frames.size(), false);
    for (const Control& control : m_controls) {
        // A single shown field is enough to show its frame. If every field of a frame is hidden
        // for a record, the frame is hidden too.
        const bool shown = m_fields->isShown(control.widget);
        if (control.frame == TopRow) {
            control.widget->setVisible(shown);
            control.caption->setVisible(shown);
        } else {
            frameShown[control.frame] = frameShown[control.frame] || shown;
        }
    }
    // The loop starts at StartingStats because index 0 holds no box.
    for (int frame = StartingStats; frame < StatsFrames; ++frame)
        m_frames[frame]->setVisible(frameShown[frame]);
}

void StatsWindow::displayNone()
{
    // As in display, index 0 is skipped because it has no box.
    for (int frame = StartingStats; frame < StatsFrames; ++frame)
        m_frames[frame]->hide();
    for (const Control& control : m_controls) {
        if (control.frame == TopRow) {
            control.widget->hide();
            control.caption->hide();
        }
    }
}
