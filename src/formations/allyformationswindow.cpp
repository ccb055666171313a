#include "formations/allyformationswindow.h"

#include "formations/formationchart.h"
#include "formations/groupframe.h"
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
    showTables({&m_table});

    m_list = createSelector("cboStartOrFS", AllyListNames(), this);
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
    m_frame = GroupFrame::layOut(this, *m_fields, m_table, {m_list, place});

    connect(m_list, &QComboBox::activated, this, &AllyFormationsWindow::chooseList);
    connect(m_units, &QComboBox::activated, this, &AllyFormationsWindow::chooseRecord);
    connect(m_specials, &QComboBox::activated, this, &AllyFormationsWindow::chooseRecord);
}

AllyFormationsWindow::~AllyFormationsWindow() = default;

void AllyFormationsWindow::showSelector(int list, int record)
{
    QComboBox* shown = list == kSpecialCharacters ? m_specials : m_units;
    QComboBox* other = shown == m_units ? m_specials : m_units;
    other->hide();
    other->setCurrentIndex(-1);
    shown->show();
    select(shown, record);
}

void AllyFormationsWindow::chooseList(int list)
{
    if (list < 0 || list >= AllyListNames().size())
        return;
    // After a list change its first record is the one shown.
    showSelector(list, 0);
    choose(m_table, allyRecord(list, 0));
}

void AllyFormationsWindow::chooseRecord(int record)
{
    const int list = m_list->currentIndex();
    if (list < 0 || record < 0 || record >= allyRecordNames(list).size())
        return;
    choose(m_table, allyRecord(list, record));
}

void AllyFormationsWindow::display(const CatalogueTable&, int record, const RecordPlace&)
{
    const auto [list, inList] = allyListRecord(record);
    m_frame->show(inList, allyRecordNames(list).at(inList));
}

void AllyFormationsWindow::displayNone()
{
    m_frame->hide();
}

void AllyFormationsWindow::selectRecord(const CatalogueTable&, int record)
{
    const auto [list, inList] = allyListRecord(record);
    select(m_list, list);
    showSelector(list, inList);
}

void AllyFormationsWindow::deselect(const CatalogueTable&, int)
{
    (m_list->currentIndex() == kSpecialCharacters ? m_specials : m_units)->setCurrentIndex(-1);
}
