#include "windows/findwindow.h"

#include "tables/findmodel.h"
#include "ui/widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QTreeView>
#include <QVBoxLayout>

FindWindow::FindWindow(const GameImage& image, Release release, QWidget* parent)
    : QWidget(parent, Qt::Window), m_model(new FindModel(image, release, this))
{
    setObjectName(QLatin1String(kName));
    setWindowTitle(tr("Find"));

    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("txtFind"));
    m_text->setPlaceholderText(tr("An item, a class, a value..."));
    m_text->setClearButtonEnabled(true);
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
    const auto counted = [this, count] {
        const int found = m_model->resultCount();
        count->setText(m_text->text().isEmpty() ? QString()
                       : found == 0             ? tr("No field holds \"%1\".").arg(m_text->text())
                                                : tr("%n fields hold it.", nullptr, found));
    };
    connect(m_model, &QAbstractItemModel::modelReset, count, counted);
    connect(m_model, &QAbstractItemModel::rowsInserted, count, counted);
    connect(m_model, &QAbstractItemModel::rowsRemoved, count, counted);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_results, 1);
    layout->addWidget(count);
    const int em = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    resize(60 * em, 30 * fontMetrics().height());

    connect(m_text, &QLineEdit::textChanged, m_model, &FindModel::find);
    connect(m_results, &QTreeView::activated, this, [this](const QModelIndex& index) {
        CatalogueIndex::Cell cell{};
        if (!m_model->cellOf(index, &cell))
            return;
        const CatalogueIndex& catalogueIndex = m_model->catalogueIndex();
        emit openRequested(catalogueIndex.table(cell), cell.record, QString::fromLatin1(catalogueIndex.field(cell).control));
    });
}
