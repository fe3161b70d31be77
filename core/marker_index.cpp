#include "core/marker_index.h"

#include <algorithm>

namespace korvanth {

MarkerIndex MarkerIndex::build(const SaveImage& image)
{
    MarkerIndex index;
    for (std::size_t i = 0; i < kMarkers.size(); ++i) {
        const std::string_view text = kMarkers[i].text;
        const auto pattern = ByteView(reinterpret_cast<const Byte*>(text.data()), text.size());
        if (const Pos pos = image.findBytes(pattern); pos != -1) {
            index.positions_[i] = pos;
        }
    }
    return index;
}

std::optional<Pos> MarkerIndex::valuePos(Marker marker) const noexcept
{
    const auto pos = (*this)[marker];
    if (!pos) {
        return std::nullopt;
    }
    return *pos + markerPattern(marker).valueOffset;
}

bool MarkerIndex::none() const noexcept
{
    return std::none_of(positions_.begin(), positions_.end(), [](const auto& p) { return p.has_value(); });
}

}  // namespace korvanth
