/*
 * Shows the capture settings of the current device and writes the user's changes back to one
 * device report, the video process settings. The constructor creates the controls, fills two
 * tables that tie controls to report fields, lays out the grid and connects the signals last.
 * Reload and ShowConnection carry readings from the device to the controls, while the click, spin
 * and list handlers carry changes the other way through m_writer. Each handler passes a device
 * step and an outcome step, and where the second needs data from the first they share it through a
 * shared_ptr. A change that is not taken ends in a fresh read and a Reload. ReportRows builds its
 * HTML from the structures it is given, without the widgets.
 */
#include "pages/wvideocapturepanel.h"

#include "core/ccurrentdevice.h"
#include "core/changelevel.h"
#include "core/framegatedevice.h"
#include "core/framegatepresenter.h"
#include "editors/writeoutcome.h"
#include "pages/guithreadhop.h"
#include "pages/reporthtml.h"
#include "pages/videopanelcontrols.h"
#include "pages/videoreadings.h"
#include "pages/videosettingnames.h"
#include "protocol/kt_signal_status.h"
#include "widgets/qwrappercheckbox.h"
#include "widgets/qwrapperspinbox.h"
#include "widgets/wcheckbox.h"
#include "widgets/wcombobox.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace
{
// The smallest width and height a single corner edit may leave the crop rectangle.
constexpr int kMinCropSize = 128;
// Crop corners are int16 in the device's report: the spin boxes never go beyond.
constexpr int kCropLimit = std::numeric_limits<int16_t>::max();

// Gives the corner by number so that loops and handlers can share one code path. nCorner must be 0
// to 3, as it is not checked, and the pointer leads into p, so it is good only as long as p is.
int16_t* CropCorner(VideoProcessSettings& p, int nCorner)
{
    // The order left, top, right, bottom is shared by the spin box arrays, the write names and the
    // saved corner values of this panel. Change it in all of them or in none.
    int16_t* corners[] = {&p.s16CropLeft, &p.s16CropTop, &p.s16CropRight, &p.s16CropBottom};
    return corners[nCorner];
}

// The crop rule: one corner moved to nValue must leave the rectangle at least
// kMinCropSize wide and high, and inside the report's int16.
bool CropCornerAccepted(const VideoProcessSettings& p, int nCorner, int nValue)
{
    // The corners are copied as int, so a value beyond int16 is still compared at its full size
    // before anything is narrowed.
    int corners[] = {p.s16CropLeft, p.s16CropTop, p.s16CropRight, p.s16CropBottom};
    corners[nCorner] = nValue;
    // With a rectangle of 0, 0 - 1920, 1080, a left corner of 1792 leaves 128 and is accepted,
    // while 1793 leaves 127 and is refused. A right corner dragged left of the left one gives a
    // negative width and is refused by the same test.
    return corners[2] - corners[0] >= kMinCropSize && corners[3] - corners[1] >= kMinCropSize &&
           nValue <= kCropLimit;
}

// What an automatic capture aspect ratio shows: the connection's while connected, else 16:9.
KtAspectRatio ShownCaptureAspect(const ConnectionFormat& connection)
{
    // Shared by the full reload, the connection refresh, the unchecked aspect box and the report,
    // so an automatic ratio reads the same in each.
    return connection.IsConnected() ? connection.aspect : KtAspectRatio{16, 9};
}
// One spin box's write: reads the video process settings, lets edit() change them and
// writes them back when it did. True when the device holds what was asked, written or
// already so; a failed read or write is false and nothing more is sent.
bool WriteVideoProcess(FramegateDevice& device, bool& bWritten,
                       const std::function<bool(VideoProcessSettings&)>& edit)
{
    // The two flags tell apart the reasons for a false from UpdateReport: bRead stays false when
    // the report never reached edit(), and bWanted is false when edit() asked for no write.
    bool bRead = false;
    bool bWanted = false;
    // Returning false from the callback stops the write. edit() works on the report just read, so
    // the fields it leaves alone go back with the values the device had.
    bWritten = device.UpdateReport<VideoProcessSettings>(KTCAP_HID_VIDEO_PROCESS_SETTINGS,
                                                         [&](VideoProcessSettings& p)
                                                         {
                                                             bRead = true;
                                                             bWanted = edit(p);
                                                             return bWanted;
                                                         });
    // A value the device already holds gives bRead true and bWanted false, which is success with
    // bWritten false. A failed write gives bWanted true and bWritten false, so the result is
    // false, as it is after a failed read.
    return bWritten || (bRead && !bWanted);
}
} // namespace

// The grid is created here so that one pointer can reach both the base class and Build through the
// private constructor.
WVideoCapturePanel::WVideoCapturePanel(QWidget* pParent) : WVideoCapturePanel(new QGridLayout, pParent) {}

WVideoCapturePanel::WVideoCapturePanel(QGridLayout* pGrid, QWidget* pParent)
    : QColorPieceWidget(QCoreApplication::translate("WTabPageVideo", "CAPTURE"), pGrid, pParent),
      m_writer(g_presenter)
{
    // The order matters: Build and Connect use the pointers and tables MakeControls fills.
    // Connecting last also keeps the starting values of the controls from reaching the handlers
    // and being written to the device.
    MakeControls();
    Build(pGrid);
    Connect();
}

