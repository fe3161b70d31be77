#include "core/text_codec.h"

#include <iconv.h>

#include <cerrno>
#include <memory>

namespace korvanth {

std::optional<Bytes> ansiToUtf8(std::string_view gbk)
{
    const iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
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

}  // namespace korvanth
