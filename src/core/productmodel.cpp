/*
 * Turns a product id and a firmware version into capabilities, an audio interface number, an input
 * family or a printable name. Products fall into three groups for the audio table: Rev3 by id,
 * listed older products with new enough firmware, and the rest. The combined tests are built from
 * IsRev3Product and IsNewFirmware, so a new product id must be placed in those two first, then in
 * the family switch and the name table.
 */
#include "core/productmodel.h"

#include "protocol/kt_hid_reports.h"

namespace
{
// USB audio interface number of each audio node: older firmware, newer firmware
// of the older products, Rev3 products.
constexpr int AUDIO_INTERFACE_NUMBERS[3][ProductModel::AUDIO_NODE_COUNT] = {
    {5, 2, 5, 0, 2, 2, 7, 2},
    {4, 8, 4, 8, 2, 8, 6, 8},
    {6, 2, 0, 0, 4, 4, 8, 8},
};

// Pairs an id with its constant's spelling for GetProductIdName; an id without a row here is
// reported as "UNKNOWN".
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

bool ProductModel::IsRev3Product() const
{
    return m_u16ProductId == KTCAP_PRODUCT_ID_FRAMEGATE_H4 || m_u16ProductId == KTCAP_PRODUCT_ID_FRAMEGATE_S4;
}

// Products outside the list answer false whatever their firmware, Rev3 ones included.
bool ProductModel::IsNewFirmware() const
{
    switch (m_u16ProductId)
    {
    case KTCAP_PRODUCT_ID_FRAMEGATE_H2:
    case KTCAP_PRODUCT_ID_FRAMEGATE_S2:
    case KTCAP_PRODUCT_ID_FRAMEGATE_H1:
    case KTCAP_PRODUCT_ID_FRAMEGATE_S1:
    case KTCAP_PRODUCT_ID_FRAMEGATE_D2:
    case KTCAP_PRODUCT_ID_FRAMEGATE_H3:
    case KTCAP_PRODUCT_ID_FRAMEGATE_S3:
    case KTCAP_PRODUCT_ID_FRAMEGATE_M1:
        // Major, minor and build sit from the high bits down, so a plain integer comparison orders
        // versions: 2.7.0 is 0x02070000, above 2.6.10385, which is 0x02062891.
        return m_u32Firmware >= KTCAP_NEW_FIRMWARE_VERSION;
    default:
        return false;
    }
}

bool ProductModel::IsNewProduct() const
{
    // Rev3 ids are not in IsNewFirmware's list, so they need their own test.
    return IsNewFirmware() || IsRev3Product();
}

bool ProductModel::IsProductH3New() const
{
    return m_u16ProductId == KTCAP_PRODUCT_ID_FRAMEGATE_H3 && IsNewFirmware();
}

bool ProductModel::IsRev3OrProductH3New() const
{
    return IsRev3Product() || IsProductH3New();
}

bool ProductModel::IsProductM1() const
{
    return m_u16ProductId == KTCAP_PRODUCT_ID_FRAMEGATE_M1;
}

bool ProductModel::IsProductD2() const
{
    return m_u16ProductId == KTCAP_PRODUCT_ID_FRAMEGATE_D2;
}

bool ProductModel::IsProductH1() const
{
    return m_u16ProductId == KTCAP_PRODUCT_ID_FRAMEGATE_H1;
}

bool ProductModel::IsProductS3() const
{
    return m_u16ProductId == KTCAP_PRODUCT_ID_FRAMEGATE_S3;
}

bool ProductModel::IsProductS1() const
{
    return m_u16ProductId == KTCAP_PRODUCT_ID_FRAMEGATE_S1;
}

bool ProductModel::IsProductS2() const
{
    return m_u16ProductId == KTCAP_PRODUCT_ID_FRAMEGATE_S2;
}

int ProductModel::GetAudioInterfaceNumber(int nNode) const
{
    // Must come before the table is indexed: node 8 is already past the last column.
    if (nNode < 0 || nNode >= AUDIO_NODE_COUNT)
        return -1;
    // Row 0 is the fallback for older firmware and unlisted products. Node 0 gives 5 in row 0, 4
    // in row 1 and 6 in row 2.
    int nRow = 0;
    if (IsRev3Product())
        nRow = 2;
    else if (IsNewFirmware())
        nRow = 1;
    return AUDIO_INTERFACE_NUMBERS[nRow][nNode];
}

InputFamily ProductModel::GetInputFamily() const
{
    switch (m_u16ProductId)
    {
    case KTCAP_PRODUCT_ID_FRAMEGATE_H2:
    case KTCAP_PRODUCT_ID_FRAMEGATE_H1:
    case KTCAP_PRODUCT_ID_FRAMEGATE_D2:
    case KTCAP_PRODUCT_ID_FRAMEGATE_H3:
    case KTCAP_PRODUCT_ID_FRAMEGATE_M1:
    case KTCAP_PRODUCT_ID_FRAMEGATE_H4:
        return InputFamily::Hdmi;
    case KTCAP_PRODUCT_ID_FRAMEGATE_S2:
    case KTCAP_PRODUCT_ID_FRAMEGATE_S1:
    case KTCAP_PRODUCT_ID_FRAMEGATE_S3:
    case KTCAP_PRODUCT_ID_FRAMEGATE_S4:
        return InputFamily::Sdi;
    // H0 and M3 end here too, as does id 0.
    default:
        return InputFamily::None;
    }
}

// Searches the table in order and returns a string literal, so the pointer is never null and must
// not be freed.
const char* ProductModel::GetProductIdName(uint16_t u16ProductId)
{
    for (const ProductName& name : PRODUCT_NAMES)
        if (name.u16Id == u16ProductId)
            return name.pszName;
    return "UNKNOWN";
}
