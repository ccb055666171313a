#pragma once

#include "ui/fieldbinder.h"

#include <QWidget>

#include <array>

class GameImage;
class NameTable;
class QComboBox;
class QGroupBox;
class QLabel;

// Where a release keeps the per-attribute tables of classes and named characters. Each
// attribute of code c lies at base + width × c; the resistance and avatar size planes,
// and the animation parts, lie at fixed distances from the first.
struct StatsLayout
{
    const char* windowName;
    qint64 startClass, startHp, startStr, startAgi, startInt, startCha, startAli, startLuk;
    qint64 hpGrowth, strGrowth, agiGrowth, intGrowth, baseCost, costGrowth;
    qint64 resistances;
    int planeDistance; // between the resistance planes and the two avatar size planes
    qint64 moveType, weight, leader, icon, compatibility;
    qint64 attackCounts, fraBattle, braBattle, formationAttacks, fraSteps, braSteps;
    qint64 avatar1, avatar2, avatarSize;
    std::array<Place, 4> animation;
    const NameTable& (*animations)();
    qint64 palettes, gender;
};

// The SNES keeps an animation as two 16-bit values in two planes 202 bytes apart; the
// PlayStation as the first byte of a 4-byte entry in each of four planes 404 bytes apart.
extern const StatsLayout StatsPsx;
extern const StatsLayout StatsSnes;

// frmStats / frmStatsSNES: the stats, growths, resistances, attacks and looks of one
// class (codes 0x01..0x65), or the starting data of one named character (0x66..0x7D).
class StatsWindow : public QWidget
{
    Q_OBJECT
public:
    StatsWindow(const StatsLayout& layout, GameImage& image, QWidget* parent = nullptr);

    static constexpr int LastClass = 0x65;

    // Every field of the window for a release: objectName, caption, what its items
    // stand for, where its bytes lie. A field of a text box has no codec.
    struct Row
    {
        enum Group { Top, StartingStats, StatGrowths, Resistances, Misc, Battle, Palette };
        Group group;
        const char* caption;
        Field field;
        bool classView;
        bool characterView;
    };
    static QVector<Row> rows(const StatsLayout& layout);

private:
    void selectCode(int row);

    const StatsLayout& m_layout;
    GameImage& m_image;
    FieldBinder* m_fields;
    QComboBox* m_code;
    QVector<QGroupBox*> m_frames; // by Row::Group, none for Top
    QVector<std::pair<Row, QWidget*>> m_widgets;
    QVector<QWidget*> m_characterOnly; // the starting class and its caption
    QVector<QWidget*> m_gender;
};