void WVideoCapturePanel::MakeControls()
{
    Controls& c = m_c;
    // This text is a placeholder that stays until a device is read by Reload or ShowConnection.
    c.pCaptureFormat = MakeVideoLabel(QStringLiteral("1920x1080p 60.00 fps"), 0, this);
    c.pCaptureFormat->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    c.pCaptureFormat->setTextFormat(Qt::PlainText);
    c.pCapAspect =
        MakeVideoOverrideBox(QCoreApplication::translate("WTabPageVideo", "Aspect ratio : "), this);
    // These limits and values only serve until ShowAspect and ShowCrop set those of the device.
    c.pCapAspectX = MakeVideoSpin(100, 1, 2048, 16, this);
    c.pCapAspectY = MakeVideoSpin(100, 1, 2048, 9, this);
    c.pCrop = MakeVideoOverrideBox(QCoreApplication::translate("WTabPageVideo", "Crop input : "), this);
    c.pCropLeft = MakeVideoSpin(76, 0, 2048, 0, this);
    c.pCropTop = MakeVideoSpin(76, 0, 2048, 0, this);
    c.pCropRight = MakeVideoSpin(76, 0, 2048, 1920, this);
    c.pCropBottom = MakeVideoSpin(76, 0, 2048, 1080, this);
    c.pCapColor = MakeVideoOverrideBox(QCoreApplication::translate("WTabPageVideo", "Color format : "), this);
    c.pCapColorList = MakeVideoList(VideoSettingNames::ColorFormatItems(), this);
    c.pCapQuant = MakeVideoOverrideBox(QCoreApplication::translate("WTabPageVideo", "Quantization : "), this);
    c.pCapQuantList = MakeVideoList(VideoSettingNames::QuantizationItems(), this);
    c.pCapSat = MakeVideoOverrideBox(QCoreApplication::translate("WTabPageVideo", "Saturation : "), this);
    c.pCapSatList = MakeVideoList(VideoSettingNames::SaturationItems(), this);
    c.pDeinterlace = MakeVideoList(VideoSettingNames::DeinterlaceItems(), this);
    c.pArConversion = MakeVideoList(VideoSettingNames::ArConversionItems(), this);
    c.pFlip = MakeVideoEffectBox(QCoreApplication::translate("WTabPageVideo", "Flip"), this);
    c.pMirror = MakeVideoEffectBox(QCoreApplication::translate("WTabPageVideo", "Mirror"), this);

    // A colour row ties an override box and its list to the same setting in three places: the
    // process settings, the connection and the signal. After them come the function that turns a
    // code into a list index, the last valid code and the word used in the write's name. In these
    // rows code 0 means automatic and the list items start at code 1.
    m_colourRows[0] = {c.pCapColor,
                       c.pCapColorList,
                       &VideoProcessSettings::nColorFormat,
                       &ConnectionFormat::nColorFormat,
                       &VideoSignalStatus::nColorFormat,
                       &VideoSettingNames::ColorFormatIndex,
                       KTCAP_COLOR_FORMAT_YUV_BT2020,
                       "colour"};
    m_colourRows[1] = {c.pCapQuant,
                       c.pCapQuantList,
                       &VideoProcessSettings::nQuantization,
                       &ConnectionFormat::nQuantization,
                       &VideoSignalStatus::nQuantization,
                       &VideoSettingNames::QuantizationIndex,
                       KTCAP_QUANTIZATION_LIMITED,
                       "quantization"};
    m_colourRows[2] = {c.pCapSat,
                       c.pCapSatList,
                       &VideoProcessSettings::nSaturation,
                       &ConnectionFormat::nSaturation,
                       &VideoSignalStatus::nSaturation,
                       &VideoSettingNames::SaturationIndex,
                       KTCAP_SATURATION_EXTENDED_GAMUT,
                       "saturation"};
    // A list field holds the list, the report field, the last valid index, the code of index 0 and
    // the write's name. The colour list with 3 and 1 covers indexes 0 to 3 as codes 1 to 4; the
    // deinterlace list with 3 and 0 sends its index unchanged.
    m_listFields[0] = {c.pCapColorList, &VideoProcessSettings::nColorFormat, 3, 1, "capture colour list"};
    m_listFields[1] = {c.pCapQuantList, &VideoProcessSettings::nQuantization, 1, 1,
                       "capture quantization list"};
    m_listFields[2] = {c.pCapSatList, &VideoProcessSettings::nSaturation, 2, 1, "capture saturation list"};
    m_listFields[3] = {c.pDeinterlace, &VideoProcessSettings::nDeinterlace, 3, 0, "deinterlace list"};
    m_listFields[4] = {c.pArConversion, &VideoProcessSettings::nArConversion, 2, 0, "aspect conversion list"};
}

