#include "stats/statswindow.h"

#include "core/classtables.h"
#include "core/document.h"
#include "ui/fieldbinder.h"
#include "ui/messages.h"
#include "ui/widgets.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

StatsWindow::StatsWindow(const StatsLayout& layout, Document& document, QWidget* parent)
    : EditorWindow(document, layout.windowName, parent), m_layout(layout)
{
    setWindowTitle(tr("Character Stats"));

    auto* top = new QHBoxLayout;
    m_code = createSelector("cboSelectChar", ClassTable().labels(), this);
    top->addWidget(m_code);
    top->addSpacing(12);

    const struct
    {
        const char* name;
        const char* caption;
    } frames[] = {{"", ""},
                  {"fraStartingStats", "Starting Stats"},
                  {"fraStatIncreases", "Stat Growths"},
                  {"fraResistances", "Resistances"},
                  {"fraMisc", "Miscellaneous"},
                  {"fraBattle", "Battle"},
                  {"fraPalette", "Palette"}};
    QVector<QFormLayout*> forms;
    m_frames.append(nullptr);
    forms.append(nullptr);
    for (int group = StatsRow::StartingStats; group <= StatsRow::Palette; ++group) {
        auto* frame = new QGroupBox(tr(frames[group].caption), this);
        frame->setObjectName(QString::fromLatin1(frames[group].name));
        auto* form = new QFormLayout(frame);
        form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
        form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
        m_frames.append(frame);
        forms.append(form);
    }

    // The fields of both tables, classes' and characters': one control each.
    for (const StatsRow& row : statsRows(layout)) {
        QWidget* parentWidget = row.group == StatsRow::Top ? static_cast<QWidget*>(this) : m_frames[row.group];
        auto* caption = new QLabel(row.field.caption + QLatin1Char(':'), parentWidget);
        QWidget* widget = m_fields->create(row.field, parentWidget);
        const QString name = QString::fromLatin1(row.field.id);
        // Captions are named after their control: lblStartClass for cboStartClass.
        caption->setObjectName(name == QLatin1String("cboGender") ? QStringLiteral("lblGender")
                                                                  : QStringLiteral("lbl") + name.mid(3));
        caption->setBuddy(widget);
        if (row.group == StatsRow::Top) {
            top->addWidget(caption);
            top->addWidget(widget);
            top->addSpacing(12);
            m_captions.append(caption);
        } else {
            forms[row.group]->addRow(caption, widget);
        }
        m_widgets.append({row.group, widget});
    }
    top->addStretch(1);

    // Three columns: starting stats over resistances, growths over the rest, battle over palette.
    auto* columns = new QHBoxLayout;
    const int columnFrames[3][2] = {{StatsRow::StartingStats, StatsRow::Resistances},
                                    {StatsRow::StatGrowths, StatsRow::Misc},
                                    {StatsRow::Battle, StatsRow::Palette}};
    for (const auto& pair : columnFrames) {
        auto* column = new QVBoxLayout;
        column->addWidget(m_frames[pair[0]]);
        column->addWidget(m_frames[pair[1]]);
        column->addStretch(1);
        columns->addLayout(column);
    }
    columns->addStretch(1);

    // Tab runs in reading order: the top row, then down each column of frames.
    QWidget* previous = m_code;
    for (const int group : {StatsRow::Top, StatsRow::StartingStats, StatsRow::Resistances, StatsRow::StatGrowths,
                            StatsRow::Misc, StatsRow::Battle, StatsRow::Palette}) {
        for (const auto& [fieldGroup, widget] : m_widgets) {
            if (fieldGroup != group)
                continue;
            setTabOrder(previous, widget);
            previous = widget;
        }
    }

    auto* layoutBox = new QVBoxLayout(this);
    layoutBox->addLayout(top);
    layoutBox->addLayout(columns);
    layoutBox->addStretch(1);

    // Only the selector shows until a code is chosen. The frames keep their space, so
    // the window does not change shape between the two views.
    QVector<QWidget*> hidden(m_frames.begin() + 1, m_frames.end());
    hidden += m_captions;
    for (const auto& [group, widget] : m_widgets)
        if (group == StatsRow::Top)
            hidden.append(widget);
    for (QWidget* widget : hidden) {
        keepPlaceWhenHidden(widget);
        widget->hide();
    }

    connect(m_code, &QComboBox::activated, this, &StatsWindow::selectCode);
    connect(m_fields, &FieldBinder::placeChanged, this, [this] { showCode(false); });
}

bool StatsWindow::openRecord(const CatalogueTable& table, int record, const QString& field)
{
    for (int row = 0; row < ClassTable().size(); ++row) {
        const int code = ClassTable().codeAt(row);
        if (&statsTableOf(m_layout.release, code) == &table && statsRecordOf(code) == record) {
            select(m_code, row);
            selectCode(row);
            focusField(field);
            return true;
        }
    }
    return false;
}

void StatsWindow::selectCode(int row)
{
    if (row < 0 || row >= ClassTable().size())
        return;
    m_current = row;
    showCode(true);
}

void StatsWindow::showCode(bool chosen)
{
    if (!m_current)
        return;
    const int row = *m_current;
    const int code = ClassTable().codeAt(row);
    const CatalogueTable& table = statsTableOf(m_layout.release, code);
    const RecordPlace place = table.locate(m_document.image().bytes(), statsRecordOf(code));
    if (place.found()) {
        m_fields->show(table, statsRecordOf(code), place);
        // The view follows the table: a frame shows when it holds a field of the record, a
        // top-row control with its caption when it is one.
        QVector<bool> frameShown(m_frames.size(), false);
        int top = 0;
        for (const auto& [group, widget] : m_widgets) {
            const bool shown = m_fields->isShown(widget);
            if (group == StatsRow::Top) {
                widget->setVisible(shown);
                m_captions[top++]->setVisible(shown);
            } else {
                frameShown[group] = frameShown[group] || shown;
            }
        }
        for (int group = StatsRow::StartingStats; group <= StatsRow::Palette; ++group)
            m_frames[group]->setVisible(frameShown[group]);
        return;
    }
    m_fields->showMissing(table, statsRecordOf(code), place);
    for (QGroupBox* frame : m_frames)
        if (frame)
            frame->hide();
    for (const auto& [group, widget] : m_widgets)
        if (group == StatsRow::Top)
            widget->hide();
    for (QWidget* caption : m_captions)
        caption->hide();
    if (!chosen)
        return;
    m_fields->clear();
    m_current.reset();
    m_code->setCurrentIndex(-1);
    Messages::beyondImage(this, tr("The stats of \"%1\"").arg(ClassTable().labelAt(row)), place.first, place.last,
                          m_document.image().size());
}
