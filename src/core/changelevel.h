#pragma once
// How far the changes not yet saved to the device reach: the presenter keeps the
// highest level of the changes made since the last save, and the save and exit
// messages (and the reboot of the third-generation products after a save) follow it.

enum class ChangeLevel : int
{
    Immediate = 0, // the device applies the change at once
    Reconnect = 1, // takes effect after the device reconnects
    Reinstall = 2  // takes effect after the device is uninstalled and reconnected
};
