/*
 * Builds the Changes window: a tree of ChangesModel rows over the document's image, a label naming
 * what the image is compared with, and buttons to pick another reference or revert. The model's
 * row inserts, removals and resets, and the list's selection changes, all end in updateButtons, so
 * the two Revert buttons follow the model and the selection. Reverts are not applied here:
 * revertSelected and revertAll build edits and hand them to Document::commit with a label, so each
 * becomes one step of the history. compareWith reads a candidate file, refuses it unless it is as
 * long as the current reference, and installs it in the image; updateReference then runs on the
 * image's referenceChanged signal.
 */
#include "windows/changeswindow.h"

#include "core/document.h"
#include "history/changesmodel.h"
#include "history/changetracker.h"
#include "ui/messages.h"
#include "ui/widgets.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

ChangesWindow::ChangesWindow(Document& document, Release release, QWidget* parent)
    : QWidget(parent, Qt::Window), m_document(document), m_model(new ChangesModel(document.image(), release, this))
{
    setObjectName(QLatin1String(kName));
    setWindowTitle(tr("Changes"));

    m_reference = new QLabel(this);
    m_reference->setObjectName(QStringLiteral("lblReference"));
    m_reference->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* compare = new QPushButton(tr("Compare With..."), this);
    compare->setObjectName(QStringLiteral("cmdCompareWith"));
    m_opened = new QPushButton(tr("Compare With the File as Opened"), this);
    m_opened->setObjectName(QStringLiteral("cmdCompareOpened"));
    auto* top = new QHBoxLayout;
    top->addWidget(m_reference, 1);
    top->addWidget(m_opened);
    top->addWidget(compare);

    // makeList reads m_model, set in the initializer list, and creates m_list, which the layout
    // and the connections below use, so it must stay here.
    makeList();

    m_revert = new QPushButton(tr("Revert"), this);
    m_revert->setObjectName(QStringLiteral("cmdRevert"));
    m_revertAll = new QPushButton(tr("Revert All"), this);
    m_revertAll->setObjectName(QStringLiteral("cmdRevertAll"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_revert);
    buttons->addWidget(m_revertAll);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    // Sized to 80 widths of "M" by 28 line heights; with a 10 px "M" and 16 px lines that is 800
    // by 448.
    resize(80 * fontMetrics().horizontalAdvance(QLatin1Char('M')), 28 * fontMetrics().height());

    connect(compare, &QPushButton::clicked, this, &ChangesWindow::compareWith);
    // Goes straight to the image, not through this window; the label follows only through
    // referenceChanged below.
    connect(m_opened, &QPushButton::clicked, &document.image(), &GameImage::compareWithOpened);
    connect(m_revert, &QPushButton::clicked, this, &ChangesWindow::revertSelected);
    connect(m_revertAll, &QPushButton::clicked, this, &ChangesWindow::revertAll);
    connect(m_list, &QTreeView::activated, this, &ChangesWindow::open);
    // New groups open expanded, so every change shows.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent, int first, int last) {
        // Only top-level rows, the groups, are expanded; rows inserted under an existing group
        // keep that group's current state.
        if (!parent.isValid())
            for (int row = first; row <= last; ++row)
                m_list->expand(m_model->index(row, 0));
        updateButtons();
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_list->expandAll();
        updateButtons();
    });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &ChangesWindow::updateButtons);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ChangesWindow::updateButtons);
    connect(&document.image(), &GameImage::referenceChanged, this, &ChangesWindow::updateReference);
    // The signals above fire only on later changes, so both states are set once here.
    updateReference();
    updateButtons();
}

void ChangesWindow::makeList()
{
    m_list = new QTreeView(this);
    m_list->setObjectName(QStringLiteral("lstChanges"));
    copyRowsOnCtrlC(m_list);
    m_list->setModel(m_model);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setExpandsOnDoubleClick(false);
    keepColumnsFitting(m_list);
}

