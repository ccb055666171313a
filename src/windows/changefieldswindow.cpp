/*
 * Provides a window where a rule typed against one catalogue table is previewed and then applied
 * to the document's image. A change of table, an edit of the rule text, or a change of the image
 * or its reference from elsewhere runs preview. preview parses the rule, runs it over the current
 * bytes and fills RulePreviewModel with a row per changed field. Apply hands the parsed rule to
 * the callback given at construction, with m_applying set so the image's change signals do not run
 * the preview again, and m_applied blocks a second apply until the next preview. Typing in the
 * rule box offers the chosen table's field names through a completer.
 */
#include "windows/changefieldswindow.h"

#include "core/document.h"
#include "history/differences.h"
#include "ui/widgets.h"

#include <QAbstractItemView>
#include <QAbstractTableModel>
#include <QCompleter>
#include <QScrollBar>
#include <QStringListModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

// What a rule would change: a row per field, its record, its name, before and after.
class RulePreviewModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Swaps table and changes inside a model reset, so attached views drop their rows and read all
    // four columns again; the table pointer is kept but not owned.
    void show(const CatalogueTable* table, const QVector<Rule::Change>& changes)
    {
        beginResetModel();
        m_table = table;
        m_changes = changes;
        endResetModel();
    }
    // Precondition: row lies within the changes last shown.
    const Rule::Change& change(int row) const { return m_changes.at(row); }
    const CatalogueTable* table() const { return m_table; }

    // A flat table: any valid parent has no rows and no columns.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_changes.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 4; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        const char* const headers[] = {QT_TR_NOOP("Record"), QT_TR_NOOP("Field"), QT_TR_NOOP("Before"), QT_TR_NOOP("After")};
        // The headers are only marked for translation here and translated each time they are asked
        // for.
        return section >= 0 && section < 4 ? tr(headers[section]) : QVariant();
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // Serves the same text for display and tooltip, so a cut-off value can be read in full on
        // hover; with no table set, every cell is empty.
        if (!index.isValid() || !m_table || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return {};
        const Rule::Change& change = m_changes.at(index.row());
        // change.field indexes the table's field list, and that field's codec turns the raw before
        // and after values into text.
        const CatalogueField& field = m_table->fields().at(change.field);
        switch (index.column()) {
        case 0:
            return m_table->recordName(change.record);
        case 1:
            return field.name;
        case 2:
            return Differences::valueText(*field.codec, change.before);
        default:
            return Differences::valueText(*field.codec, change.after);
        }
    }

private:
    const CatalogueTable* m_table = nullptr;
    QVector<Rule::Change> m_changes;
};

namespace {

} // namespace

