#pragma once

#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

class FieldBinder;
class GameImage;
class GroupFrame;
class QComboBox;

// Where a release keeps the player's three unit lists, 8-byte records back to back.
struct AllyFormationsLayout
{
    const char* windowName;
    qint64 firstRecord[3]; // "Starting Units", "Starting Units (Fireseal)", "Special Characters"
};

inline constexpr AllyFormationsLayout AllyFormationsPsx{"frmAllyFormations", {0xE2448, 0xE24C8, 0x11E1F0}};
inline constexpr AllyFormationsLayout AllyFormationsSnes{"frmAllyFormationsSNES", {0xEFF9, 0xF079, 0x2E7AD}};

// frmAllyFormations / frmAllyFormationsSNES: the player's starting units and special
// characters, one record at a time. A record's eighth byte is never shown nor written.
class AllyFormationsWindow : public QWidget
{
    Q_OBJECT
public:
    AllyFormationsWindow(const AllyFormationsLayout& layout, GameImage& image, QWidget* parent = nullptr);
    ~AllyFormationsWindow() override;

    static constexpr int RecordSize = 8;
    static const QStringList& ListNames();
    static const QStringList& StartingUnitNames();
    static const QStringList& SpecialCharacterNames();

private:
    void chooseList(int list);
    void selectRecord(int record);
    QComboBox* recordSelector() const;
    const QStringList& recordNames() const;

    const AllyFormationsLayout& m_layout;
    GameImage& m_image;
    FieldBinder* m_fields;
    QComboBox* m_list;
    QComboBox* m_units;
    QComboBox* m_specials;
    std::unique_ptr<GroupFrame> m_frame;
    std::optional<int> m_currentList;
};
