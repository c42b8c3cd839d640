// The channel rig of HidrawBackend: a fake hidraw node under umockdev whose
// report ioctls the simulated device answers.

#include "tests/platform/channelrig.h"
#include "tests/support/framedeviceadapter.h"
#include "platform/hidrawbackend.h"
#include "sim/simframegatedevice.h"
#include "sim/simmodel.h"
#include "tests/support/umockdevhidrig.h"

namespace
{
class HidrawChannelRig : public IChannelRig
{
public:
    HidrawChannelRig()
    {
        SimModel model;
        SimModel::FromName("H4", model);
        m_device = std::make_shared<SimFramegateDevice>(model, "FG2024A0042");
        m_spec.vendorId = model.u16UsbVendorId;
        m_spec.productId = model.u16UsbProductId;
        m_spec.serial = m_device->Serial();
        m_spec.interfaceNumber = model.nInterfaceNumber;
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
    SimFramegateDevice& Device() override { return *m_device; }
    void Unplug() override
    {
        m_device->PowerDown();
        m_rig.Unplug(m_strPath);
    }

private:
    UmockdevHidRig m_rig;
    RigDeviceSpec m_spec;
    std::shared_ptr<SimFramegateDevice> m_device;
    std::string m_strPath;
    HidrawBackend m_backend;
};
} // namespace

std::unique_ptr<IChannelRig> MakeHidrawChannelRig()
{
    return std::make_unique<HidrawChannelRig>();
}
