#pragma once

#include "core/release.h"

#include <QWidget>

class CatalogueTable;
class Document;
class QComboBox;
class QLineEdit;
class QCheckBox;
class QSortFilterProxyModel;
class QTableView;
class TableModel;

// frmTables: every record of one table at a glance, as a grid to sort, filter, edit, copy
// from and paste into.
class TablesWindow : public QWidget
{
    Q_OBJECT
public:
    // The window's objectName, which the menus open it by.
    static constexpr char kName[] = "frmTables";
    TablesWindow(Document& document, Release release, QWidget* parent = nullptr);

    TableModel* model() const { return m_model; }
    // Shows table `index` of the release.
    void showTable(int index);
    // Copies the selected cells as tab-separated text.
    void copy();
    // Pastes tab-separated text into the selection, as one step.
    void paste();

signals:
    void openRequested(const CatalogueTable& table, int record, const QString& field);
    // The user asked to change many fields of table `table` by a rule.
    void changeFieldsRequested(int table);

private:
    Document& m_document;
    Release m_release;
    QComboBox* m_tables;
    QLineEdit* m_filter;
    QCheckBox* m_changedOnly;
    QTableView* m_view;
    QSortFilterProxyModel* m_proxy;
    TableModel* m_model = nullptr;
};
