// Firmware image files are outside input: every way a file can be wrong is refused
// before anything is erased, and a good one is kept byte for byte.
#include "tests/update/imagebytes.h"
#include "update/cfirmwareimage.h"

#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace
{
using Spoil = std::function<void(QByteArray&)>;

SimModel H4()
{
    SimModel model;
    SimModel::FromName("H4", model);
    return model;
}

// Carries over just the three identity fields that the "for another ..." rows of checks spoil one
// at a time.
ChannelInfo InfoOf(const SimModel& model)
{
    ChannelInfo info;
    info.u16ProductId = model.u16ProductId;
    info.chHardwareVersion = model.chHardwareVersion;
    info.u8FirmwareId = model.u8FirmwareId;
    return info;
}

// Rewrites the header sum after a change to the header or its entries.
void Resum(QByteArray& bytes)
{
    auto* p = reinterpret_cast<uint8_t*>(bytes.data());
    FirmwareImageHeader h;
    h.Decode(p, size_t(bytes.size()));
    // The sum ends at the header length stored in the bytes, so entries are covered and section
    // data is not. The old sum is still in its field here, which works only as long as the summed
    // range leaves that field out.
    h.u32HeaderSum = KtByteSum(p, size_t(bytes.size()), KT_FIRMWARE_HEADER_SUM_FROM, h.u16HeaderLength);
    h.Encode(p, size_t(bytes.size()));
}

// Keeps the entry's name and data sum, and leaves the header sum stale. Call Resum afterwards
// unless the stale sum is the fault wanted.
void SetSectionField(QByteArray& bytes, size_t nSection, uint32_t u32Address, uint32_t u32Size)
{
    auto* p = reinterpret_cast<uint8_t*>(bytes.data()) + KT_FIRMWARE_HEADER_SIZE +
              KT_FIRMWARE_SECTION_SIZE * nSection;
    FirmwareImageSection s;
    s.Decode(p, KT_FIRMWARE_SECTION_SIZE);
    s.u32Address = u32Address;
    s.u32Size = u32Size;
    s.Encode(p, KT_FIRMWARE_SECTION_SIZE);
}

// Leaves the header sum as it was; rows that must get past the sum check call Resum next.
void SetHeader(QByteArray& bytes, const std::function<void(FirmwareImageHeader&)>& change)
{
    auto* p = reinterpret_cast<uint8_t*>(bytes.data());
    FirmwareImageHeader h;
    h.Decode(p, size_t(bytes.size()));
    change(h);
    h.Encode(p, size_t(bytes.size()));
}
} // namespace

// QFETCH and addColumn need these types known to the meta-type system, and the macro has to stand
// at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Spoil)
Q_DECLARE_METATYPE(CFirmwareImage::Fault)

