/*
 * A top-level window with a search box over a header-less tree of FindModel results. Each change
 * of the text calls find. Activating a result row emits openRequested with the cell's table,
 * record and field id.
 */
#include "tables/findwindow.h"

#include "tables/findmodel.h"
#include "ui/widgets.h"

#include <QLineEdit>
#include <QTreeView>
#include <QVBoxLayout>

FindWindow::FindWindow(const GameImage& image, Release release, QWidget* parent)
    : QWidget(parent, Qt::Window), m_model(new FindModel(image, release, this))
{
    setObjectName(QStringLiteral("frmFind"));
    setWindowTitle(tr("Find"));

    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("txtFind"));
    m_text->setPlaceholderText(tr("An item, a class, a value..."));
    m_text->setClearButtonEnabled(true);
    m_results = new QTreeView(this);
    m_results->setObjectName(QStringLiteral("lstResults"));
    m_results->setModel(m_model);
    m_results->setHeaderHidden(true);
    m_results->setUniformRowHeights(true);
    m_results->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Double-clicking a table row activates it instead of folding it.
    m_results->setExpandsOnDoubleClick(false);
    keepColumnFitting(m_results);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_results, 1);
    // Sized in font units, 60 widths of "M" by 30 line heights, so the window scales with the
    // font.
    const int em = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    resize(60 * em, 30 * fontMetrics().height());

    connect(m_text, &QLineEdit::textChanged, m_model, &FindModel::find);
    connect(m_results, &QTreeView::activated, this, [this](const QModelIndex& index) {
        CatalogueIndex::Cell cell{};
        // Table rows hold no cell, so activating one does nothing.
        if (!m_model->cellOf(index, &cell))
            return;
        const CatalogueIndex& catalogueIndex = m_model->catalogueIndex();
        emit openRequested(catalogueIndex.table(cell), cell.record, QString::fromLatin1(catalogueIndex.field(cell).id));
    });
}
