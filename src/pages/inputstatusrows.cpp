/*
 * Turns one reading of the video, audio and input-specific signal status into named rows, for the
 * Input page's tables or for its HTML report. VideoRows, AudioRows and SpecificRows build lists of
 * name index and value pairs, with a bReport flag where table and report differ. ToTable then
 * looks up the table names and sets the row count, while ToReport looks up the report names and
 * writes HTML. The indexes come from RowName and select texts in kRowNames, so the order of those
 * two must agree. No state is kept between calls.
 */
#include "pages/inputstatusrows.h"

#include <QCoreApplication>

#include "pages/reporthtml.h"
#include "pages/signalstatusnames.h"
#include "protocol/kt_report_input.h"
#include "protocol/kt_report_timing.h"
#include "protocol/kt_signal_status.h"

#include <algorithm>

namespace
{
// Every row name, as the table shows it and as the report writes it.
enum RowName
{
    // The order matters: a value is an index into kRowNames, and the Initial...Names functions
    // walk ranges of it. A row inserted here needs its texts at the same place there, and inside
    // one of those ranges it also joins a starting table. R_SIGNAL_STATUS serves the video, audio
    // and input-specific rows alike.
    R_SIGNAL_STATUS,
    R_RESOLUTION,
    R_ASPECT_RATIO,
    R_TOTAL_SCAN,
    R_ACTIVE_OFFSET,
    R_COLOR_FORMAT,
    R_QUANTIZATION,
    R_SATURATION,
    // The six rows from here to R_CHANNEL_STATUS are the whole starting audio table.
    R_AUDIO_FORMAT,
    // The pair rows must stay adjacent and ascending, since AudioRows adds the pair number to this
    // value: pair 2 gives R_CHANNEL_56.
    R_CHANNEL_12,
    R_CHANNEL_34,
    R_CHANNEL_56,
    R_CHANNEL_78,
    R_CHANNEL_STATUS,
    // From here to R_T_F1_V_BACK run the names the input-specific table starts with,
    // R_SUB_SAMPLING left out.
    R_MODE,
    R_HDCP,
    R_COLOR_DEPTH,
    R_PIXEL_ENCODING,
    R_VIC,
    R_IT_CONTENT,
    R_3D_FORMAT,
    R_3D_STRUCTURE,
    R_SUB_SAMPLING,
    R_T_SCANNING,
    R_T_FRAME_RATE,
    R_T_H_TOTAL,
    R_T_H_ACTIVE,
    R_T_H_FRONT,
    R_T_H_SYNC,
    R_T_H_BACK,
    // A vertical group holds total, active, front porch, sync width and back porch in this order.
    // AddHdmiRows reaches them by offset from the first, so R_T_F0_V_TOTAL + 3 must be
    // R_T_F0_V_SYNC.
    R_T_F0_V_TOTAL,
    R_T_F0_V_ACTIVE,
    R_T_F0_V_FRONT,
    R_T_F0_V_SYNC,
    R_T_F0_V_BACK,
    R_T_F1_V_TOTAL,
    R_T_F1_V_ACTIVE,
    R_T_F1_V_FRONT,
    R_T_F1_V_SYNC,
    R_T_F1_V_BACK,
    // The group without a field number: progressive HDMI fills all five rows, an analog signal the
    // last four.
    R_T_V_TOTAL,
    R_T_V_ACTIVE,
    R_T_V_FRONT,
    R_T_V_SYNC,
    R_T_V_BACK,
    // The rows from here on lie outside the starting ranges and appear only once a signal of a
    // matching input type is read.
    R_TYPE,
    R_SCANNING_FORMAT,
    R_SAMPLING_STRUCT,
    R_TV_STANDARD,
    R_FIELD_RATE,
    R_SYNC_TYPE,
    R_FRAME_RATE,
    R_VS_WIDTH,
    R_TOTAL_SCAN_LINES,
    R_T_TYPE,
    R_T_PIXEL_CLOCK,
    // Not a row but the count that sizes kRowNames, so it has to stay last.
    R_NAME_COUNT
};

// The two source texts of one row name. They are stored untranslated and looked up when a table or
// report is built.
struct RowNameTexts
{
    const char* szTable;
    // The colon makes this a translation key of its own, so a language needs an entry for both
    // forms.
    const char* szReport;
};

// Indexed by RowName. The compiler rejects too many entries, but a missing one leaves null texts
// at the end and a swapped one mislabels a row, neither with an error. QT_TRANSLATE_NOOP only
// marks the literals for the translation tools.
const RowNameTexts kRowNames[R_NAME_COUNT] = {
    {QT_TRANSLATE_NOOP("WTabPageInput", "Signal status"),
     QT_TRANSLATE_NOOP("WTabPageInput", "Signal status:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Resolution"), QT_TRANSLATE_NOOP("WTabPageInput", "Resolution:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Aspect ratio"), QT_TRANSLATE_NOOP("WTabPageInput", "Aspect ratio:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Total scan size"),
     QT_TRANSLATE_NOOP("WTabPageInput", "Total scan size:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Active area offset"),
     QT_TRANSLATE_NOOP("WTabPageInput", "Active area offset:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Color format"), QT_TRANSLATE_NOOP("WTabPageInput", "Color format:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Quantization range"),
     QT_TRANSLATE_NOOP("WTabPageInput", "Quantization range:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Saturation range"),
     QT_TRANSLATE_NOOP("WTabPageInput", "Saturation range:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Audio format"), QT_TRANSLATE_NOOP("WTabPageInput", "Audio format:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Channel 1 & 2"),
     QT_TRANSLATE_NOOP("WTabPageInput", "Channel 1 & 2:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Channel 3 & 4"),
     QT_TRANSLATE_NOOP("WTabPageInput", "Channel 3 & 4:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Channel 5 & 6"),
     QT_TRANSLATE_NOOP("WTabPageInput", "Channel 5 & 6:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Channel 7 & 8"),
     QT_TRANSLATE_NOOP("WTabPageInput", "Channel 7 & 8:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Channel status data"),
     QT_TRANSLATE_NOOP("WTabPageInput", "Channel status data:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Mode"), QT_TRANSLATE_NOOP("WTabPageInput", "Mode:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "HDCP encrypted"),
     QT_TRANSLATE_NOOP("WTabPageInput", "HDCP encrypted:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Color depth"), QT_TRANSLATE_NOOP("WTabPageInput", "Color depth:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Pixel encoding"),
     QT_TRANSLATE_NOOP("WTabPageInput", "Pixel encoding:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "VIC"), QT_TRANSLATE_NOOP("WTabPageInput", "VIC:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "IT content"), QT_TRANSLATE_NOOP("WTabPageInput", "IT content:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "3D format"), QT_TRANSLATE_NOOP("WTabPageInput", "3D format:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "3D structure"), QT_TRANSLATE_NOOP("WTabPageInput", "3D structure:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Sub sampling"), QT_TRANSLATE_NOOP("WTabPageInput", "Sub sampling:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Timing - scanning format"),
     QT_TRANSLATE_NOOP("WTabPageInput", "Timing - scanning format:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Timing - frame rate"),
     QT_TRANSLATE_NOOP("WTabPageInput", "Timing - frame rate:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Timing - H total"),
     QT_TRANSLATE_NOOP("WTabPageInput", "Timing - H total:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Timing - H active"),
     QT_TRANSLATE_NOOP("WTabPageInput", "Timing - H active:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Timing - H front porch"),
     QT_TRANSLATE_NOOP("WTabPageInput", "Timing - H front porch:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Timing - H sync width"),
     QT_TRANSLATE_NOOP("WTabPageInput", "Timing - H sync width:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Timing - H back porch"),
     QT_TRANSLATE_NOOP("WTabPageInput", "Timing - H back porch:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Timing - field 0 V total"),
     QT_TRANSLATE_NOOP("WTabPageInput", "Timing - field 0 V total:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Timing - field 0 V active"),
     QT_TRANSLATE_NOOP("WTabPageInput", "Timing - field 0 V active:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Timing - field 0 V front porch"),
     QT_TRANSLATE_NOOP("WTabPageInput", "Timing - field 0 V front porch:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Timing - field 0 V sync width"),
     QT_TRANSLATE_NOOP("WTabPageInput", "Timing - field 0 V sync width:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Timing - field 0 V back porch"),
     QT_TRANSLATE_NOOP("WTabPageInput", "Timing - field 0 V back porch:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Timing - field 1 V total"),
     QT_TRANSLATE_NOOP("WTabPageInput", "Timing - field 1 V total:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Timing - field 1 V active"),
     QT_TRANSLATE_NOOP("WTabPageInput", "Timing - field 1 V active:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Timing - field 1 V front porch"),
     QT_TRANSLATE_NOOP("WTabPageInput", "Timing - field 1 V front porch:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Timing - field 1 V sync width"),
     QT_TRANSLATE_NOOP("WTabPageInput", "Timing - field 1 V sync width:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Timing - field 1 V back porch"),
     QT_TRANSLATE_NOOP("WTabPageInput", "Timing - field 1 V back porch:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Timing - V total"),
     QT_TRANSLATE_NOOP("WTabPageInput", "Timing - V total:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Timing - V active"),
     QT_TRANSLATE_NOOP("WTabPageInput", "Timing - V active:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Timing - V front porch"),
     QT_TRANSLATE_NOOP("WTabPageInput", "Timing - V front porch:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Timing - V sync width"),
     QT_TRANSLATE_NOOP("WTabPageInput", "Timing - V sync width:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Timing - V back porch"),
     QT_TRANSLATE_NOOP("WTabPageInput", "Timing - V back porch:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Type"), QT_TRANSLATE_NOOP("WTabPageInput", "Type:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Scanning format"),
     QT_TRANSLATE_NOOP("WTabPageInput", "Scanning format:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Sampling struct"),
     QT_TRANSLATE_NOOP("WTabPageInput", "Sampling struct:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "TV Standard"), QT_TRANSLATE_NOOP("WTabPageInput", "TV Standard:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Field rate"), QT_TRANSLATE_NOOP("WTabPageInput", "Field rate:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Sync type"), QT_TRANSLATE_NOOP("WTabPageInput", "Sync type:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Frame rate"), QT_TRANSLATE_NOOP("WTabPageInput", "Frame rate:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "VS width"), QT_TRANSLATE_NOOP("WTabPageInput", "VS width:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Total scan lines"),
     QT_TRANSLATE_NOOP("WTabPageInput", "Total scan lines:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Timing - Type"),
     QT_TRANSLATE_NOOP("WTabPageInput", "Timing - Type:")},
    {QT_TRANSLATE_NOOP("WTabPageInput", "Timing - Pixel clock"),
     QT_TRANSLATE_NOOP("WTabPageInput", "Timing - Pixel clock:")},
};

// The table keeps at least this many rows for the input-specific status.
constexpr int kMinSpecificRows = 9;

// The table text of a row in the current language. nRow is not checked and must be a RowName below
// R_NAME_COUNT.
QString TableName(int nRow)
{
    // The lookup happens at each call, so names built after a change of translator come out in the
    // new language.
    return QCoreApplication::translate("WTabPageInput", kRowNames[nRow].szTable);
}

// A horizontal measure with its unit: 1920 gives "1920 Pixels". The number goes in after
// translation, so one key covers all values.
QString Pixels(uint16_t u16Value)
{
    return QCoreApplication::translate("WTabPageInput", "%1 Pixels").arg(u16Value);
}

// The vertical counterpart of Pixels: 1080 gives "1080 Lines".
QString Lines(uint16_t u16Value)
{
    return QCoreApplication::translate("WTabPageInput", "%1 Lines").arg(u16Value);
}

// "59.94 Hz", or "N/A" without a frame duration; bTranslate passes "%1 Hz" through the
// translator.
QString RateHz(uint32_t u32FrameDuration, uint32_t u32Factor, bool bTranslate)
{
    double dHz = 0;
    // dHz is used only after success; a failed conversion ends in "N/A" without a unit.
    if (!KtFrameRateHz(u32FrameDuration, u32Factor, dHz))
        return SignalStatusNames::NotAvailable();
    // Two decimals keep close rates apart, such as 59.94 and 60.00.
    const QString strRate = QString::number(dHz, 'f', 2);
    return bTranslate ? QCoreApplication::translate("WTabPageInput", "%1 Hz").arg(strRate)
                      : QStringLiteral("%1 Hz").arg(strRate);
}

// Names the sync type of an analog signal. bReport matters only for embedded sync, where table and
// report have separate texts; the short names are the same in both and are not translated.
QString SyncTypeName(const InputSpecificAnalog& analog, bool bReport)
{
    switch (analog.u8SyncType)
    {
    case KTCAP_SYNC_TYPE_SEPARATE:
        return QStringLiteral("HS_VS");
    case KTCAP_SYNC_TYPE_COMPOSITE:
        return QStringLiteral("CS");
    case KTCAP_SYNC_TYPE_EMBEDDED:
        // u8TriLevelSync is looked at for embedded sync alone; any value but 0 means tri level.
        if (bReport)
            return analog.u8TriLevelSync
                       ? QCoreApplication::translate("WTabPageInput", "Embendded sync - Tri Level")
                       : QCoreApplication::translate("WTabPageInput", "Embendded sync - Bi Level");
        return analog.u8TriLevelSync
                   ? QCoreApplication::translate("WTabPageInput", "Embedded sync - Tri Level")
                   : QCoreApplication::translate("WTabPageInput", "Embedded sync - Bi Level");
    // Matches when the value combines all three kinds. A combination of just two has no case and
    // falls to the default.
    case KTCAP_SYNC_TYPE_SEPARATE | KTCAP_SYNC_TYPE_COMPOSITE | KTCAP_SYNC_TYPE_EMBEDDED:
        return QStringLiteral("ALL");
    default:
        // The row is still added by AddAnalogRows, with an empty value.
        return QString();
    }
}

using RowList = std::vector<std::pair<int, QString>>;

// The rows of an HDMI signal: its mode and content, then its timing, by field when
// interlaced.
void AddHdmiRows(const InputSpecificHdmi& h, bool bReport, RowList& rows)
{
    // Decides the scanning text, the frame rate factor and whether one or two vertical groups
    // follow.
    const bool bInterlaced = h.u8Interlaced != 0;
    rows.emplace_back(R_MODE, SignalStatusNames::HdmiMode(h.u8Mode));
    rows.emplace_back(R_HDCP, SignalStatusNames::YesNo(h.u8Hdcp != 0));
    rows.emplace_back(R_COLOR_DEPTH,
                      QCoreApplication::translate("WTabPageInput", "%1 Bits").arg(h.u8ColorDepth));
    rows.emplace_back(R_PIXEL_ENCODING, SignalStatusNames::PixelEncoding(h.u32PixelEncoding));
    rows.emplace_back(R_VIC, QString::number(h.u8Vic));
    rows.emplace_back(R_IT_CONTENT, SignalStatusNames::TrueFalse(h.u8ItContent != 0));
    rows.emplace_back(R_3D_FORMAT, SignalStatusNames::TrueFalse(h.u8Is3D != 0));
    // The structure row needs the 3D flag, and the sub sampling row also needs the half
    // side-by-side structure; otherwise these rows are left out rather than shown empty. That is
    // why the number of HDMI rows varies.
    if (h.u8Is3D)
    {
        rows.emplace_back(R_3D_STRUCTURE, SignalStatusNames::Structure3D(h.u8Structure3D));
        if (h.u8Structure3D == KTCAP_HDMI_3D_SIDE_BY_SIDE_HALF)
            rows.emplace_back(R_SUB_SAMPLING, SignalStatusNames::Extension3D(h.u8Extension3D));
    }
    rows.emplace_back(R_T_SCANNING, SignalStatusNames::Scanning(bInterlaced));
    // The second factor argument is the segmented flag, which is fixed to false for HDMI. The
    // table translates the "Hz" text and the report keeps it plain.
    rows.emplace_back(R_T_FRAME_RATE,
                      RateHz(h.u32FrameDuration, KtFrameRateFactor(bInterlaced, false), !bReport));
    rows.emplace_back(R_T_H_TOTAL, Pixels(h.u16HTotal));
    rows.emplace_back(R_T_H_ACTIVE, Pixels(h.u16HActive));
    rows.emplace_back(R_T_H_FRONT, Pixels(h.u16HFrontPorch));
    rows.emplace_back(R_T_H_SYNC, Pixels(h.u16HSyncWidth));
    rows.emplace_back(R_T_H_BACK, Pixels(h.u16HBackPorch));
    // Adds the five rows of one vertical group. nFirstRow must be the group's total row, as the
    // others are found by adding 1 to 4 in RowName order.
    auto addField = [&rows](int nFirstRow, const InputSpecificHdmi::VerticalField& f)
    {
        rows.emplace_back(nFirstRow, Lines(f.u16Total));
        rows.emplace_back(nFirstRow + 1, Lines(f.u16Active));
        rows.emplace_back(nFirstRow + 2, Lines(f.u16FrontPorch));
        rows.emplace_back(nFirstRow + 3, Lines(f.u16SyncWidth));
        rows.emplace_back(nFirstRow + 4, Lines(f.u16BackPorch));
    };
    // Interlaced timing gives ten vertical rows, five for each field. With the signal status row
    // and no 3D, the table then has 25 rows; a progressive signal has 20.
    if (bInterlaced)
    {
        addField(R_T_F0_V_TOTAL, h.arFields[0]);
        addField(R_T_F1_V_TOTAL, h.arFields[1]);
    }
    else
    {
        // A progressive frame is described by the first entry alone, shown under the names without
        // a field number.
        addField(R_T_V_TOTAL, h.arFields[0]);
    }
}

// Adds the four rows of an SDI signal. Codes are turned into text by SignalStatusNames; a code
// without a name may give an empty value, but its row stays.
void AddSdiRows(const InputSpecificSdi& s, bool bReport, RowList& rows)
{
    // The one SDI row that differs: table and report treat the higher type codes and unknown ones
    // differently.
    rows.emplace_back(R_TYPE, SignalStatusNames::SdiType(s.u32SdiType, bReport));
    rows.emplace_back(R_SCANNING_FORMAT, SignalStatusNames::SdiScanning(s.u32ScanningFormat));
    rows.emplace_back(R_COLOR_DEPTH, SignalStatusNames::SdiBitDepth(s.u32BitDepth));
    rows.emplace_back(R_SAMPLING_STRUCT, SignalStatusNames::SdiSampling(s.u32SamplingStructure));
}

// A VGA or component signal: the measured timing follows only for a timing the device
// recognised.
void AddAnalogRows(const InputSpecificAnalog& a, bool bReport, RowList& rows)
{
    // Used for both the rate factor and the scanning text, so the two rows agree.
    const bool bInterlaced = a.u8Interlaced != 0;
    // The only use of bReport here; the other analog rows read the same in table and report.
    rows.emplace_back(R_SYNC_TYPE, SyncTypeName(a, bReport));
    // The last argument is false, so the "Hz" text is not translated even for the table, unlike
    // the HDMI rate.
    rows.emplace_back(R_FRAME_RATE, RateHz(a.u32FrameDuration, KtFrameRateFactor(bInterlaced, false), false));
    rows.emplace_back(R_SCANNING_FORMAT, SignalStatusNames::Scanning(bInterlaced));
    rows.emplace_back(R_VS_WIDTH, Lines(a.u16VSyncWidth));
    rows.emplace_back(R_TOTAL_SCAN_LINES, Lines(a.u16VTotal));
    if (a.u32TimingType == KTCAP_TIMING_TYPE_CUSTOM)
        return;
    // Reached for a timing other than custom. Ten more rows follow, so with the signal status row
    // the list grows from 6 to 16.
    rows.emplace_back(R_T_TYPE, QString::fromLatin1(KtTimingTypeName(a.u32TimingType)));
    rows.emplace_back(R_T_PIXEL_CLOCK,
                      QCoreApplication::translate("WTabPageInput", "%1 Hz").arg(a.u32PixelClock));
    // These values come from the measured fields, apart from u16VSyncWidth and u16VTotal used
    // above. There is no total row among them.
    rows.emplace_back(R_T_H_ACTIVE, Pixels(a.u16MeasuredHActive));
    rows.emplace_back(R_T_H_FRONT, Pixels(a.u16MeasuredHFrontPorch));
    rows.emplace_back(R_T_H_SYNC, Pixels(a.u16MeasuredHSyncWidth));
    rows.emplace_back(R_T_H_BACK, Pixels(a.u16MeasuredHBackPorch));
    rows.emplace_back(R_T_V_ACTIVE, Lines(a.u16MeasuredVActive));
    rows.emplace_back(R_T_V_FRONT, Lines(a.u16MeasuredVFrontPorch));
    rows.emplace_back(R_T_V_SYNC, Lines(a.u16MeasuredVSyncWidth));
    rows.emplace_back(R_T_V_BACK, Lines(a.u16MeasuredVBackPorch));
}
} // namespace

// Built from the enum range, so its size, which VideoTable takes as the minimum row count, follows
// the enum: R_SIGNAL_STATUS to R_SATURATION gives 8.
QStringList InputStatusRows::InitialVideoNames()
{
    QStringList names;
    for (int r = R_SIGNAL_STATUS; r <= R_SATURATION; ++r)
        names << TableName(r);
    return names;
}

// Gives 6 names, a count AudioTable uses as its minimum. R_SIGNAL_STATUS is not among them, though
// AudioRows uses it when there is no audio.
QStringList InputStatusRows::InitialAudioNames()
{
    QStringList names;
    for (int r = R_AUDIO_FORMAT; r <= R_CHANNEL_STATUS; ++r)
        names << TableName(r);
    return names;
}

// The names of an interlaced HDMI signal: the signal status, then the HDMI range with both fields.
QStringList InputStatusRows::InitialInputSpecificNames()
{
    QStringList names;
    names << TableName(R_SIGNAL_STATUS);
    // The range has 26 names; leaving out sub sampling and adding the signal status gives 26
    // again.
    for (int r = R_MODE; r <= R_T_F1_V_BACK; ++r)
        if (r != R_SUB_SAMPLING)
            names << TableName(r);
    return names;
}

// Builds the video rows: the state alone while the signal is not locked, all eight once it is.
// bReport changes only whether the resolution text is translated.
InputStatusRows::Rows InputStatusRows::VideoRows(const VideoSignalStatus& video, bool bReport)
{
    Rows rows;
    rows.emplace_back(R_SIGNAL_STATUS, SignalStatusNames::SignalState(video.nState));
    // The remaining fields are read only for a locked signal; the state row above still tells
    // which unlocked state it is.
    if (!video.IsLocked())
        return rows;
    // The flag is inverted because Resolution asks whether to translate, which is wanted for the
    // table and not for the report.
    rows.emplace_back(R_RESOLUTION, SignalStatusNames::Resolution(video, !bReport));
    rows.emplace_back(R_ASPECT_RATIO, QStringLiteral("%1:%2").arg(video.aspect.nX).arg(video.aspect.nY));
    rows.emplace_back(R_TOTAL_SCAN, QCoreApplication::translate("WTabPageInput", "%1x%2 Pixels")
                                        .arg(video.nTotalWidth)
                                        .arg(video.nTotalHeight));
    // Plain text in both outputs, for example "X: 192, Y: 41".
    rows.emplace_back(R_ACTIVE_OFFSET,
                      QStringLiteral("X: %1, Y: %2").arg(video.nOffsetX).arg(video.nOffsetY));
    rows.emplace_back(R_COLOR_FORMAT, SignalStatusNames::ColorFormat(video.nColorFormat));
    rows.emplace_back(R_QUANTIZATION, SignalStatusNames::Quantization(video.nQuantization));
    rows.emplace_back(R_SATURATION, SignalStatusNames::Saturation(video.nSaturation));
    return rows;
}

// Builds the audio rows from the audio status alone. Table and report values are the same, so no
// bReport is needed.
InputStatusRows::Rows InputStatusRows::AudioRows(const AudioSignalStatus& audio)
{
    Rows rows;
    // Without audio a single "Not present" row takes the place of the others, under the signal
    // status name.
    if (!audio.IsPresent())
    {
        rows.emplace_back(R_SIGNAL_STATUS, SignalStatusNames::Present(false));
        return rows;
    }
    rows.emplace_back(R_AUDIO_FORMAT, SignalStatusNames::AudioFormat(audio));
    // Absent pairs get a row too, so the channel status row keeps its place below them.
    // KTCAP_AUDIO_CHANNEL_PAIRS must not exceed the number of R_CHANNEL_ pair rows, or the index
    // would run into the next names.
    for (uint32_t nPair = 0; nPair < KTCAP_AUDIO_CHANNEL_PAIRS; ++nPair)
        rows.emplace_back(R_CHANNEL_12 + static_cast<int>(nPair),
                          SignalStatusNames::Present(audio.HasChannelPair(nPair)));
    rows.emplace_back(R_CHANNEL_STATUS, QString::fromStdString(KtChannelStatusText(audio)));
    return rows;
}

// Builds the input-specific rows. The video lock is tested first, so an unlocked signal reads "Not
// present" whatever the specific status holds; after that u32InputType selects the part of the
// status to read.
InputStatusRows::Rows InputStatusRows::SpecificRows(const VideoSignalStatus& video,
                                                    const InputSpecificStatus& specific, bool bReport)
{
    Rows rows;
    if (!video.IsLocked())
    {
        rows.emplace_back(R_SIGNAL_STATUS, SignalStatusNames::Present(false));
        return rows;
    }
    // The report names the signal's rows from the input type alone; the table shows
    // nothing while the device marks its status as not valid.
    if (!bReport && specific.u8Valid == 0)
        return rows;
    // From here on at least one row results, also for an input type the switch does not know.
    rows.emplace_back(R_SIGNAL_STATUS, SignalStatusNames::Present(true));
    switch (specific.u32InputType)
    {
    case KTCAP_INPUT_SPECIFIC_TYPE_HDMI:
        AddHdmiRows(specific.hdmi, bReport, rows);
        break;
    case KTCAP_INPUT_SPECIFIC_TYPE_SDI:
        AddSdiRows(specific.sdi, bReport, rows);
        break;
    // Composite and YC share the tv part. The field rate row appears only with the 50 Hz flag set;
    // without it there is no row, not a row with another rate.
    case KTCAP_INPUT_SPECIFIC_TYPE_COMPOSITE:
    case KTCAP_INPUT_SPECIFIC_TYPE_YC:
        rows.emplace_back(R_TV_STANDARD, SignalStatusNames::TvStandard(specific.tv.u32TvStandard));
        if (specific.tv.u8FieldRate50Hz)
            rows.emplace_back(R_FIELD_RATE, QStringLiteral("50 Hz"));
        break;
    case KTCAP_INPUT_SPECIFIC_TYPE_VGA:
    case KTCAP_INPUT_SPECIFIC_TYPE_COMPONENT:
        AddAnalogRows(specific.analog, bReport, rows);
        break;
    // An input type without a case leaves the signal status row standing alone.
    default:
        break;
    }
    return rows;
}

// Splits the pairs into parallel name and value lists and sets the row count.
InputStatusRows::Table InputStatusRows::ToTable(const Rows& rows, int nMinRows)
{
    Table table;
    for (const auto& row : rows)
    {
        table.names << TableName(row.first);
        table.values << row.second;
    }
    // nRowCount can exceed the number of names: unlocked video gives 1 name and a count of 8, the
    // remaining 7 rows having no text. A longer list raises the count, as 20 HDMI rows do over a
    // minimum of 9.
    table.nRowCount = std::max(nMinRows, static_cast<int>(rows.size()));
    return table;
}

// Joins the rows into HTML in list order, under the names with a colon. An empty list gives an
// empty string, since no rows are added as padding.
QString InputStatusRows::ToReport(const Rows& rows)
{
    QString strHtml;
    for (const auto& row : rows)
        strHtml += ReportRow(QCoreApplication::translate("WTabPageInput", kRowNames[row.first].szReport),
                             row.second);
    return strHtml;
}

InputStatusRows::Table InputStatusRows::VideoTable(const VideoSignalStatus& video)
{
    // A signal that is not locked fills the first row and empties the others.
    return ToTable(VideoRows(video, false), InitialVideoNames().size());
}

// Does not look at the video signal, so audio can show here while AudioReportRows writes "Not
// present".
InputStatusRows::Table InputStatusRows::AudioTable(const AudioSignalStatus& audio)
{
    return ToTable(AudioRows(audio), InitialAudioNames().size());
}

// While the device marks a locked signal's status as not valid, the row list is empty and the
// table gets kMinSpecificRows rows without text.
InputStatusRows::Table InputStatusRows::InputSpecificTable(const VideoSignalStatus& video,
                                                           const InputSpecificStatus& specific)
{
    return ToTable(SpecificRows(video, specific, false), kMinSpecificRows);
}

// Wants only the rows that exist: unlocked video gives one report row, where the table keeps
// eight.
QString InputStatusRows::VideoReportRows(const VideoSignalStatus& video)
{
    return ToReport(VideoRows(video, true));
}

// Unlike AudioTable, ties audio to the video signal.
QString InputStatusRows::AudioReportRows(const VideoSignalStatus& video, const AudioSignalStatus& audio)
{
    // Without a video lock the audio status is not read at all, even if it reports sound.
    if (!video.IsLocked())
        return ToReport({{R_SIGNAL_STATUS, SignalStatusNames::Present(false)}});
    return ToReport(AudioRows(audio));
}

// Passes true for bReport, so rows are written by input type even when u8Valid is 0, where the
// table stays blank.
QString InputStatusRows::InputSpecificReportRows(const VideoSignalStatus& video,
                                                 const InputSpecificStatus& specific)
{
    return ToReport(SpecificRows(video, specific, true));
}