void WVideoCapturePanel::Build(QGridLayout* pGrid)
{
    const Controls& c = m_c;
    // The caption is translated when it is made. The callers wrap their literals in
    // QT_TRANSLATE_NOOP because the translation tools cannot find a text that reaches translate()
    // as a variable.
    auto caption = [this](const char* pszText)
    { return MakeVideoLabel(QCoreApplication::translate("WTabPageVideo", pszText), 136, this); };
    auto separator = [this](const char* pszText, int nWidth)
    { return MakeVideoSeparator(QString::fromLatin1(pszText), nWidth, this); };
    // The row number moves on with the cell in column 1, so the cell in column 0 must be added
    // first to land in the same row.
    int r = 0;
    pGrid->addWidget(caption(QT_TRANSLATE_NOOP("WTabPageVideo", "Capture format : ")), r, 0);
    pGrid->addWidget(c.pCaptureFormat, r++, 1);
    pGrid->addWidget(c.pCapAspect, r, 0);
    pGrid->addLayout(MakeVideoRow({c.pCapAspectX, separator(":", 20), c.pCapAspectY}), r++, 1);
    pGrid->addWidget(c.pCrop, r, 0);
    pGrid->addLayout(MakeVideoRow({c.pCropLeft, separator(",", 16), c.pCropTop, separator("-", 20),
                                   c.pCropRight, separator(",", 16), c.pCropBottom}),
                     r++, 1);
    for (const ColourRow& row : m_colourRows)
    {
        pGrid->addWidget(row.pBox, r, 0);
        pGrid->addLayout(MakeVideoRow({row.pList}), r++, 1);
    }
    pGrid->addWidget(caption(QT_TRANSLATE_NOOP("WTabPageVideo", "Deinterlace : ")), r, 0);
    pGrid->addLayout(MakeVideoRow({c.pDeinterlace}), r++, 1);
    pGrid->addWidget(caption(QT_TRANSLATE_NOOP("WTabPageVideo", "AR conversion : ")), r, 0);
    pGrid->addLayout(MakeVideoRow({c.pArConversion}), r++, 1);
    pGrid->addWidget(caption(QT_TRANSLATE_NOOP("WTabPageVideo", "Specific effect : ")), r, 0);
    pGrid->addLayout(MakeVideoRow({c.pFlip, c.pMirror}), r++, 1);
    SetVideoGridSpacing(pGrid);
}

void WVideoCapturePanel::Connect()
{
    const Controls& c = m_c;
    connect(c.pCapAspect, &QWrapperCheckBox::clicked, this, &WVideoCapturePanel::OnAspectClicked);
    connect(c.pCrop, &QWrapperCheckBox::clicked, this, &WVideoCapturePanel::OnCropClicked);
    // The handler keeps a reference to the table entry, not a copy. That holds because
    // m_colourRows is a member and its entries stay in place for the life of the panel.
    for (const ColourRow& row : m_colourRows)
        connect(row.pBox, &QWrapperCheckBox::clicked, this, [this, &row] { OnColourClicked(row); });
    // The name is kept as a bare pointer until the write's outcome arrives, so it must be a string
    // literal or something else that lives as long.
    connect(c.pFlip, &QWrapperCheckBox::clicked, this,
            [this] { OnEffectClicked(m_c.pFlip, KTCAP_VIDEO_PROCESS_FLIP, "flip"); });
    connect(c.pMirror, &QWrapperCheckBox::clicked, this,
            [this] { OnEffectClicked(m_c.pMirror, KTCAP_VIDEO_PROCESS_MIRROR, "mirror"); });
    // Passes a spin box's mouse press and release on as the panel's own signals, so a listener
    // need not know the single boxes.
    auto spinSignals = [this](QWrapperSpinBox* pSpin)
    {
        connect(pSpin, &QWrapperSpinBox::sigSpinMousePress, this, &WVideoCapturePanel::sigSpinMousePress);
        connect(pSpin, &QWrapperSpinBox::sigSpinMouseRelease, this, &WVideoCapturePanel::sigSpinMouseRelease);
    };
    for (const bool bX : {true, false})
    {
        QWrapperSpinBox* pSpin = bX ? c.pCapAspectX : c.pCapAspectY;
        // valueChanged also fires when code sets the value, not only when the user does. Code that
        // corrects a box must block its signals, or it starts another write.
        connect(pSpin, QOverload<int>::of(&QSpinBox::valueChanged), this,
                [this, bX](int nValue) { OnAspectSpinChanged(bX, nValue); });
        spinSignals(pSpin);
    }
    QWrapperSpinBox* crop[] = {c.pCropLeft, c.pCropTop, c.pCropRight, c.pCropBottom};
    // The corner number is captured by value and has to match the order CropCorner uses.
    for (int nCorner = 0; nCorner < 4; ++nCorner)
    {
        connect(crop[nCorner], QOverload<int>::of(&QSpinBox::valueChanged), this,
                [this, nCorner](int nValue) { OnCropSpinChanged(nCorner, nValue); });
        spinSignals(crop[nCorner]);
    }
    // As with the colour rows, the lambda refers to the entry in m_listFields, which must not be
    // moved or rebuilt while the connections exist.
    for (const ListField& field : m_listFields)
        connect(field.pList, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [this, &field](int nIndex) { OnListChanged(field, nIndex); });
}

