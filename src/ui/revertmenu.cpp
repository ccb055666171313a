/*
 * Adds the revert entries of a field and of its record to a context menu; each entry calls the
 * change tracker when triggered.
 */
#include "ui/revertmenu.h"

#include "history/changetracker.h"

#include <QCoreApplication>
#include <QMenu>

namespace {
struct Words
{
    Q_DECLARE_TR_FUNCTIONS(RevertMenu)
};
} // namespace

void addReverts(QMenu* menu, ChangeTracker& tracker, int table, int record, int field)
{
    if (table < 0 || record < 0)
        return;
    // With field -1 there is no cell, and -1 is what reaches isChanged.
    const int cell = field >= 0 ? tracker.cellOf(table, record, field) : -1;
    if (tracker.isChanged(cell)) {
        QAction* revert = menu->addAction(Words::tr("Revert to %1").arg(tracker.referenceText(cell)));
        revert->setObjectName(QStringLiteral("actRevertField"));
        // The tracker is the connection's context object, so the connection ends with it; the
        // lambda holds the tracker by reference.
        QObject::connect(revert, &QAction::triggered, &tracker,
                         [&tracker, table, record, field] { tracker.revertField(table, record, field); });
    }
    QAction* revertRecord = menu->addAction(Words::tr("Revert Record"));
    revertRecord->setObjectName(QStringLiteral("actRevertRecord"));
    // Revert Record is always added, and is disabled while no field of the record has changed.
    revertRecord->setEnabled(tracker.changedFields(table, record) > 0);
    QObject::connect(revertRecord, &QAction::triggered, &tracker,
                     [&tracker, table, record] { tracker.revertRecord(table, record); });
}
