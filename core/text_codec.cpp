#include "core/text_codec.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <climits>
#include <memory>
#include <string>

namespace korvanth {

#ifdef _WIN32

// Windows has no iconv: through UTF-16, with the system's own table of code page 936.
std::optional<Bytes> ansiToUtf8(std::string_view gbk)
{
    constexpr UINT kGbk = 936;
    Bytes out;
    if (gbk.size() > static_cast<std::size_t>(INT_MAX)) {
        return std::nullopt;
    }
    if (!gbk.empty()) {
        const int size = static_cast<int>(gbk.size());
        const int wideSize = MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, gbk.data(), size, nullptr, 0);
        if (wideSize == 0) {
            return std::nullopt;  // not valid GBK
        }
        std::wstring wide(static_cast<std::size_t>(wideSize), L'\0');
        MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, gbk.data(), size, wide.data(), wideSize);
        const int utf8Size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideSize, nullptr, 0, nullptr, nullptr);
        if (utf8Size == 0) {
            return std::nullopt;
        }
        out.resize(static_cast<std::size_t>(utf8Size));
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideSize, reinterpret_cast<char*>(out.data()), utf8Size, nullptr,
                            nullptr);
    }
    out.push_back(0x00);
    return out;
}

#else

std::optional<Bytes> ansiToUtf8(std::string_view gbk)
{
    const iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr): iconv_open's failure value
        return std::nullopt;
    }
    const std::unique_ptr<void, int (*)(iconv_t)> closer(cd, iconv_close);

    // A GBK character of two bytes becomes at most three UTF-8 bytes, one byte at most two.
    Bytes out(gbk.size() * 2 + 1);
    char* in = const_cast<char*>(gbk.data());  // iconv's interface is not const-correct
    std::size_t inLeft = gbk.size();
    char* outPtr = reinterpret_cast<char*>(out.data());
    std::size_t outLeft = out.size();
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) {
        return std::nullopt;
    }
    out.resize(out.size() - outLeft);
    out.push_back(0x00);
    return out;
}

#endif

}  // namespace korvanth
