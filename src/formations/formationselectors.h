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

private:
    void chooseStage(int stage);
    void chooseGroup(int group);

    const CatalogueTable& m_table;
    QWidget* m_window;
    QComboBox* m_stage;
    QComboBox* m_group;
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

private:
    // Shows the selector of list `list`'s records, at `record`.
    void showSelector(int list, int record);
    void chooseList(int list);
    void chooseRecord(int record);

    const CatalogueTable& m_table;
    QComboBox* m_list;
    QWidget* m_place;
    QComboBox* m_units;
    QComboBox* m_specials;
};
