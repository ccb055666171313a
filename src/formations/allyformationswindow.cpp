#include "formations/allyformationswindow.h"

#include "ui/fieldbinder.h"
#include "core/gameimage.h"
#include "ui/messages.h"
#include "ui/widgets.h"
#include "formations/formationchart.h"
#include "formations/groupframe.h"

#include <QComboBox>
#include <QGridLayout>
#include <QVBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>

namespace {
constexpr int kSpecialCharacters = 2;
} // namespace

const QStringList& AllyFormationsWindow::ListNames()
{
    static const QStringList names = {"Starting Units", "Starting Units (Fireseal)", "Special Characters"};
    return names;
}

const QStringList& AllyFormationsWindow::StartingUnitNames()
{
    static const QStringList names = {"Lord 1", "Lord 2", "Lord 3", "Lord 4",  "Unit 1",  "Unit 2",
                                      "Unit 3", "Unit 4", "Unit 5", "Unit 6",  "Unit 7",  "Unit 8",
                                      "Unit 9", "Unit 10", "Unit 11", "Unit 12"};
    return names;
}

const QStringList& AllyFormationsWindow::SpecialCharacterNames()
{
    static const QStringList names = {"Lans",  "Warren", "Canopus", "Gilbert", "Deneb",    "Ashe",
                                      "Lyon",  "Aisha",  "Norn",    "Rauny",   "Saradin",  "Tristan",
                                      "Yushis", "Debonair", "Slust", "Fenril", "Fogel",    "Galf"};
    return names;
}

AllyFormationsWindow::AllyFormationsWindow(const AllyFormationsLayout& layout, GameImage& image, QWidget* parent)
    : QWidget(parent, Qt::Window), m_layout(layout), m_image(image), m_fields(new FieldBinder(image, this))
{
    setObjectName(QString::fromLatin1(layout.windowName));
    setWindowTitle(tr("Ally Formations"));

    auto* columns = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* grid = new QGridLayout;
    auto* selectors = new QHBoxLayout;
    m_list = createSelector("cboStartOrFS", ListNames(), this);
    selectors->addWidget(m_list);
    // The two record selectors share one place; at most one of them shows.
    auto* place = new QWidget(this);
    auto* stack = new QStackedLayout(place);
    m_units = createSelector("cboSelectUnit", StartingUnitNames(), place);
    m_specials = createSelector("cboSpecialChars", SpecialCharacterNames(), place);
    stack->addWidget(m_units);
    stack->addWidget(m_specials);
    stack->setStackingMode(QStackedLayout::StackAll);
    m_units->hide();
    m_specials->hide();
    selectors->addWidget(place);
    selectors->addStretch(1);
    left->addLayout(selectors);

    m_frame = std::make_unique<GroupFrame>(*m_fields, GroupRecordRows().mid(0, UnitRecordFields), grid, 0, 0, this);
    left->addLayout(grid);
    left->addStretch(1);

    columns->addLayout(left);
    columns->addSpacing(12);
    columns->addLayout(FormationChart::withHeading(this));

    connect(m_list, &QComboBox::activated, this, &AllyFormationsWindow::chooseList);
    connect(m_units, &QComboBox::activated, this, &AllyFormationsWindow::selectRecord);
    connect(m_specials, &QComboBox::activated, this, &AllyFormationsWindow::selectRecord);
}

AllyFormationsWindow::~AllyFormationsWindow() = default;

QComboBox* AllyFormationsWindow::recordSelector() const
{
    return m_currentList == kSpecialCharacters ? m_specials : m_units;
}

const QStringList& AllyFormationsWindow::recordNames() const
{
    return m_currentList == kSpecialCharacters ? SpecialCharacterNames() : StartingUnitNames();
}

void AllyFormationsWindow::chooseList(int list)
{
    if (list < 0 || list >= ListNames().size())
        return;
    m_currentList = list;
    QComboBox* shown = recordSelector();
    QComboBox* other = shown == m_units ? m_specials : m_units;
    other->hide();
    other->setCurrentIndex(-1);
    shown->show();
    // After a list change its first record is always the one shown.
    shown->setCurrentIndex(0);
    selectRecord(0);
}

void AllyFormationsWindow::selectRecord(int record)
{
    if (!m_currentList || record < 0 || record >= recordNames().size())
        return;
    const qint64 offset = m_layout.firstRecord[*m_currentList] + qint64(RecordSize) * record;
    if (!m_fields->select(offset)) {
        m_frame->hide();
        recordSelector()->setCurrentIndex(-1);
        Messages::beyondImage(this,
                              tr("\"%1\" of %2").arg(recordNames().at(record), ListNames().at(*m_currentList)),
                              m_fields->firstOffset(offset), m_fields->lastOffset(offset), m_image.size());
        return;
    }
    m_frame->show(record, recordNames().at(record));
}
