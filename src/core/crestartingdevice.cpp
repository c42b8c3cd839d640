#include "core/crestartingdevice.h"

void CRestartingDevice::Remember(const std::string& strSerial, Clock::time_point now)
{
    m_strSerial = strSerial;
    m_until = now + kWait;
}

bool CRestartingDevice::Claim(const std::string& strSerial, Clock::time_point now)
{
    if (m_strSerial.empty() || strSerial != m_strSerial)
        return false;
    m_strSerial.clear();
    return now <= m_until;
}
