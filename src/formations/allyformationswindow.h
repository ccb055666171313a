#pragma once

#include "formations/formationstable.h"
#include "ui/editorwindow.h"

#include <memory>

class GroupFrame;
class QComboBox;

// frmAllyFormations / frmAllyFormationsSNES: the player's starting units and special
// characters, one record at a time. A record's eighth byte is never shown nor written.
class AllyFormationsWindow : public EditorWindow
{
    Q_OBJECT
public:
    AllyFormationsWindow(const AllyFormationsLayout& layout, Document& document, QWidget* parent = nullptr);
    ~AllyFormationsWindow() override;

protected:
    void display(const CatalogueTable& table, int record, const RecordPlace& place) override;
    void displayNone() override;
    void selectRecord(const CatalogueTable& table, int record) override;
    void deselect(const CatalogueTable& table, int record) override;

private:
    // Shows the selector of list `list`'s records, at `record`.
    void showSelector(int list, int record);
    void chooseList(int list);
    void chooseRecord(int record);

    const CatalogueTable& m_table;
    QComboBox* m_list;
    QComboBox* m_units;
    QComboBox* m_specials;
    std::unique_ptr<GroupFrame> m_frame;
};
