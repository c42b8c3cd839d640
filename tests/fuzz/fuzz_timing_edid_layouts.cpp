// The timing, EDID and InfoFrame layouts over bytes of any length and content, as a
// device reply or an EDID file may hold them: a decode takes only what the layout's
// length allows, counts stay within their room, an InfoFrame is never read past its
// packet, and what a layout encodes decodes to the same.
#include "protocol/kt_edid.h"
#include "protocol/kt_report_edid.h"
#include "protocol/kt_report_timing.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
void Check(bool bOk)
{
    if (!bOk)
        std::abort();
}

// Decodes the bytes as the layout; when that succeeds, encoding and decoding again
// gives the same bytes (a fixed point after one pass).
template <typename Layout> Layout RoundTrip(const uint8_t* pData, size_t nSize, size_t nLength)
{
    Layout first;
    const bool bDecoded = first.Decode(pData, nSize);
    Check(bDecoded == (nSize >= nLength));
    if (!bDecoded)
        return first;
    std::vector<uint8_t> once(nLength + 8, 0xA5);
    Check(first.Encode(once.data(), nLength));
    for (size_t i = nLength; i < once.size(); ++i)
        Check(once[i] == 0xA5); // nothing written past the report
    Layout second;
    Check(second.Decode(once.data(), nLength));
    std::vector<uint8_t> twice(nLength, 0);
    Check(second.Encode(twice.data(), twice.size()));
    Check(std::memcmp(once.data(), twice.data(), nLength) == 0);
    return second;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const InputSpecificStatus status =
        RoundTrip<InputSpecificStatus>(pData, nSize, KTCAP_LEN_INPUT_SPECIFIC_STATUS);
    (void)status.IsAnalogTiming();
    RoundTrip<TimingSelect>(pData, nSize, KTCAP_LEN_TIMING_SELECT);
    RoundTrip<TimingAdjust>(pData, nSize, KTCAP_LEN_TIMING_ADJUST);
    Check(RoundTrip<PreferredTimings>(pData, nSize, KTCAP_LEN_PREFERRED_TIMINGS).u8Count <=
          PreferredTimings::MAX_RECORDS);
    Check(RoundTrip<CustomTimings>(pData, nSize, KTCAP_LEN_CUSTOM_TIMINGS).u8Count <=
          CustomTimings::MAX_RECORDS);
    Check(RoundTrip<CustomResolutions>(pData, nSize, KTCAP_LEN_CUSTOM_RESOLUTIONS).u8Count <=
          CustomResolutions::MAX_ENTRIES);
    RoundTrip<InfoFrameValid>(pData, nSize, KTCAP_LEN_INFOFRAME_VALID);
    RoundTrip<EdidMode>(pData, nSize, KTCAP_LEN_EDID_MODE);

    // An InfoFrame of exactly its report's bytes: whatever the length says, the used
    // payload stays inside the packet and only a length it can hold can be valid.
    if (nSize >= KTCAP_LEN_INFOFRAME)
    {
        const std::vector<uint8_t> packet(pData, pData + KTCAP_LEN_INFOFRAME);
        const InfoFrameReport f =
            RoundTrip<InfoFrameReport>(packet.data(), packet.size(), KTCAP_LEN_INFOFRAME);
        Check(f.PayloadLength() <= KTCAP_INFOFRAME_MAX_PAYLOAD);
        Check(!f.IsChecksumValid() || f.IsLengthValid());
        Check(KtInfoFrameChecksumValid(packet.data(), packet.size()) == f.IsChecksumValid());
        InfoFramePacket fixed = f;
        Check(fixed.UpdateChecksum() == f.IsLengthValid());
        Check(fixed.IsChecksumValid() == f.IsLengthValid());
    }

    // The EDID report and its base block, as an import reads a file.
    const InputEdid edid = RoundTrip<InputEdid>(pData, nSize, KTCAP_LEN_EDID);
    const EdidBaseBlock block = RoundTrip<EdidBaseBlock>(pData, nSize, KTCAP_EDID_BLOCK_SIZE);
    if (nSize >= KTCAP_EDID_BLOCK_SIZE)
    {
        Check(block.ChecksumOk() == KtEdidBlockChecksumOk(pData, nSize));
        EdidBaseBlock summed = block;
        summed.UpdateChecksum();
        Check(summed.ChecksumOk());
        for (size_t i = 0; i < EdidBaseBlock::DESCRIPTOR_COUNT; ++i)
        {
            DetailedTimingDescriptor d;
            Check(block.GetDetailedTiming(i, d));
            Check(d.Fits()); // every decoded value fits its field again
            EdidBaseBlock changed = block;
            Check(changed.SetDetailedTiming(i, d));
            Check(changed.arDescriptors[i] == block.arDescriptors[i]);
            EdidDisplayDescriptor text;
            Check(block.GetDisplayDescriptor(i, text) == (d.u16PixelClock == 0));
            Check(text.TextValue().size() <= EdidDisplayDescriptor::TEXT_LEN);
        }
    }
    if (nSize >= KTCAP_LEN_EDID)
        Check(edid.IsDefaultRequest() ==
              (std::memcmp(pData, std::vector<uint8_t>(KTCAP_LEN_EDID).data(), KTCAP_LEN_EDID) == 0));
    return 0;
}
