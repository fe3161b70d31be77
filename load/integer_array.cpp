/*
 * Integers are read by walking forward: the count first, then one element after another, each step
 * moving on by the length just decoded.
 */
#include "load/integer_array.h"

namespace korvanth {

std::optional<Fixnum> taggedIntegerAt(const SaveImage& image, Pos pos, Byte type)
{
    if (image.byteAt(pos) != type) {
        return std::nullopt;
    }
    auto body = decodeFixnumAt(image, pos + 1);
    if (body) {
        // Counting the type byte lets callers add length to pos and land on the next element: a
        // body of 2 bytes gives 3.
        body->length += 1;
    }
    return body;
}

std::optional<Fixnum> countAt(const SaveImage& image, Pos pos)
{
    auto count = decodeFixnumAt(image, pos);
    // A count above the image's size cannot be real, so it is refused before it drives a loop.
    if (!count || count->value < 0 || count->value > image.size()) {
        return std::nullopt;
    }
    return count;
}

std::optional<IntegerArray> readIntegerArray(const SaveImage& image, Pos countPos)
{
    const auto count = countAt(image, countPos);
    if (!count) {
        return std::nullopt;
    }
    IntegerArray array{countPos, 0, {}};
    Pos pos = countPos + count->length;
    for (std::int64_t i = 0; i < count->value; ++i) {
        const auto element = taggedIntegerAt(image, pos, typeByte(MarshalType::Fixnum));
        if (!element) {
            // One bad element drops the whole array, never returning a partial one.
            return std::nullopt;
        }
        array.values.push_back(element->value);
        pos += element->length;
    }
    array.length = pos - countPos;
    return array;
}

}  // namespace korvanth
