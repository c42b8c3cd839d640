#pragma once
// What the window makes of a write's outcome (CDeviceWriter), the same for every page,
// editor and the settings bar:
// - Done: the change is the user's to save (NotifySettingChanged(true, level)).
// - Failed: nothing was taken; logged, and the caller reads the device again to show
//   what it holds.
// - Unconfirmed: the write reached the device and its answer never came, so it may be
//   in use: it counts as an unsaved change, the user is told so, and the caller reads
//   the device again (shown once it answers).
// - Dropped: there was no device; nothing to do.

#include "core/cdevicewriter.h"

enum class ChangeLevel : int;
class QString;
class QWidget;

// True when the caller should read the device again (Failed, Unconfirmed). pszWhat names
// the setting in the log.
bool TakeWriteOutcome(QWidget* pParent, CDeviceWriter::Outcome outcome, ChangeLevel level,
                      const char* pszWhat);

// "The device did not confirm this change in time. …", in the user's language.
QString UnconfirmedWriteText();
// Shows it in the program's message box and waits for OK.
void ShowUnconfirmedWrite(QWidget* pParent);
