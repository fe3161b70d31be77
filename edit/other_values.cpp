#include "edit/other_values.h"

#include "core/fixnum.h"
#include "edit/limits.h"

namespace korvanth {

Status writeOtherValues(SaveImage& image, const OtherValues& values)
{
    SaveImage edited = image;
    for (const OtherValueField& field : kOtherValueFields) {
        const auto requested = values.*field.value;
        if (!requested) {
            continue;
        }
        // The party object again: an earlier value may have changed length.
        const auto pos = MarkerIndex::build(edited).valuePos(field.marker);
        if (!pos) {
            return Failure{.kind = FailureKind::ValueNotWritable, .part = field.part};
        }
        const auto old = decodeFixnumAt(edited, *pos);
        if (!old) {
            return Failure{.kind = FailureKind::PartTruncated, .part = field.part};
        }
        const bool keptAsItIs = *requested == old->value && !field.bounds.holds(old->value);
        const std::int64_t wanted = keptAsItIs ? old->value : field.bounds.clamp(*requested);
        if (wanted == old->value) {
            continue;
        }
        edited.splice(*pos, old->length, field.threeByteForm ? encodeThreeByteFixnum(wanted) : encodeFixnum(wanted));
    }
    image = std::move(edited);
    return success();
}

}  // namespace korvanth
