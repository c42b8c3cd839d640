#pragma once
// The answers of one device's reports, kept while one thread reloads what the pages
// show, so that a report several pages show is read from the device once. Only reads
// that are shown are answered from it; any write to the device empties it, and it
// answers no other thread. Safe for calls from several threads.

#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

class DisplayReadCache
{
public:
    // Starts keeping answers for the calling thread; false (and nothing changes) when a
    // reload already keeps them.
    bool Begin();
    // Stops keeping answers and forgets them.
    void End();
    // Copies the kept answer of u8Flag into pData when the calling thread keeps answers
    // and the kept answer has at least cbSize bytes.
    bool Find(uint8_t u8Flag, void* pData, uint32_t cbSize) const;
    // Keeps the device's answer of u8Flag for the reload of the calling thread.
    void Store(uint8_t u8Flag, const void* pData, uint32_t cbSize);
    // Forgets every kept answer: a write may change what other reports answer.
    void Forget();

private:
    bool IsOwnerLocked() const;

    mutable std::mutex m_lock;
    bool m_bActive = false;
    std::thread::id m_owner;
    std::map<uint8_t, std::vector<uint8_t>> m_answers;
};