// Follows the grid from top to bottom and from left to right. For an override or effect box it
// gives the inner check box, not the wrapper around it. A control added to the grid needs its
// place here too.
QList<QWidget*> WVideoCapturePanel::FocusOrder() const
{
    const Controls& c = m_c;
    return {c.pCapAspect->GetCheckBox(),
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
            c.pMirror->GetCheckBox()};
}

// Refreshes every control from one set of readings, so the rows agree with each other. Without a
// current device the controls keep what they show.
void WVideoCapturePanel::Reload()
{
    CCurrentDevice pDevice;
    if (!pDevice)
        return;
    const VideoReadings r = ReadVideoReadings(*pDevice);
    m_c.pCaptureFormat->setText(VideoSettingNames::ConnectionFormatText(r.connection));
    ShowAspect(r);
    ShowCrop(r);

    const VideoProcessSettings& p = r.process;
    for (const ColourRow& row : m_colourRows)
    {
        // Code 0 is automatic: the box is off and the list shows what the connection or signal
        // supplies. Any other code is an override whose list index is one less, so code 3 shows
        // item 2. A code outside 1 to nLastCode shows item 0, with the box still on.
        const int32_t nCode = p.*row.pField;
        if (nCode == 0)
            ShowVideoOverride(
                row.pBox, row.pList, false,
                row.index(r.CaptureSource(r.connection.*row.pConnection, r.signal.*row.pSignal, false)));
        else
            ShowVideoOverride(row.pBox, row.pList, true,
                              nCode >= 1 && nCode <= row.nLastCode ? nCode - 1 : 0);
    }
    // These two lists have no override box and their codes equal their indexes, so the code is
    // used directly. A code outside the known range shows item 0 instead of an index the list
    // lacks.
    ShowVideoListIndex(m_c.pDeinterlace, p.nDeinterlace >= KTCAP_DEINTERLACE_WEAVE &&
                                                 p.nDeinterlace <= KTCAP_DEINTERLACE_BOTTOM_FIELD
                                             ? p.nDeinterlace
                                             : 0);
    ShowVideoListIndex(m_c.pArConversion, p.nArConversion >= KTCAP_AR_CONVERSION_IGNORE &&
                                                  p.nArConversion <= KTCAP_AR_CONVERSION_PADDING
                                              ? p.nArConversion
                                              : 0);
    ShowVideoBox(m_c.pFlip, p.IsFlipped());
    ShowVideoBox(m_c.pMirror, p.IsMirrored());
}

// Shows the device's own ratio when one is set, and otherwise the ratio of the connection with the
// spin boxes disabled. The upper limits come from the capture size in the device's capabilities.
void WVideoCapturePanel::ShowAspect(const VideoReadings& r)
{
    const VideoProcessSettings& p = r.process;
    const bool bAspectOn = !p.aspect.IsAutomatic();
    const KtAspectRatio aspect = bAspectOn ? p.aspect : ShownCaptureAspect(r.connection);
    ShowVideoBox(m_c.pCapAspect, bAspectOn);
    ShowVideoSpin(m_c.pCapAspectX, 1, VideoCapOr(r.bCaps, r.caps.u16MaxCaptureWidth), bAspectOn, aspect.nX);
    ShowVideoSpin(m_c.pCapAspectY, 1, VideoCapOr(r.bCaps, r.caps.u16MaxCaptureHeight), bAspectOn, aspect.nY);
}

// Shows the crop rectangle, or with the crop off the area that is captured without one.
void WVideoCapturePanel::ShowCrop(const VideoReadings& r)
{
    const VideoProcessSettings& p = r.process;
    const bool bCropOn = p.IsCropOn();
    // With the crop off and a locked 1920x1080 signal, right and bottom show 1920 and 1080.
    // Without a lock they show the largest input the device reports.
    const int nRight =
        bCropOn ? p.s16CropRight : (r.signal.IsLocked() ? r.signal.nActiveWidth : r.caps.u16MaxInputWidth);
    const int nBottom =
        bCropOn ? p.s16CropBottom : (r.signal.IsLocked() ? r.signal.nActiveHeight : r.caps.u16MaxInputHeight);
    // The cap keeps each value a user can enter within int16, so the casts in the crop handlers
    // lose nothing. A reported width of 40000 would give a limit of 32767.
    const int nMaxX = std::min(VideoCapOr(r.bCaps, r.caps.u16MaxInputWidth), kCropLimit);
    const int nMaxY = std::min(VideoCapOr(r.bCaps, r.caps.u16MaxInputHeight), kCropLimit);
    ShowVideoBox(m_c.pCrop, bCropOn);
    ShowVideoSpin(m_c.pCropLeft, 0, nMaxX, bCropOn, p.s16CropLeft);
    ShowVideoSpin(m_c.pCropTop, 0, nMaxY, bCropOn, p.s16CropTop);
    ShowVideoSpin(m_c.pCropRight, 0, nMaxX, bCropOn, nRight);
    ShowVideoSpin(m_c.pCropBottom, 0, nMaxY, bCropOn, nBottom);
}

