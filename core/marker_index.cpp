#include "core/marker_index.h"

#include <algorithm>

#include "core/marshal_walker.h"

namespace korvanth {

namespace {

bool isPartyIvar(std::string_view name) noexcept
{
    return std::any_of(kMarkers.begin(), kMarkers.end(), [&](const MarkerPattern& m) { return m.ivar == name; });
}

struct Holder {
    PartyObject object;
    int rosters = 0;  // roster instance variables it holds
    int markers = 0;  // of the nine
};

Holder holderOf(PartyObject object)
{
    Holder holder{std::move(object), 0, 0};
    for (const MarkerPattern& pattern : kMarkers) {
        if (holder.object.ivar(pattern.ivar)) {
            ++holder.markers;
            holder.rosters += pattern.roster ? 1 : 0;
        }
    }
    return holder;
}

std::string_view textOf(ByteView bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Follows the walk with a stack of the values open around it, and keeps every object of
// the last dump that holds a roster instance variable.
class PartyFinder final : public MarshalVisitor {
public:
    void beginDump(Pos at) override
    {
        structure_ = SaveStructure{};
        structure_.stateStart = at;
        open_.clear();
        holders_.clear();
    }

    void value(const MarshalValue& value) override { takeValue(value, value.end); }

    void begin(const MarshalValue& value) override
    {
        const int filling = takeValue(value, std::nullopt);  // its end comes with end()
        open_.push_back(Open{.object = value.type == MarshalType::Object, .filling = filling});
        open_.back().party.at = value.at;
    }

    void end(const MarshalValue& value) override
    {
        Open done = std::move(open_.back());
        open_.pop_back();
        if (done.filling >= 0 && !open_.empty()) {
            open_.back().party.ivars[static_cast<std::size_t>(done.filling)].second.end = value.end;
        }
        if (done.object && done.holdsPartyIvar) {
            keep(std::move(done.party));
        }
    }

    void beginIvars(std::int64_t /*count*/) override
    {
        if (!open_.empty() && open_.back().object && !open_.back().ivarsBegun) {
            open_.back().ivarsBegun = true;  // the object's own
            return;
        }
        open_.push_back(Open{.wrapper = true});  // those an 'I' adds to the value just read
    }

    void endIvars() override
    {
        if (!open_.empty() && open_.back().wrapper) {
            open_.pop_back();
        }
    }

    void fieldName(const MarshalValue& symbol) override
    {
        if (open_.empty() || !open_.back().object) {
            return;  // a Struct member or an 'I' wrapper's instance variable
        }
        Open& object = open_.back();
        const std::string_view name = textOf(symbol.bytes);
        object.named = true;
        object.holdsPartyIvar = object.holdsPartyIvar || isPartyIvar(name);
        structure_.namesPartyIvars = structure_.namesPartyIvars || object.holdsPartyIvar;
        object.party.ivars.emplace_back(std::string(name), IvarPlace{.name = symbol.at});
    }

    SaveStructure finish()
    {
        // Objects a fault left open (a save cut short) count with what was read of them.
        while (!open_.empty()) {
            Open done = std::move(open_.back());
            open_.pop_back();
            if (done.object && done.holdsPartyIvar) {
                keep(std::move(done.party));
            }
        }
        const auto most = std::max_element(holders_.begin(), holders_.end(),
                                           [](const Holder& a, const Holder& b) { return a.markers < b.markers; });
        if (most != holders_.end() && std::count_if(holders_.begin(), holders_.end(),
                                                    [&](const Holder& h) { return h.markers == most->markers; }) == 1) {
            structure_.party = std::move(most->object);
        }
        return std::move(structure_);
    }

private:
    struct Open {
        bool object = false;
        bool wrapper = false;
        bool ivarsBegun = false;
        bool named = false;           // an instance variable's name was read; its value comes next
        bool holdsPartyIvar = false;  // one of the nine: only such an object can be the party
        int filling = -1;             // the index of the parent's instance variable this value is
        PartyObject party;
    };

    // Records a value as the instance variable of the object around it whose name was just
    // read; its index among the object's, or -1.
    int takeValue(const MarshalValue& value, std::optional<Pos> end)
    {
        if (open_.empty() || !open_.back().object || !open_.back().named) {
            return -1;
        }
        Open& object = open_.back();
        object.named = false;
        IvarPlace& place = object.party.ivars.back().second;
        place.value = value.at;
        place.end = end;
        place.type = value.type;
        return static_cast<int>(object.party.ivars.size() - 1);
    }

    void keep(PartyObject object)
    {
        Holder holder = holderOf(std::move(object));
        if (holder.rosters > 0) {
            holders_.push_back(std::move(holder));
        }
    }

    SaveStructure structure_;
    std::vector<Open> open_;
    std::vector<Holder> holders_;
};

}  // namespace

std::optional<IvarPlace> PartyObject::ivar(std::string_view name) const
{
    const auto found =
        std::find_if(ivars.rbegin(), ivars.rend(), [&](const auto& entry) { return entry.first == name; });
    if (found == ivars.rend()) {
        return std::nullopt;
    }
    return found->second;
}

SaveStructure readSaveStructure(ByteView image)
{
    PartyFinder finder;
    const Walked walked = walkMarshal(image, finder);
    SaveStructure structure = finder.finish();
    structure.loadable = checkedWalk(walked);
    if (!structure.party && !structure.namesPartyIvars && structure.stateStart < static_cast<Pos>(image.size())) {
        // A dump cut short or broken before its party can be told: a save of this game still,
        // when its bytes name the party's instance variables, whose values are then not found.
        const ByteView state = image.subspan(static_cast<std::size_t>(structure.stateStart));
        structure.namesPartyIvars = std::any_of(kMarkers.begin(), kMarkers.end(), [&](const MarkerPattern& m) {
            return std::search(state.begin(), state.end(), m.ivar.begin(), m.ivar.end()) != state.end();
        });
    }
    return structure;
}

MarkerIndex MarkerIndex::build(const SaveImage& image)
{
    return of(readSaveStructure(image.bytes()));
}

MarkerIndex MarkerIndex::of(const SaveStructure& structure)
{
    MarkerIndex index;
    index.party_ = structure.party;
    index.named_ = structure.namesPartyIvars;
    if (index.party_) {
        for (std::size_t i = 0; i < kMarkers.size(); ++i) {
            index.places_[i] = index.party_->ivar(kMarkers[i].ivar);
        }
    }
    return index;
}

std::optional<Pos> MarkerIndex::operator[](Marker marker) const noexcept
{
    const auto& place = places_[static_cast<std::size_t>(marker)];
    return place ? std::optional(place->name) : std::nullopt;
}

std::optional<Pos> MarkerIndex::valuePos(Marker marker) const noexcept
{
    const auto& place = places_[static_cast<std::size_t>(marker)];
    const auto kind = markerPattern(marker).kind;
    if (!place || !place->value || !kind || place->type != *kind) {
        return std::nullopt;
    }
    return *place->value + 1;
}

std::optional<Pos> MarkerIndex::valueEnd(Marker marker) const noexcept
{
    const auto& place = places_[static_cast<std::size_t>(marker)];
    if (!valuePos(marker)) {
        return std::nullopt;
    }
    return place->end;
}

bool MarkerIndex::none() const noexcept
{
    return !party_ && !named_;
}

}  // namespace korvanth
