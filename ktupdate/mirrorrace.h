// The transfers of one session: one per server, raced until the first whose answer begins
// carries the session (the winner); the others are handed back to the multi loop to be dropped.
// It owns its transfers and libcurl's words on their failures.
#pragma once

#include "ktupdate/curlmultiloop.h"

#include <curl/curl.h>

#include <map>
#include <string>
#include <vector>

namespace BASE
{

class MirrorRace
{
public:
    MirrorRace() = default;
    ~MirrorRace() { Clear(); }
    MirrorRace(const MirrorRace&) = delete;
    MirrorRace& operator=(const MirrorRace&) = delete;

    // Where libcurl writes its words on a failure of pEasy (CURLOPT_ERRORBUFFER).
    char* ErrorBuffer(CURL* pEasy);
    // Hands the transfers to the multi handle: a single one carries the session from the start,
    // several race. A transfer the multi handle refuses is freed.
    void Enter(CurlMultiLoop& multi, std::vector<CURL*> transfers, bool bRaced);

    bool IsRunning() const { return m_pWinner != nullptr || !m_candidates.empty(); }
    bool Holds(CURL* pEasy) const;
    CURL* Winner() const { return m_pWinner; }
    const std::vector<CURL*>& Candidates() const { return m_candidates; }
    // The first server whose answer begins wins; the others are dropped once libcurl's callback
    // has returned. True when pEasy carries the session.
    bool Choose(CURL* pEasy);
    // libcurl's words on the failure of pEasy; empty when none.
    const char* Detail(CURL* pEasy) const;
    // Takes a transfer that ended out of the race and frees it.
    void Finish(CURL* pEasy);
    void Clear();

private:
    // Set once the transfers were handed to the multi handle (on the network thread).
    CurlMultiLoop* m_pMulti = nullptr;
    CURL* m_pWinner = nullptr;
    std::vector<CURL*> m_candidates;
    std::map<CURL*, std::string> m_errorBuffers;
};

} // namespace BASE
