#pragma once
// Layouts of the device's audio nodes: which nodes the device presents to the computer
// as USB audio endpoints, and the volume record of one node (its level range, and the
// mute flag and level of each channel). The node numbers are KTCAP_AUDIO_NODE_*.

#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_layout.h"

#include <cstddef>
#include <cstdint>
#include <tuple>

// The node masks of KTCAP_HID_AUDIO_DEVICE_DISABLE, bit n for node n. The device
// applies them at its next reconnection.
struct AudioDeviceDisable : KtReportLayout<AudioDeviceDisable, KTCAP_LEN_AUDIO_DEVICE_DISABLE>
{
    uint8_t u8EnabledMask = 0;
    uint8_t u8DisabledMask = 0;

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&AudioDeviceDisable::u8EnabledMask, 0),
            KtFieldAt(&AudioDeviceDisable::u8DisabledMask, 1),
        };
    }
};

// Mute flag values of a channel.
constexpr uint8_t KTCAP_AUDIO_VOLUME_UNMUTED = 0;
constexpr uint8_t KTCAP_AUDIO_VOLUME_MUTED = 1;

// The volume record of one audio node: payload of KTCAP_HID_AUDIO_VOLUME + node. Levels,
// range and step are in 0.01 dB. Every channel slot travels, whatever the count.
struct AudioVolumeRecord : KtReportLayout<AudioVolumeRecord, KTCAP_LEN_AUDIO_VOLUME>
{
    uint8_t u8ChannelCount = 0; // 0: the node is absent; at most KTCAP_AUDIO_VOLUME_MAX_CHANNELS
    uint8_t u8Reserved1 = 0;    // not used by the program, carried back as read
    int16_t s16MinLevel = 0;
    int16_t s16MaxLevel = 0;
    int16_t s16Step = 0; // the Volume page's slider page step
    uint8_t au8Mute[KTCAP_AUDIO_VOLUME_MAX_CHANNELS] = {};
    int16_t as16Level[KTCAP_AUDIO_VOLUME_MAX_CHANNELS] = {};

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&AudioVolumeRecord::u8ChannelCount, 0), KtFieldAt(&AudioVolumeRecord::u8Reserved1, 1),
            KtFieldAt(&AudioVolumeRecord::s16MinLevel, 2),    KtFieldAt(&AudioVolumeRecord::s16MaxLevel, 4),
            KtFieldAt(&AudioVolumeRecord::s16Step, 6),        KtFieldAt(&AudioVolumeRecord::au8Mute, 8),
            KtFieldAt(&AudioVolumeRecord::as16Level, 24),
        };
    }

    // Irregular on reading: a channel count above the record's room is read as the room,
    // the program's protection against a device answering an out-of-range count, so no
    // reader walks past the channels. Every channel slot is kept as read.
    void DecodeFields(const uint8_t* p, size_t n)
    {
        KtDecodeTable(*this, p, n);
        if (u8ChannelCount > KTCAP_AUDIO_VOLUME_MAX_CHANNELS)
            u8ChannelCount = KTCAP_AUDIO_VOLUME_MAX_CHANNELS;
    }
};
