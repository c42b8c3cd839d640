#include "pages/wtabpagevideo.h"

#include "core/ccurrentdevice.h"
#include "core/log/applogger.h"
#include "core/cktautolock.h"
#include "core/framegatedevice.h"
#include "core/framegatepresenter.h"
#include "pages/pagefocus.h"
#include "pages/reporthtml.h"
#include "pages/signalstatusnames.h"
#include "protocol/kt_report_formats.h"
#include "protocol/kt_report_identity.h"
#include "protocol/kt_report_input.h"
#include "protocol/kt_signal_status.h"
#include "widgets/fgpalette.h"
#include "widgets/qcolorpiecewidget.h"
#include "widgets/qwrappercheckbox.h"
#include "widgets/qwrapperspinbox.h"
#include "widgets/stylesheetbuilder.h"
#include "widgets/wcheckbox.h"
#include "widgets/wcombobox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace
{
// The smallest width and height a single corner edit may leave the crop rectangle.
constexpr int kMinCropSize = 128;
// Spin box bound when the capabilities cannot be read.
constexpr int kFallbackMax = 4096;
// Crop corners are int16 in the device's report: the spin boxes never go beyond.
constexpr int kCropLimit = std::numeric_limits<int16_t>::max();

struct VideoReadings
{
    bool bCaps = false;
    VideoCaps caps;
    VideoSignalStatus signal;
    ConnectionFormat connection;
    VideoProcessSettings process;
};

// What the capture panel shows. The processing settings are read only for the
// display: a change to them reads them again through UpdateReport.
VideoReadings ReadCapture(FramegateDevice& device, bool bProcess = true)
{
    VideoReadings r;
    r.bCaps = device.ReadForDisplay(KTCAP_HID_VIDEO_CAPS, r.caps);
    device.ReadForDisplay(KTCAP_HID_CONNECTION_FORMAT, r.connection);
    if (bProcess)
        device.ReadForDisplay(KTCAP_HID_VIDEO_PROCESS_SETTINGS, r.process);
    device.ReadForDisplay(KTCAP_HID_VIDEO_SIGNAL_STATUS, r.signal);
    return r;
}

int ColorIndex(int32_t nCode)
{
    return nCode >= KTCAP_COLOR_FORMAT_RGB && nCode <= KTCAP_COLOR_FORMAT_YUV_BT2020 ? nCode - 1 : 0;
}

int QuantIndex(int32_t nCode)
{
    return nCode == KTCAP_QUANTIZATION_LIMITED ? 1 : 0;
}

int SatIndex(int32_t nCode)
{
    return nCode == KTCAP_SATURATION_LIMITED ? 1 : (nCode == KTCAP_SATURATION_EXTENDED_GAMUT ? 2 : 0);
}

// The state of one override from its code: on unless automatic, and the list index.
void ApplyOverride(QWrapperCheckBox* pBox, WComboBox* pList, bool bOn, int nIndex)
{
    const QSignalBlocker blockList(pList);
    const QSignalBlocker blockBox(pBox);
    pBox->setEnabled(true);
    pBox->SetChecked(bOn);
    pList->setEnabled(bOn);
    pList->setCurrentIndex(nIndex);
}

void SetSpin(QWrapperSpinBox* pSpin, int nMin, int nMax, bool bEnabled, int nValue)
{
    const QSignalBlocker block(pSpin);
    pSpin->setRange(nMin, std::max(nMin, nMax));
    pSpin->setEnabled(bEnabled);
    pSpin->setValue(nValue);
}

void SetList(WComboBox* pList, int nIndex)
{
    const QSignalBlocker block(pList);
    pList->setCurrentIndex(nIndex);
}

int CapOr(bool bCaps, uint16_t u16Value, int nFallback)
{
    return bCaps && u16Value > 0 ? u16Value : nFallback;
}

// What the capture colour rows show while automatic: the connection's value while
// connected, else the signal's when it is locked (bTestState) or always.
int32_t CaptureSource(const VideoReadings& r, int32_t nConnection, int32_t nSignal, bool bTestState)
{
    if (r.connection.IsConnected())
        return nConnection;
    if (bTestState && !r.signal.IsLocked())
        return 0;
    return nSignal;
}
} // namespace

WTabPageVideo::WTabPageVideo(QWidget* pParent) : QWidget(pParent), m_notify(g_presenter, this)
{
    BuildPanels();
    m_notify.Attach();
    connect(this, &WTabPageVideo::inputSourceChanged, this, &WTabPageVideo::OnInputSourceChanged2);
    connect(this, &WTabPageVideo::connectionFormatChanged, this, &WTabPageVideo::OnConnectionFormatChanged2);
    m_bSpinPressed = false;
    m_bReloadPending = false;
    UpdateUI_Input();
    UpdateUI_Capture();
}

WTabPageVideo::~WTabPageVideo()
{
    m_notify.Detach();
    ClearFocusItems();
}

