#pragma once
// Release notes from the update server as the dialogs show them. The texts come
// from the network, so every heading and item is escaped before it becomes rich
// text: a server can lay out the notes, never inject markup or links.

#include <QString>

class QWidget;

// The firmware release-notes document: versions split at "###", items at "##".
QString FirmwareReleaseNotesHtml(const QString& strNotes);
// The program update dialog's "Upgrade Log:" table: items split at "##".
QString UpgradeLogHtml(const QString& strChangeLog);
// The release-notes view's vertical scroll bar.
void SetReleaseNotesScrollBarStyle(QWidget* pScrollBar);
QString ReleaseNotesScrollBarStyleText();
