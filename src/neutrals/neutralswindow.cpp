#include "neutrals/neutralswindow.h"

#include "core/classtables.h"
#include "ui/fieldbinder.h"
#include "core/gameimage.h"
#include "ui/messages.h"
#include "ui/widgets.h"
#include "neutrals/terraintable.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace {

// Per slot: terrain, level, class, three bytes each.
struct SlotFields
{
    const char* unitLabelName;
    const char* unitCaption;
    Field level;
    Field unitClass;
    Field location;
};

QVector<SlotFields> slotFields()
{
    QVector<SlotFields> fields;
    const char* labelNames[] = {"lblUnit1", "Label1", "Label2"};
    const char* levelNames[] = {"cboLvl1", "cboLvl2", "cboLvl3"};
    const char* classNames[] = {"cboClass1", "cboClass2", "cboClass3"};
    const char* locationNames[] = {"cboLocation1", "cboLocation2", "cboLocation3"};
    const char* captions[] = {"Unit 1:", "Unit 2:", "Unit 3:"};
    for (int slot = 0; slot < 3; ++slot) {
        const int at = 3 * slot;
        fields.append(SlotFields{labelNames[slot], captions[slot],
                                recordField(levelNames[slot], Numbers1To255(), at + 1),
                                recordField(classNames[slot], UnitClassTable(), at + 2),
                                recordField(locationNames[slot], TerrainTable(), at + 0)});
    }
    return fields;
}

QLabel* label(const char* name, const QString& caption, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

NeutralsWindow::NeutralsWindow(const NeutralsLayout& layout, GameImage& image, QWidget* parent)
    : QWidget(parent, Qt::Window), m_layout(layout), m_image(image), m_fields(new FieldBinder(image, this))
{
    setObjectName(QString::fromLatin1(layout.windowName));
    setWindowTitle(tr("Neutral Encounters"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(label("lblSelectStage", tr("Select Stage:"), this), 0, 0);
    m_stage = createSelector("cboSelectStage", StageTable(), this);
    grid->addWidget(m_stage, 0, 1, 1, 2, Qt::AlignLeft);

    // On screen the columns read Level, Class, Location; in the record the bytes of a
    // slot run terrain, level, class.
    grid->addWidget(label("lblLevel", tr("Level"), this), 1, 1);
    grid->addWidget(label("lblClass", tr("Class"), this), 1, 2);
    grid->addWidget(label("lblLocation", tr("Location"), this), 1, 3);
    int row = 2;
    for (const SlotFields& slot : slotFields()) {
        grid->addWidget(label(slot.unitLabelName, tr(slot.unitCaption), this), row, 0);
        grid->addWidget(m_fields->createList(slot.level, this), row, 1);
        grid->addWidget(m_fields->createList(slot.unitClass, this), row, 2);
        grid->addWidget(m_fields->createList(slot.location, this), row, 3);
        ++row;
    }
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(4, 1);

    connect(m_stage, &QComboBox::activated, this, &NeutralsWindow::selectStage);
}

void NeutralsWindow::selectStage(int stage)
{
    if (stage < 0 || stage >= StageTable().size())
        return;
    const qint64 record = m_layout.record(stage);
    if (!m_fields->select(record)) {
        m_stage->setCurrentIndex(-1);
        Messages::beyondImage(this, tr("The neutral encounters of \"%1\"").arg(StageTable().at(stage)),
                              m_fields->firstOffset(record), m_fields->lastOffset(record), m_image.size());
    }
}
