#include "sim/simfaults.h"

#include "protocol/kt_hid_reports.h"
#include "protocol/kt_infoframe.h"
#include "protocol/kt_report_timing.h"
#include "protocol/kt_report_formats.h"
#include "protocol/kt_report_input.h"
#include "protocol/kt_report_options.h"
#include "protocol/kt_wire.h"

void SimFaults::FailNext(uint8_t id, uint32_t count, HidError error)
{
    if (count == 0)
    {
        m_faults.erase(id);
        return;
    }
    m_faults[id] = PendingFault{count, error};
}

bool SimFaults::TakeFailure(uint8_t id, HidError& error)
{
    auto it = m_faults.find(id);
    if (it == m_faults.end() || it->second.count == 0)
    {
        if (m_anyFault.count == 0)
            return false;
        --m_anyFault.count;
        error = m_anyFault.error;
        return true;
    }
    error = it->second.error;
    if (--it->second.count == 0)
        m_faults.erase(it);
    return true;
}

void SimFaults::FailNextSet(uint8_t id, uint32_t count, HidError error)
{
    if (count == 0)
        m_setFaults.erase(id);
    else
        m_setFaults[id] = PendingFault{count, error};
}

bool SimFaults::TakeSetFailure(uint8_t id, HidError& error)
{
    auto it = m_setFaults.find(id);
    if (it == m_setFaults.end())
        return TakeFailure(id, error);
    error = it->second.error;
    if (--it->second.count == 0)
        m_setFaults.erase(it);
    return true;
}

void SimFaults::CorruptNextReply(uint8_t id, size_t payloadOffset, uint8_t xorMask)
{
    m_corruptions[id] = Corruption{payloadOffset, xorMask};
}

void SimFaults::SetReplyOverride(uint8_t id, const SimPayload& payload)
{
    m_overrides[id] = payload;
}

void SimFaults::ClearReplyOverride(uint8_t id)
{
    m_overrides.erase(id);
}

void SimFaults::ShapeReply(uint8_t id, SimPayload& reply)
{
    if (m_bUnterminated)
        FillTexts(id, reply);
    if (m_bOutOfRange)
        BreakCounts(id, reply);
    auto ov = m_overrides.find(id);
    if (ov != m_overrides.end())
    {
        const size_t n = reply.size();
        reply = ov->second;
        reply.resize(n, 0);
    }
    auto cr = m_corruptions.find(id);
    if (cr != m_corruptions.end())
    {
        if (cr->second.offset < reply.size())
            reply[cr->second.offset] ^= cr->second.xorMask;
        m_corruptions.erase(cr);
    }
}

void SimFaults::FillTexts(uint8_t id, SimPayload& reply) const
{
    if (id == KTCAP_HID_CHANNEL_INFO && reply.size() == KTCAP_LEN_CHANNEL_INFO)
    {
        // Every text runs to the end of its field without a terminator.
        const size_t fields[][2] = {
            {KtFieldOffset<&ChannelInfo::strFamilyName>(), ChannelInfo::NAME_LEN},
            {KtFieldOffset<&ChannelInfo::strProductName>(), ChannelInfo::NAME_LEN},
            {KtFieldOffset<&ChannelInfo::strFirmwareName>(), ChannelInfo::NAME_LEN},
            {KtFieldOffset<&ChannelInfo::strSerialNumber>(), ChannelInfo::SERIAL_LEN}};
        for (const auto& f : fields)
            for (size_t i = f[0]; i < f[0] + f[1]; ++i)
                if (reply[i] == 0)
                    reply[i] = 'X';
        reply[KtFieldOffset<&ChannelInfo::u8Reserved222>()] = 'X';
        reply[KtFieldOffset<&ChannelInfo::u8Reserved223>()] = 'X';
    }
    else if (id == KTCAP_HID_DEVICE_NAME)
    {
        // The one-byte form has no text to fill.
        for (size_t i = KtFieldOffset<&DeviceName::strName>(); i < reply.size(); ++i)
            if (reply[i] == 0)
                reply[i] = 'N';
    }
}

void SimFaults::BreakCounts(uint8_t id, SimPayload& reply) const
{
    if (reply.empty())
        return;
    switch (id)
    {
    case KTCAP_HID_VIDEO_INPUT_SOURCES:
    case KTCAP_HID_AUDIO_INPUT_SOURCES:
        reply[KtFieldOffset<&InputSourceList::u8Count>()] = 0xFF;
        break;
    case KTCAP_HID_VIDEO_OUTPUT_FOURCC:
        reply[KtFieldOffset<&VideoOutputFourcc::u8Count>()] = 0xFF;
        break;
    case KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE:
        reply[KtFieldOffset<&VideoOutputFrameSizes::u8Count>()] = 0xFF;
        reply[KtFieldOffset<&VideoOutputFrameSizes::u8DefaultIndex>()] = 0xFF;
        break;
    case KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL:
        reply[KtFieldOffset<&VideoOutputFrameIntervals::u8Count>()] = 0xFF;
        reply[KtFieldOffset<&VideoOutputFrameIntervals::u8DefaultIndex>()] = 0xFF;
        break;
    case KTCAP_HID_PREFERRED_TIMINGS:
        reply[KtFieldOffset<&PreferredTimings::u8Count>()] = 0xFF;
        break;
    case KTCAP_HID_CUSTOM_TIMINGS:
        reply[KtFieldOffset<&CustomTimings::u8Count>()] = 0xFF;
        break;
    case KTCAP_HID_CUSTOM_RESOLUTIONS:
        reply[KtFieldOffset<&CustomResolutions::u8Count>()] = 0xFF;
        break;
    case KTCAP_HID_USB_MAX_SPEED:
        for (size_t i = KtFieldOffset<&UsbMaxSpeed::ar8Modes>(); i < reply.size(); ++i)
            reply[i] = KTCAP_USB_SPEED_MODE_USB32_20G;
        break;
    default:
        if (id >= KtcapHidAudioVolumeId(0) && id <= KtcapHidAudioVolumeId(KTCAP_AUDIO_NODE_COUNT - 1))
            reply[0] = 0xFF;
        else if (id >= KtcapHidInfoFrameId(0) && id <= KtcapHidInfoFrameId(KTCAP_INFOFRAME_COUNT - 1))
            reply[KtFieldOffset<&InfoFramePacket::u8Length>()] |=
                KTCAP_INFOFRAME_LENGTH_MASK; // 31 bytes: past the packet
        break;
    }
}
