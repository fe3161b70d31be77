#include "core/marker_index.h"

#include <algorithm>

#include "core/marshal_walker.h"

namespace korvanth {

namespace {

constexpr std::string_view kPartyKey = "party";  // the contents Hash's key of the party object

std::string_view textOf(ByteView bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool isPartyIvar(std::string_view name) noexcept
{
    return std::any_of(kMarkers.begin(), kMarkers.end(), [&](const MarkerPattern& m) { return m.ivar == name; });
}

bool isSymbol(const MarshalValue& value) noexcept
{
    return value.type == MarshalType::Symbol || value.type == MarshalType::SymbolLink;
}

// Follows the walk of each dump, finds the value its root Hash holds under `:party`, and
// keeps the instance variables of the object that value is (in place, or through an object
// link to an object read earlier in the dump).
//
// An object's instance variables are kept while it is open, on one stack shared by every
// object (their names view the walked image), so that an object that cannot be the party
// costs no allocation. Of the objects read, only the `:party` value and those holding one of
// the nine instance variables (those an object link from `:party` can be worth following to)
// are copied out when they end.
class PartyFinder final : public MarshalVisitor {
public:
    explicit PartyFinder(ByteView image) : image_(image) {}

    // A String's encoding changes nothing here: its 'I' wrapper's events are not asked for.
    [[nodiscard]] MarshalEvents events() const override { return {.encodings = false}; }

    void beginDump(Pos at) override
    {
        reachedParty_ = reachedParty_ || dump_.reachedParty;
        dump_ = Dump{};
        dump_.start = at;
        open_.clear();
        ivars_.clear();
        objectAt_.clear();
        candidates_.clear();
        partyIvarSymbols_.clear();
    }

    void objectIndexed(int /*index*/, Pos at) override { objectAt_.push_back(at); }

    void value(const MarshalValue& value) override
    {
        rootElement(value);
        takeValue(value, value.end);
    }

    void begin(const MarshalValue& value) override
    {
        const bool party = rootElement(value);
        const int filling = takeValue(value, std::nullopt);  // its end comes with end()
        Open open{.kind = value.type == MarshalType::Object ? Kind::Object : Kind::Other,
                  .filling = filling,
                  .party = party,
                  .at = value.at,
                  .index = static_cast<int>(objectAt_.size()) - 1,
                  .firstIvar = ivars_.size()};
        if (open_.empty() && dumpRootIsHash(value)) {
            open.kind = Kind::RootHash;
            open.pairs = value.number;
        }
        open_.push_back(open);
    }

    void end(const MarshalValue& value) override
    {
        const Open done = open_.back();
        open_.pop_back();
        if (done.filling >= 0) {
            ivars_[static_cast<std::size_t>(done.filling)].place.end = value.end;
        }
        if (done.kind == Kind::Object) {
            close(done);
        }
    }

    void beginIvars(std::int64_t /*count*/) override
    {
        if (!open_.empty() && open_.back().kind == Kind::Object && !open_.back().ivarsBegun) {
            open_.back().ivarsBegun = true;  // the object's own
            return;
        }
        open_.push_back(Open{.kind = Kind::Wrapper});  // those an 'I' adds to the value just read
    }

    void endIvars() override
    {
        if (!open_.empty() && open_.back().kind == Kind::Wrapper) {
            open_.pop_back();
        }
    }

    void fieldName(const MarshalValue& symbol) override
    {
        if (open_.empty() || open_.back().kind != Kind::Object) {
            return;  // a Struct member or an 'I' wrapper's instance variable
        }
        Open& object = open_.back();
        const std::string_view name = textOf(symbol.bytes);
        object.named = true;
        object.holdsPartyIvar = object.holdsPartyIvar || isPartyIvarSymbol(symbol.number, name);
        dump_.namesPartyIvar = dump_.namesPartyIvar || object.holdsPartyIvar;
        ivars_.push_back(Ivar{name, IvarPlace{.name = symbol.at}});
    }

    SaveStructure finish()
    {
        // An object a fault left open (a save cut short) counts with what was read of it.
        while (!open_.empty()) {
            const Open done = open_.back();
            open_.pop_back();
            if (done.kind == Kind::Object) {
                close(done);
            }
        }
        SaveStructure structure;
        structure.stateStart = dump_.start;
        structure.partyEntry = dump_.party;
        structure.party = std::move(dump_.object);
        structure.ofThisGame = dump_.reachedParty || reachedParty_ || dump_.symbolKeyFirst || dump_.namesPartyIvar;
        return structure;
    }

    // Whether the last dump's root Hash held a `:party` key.
    [[nodiscard]] bool lastDumpReachedParty() const noexcept { return dump_.reachedParty; }

private:
    enum class Kind : std::uint8_t {
        Object,
        Wrapper,   // the instance variables an 'I' adds to a value
        RootHash,  // the Hash a dump is
        Other,
    };

    struct Open {
        Kind kind = Kind::Other;
        bool ivarsBegun = false;
        bool named = false;           // an instance variable's name was read; its value comes next
        bool holdsPartyIvar = false;  // one of the nine
        int filling = -1;             // the index in ivars_ of the parent's instance variable this value is
        bool party = false;           // the value of the root Hash's `:party` key
        Pos at = 0;
        int index = -1;             // an object's index, as object links name it
        std::size_t firstIvar = 0;  // where its instance variables begin in ivars_
        // RootHash: pairs, the elements read, and whether the key just read is `:party`.
        std::int64_t pairs = 0;
        std::int64_t elements = 0;
        bool partyKey = false;
    };

    struct Ivar {
        std::string_view name;
        IvarPlace place;
    };

    // What a dump shows.
    struct Dump {
        Pos start = 0;
        bool reachedParty = false;    // its root Hash held a `:party` key
        bool symbolKeyFirst = false;  // its root is a Hash whose first key is a Symbol
        bool namesPartyIvar = false;  // an object of it holds one of the nine
        PartyEntry party = PartyEntry::None;
        std::optional<PartyObject> object;
    };

    bool dumpRootIsHash(const MarshalValue& value) const noexcept
    {
        return value.at == dump_.start + 2 &&
               (value.type == MarshalType::Hash || value.type == MarshalType::HashWithDefault);
    }

    // Counts a value that starts right inside the root Hash: a key, or the value of one.
    // Whether it is the value of `:party`.
    bool rootElement(const MarshalValue& value)
    {
        if (open_.size() != 1 || open_.front().kind != Kind::RootHash) {
            return false;
        }
        Open& root = open_.front();
        const std::int64_t element = root.elements++;
        if (element >= 2 * root.pairs) {
            return false;  // the default of a Hash with one
        }
        if (element % 2 == 0) {
            dump_.symbolKeyFirst = dump_.symbolKeyFirst || (element == 0 && isSymbol(value));
            root.partyKey = isSymbol(value) && textOf(value.bytes) == kPartyKey;
            return false;
        }
        if (!root.partyKey) {
            return false;
        }
        // Ruby keeps the last value of a key a Hash holds twice.
        dump_.reachedParty = true;
        dump_.object.reset();
        dump_.party = value.type == MarshalType::Object ? PartyEntry::Object : PartyEntry::NotAnObject;
        if (value.type == MarshalType::ObjectLink) {
            followLink(static_cast<std::size_t>(value.number));
        }
        return value.type == MarshalType::Object;
    }

    // `:party` is an object link: to an object read earlier, or to something else.
    void followLink(std::size_t index)
    {
        const auto found = std::find_if(candidates_.begin(), candidates_.end(),
                                        [&](const auto& candidate) { return candidate.first == index; });
        if (found != candidates_.end()) {
            dump_.party = PartyEntry::Object;
            dump_.object = found->second;
            return;
        }
        const Pos at = objectAt_[index];  // the walker checks the link names an object numbered
        if (image_[static_cast<std::size_t>(at)] == typeByte(MarshalType::Object)) {
            dump_.party = PartyEntry::Object;  // an object holding none of the nine
            dump_.object = PartyObject{.at = at, .ivars = {}};
        }
    }

    // Records a value as the instance variable of the object around it whose name was just
    // read; its index in ivars_, or -1.
    int takeValue(const MarshalValue& value, std::optional<Pos> end)
    {
        if (open_.empty() || open_.back().kind != Kind::Object || !open_.back().named) {
            return -1;
        }
        open_.back().named = false;
        IvarPlace& place = ivars_.back().place;
        place.value = value.at;
        place.end = end;
        place.type = value.type;
        return static_cast<int>(ivars_.size() - 1);
    }

    // Whether the symbol of that index, whose text is name, is one of the nine: told once per
    // symbol of the dump, since every object names its instance variables by links to them.
    bool isPartyIvarSymbol(std::int64_t index, std::string_view name)
    {
        const auto i = static_cast<std::size_t>(index);
        if (i >= partyIvarSymbols_.size()) {
            partyIvarSymbols_.resize(i + 1, SymbolKind::Unknown);
        }
        if (partyIvarSymbols_[i] == SymbolKind::Unknown) {
            partyIvarSymbols_[i] = isPartyIvar(name) ? SymbolKind::PartyIvar : SymbolKind::Other;
        }
        return partyIvarSymbols_[i] == SymbolKind::PartyIvar;
    }

    // An object read (or cut short): the party, or a candidate an object link may name.
    void close(const Open& done)
    {
        if (done.party || done.holdsPartyIvar) {
            PartyObject object{.at = done.at, .ivars = {}};
            object.ivars.reserve(ivars_.size() - done.firstIvar);
            for (std::size_t i = done.firstIvar; i < ivars_.size(); ++i) {
                object.ivars.emplace_back(std::string(ivars_[i].name), ivars_[i].place);
            }
            if (done.holdsPartyIvar && done.index >= 0) {
                candidates_.emplace_back(static_cast<std::size_t>(done.index), object);
            }
            if (done.party) {
                dump_.object = std::move(object);
            }
        }
        ivars_.resize(done.firstIvar);
    }

    ByteView image_;
    bool reachedParty_ = false;  // an earlier dump's root Hash held a `:party` key
    Dump dump_;
    std::vector<Open> open_;
    std::vector<Ivar> ivars_;                                      // of the open objects, innermost last
    std::vector<Pos> objectAt_;                                    // this dump's numbered values by index
    std::vector<std::pair<std::size_t, PartyObject>> candidates_;  // objects holding one of the nine, by index
    enum class SymbolKind : std::uint8_t { Unknown, PartyIvar, Other };
    std::vector<SymbolKind> partyIvarSymbols_;  // this dump's symbols by index, as told so far
};

// Whether the bytes from `from` on name one of the party's instance variables: a dump cut
// short or broken before its objects can be told.
bool bytesNamePartyIvar(ByteView image, Pos from)
{
    if (from >= static_cast<Pos>(image.size())) {
        return false;
    }
    const ByteView state = image.subspan(static_cast<std::size_t>(from));
    return std::any_of(kMarkers.begin(), kMarkers.end(), [&](const MarkerPattern& m) {
        return std::search(state.begin(), state.end(), m.ivar.begin(), m.ivar.end()) != state.end();
    });
}

// The walk's verdict, saying how the image is damaged, at a position inside it.
Status loadableVerdict(const Walked& walked, ByteView image)
{
    Status verdict = checkedWalk(walked);
    if (verdict || image.empty()) {
        return verdict;
    }
    Failure failure = verdict.failure();
    const MarshalError& fault = walked.failure();
    const auto last = static_cast<std::int64_t>(image.size()) - 1;
    switch (fault.fault) {
    case MarshalFault::UnexpectedEnd:
    case MarshalFault::SizePastEnd:
    case MarshalFault::TruncatedHeader: failure.damage = Damage::CutShort; break;
    case MarshalFault::TrailingBytes: failure.damage = Damage::TrailingBytes; break;
    case MarshalFault::WrongVersion:  // after a complete dump: bytes that start no other
        failure.damage = fault.position > 0 ? Damage::TrailingBytes : Damage::Structure;
        break;
    default: break;
    }
    failure.position = std::min<std::int64_t>(failure.position.value_or(last), last);
    if (failure.damage == Damage::CutShort) {
        failure.position = last;  // the file ends there
    }
    if (failure.damage == Damage::TrailingBytes) {
        failure.detail = std::to_string(last + 1 - *failure.position);
    }
    return failure;
}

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
    PartyFinder finder(image);
    const Walked walked = walkMarshal(image, finder);
    const bool lastReachedParty = finder.lastDumpReachedParty();
    SaveStructure structure = finder.finish();
    structure.loadable = loadableVerdict(walked, image);
    if (structure.loadable) {
        structure.ofThisGame = lastReachedParty;  // a whole save: its contents name the party
    } else if (!structure.ofThisGame) {
        structure.ofThisGame = bytesNamePartyIvar(image, structure.stateStart);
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

Unread unreadReason(const MarkerIndex& markers, std::string_view name, MarshalType kind)
{
    const auto place = markers.party() ? markers.party()->ivar(name) : std::nullopt;
    if (!place) {
        return Unread::NotFound;
    }
    if (!place->value) {
        return Unread::CutOff;
    }
    if (place->type != kind) {
        return Unread::OtherKind;
    }
    return place->end ? Unread::Malformed : Unread::CutOff;
}

}  // namespace korvanth
