#include "core/productfirmware.h"

#include "core/applogger.h"
#include "core/cktautolock.h"
#include "core/const_value.h"
#include "core/framegatepresenter.h"
#include "protocol/kt_hid_reports.h"

ProductFirmware g_productFirmware(g_presenter);

namespace
{
// USB audio interface number of each audio node: older firmware, newer firmware
// of the older products, Rev3 products.
constexpr int AUDIO_INTERFACE_NUMBERS[3][ProductFirmware::AUDIO_NODE_COUNT] = {
    {5, 2, 5, 0, 2, 2, 7, 2},
    {4, 8, 4, 8, 2, 8, 6, 8},
    {6, 2, 0, 0, 4, 4, 8, 8},
};

struct ProductName
{
    uint16_t u16Id;
    const char* pszName;
};
constexpr ProductName PRODUCT_NAMES[] = {
    {KTCAP_PRODUCT_ID_FRAMEGATE_H0, "KTCAP_PRODUCT_ID_FRAMEGATE_H0"},
    {KTCAP_PRODUCT_ID_FRAMEGATE_H2, "KTCAP_PRODUCT_ID_FRAMEGATE_H2"},
    {KTCAP_PRODUCT_ID_FRAMEGATE_S2, "KTCAP_PRODUCT_ID_FRAMEGATE_S2"},
    {KTCAP_PRODUCT_ID_FRAMEGATE_H1, "KTCAP_PRODUCT_ID_FRAMEGATE_H1"},
    {KTCAP_PRODUCT_ID_FRAMEGATE_S1, "KTCAP_PRODUCT_ID_FRAMEGATE_S1"},
    {KTCAP_PRODUCT_ID_FRAMEGATE_D2, "KTCAP_PRODUCT_ID_FRAMEGATE_D2"},
    {KTCAP_PRODUCT_ID_FRAMEGATE_H3, "KTCAP_PRODUCT_ID_FRAMEGATE_H3"},
    {KTCAP_PRODUCT_ID_FRAMEGATE_S3, "KTCAP_PRODUCT_ID_FRAMEGATE_S3"},
    {KTCAP_PRODUCT_ID_FRAMEGATE_M1, "KTCAP_PRODUCT_ID_FRAMEGATE_M1"},
    {KTCAP_PRODUCT_ID_FRAMEGATE_M3, "KTCAP_PRODUCT_ID_FRAMEGATE_M3"},
    {KTCAP_PRODUCT_ID_FRAMEGATE_H4, "KTCAP_PRODUCT_ID_FRAMEGATE_H4"},
    {KTCAP_PRODUCT_ID_FRAMEGATE_S4, "KTCAP_PRODUCT_ID_FRAMEGATE_S4"},
};
} // namespace

ProductFirmware::ProductFirmware(FramegatePresenter& presenter) : m_presenter(presenter) {}

bool ProductFirmware::CurrentIdentity(uint16_t& u16ProductId, uint32_t& u32Firmware) const
{
    CKTAutoLock lock(m_presenter.GetLock());
    const DeviceEntry* pEntry = m_presenter.GetCurrentDeviceEntry();
    if (!pEntry)
        return false;
    u16ProductId = pEntry->channelInfo.u16ProductId;
    u32Firmware = pEntry->channelInfo.u32FirmwareVersion;
    return true;
}

bool ProductFirmware::IsCurrentProduct(uint16_t u16ProductId) const
{
    uint16_t u16Product = 0;
    uint32_t u32Firmware = 0;
    return CurrentIdentity(u16Product, u32Firmware) && u16Product == u16ProductId;
}

bool ProductFirmware::IsRev3Product(uint16_t u16ProductId)
{
    return u16ProductId == KTCAP_PRODUCT_ID_FRAMEGATE_H4 || u16ProductId == KTCAP_PRODUCT_ID_FRAMEGATE_S4;
}

bool ProductFirmware::IsNewFirmware(uint16_t u16ProductId, uint32_t u32Firmware)
{
    switch (u16ProductId)
    {
    case KTCAP_PRODUCT_ID_FRAMEGATE_H2:
    case KTCAP_PRODUCT_ID_FRAMEGATE_S2:
    case KTCAP_PRODUCT_ID_FRAMEGATE_H1:
    case KTCAP_PRODUCT_ID_FRAMEGATE_S1:
    case KTCAP_PRODUCT_ID_FRAMEGATE_D2:
    case KTCAP_PRODUCT_ID_FRAMEGATE_H3:
    case KTCAP_PRODUCT_ID_FRAMEGATE_S3:
    case KTCAP_PRODUCT_ID_FRAMEGATE_M1:
        return u32Firmware >= KTCAP_NEW_FIRMWARE_VERSION;
    default:
        return false;
    }
}

bool ProductFirmware::IsNewProduct(uint16_t u16ProductId, uint32_t u32Firmware)
{
    return IsNewFirmware(u16ProductId, u32Firmware) || IsRev3Product(u16ProductId);
}