// Refreshes only what follows the connection: the format text and the controls of settings left
// automatic. Overrides, crop, effects and the two processing lists are left alone, so this does
// not disturb values the user has set.
void WVideoCapturePanel::ShowConnection()
{
    CCurrentDevice pDevice;
    if (!pDevice)
        return;
    const VideoReadings r = ReadVideoReadings(*pDevice);
    m_c.pCaptureFormat->setText(VideoSettingNames::ConnectionFormatText(r.connection));
    // The state of the box on screen decides here, not the process settings just read. The spin
    // boxes keep their present maximum, since only the value depends on the connection.
    if (!m_c.pCapAspect->IsChecked())
    {
        const KtAspectRatio shown = ShownCaptureAspect(r.connection);
        ShowVideoSpin(m_c.pCapAspectX, 1, m_c.pCapAspectX->maximum(), false, shown.nX);
        ShowVideoSpin(m_c.pCapAspectY, 1, m_c.pCapAspectY->maximum(), false, shown.nY);
    }
    // A checked row shows the user's override, which a new connection does not change.
    for (const ColourRow& row : m_colourRows)
        if (!row.pBox->IsChecked())
            ShowVideoListIndex(row.pList, row.index(r.CaptureSource(r.connection.*row.pConnection,
                                                                    r.signal.*row.pSignal, true)));
}

// bChecked is the state the user asked for, so its opposite is the state before the click.
void WVideoCapturePanel::TakeBack(QWrapperCheckBox* pBox, bool bChecked)
{
    // Not taken, or not known to be: the box shows what the device said last until it
    // is read again.
    ShowVideoBox(pBox, !bChecked);
    ReadAgain();
}

// Reload runs as the callback of ReadForPage, so the controls change only once that read has
// called back.
void WVideoCapturePanel::ReadAgain()
{
    ReadForPage(this, [this] { Reload(); });
}

// Sets or drops the aspect override. The spin boxes are enabled or disabled only after the device
// has taken the write, so until then they stay as they were.
void WVideoCapturePanel::OnAspectClicked()
{
    const bool bChecked = m_c.pCapAspect->IsChecked();
    // The values are taken from the widgets here and the device step gets a plain copy, so it does
    // not touch the widgets. Unchecking sends a default ratio in place of the displayed numbers.
    const KtAspectRatio aspect =
        bChecked ? KtAspectRatio{m_c.pCapAspectX->value(), m_c.pCapAspectY->value()} : KtAspectRatio{};
    // Both lambdas own the readings, because this handler may have returned by the time either of
    // them runs.
    auto pRead = std::make_shared<VideoReadings>();
    m_writer.Write(
        "video.capture aspect",
        [aspect, pRead](FramegateDevice& device)
        {
            *pRead = ReadVideoReadings(device, false);
            // Changes the aspect field alone; the rest of the report is written back as read. The
            // readings were taken just before, so they describe the device ahead of this change.
            return device.UpdateReport<VideoProcessSettings>(
                KTCAP_HID_VIDEO_PROCESS_SETTINGS, [aspect](VideoProcessSettings& p) { p.aspect = aspect; });
        },
        [this, bChecked, pRead](CDeviceWriter::Outcome outcome)
        {
            // A true result means the change did not go through and the box must go back. The
            // check for Done after it ends the remaining outcomes without touching the controls.
            if (TakeWriteOutcome(this, outcome, ChangeLevel::Immediate, "the capture aspect ratio"))
                return TakeBack(m_c.pCapAspect, bChecked);
            if (outcome != CDeviceWriter::Outcome::Done)
                return;
            if (!bChecked)
            {
                // With the override gone the boxes must stop showing its numbers. The connection's
                // ratio comes from the readings already taken, which saves another read.
                const KtAspectRatio shown = ShownCaptureAspect(pRead->connection);
                ShowVideoSpin(m_c.pCapAspectX, 1, m_c.pCapAspectX->maximum(), false, shown.nX);
                ShowVideoSpin(m_c.pCapAspectY, 1, m_c.pCapAspectY->maximum(), false, shown.nY);
            }
            m_c.pCapAspectX->setEnabled(bChecked);
            m_c.pCapAspectY->setEnabled(bChecked);
        });
}

