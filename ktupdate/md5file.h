// MD5 digest of a file as 32 lower-case hexadecimal digits.
#pragma once

namespace BASE
{

class Md5File
{
public:
    // 0 on success: out (at least 33 characters) gets the 32 digits; the caller terminates it.
    static int Compute(const char* path, char* out);
    // True when the text is exactly 32 hexadecimal digits, the only form a published digest takes.
    static bool IsDigestText(const char* text);
};

} // namespace BASE
