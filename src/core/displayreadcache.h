#pragma once
// The answers of one device's reports, kept while one thread reloads what the pages
// show, so that a report several pages show is read from the device once. Only reads
// that are shown are answered from it; any write to the device empties it, and it
// answers no other thread. Safe for calls from several threads.
// Served: the answers were read beforehand by the device's request thread, and while
// the thread that fills the window from them runs, every read of that thread is
// answered from them alone (FramegateDevice::GetData makes no exchange then); what it
// asked is kept, so the reads a fill needs are known for the next time.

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
    using Answers = std::map<uint8_t, std::vector<uint8_t>>;
    // The largest length each report was asked with.
    using Asked = std::map<uint8_t, uint32_t>;
    // Starts serving answers to the calling thread; false when answers are kept already.
    // A report the answers lack is answered from stale (what the device said before),
    // still counted as asked, so a fill that needs it again reads it fresh.
    bool BeginServing(Answers answers, Answers stale = {});
    // Ends the serving and gives what the calling thread asked meanwhile.
    Asked EndServing();
    // True while the calling thread is served: its reads make no exchange.
    bool Serves() const;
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
    bool m_bServing = false;
    mutable Asked m_asked; // what the served thread asked, also through Find
    std::thread::id m_owner;
    Answers m_answers;
    Answers m_stale;
};
