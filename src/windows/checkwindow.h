#pragma once

#include "core/release.h"

#include <QWidget>

class CatalogueTable;
class GameImage;
class CheckModel;
class QLabel;
class QTreeView;

// frmCheck: whether the open file looks like a file of its release, and what looks wrong.
class CheckWindow : public QWidget
{
    Q_OBJECT
public:
    // The window's objectName, which the menus open it by.
    static constexpr char kName[] = "frmCheck";
    CheckWindow(const GameImage& image, Release release, QWidget* parent = nullptr);

    CheckModel* model() const { return m_model; }

signals:
    void openRequested(const CatalogueTable& table, int record, const QString& field);

private:
    CheckModel* m_model;
    QLabel* m_summary;
    QTreeView* m_findings;
};