// Works like the aspect box, but writes the four corners together, so the device is not left with
// a rectangle that is half old and half new.
void WVideoCapturePanel::OnCropClicked()
{
    const bool bChecked = m_c.pCrop->IsChecked();
    std::array<int16_t, 4> corners{};
    QWrapperSpinBox* spins[] = {m_c.pCropLeft, m_c.pCropTop, m_c.pCropRight, m_c.pCropBottom};
    // Four zeros turn the crop off. The narrowing is exact because the spin boxes never go beyond
    // the int16 limit.
    for (int i = 0; i < 4; ++i)
        corners[static_cast<size_t>(i)] = static_cast<int16_t>(bChecked ? spins[i]->value() : 0);
    auto pRead = std::make_shared<VideoReadings>();
    m_writer.Write(
        "video.crop",
        [corners, pRead](FramegateDevice& device)
        {
            *pRead = ReadVideoReadings(device, false);
            return device.UpdateReport<VideoProcessSettings>(KTCAP_HID_VIDEO_PROCESS_SETTINGS,
                                                             [&corners](VideoProcessSettings& p)
                                                             {
                                                                 for (int i = 0; i < 4; ++i)
                                                                     *CropCorner(p, i) =
                                                                         corners[static_cast<size_t>(i)];
                                                             });
        },
        [this, bChecked, pRead](CDeviceWriter::Outcome outcome)
        {
            if (TakeWriteOutcome(this, outcome, ChangeLevel::Immediate, "the crop rectangle"))
                return TakeBack(m_c.pCrop, bChecked);
            if (outcome != CDeviceWriter::Outcome::Done)
                return;
            QWrapperSpinBox* spins[] = {m_c.pCropLeft, m_c.pCropTop, m_c.pCropRight, m_c.pCropBottom};
            if (!bChecked)
            {
                // Automatic: the whole active picture of a locked signal, else the largest input.
                const VideoReadings& r = *pRead;
                // This is the rule ShowCrop applies when the crop is off; the two must stay alike,
                // or the numbers would change at the next Reload.
                const bool bLocked = r.signal.IsLocked();
                const int nRight = bLocked ? r.signal.nActiveWidth : r.caps.u16MaxInputWidth;
                const int nBottom = bLocked ? r.signal.nActiveHeight : r.caps.u16MaxInputHeight;
                const int shown[] = {0, 0, nRight, nBottom};
                for (int i = 0; i < 4; ++i)
                    ShowVideoSpin(spins[i], spins[i]->minimum(), spins[i]->maximum(), false, shown[i]);
            }
            // Corner edits become possible only once the device holds the override.
            for (QWrapperSpinBox* pSpin : spins)
                pSpin->setEnabled(bChecked);
        });
}

// Serves the three colour rows; the row supplies the controls, the report field and the name of
// the write.
void WVideoCapturePanel::OnColourClicked(const ColourRow& row)
{
    const bool bChecked = row.pBox->IsChecked();
    // The list starts at code 1, so item 2 is written as code 3. Unchecking writes 0, which hands
    // the setting back to the connection or signal.
    const int32_t nCode = bChecked ? row.pList->currentIndex() + 1 : 0;
    // A copy of the member pointer is all the device step needs, which keeps the row and its
    // widgets out of it.
    int32_t VideoProcessSettings::*pField = row.pField;
    auto pRead = std::make_shared<VideoReadings>();
    m_writer.Write(
        std::string("video.capture ") + row.pszWhat + " box",
        [pField, nCode, pRead](FramegateDevice& device)
        {
            *pRead = ReadVideoReadings(device, false);
            return device.UpdateReport<VideoProcessSettings>(KTCAP_HID_VIDEO_PROCESS_SETTINGS,
                                                             [pField, nCode](VideoProcessSettings& p)
                                                             { p.*pField = nCode; });
        },
        [this, &row, bChecked, pRead](CDeviceWriter::Outcome outcome)
        {
            if (TakeWriteOutcome(this, outcome, ChangeLevel::Immediate, "a capture colour setting"))
                return TakeBack(row.pBox, bChecked);
            if (outcome != CDeviceWriter::Outcome::Done)
                return;
            // After unchecking, the list shows the value now in force, found from the readings
            // taken before the write. After checking, it already shows the value that was sent.
            const VideoReadings& r = *pRead;
            if (!bChecked)
                ShowVideoListIndex(row.pList, row.index(r.CaptureSource(r.connection.*row.pConnection,
                                                                        r.signal.*row.pSignal, true)));
            row.pList->setEnabled(bChecked);
        });
}

// Sets or clears one bit of the flags for the flip and mirror boxes. Success needs no further
// step, because the click has already put the box in its new state.
void WVideoCapturePanel::OnEffectClicked(QWrapperCheckBox* pBox, uint32_t u32Bit, const char* pszWhat)
{
    const bool bChecked = pBox->IsChecked();
    m_writer.Write(
        pszWhat,
        [bChecked, u32Bit](FramegateDevice& device)
        {
            // Read as every override of the panel reads before its change.
            (void)ReadVideoReadings(device, false);
            // The bit is changed in the flags read from the device, not in a copy held here, so
            // the other bits survive. For example, flags 1 with bit 2 set become 3, and clearing
            // bit 2 gives 1 again.
            return device.UpdateReport<VideoProcessSettings>(
                KTCAP_HID_VIDEO_PROCESS_SETTINGS, [bChecked, u32Bit](VideoProcessSettings& p)
                { p.u32Flags = bChecked ? (p.u32Flags | u32Bit) : (p.u32Flags & ~u32Bit); });
        },
        [this, pBox, bChecked, pszWhat](CDeviceWriter::Outcome outcome)
        {
            if (!TakeWriteOutcome(this, outcome, ChangeLevel::Immediate, pszWhat))
                return;
            // Not taken, or not known to be: the box shows what the device said last
            // until it is read again.
            ShowVideoBox(pBox, !bChecked);
            ReadAgain();
        });
}

