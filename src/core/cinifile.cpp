#include "core/cinifile.h"

#include "core/log/applogger.h"
#include "core/logtext.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace
{
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// [begin, end) without the blanks at both ends.
void TrimBlanks(const char*& pBegin, const char*& pEnd)
{
    while (pBegin < pEnd && IsBlank(*pBegin))
        ++pBegin;
    while (pEnd > pBegin && IsBlank(pEnd[-1]))
        --pEnd;
}

// The value written in [begin, end): quotes dropped, their text kept, a comment cut off.
QString ValueText(const char* p, const char* pEnd)
{
    QByteArray value;
    value.reserve(static_cast<int>(pEnd - p));
    // Blanks outside quotes at the end are dropped, so they are held back until more text follows.
    int nHeldBlanks = 0;
    bool bStarted = false;
    while (p < pEnd)
    {
        const char c = *p++;
        if (c == ';')
            break; // a comment runs to the end of the line
        if (c == '"')
        {
            value.append(nHeldBlanks, ' ');
            nHeldBlanks = 0;
            bStarted = true;
            while (p < pEnd && *p != '"')
            {
                if (*p == '\\' && p + 1 < pEnd)
                    ++p;
                value.append(*p++);
            }
            if (p < pEnd)
                ++p; // the closing quote
            continue;
        }
        if (IsBlank(c))
        {
            if (bStarted)
                ++nHeldBlanks;
            continue;
        }
        value.append(nHeldBlanks, ' ');
        nHeldBlanks = 0;
        bStarted = true;
        value.append(c);
    }
    return QString::fromUtf8(value.constData(), value.size());
}
} // namespace

bool CIniFile::Load(const QString& strPath)
{
    m_values.clear();
    if (!QFileInfo(strPath).isFile())
        return false;
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
    {
        APP_LOG(LogLevel_Error, "CIniFile::Load", "can not read the INI file " << strPath);
        return false;
    }
    // One byte more than allowed tells a file that is too large, whatever its size claims.
    const QByteArray bytes = file.read(MAX_FILE_BYTES + 1);
    if (bytes.size() > MAX_FILE_BYTES)
    {
        APP_LOG(LogLevel_Error, "CIniFile::Load",
                "the INI file " << strPath << " is larger than " << MAX_FILE_BYTES << " bytes; not read");
        return false;
    }
    Parse(bytes);
    return true;
}

void CIniFile::Parse(const QByteArray& bytes)
{
    m_values.clear();
    const char* p = bytes.constData();
    const char* const pEnd = p + qMin<qint64>(bytes.size(), MAX_FILE_BYTES);
    if (pEnd - p >= 3 && p[0] == '\xEF' && p[1] == '\xBB' && p[2] == '\xBF')
        p += 3;
    QString strSection;
    while (p < pEnd)
    {
        const char* pLine = p;
        while (p < pEnd && *p != '\n' && *p != '\r')
            ++p;
        const char* pLineEnd = p;
        if (p < pEnd && *p == '\r')
            ++p;
        if (p < pEnd && *p == '\n')
            ++p;
        TrimBlanks(pLine, pLineEnd);
        if (pLine == pLineEnd || *pLine == ';' || *pLine == '#')
            continue;
        if (*pLine == '[')
        {
            const char* pClose =
                static_cast<const char*>(memchr(pLine, ']', static_cast<size_t>(pLineEnd - pLine)));
            if (pClose == nullptr)
                continue;
            const char* pName = pLine + 1;
            const char* pNameEnd = pClose;
            TrimBlanks(pName, pNameEnd);
            strSection = QString::fromUtf8(pName, static_cast<int>(pNameEnd - pName));
            continue;
        }
        const char* pEquals =
            static_cast<const char*>(memchr(pLine, '=', static_cast<size_t>(pLineEnd - pLine)));
        if (pEquals == nullptr)
            continue;
        const char* pKey = pLine;
        const char* pKeyEnd = pEquals;
        TrimBlanks(pKey, pKeyEnd);
        if (pKey == pKeyEnd)
            continue;
        // A key of only a byte-order mark decodes to nothing: no key at all.
        const QString strKey = QString::fromUtf8(pKey, static_cast<int>(pKeyEnd - pKey));
        if (strKey.isEmpty())
            continue;
        m_values.insert(strSection.isEmpty() ? strKey : strSection + QLatin1Char('/') + strKey,
                        ValueText(pEquals + 1, pLineEnd));
    }
}

int CIniFile::Number(const QString& strKey, int nDefault) const
{
    const QString strValue = Text(strKey).trimmed();
    if (strValue.isEmpty())
        return nDefault;
    bool bOk = false;
    const int nValue = strValue.toInt(&bOk, 10);
    if (bOk)
        return nValue;
    APP_LOG(LogLevel_Error, "CIniFile::Number",
            "\"" << strKey << "\" in the INI file is not a number: " << QuotedForLog(strValue)
                 << "; its default is used");
    return nDefault;
}

QString CIniFile::QuotedForLog(const QString& strValue)
{
    constexpr int kMaxShown = 64;
    return QLatin1Char('"') + LogText(strValue, kMaxShown) + QLatin1Char('"');
}
