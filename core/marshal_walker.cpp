#include "core/marshal_walker.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/fixnum.h"

namespace korvanth {

namespace {

constexpr Byte kMajorVersion = 4;
constexpr Byte kMinorVersion = 8;

// The fewest bytes a part can take: a value at least its type byte; a name its type
// byte and a one-byte length or link index.
constexpr std::int64_t kValueBytes = 1;
constexpr std::int64_t kNameBytes = 2;

// The object-table mark of a value Ruby has numbered but cannot hand out to a link
// yet (an Object or Struct while its class name is read, a Regexp while its instance
// variables are). Every other entry holds the type byte of the numbered value.
constexpr Byte kUnfinished = 0;

// Immediate values and those Ruby freezes (Integer, Float, Symbol): nothing can set
// instance variables on them.
bool isImmutable(Byte kind) noexcept
{
    switch (static_cast<MarshalType>(kind)) {
    case MarshalType::Nil:
    case MarshalType::True:
    case MarshalType::False:
    case MarshalType::Fixnum:
    case MarshalType::Float:
    case MarshalType::Bignum:
    case MarshalType::Symbol:
    case MarshalType::SymbolLink: return true;
    default: return false;
    }
}

// Ruby extends nil, true and false through their classes, no other immutable value.
bool canBeExtended(Byte kind) noexcept
{
    return !isImmutable(kind) || kind == typeByte(MarshalType::Nil) || kind == typeByte(MarshalType::True) ||
           kind == typeByte(MarshalType::False);
}

// What Ruby's dumper puts inside a user-class wrapper.
bool canHaveUserClass(Byte type) noexcept
{
    switch (static_cast<MarshalType>(type)) {
    case MarshalType::String:
    case MarshalType::Regexp:
    case MarshalType::Array:
    case MarshalType::Hash:
    case MarshalType::HashWithDefault: return true;
    default: return false;
    }
}

bool isClassOrModule(Byte type) noexcept
{
    return type == typeByte(MarshalType::Class) || type == typeByte(MarshalType::Module) ||
           type == typeByte(MarshalType::OldModule);
}

// Values the visitor sees as begin() ... end().
bool hasParts(MarshalType type) noexcept
{
    switch (type) {
    case MarshalType::Array:
    case MarshalType::Hash:
    case MarshalType::HashWithDefault:
    case MarshalType::Struct:
    case MarshalType::Object:
    case MarshalType::UserMarshal:
    case MarshalType::Data:
    case MarshalType::Extended:
    case MarshalType::UserClass: return true;
    default: return false;
    }
}

std::string typeName(Byte kind)
{
    switch (static_cast<MarshalType>(kind)) {
    case MarshalType::Nil: return "nil";
    case MarshalType::True: return "true";
    case MarshalType::False: return "false";
    case MarshalType::Fixnum: return "an Integer";
    case MarshalType::Float: return "a Float";
    case MarshalType::Bignum: return "a Bignum";
    case MarshalType::Symbol:
    case MarshalType::SymbolLink: return "a Symbol";
    case MarshalType::Class: return "a Class";
    case MarshalType::Module:
    case MarshalType::OldModule: return "a Module";
    default: return "this value";
    }
}

// The length of the valid UTF-8 sequence of a character beyond ASCII at the start of
// bytes; 0 when there is none.
std::size_t utf8CharLength(ByteView bytes) noexcept
{
    const Byte lead = bytes[0];
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (bytes.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((bytes[i] & 0xC0u) != 0x80u) {
            return 0;
        }
        code = (code << 6) | (bytes[i] & 0x3Fu);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return overlong || surrogate || code > 0x10FFFF ? 0 : length;
}

bool isConstantName(ByteView name) noexcept
{
    if (name.empty() || name[0] < 'A' || name[0] > 'Z') {
        return false;
    }
    for (std::size_t i = 1; i < name.size();) {
        const Byte c = name[i];
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') {
            ++i;
            continue;
        }
        const std::size_t length = c >= 0x80 ? utf8CharLength(name.subspan(i)) : 0;
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

std::string byteText(Byte b)
{
    return "0x" + hexText(ByteView(&b, 1));
}

// A position named in a reason, which the player reads in a message: counted from 1 there.
std::string positionText(Pos at)
{
    return std::to_string(at + 1);
}

enum class FrameKind : std::uint8_t {
    Dump,       // the one value of a dump
    Elements,   // Array elements; Hash keys and values, then the default
    Named,      // a value that starts with a class or module symbol: o S u U d e C
    Ivars,      // an 'I' wrapper: its value, then instance variables
    NameIvars,  // the encoding of a symbol read as a name
};

enum class Phase : std::uint8_t {
    Start,      // nothing read inside yet
    Named,      // the class or module symbol has been read
    Wrapped,    // the value inside has been read
    PairName,   // next: an instance-variable or member name, or the end of the list
    PairValue,  // next: the value for the name just read
};

// A value read completely inside a frame.
struct Finished {
    Byte type = 0;  // as written ('@', 'I', 'e' ...)
    Byte kind = 0;  // what Ruby makes of it: the type behind links and wrappers
    Pos at = 0;
};

struct Frame {
    FrameKind frameKind = FrameKind::Dump;
    Phase phase = Phase::Start;
    MarshalValue item;              // what begin() and end() report
    std::int64_t left = 0;          // Elements: values; pair phases: pairs still to read
    Finished inner;                 // the last value read inside
    MarshalValue name;              // the last name read inside
    int pendingObject = -1;         // numbered, handed out once this frame's name or ivars are read
    std::optional<Pos> deferredAt;  // 'I' around user-defined data, numbered after the ivars
    bool underIvars = false;        // 'u' directly inside 'I'
};

MarshalValue makeValue(MarshalType type, Pos at, std::int64_t number = 0, ByteView bytes = {})
{
    MarshalValue value;
    value.type = type;
    value.at = at;
    value.number = number;
    value.bytes = bytes;
    return value;
}

Frame makeFrame(FrameKind kind, Phase phase = Phase::Start)
{
    Frame frame;
    frame.frameKind = kind;
    frame.phase = phase;
    return frame;
}

class Walker {
public:
    Walker(ByteView image, MarshalVisitor& visitor) : image_(image), visitor_(visitor) {}

    Walked run()
    {
        walkDump();
        while (!error_ && pos_ < image_.size()) {
            if (image_[pos_] != kMajorVersion) {
                fail(MarshalFault::TrailingBytes, here(),
                     std::to_string(image_.size() - pos_) + " bytes left over after the last dump");
                break;
            }
            walkDump();
        }
        if (error_) {
            return *error_;
        }
        return Done{};
    }

private:
    // --- dumps and frames --------------------------------------------------------

    void walkDump()
    {
        const Pos start = here();
        if (!readHeader()) {
            return;
        }
        symbols_.clear();
        objects_.clear();
        visitor_.beginDump(start);
        stack_.clear();
        stack_.push_back(makeFrame(FrameKind::Dump));
        while (!error_ && !stack_.empty()) {
            advance();
        }
        if (!error_) {
            visitor_.endDump(here());
        }
    }

    bool readHeader()
    {
        const Pos at = here();
        if (image_.size() - pos_ < 2) {
            fail(MarshalFault::TruncatedHeader, at, "the image ends before the version bytes 04 08");
            return false;
        }
        const Byte major = image_[pos_];
        const Byte minor = image_[pos_ + 1];
        if (major != kMajorVersion || minor != kMinorVersion) {
            fail(MarshalFault::WrongVersion, at,
                 "version " + std::to_string(major) + "." + std::to_string(minor) + ", expected 4.8");
            return false;
        }
        pos_ += 2;
        return true;
    }

    // One step of the frame on top: reads one part, or closes the frame.
    void advance()
    {
        Frame& frame = stack_.back();
        switch (frame.frameKind) {
        case FrameKind::Dump: return advanceDump(frame);
        case FrameKind::Elements: return advanceElements(frame);
        case FrameKind::Named: return advanceNamed(frame);
        case FrameKind::Ivars:
        case FrameKind::NameIvars: return advanceIvars(frame);
        }
    }

    void advanceDump(Frame& frame)
    {
        if (frame.phase != Phase::Start) {
            return pop();
        }
        frame.phase = Phase::Wrapped;
        readValue(false);
    }

    // Reads elements until one opens a frame of its own.
    void advanceElements(Frame& frame)
    {
        const std::size_t depth = stack_.size();
        while (frame.left > 0) {
            --frame.left;
            readValue(false);
            if (error_ || stack_.size() != depth) {
                return;  // a value opened a frame of its own; `frame` may have moved
            }
        }
        pop();
    }

    void advanceNamed(Frame& frame)
    {
        switch (frame.phase) {
        case Phase::Start: frame.phase = Phase::Named; return readName(false);
        case Phase::Named: return openNamed(frame);
        case Phase::Wrapped: return closeWrapper(frame);
        case Phase::PairName:
        case Phase::PairValue: return advancePairs(frame);
        }
    }

    void advanceIvars(Frame& frame)
    {
        switch (frame.phase) {
        case Phase::Start: frame.phase = Phase::Wrapped; return readValue(true);
        case Phase::Wrapped: return openIvars(frame);
        default: return advancePairs(frame);
        }
    }

    void advancePairs(Frame& frame)
    {
        if (frame.phase == Phase::PairName) {
            if (frame.left == 0) {
                return finishPairs(frame);
            }
            frame.phase = Phase::PairValue;
            return readName(true);
        }
        --frame.left;
        frame.phase = Phase::PairName;
        readValue(false);
    }

    static void startPairs(Frame& frame, std::int64_t count)
    {
        frame.left = count;
        frame.phase = Phase::PairName;
    }

    // The class or module symbol of o S u U d e C has been read.
    void openNamed(Frame& frame)
    {
        frame.item.name = frame.name.bytes;
        if (!checkClassName(frame.name.bytes, frame.name.at)) {
            return;
        }
        switch (frame.item.type) {
        case MarshalType::Object: return openObject(frame);
        case MarshalType::Struct: return openStruct(frame);
        case MarshalType::UserDefined: return readUserDefined(frame);
        case MarshalType::UserMarshal:
        case MarshalType::Data: registerObject(typeByte(frame.item.type), frame.item.at); break;
        case MarshalType::UserClass:
            if (!checkUserClassContent()) {
                return;
            }
            break;
        default: break;
        }
        emitBegin(frame.item);
        frame.phase = Phase::Wrapped;
        readValue(false);
    }

    void openObject(Frame& frame)
    {
        markFinished(frame.pendingObject, typeByte(MarshalType::Object));
        std::int64_t count = 0;
        if (!readIvarCount(count)) {
            return;
        }
        frame.item.number = count;
        emitBegin(frame.item);
        emitBeginIvars(count);
        startPairs(frame, count);
    }

    void openStruct(Frame& frame)
    {
        markFinished(frame.pendingObject, typeByte(MarshalType::Struct));
        std::int64_t count = 0;
        if (!readSize(kNameBytes + kValueBytes, "Struct member count", count)) {
            return;
        }
        frame.item.number = count;
        emitBegin(frame.item);
        startPairs(frame, count);
    }

    void readUserDefined(Frame& frame)
    {
        if (!readBytes("user-defined data length", frame.item.bytes)) {
            return;
        }
        if (!frame.underIvars) {
            registerObject(typeByte(MarshalType::UserDefined), frame.item.at);
        }
        emitValue(frame.item);
        pop();
    }

    // The value inside U d e C has been read.
    void closeWrapper(Frame& frame)
    {
        if (frame.item.type == MarshalType::Extended && !canBeExtended(frame.inner.kind)) {
            fail(MarshalFault::NotExtendable, frame.inner.at, "a module cannot extend " + typeName(frame.inner.kind));
            return;
        }
        pop();
    }

    // The value an 'I' wraps (or the symbol of a name) has been read: its ivar count follows.
    void openIvars(Frame& frame)
    {
        const bool wrapper = frame.frameKind == FrameKind::Ivars;
        if (wrapper && isClassOrModule(frame.inner.type)) {
            fail(MarshalFault::IvarsNotAllowed, frame.inner.at,
                 typeName(frame.inner.type) + " cannot carry instance variables");
            return;
        }
        const Pos countAt = here();
        std::int64_t count = 0;
        if (!readIvarCount(count)) {
            return;
        }
        // A symbol read right inside the 'I' takes the ivars as its encoding.
        const bool ownEncoding = frame.inner.type == typeByte(MarshalType::Symbol);
        if (wrapper && count > 0 && !ownEncoding && isImmutable(frame.inner.kind)) {
            fail(MarshalFault::IvarsNotAllowed, countAt,
                 typeName(frame.inner.kind) + " cannot carry instance variables");
            return;
        }
        emitBeginIvars(count);
        startPairs(frame, count);
    }

    void finishPairs(Frame& frame)
    {
        if (frame.frameKind == FrameKind::Ivars) {
            emitEndIvars();
            markFinished(frame.pendingObject, typeByte(MarshalType::Regexp));
            if (frame.deferredAt) {
                registerObject(typeByte(MarshalType::UserDefined), *frame.deferredAt);
            }
        } else if (frame.item.type == MarshalType::Object) {
            emitEndIvars();
        }
        pop();
    }

    // Whether another frame fits under the depth limit.
    bool roomForFrame(Pos at)
    {
        if (static_cast<int>(stack_.size()) > kMarshalDepthLimit) {
            fail(MarshalFault::TooDeep, at, "nested deeper than " + std::to_string(kMarshalDepthLimit) + " levels");
            return false;
        }
        return true;
    }

    void pop()
    {
        Frame done = stack_.back();
        stack_.pop_back();
        if (done.frameKind == FrameKind::NameIvars) {
            --muted_;
            return;
        }
        if (done.frameKind != FrameKind::Ivars && hasParts(done.item.type)) {
            emitEnd(done.item);
        }
        if (stack_.empty()) {
            return;
        }
        const bool transparent = done.frameKind == FrameKind::Ivars || done.item.type == MarshalType::Extended ||
                                 done.item.type == MarshalType::UserClass;
        stack_.back().inner =
            Finished{typeByte(done.item.type), transparent ? done.inner.kind : typeByte(done.item.type), done.item.at};
    }

    // --- values ------------------------------------------------------------------

    // Reads the value at the current position; one with parts opens a frame.
    // underIvars: the value is the one an 'I' wrapper wraps.
    void readValue(bool underIvars)
    {
        const Pos at = here();
        if (pos_ >= image_.size()) {
            fail(MarshalFault::UnexpectedEnd, at, "the image ends where a value should start");
            return;
        }
        const Byte type = image_[pos_++];
        switch (static_cast<MarshalType>(type)) {
        case MarshalType::Nil:
        case MarshalType::True:
        case MarshalType::False: return leaf(makeValue(static_cast<MarshalType>(type), at), type);
        case MarshalType::Fixnum: return readFixnum(at);
        case MarshalType::Float:
        case MarshalType::String:
        case MarshalType::Class:
        case MarshalType::Module:
        case MarshalType::OldModule: return readByteString(static_cast<MarshalType>(type), at);
        case MarshalType::Bignum: return readBignum(at);
        case MarshalType::Regexp: return readRegexp(at, underIvars);
        case MarshalType::Symbol: return readSymbolValue(at);
        case MarshalType::SymbolLink: return readSymbolLinkValue(at);
        case MarshalType::ObjectLink: return readObjectLink(at);
        case MarshalType::Array:
        case MarshalType::Hash:
        case MarshalType::HashWithDefault: return openElements(static_cast<MarshalType>(type), at);
        case MarshalType::Ivars: return openIvarsWrapper(at);
        case MarshalType::Struct:
        case MarshalType::Object:
        case MarshalType::UserDefined:
        case MarshalType::UserMarshal:
        case MarshalType::Data:
        case MarshalType::Extended:
        case MarshalType::UserClass: return openNamedFrame(static_cast<MarshalType>(type), at, underIvars);
        }
        fail(MarshalFault::UnknownType, at, byteText(type) + " is not a Marshal type byte");
    }

    // A value without parts, complete.
    void leaf(const MarshalValue& value, Byte kind)
    {
        emitValue(value);
        stack_.back().inner = Finished{typeByte(value.type), kind, value.at};
    }

    void readFixnum(Pos at)
    {
        std::int64_t value = 0;
        if (readInteger(value)) {
            leaf(makeValue(MarshalType::Fixnum, at, value), typeByte(MarshalType::Fixnum));
        }
    }

    // Float text, String bytes, class or module name: a length and that many bytes.
    void readByteString(MarshalType type, Pos at)
    {
        ByteView bytes;
        if (!readBytes(type == MarshalType::Float    ? "Float length"
                       : type == MarshalType::String ? "String length"
                                                     : "class or module name length",
                       bytes)) {
            return;
        }
        if (isClassOrModule(typeByte(type)) && !checkClassName(bytes, at)) {
            return;
        }
        registerObject(typeByte(type), at);
        leaf(makeValue(type, at, 0, bytes), typeByte(type));
    }

    void readBignum(Pos at)
    {
        if (pos_ >= image_.size()) {
            fail(MarshalFault::UnexpectedEnd, here(),
                 "the image ends before the sign of the Bignum at " + positionText(at));
            return;
        }
        // Ruby reads any sign byte but '-' as positive.
        const bool negative = image_[pos_++] == '-';
        std::int64_t shorts = 0;
        if (!readSize(2, "Bignum length", shorts)) {
            return;
        }
        const ByteView magnitude = take(2 * shorts);
        registerObject(typeByte(MarshalType::Bignum), at);
        leaf(makeValue(MarshalType::Bignum, at, negative ? -1 : 1, magnitude), typeByte(MarshalType::Bignum));
    }

    void readRegexp(Pos at, bool underIvars)
    {
        ByteView source;
        if (!readBytes("Regexp length", source)) {
            return;
        }
        if (pos_ >= image_.size()) {
            fail(MarshalFault::UnexpectedEnd, here(),
                 "the image ends before the options of the Regexp at " + positionText(at));
            return;
        }
        const Byte options = image_[pos_++];
        // Inside 'I', Ruby numbers the Regexp before its ivars but builds it after them.
        const int index = registerObject(underIvars ? kUnfinished : typeByte(MarshalType::Regexp), at);
        if (underIvars) {
            stack_.back().pendingObject = index;
        }
        leaf(makeValue(MarshalType::Regexp, at, options, source), typeByte(MarshalType::Regexp));
    }

    void readSymbolValue(Pos at)
    {
        MarshalValue symbol;
        if (defineSymbol(at, symbol)) {
            leaf(symbol, typeByte(MarshalType::Symbol));
        }
    }

    void readSymbolLinkValue(Pos at)
    {
        MarshalValue symbol;
        if (readSymbolLink(at, symbol)) {
            leaf(symbol, typeByte(MarshalType::SymbolLink));
        }
    }

    void readObjectLink(Pos at)
    {
        std::int64_t index = 0;
        if (!readInteger(index)) {
            return;
        }
        if (index < 0 || index >= static_cast<std::int64_t>(objects_.size())) {
            fail(MarshalFault::DanglingObjectLink, at,
                 "object link to object " + std::to_string(index) + ", beyond the " + std::to_string(objects_.size()) +
                     " numbered so far in this dump");
            return;
        }
        const Byte kind = objects_[static_cast<std::size_t>(index)];
        if (kind == kUnfinished) {
            fail(MarshalFault::UnfinishedObjectLink, at,
                 "object link to object " + std::to_string(index) + ", which Ruby has not built yet");
            return;
        }
        leaf(makeValue(MarshalType::ObjectLink, at, index), kind);
    }

    void openElements(MarshalType type, Pos at)
    {
        const bool array = type == MarshalType::Array;
        std::int64_t count = 0;
        if (!readSize(array ? 1 : 2, array ? "Array length" : "Hash size", count) || !roomForFrame(at)) {
            return;
        }
        Frame frame = makeFrame(FrameKind::Elements);
        frame.item = makeValue(type, at, count);
        frame.left = array ? count : 2 * count + (type == MarshalType::HashWithDefault ? 1 : 0);
        registerObject(typeByte(type), at);
        emitBegin(frame.item);
        stack_.push_back(frame);
    }

    void openIvarsWrapper(Pos at)
    {
        if (!roomForFrame(at)) {
            return;
        }
        Frame frame = makeFrame(FrameKind::Ivars);
        frame.item = makeValue(MarshalType::Ivars, at);
        stack_.push_back(frame);
    }

    void openNamedFrame(MarshalType type, Pos at, bool underIvars)
    {
        if (!roomForFrame(at)) {
            return;
        }
        Frame frame = makeFrame(FrameKind::Named);
        frame.item = makeValue(type, at);
        // Ruby numbers an Object or Struct before reading its class name.
        if (type == MarshalType::Object || type == MarshalType::Struct) {
            frame.pendingObject = registerObject(kUnfinished, at);
        }
        if (type == MarshalType::UserDefined && underIvars) {
            frame.underIvars = true;
            stack_.back().deferredAt = at;
        }
        stack_.push_back(frame);
    }

    // Ruby's loader looks a class or module up by its name, and fails on one that is no
    // constant path.
    bool checkClassName(ByteView name, Pos at)
    {
        if (isConstantPath(name)) {
            return true;
        }
        fail(MarshalFault::BadClassName, at,
             "\"" + std::string(name.begin(), name.end()) + "\" is no class or module name Ruby accepts");
        return false;
    }

    // 'C' wraps only what Ruby's dumper puts there.
    bool checkUserClassContent()
    {
        if (pos_ >= image_.size()) {
            fail(MarshalFault::UnexpectedEnd, here(), "the image ends where a value should start");
            return false;
        }
        if (!canHaveUserClass(image_[pos_])) {
            fail(MarshalFault::BadUserClassValue, here(), "a user class can only wrap a String, Regexp, Array or Hash");
            return false;
        }
        return true;
    }

    // --- names and symbols -------------------------------------------------------

    // Reads a symbol where the format wants a name: ':' defines one, ';' links to one,
    // and 'I' before ':' adds the symbol's encoding (Ruby takes any number of 'I's
    // there, and one list of ivars). field: an ivar or member name.
    void readName(bool field)
    {
        bool encoded = false;
        Pos at = here();
        Byte type = 0;
        do {
            if (pos_ >= image_.size()) {
                fail(MarshalFault::UnexpectedEnd, here(), "the image ends where a symbol should start");
                return;
            }
            at = here();
            type = image_[pos_++];
            encoded = encoded || type == typeByte(MarshalType::Ivars);
        } while (type == typeByte(MarshalType::Ivars));

        MarshalValue symbol;
        if (type == typeByte(MarshalType::Symbol)) {
            if (!defineSymbol(at, symbol)) {
                return;
            }
        } else if (type == typeByte(MarshalType::SymbolLink) && !encoded) {
            if (!readSymbolLink(at, symbol)) {
                return;
            }
        } else {
            fail(MarshalFault::SymbolExpected, at,
                 type == typeByte(MarshalType::SymbolLink) ? "a symbol link cannot carry an encoding"
                                                           : "a symbol must stand here, not " + byteText(type));
            return;
        }
        stack_.back().name = symbol;
        if (field) {
            emitFieldName(symbol);
        }
        if (encoded) {
            openNameIvars(symbol);
        }
    }

    void openNameIvars(const MarshalValue& symbol)
    {
        if (!roomForFrame(symbol.at)) {
            return;
        }
        Frame frame = makeFrame(FrameKind::NameIvars, Phase::Wrapped);
        frame.item = symbol;
        ++muted_;
        stack_.push_back(frame);
    }

    bool defineSymbol(Pos at, MarshalValue& symbol)
    {
        ByteView text;
        if (!readBytes("symbol length", text)) {
            return false;
        }
        symbol = makeValue(MarshalType::Symbol, at, static_cast<std::int64_t>(symbols_.size()), text);
        symbols_.push_back(text);
        return true;
    }

    bool readSymbolLink(Pos at, MarshalValue& symbol)
    {
        std::int64_t index = 0;
        if (!readInteger(index)) {
            return false;
        }
        if (index < 0 || index >= static_cast<std::int64_t>(symbols_.size())) {
            fail(MarshalFault::DanglingSymbolLink, at,
                 "symbol link to symbol " + std::to_string(index) + ", beyond the " + std::to_string(symbols_.size()) +
                     " defined so far in this dump");
            return false;
        }
        symbol = makeValue(MarshalType::SymbolLink, at, index, symbols_[static_cast<std::size_t>(index)]);
        return true;
    }

    // --- integers, sizes, bytes --------------------------------------------------
    // Each reader returns false after recording the fault.

    bool readInteger(std::int64_t& value)
    {
        const auto fixnum = decodeFixnum(image_.subspan(pos_));
        if (!fixnum) {
            fail(MarshalFault::UnexpectedEnd, here(), "the image ends inside the integer at " + positionText(here()));
            return false;
        }
        pos_ += static_cast<std::size_t>(fixnum->length);
        value = fixnum->value;
        return true;
    }

    // A length or count whose every unit takes at least unitBytes of what is left.
    bool readSize(std::int64_t unitBytes, std::string_view what, std::int64_t& size)
    {
        const Pos at = here();
        if (!readInteger(size)) {
            return false;
        }
        if (size < 0) {
            fail(MarshalFault::NegativeSize, at, std::string(what) + " " + std::to_string(size) + " is negative");
            return false;
        }
        return fits(size, unitBytes, at, what);
    }

    bool readIvarCount(std::int64_t& count)
    {
        const Pos at = here();
        if (!readInteger(count)) {
            return false;
        }
        if (count < 0) {
            fail(MarshalFault::NegativeIvarCount, at,
                 "instance-variable count " + std::to_string(count) + " is negative");
            return false;
        }
        return fits(count, kNameBytes + kValueBytes, at, "instance-variable count");
    }

    bool fits(std::int64_t size, std::int64_t unitBytes, Pos at, std::string_view what)
    {
        // size < 2^32 (a Marshal integer has at most four bytes): the product cannot overflow.
        const auto left = static_cast<std::int64_t>(image_.size() - pos_);
        if (size * unitBytes > left) {
            fail(MarshalFault::SizePastEnd, at,
                 std::string(what) + " " + std::to_string(size) + " runs past the end (" + std::to_string(left) +
                     " bytes left)");
            return false;
        }
        return true;
    }

    bool readBytes(std::string_view what, ByteView& bytes)
    {
        std::int64_t length = 0;
        if (!readSize(1, what, length)) {
            return false;
        }
        bytes = take(length);
        return true;
    }

    // The next length bytes; the caller has checked they are there.
    ByteView take(std::int64_t length)
    {
        const ByteView bytes = image_.subspan(pos_, static_cast<std::size_t>(length));
        pos_ += bytes.size();
        return bytes;
    }

    // --- tables and events -------------------------------------------------------

    int registerObject(Byte kind, Pos at)
    {
        const auto index = static_cast<int>(objects_.size());
        objects_.push_back(kind);
        visitor_.objectIndexed(index, at);
        return index;
    }

    void markFinished(int index, Byte kind)
    {
        if (index >= 0) {
            objects_[static_cast<std::size_t>(index)] = kind;
        }
    }

    void emitValue(const MarshalValue& value)
    {
        if (muted_ == 0) {
            MarshalValue done = value;
            done.end = here();
            visitor_.value(done);
        }
    }
    void emitBegin(const MarshalValue& value)
    {
        if (muted_ == 0)
            visitor_.begin(value);
    }
    void emitEnd(const MarshalValue& value)
    {
        if (muted_ == 0) {
            MarshalValue done = value;
            done.end = here();
            visitor_.end(done);
        }
    }
    void emitBeginIvars(std::int64_t count)
    {
        if (muted_ == 0)
            visitor_.beginIvars(count);
    }
    void emitFieldName(const MarshalValue& symbol)
    {
        if (muted_ == 0)
            visitor_.fieldName(symbol);
    }
    void emitEndIvars()
    {
        if (muted_ == 0)
            visitor_.endIvars();
    }

    [[nodiscard]] Pos here() const noexcept { return static_cast<Pos>(pos_); }

    void fail(MarshalFault fault, Pos at, std::string reason)
    {
        if (!error_) {
            error_ = MarshalError{fault, at, std::move(reason)};
        }
    }

    ByteView image_;
    MarshalVisitor& visitor_;
    std::size_t pos_ = 0;  // the next byte to read, 0-based
    std::vector<Frame> stack_;
    std::vector<ByteView> symbols_;  // this dump's symbols by index
    std::vector<Byte> objects_;      // this dump's numbered objects: type byte or kUnfinished
    int muted_ = 0;                  // open NameIvars frames: their contents are not reported
    std::optional<MarshalError> error_;
};

}  // namespace

Walked walkMarshal(ByteView image, MarshalVisitor& visitor)
{
    return Walker(image, visitor).run();
}

bool isConstantPath(ByteView name) noexcept
{
    constexpr std::string_view kSeparator = "::";
    for (;;) {
        const auto found = std::search(name.begin(), name.end(), kSeparator.begin(), kSeparator.end());
        if (!isConstantName(ByteView(name.begin(), found))) {
            return false;
        }
        if (found == name.end()) {
            return true;
        }
        name = ByteView(found + kSeparator.size(), name.end());
        if (name.empty()) {
            return true;  // Ruby's loader takes "A::" for A
        }
    }
}

Pos lastDumpStart(ByteView image)
{
    struct DumpStarts final : MarshalVisitor {
        Pos last = 0;
        void beginDump(Pos at) override { last = at; }
    } starts;
    (void)walkMarshal(image, starts);
    return starts.last;
}

Status checkMarshalStructure(ByteView image)
{
    MarshalVisitor ignoreAll;
    return checkedWalk(walkMarshal(image, ignoreAll));
}

Status checkedWalk(const Walked& walked)
{
    if (!walked) {
        const MarshalError& fault = walked.failure();
        return Failure{.kind = FailureKind::WouldBreakSave, .position = fault.position, .detail = fault.reason};
    }
    return success();
}

}  // namespace korvanth
