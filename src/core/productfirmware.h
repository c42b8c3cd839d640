#pragma once
// Answers every question of what a product model and firmware generation can do,
// for the current device of a presenter, or for a given identity (a device's own
// product and firmware decide its report forms). Callers never compare product ids.

#include <QString>
#include <QTextStream>
#include <cstdint>

class FramegatePresenter;

class ProductFirmware
{
public:
    static constexpr int AUDIO_NODE_COUNT = 8;

    explicit ProductFirmware(FramegatePresenter& presenter);

    // Questions about the presenter's current device; false (row 0, empty text)
    // without one.
    bool IsRev3Product() const;
    bool IsNewFirmware() const;
    bool IsNewProduct() const;
    bool IsProductH3New() const;
    bool IsRev3OrProductH3New() const;
    bool IsProductM1() const;
    bool IsProductD2() const;
    bool IsProductH1() const;
    bool IsProductS3() const;
    bool IsProductS1() const;
    bool IsProductS2() const;
    int GetAudioInterfaceNumber(int nNode) const;
    QString GetInputFamilyName() const;

    // The same questions for a given identity.
    static bool IsRev3Product(uint16_t u16ProductId);
    static bool IsNewFirmware(uint16_t u16ProductId, uint32_t u32Firmware);
    static bool IsNewProduct(uint16_t u16ProductId, uint32_t u32Firmware);
    static int GetAudioInterfaceNumber(uint16_t u16ProductId, uint32_t u32Firmware, int nNode);
    // The shared names "HDMI" or "SDI" (filled at start-up), empty for other products.
    static QString GetInputFamilyName(uint16_t u16ProductId);

    static uint32_t GetVersionMajor(uint32_t u32Version) { return u32Version >> 24; }
    static uint32_t GetVersionMinor(uint32_t u32Version) { return (u32Version >> 16) & 0xFF; }
    static uint32_t GetVersionBuild(uint32_t u32Version) { return u32Version & 0xFFFF; }

private:
    // Product id and firmware of the current device; false without one.
    bool CurrentIdentity(uint16_t& u16ProductId, uint32_t& u32Firmware) const;
    bool IsCurrentProduct(uint16_t u16ProductId) const;

    FramegatePresenter& m_presenter;
};

// Writes the product id's KTCAP_PRODUCT_ID_ name, or "UNKNOWN".
void WriteProductIdName(QTextStream& stream, uint16_t u16ProductId);

extern ProductFirmware g_productFirmware;