void WTabPageVideo::BuildPanels()
{
    auto box = [this](const QString& strText)
    {
        auto* pBox = new QWrapperCheckBox(strText, false, FgPalette::kTextGrey, FgPalette::kPanel, 0, this);
        pBox->setFixedSize(136, 24);
        connect(pBox, &QWrapperCheckBox::clicked, this, &WTabPageVideo::OnCheckBoxClicked);
        return pBox;
    };
    auto effect = [this](const QString& strText)
    {
        auto* pBox = new QWrapperCheckBox(strText, true, FgPalette::kTextCool, FgPalette::kPanel, 0, this);
        pBox->setFixedSize(76, 24);
        connect(pBox, &QWrapperCheckBox::clicked, this, &WTabPageVideo::OnCheckBoxClicked);
        return pBox;
    };
    auto label = [this](const QString& strText, int nWidth)
    {
        auto* pLabel = new QLabel(strText, this);
        if (nWidth > 0)
            pLabel->setFixedSize(nWidth, 24);
        else
            pLabel->setFixedHeight(24);
        pLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        SetLabelStyle(pLabel, FgPalette::kTextCool, FgPalette::kPanel, 0, FgPalette::kEdge, 0, 0);
        return pLabel;
    };
    auto separator = [this](const QString& strText, int nWidth)
    {
        auto* pLabel = new QLabel(strText, this);
        pLabel->setFixedWidth(nWidth);
        pLabel->setAlignment(Qt::AlignCenter);
        SetLabelStyle(pLabel, FgPalette::kTextCool, FgPalette::kPanel, 0, FgPalette::kEdge, 0, 0);
        return pLabel;
    };
    auto list = [this](const QStringList& items)
    {
        auto* pList = new WComboBox(this);
        pList->setFixedSize(356, 24);
        pList->setFocusPolicy(Qt::StrongFocus);
        pList->setView(new QListView(pList));
        pList->addItems(items);
        SetComboBoxStyle(pList);
        pList->setCurrentIndex(0);
        connect(pList, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &WTabPageVideo::OnComboBoxIndexChanged);
        return pList;
    };
    auto spin = [this](int nWidth, int nMin, int nMax, int nValue)
    {
        auto* pSpin = new QWrapperSpinBox(this);
        pSpin->setFixedSize(nWidth, 24);
        pSpin->setRange(nMin, nMax);
        pSpin->setValue(nValue);
        SetSpinBoxStyle(pSpin);
        connect(pSpin, QOverload<int>::of(&QSpinBox::valueChanged), this,
                &WTabPageVideo::OnSpinBoxValueChanged);
        connect(pSpin, &QWrapperSpinBox::sigSpinMousePress, this, &WTabPageVideo::OnSpinMousePress);
        connect(pSpin, &QWrapperSpinBox::sigSpinMouseRelease, this, &WTabPageVideo::OnSpinMouseRelease);
        return pSpin;
    };
    const QStringList colours = {QStringLiteral("RGB"), QStringLiteral("YUV BT. 601"),
                                 QStringLiteral("YUV BT. 709"), QStringLiteral("YUV BT. 2020")};
    const QStringList quantizations = {tr("Full range (0-255)"), tr("Limited range (16-235)")};
    auto row = [](std::initializer_list<QWidget*> widgets)
    {
        auto* pRow = new QHBoxLayout;
        pRow->setSpacing(0);
        pRow->setContentsMargins(0, 0, 0, 0);
        for (QWidget* p : widgets)
            pRow->addWidget(p);
        pRow->addStretch();
        return pRow;
    };

    Controls& c = m_c;
    c.pInAspect = box(tr("Aspect ratio : "));
    c.pInAspectX = spin(100, 1, 2048, 16);
    c.pInAspectY = spin(100, 1, 2048, 9);
    c.pInColor = box(tr("Color format : "));
    c.pInColorList = list(colours);
    c.pInQuant = box(tr("Quantization : "));
    c.pInQuantList = list(quantizations);
    auto* pInput = new QGridLayout;
    pInput->addWidget(c.pInAspect, 0, 0);
    pInput->addLayout(row({c.pInAspectX, separator(QStringLiteral(":"), 20), c.pInAspectY}), 0, 1);
    pInput->addWidget(c.pInColor, 1, 0);
    pInput->addLayout(row({c.pInColorList}), 1, 1);
    pInput->addWidget(c.pInQuant, 2, 0);
    pInput->addLayout(row({c.pInQuantList}), 2, 1);

    c.pCaptureFormat = label(QStringLiteral("1920x1080p 60.00 fps"), 0);
    c.pCaptureFormat->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    c.pCaptureFormat->setTextFormat(Qt::PlainText);
    c.pCapAspect = box(tr("Aspect ratio : "));
    c.pCapAspectX = spin(100, 1, 2048, 16);
    c.pCapAspectY = spin(100, 1, 2048, 9);
    c.pCrop = box(tr("Crop input : "));
    c.pCropLeft = spin(76, 0, 2048, 0);
    c.pCropTop = spin(76, 0, 2048, 0);
    c.pCropRight = spin(76, 0, 2048, 1920);
    c.pCropBottom = spin(76, 0, 2048, 1080);
    c.pCapColor = box(tr("Color format : "));
    c.pCapColorList = list(colours);
    c.pCapQuant = box(tr("Quantization : "));
    c.pCapQuantList = list(quantizations);
    c.pCapSat = box(tr("Saturation : "));
    c.pCapSatList =
        list({tr("Full range (0-255)"), tr("Limited range (16-235)"), tr("Extended gamut (1-254)")});
    c.pDeinterlace =
        list({tr("Weave"), tr("Blend top & bottom field"), tr("Top field only"), tr("Bottom field only")});
    c.pArConversion = list({tr("Ignore"), tr("Cropping"), tr("Padding")});
    c.pFlip = effect(tr("Flip"));
    c.pMirror = effect(tr("Mirror"));
    auto* pCapture = new QGridLayout;
    int r = 0;
    pCapture->addWidget(label(tr("Capture format : "), 136), r, 0);
    pCapture->addWidget(c.pCaptureFormat, r++, 1);
    pCapture->addWidget(c.pCapAspect, r, 0);
    pCapture->addLayout(row({c.pCapAspectX, separator(QStringLiteral(":"), 20), c.pCapAspectY}), r++, 1);
    pCapture->addWidget(c.pCrop, r, 0);
    pCapture->addLayout(
        row({c.pCropLeft, separator(QStringLiteral(","), 16), c.pCropTop, separator(QStringLiteral("-"), 20),
             c.pCropRight, separator(QStringLiteral(","), 16), c.pCropBottom}),
        r++, 1);
    pCapture->addWidget(c.pCapColor, r, 0);
    pCapture->addLayout(row({c.pCapColorList}), r++, 1);
    pCapture->addWidget(c.pCapQuant, r, 0);
    pCapture->addLayout(row({c.pCapQuantList}), r++, 1);
    pCapture->addWidget(c.pCapSat, r, 0);
    pCapture->addLayout(row({c.pCapSatList}), r++, 1);
    pCapture->addWidget(label(tr("Deinterlace : "), 136), r, 0);
    pCapture->addLayout(row({c.pDeinterlace}), r++, 1);
    pCapture->addWidget(label(tr("AR conversion : "), 136), r, 0);
    pCapture->addLayout(row({c.pArConversion}), r++, 1);
    pCapture->addWidget(label(tr("Specific effect : "), 136), r, 0);
    pCapture->addLayout(row({c.pFlip, c.pMirror}), r++, 1);
    for (QGridLayout* pGrid : {pInput, pCapture})
    {
        pGrid->setColumnStretch(1, 1);
        pGrid->setHorizontalSpacing(12);
        pGrid->setVerticalSpacing(8);
        pGrid->setContentsMargins(8, 16, 8, 16);
    }

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(new QColorPieceWidget(tr("INPUT"), pInput, this));
    pLayout->addSpacing(16);
    pLayout->addWidget(new QColorPieceWidget(tr("CAPTURE"), pCapture, this));
    pLayout->addStretch();
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(16, 16, 16, 16);

    for (QWidget* pControl : std::initializer_list<QWidget*>{c.pInAspect->GetCheckBox(),
                                                             c.pInAspectX,
                                                             c.pInAspectY,
                                                             c.pInColor->GetCheckBox(),
                                                             c.pInColorList,
                                                             c.pInQuant->GetCheckBox(),
                                                             c.pInQuantList,
                                                             c.pCapAspect->GetCheckBox(),
                                                             c.pCapAspectX,
                                                             c.pCapAspectY,
                                                             c.pCrop->GetCheckBox(),
                                                             c.pCropLeft,
                                                             c.pCropTop,
                                                             c.pCropRight,
                                                             c.pCropBottom,
                                                             c.pCapColor->GetCheckBox(),
                                                             c.pCapColorList,
                                                             c.pCapQuant->GetCheckBox(),
                                                             c.pCapQuantList,
                                                             c.pCapSat->GetCheckBox(),
                                                             c.pCapSatList,
                                                             c.pDeinterlace,
                                                             c.pArConversion,
                                                             c.pFlip->GetCheckBox(),
                                                             c.pMirror->GetCheckBox()})
        AddPageFocus(this, pControl);
}

