#pragma once

#include <QWidget>

class FieldBinder;
class GameImage;
class QComboBox;

// Where a release keeps its neutral encounter table: one record per stage.
struct NeutralsLayout
{
    const char* windowName;
    qint64 firstRecord;
    int recordSize;

    constexpr qint64 record(int stage) const { return firstRecord + qint64(recordSize) * stage; }
};

// Both releases start their records with the same nine bytes; the PlayStation record
// ends with three bytes we never touch.
inline constexpr NeutralsLayout NeutralsPsx{"frmNeutrals", 0x11DF88, 12};
inline constexpr NeutralsLayout NeutralsSnes{"frmNeutralsSNES", 0x2E69F, 9};

// frmNeutrals / frmNeutralsSNES: the three neutral encounter slots of one stage.
class NeutralsWindow : public QWidget
{
    Q_OBJECT
public:
    NeutralsWindow(const NeutralsLayout& layout, GameImage& image, QWidget* parent = nullptr);

private:
    void selectStage(int stage);

    const NeutralsLayout& m_layout;
    GameImage& m_image;
    FieldBinder* m_fields;
    QComboBox* m_stage;
};
