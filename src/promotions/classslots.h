#pragma once

#include "promotions/pointertable.h"

#include <QObject>
#include <QVector>

#include <initializer_list>

class FieldBinder;
class GameImage;
class QComboBox;
class QGridLayout;
class QLabel;
class QWidget;

// The ten class slots over a list region: `lblClass` "Class 1:".."Class 10:" and
// `cboClass1`..`cboClass10`. Slot 1 shows always, slot k while start + k - 1 < end;
// a choice in slot k writes its class code at start + k - 1. Bytes past the tenth are
// never shown nor written.
class ClassSlots : public QObject
{
    Q_OBJECT
public:
    static constexpr int Count = 10;

    // Lays the slots out in `grid`, one row each from `row` on, captions in `column`.
    ClassSlots(GameImage& image, QGridLayout* grid, int row, int column, QWidget* parent);

    // How many slots a region shows: 1 to 10.
    static int shown(const ListRegion& region);
    // The last byte the region's shown slots, and the region itself, reach.
    static qint64 lastByte(const ListRegion& region);

    enum class Outcome { Shown, BeyondImage, InPointerTable };
    // Shows the slots of `region`, filled from the image. Refused, with every slot
    // hidden, when the region's bytes lie beyond the image, or when a slot would lie in
    // one of the `guarded` pointer tables (pointers gone astray: writing there would
    // move other lists).
    Outcome select(const ListRegion& region, std::initializer_list<PointerTable> guarded);
    // Says why a list was refused, in a message box.
    static void refuse(QWidget* parent, Outcome outcome, const QString& what, const ListRegion& region,
                       qint64 imageSize);
    void clear();

private:
    GameImage& m_image;
    FieldBinder* m_fields;
    QVector<QComboBox*> m_lists;
};
