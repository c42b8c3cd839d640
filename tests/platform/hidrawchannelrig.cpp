// The channel rig of HidrawBackend: a fake hidraw node under umockdev whose
// report ioctls the device answers.

#include "channelrig.h"
#include "echoframedevice.h"
#include "framedeviceadapter.h"
#include "hidrawbackend.h"
#include "umockdevhidrig.h"

#include <cerrno>

namespace
{
class HidrawChannelRig : public IChannelRig
{
public:
    HidrawChannelRig()
    {
        m_spec.vendorId = FRAMEGATE_FAMILY_VID;
        m_spec.productId = 0x0215;
        m_spec.serial = "FG2024A0042";
        m_spec.interfaceNumber = 4;
        m_device = std::make_shared<EchoFrameDevice>();
        if (m_rig.IsReady())
            m_strPath = m_rig.Plug(m_spec, MakeFrameDevice(m_device));
    }

    bool IsReady(std::string& skip) const override
    {
        if (m_rig.IsReady() && !m_strPath.empty())
            return true;
        skip = "needs umockdev-wrapper";
        return false;
    }
    IHidBackend& Backend() override { return m_backend; }
    std::string DevicePath() const override { return m_strPath; }
    uint16_t VendorId() const override { return m_spec.vendorId; }
    uint16_t ProductId() const override { return m_spec.productId; }
    std::string Serial() const override { return m_spec.serial; }

    ChannelReport RoundTripReport() const override { return ChannelReport{0x21, 33}; }
    ChannelReport ReadReport() const override { return ChannelReport{0x01, 225}; }
    std::vector<uint8_t> ExpectedRead() const override
    {
        std::vector<uint8_t> frame(225);
        frame[0] = 0x01;
        for (size_t i = 1; i < frame.size(); ++i)
            frame[i] = EchoFrameDevice::Pattern(0x01, i);
        return frame;
    }

    void FailNextTransfers(HidError kind, int count) override
    {
        m_rig.FailNextTransfers(m_strPath, kind == HidError::DeviceLost ? ENODEV : EPIPE, count);
    }
    void Unplug() override { m_rig.Unplug(m_strPath); }

private:
    UmockdevHidRig m_rig;
    RigDeviceSpec m_spec;
    std::shared_ptr<EchoFrameDevice> m_device;
    std::string m_strPath;
    HidrawBackend m_backend;
};
} // namespace

std::unique_ptr<IChannelRig> MakeHidrawChannelRig()
{
    return std::make_unique<HidrawChannelRig>();
}