// Writes one side of the ratio and leaves the other as the device has it. The result object
// carries back whether anything was really written.
void WVideoCapturePanel::OnAspectSpinChanged(bool bX, int nValue)
{
    auto pResult = std::make_shared<SpinResult>();
    m_writer.Write(
        bX ? "video.capture aspect x" : "video.capture aspect y",
        [bX, nValue, pResult](FramegateDevice& device)
        {
            return WriteVideoProcess(device, pResult->bWritten,
                                     [&](VideoProcessSettings& p)
                                     {
                                         int32_t& nField = bX ? p.aspect.nX : p.aspect.nY;
                                         // Refuses a value below 1 and skips one the device
                                         // already holds. Either way WriteVideoProcess reports
                                         // success with bWritten false, and TakeSpinOutcome then
                                         // does nothing.
                                         if (nField == nValue || nValue < 1)
                                             return false;
                                         nField = nValue;
                                         return true;
                                     });
        },
        [this, pResult](CDeviceWriter::Outcome outcome)
        { TakeSpinOutcome(outcome, *pResult, "the capture aspect ratio"); });
}

// Writes one corner if the rectangle stays large enough, judged against the corners the device
// holds at that moment, not those on screen.
void WVideoCapturePanel::OnCropSpinChanged(int nCorner, int nValue)
{
    static const char* const kCorners[] = {"video.crop left", "video.crop top", "video.crop right",
                                           "video.crop bottom"};
    auto pResult = std::make_shared<SpinResult>();
    m_writer.Write(
        kCorners[nCorner],
        [nCorner, nValue, pResult](FramegateDevice& device)
        {
            return WriteVideoProcess(device, pResult->bWritten,
                                     [&](VideoProcessSettings& p)
                                     {
                                         int16_t* pCorner = CropCorner(p, nCorner);
                                         // On a refusal the device's present corner is kept for
                                         // the outcome step, and nothing is written. With 0, 0 -
                                         // 1920, 1080 on the device, a left corner of 1800 would
                                         // leave 120, so the box returns to 0.
                                         if (!CropCornerAccepted(p, nCorner, nValue))
                                         {
                                             pResult->nDeviceValue = *pCorner;
                                             return false;
                                         }
                                         // The comparison must come before the assignment, which
                                         // would make the two values equal.
                                         bool bWanted = *pCorner != nValue;
                                         *pCorner = static_cast<int16_t>(nValue);
                                         return bWanted;
                                     });
        },
        [this, nCorner, pResult](CDeviceWriter::Outcome outcome)
        {
            // A refusal also arrives as Done, because asking for no write counts as success. It is
            // known only by nDeviceValue being set, and must be handled before TakeSpinOutcome,
            // which would return and leave the refused number in the box.
            if (outcome == CDeviceWriter::Outcome::Done && pResult->nDeviceValue >= 0)
            {
                // The crop rule refused the value: the box goes back to the device's.
                QWrapperSpinBox* spins[] = {m_c.pCropLeft, m_c.pCropTop, m_c.pCropRight, m_c.pCropBottom};
                // Without the blocker, setValue would emit valueChanged and start a write for the
                // restored value.
                const QSignalBlocker block(spins[nCorner]);
                spins[nCorner]->setValue(pResult->nDeviceValue);
                return;
            }
            TakeSpinOutcome(outcome, *pResult, "the crop rectangle");
        });
}

// The common end of the aspect and crop spin writes.
void WVideoCapturePanel::TakeSpinOutcome(CDeviceWriter::Outcome outcome, const SpinResult& result,
                                         const char* pszWhat)
{
    // The device held the value already: nothing was written, nothing changed.
    if (outcome == CDeviceWriter::Outcome::Done && !result.bWritten)
        return;
    // The box may now show a number the device does not hold, and the old one is not known here,
    // so the device is read again.
    if (TakeWriteOutcome(this, outcome, ChangeLevel::Immediate, pszWhat))
        ReadAgain();
}

// Writes the chosen item of any of the five lists; the table entry says which field and which
// code.
void WVideoCapturePanel::OnListChanged(const ListField& field, int nIndex)
{
    // Qt reports index -1 when a list has no current item, and that must not become a code.
    if (nIndex < 0 || nIndex > field.nLast)
        return;
    // The colour list's index 3 with first code 1 gives 4, while the deinterlace list's index 0
    // gives 0.
    const int32_t nCode = nIndex + field.nFirstCode;
    int32_t VideoProcessSettings::*pField = field.pField;
    m_writer.Write(
        std::string("video.") + field.pszWhat,
        [pField, nCode](FramegateDevice& device)
        {
            return device.UpdateReport<VideoProcessSettings>(KTCAP_HID_VIDEO_PROCESS_SETTINGS,
                                                             [pField, nCode](VideoProcessSettings& p)
                                                             { p.*pField = nCode; });
        },
        [this](CDeviceWriter::Outcome outcome)
        {
            // The previous index is not kept, so a failed change is undone by reading the device,
            // not by setting the list back.
            if (TakeWriteOutcome(this, outcome, ChangeLevel::Immediate, "the capture processing"))
                ReadAgain();
        });
}

