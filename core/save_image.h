// The whole save file held as one byte string, addressed with byte offsets (Pos).
#pragma once

#include <optional>

#include "core/bytes.h"

namespace korvanth {

// A replacement of length bytes at pos by bytes.
struct Splice {
    Pos pos;
    int length;
    Bytes bytes;
};

class SaveImage {
public:
    SaveImage() = default;
    explicit SaveImage(Bytes bytes) : bytes_(std::move(bytes)) {}

    [[nodiscard]] int size() const noexcept { return static_cast<int>(bytes_.size()); }
    [[nodiscard]] bool empty() const noexcept { return bytes_.empty(); }
    [[nodiscard]] const Bytes& bytes() const noexcept { return bytes_; }

    // True when [pos, pos + length) lies inside the image.
    [[nodiscard]] bool contains(Pos pos, int length) const noexcept;

    // The byte at pos, or 0 outside the image.
    [[nodiscard]] int byteAt(Pos pos) const noexcept;

    // Up to length bytes from pos; shorter at the end, empty outside the image.
    [[nodiscard]] ByteView sliceAt(Pos pos, int length) const noexcept;

    // The first occurrence of pattern at or after start, if any.
    [[nodiscard]] std::optional<Pos> findBytes(ByteView pattern, Pos start = 0) const noexcept;

    // Replaces oldLength bytes at pos by replacement. The range must lie inside the
    // image (pos may be size() with oldLength 0); callers check with contains().
    void splice(Pos pos, int oldLength, ByteView replacement);

    // Applies splices that were all computed against this image, in one pass. False,
    // leaving the image as it was, when a splice lies outside the image or two overlap.
    [[nodiscard]] bool applySplices(std::vector<Splice> splices);

    friend bool operator==(const SaveImage&, const SaveImage&) = default;

private:
    Bytes bytes_;
};

}  // namespace korvanth
