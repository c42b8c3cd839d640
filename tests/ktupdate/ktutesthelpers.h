// Waiting on library sessions in tests: every wait has a deadline and polls a condition.
#pragma once

#include "ktupdate/kt_update.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ktutest
{

template <class Pred> bool WaitFor(Pred pred, int timeoutMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Trusts the authorities of the PEM file at path (read here, as the program reads its CAFile);
// an empty path gives the system's store back.
inline void TrustAuthorities(const std::string& path)
{
    std::string pem;
    if (!path.empty())
    {
        if (FILE* pFile = std::fopen(path.c_str(), "rb"))
        {
            char buffer[4096];
            size_t n = 0;
            while ((n = std::fread(buffer, 1, sizeof buffer, pFile)) > 0)
                pem.append(buffer, n);
            std::fclose(pFile);
        }
    }
    KTU_SetCABundle(pem.data(), static_cast<int>(pem.size()));
}

// The session's final status, or its last status when the deadline passed first.
inline int WaitFinal(int session, int timeoutMs = 60000)
{
    int status = KTU_GetStatus(session);
    WaitFor(
        [&]()
        {
            status = KTU_GetStatus(session);
            return status >= KT_UPDATE_END_STATUS || status == KT_UPDATE_NONE;
        },
        timeoutMs);
    return status;
}

// Records what the library's callbacks report; they run on the network thread.
struct CallbackLog
{
    std::mutex lock;
    std::vector<int> statuses;
    std::vector<std::pair<int, int>> progress;
    std::string text;
    int finals = 0;

    void Add(int status, int a, int b)
    {
        std::lock_guard<std::mutex> guard(lock);
        statuses.push_back(status);
        if (status == KT_UPDATE_PROGRESS)
            progress.emplace_back(a, b);
        if (status >= KT_UPDATE_END_STATUS)
            ++finals;
    }
    int Finals()
    {
        std::lock_guard<std::mutex> guard(lock);
        return finals;
    }
    static void OnDownload(int, int status, int a, int b, void* user)
    {
        static_cast<CallbackLog*>(user)->Add(status, a, b);
    }
    static void OnCheck(int, int status, const KTU_RESULT_ENTRY*, int, void* user)
    {
        static_cast<CallbackLog*>(user)->Add(status, 0, 0);
    }
    static void OnRefresh(int, int status, const char* text, void* user)
    {
        auto* self = static_cast<CallbackLog*>(user);
        self->Add(status, 0, 0);
        std::lock_guard<std::mutex> guard(self->lock);
        if (text != nullptr)
            self->text = text;
    }
};

// The value of the named pair of a check's first result entry.
inline std::string ResultValue(int session, int index, const std::string& name)
{
    int count = 0;
    if (KTU_GetCheckResult(session, index, nullptr, &count) != 0 || count <= 0)
        return std::string();
    std::vector<KTU_RESULT_PAIR> pairs(static_cast<size_t>(count));
    if (KTU_GetCheckResult(session, index, pairs.data(), &count) != 0)
        return std::string();
    for (int i = 0; i < count; ++i)
    {
        if (name == pairs[static_cast<size_t>(i)].name)
            return pairs[static_cast<size_t>(i)].value;
    }
    return std::string();
}

} // namespace ktutest
