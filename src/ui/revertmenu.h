#pragma once

class ChangeTracker;
class QMenu;

// What a context menu over a field offers wherever a value shows (an editor's control, a
// cell of the grid, a result of Find): "Revert to 05 - Black Knight" (actRevertField) when
// the field differs from the file compared with, and "Revert Record" (actRevertRecord), each
// one step of the history. `field` -1: a record alone.
void addReverts(QMenu* menu, ChangeTracker& tracker, int table, int record, int field);
