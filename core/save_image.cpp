/*
 * Reads outside the byte buffer give zero, an empty view or nothing instead of failing, while
 * edits replace byte ranges and may change the buffer's size. Views handed out point into that
 * buffer, so an edit can leave them dangling. Positions found before a single splice that changes
 * the length are stale behind it; a batch takes them all against the unedited bytes.
 */
#include "core/save_image.h"

#include <algorithm>
#include <cassert>

#include "core/pattern_search.h"

namespace korvanth {

bool SaveImage::contains(Pos pos, int length) const noexcept
{
    // Subtracting from the size avoids overflow in pos + length; a length beyond the size makes
    // the right side negative and fails.
    return pos >= 0 && length >= 0 && pos <= size() - length;
}

int SaveImage::byteAt(Pos pos) const noexcept
{
    return contains(pos, 1) ? bytes_[static_cast<std::size_t>(pos)] : 0;
}

ByteView SaveImage::sliceAt(Pos pos, int length) const noexcept
{
    if (pos < 0 || pos >= size() || length <= 0) {
        return {};
    }
    // Only the end is clipped: 10 bytes asked for at position 95 of 100 give 5.
    const int available = std::min(length, size() - pos);
    return ByteView(bytes_).subspan(static_cast<std::size_t>(pos), static_cast<std::size_t>(available));
}

std::optional<Pos> SaveImage::findBytes(ByteView pattern, Pos start) const noexcept
{
    if (pattern.empty() || start < 0 || start >= size()) {
        return std::nullopt;
    }
    const auto hit = findFirstIn(ByteView(bytes_).subspan(static_cast<std::size_t>(start)), pattern);
    if (!hit) {
        return std::nullopt;
    }
    return start + static_cast<Pos>(*hit);
}

void SaveImage::splice(Pos pos, int oldLength, ByteView replacement)
{
    assert(contains(pos, oldLength));
    const auto at = bytes_.begin() + pos;
    const auto oldEnd = at + oldLength;
    const auto common = std::min<std::size_t>(static_cast<std::size_t>(oldLength), replacement.size());
    // The shared length is overwritten in place, so only the difference moves the tail: 5 bytes
    // over 2 copy 2 and insert 3.
    std::copy_n(replacement.begin(), common, at);
    if (replacement.size() > common) {
        bytes_.insert(at + static_cast<std::ptrdiff_t>(common),
                      replacement.begin() + static_cast<std::ptrdiff_t>(common), replacement.end());
    } else {
        bytes_.erase(at + static_cast<std::ptrdiff_t>(common), oldEnd);
    }
}

bool SaveImage::applySplices(std::vector<Splice> splices)
{
    std::sort(splices.begin(), splices.end(), [](const Splice& a, const Splice& b) { return a.pos < b.pos; });
    Pos next = 0;  // first byte not yet consumed
    std::size_t grown = bytes_.size();
    for (const Splice& splice : splices) {
        // After a splice at 10 of length 4, one at 13 is refused and one at 14 accepted. Nothing
        // has been modified yet, so a refusal leaves the image intact.
        if (!contains(splice.pos, splice.length) || splice.pos < next) {
            return false;
        }
        next = splice.pos + splice.length;
        // A shrinking splice wraps the unsigned difference, but the modular sum still comes out
        // right.
        grown += splice.bytes.size() - static_cast<std::size_t>(splice.length);
    }
    Bytes result;
    result.reserve(grown);
    auto from = bytes_.begin();
    for (const Splice& splice : splices) {
        const auto at = bytes_.begin() + splice.pos;
        result.insert(result.end(), from, at);
        result.insert(result.end(), splice.bytes.begin(), splice.bytes.end());
        from = at + splice.length;
    }
    result.insert(result.end(), from, bytes_.end());
    bytes_ = std::move(result);
    return true;
}

}  // namespace korvanth
