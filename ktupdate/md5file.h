// MD5 digest of a file as 32 lower-case hexadecimal digits.
#pragma once

#include <string>

namespace BASE
{

class Md5File
{
public:
    // 0 on success: out (at least 33 characters) gets the 32 digits; the caller terminates it.
    static int Compute(const char* path, char* out);
    // True when the text is exactly 32 hexadecimal digits, the only form a published digest takes.
    static bool IsDigestText(const char* text);
    // A published digest without the white space around it: a digest copied by hand into an
    // update document often brings a line end along.
    static std::string TrimDigestText(const char* text);
};

} // namespace BASE
