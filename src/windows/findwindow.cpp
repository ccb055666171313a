/*
 * Builds the Find window: each edit of the text runs FindModel::find, and the Changed only box
 * runs setChangedOnly. Results show in a header-less tree; a count label is recomputed whenever
 * the model resets or gains or loses rows. A result's context menu offers reverts of its field or
 * record through addReverts, and activating a result emits openRequested with its table, record
 * and field control.
 */
#include "windows/findwindow.h"

#include "core/catalogueindex.h"
#include "tables/findmodel.h"
#include "ui/revertmenu.h"
#include "ui/widgets.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTreeView>
#include <QVBoxLayout>

FindWindow::FindWindow(Document& document, QWidget* parent)
    : QWidget(parent, Qt::Window), m_model(new FindModel(document, this))
{
    setObjectName(QLatin1String(kName));
    setWindowTitle(tr("Find"));

    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("txtFind"));
    m_text->setPlaceholderText(tr("An item, a class, a value..."));
    m_text->setClearButtonEnabled(true);
    auto* changedOnly = new QCheckBox(tr("Changed only"), this);
    changedOnly->setObjectName(QStringLiteral("chkFindChangedOnly"));
    changedOnly->setToolTip(tr("Find only fields that differ from the file compared with; with no text, every one"));
    m_results = new QTreeView(this);
    m_results->setObjectName(QStringLiteral("lstResults"));
    copyRowsOnCtrlC(m_results);
    m_results->setModel(m_model);
    m_results->setHeaderHidden(true);
    m_results->setUniformRowHeights(true);
    m_results->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_results->setExpandsOnDoubleClick(false);
    keepColumnsFitting(m_results);

    auto* count = new QLabel(this);
    count->setObjectName(QStringLiteral("lblResults"));
    // No text with Changed only gives "N fields changed"; no text without it clears the label;
    // with text, zero results give "No field holds ..." and otherwise a count.
    const auto counted = [this, count, changedOnly] {
        const int found = m_model->resultCount();
        if (m_text->text().isEmpty())
            count->setText(changedOnly->isChecked() ? tr("%n fields changed", nullptr, found) : QString());
        else
            count->setText(found == 0 ? tr("No field holds \"%1\".").arg(m_text->text())
                                      : tr("%n fields hold it.", nullptr, found));
    };
    // The label is the connections' context, so the lambda is dropped with it.
    connect(m_model, &QAbstractItemModel::modelReset, count, counted);
    connect(m_model, &QAbstractItemModel::rowsInserted, count, counted);
    connect(m_model, &QAbstractItemModel::rowsRemoved, count, counted);

    auto* top = new QHBoxLayout;
    top->addWidget(m_text, 1);
    top->addWidget(changedOnly);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_results, 1);
    layout->addWidget(count);
    const int em = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    resize(60 * em, 30 * fontMetrics().height());

    // Searching runs on every change of the text, including a clear from the clear button.
    connect(m_text, &QLineEdit::textChanged, m_model, &FindModel::find);
    connect(changedOnly, &QCheckBox::toggled, m_model, &FindModel::setChangedOnly);
    // A result's menu reverts its field, or its record.
    m_results->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_results, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // A menu opened from the keyboard has no row under the point, so the current row is used
        // instead.
        QModelIndex index = m_results->indexAt(at);
        if (!index.isValid())
            index = m_results->currentIndex();
        CatalogueIndex::Cell cell{};
        // Rows without a cell, such as group rows, get no menu.
        if (!m_model->cellOf(index, &cell))
            return;
        QMenu menu(this);
        addReverts(&menu, m_model->tracker(), cell.table, cell.record, cell.field);
        // The menu appears at the click, or under the row's bottom-left corner when the current
        // row stood in.
        menu.exec(m_results->viewport()->mapToGlobal(m_results->indexAt(at).isValid() ? at : m_results->visualRect(index).bottomLeft()));
    });
    connect(m_results, &QTreeView::activated, this, [this](const QModelIndex& index) {
        CatalogueIndex::Cell cell{};
        if (!m_model->cellOf(index, &cell))
            return;
        const CatalogueIndex& catalogueIndex = m_model->catalogueIndex();
        emit openRequested(catalogueIndex.table(cell), cell.record, QString::fromLatin1(catalogueIndex.field(cell).control));
    });
}
