// Outside text (from a server, a file or a device) made fit for a log line: it can neither end
// the line and start one that reads like the program's own, nor steer a terminal. Header-only,
// without Qt and without any other target, so the update library's log (KtuLog::Printable) and
// the program's log (core/logtext.h) use the one rule.
#pragma once

#include <cstddef>
#include <string>

// At most limit bytes of text, with control characters written as \xNN: C0 (line ends, ESC),
// DEL, C1 in UTF-8 (terminals obey them as ESC sequences) and the Unicode line and paragraph
// separators (U+2028, U+2029), which viewers break lines at; "..." follows when it was longer.
inline std::string KtPrintableText(const char* text, size_t length, size_t limit)
{
    std::string shown;
    if (text == nullptr)
        return shown;
    const size_t n = length < limit ? length : limit;
    shown.reserve(n + 8);
    auto escape = [&shown](unsigned char c)
    {
        static const char kHex[] = "0123456789abcdef";
        shown += "\\x";
        shown += kHex[c >> 4];
        shown += kHex[c & 0x0F];
    };
    auto at = [text](size_t i) { return static_cast<unsigned char>(text[i]); };
    for (size_t i = 0; i < n; ++i)
    {
        const unsigned char c = at(i);
        if (c < 0x20 || c == 0x7F)
        {
            escape(c);
        }
        else if (c == 0xC2 && i + 1 < n && at(i + 1) >= 0x80 && at(i + 1) <= 0x9F)
        {
            escape(c);
            escape(at(++i));
        }
        else if (c == 0xE2 && i + 2 < n && at(i + 1) == 0x80 && (at(i + 2) == 0xA8 || at(i + 2) == 0xA9))
        {
            escape(c);
            escape(at(++i));
            escape(at(++i));
        }
        else
        {
            shown += static_cast<char>(c);
        }
    }
    if (length > limit)
        shown += "...";
    return shown;
}