// Builds the CAPTURE part of the report. Rows that can be overridden start with "Set as " when
// they are, so a reader can tell a chosen value from an automatic one.
QString WVideoCapturePanel::ReportRows(const VideoSignalStatus& signal, const ConnectionFormat& connection,
                                       const VideoProcessSettings& p)
{
    const QString strSetAs = QCoreApplication::translate("WTabPageVideo", "Set as ");
    auto prefix = [&strSetAs](bool bSet) { return bSet ? strSetAs : QString(); };
    QString strHtml = ReportSubTitle(QCoreApplication::translate("WTabPageVideo", "Video - CAPTURE"));
    strHtml += ReportRow(QCoreApplication::translate("WTabPageVideo", "Capture format:"),
                         VideoSettingNames::ConnectionFormatText(connection));
    const bool bCapAspect = !p.aspect.IsAutomatic();
    // The report says what the window shows.
    const KtAspectRatio a = bCapAspect ? p.aspect : ShownCaptureAspect(connection);
    // An override of 4 by 3 reads "Set as 4 : 3", and an automatic ratio on a 16:9 connection
    // reads "16 : 9".
    strHtml += ReportRow(QCoreApplication::translate("WTabPageVideo", "Aspect ratio:"),
                         QStringLiteral("%1%2 : %3").arg(prefix(bCapAspect)).arg(a.nX).arg(a.nY));
    // One corner other than zero is enough to count as a crop, since a crop from the top left
    // still has left and top at 0.
    const bool bCrop = p.s16CropLeft || p.s16CropTop || p.s16CropRight || p.s16CropBottom;
    int nRight = p.s16CropRight;
    int nBottom = p.s16CropBottom;
    if (!bCrop)
    {
        // Without a crop, a locked 1920x1080 signal gives "0, 0 - 1920, 1080".
        nRight = signal.IsLocked() ? static_cast<int16_t>(signal.nActiveWidth) : 0;
        nBottom = signal.IsLocked() ? static_cast<int16_t>(signal.nActiveHeight) : 0;
    }
    strHtml += ReportRow(QCoreApplication::translate("WTabPageVideo", "Crop input:"),
                         QStringLiteral("%1%2, %3 - %4, %5")
                             .arg(prefix(bCrop))
                             .arg(bCrop ? p.s16CropLeft : 0)
                             .arg(bCrop ? p.s16CropTop : 0)
                             .arg(nRight)
                             .arg(nBottom));
    // Picks the value for a colour row: an override first, then the connection's while connected,
    // and the signal's otherwise. The name function is passed in because each setting has its own
    // set of codes.
    auto colourValue = [&](int32_t nCode, int32_t nConnection, int32_t nSignal, QString (*name)(int32_t))
    {
        if (nCode != 0)
            return prefix(true) + name(nCode);
        return name(connection.IsConnected() ? nConnection : nSignal);
    };
    strHtml += ReportRow(QCoreApplication::translate("WTabPageVideo", "Color format:"),
                         colourValue(p.nColorFormat, connection.nColorFormat, signal.nColorFormat,
                                     &VideoSettingNames::ColorFormatName));
    strHtml += ReportRow(QCoreApplication::translate("WTabPageVideo", "Quantization:"),
                         colourValue(p.nQuantization, connection.nQuantization, signal.nQuantization,
                                     &VideoSettingNames::QuantizationName));
    strHtml += ReportRow(QCoreApplication::translate("WTabPageVideo", "Saturation:"),
                         colourValue(p.nSaturation, connection.nSaturation, signal.nSaturation,
                                     &VideoSettingNames::SaturationName));
    strHtml += ReportRow(QCoreApplication::translate("WTabPageVideo", "Deinterlace:"),
                         VideoSettingNames::DeinterlaceName(p.nDeinterlace));
    strHtml += ReportRow(QCoreApplication::translate("WTabPageVideo", "AR conversion:"),
                         VideoSettingNames::ArConversionName(p.nArConversion));
    // Flip and mirror have no automatic state, so they read True or False without the prefix.
    auto trueFalse = [](bool bTrue)
    {
        return bTrue ? QCoreApplication::translate("WTabPageVideo", "True")
                     : QCoreApplication::translate("WTabPageVideo", "False");
    };
    strHtml += ReportRow(QCoreApplication::translate("WTabPageVideo", "Flip:"), trueFalse(p.IsFlipped()));
    strHtml += ReportRow(QCoreApplication::translate("WTabPageVideo", "Mirror:"), trueFalse(p.IsMirrored()));
    return strHtml;
}
