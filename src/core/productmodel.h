#pragma once
// What a product model and firmware generation can do, from the product id and
// the running firmware version alone: no device, presenter or Qt is needed, so
// the device layer asks it about its own identity.

#include <cstdint>

// The input family a product's input captions name.
enum class InputFamily
{
    None,
    Hdmi,
    Sdi,
};

class ProductModel
{
public:
    static constexpr int AUDIO_NODE_COUNT = 8;

    // Product id 0 is no product: every test answers false, row 0 of the audio
    // interface table.
    constexpr ProductModel() = default;
    constexpr ProductModel(uint16_t u16ProductId, uint32_t u32Firmware)
        : m_u16ProductId(u16ProductId), m_u32Firmware(u32Firmware)
    {
    }

    uint16_t GetProductId() const { return m_u16ProductId; }
    uint32_t GetFirmwareVersion() const { return m_u32Firmware; }

    bool IsRev3Product() const;
    // The older products from firmware 2.6.10385 on.
    bool IsNewFirmware() const;
    // New firmware or Rev3: the 32-byte device-name form and masked audio nodes.
    bool IsNewProduct() const;
    bool IsProductH3New() const;
    bool IsRev3OrProductH3New() const;
    bool IsProductM1() const;
    bool IsProductD2() const;
    bool IsProductH1() const;
    bool IsProductS3() const;
    bool IsProductS1() const;
    bool IsProductS2() const;
    // USB audio interface number of an audio node (0 to 7); -1 for any other node.
    int GetAudioInterfaceNumber(int nNode) const;
    InputFamily GetInputFamily() const;

    static uint32_t GetVersionMajor(uint32_t u32Version) { return u32Version >> 24; }
    static uint32_t GetVersionMinor(uint32_t u32Version) { return (u32Version >> 16) & 0xFF; }
    static uint32_t GetVersionBuild(uint32_t u32Version) { return u32Version & 0xFFFF; }

    // The product id's KTCAP_PRODUCT_ID_ name, or "UNKNOWN".
    static const char* GetProductIdName(uint16_t u16ProductId);

private:
    uint16_t m_u16ProductId = 0;
    uint32_t m_u32Firmware = 0;
};