void WTabPageVideo::ReloadPage(int nMask, bool bDefault)
{
    (void)nMask;
    (void)bDefault;
    UpdateUI_Input();
    UpdateUI_Capture();
}

void WTabPageVideo::UpdateUI_Input()
{
    CCurrentDevice pDevice;
    if (!pDevice)
        return;
    VideoSignalStatus signal;
    InputColorFormat colour;
    InputQuantization quant;
    InputAspectRatio aspect;
    VideoCaps caps;
    pDevice->ReadForDisplay(KTCAP_HID_VIDEO_SIGNAL_STATUS, signal);
    pDevice->ReadForDisplay(KTCAP_HID_INPUT_COLOR_FORMAT, colour);
    const bool bLocked = signal.IsLocked();
    if (colour.nColorFormat == KTCAP_COLOR_FORMAT_AUTO)
        ApplyOverride(m_c.pInColor, m_c.pInColorList, false, bLocked ? ColorIndex(signal.nColorFormat) : 0);
    else
        ApplyOverride(m_c.pInColor, m_c.pInColorList, true, ColorIndex(colour.nColorFormat));

    pDevice->ReadForDisplay(KTCAP_HID_INPUT_QUANTIZATION, quant);
    if (quant.nQuantization == KTCAP_QUANTIZATION_AUTO)
        ApplyOverride(m_c.pInQuant, m_c.pInQuantList, false, bLocked ? QuantIndex(signal.nQuantization) : 0);
    else
        ApplyOverride(m_c.pInQuant, m_c.pInQuantList, true, QuantIndex(quant.nQuantization));

    pDevice->ReadForDisplay(KTCAP_HID_INPUT_ASPECT_RATIO, aspect);
    const bool bOn = !aspect.aspect.IsAutomatic();
    const KtAspectRatio shown = bOn ? aspect.aspect : (bLocked ? signal.aspect : KtAspectRatio{16, 9});
    {
        const QSignalBlocker block(m_c.pInAspect);
        m_c.pInAspect->setEnabled(true);
        m_c.pInAspect->SetChecked(bOn);
    }
    const bool bCaps = pDevice->ReadForDisplay(KTCAP_HID_VIDEO_CAPS, caps);
    SetSpin(m_c.pInAspectX, 1, CapOr(bCaps, caps.u16MaxInputWidth, kFallbackMax), bOn, shown.nX);
    SetSpin(m_c.pInAspectY, 1, CapOr(bCaps, caps.u16MaxInputHeight, kFallbackMax), bOn, shown.nY);
}

