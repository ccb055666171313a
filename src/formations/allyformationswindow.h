#pragma once

#include "formations/formationstable.h"
#include "ui/editorwindow.h"

#include <memory>
#include <optional>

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

    bool openRecord(const CatalogueTable& table, int record, const QString& field) override;

private:
    void chooseList(int list, int record);
    void selectRecord(int record);
    // Shows the current record: as the user's choice, or again after the image was replaced.
    void showRecord(bool chosen);
    QComboBox* recordSelector() const;

    const CatalogueTable& m_table;
    QComboBox* m_list;
    QComboBox* m_units;
    QComboBox* m_specials;
    std::unique_ptr<GroupFrame> m_frame;
    std::optional<int> m_currentList;
    std::optional<int> m_currentRecord;
};
