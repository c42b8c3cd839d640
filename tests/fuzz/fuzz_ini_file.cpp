// INI files as outside input: any bytes through the plain-text INI reader. Nothing may crash
// or read out of bounds; the same bytes always give the same keys, a value never holds a line
// end, and a value without a digit reads as the default number.
#include "core/cinifile.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace
{
void Check(bool bOk)
{
    if (!bOk)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    CIniFile ini;
    ini.Parse(bytes);
    CIniFile again;
    again.Parse(bytes);
    const QStringList keys = ini.Keys();
    Check(keys.size() == again.Keys().size());
    for (const QString& strKey : keys)
    {
        Check(!strKey.isEmpty());
        const QString strValue = ini.Text(strKey);
        Check(strValue == again.Text(strKey));
        Check(!strValue.contains(QLatin1Char('\n')) && !strValue.contains(QLatin1Char('\r')));
        // A value without a digit is never a number.
        const bool bDigit =
            std::any_of(strValue.begin(), strValue.end(), [](QChar c) { return c.isDigit(); });
        Check(bDigit || ini.Number(strKey, -7) == -7);
    }
    return 0;
}
