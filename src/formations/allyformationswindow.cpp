#include "formations/allyformationswindow.h"

#include "core/document.h"
#include "formations/formationchart.h"
#include "formations/groupframe.h"
#include "ui/fieldbinder.h"
#include "ui/messages.h"
#include "ui/widgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
constexpr int kSpecialCharacters = 2;
} // namespace

AllyFormationsWindow::AllyFormationsWindow(const AllyFormationsLayout& layout, Document& document, QWidget* parent)
    : EditorWindow(document, layout.windowName, parent), m_table(startingUnitsTable(layout.release))
{
    setWindowTitle(tr("Ally Formations"));

    auto* columns = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* grid = new QGridLayout;
    auto* selectors = new QHBoxLayout;
    m_list = createSelector("cboStartOrFS", AllyListNames(), this);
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

    m_frame = std::make_unique<GroupFrame>(*m_fields, m_table, grid, 0, 0, this);
    left->addLayout(grid);
    left->addStretch(1);

    columns->addLayout(left);
    columns->addSpacing(12);
    columns->addLayout(FormationChart::withHeading(this));

    connect(m_list, &QComboBox::activated, this, [this](int list) { chooseList(list, 0); });
    connect(m_units, &QComboBox::activated, this, &AllyFormationsWindow::selectRecord);
    connect(m_specials, &QComboBox::activated, this, &AllyFormationsWindow::selectRecord);
    connect(m_fields, &FieldBinder::placeChanged, this, [this] { showRecord(false); });
}

AllyFormationsWindow::~AllyFormationsWindow() = default;

bool AllyFormationsWindow::openRecord(const CatalogueTable& table, int record, const QString& field)
{
    if (&table != &m_table || record < 0 || record >= m_table.recordCount())
        return false;
    const auto [list, inList] = allyListRecord(record);
    select(m_list, list);
    chooseList(list, inList);
    focusField(field);
    return true;
}

QComboBox* AllyFormationsWindow::recordSelector() const
{
    return m_currentList == kSpecialCharacters ? m_specials : m_units;
}

void AllyFormationsWindow::chooseList(int list, int record)
{
    if (list < 0 || list >= AllyListNames().size())
        return;
    m_currentList = list;
    QComboBox* shown = recordSelector();
    QComboBox* other = shown == m_units ? m_specials : m_units;
    other->hide();
    other->setCurrentIndex(-1);
    shown->show();
    // After a list change its first record is the one shown, unless another was asked for.
    shown->setCurrentIndex(record);
    selectRecord(record);
}

void AllyFormationsWindow::selectRecord(int record)
{
    if (!m_currentList || record < 0 || record >= allyRecordNames(*m_currentList).size())
        return;
    m_currentRecord = record;
    showRecord(true);
}

void AllyFormationsWindow::showRecord(bool chosen)
{
    if (!m_currentList || !m_currentRecord)
        return;
    const int list = *m_currentList;
    const int inList = *m_currentRecord;
    const int record = allyRecord(list, inList);
    const RecordPlace place = m_table.locate(m_document.image().bytes(), record);
    if (place.found()) {
        m_fields->show(m_table, record, place);
        m_frame->show(inList, allyRecordNames(list).at(inList));
        return;
    }
    m_frame->hide();
    m_fields->showMissing(m_table, record, place);
    if (!chosen)
        return;
    m_fields->clear();
    m_currentRecord.reset();
    recordSelector()->setCurrentIndex(-1);
    Messages::beyondImage(this, tr("\"%1\" of %2").arg(allyRecordNames(list).at(inList), AllyListNames().at(list)),
                          place.first, place.last, m_document.image().size());
}
