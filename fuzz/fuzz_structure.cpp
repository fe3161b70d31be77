// The Marshal structure check on any bytes.
#include <cstddef>
#include <cstdint>

#include "core/marshal_walker.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto checked = korvanth::checkMarshalStructure(korvanth::ByteView(data, size));
    (void)checked;
    return 0;
}