void WTabPageVideo::UpdateUI_Capture()
{
    CCurrentDevice pDevice;
    if (!pDevice)
        return;
    const VideoReadings r = ReadCapture(*pDevice);
    m_c.pCaptureFormat->setText(GetConnectionFormatText(r.connection));

    const VideoProcessSettings& p = r.process;
    const bool bAspectOn = !p.aspect.IsAutomatic();
    const KtAspectRatio aspect =
        bAspectOn ? p.aspect : (r.connection.IsConnected() ? r.connection.aspect : KtAspectRatio{16, 9});
    {
        const QSignalBlocker block(m_c.pCapAspect);
        m_c.pCapAspect->SetChecked(bAspectOn);
    }
    SetSpin(m_c.pCapAspectX, 1, CapOr(r.bCaps, r.caps.u16MaxCaptureWidth, kFallbackMax), bAspectOn,
            aspect.nX);
    SetSpin(m_c.pCapAspectY, 1, CapOr(r.bCaps, r.caps.u16MaxCaptureHeight, kFallbackMax), bAspectOn,
            aspect.nY);

    const bool bCropOn = p.IsCropOn();
    const int nRight =
        bCropOn ? p.s16CropRight : (r.signal.IsLocked() ? r.signal.nActiveWidth : r.caps.u16MaxInputWidth);
    const int nBottom =
        bCropOn ? p.s16CropBottom : (r.signal.IsLocked() ? r.signal.nActiveHeight : r.caps.u16MaxInputHeight);
    const int nMaxX = std::min(CapOr(r.bCaps, r.caps.u16MaxInputWidth, kFallbackMax), kCropLimit);
    const int nMaxY = std::min(CapOr(r.bCaps, r.caps.u16MaxInputHeight, kFallbackMax), kCropLimit);
    {
        const QSignalBlocker block(m_c.pCrop);
        m_c.pCrop->SetChecked(bCropOn);
    }
    SetSpin(m_c.pCropLeft, 0, nMaxX, bCropOn, p.s16CropLeft);
    SetSpin(m_c.pCropTop, 0, nMaxY, bCropOn, p.s16CropTop);
    SetSpin(m_c.pCropRight, 0, nMaxX, bCropOn, nRight);
    SetSpin(m_c.pCropBottom, 0, nMaxY, bCropOn, nBottom);

    auto colourRow = [&r](QWrapperCheckBox* pBox, WComboBox* pList, int32_t nCode, int32_t nConnection,
                          int32_t nSignal, int (*index)(int32_t), int32_t nLastCode)
    {
        if (nCode == 0)
            ApplyOverride(pBox, pList, false, index(CaptureSource(r, nConnection, nSignal, false)));
        else
            ApplyOverride(pBox, pList, true, nCode >= 1 && nCode <= nLastCode ? nCode - 1 : 0);
    };
    colourRow(m_c.pCapColor, m_c.pCapColorList, p.nColorFormat, r.connection.nColorFormat,
              r.signal.nColorFormat, ColorIndex, KTCAP_COLOR_FORMAT_YUV_BT2020);
    colourRow(m_c.pCapQuant, m_c.pCapQuantList, p.nQuantization, r.connection.nQuantization,
              r.signal.nQuantization, QuantIndex, KTCAP_QUANTIZATION_LIMITED);
    colourRow(m_c.pCapSat, m_c.pCapSatList, p.nSaturation, r.connection.nSaturation, r.signal.nSaturation,
              SatIndex, KTCAP_SATURATION_EXTENDED_GAMUT);

    SetList(m_c.pDeinterlace,
            p.nDeinterlace >= KTCAP_DEINTERLACE_WEAVE && p.nDeinterlace <= KTCAP_DEINTERLACE_BOTTOM_FIELD
                ? p.nDeinterlace
                : 0);
    SetList(m_c.pArConversion,
            p.nArConversion >= KTCAP_AR_CONVERSION_IGNORE && p.nArConversion <= KTCAP_AR_CONVERSION_PADDING
                ? p.nArConversion
                : 0);
    {
        const QSignalBlocker blockFlip(m_c.pFlip);
        const QSignalBlocker blockMirror(m_c.pMirror);
        m_c.pFlip->SetChecked(p.IsFlipped());
        m_c.pMirror->SetChecked(p.IsMirrored());
    }
}

void WTabPageVideo::WriteFailed(const char* pszWhat, bool bCapturePanel)
{
    APP_LOG(LogLevel_Error, "WTabPageVideo::WriteFailed", "writing " << pszWhat << " failed");
    if (bCapturePanel)
        UpdateUI_Capture();
    else
        UpdateUI_Input();
}

