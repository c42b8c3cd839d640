// The library's own log on standard output: a level letter, the local time and the message,
// printed when the message's level is at or below the chosen level.
#pragma once

#include <cstddef>
#include <string>

namespace BASE
{

enum KtuLogLevel
{
    KTU_LOG_ERROR = 0,
    KTU_LOG_WARNING = 1,
    KTU_LOG_INFO = 2,
    KTU_LOG_DEBUG = 3,
};

class KtuLog
{
public:
    // A longer message is cut to this many bytes, ending in "...\n".
    static constexpr size_t MAX_MESSAGE_BYTES = 4096;

    static void SetLevel(int level); // -1 to 3; anything else is ignored
    static int Level();
    static void Write(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
    // What a server sent, fit for a terminal: KtPrintableText (ktupdate/printabletext.h),
    // which the program's log uses too.
    static constexpr size_t MAX_SHOWN_BYTES = 1024;
    static std::string Printable(const char* text, size_t length, size_t limit = MAX_SHOWN_BYTES);
};

const char* BaseName(const char* path);

} // namespace BASE

// Every message begins with "[file:line] ".
#define KTU_LOG(level, fmt, ...)                                                                             \
    ::BASE::KtuLog::Write(level, fmt, ::BASE::BaseName(__FILE__), __LINE__, ##__VA_ARGS__)
#define KTU_LOGW(fmt, ...) KTU_LOG(::BASE::KTU_LOG_WARNING, fmt, ##__VA_ARGS__)
#define KTU_LOGD(fmt, ...) KTU_LOG(::BASE::KTU_LOG_DEBUG, fmt, ##__VA_ARGS__)
