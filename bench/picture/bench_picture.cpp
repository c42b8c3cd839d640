// A custom no-signal picture is encoded on the GUI thread and sent while the device lock
// is held, so both times are what a user waits for after choosing a file. Three 720 x 576
// pictures: one colour (the smallest encoding), a photograph-like gradient and one whose
// pixels are all distinct (too complex: the encoder gives up where it passes what the
// device takes). For each the
// median host time of the encoding, the encoded size, and for the ones the device takes
// the median time of the upload to the simulated device (no device latency) and its
// exchanges; on real hardware each exchange is a USB control transfer of about a
// millisecond.
//
//     bench_picture [runs]    (default 20)

#include "core/cktautolock.h"
#include "core/framegatedevice.h"
#include "core/framegatepresenter.h"
#include "core/platformservices.h"
#include "pages/cstatuspicture.h"
#include "pages/statusimagerle.h"
#include "pages/statusimageupload.h"
#include "protocol/kt_report_flash.h"
#include "sim/simhidbackend.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

Bytes Picture(int nKind)
{
    Bytes rgb;
    rgb.reserve(static_cast<size_t>(STATUS_IMAGE_RGB_SIZE));
    for (uint32_t y = 0; y < KTCAP_STATUS_IMAGE_HEIGHT; ++y)
        for (uint32_t x = 0; x < KTCAP_STATUS_IMAGE_WIDTH; ++x)
        {
            switch (nKind)
            {
            case 0:
                rgb.insert(rgb.end(), {16, 32, 48});
                break;
            case 1:
            {
                // Soft gradients in bands, as a photograph's sky and ground quantised.
                const double d = std::sin(x / 90.0) * 20 + y / 3.0;
                const auto v =
                    static_cast<uint8_t>(static_cast<int>(std::min(255.0, std::max(0.0, d)) / 8) * 8);
                rgb.insert(rgb.end(), {v, static_cast<uint8_t>(v / 2 + 40), static_cast<uint8_t>(255 - v)});
                break;
            }
            default:
            {
                const uint32_t i = y * KTCAP_STATUS_IMAGE_WIDTH + x;
                rgb.insert(rgb.end(), {uint8_t(i), uint8_t(i >> 8), uint8_t(i >> 16)});
                break;
            }
            }
        }
    return rgb;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int nRuns = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

    auto pBackend = std::make_shared<SimHidBackend>();
    auto pDevice = pBackend->AddDevice("H4", "SN-BENCH");
    PlatformServices services;
    services.pHidBackend = pBackend;
    services.deviceListInterval = std::chrono::hours(1);
    services.notifyInterval = std::chrono::hours(1);
    g_presenter.SetPlatform(services);
    if (!g_presenter.Init())
    {
        std::fprintf(stderr, "bench_picture: the simulated device was not found\n");
        return 1;
    }
    while (g_presenter.GetDeviceListPassCount() < 1)
        QThread::msleep(5);
    {
        CKTAutoLock lock(g_presenter.GetLock());
        g_presenter.SetCurrentDevice(0, false);
    }

    const char* const kNames[] = {"one colour", "gradient", "all pixels distinct"};
    std::printf("bench_picture: %d runs, 720 x 576, %d bytes of RGB\n", nRuns, STATUS_IMAGE_RGB_SIZE);
    for (int nKind = 0; nKind < 3; ++nKind)
    {
        const Bytes rgb = Picture(nKind);
        Bytes out;
        std::vector<double> encodeMs;
        std::vector<double> uploadMs;
        int nSize = 0;
        bool bOk = false;
        size_t nExchanges = 0;
        for (int r = 0; r < nRuns; ++r)
        {
            nSize = 0;
            const auto start = std::chrono::steady_clock::now();
            // As the program encodes a chosen picture, its output room made too.
            bOk = CStatusPicture::Encode(rgb, out, nSize) == CStatusPicture::Result::Ok;
            encodeMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            if (!bOk)
                continue;
            pDevice->ClearTranscript();
            CKTAutoLock lock(g_presenter.GetLock());
            const auto sent = std::chrono::steady_clock::now();
            if (!UploadStatusImage(*g_presenter.GetCurrentDevice(), out.data(), static_cast<size_t>(nSize)))
            {
                std::fprintf(stderr, "bench_picture: the upload failed\n");
                return 1;
            }
            uploadMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());
            nExchanges = pDevice->Transcript().size();
        }
        std::printf("  %-20s encode %.2f ms, ", kNames[nKind], Median(encodeMs));
        if (!bOk)
            std::printf("too complex (gave up at %d bytes)\n", nSize);
        else
            std::printf("%d bytes; upload %.3f ms, %zu exchanges\n", nSize, Median(uploadMs), nExchanges);
    }
    g_presenter.StopEnumDeviceThread();
    return 0;
}
