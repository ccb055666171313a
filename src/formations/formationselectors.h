#pragma once

#include "ui/recordselector.h"

class QComboBox;
class QWidget;

// The enemy formations' selector: a stage, then one of its groups. Choosing a stage shows its
// first group; a group the stage lacks ("Group 11 (Boss)" on any stage but Temple Shalina) is
// said in a message, and the stage's first group shown instead.
class StageGroupSelector : public RecordSelector
{
    Q_OBJECT
public:
    StageGroupSelector(const CatalogueTable& table, QWidget* parent);

    QComboBox* stages() const { return m_stage; }
    QComboBox* groups() const { return m_group; }

    void select(const CatalogueTable& table, int record) override;
    void deselect(const CatalogueTable& table, int record) override;
    QWidget* first() const override;
    // A stage holding a change is bold, with the fields of all its groups counted; its
    // groups are marked while it shows.
    void mark(const CatalogueTable& table, int record, int changedFields) override;

private:
    void chooseStage(int stage);
    void chooseGroup(int group);
    void markGroups();

    const CatalogueTable& m_table;
    QWidget* m_window;
    QComboBox* m_stage;
    QComboBox* m_group;
    QVector<int> m_marks; // by record: how many fields changed
};

// The starting units' selector: a list ("Starting Units", "Starting Units (Fireseal)",
// "Special Characters"), then one of its records in the selector of that list, the two
// record selectors sharing one place. Choosing a list shows its first record.
class ListRecordSelector : public RecordSelector
{
    Q_OBJECT
public:
    ListRecordSelector(const CatalogueTable& table, QWidget* parent);

    QComboBox* lists() const { return m_list; }
    // Where the record selector of the list shown stands.
    QWidget* records() const { return m_place; }

    void select(const CatalogueTable& table, int record) override;
    void deselect(const CatalogueTable& table, int record) override;
    QWidget* first() const override;
    // A list holding a change is bold, with the fields of all its records counted; its
    // records are marked while it shows.
    void mark(const CatalogueTable& table, int record, int changedFields) override;

private:
    void markRecords();
    // Shows the selector of list `list`'s records, at `record`.
    void showSelector(int list, int record);
    void chooseList(int list);
    void chooseRecord(int record);

    const CatalogueTable& m_table;
    QComboBox* m_list;
    QWidget* m_place;
    QComboBox* m_units;
    QComboBox* m_specials;
    QVector<int> m_marks; // by record: how many fields changed
};
