#include "update/packageinfo.h"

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
