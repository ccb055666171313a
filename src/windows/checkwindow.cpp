/*
 * Builds the File Check window: a summary label over a header-less tree of CheckModel's findings
 * for the image. The summary is recomputed once at construction and again on every
 * CheckModel::checked signal. Activating a finding emits openRequested with its table, record and
 * field control looked up in the release's catalogue.
 */
#include "windows/checkwindow.h"

#include "files/checkmodel.h"

#include "core/gameimage.h"
#include "ui/widgets.h"

#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>

CheckWindow::CheckWindow(const GameImage& image, Release release, QWidget* parent)
    : QWidget(parent, Qt::Window), m_model(new CheckModel(image, release, this))
{
    setObjectName(QLatin1String(kName));
    setWindowTitle(tr("File Check"));

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("lblSummary"));
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_findings = new QTreeView(this);
    m_findings->setObjectName(QStringLiteral("lstFindings"));
    copyRowsOnCtrlC(m_findings);
    m_findings->setModel(m_model);
    m_findings->setHeaderHidden(true);
    m_findings->setUniformRowHeights(true);
    m_findings->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_findings->setExpandsOnDoubleClick(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_findings, 1);
    const int em = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    resize(80 * em, 30 * fontMetrics().height());

    const auto summarise = [this] {
        const FileCheck& check = m_model->check();
        // With three findings this is the check's summary, a space, then "3 value(s) or list(s)
        // look wrong." through the %n plural form.
        const QString summary = check.summary() + QLatin1Char(' ')
                                + (check.findings.isEmpty() ? tr("Nothing looks wrong.")
                                                            : tr("%n value(s) or list(s) look wrong.", nullptr,
                                                                 int(check.findings.size())));
        if (m_summary->text() != summary)
            m_summary->setText(summary);
    };
    connect(m_model, &CheckModel::checked, this, summarise);
    keepColumnsFitting(m_findings);
    summarise();
    connect(m_findings, &QTreeView::activated, this, [this, release](const QModelIndex& index) {
        const FileCheck::Finding* finding = m_model->findingOf(index);
        // Rows that are not findings, such as group headings, open nothing.
        if (!finding)
            return;
        const CatalogueTable& table = *catalogue(release).at(finding->table);
        // A finding with a negative field, one about a whole record or list, opens on the table's
        // first field.
        const int field = finding->field < 0 ? 0 : finding->field;
        emit openRequested(table, finding->record, QString::fromLatin1(table.fields().at(field).control));
    });
}