// The apply callback decides how a rule is written to the document and returns whether it was; the
// window only previews and calls it.
ChangeFieldsWindow::ChangeFieldsWindow(Document& document, Release release, std::function<bool(const Rule&)> apply,
                                       QWidget* parent)
    : QWidget(parent, Qt::Window), m_document(document), m_release(release), m_applyRule(std::move(apply)),
      m_model(new RulePreviewModel(this))
{
    setObjectName(QLatin1String(kName));
    setWindowTitle(tr("Change Fields"));

    QStringList names;
    for (const CatalogueTable* table : catalogue(release))
        names << table->name();
    // The selector's rows follow catalogue(release) one to one, so its current index is the
    // table's index in that list.
    m_table = createSelector("cboTable", names, this);
    m_rule = new QLineEdit(this);
    m_rule->setObjectName(QStringLiteral("txtRule"));
    m_rule->setClearButtonEnabled(true);
    // Field names complete as they are typed.
    m_names = new QStringListModel(this);
    m_completer = new QCompleter(m_names, this);
    m_completer->setObjectName(QStringLiteral("cmpFields"));
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    // Tied to the line edit by setWidget alone, so the popup opens only when complete() asks for
    // it, with a prefix worked out from the cursor.
    m_completer->setWidget(m_rule);
    m_preview = new QTreeView(this);
    m_preview->setObjectName(QStringLiteral("lstPreview"));
    m_preview->setModel(m_model);
    m_preview->setRootIsDecorated(false);
    m_preview->setUniformRowHeights(true);
    m_preview->setAllColumnsShowFocus(true);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblRuleStatus"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_apply = new QPushButton(tr("Apply"), this);
    m_apply->setObjectName(QStringLiteral("cmdApply"));
    m_apply->setEnabled(false);

    auto* top = new QHBoxLayout;
    top->addWidget(m_table);
    top->addWidget(m_rule, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_status, 1);
    bottom->addWidget(m_apply);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_preview, 1);
    layout->addLayout(bottom);
    // Sizes are counted in widths of M in the window font, so the window and its first three
    // columns scale with that font.
    const int em = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    m_preview->setColumnWidth(0, 22 * em);
    m_preview->setColumnWidth(1, 14 * em);
    m_preview->setColumnWidth(2, 16 * em);
    resize(75 * em, 30 * fontMetrics().height());

    // activated is sent only when the user picks a table; showTable sets the index itself and
    // calls preview directly.
    connect(m_table, &QComboBox::activated, this, &ChangeFieldsWindow::preview);
    connect(m_rule, &QLineEdit::textChanged, this, &ChangeFieldsWindow::preview);
    // textEdited is not sent when insertCompletion sets the text, so choosing a name does not
    // reopen the popup.
    connect(m_rule, &QLineEdit::textEdited, this, &ChangeFieldsWindow::complete);
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this, &ChangeFieldsWindow::insertCompletion);
    connect(m_rule, &QLineEdit::returnPressed, this, &ChangeFieldsWindow::apply);
    connect(m_apply, &QPushButton::clicked, this, &ChangeFieldsWindow::apply);
    // The file changed: by this window's own Apply (which it has said), or by anything else.
    const auto changed = [this] {
        // Image changes made during this window's own Apply are skipped; apply then reports what
        // was done instead of previewing again.
        if (!m_applying)
            preview();
    };
    connect(&document.image(), &GameImage::changed, this, changed);
    connect(&document.image(), &GameImage::referenceChanged, this, changed);
    // Opening a row asks for that record together with the name of the field's control.
    connect(m_preview, &QTreeView::activated, this, [this](const QModelIndex& index) {
        if (!m_model->table())
            return;
        const Rule::Change& change = m_model->change(index.row());
        emit openRequested(*m_model->table(), change.record, QString::fromLatin1(m_model->table()->fields().at(change.field).control));
    });
    // With an empty catalogue showTable returns at once, leaving the list empty and Apply off.
    showTable(0);
}

void ChangeFieldsWindow::showTable(int index)
{
    if (index < 0 || index >= catalogue(m_release).size())
        return;
    m_table->setCurrentIndex(index);
    preview();
}

void ChangeFieldsWindow::preview()
{
    // Each preview first clears the last parse, result and applied mark, so Apply never uses a
    // rule from before the text changed.
    m_applied = false;
    m_current.reset();
    m_result = Rule::Result();
    const CatalogueTable* table = catalogue(m_release).value(m_table->currentIndex());
    // What a rule of this table looks like, and the names it may use.
    if (table) {
        m_rule->setPlaceholderText(Rule::example(*table));
        QStringList names;
        for (const CatalogueField& field : table->fields())
            names << field.name;
        // Set only when the names differ, so the completer's model is not reset on every
        // keystroke.
        if (m_names->stringList() != names)
            m_names->setStringList(names);
    }
    // An empty or blank rule is not an error: the list empties and the status says how a rule is
    // written.
    if (!table || m_rule->text().trimmed().isEmpty()) {
        m_model->show(table, {});
        m_status->setText(tr("Write a rule: a field, =, +=, -=, *= or /=, a value, and maybe where and conditions."));
        m_apply->setEnabled(false);
        return;
    }
    Rule::Error error;
    // A null result means the rule did not parse, and error then holds the text shown.
    m_current = Rule::parse(*table, m_rule->text(), &error);
    if (!m_current) {
        m_model->show(table, {});
        m_status->setText(error.text());
        m_apply->setEnabled(false);
        return;
    }
    const GameImage& image = m_document.image();
    // Runs the rule over the image's bytes and its reference; the result holds the changes, the
    // edit to write, and counts of records, held values and unlabeled fields.
    m_result = m_current->apply(image.bytes(), image.reference());
    m_model->show(table, m_result.changes);
    // For example, 3 changes over 2 records with 2 held values read "3 fields in 2 records will
    // change; 2 values held to their range."
    QString status = tr("%n fields", nullptr, int(m_result.changes.size())) + QLatin1Char(' ')
                     + tr("in %n records will change", nullptr, m_result.records);
    if (m_result.held > 0)
        status += QStringLiteral("; ") + tr("%n values held to their range", nullptr, m_result.held);
    if (m_result.unlabeled > 0)
        status += QStringLiteral("; ") + tr("%n fields without a label left alone", nullptr, m_result.unlabeled);
    m_status->setText(status + QLatin1Char('.'));
    // Apply is on only when there is an edit to write, so a rule that matches nothing leaves it
    // off.
    m_apply->setEnabled(!m_result.edit.isEmpty());
}

