#pragma once
// Layouts of the device's audio nodes: which nodes the device presents to the computer
// as USB audio endpoints, and the volume record of one node (its level range, and the
// mute flag and level of each channel). The node numbers are KTCAP_AUDIO_NODE_*.

#include "protocol/kt_hid_reports.h"
#include "protocol/kt_wire.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// The node masks of KTCAP_HID_AUDIO_DEVICE_DISABLE, bit n for node n. The device
// applies them at its next reconnection.
struct AudioDeviceDisable
{
    static constexpr uint32_t LENGTH = KTCAP_LEN_AUDIO_DEVICE_DISABLE;
    static constexpr size_t OFF_ENABLED_MASK = 0;
    static constexpr size_t OFF_DISABLED_MASK = 1;

    uint8_t u8EnabledMask = 0;
    uint8_t u8DisabledMask = 0;

    // False, with the fields untouched, for a payload shorter than the report.
    bool Decode(const uint8_t* payload, size_t size)
    {
        if (!payload || size < KTCAP_LEN_AUDIO_DEVICE_DISABLE)
            return false;
        u8EnabledMask = payload[OFF_ENABLED_MASK];
        u8DisabledMask = payload[OFF_DISABLED_MASK];
        return true;
    }

    bool Encode(uint8_t* payload, size_t size) const
    {
        if (!payload || size < KTCAP_LEN_AUDIO_DEVICE_DISABLE)
            return false;
        payload[OFF_ENABLED_MASK] = u8EnabledMask;
        payload[OFF_DISABLED_MASK] = u8DisabledMask;
        return true;
    }
};

// Mute flag values of a channel.
constexpr uint8_t KTCAP_AUDIO_VOLUME_UNMUTED = 0;
constexpr uint8_t KTCAP_AUDIO_VOLUME_MUTED = 1;

// The volume record of one audio node: payload of KTCAP_HID_AUDIO_VOLUME + node. Levels,
// range and step are in 0.01 dB.
struct AudioVolumeRecord
{
    static constexpr uint32_t LENGTH = KTCAP_LEN_AUDIO_VOLUME;
    static constexpr size_t OFF_CHANNEL_COUNT = 0;
    static constexpr size_t OFF_RESERVED1 = 1;
    static constexpr size_t OFF_MIN_LEVEL = 2;
    static constexpr size_t OFF_MAX_LEVEL = 4;
    static constexpr size_t OFF_STEP = 6;
    static constexpr size_t OFF_MUTE = 8;   // one byte per channel
    static constexpr size_t OFF_LEVEL = 24; // one int16 per channel
    static constexpr size_t LEVEL_STRIDE = 2;

    uint8_t u8ChannelCount = 0; // 0: the node is absent; at most KTCAP_AUDIO_VOLUME_MAX_CHANNELS
    uint8_t u8Reserved1 = 0;    // not used by the program, carried back as read
    int16_t s16MinLevel = 0;
    int16_t s16MaxLevel = 0;
    int16_t s16Step = 0; // the Volume page's slider page step
    uint8_t au8Mute[KTCAP_AUDIO_VOLUME_MAX_CHANNELS] = {};
    int16_t as16Level[KTCAP_AUDIO_VOLUME_MAX_CHANNELS] = {};

    static constexpr size_t MuteOffset(size_t channel) { return OFF_MUTE + channel; }
    static constexpr size_t LevelOffset(size_t channel) { return OFF_LEVEL + LEVEL_STRIDE * channel; }

    // False, with the fields untouched, for a payload shorter than the report. A channel
    // count above the record's room is read as the room: the program's protection
    // against a device answering an out-of-range count, so no reader walks past the
    // channels. Every channel slot is kept as read.
    bool Decode(const uint8_t* payload, size_t size)
    {
        if (!payload || size < KTCAP_LEN_AUDIO_VOLUME)
            return false;
        AudioVolumeRecord r;
        r.u8ChannelCount = payload[OFF_CHANNEL_COUNT];
        if (r.u8ChannelCount > KTCAP_AUDIO_VOLUME_MAX_CHANNELS)
            r.u8ChannelCount = KTCAP_AUDIO_VOLUME_MAX_CHANNELS;
        r.u8Reserved1 = payload[OFF_RESERVED1];
        GetLEs16(payload, size, OFF_MIN_LEVEL, r.s16MinLevel);
        GetLEs16(payload, size, OFF_MAX_LEVEL, r.s16MaxLevel);
        GetLEs16(payload, size, OFF_STEP, r.s16Step);
        for (size_t c = 0; c < KTCAP_AUDIO_VOLUME_MAX_CHANNELS; ++c)
        {
            r.au8Mute[c] = payload[MuteOffset(c)];
            GetLEs16(payload, size, LevelOffset(c), r.as16Level[c]);
        }
        *this = r;
        return true;
    }

    bool Encode(uint8_t* payload, size_t size) const
    {
        if (!payload || size < KTCAP_LEN_AUDIO_VOLUME)
            return false;
        std::memset(payload, 0, KTCAP_LEN_AUDIO_VOLUME);
        payload[OFF_CHANNEL_COUNT] = u8ChannelCount;
        payload[OFF_RESERVED1] = u8Reserved1;
        PutLE16(payload, size, OFF_MIN_LEVEL, static_cast<uint16_t>(s16MinLevel));
        PutLE16(payload, size, OFF_MAX_LEVEL, static_cast<uint16_t>(s16MaxLevel));
        PutLE16(payload, size, OFF_STEP, static_cast<uint16_t>(s16Step));
        for (size_t c = 0; c < KTCAP_AUDIO_VOLUME_MAX_CHANNELS; ++c)
        {
            payload[MuteOffset(c)] = au8Mute[c];
            PutLE16(payload, size, LevelOffset(c), static_cast<uint16_t>(as16Level[c]));
        }
        return true;
    }
};
