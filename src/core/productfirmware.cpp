/*
 * Each question about the current device takes a fresh snapshot of its product id and firmware
 * version through CurrentModel, then asks that ProductModel. The presenter's lock covers the
 * snapshot alone, not the answer. Nothing is kept between calls, so two questions in a row can
 * concern different devices. One shared instance is bound to the global presenter.
 */
#include "core/productfirmware.h"

#include "core/log/applogger.h"
#include "core/cktautolock.h"
#include "core/const_value.h"
#include "core/framegatepresenter.h"

ProductFirmware g_productFirmware(g_presenter);

ProductFirmware::ProductFirmware(FramegatePresenter& presenter) : m_presenter(presenter) {}

// Copies two numbers under the lock, so the caller's model stays usable after the device entry is
// gone.
bool ProductFirmware::CurrentModel(ProductModel& model) const
{
    CKTAutoLock lock(m_presenter.GetLock());
    const DeviceEntry* pEntry = m_presenter.GetCurrentDeviceEntry();
    if (!pEntry)
    {
        // Clears what the caller passed in, so a model used twice cannot keep the previous
        // device's identity.
        model = ProductModel();
        return false;
    }
    model = ProductModel(pEntry->channelInfo.u16ProductId, pEntry->channelInfo.u32FirmwareVersion);
    return true;
}

bool ProductFirmware::IsRev3Product() const
{
    ProductModel model;
    return CurrentModel(model) && model.IsRev3Product();
}

bool ProductFirmware::IsNewFirmware() const
{
    ProductModel model;
    return CurrentModel(model) && model.IsNewFirmware();
}

bool ProductFirmware::IsNewProduct() const
{
    ProductModel model;
    return CurrentModel(model) && model.IsNewProduct();
}

bool ProductFirmware::IsProductH3New() const
{
    ProductModel model;
    if (!CurrentModel(model))
    {
        // Unlike the other questions, this one logs an error when there is no current device.
        APP_LOG(LogLevel_Error, "ProductFirmware::IsProductH3New",
                "product is not Support Core Temperature. current instance is nullptr!");
        return false;
    }
    return model.IsProductH3New();
}

bool ProductFirmware::IsRev3OrProductH3New() const
{
    // Up to two snapshots: the device can change between them. Without a device the second call
    // runs and logs its error.
    return IsRev3Product() || IsProductH3New();
}

bool ProductFirmware::IsProductM1() const
{
    ProductModel model;
    return CurrentModel(model) && model.IsProductM1();
}

bool ProductFirmware::IsProductD2() const
{
    ProductModel model;
    return CurrentModel(model) && model.IsProductD2();
}

bool ProductFirmware::IsProductH1() const
{
    ProductModel model;
    return CurrentModel(model) && model.IsProductH1();
}

bool ProductFirmware::IsProductS3() const
{
    ProductModel model;
    return CurrentModel(model) && model.IsProductS3();
}

bool ProductFirmware::IsProductS1() const
{
    ProductModel model;
    return CurrentModel(model) && model.IsProductS1();
}

bool ProductFirmware::IsProductS2() const
{
    ProductModel model;
    return CurrentModel(model) && model.IsProductS2();
}

int ProductFirmware::GetAudioInterfaceNumber(int nNode) const
{
    // Without a current device the model of no product answers row 0.
    ProductModel model;
    // The result is ignored on purpose: node 0 then gives 5, and a node out of range still gives
    // -1.
    CurrentModel(model);
    return model.GetAudioInterfaceNumber(nNode);
}

QString ProductFirmware::GetInputFamilyName() const
{
    ProductModel model;
    if (!CurrentModel(model))
        return QString();
    return GetInputFamilyName(model.GetProductId());
}

QString ProductFirmware::GetInputFamilyName(uint16_t u16ProductId)
{
    // The family depends on the id alone, so firmware 0 serves here.
    switch (ProductModel(u16ProductId, 0).GetInputFamily())
    {
    case InputFamily::Hdmi:
        return g_strHDMI;
    case InputFamily::Sdi:
        return g_strSDI;
    case InputFamily::None:
        break;
    }
    return QString();
}

void WriteProductIdName(QTextStream& stream, uint16_t u16ProductId)
{
    stream << ProductModel::GetProductIdName(u16ProductId);
}
