/*
 * Keeps a session's transfers from their hand-over to the multi loop until they are finished,
 * dropped or cleared. Enter files them as candidates or as a ready winner, Choose settles the race
 * on the first call that finds no winner, and Finish or Clear takes out what is left. libcurl
 * holds each error buffer by address, so a buffer has to outlast its transfer's use of it.
 */
#include "ktupdate/mirrorrace.h"

#include <algorithm>

namespace BASE
{

char* MirrorRace::ErrorBuffer(CURL* pEasy)
{
    // Map nodes do not move when others are added, so the address stays good until this entry is
    // erased.
    std::string& errors = m_errorBuffers[pEasy];
    errors.assign(CURL_ERROR_SIZE + 1, '\0');
    return &errors[0];
}

void MirrorRace::Enter(CurlMultiLoop& multi, std::vector<CURL*> transfers, bool bRaced)
{
    m_pMulti = &multi;
    for (CURL* pEasy : transfers)
    {
        if (!multi.Add(pEasy))
        {
            curl_easy_cleanup(pEasy);
            m_errorBuffers.erase(pEasy);
        }
        else if (bRaced)
        {
            m_candidates.push_back(pEasy);
        }
        else
        {
            m_pWinner = pEasy;
        }
    }
}

bool MirrorRace::Holds(CURL* pEasy) const
{
    return m_pWinner == pEasy ||
           std::find(m_candidates.begin(), m_candidates.end(), pEasy) != m_candidates.end();
}

bool MirrorRace::Choose(CURL* pEasy)
{
    if (m_pWinner == nullptr)
    {
        m_pWinner = pEasy;
        for (CURL* pOther : m_candidates)
        {
            if (pOther != pEasy)
            {
                // Its words on a failure are no longer wanted, nor kept for it.
                curl_easy_setopt(pOther, CURLOPT_ERRORBUFFER, nullptr);
                m_errorBuffers.erase(pOther);
                m_pMulti->DropLater(pOther);
            }
        }
        m_candidates.clear();
    }
    // False for a transfer that lost the race; the winner may ask again and still gets true.
    return m_pWinner == pEasy;
}

const char* MirrorRace::Detail(CURL* pEasy) const
{
    auto errors = m_errorBuffers.find(pEasy);
    return errors != m_errorBuffers.end() ? errors->second.c_str() : "";
}

void MirrorRace::Finish(CURL* pEasy)
{
    // Removed before its buffer is erased, because until then libcurl may still write there.
    m_pMulti->Remove(pEasy);
    m_errorBuffers.erase(pEasy);
    if (pEasy == m_pWinner)
        m_pWinner = nullptr;
    auto it = std::find(m_candidates.begin(), m_candidates.end(), pEasy);
    if (it != m_candidates.end())
        m_candidates.erase(it);
}

void MirrorRace::Clear()
{
    std::vector<CURL*> transfers;
    transfers.swap(m_candidates);
    if (m_pWinner != nullptr)
        transfers.push_back(m_pWinner);
    m_pWinner = nullptr;
    for (CURL* pEasy : transfers)
    {
        if (m_pMulti != nullptr)
            m_pMulti->Remove(pEasy);
        else
            curl_easy_cleanup(pEasy);
    }
    m_errorBuffers.clear();
}

} // namespace BASE
