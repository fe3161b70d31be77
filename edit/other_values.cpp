#include "edit/other_values.h"

#include "core/fixnum.h"
#include "edit/limits.h"

namespace korvanth {

Status writeOtherValues(SaveImage& image, const MarkerIndex& markers, const OtherValues& values)
{
    // Every splice is computed against the image as it stands and applied in one pass: the
    // index stays true for all three values, whatever length an earlier one takes.
    std::vector<Splice> splices;
    for (const OtherValueField& field : kOtherValueFields) {
        const auto requested = values.*field.value;
        if (!requested) {
            continue;
        }
        const auto pos = markers.valuePos(field.marker);
        if (!pos) {
            return Failure{.kind = FailureKind::ValueNotWritable, .part = field.part};
        }
        const auto old = decodeFixnumAt(image, *pos);
        if (!old) {
            return Failure{.kind = FailureKind::PartTruncated, .part = field.part};
        }
        const bool keptAsItIs = *requested == old->value && !field.bounds.holds(old->value);
        const std::int64_t wanted = keptAsItIs ? old->value : field.bounds.clamp(*requested);
        if (wanted == old->value) {
            continue;
        }
        splices.push_back(
            Splice{*pos, old->length, field.threeByteForm ? encodeThreeByteFixnum(wanted) : encodeFixnum(wanted)});
    }
    if (!image.applySplices(std::move(splices))) {
        return Failure{.kind = FailureKind::Overlap};
    }
    return success();
}

}  // namespace korvanth
