#include "update/packageinfo.h"

#include <QStringList>

#include <cstring>

void PackageInfo::SetText(char (&field)[TEXT_SIZE], const char* szText)
{
    std::memset(field, 0, TEXT_SIZE);
    if (szText)
        std::strncpy(field, szText, TEXT_SIZE - 1);
}

QString PackageInfo::Text(const char (&field)[TEXT_SIZE])
{
    return QString::fromUtf8(field, static_cast<int>(strnlen(field, TEXT_SIZE)));
}

bool PackageInfo::IsPlainVersion(const QString& strVersion)
{
    const QStringList parts = strVersion.split(QLatin1Char('.'));
    if (strVersion.size() > 79 || parts.size() > 8)
        return false;
    for (const QString& strPart : parts)
    {
        if (strPart.isEmpty() || strPart.size() > 9)
            return false;
        for (const QChar ch : strPart)
        {
            if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
                return false;
        }
    }
    return true;
}
