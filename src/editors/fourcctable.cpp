/*
 * Maps colour format codes to names and back over one list filled in the constructor. GetNames
 * returns that list's order, and both lookups scan it from the start, so the first match wins.
 */
#include "editors/fourcctable.h"

#include "core/const_value.h"
#include "protocol/kt_report_formats.h"

FourccTable::FourccTable()
{
    // A new format needs only its code here, since FindColorFormatName supplies the name.
    for (uint32_t u32Fourcc : {KTCAP_FOURCC_YUY2, KTCAP_FOURCC_UYVY, KTCAP_FOURCC_BGR24, KTCAP_FOURCC_BGRA,
                               KTCAP_FOURCC_NV12, KTCAP_FOURCC_I420, KTCAP_FOURCC_P010, KTCAP_FOURCC_Y210})
        m_entries.push_back(Entry{u32Fourcc, FindColorFormatName(u32Fourcc)});
}

std::string FourccTable::GetName(uint32_t u32Fourcc) const
{
    for (const Entry& entry : m_entries)
        if (entry.u32Fourcc == u32Fourcc)
            return entry.strName;
    return "UNKN";
}

uint32_t FourccTable::GetFourcc(const std::string& strName) const
{
    for (const Entry& entry : m_entries)
        if (entry.strName == strName)
            return entry.u32Fourcc;
    return KTCAP_FOURCC_UNKN;
}

QVector<std::string> FourccTable::GetNames() const
{
    QVector<std::string> names;
    for (const Entry& entry : m_entries)
        names.push_back(entry.strName);
    return names;
}
