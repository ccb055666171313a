#pragma once

#include "core/release.h"

#include <QWidget>

class CatalogueTable;
class FindModel;
class Document;
class QLineEdit;
class QTreeView;

// frmFind: a text searched in every field of every record of every table of the release.
class FindWindow : public QWidget
{
    Q_OBJECT
public:
    // The window's objectName, which the menus open it by.
    static constexpr char kName[] = "frmFind";
    explicit FindWindow(Document& document, QWidget* parent = nullptr);

    FindModel* model() const { return m_model; }

signals:
    void openRequested(const CatalogueTable& table, int record, const QString& field);

private:
    FindModel* m_model;
    QLineEdit* m_text;
    QTreeView* m_results;
};
