#pragma once
// An HDMI InfoFrame packet as the device hands it over: type, version, length, checksum,
// then up to 27 payload bytes (the CTA-861 packet shape). The packet is valid when its
// header, checksum and the first length payload bytes sum to 0 modulo 256; a length
// above 27 makes it invalid, and nothing is ever read past the packet's 27 payload bytes.

#include "protocol/kt_report_layout.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>

constexpr size_t KTCAP_INFOFRAME_HEADER_SIZE = 4; // type, version, length, checksum
constexpr size_t KTCAP_INFOFRAME_MAX_PAYLOAD = 27;
constexpr size_t KTCAP_INFOFRAME_PACKET_SIZE = KTCAP_INFOFRAME_HEADER_SIZE + KTCAP_INFOFRAME_MAX_PAYLOAD;
constexpr uint8_t KTCAP_INFOFRAME_LENGTH_MASK = 0x1F; // bits 0-4 of the length byte

// Packet type codes of the CTA-861 InfoFrames and the HDMI data island packets the
// device reports alike.
constexpr uint8_t KTCAP_INFOFRAME_TYPE_VENDOR_SPECIFIC = 0x81;
constexpr uint8_t KTCAP_INFOFRAME_TYPE_AVI = 0x82;
constexpr uint8_t KTCAP_INFOFRAME_TYPE_SPD = 0x83;
constexpr uint8_t KTCAP_INFOFRAME_TYPE_AUDIO = 0x84;
constexpr uint8_t KTCAP_INFOFRAME_TYPE_MPEG_SOURCE = 0x85;
constexpr uint8_t KTCAP_INFOFRAME_TYPE_ACP = 0x04;
constexpr uint8_t KTCAP_INFOFRAME_TYPE_ISRC1 = 0x05;
constexpr uint8_t KTCAP_INFOFRAME_TYPE_ISRC2 = 0x06;
constexpr uint8_t KTCAP_INFOFRAME_TYPE_GAMUT_METADATA = 0x0A;

struct InfoFramePacket : KtReportLayout<InfoFramePacket, KTCAP_INFOFRAME_PACKET_SIZE>
{
    uint8_t u8Type = 0;
    uint8_t u8Version = 0;
    uint8_t u8Length = 0;     // bits 0-4 of the length byte: payload bytes in use
    uint8_t u8LengthHigh = 0; // bits 5-7 of the length byte, not interpreted, kept as they came
    uint8_t u8Checksum = 0;
    std::array<uint8_t, KTCAP_INFOFRAME_MAX_PAYLOAD> arPayload{};

    bool IsLengthValid() const { return u8Length <= KTCAP_INFOFRAME_MAX_PAYLOAD; }
    // The payload bytes to show: the length, never more than the packet holds.
    size_t PayloadLength() const { return IsLengthValid() ? u8Length : KTCAP_INFOFRAME_MAX_PAYLOAD; }
    uint8_t LengthByte() const
    {
        return uint8_t((u8LengthHigh << 5) | (u8Length & KTCAP_INFOFRAME_LENGTH_MASK));
    }

    // Sum of the header, the checksum and the used payload, modulo 256.
    uint8_t Sum() const
    {
        unsigned sum = unsigned(u8Type) + u8Version + LengthByte() + u8Checksum;
        for (size_t i = 0; i < PayloadLength(); ++i)
            sum += arPayload[i];
        return uint8_t(sum);
    }

    // Valid only with a length the packet can hold and a zero sum.
    bool IsChecksumValid() const { return IsLengthValid() && Sum() == 0; }

    // Sets the checksum so the packet sums to 0; false, unchanged, for an invalid length.
    bool UpdateChecksum()
    {
        if (!IsLengthValid())
            return false;
        u8Checksum = 0;
        u8Checksum = uint8_t(256 - Sum());
        return true;
    }

    // The length byte holds the length in its low five bits; the three above it travel
    // as they came.
    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&InfoFramePacket::u8Type, 0),
            KtFieldAt(&InfoFramePacket::u8Version, 1),
            KtCodedAt(
                &InfoFramePacket::u8Length, 2, 1,
                [](InfoFramePacket& f, const uint8_t* b)
                {
                    f.u8Length = uint8_t(b[0] & KTCAP_INFOFRAME_LENGTH_MASK);
                    f.u8LengthHigh = uint8_t(b[0] >> 5);
                },
                [](const InfoFramePacket& f, uint8_t* b) { b[0] = f.LengthByte(); }),
            KtFieldAt(&InfoFramePacket::u8Checksum, 3),
            KtFieldAt(&InfoFramePacket::arPayload, KTCAP_INFOFRAME_HEADER_SIZE),
        };
    }
};

// The checksum test over raw packet bytes; false for fewer bytes than a whole packet.
inline bool KtInfoFrameChecksumValid(const uint8_t* packet, size_t size)
{
    InfoFramePacket p;
    return p.Decode(packet, size) && p.IsChecksumValid();
}