void WTabPageVideo::OnCheckBoxClicked()
{
    auto* pBox = qobject_cast<QWrapperCheckBox*>(sender());
    if (!pBox)
        return;
    const bool bChecked = pBox->IsChecked();
    CCurrentDevice pDevice;
    if (!pDevice)
        return;
    const VideoReadings r = ReadCapture(*pDevice, false);
    const bool bLocked = r.signal.IsLocked();
    bool bWritten = false;
    const char* pszWhat = "";
    bool bCapture = true;
    // A change to part of the processing settings, on what the device holds now.
    auto updateProcess = [&pDevice](auto change)
    { return pDevice->UpdateReport<VideoProcessSettings>(KTCAP_HID_VIDEO_PROCESS_SETTINGS, change); };
    if (pBox == m_c.pInAspect)
    {
        InputAspectRatio aspect;
        if (bChecked)
            aspect.aspect = {m_c.pInAspectX->value(), m_c.pInAspectY->value()};
        const KtAspectRatio shown = bLocked ? r.signal.aspect : KtAspectRatio{16, 9};
        bWritten = pDevice->WriteReport(KTCAP_HID_INPUT_ASPECT_RATIO, aspect);
        if (bWritten)
        {
            if (!bChecked)
            {
                SetSpin(m_c.pInAspectX, 1, m_c.pInAspectX->maximum(), false, shown.nX);
                SetSpin(m_c.pInAspectY, 1, m_c.pInAspectY->maximum(), false, shown.nY);
            }
            m_c.pInAspectX->setEnabled(bChecked);
            m_c.pInAspectY->setEnabled(bChecked);
        }
        pszWhat = "the input aspect ratio";
        bCapture = false;
    }
    else if (pBox == m_c.pInColor || pBox == m_c.pInQuant)
    {
        const bool bColour = pBox == m_c.pInColor;
        WComboBox* pList = bColour ? m_c.pInColorList : m_c.pInQuantList;
        if (bColour)
        {
            InputColorFormat colour;
            colour.nColorFormat = bChecked ? pList->currentIndex() + 1 : KTCAP_COLOR_FORMAT_AUTO;
            bWritten = pDevice->WriteReport(KTCAP_HID_INPUT_COLOR_FORMAT, colour);
        }
        else
        {
            InputQuantization quant;
            quant.nQuantization = bChecked ? pList->currentIndex() + 1 : KTCAP_QUANTIZATION_AUTO;
            bWritten = pDevice->WriteReport(KTCAP_HID_INPUT_QUANTIZATION, quant);
        }
        if (bWritten)
        {
            if (!bChecked)
                SetList(pList, bLocked ? (bColour ? ColorIndex(r.signal.nColorFormat)
                                                  : QuantIndex(r.signal.nQuantization))
                                       : 0);
            pList->setEnabled(bChecked);
        }
        pszWhat = bColour ? "the input colour format" : "the input quantization";
        bCapture = false;
    }
    else if (pBox == m_c.pCapAspect)
    {
        const KtAspectRatio aspect =
            bChecked ? KtAspectRatio{m_c.pCapAspectX->value(), m_c.pCapAspectY->value()} : KtAspectRatio{};
        bWritten = updateProcess([&aspect](VideoProcessSettings& p) { p.aspect = aspect; });
        if (bWritten)
        {
            if (!bChecked)
            {
                const KtAspectRatio shown =
                    r.connection.IsConnected() ? r.connection.aspect : KtAspectRatio{16, 9};
                SetSpin(m_c.pCapAspectX, 1, m_c.pCapAspectX->maximum(), false, shown.nX);
                SetSpin(m_c.pCapAspectY, 1, m_c.pCapAspectY->maximum(), false, shown.nY);
            }
            m_c.pCapAspectX->setEnabled(bChecked);
            m_c.pCapAspectY->setEnabled(bChecked);
        }
        pszWhat = "the capture aspect ratio";
    }
    else if (pBox == m_c.pCrop)
    {
        QWrapperSpinBox* spins[] = {m_c.pCropLeft, m_c.pCropTop, m_c.pCropRight, m_c.pCropBottom};
        bWritten = updateProcess(
            [&](VideoProcessSettings& p)
            {
                p.s16CropLeft = static_cast<int16_t>(bChecked ? m_c.pCropLeft->value() : 0);
                p.s16CropTop = static_cast<int16_t>(bChecked ? m_c.pCropTop->value() : 0);
                p.s16CropRight = static_cast<int16_t>(bChecked ? m_c.pCropRight->value() : 0);
                p.s16CropBottom = static_cast<int16_t>(bChecked ? m_c.pCropBottom->value() : 0);
            });
        if (bWritten)
        {
            if (!bChecked)
            {
                const int nRight = bLocked ? r.signal.nActiveWidth : r.caps.u16MaxInputWidth;
                const int nBottom = bLocked ? r.signal.nActiveHeight : r.caps.u16MaxInputHeight;
                const int shown[] = {0, 0, nRight, nBottom};
                for (int i = 0; i < 4; ++i)
                    SetSpin(spins[i], spins[i]->minimum(), spins[i]->maximum(), false, shown[i]);
            }
            for (QWrapperSpinBox* pSpin : spins)
                pSpin->setEnabled(bChecked);
        }
        pszWhat = "the crop rectangle";
    }
    else if (pBox == m_c.pCapColor || pBox == m_c.pCapQuant || pBox == m_c.pCapSat)
    {
        WComboBox* pList = pBox == m_c.pCapColor   ? m_c.pCapColorList
                           : pBox == m_c.pCapQuant ? m_c.pCapQuantList
                                                   : m_c.pCapSatList;
        const int32_t nCode = bChecked ? pList->currentIndex() + 1 : 0;
        int nShown = 0;
        int32_t VideoProcessSettings::*pField = &VideoProcessSettings::nSaturation;
        if (pBox == m_c.pCapColor)
        {
            pField = &VideoProcessSettings::nColorFormat;
            nShown = ColorIndex(CaptureSource(r, r.connection.nColorFormat, r.signal.nColorFormat, true));
        }
        else if (pBox == m_c.pCapQuant)
        {
            pField = &VideoProcessSettings::nQuantization;
            nShown = QuantIndex(CaptureSource(r, r.connection.nQuantization, r.signal.nQuantization, true));
        }
        else
        {
            nShown = SatIndex(CaptureSource(r, r.connection.nSaturation, r.signal.nSaturation, true));
        }
        bWritten = updateProcess([pField, nCode](VideoProcessSettings& p) { p.*pField = nCode; });
        if (bWritten)
        {
            if (!bChecked)
                SetList(pList, nShown);
            pList->setEnabled(bChecked);
        }
        pszWhat = "a capture colour setting";
    }
    else if (pBox == m_c.pFlip || pBox == m_c.pMirror)
    {
        const uint32_t u32Bit = pBox == m_c.pFlip ? KTCAP_VIDEO_PROCESS_FLIP : KTCAP_VIDEO_PROCESS_MIRROR;
        bWritten = updateProcess([bChecked, u32Bit](VideoProcessSettings& p)
                                 { p.u32Flags = bChecked ? (p.u32Flags | u32Bit) : (p.u32Flags & ~u32Bit); });
        pszWhat = pBox == m_c.pFlip ? "flip" : "mirror";
    }
    else
    {
        return;
    }
    if (!bWritten)
    {
        WriteFailed(pszWhat, bCapture);
        return;
    }
    g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);
}

