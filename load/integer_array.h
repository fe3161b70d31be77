// Arrays of integers and integers tagged with their type byte, read element by element
// as Ruby would read them.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/fixnum.h"
#include "core/save_image.h"

namespace korvanth {

// An array of integers as it lies in the save: where its count starts and how many
// bytes the count and the elements take.
struct IntegerArray {
    Pos countPos = 0;
    int length = 0;
    std::vector<std::int64_t> values;
};

// The array of integers whose count starts at countPos, walked element by element;
// nullopt unless every element is an integer inside the image.
[[nodiscard]] std::optional<IntegerArray> readIntegerArray(const SaveImage& image, Pos countPos);

// The element "<type> <integer body>" at pos: its value, and its length with the type
// byte; nullopt when pos holds something else or the body runs past the end.
[[nodiscard]] std::optional<Fixnum> taggedIntegerAt(const SaveImage& image, Pos pos, Byte type);

// A count at pos: a non-negative integer no larger than the image could hold.
[[nodiscard]] std::optional<Fixnum> countAt(const SaveImage& image, Pos pos);

}  // namespace korvanth
