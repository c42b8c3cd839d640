#include "editors/celllabelstyle.h"

#include <QLabel>

void SetCellLabelStyle(QLabel* pLabel, bool bLastRow, bool bFirstColumn)
{
    if (!pLabel)
        return;
    pLabel->setStyleSheet(QStringLiteral("QLabel{color:#A0A0A0;background:transparent;padding-left:10px;"
                                         "border-left:%1px solid #2A2A2A;border-bottom:%2px solid #2A2A2A;"
                                         "border-right:0px;border-top:0px;border-radius:0px;}")
                              .arg(bFirstColumn ? 0 : 1)
                              .arg(bLastRow ? 0 : 1));
}