void WTabPageVideo::OnSpinBoxValueChanged(int nValue)
{
    auto* pSpin = qobject_cast<QWrapperSpinBox*>(sender());
    if (!pSpin)
        return;
    CCurrentDevice pDevice;
    if (!pDevice)
        return;
    // bWanted: the value differs from the device's and may be written. A failed read
    // leaves it false and no write happens; the panel then shows the device again.
    bool bWanted = false;
    if (pSpin == m_c.pInAspectX || pSpin == m_c.pInAspectY)
    {
        const bool bX = pSpin == m_c.pInAspectX;
        bool bRead = false;
        const bool bWritten =
            pDevice->UpdateReport<InputAspectRatio>(KTCAP_HID_INPUT_ASPECT_RATIO,
                                                    [&](InputAspectRatio& aspect)
                                                    {
                                                        bRead = true;
                                                        int32_t& nField =
                                                            bX ? aspect.aspect.nX : aspect.aspect.nY;
                                                        bWanted = nField != nValue;
                                                        nField = nValue;
                                                        return bWanted;
                                                    });
        if (bWritten)
            g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);
        else if (!bRead || bWanted)
            WriteFailed("the input aspect ratio", false);
        return;
    }
    const bool bCapAspect = pSpin == m_c.pCapAspectX || pSpin == m_c.pCapAspectY;
    const bool bCrop = pSpin == m_c.pCropLeft || pSpin == m_c.pCropRight || pSpin == m_c.pCropTop ||
                       pSpin == m_c.pCropBottom;
    if (!bCapAspect && !bCrop)
        return;
    bool bRead = false;
    int nDeviceValue = -1; // the crop rule refused the value: the box goes back to this one
    const bool bWritten = pDevice->UpdateReport<VideoProcessSettings>(
        KTCAP_HID_VIDEO_PROCESS_SETTINGS,
        [&](VideoProcessSettings& p)
        {
            bRead = true;
            if (bCapAspect)
            {
                int32_t& nField = pSpin == m_c.pCapAspectX ? p.aspect.nX : p.aspect.nY;
                bWanted = nField != nValue && nValue >= 1;
                if (bWanted)
                    nField = nValue;
                return bWanted;
            }
            int16_t* pCorner = nullptr;
            bool bAccepted = false;
            const int L = p.s16CropLeft, T = p.s16CropTop, R = p.s16CropRight, B = p.s16CropBottom;
            if (pSpin == m_c.pCropLeft)
            {
                pCorner = &p.s16CropLeft;
                bAccepted = R - nValue >= kMinCropSize && B - T >= kMinCropSize;
            }
            else if (pSpin == m_c.pCropRight)
            {
                pCorner = &p.s16CropRight;
                bAccepted = nValue - L >= kMinCropSize && B - T >= kMinCropSize;
            }
            else if (pSpin == m_c.pCropTop)
            {
                pCorner = &p.s16CropTop;
                bAccepted = R - L >= kMinCropSize && B - nValue >= kMinCropSize;
            }
            else
            {
                pCorner = &p.s16CropBottom;
                bAccepted = R - L >= kMinCropSize && nValue - T >= kMinCropSize;
            }
            if (!bAccepted || nValue > kCropLimit)
            {
                nDeviceValue = *pCorner;
                return false;
            }
            bWanted = *pCorner != nValue;
            *pCorner = static_cast<int16_t>(nValue);
            return bWanted;
        });
    if (bWritten)
    {
        g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);
    }
    else if (nDeviceValue >= 0)
    {
        const QSignalBlocker block(pSpin);
        pSpin->setValue(nDeviceValue);
    }
    else if (!bRead || bWanted)
    {
        WriteFailed(bCapAspect ? "the capture aspect ratio" : "the crop rectangle", true);
    }
}

void WTabPageVideo::OnComboBoxIndexChanged(int nIndex)
{
    auto* pList = qobject_cast<QComboBox*>(sender());
    if (!pList)
        return;
    CCurrentDevice pDevice;
    if (!pDevice)
        return;
    if (pList == m_c.pInColorList)
    {
        InputColorFormat colour;
        colour.nColorFormat = nIndex + 1;
        if (nIndex < 0 || nIndex > 3)
            return;
        if (!pDevice->WriteReport(KTCAP_HID_INPUT_COLOR_FORMAT, colour))
            return WriteFailed("the input colour format", false);
    }
    else if (pList == m_c.pInQuantList)
    {
        InputQuantization quant;
        quant.nQuantization = nIndex + 1;
        if (nIndex < 0 || nIndex > 1)
            return;
        if (!pDevice->WriteReport(KTCAP_HID_INPUT_QUANTIZATION, quant))
            return WriteFailed("the input quantization", false);
    }
    else
    {
        // The list's field of the processing settings, its last index, and whether its
        // codes start at 1 (index 0 is a code of its own for the other two).
        struct ListField
        {
            QComboBox* pList;
            int32_t VideoProcessSettings::*pField;
            int nLast;
            int nFirstCode;
        };
        const ListField fields[] = {
            {m_c.pCapColorList, &VideoProcessSettings::nColorFormat, 3, 1},
            {m_c.pCapQuantList, &VideoProcessSettings::nQuantization, 1, 1},
            {m_c.pCapSatList, &VideoProcessSettings::nSaturation, 2, 1},
            {m_c.pDeinterlace, &VideoProcessSettings::nDeinterlace, 3, 0},
            {m_c.pArConversion, &VideoProcessSettings::nArConversion, 2, 0},
        };
        int32_t VideoProcessSettings::*pField = nullptr;
        int32_t nCode = 0;
        for (const ListField& f : fields)
            if (pList == f.pList && nIndex >= 0 && nIndex <= f.nLast)
            {
                pField = f.pField;
                nCode = nIndex + f.nFirstCode;
            }
        if (!pField)
            return;
        if (!pDevice->UpdateReport<VideoProcessSettings>(KTCAP_HID_VIDEO_PROCESS_SETTINGS,
                                                         [pField, nCode](VideoProcessSettings& p)
                                                         { p.*pField = nCode; }))
            return WriteFailed("the capture processing", true);
    }
    g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);
}

