// Every writer on a save read from any bytes, with edits that change every field. A
// writer may refuse; it must not crash. On bytes that hold together as Marshal dumps,
// whatever a writer accepts must still pass the structure check, which stands for the
// game's loader: a writer that breaks a sound save instead of refusing aborts the run.
//
// Two kinds of input are let off. On bytes that do not hold together, nothing a writer
// makes could pass the check. And where a marker or a general's name was found inside
// a string or another run of raw data, the editor was misled: the writer then changes
// the data, and the structure check on the one path to disk refuses what it made (see
// the stray_markers fixture).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/marshal_walker.h"
#include "edit/generals.h"
#include "edit/other_values.h"
#include "edit/rosters.h"
#include "load/load_save.h"

namespace {

using namespace korvanth;

std::vector<GeneralValues> changedGenerals(const std::vector<GeneralRecord>& generals)
{
    std::vector<GeneralValues> edited;
    for (std::size_t i = 0; i < generals.size(); ++i) {
        GeneralValues values = generals[i].values;
        values.attributes[i % kAttributeCount] += 1;
        values.equipment[i % kEquipmentSlots] = i % 2 ? 0 : 300;
        values.skills.push_back(65);
        edited.push_back(std::move(values));
    }
    return edited;
}

// Where a walked image holds raw data: the bytes of strings, symbols, float texts,
// regexp sources, user data and bignums, and the names of classes and modules.
class RawData final : public MarshalVisitor {
public:
    explicit RawData(ByteView image) : image_(image) {}

    void value(const MarshalValue& v) override
    {
        add(v.bytes);
        add(v.name);
    }
    void begin(const MarshalValue& v) override { add(v.name); }
    void fieldName(const MarshalValue& symbol) override { add(symbol.bytes); }

    [[nodiscard]] bool holds(std::size_t at) const
    {
        return std::any_of(spans_.begin(), spans_.end(),
                           [&](const Span& s) { return at >= s.from && at < s.from + s.size; });
    }

private:
    struct Span {
        std::size_t from;
        std::size_t size;
    };

    void add(ByteView bytes)
    {
        if (!bytes.empty() && bytes.data() >= image_.data() && bytes.data() < image_.data() + image_.size()) {
            spans_.push_back({static_cast<std::size_t>(bytes.data() - image_.data()), bytes.size()});
        }
    }

    ByteView image_;
    std::vector<Span> spans_;
};

// Whether the first or the last byte a write changed lies in raw data of the input.
bool changesRawData(const RawData& raw, ByteView before, ByteView after)
{
    const auto size = std::min(before.size(), after.size());
    std::size_t head = 0;
    while (head < size && before[head] == after[head])
        ++head;
    std::size_t tail = 0;
    while (tail < size - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    if (head == before.size() && head == after.size()) {
        return false;  // nothing changed
    }
    const std::size_t last = before.size() - tail > head ? before.size() - tail - 1 : head;
    return raw.holds(head) || raw.holds(last);
}

// A save read from the fuzzer's bytes, with what the checks need to know of it.
struct Input {
    const LoadedSave& save;
    bool sound;  // the bytes hold together as Marshal dumps
    const RawData& raw;
};

template <class Write>
void writeAndCheck(const Input& input, Write write)
{
    SaveImage image = input.save.image;
    if (!write(image)) {
        return;  // refused
    }
    const ByteView before = input.save.image.bytes();
    if (input.sound && !checkMarshalStructure(image.bytes()) && !changesRawData(input.raw, before, image.bytes())) {
        __builtin_trap();
    }
    const auto reread = readSave(input.save.path, image);
    (void)reread;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const LoadedSave save = readSave("fuzz.sav", SaveImage(Bytes(data, data + size)));
    RawData raw(save.image.bytes());
    const Input input{save, walkMarshal(save.image.bytes(), raw).ok(), raw};
    const auto& r = save.rosters;
    writeAndCheck(input, [&](SaveImage& image) { return writeOtherValues(image, save.markers, {123456, 7, 90}).ok(); });
    writeAndCheck(input, [&](SaveImage& image) {
        return writeGenerals(image, save.generals, changedGenerals(save.generals)).ok();
    });
    writeAndCheck(input, [&](SaveImage& image) { return writeParty(image, r, {2, 214, 3}).ok(); });
    writeAndCheck(input, [&](SaveImage& image) { return writeOffice(image, r, {215}).ok(); });
    writeAndCheck(input, [&](SaveImage& image) { return unlockStoryGenerals(image, r).ok(); });
    writeAndCheck(input, [&](SaveImage& image) { return writeWeapons(image, r, {{14, 99}, {578, 1}}).ok(); });
    return 0;
}
