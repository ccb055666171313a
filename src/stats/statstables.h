#pragma once

#include "core/labeltable.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <initializer_list>

// The one-byte tables of the stats editor, the same in both releases.
const LabelTable& BattleAttackTable();
const LabelTable& FormationAttackTable();
const LabelTable& UnitIconTable();
const LabelTable& MoveTypeTable();
const LabelTable& GenderTable();
const LabelTable& LeaderTable();

// One row of a name table: a name that stands for two or four bytes at once.
struct NameRow
{
    const char* name;
    quint8 bytes[4];
    // False for a name that only repeats another's bytes: choosing it writes them, but
    // those bytes are always shown by the other name.
    bool shownForItsBytes = true;
};

// Names that stand for a group of bytes (an avatar, an avatar size, an animation).
// Display texts are plain names; the lists hold them in table order.
class NameTable
{
public:
    NameTable(int width, std::initializer_list<NameRow> rows);
    NameTable(const NameTable&) = delete;
    NameTable& operator=(const NameTable&) = delete;

    int width() const { return m_width; }
    int size() const { return m_rows.size(); }
    const QStringList& names() const { return m_names; }
    QByteArray bytesAt(int row) const;

    // The row whose bytes all equal `bytes`, the first in table order; -1 when none.
    int rowForBytes(const QByteArray& bytes) const;

    QAbstractItemModel* model() const;

private:
    int m_width;
    QVector<NameRow> m_rows;
    QStringList m_names;
    mutable QPointer<QAbstractItemModel> m_model;
};

const NameTable& AvatarTable();
const NameTable& AvatarSizeTable();
const NameTable& SnesAnimationTable();
const NameTable& PsxAnimationTable();
