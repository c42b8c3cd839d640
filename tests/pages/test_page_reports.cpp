// Each page's section of the HTML report for one fixed simulated state, compared with
// the section written out by hand.

#include "tests/support/pagereads.h"
#include "pages/allpropertypage.h"
#include "pages/wtabpageinfo.h"
#include "pages/wtabpageinput.h"
#include "pages/wtabpagevideo.h"
#include "pages/wtabpagevolume.h"
#include "tests/pages/reportstate.h"

#include <QtTest>

namespace
{
// Neither argument is escaped, so callers pass markup-ready text such as "Channel 1 &amp; 2:", and
// the colon belongs to the name. Both places are filled in one step, so a percent sign in the name
// cannot be mistaken for the value's place.
QString Row(const char* pszName, const QString& strValue)
{
    return QStringLiteral("<tr><th>%1</th><td>%2</td></tr>\r\n").arg(QString::fromUtf8(pszName), strValue);
}

// Has no line break at its end, unlike Row(). The sub-title and the first row after it therefore
// form one line when CompareSections() splits the text.
QString Sub(const char* pszTitle)
{
    return QStringLiteral("<tr><th class=\"sub-title\">%1</th></tr>").arg(QString::fromUtf8(pszTitle));
}

// The title fills both the id and the visible heading. bodyJoinsTheSectionsInTabOrder() finds the
// sections by that id.
QString Begin(const char* pszTitle)
{
    return QStringLiteral("\r\n<div class=\"mod\">\r\n<h2 id=\"%1\">%1</h2>\r\n<table>\r\n")
        .arg(QString::fromUtf8(pszTitle));
}

// Closes the table and the div that Begin() opened, so an expected section is always Begin(), its
// rows and then this.
const QString kEnd = QStringLiteral("</table></div>\r\n");

// A readable difference for a failed comparison: the first line where they part.
void CompareSections(const QString& strActual, const QString& strExpected)
{
    const QStringList actual = strActual.split(QStringLiteral("\r\n"));
    const QStringList expected = strExpected.split(QStringLiteral("\r\n"));
    // Stops at the shorter list, so neither index can run past its end. The first QCOMPARE that
    // fails returns from this function, which keeps the output to one differing line.
    for (int i = 0; i < std::min(actual.size(), expected.size()); ++i)
        QCOMPARE(actual.at(i), expected.at(i));
    // Reached only when all shared lines agree; it catches a section that has extra lines or ends
    // too early.
    QCOMPARE(actual.size(), expected.size());
}
} // namespace

// The device state is set and read into the pages once, and the tests then only ask for report
// text. They do not depend on one another's order, but any change to the shared state affects the
// expected text of several sections.
class TestPageReports : public QObject
{
    Q_OBJECT

    PageRig m_rig;
    std::shared_ptr<SimFramegateDevice> m_pH4;
    std::unique_ptr<AllPropertyPage> m_pPages;

private slots:
    // The state must be in the device before the pages read it, and the reads must have finished
    // before any section is compared; otherwise a report could be built from values that have not
    // arrived yet.
    void initTestCase()
    {
        m_pH4 = m_rig.Add("H4", "SN-H4");
        QVERIFY(m_rig.Start());
        SetReportState(*m_pH4);
        m_rig.MakeCurrent(0);
        m_pPages = std::make_unique<AllPropertyPage>();
        m_pPages->ReloadAllTabPages(true);
        QVERIFY(WaitForPageReads(*m_pPages));
    }

    // Releases the pages while the rig and its device still exist.
    void cleanupTestCase() { m_pPages.reset(); }

    void infoSection()
    {
        const uint32_t v = m_pH4->Model().u32FirmwareVersion;
        // Takes the version from the model rather than fixing it here: the top byte, the next byte
        // and the low 16 bits, so 0x01020003 reads "1.2.3".
        const QString strVersion =
            QStringLiteral("%1.%2.%3").arg(v >> 24).arg((v >> 16) & 0xFF).arg(v & 0xFFFF);
        const QString strExpected =
            Begin("Info") + Row("Family name:", "Framegate") + Row("Product name:", "Framegate H4") +
            Row("Serial number:", "SN-H4") + Row("Firmware version:", strVersion) +
            Row("Hardware version:", "C") + Row("Video signal format:", "1920 x 1080p, 60.00 Hz") +
            Row("Audio signal format:", "48000 Hz, 24 bits, LPCM") +
            Row("Core temperature:", QStringLiteral("45.3 \u2103")) + Row("Fan speed:", "3200 rpm") +
            Row("USB speed:", "USB 3.2") + Row("Max input dimension:", "4096x2160 Pixels") +
            Row("Max capture dimension:", "4096x2160 Pixels") + kEnd;
        // GetInfoPage() hands out a pointer to const, and the cast is what lets GetReportHtml() be
        // called through it.
        CompareSections(const_cast<WTabPageInfo*>(m_pPages->GetInfoPage())->GetReportHtml(), strExpected);
    }