int ProductFirmware::GetAudioInterfaceNumber(uint16_t u16ProductId, uint32_t u32Firmware, int nNode)
{
    if (nNode < 0 || nNode >= AUDIO_NODE_COUNT)
        return -1;
    int nRow = 0;
    if (IsRev3Product(u16ProductId))
        nRow = 2;
    else if (IsNewFirmware(u16ProductId, u32Firmware))
        nRow = 1;
    return AUDIO_INTERFACE_NUMBERS[nRow][nNode];
}

QString ProductFirmware::GetInputFamilyName(uint16_t u16ProductId)
{
    switch (u16ProductId)
    {
    case KTCAP_PRODUCT_ID_FRAMEGATE_H2:
    case KTCAP_PRODUCT_ID_FRAMEGATE_H1:
    case KTCAP_PRODUCT_ID_FRAMEGATE_D2:
    case KTCAP_PRODUCT_ID_FRAMEGATE_H3:
    case KTCAP_PRODUCT_ID_FRAMEGATE_M1:
    case KTCAP_PRODUCT_ID_FRAMEGATE_H4:
        return g_strHDMI;
    case KTCAP_PRODUCT_ID_FRAMEGATE_S2:
    case KTCAP_PRODUCT_ID_FRAMEGATE_S1:
    case KTCAP_PRODUCT_ID_FRAMEGATE_S3:
    case KTCAP_PRODUCT_ID_FRAMEGATE_S4:
        return g_strSDI;
    default:
        return QString();
    }
}

bool ProductFirmware::IsRev3Product() const
{
    uint16_t u16Product = 0;
    uint32_t u32Firmware = 0;
    return CurrentIdentity(u16Product, u32Firmware) && IsRev3Product(u16Product);
}

bool ProductFirmware::IsNewFirmware() const
{
    uint16_t u16Product = 0;
    uint32_t u32Firmware = 0;
    return CurrentIdentity(u16Product, u32Firmware) && IsNewFirmware(u16Product, u32Firmware);
}

bool ProductFirmware::IsNewProduct() const
{
    uint16_t u16Product = 0;
    uint32_t u32Firmware = 0;
    return CurrentIdentity(u16Product, u32Firmware) && IsNewProduct(u16Product, u32Firmware);
}

bool ProductFirmware::IsProductH3New() const
{
    uint16_t u16Product = 0;
    uint32_t u32Firmware = 0;
    if (!CurrentIdentity(u16Product, u32Firmware))
    {
        APP_LOG(LogLevel_Error, "ProductFirmware::IsProductH3New",
                "product is not Support Core Temperature. current instance is nullptr!");
        return false;
    }
    return u16Product == KTCAP_PRODUCT_ID_FRAMEGATE_H3 && IsNewFirmware(u16Product, u32Firmware);
}

bool ProductFirmware::IsRev3OrProductH3New() const
{
    return IsRev3Product() || IsProductH3New();
}

bool ProductFirmware::IsProductM1() const
{
    return IsCurrentProduct(KTCAP_PRODUCT_ID_FRAMEGATE_M1);
}

bool ProductFirmware::IsProductD2() const
{
    return IsCurrentProduct(KTCAP_PRODUCT_ID_FRAMEGATE_D2);
}

bool ProductFirmware::IsProductH1() const
{
    return IsCurrentProduct(KTCAP_PRODUCT_ID_FRAMEGATE_H1);
}

bool ProductFirmware::IsProductS3() const
{
    return IsCurrentProduct(KTCAP_PRODUCT_ID_FRAMEGATE_S3);
}

bool ProductFirmware::IsProductS1() const
{
    return IsCurrentProduct(KTCAP_PRODUCT_ID_FRAMEGATE_S1);
}

bool ProductFirmware::IsProductS2() const
{
    return IsCurrentProduct(KTCAP_PRODUCT_ID_FRAMEGATE_S2);
}

int ProductFirmware::GetAudioInterfaceNumber(int nNode) const
{
    uint16_t u16Product = 0;
    uint32_t u32Firmware = 0;
    if (!CurrentIdentity(u16Product, u32Firmware))
        return GetAudioInterfaceNumber(0, 0, nNode);
    return GetAudioInterfaceNumber(u16Product, u32Firmware, nNode);
}

QString ProductFirmware::GetInputFamilyName() const
{
    uint16_t u16Product = 0;
    uint32_t u32Firmware = 0;
    if (!CurrentIdentity(u16Product, u32Firmware))
        return QString();
    return GetInputFamilyName(u16Product);
}

void WriteProductIdName(QTextStream& stream, uint16_t u16ProductId)
{
    for (const ProductName& name : PRODUCT_NAMES)
        if (name.u16Id == u16ProductId)
        {
            stream << name.pszName;
            return;
        }
    stream << "UNKNOWN";
}