void ChangesWindow::updateReference()
{
    const QString& path = m_document.image().referencePath();
    // An empty reference path means the comparison is with the file as opened, and then the button
    // for going back to it is hidden.
    m_reference->setText(path.isEmpty() ? tr("Compared with: the file as opened")
                                        : tr("Compared with: %1").arg(QDir::toNativeSeparators(path)));
    m_opened->setVisible(!path.isEmpty());
}

void ChangesWindow::updateButtons()
{
    // Revert needs a selected row; Revert All needs at least one change in the model, whatever is
    // selected.
    m_revert->setEnabled(m_list->selectionModel()->hasSelection());
    m_revertAll->setEnabled(m_model->changeCount() > 0);
}

void ChangesWindow::compareWith()
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("dlgReference"));
    dialog.setWindowTitle(tr("Compare With"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The offered file is preselected in its own folder; failing that the dialog starts in the
    // offered folder; failing both, in its default place.
    if (!m_offered.isEmpty()) {
        dialog.setDirectory(QFileInfo(m_offered).absolutePath());
        dialog.selectFile(m_offered);
    } else if (!m_folder.isEmpty()) {
        dialog.setDirectory(m_folder);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    const QString shown = QDir::toNativeSeparators(path);
    // The length to match is the current reference's, taken before the candidate is read.
    const qint64 length = m_document.image().reference().size();
    QByteArray bytes;
    QString error;
    if (!GameImage::readFile(path, &bytes, &error)) {
        Messages::warn(this, tr("The file \"%1\" could not be opened.").arg(shown), error);
        return;
    }
    // For example a 998-byte file against a 1000-byte reference is refused with both lengths
    // shown, and the reference stays as it was.
    if (bytes.size() != length) {
        Messages::warn(this, tr("The file \"%1\" cannot be compared with.").arg(shown),
                       tr("It is %1 bytes long; the file compared with must be as long as the one opened (%2 bytes).")
                           .arg(bytes.size())
                           .arg(length));
        return;
    }
    // The chosen path is also kept as m_offered, so the next Compare With offers it again.
    m_document.image().setReference(bytes, path);
    m_offered = path;
    emit referenceChosen(path);
}

void ChangesWindow::offer(const QString& reference, const QString& folder)
{
    // Only stored; it takes effect the next time compareWith opens its dialog.
    m_offered = reference;
    m_folder = folder;
}

void ChangesWindow::revertSelected()
{
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    // The step's label: one field row gets the field's own revert name, one group row gets
    // "Revert" and the group's text, anything else plain "Revert".
    Text text = tr("Revert");
    CatalogueIndex::Cell cell{};
    if (rows.size() == 1 && m_model->cellOf(rows.first(), &cell)) {
        const CatalogueIndex& index = m_model->catalogueIndex();
        text = ChangeTracker::revertFieldName(index.table(cell), cell.record, cell.field);
    } else if (rows.size() == 1 && !rows.first().parent().isValid()) {
        text = tr("Revert %1").arg(rows.first().data().toString());
    }
    // The model turns the selected rows into one edit, committed as a single step.
    m_document.commit(m_model->revert(rows), text);
}

void ChangesWindow::revertAll()
{
    const GameImage& image = m_document.image();
    // The edit covers every byte that differs between the image and its reference, not only rows
    // the list shows or has selected.
    m_document.commit(Edit::between(image.bytes(), image.reference()), tr("Revert All"));
}

void ChangesWindow::open(const QModelIndex& index)
{
    CatalogueIndex::Cell cell{};
    // Activation may come from any column, but cells are looked up on column 0; group rows give no
    // cell and open nothing.
    if (!m_model->cellOf(index.siblingAtColumn(0), &cell))
        return;
    const CatalogueIndex& catalogueIndex = m_model->catalogueIndex();
    emit openRequested(catalogueIndex.table(cell), cell.record, QString::fromLatin1(catalogueIndex.field(cell).control));
}
