#pragma once

#include <QWidget>

#include <memory>
#include <optional>

class FieldBinder;
class GameImage;
class GroupFrame;
class QComboBox;

// Where a release keeps its enemy groups: one block of 11-byte groups per stage, ten
// groups to a block but twelve on Temple Shalina.
struct EnemyFormationsLayout
{
    const char* windowName;
    qint64 firstBlock;
    int blockStride;  // a ten-group block and what follows it before the next block
    int shalinaExtra; // how much longer Temple Shalina's block is than the others

    static constexpr int Shalina = 24;
    static constexpr int groups(int stage) { return stage == Shalina ? 12 : 10; }
    constexpr qint64 block(int stage) const
    {
        return firstBlock + qint64(blockStride) * stage + (stage > Shalina ? shalinaExtra : 0);
    }
};

// On the PlayStation every block starts on a multiple of four: a ten-group block (110
// bytes) is followed by two bytes we never touch.
inline constexpr EnemyFormationsLayout EnemyFormationsPsx{"frmEnemyFormations", 0x11D1DC, 112, 20};
inline constexpr EnemyFormationsLayout EnemyFormationsSnes{"frmEnemyFormationsSNES", 0x2D9A5, 110, 22};

// frmEnemyFormations / frmEnemyFormationsSNES: one enemy group of one stage at a time.
class EnemyFormationsWindow : public QWidget
{
    Q_OBJECT
public:
    EnemyFormationsWindow(const EnemyFormationsLayout& layout, GameImage& image, QWidget* parent = nullptr);
    ~EnemyFormationsWindow() override;

    // The group selector's items.
    static const QStringList& GroupNames();
    // The frame caption of each group.
    static const QStringList& GroupCaptions();

private:
    void selectStage(int stage);
    void selectGroup(int group);

    const EnemyFormationsLayout& m_layout;
    GameImage& m_image;
    FieldBinder* m_fields;
    QComboBox* m_stage;
    QComboBox* m_group;
    std::unique_ptr<GroupFrame> m_frame;
    std::optional<int> m_currentStage;
};
