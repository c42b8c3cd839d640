#pragma once
// What the presenter's owner hands it before Init: the HID backend the devices
// are found and opened through, the audio endpoints of the computer, and how
// often the device-list and notification threads wake, and how long a device the
// program asked to restart is awaited.

#include "platform/iaudioendpoints.h"
#include "platform/ihidbackend.h"

#include <chrono>
#include <memory>

struct PlatformServices
{
    std::shared_ptr<IHidBackend> pHidBackend;
    std::shared_ptr<IAudioEndpoints> pAudioEndpoints; // null: volumes go through the device's report
    std::chrono::milliseconds deviceListInterval{200};
    std::chrono::milliseconds notifyInterval{200};
    std::chrono::milliseconds restartWait{30000};
};
