// Opening a save: every reader on any bytes.
#include <cstddef>
#include <cstdint>

#include "load/load_save.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const korvanth::SaveImage image(korvanth::Bytes(data, data + size));
    const auto save = korvanth::readSave("fuzz.sav", image);
    (void)save;
    return 0;
}
