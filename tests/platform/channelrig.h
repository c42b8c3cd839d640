#pragma once
// One backend with one device plugged in, as the channel tests see it. The
// same cases run against every backend through this.

#include "ihidbackend.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
    virtual std::string Serial() const = 0;

    // A report the device reads back as written.
    virtual ChannelReport RoundTripReport() const = 0;
    // A report the device answers; Expected fills what it answers now.
    virtual ChannelReport ReadReport() const = 0;
    virtual std::vector<uint8_t> ExpectedRead() const = 0;

    // The next count transfers fail: the device refuses them (GeneralFailure)
    // or is gone for them (DeviceLost).
    virtual void FailNextTransfers(HidError kind, int count) = 0;
    // The device leaves the computer.
    virtual void Unplug() = 0;
};

using ChannelRigFactory = std::function<std::unique_ptr<IChannelRig>()>;

// Every backend the channel tests run against, by name.
std::vector<std::pair<std::string, ChannelRigFactory>> ChannelRigFactories();
