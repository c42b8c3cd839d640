#include "core/crestartingdevice.h"

void CRestartingDevice::Expect(const std::string& strSerial, uint16_t u16ProductId, Clock::duration wait,
                               Clock::time_point now)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_strSerial = strSerial;
    m_u16ProductId = u16ProductId;
    m_bAway = false;
    m_wait = wait;
    m_until = now + wait;
}

bool CRestartingDevice::Matches(const std::string& strSerial, uint16_t u16ProductId) const
{
    return !m_strSerial.empty() && strSerial == m_strSerial && u16ProductId == m_u16ProductId;
}

bool CRestartingDevice::Leave(const std::string& strSerial, uint16_t u16ProductId, Clock::time_point now)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_bAway || !Matches(strSerial, u16ProductId))
        return false;
    if (now > m_until)
    {
        // Asked long ago and never restarted: this is a loss like any other.
        m_strSerial.clear();
        return false;
    }
    m_bAway = true;
    m_until = now + m_wait;
    return true;
}

bool CRestartingDevice::Claim(const std::string& strSerial, uint16_t u16ProductId, Clock::time_point now)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_bAway || !Matches(strSerial, u16ProductId))
        return false;
    m_strSerial.clear();
    m_bAway = false;
    return now <= m_until;
}

bool CRestartingDevice::Expire(Clock::time_point now)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_strSerial.empty() || now <= m_until)
        return false;
    const bool bWasAway = m_bAway;
    m_strSerial.clear();
    m_bAway = false;
    return bWasAway;
}

bool CRestartingDevice::IsAway() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_bAway;
}

void CRestartingDevice::Forget()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_strSerial.clear();
    m_bAway = false;
}
