#pragma once

#include "files/filecheck.h"

#include <QAbstractItemModel>
#include <QWidget>

class CatalogueTable;
class GameImage;
class QLabel;
class QTreeView;

// The findings of a file check, grouped by table, each table's fit in its row. Checks
// again whenever the image changes.
class CheckModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    CheckModel(const GameImage& image, Release release, QObject* parent = nullptr);

    const FileCheck& check() const { return m_check; }
    void recheck();
    // The finding of a row; nullptr for a table row.
    const FileCheck::Finding* findingOf(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void checked();

private:
    const GameImage& m_image;
    Release m_release;
    FileCheck m_check;
    QVector<QVector<FileCheck::Finding>> m_rows; // the findings of each table, as shown
};

// frmCheck: whether the open file looks like a file of its release, and what looks wrong.
class CheckWindow : public QWidget
{
    Q_OBJECT
public:
    CheckWindow(const GameImage& image, Release release, QWidget* parent = nullptr);

    CheckModel* model() const { return m_model; }

signals:
    void openRequested(const CatalogueTable& table, int record, const QString& field);

private:
    CheckModel* m_model;
    QLabel* m_summary;
    QTreeView* m_findings;
};
