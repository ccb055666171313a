#pragma once

#include "core/release.h"
#include "rules/rule.h"

#include <QWidget>

#include <functional>
#include <optional>

class Document;
class QComboBox;
class QCompleter;
class QStringListModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class RulePreviewModel;

// frmChangeFields: a rule over one table, with what it would change shown as it is typed,
// applied as one step of the history.
class ChangeFieldsWindow : public QWidget
{
    Q_OBJECT
public:
    // The window's objectName, which the menus open it by.
    static constexpr char kName[] = "frmChangeFields";
    // `apply` makes a rule's changes one step of the history (the session's own way); false
    // when it changed nothing.
    ChangeFieldsWindow(Document& document, Release release, std::function<bool(const Rule&)> apply, QWidget* parent = nullptr);

    // Shows table `index` of the release (as the Tables window lists them).
    void showTable(int index);

signals:
    void openRequested(const CatalogueTable& table, int record, const QString& field);

private:
    void preview();
    void apply();
    // Offers the table's field names for the name being typed at the cursor.
    void complete();
    void insertCompletion(const QString& name);
    // Where the name being typed at the cursor begins: after the last separator (";", an
    // operator, "where", "and") before it.
    int nameStart() const;

    Document& m_document;
    Release m_release;
    std::function<bool(const Rule&)> m_applyRule;
    QComboBox* m_table;
    QLineEdit* m_rule;
    QTreeView* m_preview;
    QLabel* m_status;
    QPushButton* m_apply;
    RulePreviewModel* m_model;
    QCompleter* m_completer;
    QStringListModel* m_names;
    std::optional<Rule> m_current;
    Rule::Result m_result;
    // After Apply the window says what it changed and offers nothing more until the rule,
    // the table or the file changes by something else than that Apply.
    bool m_applying = false;
    bool m_applied = false;
};
