#pragma once
// Copies a text into a fixed 32-byte parameter buffer, cut to 31 characters.

#include <cstddef>
#include <cstring>

template <size_t N> void CopyCheckText(char (&buffer)[N], const char* szText)
{
    std::memset(buffer, 0, N);
    if (szText)
        std::strncpy(buffer, szText, N - 1);
}
