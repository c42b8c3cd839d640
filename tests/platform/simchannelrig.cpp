// The channel rig of SimHidBackend: the simulated device straight behind the
// HID interfaces, no operating system in between.

#include "tests/platform/channelrig.h"
#include "sim/simhidbackend.h"

namespace
{
class SimChannelRig : public IChannelRig
{
public:
    SimChannelRig()
    {
        m_device = m_backend.AddDevice("H4", "FG2024A0042");
        if (m_device)
            m_strPath = m_backend.CurrentPath(m_device->Serial());
    }

    bool IsReady(std::string& skip) const override
    {
        if (m_device && !m_strPath.empty())
            return true;
        skip = "the simulator has no H4 preset";
        return false;
    }
    IHidBackend& Backend() override { return m_backend; }
    std::string DevicePath() const override { return m_strPath; }
    uint16_t VendorId() const override { return m_device->Model().u16UsbVendorId; }
    uint16_t ProductId() const override { return m_device->Model().u16UsbProductId; }
    SimFramegateDevice& Device() override { return *m_device; }
    void Unplug() override { m_backend.Unplug(m_device->Serial()); }

private:
    SimHidBackend m_backend;
    std::shared_ptr<SimFramegateDevice> m_device;
    std::string m_strPath;
};
} // namespace

std::unique_ptr<IChannelRig> MakeSimChannelRig()
{
    return std::make_unique<SimChannelRig>();
}
