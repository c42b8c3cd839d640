#pragma once
// One backend with one simulated device plugged in, as the channel tests see
// it. The same cases run against every backend through this.

#include "platform/ihidbackend.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class SimFramegateDevice;

struct ChannelReport
{
    uint8_t id = 0;
    size_t length = 0; // frame length: report id byte and payload
};

class IChannelRig
{
public:
    virtual ~IChannelRig() = default;

    // False when this backend cannot run here (the reason goes to skip).
    virtual bool IsReady(std::string& skip) const = 0;
    virtual IHidBackend& Backend() = 0;
    virtual std::string DevicePath() const = 0;
    virtual uint16_t VendorId() const = 0;
    virtual uint16_t ProductId() const = 0;
    // The device behind the backend, for what it holds and for its faults.
    virtual SimFramegateDevice& Device() = 0;
    // The device leaves the computer.
    virtual void Unplug() = 0;
};

using ChannelRigFactory = std::function<std::unique_ptr<IChannelRig>()>;

// Every backend the channel tests run against, by name.
std::vector<std::pair<std::string, ChannelRigFactory>> ChannelRigFactories();
