/*
 * Formats log messages and prints them to standard output behind a level letter and the local
 * time. The chosen level lives in one atomic, so a thread may change it while others write. Write
 * compares against it first and returns before any formatting when the message is too detailed.
 */
#include "ktupdate/ktulog.h"
#include "ktupdate/printabletext.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/time.h>

namespace BASE
{

namespace
{
std::atomic<int> g_nLogLevel{3};
}

const char* BaseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

void KtuLog::SetLevel(int level)
{
    // -1 silences even errors, because their level 0 is then above the limit.
    if (level >= -1 && level <= 3)
        g_nLogLevel.store(level);
}

int KtuLog::Level()
{
    return g_nLogLevel.load();
}

void KtuLog::Write(int level, const char* format, ...)
{
    if (level > g_nLogLevel.load())
        return;
    char text[MAX_MESSAGE_BYTES + 1];
    va_list args;
    va_start(args, format);
    // The result is the length the whole message needs, not what fitted, so it shows whether text
    // was cut.
    int length = std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (length < 0)
        return;
    if (static_cast<size_t>(length) > MAX_MESSAGE_BYTES)
    {
        // A message about outside text (a server list, an address) may be of any length: it is
        // cut, between whole UTF-8 characters, and still ends its line.
        static const char kCut[] = "...\n";
        // 4096 - 4 = 4092: the marker's 4 characters and its zero then fill at most text[4092] to
        // text[4096], the last byte of the buffer.
        size_t cut = MAX_MESSAGE_BYTES - (sizeof(kCut) - 1);
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        std::memcpy(text + cut, kCut, sizeof(kCut));
    }
    static const char kLetters[] = {'E', 'W', 'I', 'D'};
    char letter = (level >= 0 && level <= 3) ? kLetters[level] : 'D';
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    struct tm local;
    localtime_r(&tv.tv_sec, &local);
    std::printf("[%c][%d-%02d-%02d %02d:%02d:%02d.%03d]%s", letter, local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(tv.tv_usec / 1000),
                text);
    std::fflush(stdout);
}

std::string KtuLog::Printable(const char* text, size_t length, size_t limit)
{
    return KtPrintableText(text, length, limit);
}

} // namespace BASE
