#pragma once
// Answers what the current device of a presenter can do, by asking ProductModel
// about that device's product id and firmware at the moment of the call.
// Callers never compare product ids themselves.

#include "core/productmodel.h"

#include <QString>
#include <QTextStream>
#include <cstdint>

class FramegatePresenter;

class ProductFirmware
{
public:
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

    // The shared names "HDMI" or "SDI" (filled at start-up), empty for other products.
    static QString GetInputFamilyName(uint16_t u16ProductId);

private:
    // The model of the current device; false (and the model of no product) without one.
    bool CurrentModel(ProductModel& model) const;

    FramegatePresenter& m_presenter;
};

// Writes the product id's KTCAP_PRODUCT_ID_ name, or "UNKNOWN".
void WriteProductIdName(QTextStream& stream, uint16_t u16ProductId);

extern ProductFirmware g_productFirmware;