void WTabPageVideo::OnSpinMousePress()
{
    m_bSpinPressed = true;
    m_bReloadPending = false;
}

void WTabPageVideo::OnSpinMouseRelease()
{
    if (m_bReloadPending)
    {
        UpdateUI_Input();
        UpdateUI_Capture();
    }
    m_bSpinPressed = false;
    m_bReloadPending = false;
}

void WTabPageVideo::OnConnectionFormatChanged()
{
    emit connectionFormatChanged();
}

void WTabPageVideo::OnInputSourceChanged(uint64_t ullStatusBits)
{
    emit inputSourceChanged(ullStatusBits);
}

void WTabPageVideo::OnInputSourceChanged2(quint64 ullStatusBits)
{
    m_bReloadPending = true;
    if (!m_bSpinPressed &&
        (ullStatusBits & (KTCAP_NOTIFY_VIDEO_INPUT_SOURCE_CHANGE | KTCAP_NOTIFY_VIDEO_SIGNAL_CHANGE)))
    {
        UpdateUI_Input();
        UpdateUI_Capture();
    }
}

void WTabPageVideo::OnConnectionFormatChanged2()
{
    CCurrentDevice pDevice;
    if (!pDevice)
        return;
    const VideoReadings r = ReadCapture(*pDevice);
    m_c.pCaptureFormat->setText(GetConnectionFormatText(r.connection));
    if (!m_c.pCapAspect->IsChecked())
    {
        const KtAspectRatio shown = r.connection.IsConnected() ? r.connection.aspect : KtAspectRatio{16, 9};
        SetSpin(m_c.pCapAspectX, 1, m_c.pCapAspectX->maximum(), false, shown.nX);
        SetSpin(m_c.pCapAspectY, 1, m_c.pCapAspectY->maximum(), false, shown.nY);
    }
    if (!m_c.pCapColor->IsChecked())
        SetList(m_c.pCapColorList,
                ColorIndex(CaptureSource(r, r.connection.nColorFormat, r.signal.nColorFormat, true)));
    if (!m_c.pCapQuant->IsChecked())
        SetList(m_c.pCapQuantList,
                QuantIndex(CaptureSource(r, r.connection.nQuantization, r.signal.nQuantization, true)));
    if (!m_c.pCapSat->IsChecked())
        SetList(m_c.pCapSatList,
                SatIndex(CaptureSource(r, r.connection.nSaturation, r.signal.nSaturation, true)));
}

QString WTabPageVideo::GetFourccName(uint32_t u32Fourcc)
{
    switch (u32Fourcc)
    {
    case KTCAP_FOURCC_YUY2:
        return QStringLiteral("YUY2");
    case KTCAP_FOURCC_UYVY:
        return QStringLiteral("UYVY");
    case KTCAP_FOURCC_BGR24:
        return QStringLiteral("RGB 24");
    case KTCAP_FOURCC_BGRA:
        return QStringLiteral("RGB 32");
    case KTCAP_FOURCC_NV12:
        return QStringLiteral("NV12");
    case KTCAP_FOURCC_I420:
        return QStringLiteral("I420");
    case KTCAP_FOURCC_P010:
        return QStringLiteral("P010");
    case KTCAP_FOURCC_Y210:
        return QStringLiteral("Y210");
    case KTCAP_FOURCC_P210:
        return QStringLiteral("P210");
    default:
        return QStringLiteral("UNKNOWN");
    }
}

QString WTabPageVideo::GetConnectionFormatText(const ConnectionFormat& format)
{
    if (!format.IsConnected())
        return tr("Not connected");
    return QStringLiteral("%1x%2, %3 fps, %4")
        .arg(QString::number(static_cast<uint32_t>(format.nWidth)),
             QString::number(static_cast<uint32_t>(format.nHeight)),
             SignalStatusNames::FrameRate(format.u32FrameDuration, 1), GetFourccName(format.u32Fourcc));
}

QString WTabPageVideo::GetColorFormatName(int32_t nCode)
{
    switch (nCode)
    {
    case KTCAP_COLOR_FORMAT_RGB:
        return QStringLiteral("RGB");
    case KTCAP_COLOR_FORMAT_YUV_BT601:
        return QStringLiteral("YUV BT.601");
    case KTCAP_COLOR_FORMAT_YUV_BT709:
        return QStringLiteral("YUV BT.709");
    case KTCAP_COLOR_FORMAT_YUV_BT2020:
        return QStringLiteral("YUV BT.2020");
    default:
        return tr("Unknown");
    }
}

QString WTabPageVideo::GetQuantizationName(int32_t nCode)
{
    switch (nCode)
    {
    case KTCAP_QUANTIZATION_FULL:
        return tr("Full range (0-255)");
    case KTCAP_QUANTIZATION_LIMITED:
        return tr("Limited range (16-235)");
    default:
        return tr("Unknown");
    }
}

static_assert(KTCAP_SATURATION_FULL == KTCAP_QUANTIZATION_FULL &&
                  KTCAP_SATURATION_LIMITED == KTCAP_QUANTIZATION_LIMITED,
              "saturation and quantization share the codes of their full and limited ranges");

QString WTabPageVideo::GetSaturationName(int32_t nCode)
{
    // Full and limited read as for the quantization; only saturation has the extended gamut.
    if (nCode == KTCAP_SATURATION_EXTENDED_GAMUT)
        return tr("Extened gamut (1-254)");
    return GetQuantizationName(nCode);
}