// The name under the cursor starts just past the last ;, =, <, > or " where " or " and " before
// the cursor, after any spaces: for "hp += 5 where le" with the cursor at the end, " where " ends
// at 14, so the name is "le".
int ChangeFieldsWindow::nameStart() const
{
    const QString text = m_rule->text().left(m_rule->cursorPosition());
    int start = 0;
    for (const QChar separator : {QLatin1Char(';'), QLatin1Char('='), QLatin1Char('<'), QLatin1Char('>')})
        start = qMax(start, int(text.lastIndexOf(separator)) + 1);
    for (const QLatin1String keyword : {QLatin1String(" where "), QLatin1String(" and ")}) {
        const int at = int(text.lastIndexOf(keyword, -1, Qt::CaseInsensitive));
        if (at >= 0)
            start = qMax(start, at + int(keyword.size()));
    }
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    return start;
}

void ChangeFieldsWindow::complete()
{
    const int start = nameStart();
    // Only the text up to the cursor counts, so text after it plays no part in the match.
    const QString typed = m_rule->text().mid(start, m_rule->cursorPosition() - start);
    // Values and quoted texts are not names.
    if (typed.isEmpty() || typed.at(0).isDigit() || typed.contains(QLatin1Char('"'))) {
        m_completer->popup()->hide();
        return;
    }
    m_completer->setCompletionPrefix(typed);
    // Hidden when nothing matches, or when the only match equals what is typed apart from
    // capitals, so a finished name shows no popup.
    if (m_completer->completionCount() == 0
        || (m_completer->completionCount() == 1 && m_completer->currentCompletion().compare(typed, Qt::CaseInsensitive) == 0)) {
        m_completer->popup()->hide();
        return;
    }
    // Below the name being typed, as wide as the longest name.
    const int x = qMin(m_rule->fontMetrics().horizontalAdvance(m_rule->text().left(start)), m_rule->width() / 2);
    const QRect at(x, 0, m_completer->popup()->sizeHintForColumn(0) + m_completer->popup()->verticalScrollBar()->sizeHint().width(),
                   m_rule->height());
    m_completer->complete(at);
}

void ChangeFieldsWindow::insertCompletion(const QString& name)
{
    const int start = nameStart();
    QString text = m_rule->text();
    // Replaces only the span from the name start to the cursor, so "le" becomes the chosen name
    // with its capitals and the text after the cursor stays.
    text.replace(start, m_rule->cursorPosition() - start, name);
    m_rule->setText(text);
    // Setting the text moves the cursor to the end, so it is put back just after the inserted
    // name.
    m_rule->setCursorPosition(start + int(name.size()));
}

void ChangeFieldsWindow::apply()
{
    // With nothing parsed, nothing to write, or this result already applied, repeated Return
    // presses do nothing until the next preview.
    if (!m_current || m_result.edit.isEmpty() || m_applied)
        return;
    // Counted before the callback runs, so the message reports the number of changes that were
    // previewed.
    const int changed = int(m_result.changes.size());
    m_applying = true;
    const bool done = m_applyRule(*m_current);
    m_applying = false;
    // When the callback declines, the preview and Apply stay as they were, so the rule can be
    // applied again.
    if (!done)
        return;
    // What is shown is what was done; the rule is not run again over its own result.
    m_applied = true;
    m_apply->setEnabled(false);
    m_status->setText(tr("%n fields changed.", nullptr, changed));
}