class TestFirmwareImage : public QObject
{
    Q_OBJECT
private slots:
    // Each row names the one fault it must end in, so the rows also fix the order of the checks: a
    // row meant to reach placement or device matching rewrites the header sum first, or it would
    // stop at F::Sum.
    void checks_data()
    {
        QTest::addColumn<int>("sections");
        QTest::addColumn<Spoil>("spoil");
        QTest::addColumn<CFirmwareImage::Fault>("fault");
        const SimModel m = H4();
        const uint32_t hdr = m.u32HeaderAddress;
        using F = CFirmwareImage::Fault;
        QTest::newRow("good image") << 2 << Spoil([](QByteArray&) {}) << F::None;
        QTest::newRow("16 sections") << 16 << Spoil([](QByteArray&) {}) << F::None;
        QTest::newRow("no sections") << 0 << Spoil([](QByteArray&) {}) << F::None;
        QTest::newRow("trailing bytes ignored")
            << 2 << Spoil([](QByteArray& b) { b.append("tail"); }) << F::None;
        // The file really has 16 entries, the largest count accepted above; just the count byte is
        // raised.
        QTest::newRow("17 sections claimed")
            << 16
            << Spoil([](QByteArray& b)
                     { b[int(KtFieldOffset<&FirmwareImageHeader::u8SectionCount>())] = 17; })
            << F::Layout;
        QTest::newRow("header length one too long")
            << 2
            << Spoil([](QByteArray& b) { SetHeader(b, [](FirmwareImageHeader& h) { ++h.u16HeaderLength; }); })
            << F::Layout;
        QTest::newRow("wrong magic") << 2 << Spoil([](QByteArray& b) { b[0] = 'X'; }) << F::Magic;
        QTest::newRow("shorter than a header")
            << 2 << Spoil([](QByteArray& b) { b.truncate(100); }) << F::Short;
        // 170 bytes are meant to hold the fixed header but not both of its entries.
        QTest::newRow("entries cut off") << 2 << Spoil([](QByteArray& b) { b.truncate(170); }) << F::Short;
        QTest::newRow("last section one byte short")
            << 2 << Spoil([](QByteArray& b) { b.chop(1); }) << F::Short;
        // In 32 bits, a data offset plus 0xFFFFFFF0 wraps to 16 below that offset and would seem
        // to fit in the file, so the size has to be compared without wrapping.
        QTest::newRow("section size beyond the file")
            << 2 << Spoil([](QByteArray& b) { SetSectionField(b, 1, 0x20000, 0xFFFFFFF0u), Resum(b); })
            << F::Short;
        // The size stays at section 0's own 100 bytes and Resum is left out on purpose: the stale
        // header sum is what gives the change away.
        QTest::newRow("entry address changed")
            << 2 << Spoil([](QByteArray& b) { SetSectionField(b, 0, 0x100004, 100); }) << F::Sum;
        // The fifth byte from the end belongs to the last section's data, which the header sum
        // does not cover. Flipping its lowest bit moves that section's byte sum by one.
        QTest::newRow("data byte changed")
            << 2 << Spoil([](QByteArray& b) { b[b.size() - 5] = char(b[b.size() - 5] ^ 1); }) << F::Sum;
        // 0xFFFFFFC0 + 100 is 0x100000024, which wraps to 0x24 in 32 bits and would then look like
        // an end below the start.
        QTest::newRow("address plus size past 4 GiB")
            << 2 << Spoil([](QByteArray& b) { SetSectionField(b, 0, 0xFFFFFFC0u, 100), Resum(b); })
            << F::Placement;
        // Covers hdr - 50 to hdr + 49, so the section starts outside the header and runs into it.
        // The size is unchanged, so the data sum still holds.
        QTest::newRow("over the factory header")
            << 2 << Spoil([hdr](QByteArray& b) { SetSectionField(b, 0, hdr - 50, 100), Resum(b); })
            << F::Placement;
        // Starts 4146 bytes past the factory header's address, so a check of that address alone
        // would let it through.
        QTest::newRow("over the upgrade header")
            << 2 << Spoil([hdr](QByteArray& b) { SetSectionField(b, 0, hdr + 4096 + 50, 100), Resum(b); })
            << F::Placement;
        // XOR with a nonzero value always gives a different id, whatever the model's own is.
        QTest::newRow("for another product")
            << 2
            << Spoil([](QByteArray& b)
                     { SetHeader(b, [](FirmwareImageHeader& h) { h.u16ProductId ^= 1; }), Resum(b); })
            << F::Device;
        QTest::newRow("for another hardware version")
            << 2
            << Spoil([](QByteArray& b)
                     { SetHeader(b, [](FirmwareImageHeader& h) { h.chHardwareVersion = 'Z'; }), Resum(b); })
            << F::Device;
        QTest::newRow("for another firmware id")
            << 2
            << Spoil([](QByteArray& b)
                     { SetHeader(b, [](FirmwareImageHeader& h) { h.u8FirmwareId ^= 7; }), Resum(b); })
            << F::Device;
    }
    void checks()
    {
        QFETCH(int, sections);
        QFETCH(Spoil, spoil);
        QFETCH(CFirmwareImage::Fault, fault);
        const SimModel model = H4();
        ImageSpec spec = ImageSpec::For(model, 3, 2);
        spec.sections.clear();
        // Sizes differ by one byte so that mixed-up sections show: section 0 is 100 bytes at
        // 0x100000, section 1 is 101 bytes at 0x102000. The 0x2000 step keeps them from
        // overlapping.
        for (int i = 0; i < sections; ++i)
            spec.sections.push_back(
                {"Upgrade.S" + std::to_string(i), 0x100000u + 0x2000u * uint32_t(i), 100u + uint32_t(i)});
        QByteArray bytes = MakeImageBytes(spec);
        const QByteArray good = bytes;
        spoil(bytes);

        QTemporaryDir dir;
        const QString strPath = dir.filePath("image.ktf");
        QVERIFY(WriteBytes(strPath, bytes));
        // The same bytes go in once from the file and once from memory, and both ways must end in
        // the same fault.
        for (int pass = 0; pass < 2; ++pass)
        {
            CFirmwareImage image;
            // The chain stops at the first step that fails, so LastFault below is that step's
            // fault.
            const bool bOk = (pass == 0 ? image.ReadFile(strPath.toStdString())
                                        : image.Parse(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                                      size_t(bytes.size()))) &&
                             image.VerifyData() && image.CheckPlacement(model.u32HeaderAddress) &&
                             image.MatchesDevice(InfoOf(model));
            QCOMPARE(image.LastFault(), fault);
            QCOMPARE(bOk, fault == CFirmwareImage::Fault::None);
            if (!bOk)
            {
                // A refused image holds nothing.
                QVERIFY(!image.IsLoaded());
                QVERIFY(image.SectionData().empty());
                continue;
            }
            QCOMPARE(int(image.Sections().size()), sections);
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(image.HeaderBytes().data()),
                                int(image.HeaderBytes().size())),
                     good.left(int(KtFirmwareHeaderLength(size_t(sections)))));
            // Section data follows the header without gaps: with two sections, the second starts
            // 100 bytes after the first. Comparing with the unspoiled copy also shows that
            // appended bytes are not taken in.
            int nOffset = int(KtFirmwareHeaderLength(size_t(sections)));
            for (const auto& data : image.SectionData())
            {
                QCOMPARE(QByteArray(reinterpret_cast<const char*>(data.data()), int(data.size())),
                         good.mid(nOffset, int(data.size())));
                nOffset += int(data.size());
            }
        }
    }

    void missingFileIsRefused()
    {
        CFirmwareImage image;
        QVERIFY(!image.ReadFile("/nonexistent/dir/image.ktf"));
        QCOMPARE(image.LastFault(), CFirmwareImage::Fault::Unreadable);
    }

    // The running version holds the major number in the top byte, the minor in the next and the
    // build in the low 16 bits: 0x02062891 is 2.6, build 0x2891. The build must not count, and the
    // major decides before the minor, so 3.0 is not older than 2.9.
    void versionAndWriteKind_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<uint>("running");
        QTest::addColumn<bool>("older");
        QTest::newRow("2.5 on 2.6.x") << 2 << 5 << 0x02062891u << true;
        QTest::newRow("2.6 on 2.6.x, any build") << 2 << 6 << 0x0206FFFFu << false;
        QTest::newRow("3.0 on 2.9.x") << 3 << 0 << 0x02090001u << false;
        QTest::newRow("1.9 on 2.0.x") << 1 << 9 << 0x02000000u << true;
    }
    void versionAndWriteKind()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(uint, running);
        QFETCH(bool, older);
        ImageSpec spec = ImageSpec::For(H4(), uint16_t(major), uint16_t(minor));
        const QByteArray bytes = MakeImageBytes(spec);
        CFirmwareImage image;
        QVERIFY(image.Parse(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())));
        QCOMPARE(image.IsOlderThan(running), older);
    }

    // Equal layouts are not enough for a normal write: 1 on 1 is still a factory write, while 5 on
    // 5 is not. The rows with differing layouts expect a factory write whichever side is higher.
    void factoryOrNormal_data()
    {
        QTest::addColumn<int>("imageLayout");
        QTest::addColumn<int>("deviceLayout");
        QTest::addColumn<bool>("factory");
        QTest::newRow("layout 1 on 1") << 1 << 1 << true;
        QTest::newRow("5 on 5") << 5 << 5 << false;
        QTest::newRow("5 on 0") << 5 << 0 << true;
        QTest::newRow("3 on 5") << 3 << 5 << true;
    }
    void factoryOrNormal()
    {
        QFETCH(int, imageLayout);
        QFETCH(int, deviceLayout);
        QFETCH(bool, factory);
        ImageSpec spec = ImageSpec::For(H4(), 3, 2);
        // Set before the bytes are made, so the header sum already covers the changed layout and
        // Parse accepts the image.
        spec.u16LayoutId = uint16_t(imageLayout);
        const QByteArray bytes = MakeImageBytes(spec);
        CFirmwareImage image;
        QVERIFY(image.Parse(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())));
        QCOMPARE(image.IsFactoryWrite(uint16_t(deviceLayout)), factory);
    }
};

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestFirmwareImage)
#include "test_firmware_image.moc"
