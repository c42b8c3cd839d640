/*
 * Loads a simulated device with fixed answers, so whatever reads it afterwards gets known values.
 * Each block fills one report struct, encodes it with PayloadOf and hands it to the device. Signal
 * and connection status go in as reply overrides, user settings into the Current copy, and volumes
 * and the last pair of readings through calls of their own. Fields not assigned keep the struct's
 * defaults.
 */
#pragma once
// One fixed state of a simulated H4, set report by report, that the report tests and the
// screenshots describe: a locked 1080p60 HDMI signal with 24-bit LPCM audio, a capture
// connection, some video processing and some volume levels.

#include "tests/support/pagerig.h"
#include "protocol/kt_report_audio.h"
#include "protocol/kt_report_formats.h"
#include "protocol/kt_report_input.h"
#include "protocol/kt_report_timing.h"

inline void SetReportState(SimFramegateDevice& device)
{
    VideoSignalStatus video;
    video.nState = KTCAP_SIGNAL_STATE_LOCKED;
    // The offsets agree with the HDMI timing below: 44 sync + 148 back porch = 192 across, and 5 +
    // 36 = 41 down. Change them together.
    video.nOffsetX = 192;
    video.nOffsetY = 41;
    video.nActiveWidth = 1920;
    video.nActiveHeight = 1080;
    video.nTotalWidth = 2200;
    video.nTotalHeight = 1125;
    video.u32FrameDuration = 166667;
    video.aspect = {16, 9};
    video.nColorFormat = KTCAP_COLOR_FORMAT_YUV_BT709;
    video.nQuantization = KTCAP_QUANTIZATION_LIMITED;
    video.nSaturation = KTCAP_SATURATION_LIMITED;
    device.SetReplyOverride(KTCAP_HID_VIDEO_SIGNAL_STATUS, PayloadOf(video));

    AudioSignalStatus audio;
    audio.u16ChannelPairs = 0x0003;
    audio.u8Lpcm = 1;
    audio.u8BitsPerSample = 24;
    audio.u32SampleRate = 48000;
    audio.ar8ChannelStatus[0] = 0x04;
    audio.ar8ChannelStatus[2] = 0x0A;
    device.SetReplyOverride(KTCAP_HID_AUDIO_SIGNAL_STATUS, PayloadOf(audio));

    InputSpecificStatus specific;
    specific.u8Valid = 1;
    specific.u32InputType = KTCAP_INPUT_SPECIFIC_TYPE_HDMI;
    // A reference, not a copy: what is set through h is part of specific when it is encoded below.
    InputSpecificHdmi& h = specific.hdmi;
    h.u8Mode = 1;
    h.u8ColorDepth = 8;
    h.u8Vic = 16;
    h.u32FrameDuration = 166667;
    h.u16HSyncWidth = 44;
    h.u16HFrontPorch = 88;
    h.u16HBackPorch = 148;
    h.u16HActive = 1920;
    h.u16HTotal = 2200;
    // The first four numbers add up to the last: 5 + 4 + 36 + 1080 = 1125, the total height given
    // above.
    h.arFields[0] = {5, 4, 36, 1080, 1125};
    device.SetReplyOverride(KTCAP_HID_INPUT_SPECIFIC_STATUS, PayloadOf(specific));

    ConnectionFormat connection;
    connection.u8Connected = 1;
    connection.nWidth = 1920;
    connection.nHeight = 1080;
    // In units of 100 ns this is 10000000 / 166833 = 59.94 frames a second, while the input's
    // 166667 gives 60, so the two rates can be told apart.
    connection.u32FrameDuration = 166833;
    connection.u32Fourcc = KTCAP_FOURCC_YUY2;
    connection.aspect = {16, 9};
    connection.nColorFormat = KTCAP_COLOR_FORMAT_YUV_BT709;
    connection.nQuantization = KTCAP_QUANTIZATION_FULL;
    connection.nSaturation = KTCAP_SATURATION_FULL;
    device.SetReplyOverride(KTCAP_HID_CONNECTION_FORMAT, PayloadOf(connection));

    InputSourceScan scan;
    scan.u8Scan = 1;
    device.SetSetting(SimSettingsCopy::Current, KTCAP_HID_INPUT_SOURCE_SCAN, PayloadOf(scan));
    AvInputSourceLink link;
    device.SetSetting(SimSettingsCopy::Current, KTCAP_HID_AV_INPUT_SOURCE_LINK, PayloadOf(link));
    InputSource source;
    source.u32Value = 0x0100;
    device.SetSetting(SimSettingsCopy::Current, KTCAP_HID_VIDEO_INPUT_SOURCE, PayloadOf(source));
    source.u32Value = 0x0400;
    device.SetSetting(SimSettingsCopy::Current, KTCAP_HID_AUDIO_INPUT_SOURCE, PayloadOf(source));

    InputColorFormat colour;
    colour.nColorFormat = 7; // no such format: the report says so
    device.SetSetting(SimSettingsCopy::Current, KTCAP_HID_INPUT_COLOR_FORMAT, PayloadOf(colour));
    VideoProcessSettings process;
    // Flip is the only flag assigned; the crop edges and saturation below are stored without a
    // flag of their own.
    process.u32Flags = KTCAP_VIDEO_PROCESS_FLIP;
    process.s16CropRight = 1280;
    process.s16CropBottom = 720;
    process.nSaturation = KTCAP_SATURATION_EXTENDED_GAMUT;
    process.nDeinterlace = KTCAP_DEINTERLACE_BLEND;
    process.nArConversion = KTCAP_AR_CONVERSION_PADDING;
    device.SetSetting(SimSettingsCopy::Current, KTCAP_HID_VIDEO_PROCESS_SETTINGS, PayloadOf(process));

    AudioVolumeRecord mic;
    mic.u8ChannelCount = 2;
    mic.s16MinLevel = -6000;
    mic.s16MaxLevel = 1200;
    mic.s16Step = 100;
    // Both levels lie on the step grid: -1000 is 50 steps of 100 above the minimum, -3000 is 30.
    mic.as16Level[0] = -1000;
    mic.as16Level[1] = -3000;
    device.SetDeviceVolume(KTCAP_AUDIO_NODE_MICROPHONE, PayloadOf(mic));
    // Copied once mic is complete, so the channel count, range and step carry over; only levels
    // and mutes are replaced.
    AudioVolumeRecord headphones = mic;
    headphones.as16Level[0] = headphones.as16Level[1] = -500;
    headphones.au8Mute[0] = headphones.au8Mute[1] = KTCAP_AUDIO_VOLUME_MUTED;
    device.SetDeviceVolume(KTCAP_AUDIO_NODE_HEADPHONE, PayloadOf(headphones));

    device.SetTemperatureFan(453, 3200);
}