QString WTabPageVideo::GetDeinterlaceName(int32_t nCode)
{
    switch (nCode)
    {
    case KTCAP_DEINTERLACE_WEAVE:
        return tr("Weave");
    case KTCAP_DEINTERLACE_BLEND:
        return tr("Blend top & bottom field");
    case KTCAP_DEINTERLACE_TOP_FIELD:
        return tr("Top field only");
    case KTCAP_DEINTERLACE_BOTTOM_FIELD:
        return tr("Bottom field only");
    default:
        return QString();
    }
}

QString WTabPageVideo::GetArConversionName(int32_t nCode)
{
    switch (nCode)
    {
    case KTCAP_AR_CONVERSION_IGNORE:
        return tr("Ignore");
    case KTCAP_AR_CONVERSION_CROPPING:
        return tr("Cropping");
    case KTCAP_AR_CONVERSION_PADDING:
        return tr("Padding");
    default:
        return QString();
    }
}

QString WTabPageVideo::GetReportHtml()
{
    CKTAutoLock lock(g_presenter.GetLock());
    FramegateDevice* pReportDevice = ReportDevice();
    if (!pReportDevice)
        return QString();
    FramegateDevice& device = *pReportDevice;
    VideoSignalStatus signal;
    InputAspectRatio aspect;
    InputColorFormat colour;
    InputQuantization quant;
    ConnectionFormat connection;
    VideoProcessSettings p;
    device.ReadForDisplay(KTCAP_HID_VIDEO_SIGNAL_STATUS, signal);
    device.ReadForDisplay(KTCAP_HID_INPUT_ASPECT_RATIO, aspect);
    device.ReadForDisplay(KTCAP_HID_INPUT_COLOR_FORMAT, colour);
    device.ReadForDisplay(KTCAP_HID_INPUT_QUANTIZATION, quant);
    device.ReadForDisplay(KTCAP_HID_CONNECTION_FORMAT, connection);
    device.ReadForDisplay(KTCAP_HID_VIDEO_PROCESS_SETTINGS, p);
    const QString strSetAs = tr("Set as ");
    auto prefix = [&strSetAs](bool bSet) { return bSet ? strSetAs : QString(); };
    auto ratio = [&prefix](bool bSet, const KtAspectRatio& a)
    { return QStringLiteral("%1%2 : %3").arg(prefix(bSet)).arg(a.nX).arg(a.nY); };

    QString strHtml = ReportSectionBegin(tr("Video"));
    strHtml += ReportSubTitle(tr("Video - INPUT"));
    const bool bInAspect = !aspect.aspect.IsAutomatic();
    strHtml += ReportRow(
        tr("Aspect ratio:"),
        ratio(bInAspect, bInAspect ? aspect.aspect : (signal.IsLocked() ? signal.aspect : KtAspectRatio{})));
    const bool bInColour = colour.nColorFormat != KTCAP_COLOR_FORMAT_AUTO;
    strHtml += ReportRow(tr("Color format:"),
                         prefix(bInColour) +
                             GetColorFormatName(bInColour ? colour.nColorFormat : signal.nColorFormat));
    const bool bInQuant = quant.nQuantization != KTCAP_QUANTIZATION_AUTO;
    strHtml += ReportRow(tr("Quantization:"),
                         prefix(bInQuant) +
                             GetQuantizationName(bInQuant ? quant.nQuantization : signal.nQuantization));

    strHtml += ReportSubTitle(tr("Video - CAPTURE"));
    strHtml += ReportRow(tr("Capture format:"), GetConnectionFormatText(connection));
    const bool bCapAspect = !p.aspect.IsAutomatic();
    strHtml += ReportRow(
        tr("Aspect ratio:"),
        ratio(bCapAspect,
              bCapAspect ? p.aspect : (connection.IsConnected() ? connection.aspect : KtAspectRatio{})));
    const bool bCrop = p.s16CropLeft || p.s16CropTop || p.s16CropRight || p.s16CropBottom;
    int nRight = p.s16CropRight;
    int nBottom = p.s16CropBottom;
    if (!bCrop)
    {
        nRight = signal.IsLocked() ? static_cast<int16_t>(signal.nActiveWidth) : 0;
        nBottom = signal.IsLocked() ? static_cast<int16_t>(signal.nActiveHeight) : 0;
    }
    strHtml += ReportRow(tr("Crop input:"), QStringLiteral("%1%2, %3 - %4, %5")
                                                .arg(prefix(bCrop))
                                                .arg(bCrop ? p.s16CropLeft : 0)
                                                .arg(bCrop ? p.s16CropTop : 0)
                                                .arg(nRight)
                                                .arg(nBottom));
    auto colourValue = [&](int32_t nCode, int32_t nConnection, int32_t nSignal, QString (*name)(int32_t))
    {
        if (nCode != 0)
            return prefix(true) + name(nCode);
        return name(connection.IsConnected() ? nConnection : nSignal);
    };
    strHtml +=
        ReportRow(tr("Color format:"), colourValue(p.nColorFormat, connection.nColorFormat,
                                                   signal.nColorFormat, &WTabPageVideo::GetColorFormatName));
    strHtml += ReportRow(tr("Quantization:"),
                         colourValue(p.nQuantization, connection.nQuantization, signal.nQuantization,
                                     &WTabPageVideo::GetQuantizationName));
    strHtml +=
        ReportRow(tr("Saturation:"), colourValue(p.nSaturation, connection.nSaturation, signal.nSaturation,
                                                 &WTabPageVideo::GetSaturationName));
    strHtml += ReportRow(tr("Deinterlace:"), GetDeinterlaceName(p.nDeinterlace));
    strHtml += ReportRow(tr("AR conversion:"), GetArConversionName(p.nArConversion));
    strHtml += ReportRow(tr("Flip:"), p.IsFlipped() ? tr("True") : tr("False"));
    strHtml += ReportRow(tr("Mirror:"), p.IsMirrored() ? tr("True") : tr("False"));
    strHtml += ReportSectionEnd();
    return strHtml;
}
