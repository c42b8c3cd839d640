/*
 * The two flags choose one of four look names, such as "listcell-last-first", passed on together
 * with the style text made from the same flags.
 */
#include "editors/celllabelstyle.h"

#include "widgets/sharedlook.h"
#include "widgets/stylesheetbuilder.h"

#include <QLabel>

void SetCellLabelStyle(QLabel* pLabel, bool bLastRow, bool bFirstColumn)
{
    sharedlook::ApplyLook(pLabel,
                          QStringLiteral("listcell-") +
                              (bLastRow ? QStringLiteral("last") : QStringLiteral("row")) +
                              (bFirstColumn ? QStringLiteral("-first") : QString()),
                          ListCellLabelStyleText(bLastRow, bFirstColumn));
}