    void inputSection()
    {
        // Three bytes with content and 21 zero bytes make the 24 bytes of channel status. Each is
        // followed by a space, the last one included, so the value ends in a space.
        const QString strStatus = QStringLiteral("04 00 0a ") + QStringLiteral("00 ").repeated(21);
        // The timings agree with each other, which helps when changing them: 1920 + 88 + 44 + 148
        // = 2200 pixels and 1080 + 4 + 5 + 36 = 1125 lines. The active area offset is sync width
        // plus back porch, 44 + 148 = 192 and 5 + 36 = 41.
        const QString strExpected =
            Begin("Input") + Sub("Input - VIDEO &amp; AUDIO INPUTS") +
            Row("Video input:", "HDMI , Auto scan") + Row("Audio input:", "Line ") +
            Sub("Input - Video Signal Status") + Row("Signal status:", "Locked") +
            Row("Resolution:", "1920 x 1080p, 60.00 Hz") + Row("Aspect ratio:", "16:9") +
            Row("Total scan size:", "2200x1125 Pixels") + Row("Active area offset:", "X: 192, Y: 41") +
            Row("Color format:", "YUV BT. 709") + Row("Quantization range:", "Limited range(16-235)") +
            Row("Saturation range:", "Limited range(16-235)") + Sub("Input - Audio Signal Status") +
            Row("Audio format:", "48000 Hz, 24 bits, LPCM") + Row("Channel 1 &amp; 2:", "Present") +
            Row("Channel 3 &amp; 4:", "Present") + Row("Channel 5 &amp; 6:", "Not present") +
            Row("Channel 7 &amp; 8:", "Not present") + Row("Channel status data:", strStatus) +
            Sub("Input - Input Specific Status") + Row("Signal status:", "Present") + Row("Mode:", "HDMI") +
            Row("HDCP encrypted:", "No") + Row("Color depth:", "8 Bits") +
            Row("Pixel encoding:", "R/G/B 4:4:4") + Row("VIC:", "16") + Row("IT content:", "False") +
            Row("3D format:", "False") + Row("Timing - scanning format:", "Progressive") +
            Row("Timing - frame rate:", "60.00 Hz") + Row("Timing - H total:", "2200 Pixels") +
            Row("Timing - H active:", "1920 Pixels") + Row("Timing - H front porch:", "88 Pixels") +
            Row("Timing - H sync width:", "44 Pixels") + Row("Timing - H back porch:", "148 Pixels") +
            Row("Timing - V total:", "1125 Lines") + Row("Timing - V active:", "1080 Lines") +
            Row("Timing - V front porch:", "4 Lines") + Row("Timing - V sync width:", "5 Lines") +
            Row("Timing - V back porch:", "36 Lines") + kEnd;
        CompareSections(m_pPages->GetInputPage()->GetReportHtml(), strExpected);
    }

    void videoSection()
    {
        // "Aspect ratio:", "Color format:" and "Quantization:" occur under both sub-titles, so
        // only their position tells the input's value from the capture's. The comparison is letter
        // for letter, and any change to the page's wording has to be repeated here.
        const QString strExpected =
            Begin("Video") + Sub("Video - INPUT") + Row("Aspect ratio:", "16 : 9") +
            Row("Color format:", "Set as Unknown") + Row("Quantization:", "Limited range (16-235)") +
            Sub("Video - CAPTURE") + Row("Capture format:", "1920x1080, 59.94 fps, YUY2") +
            Row("Aspect ratio:", "16 : 9") + Row("Crop input:", "Set as 0, 0 - 1280, 720") +
            Row("Color format:", "YUV BT.709") + Row("Quantization:", "Full range (0-255)") +
            Row("Saturation:", "Set as Extened gamut (1-254)") +
            Row("Deinterlace:", "Blend top &amp; bottom field") + Row("AR conversion:", "Padding") +
            Row("Flip:", "True") + Row("Mirror:", "False") + kEnd;
        CompareSections(m_pPages->GetVideoPage()->GetReportHtml(), strExpected);
    }

    void volumeSection()
    {
        // A muted channel shows "Muted" in place of its level. "HDMI:" appears once under playback
        // and once under record, and the order of the rows keeps the two apart.
        const QString strExpected = Begin("Volume") + Sub("Volume - PLAYBACK") + Row("Headphones:", "Muted") +
                                    Row("HDMI:", "0.00 dB") + Row("Computer:", "0.00 dB") +
                                    Row("Line Out:", "0.00 dB") + Sub("Volume - RECORD") +
                                    Row("Microphone:", "-20.00 dB") + Row("Line In:", "0.00 dB") +
                                    Row("HDMI:", "0.00 dB") + kEnd;
        CompareSections(m_pPages->GetVolumePage()->GetReportHtml(), strExpected);
    }

    // The report body holds the sections in tab order, closed before the side bar.
    void bodyJoinsTheSectionsInTabOrder()
    {
        const QString strBody = m_pPages->ExportHtml();
        const int nInfo = strBody.indexOf(QStringLiteral("<h2 id=\"Info\">"));
        const int nVideo = strBody.indexOf(QStringLiteral("<h2 id=\"Video\">"));
        const int nVolume = strBody.indexOf(QStringLiteral("<h2 id=\"Volume\">"));
        const int nInput = strBody.indexOf(QStringLiteral("<h2 id=\"Input\">"));
        // Searches for the three closing tags together with the start of the side bar, so the
        // position is found only if the body is closed directly before it.
        const int nSide =
            strBody.indexOf(QStringLiteral("</div>\r\n</div>\r\n</div>\r\n<div class=\"siderBar\""));
        // indexOf() gives -1 for a missing text. Since the first position must be at least 0 and
        // each later one must be greater, a missing section fails the check just as a misplaced
        // one does.
        QVERIFY(nInfo >= 0 && nInfo < nVideo && nVideo < nVolume && nVolume < nInput && nInput < nSide);
    }
};

QTEST_MAIN(TestPageReports)
#include "test_page_reports.moc"
