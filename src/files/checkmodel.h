#pragma once

#include "core/groupedmodel.h"
#include "files/filecheck.h"

class GameImage;

// The findings of a file check, grouped by table, each table's fit in its row. Checks
// again whenever the image changes.
class CheckModel : public GroupedModel
{
    Q_OBJECT
public:
    CheckModel(const GameImage& image, Release release, QObject* parent = nullptr);

    const FileCheck& check() const { return m_check; }
    void recheck();
    // The finding of a row; nullptr for a table row.
    const FileCheck::Finding* findingOf(const QModelIndex& index) const;

    QVariant data(const QModelIndex& index, int role) const override;

signals:
    void checked();

protected:
    int groupCount() const override { return m_rows.size(); }
    int childCount(int key) const override { return m_rows.at(key).size(); }

private:
    const GameImage& m_image;
    Release m_release;
    FileCheck m_check;
    QVector<QVector<FileCheck::Finding>> m_rows; // the findings of each table, as shown
};
