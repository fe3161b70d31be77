#include "core/marker_index.h"

#include <algorithm>

#include "core/pattern_search.h"

namespace korvanth {

MarkerIndex MarkerIndex::build(const SaveImage& image, Pos from)
{
    static const PatternSearch markers = [] {
        std::vector<std::string_view> texts;
        for (const MarkerPattern& pattern : kMarkers) {
            texts.push_back(pattern.text);
        }
        return PatternSearch(texts);
    }();
    MarkerIndex index;
    if (from < 1 || from > image.size()) {
        return index;
    }
    const auto skipped = static_cast<std::size_t>(from - 1);
    const auto found = markers.firstOccurrences(ByteView(image.bytes()).subspan(skipped), 1);
    for (std::size_t i = 0; i < kMarkers.size(); ++i) {
        if (!found[i].empty()) {
            index.positions_[i] = found[i].front() + static_cast<Pos>(skipped);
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
