#include "core/marshal_walker.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/fixnum.h"

// The walker's hot steps are inlined into its loops, its rare ones kept out of them.
#if defined(_MSC_VER)
#define KORVANTH_HOT __forceinline
#define KORVANTH_COLD __declspec(noinline)
#else
#define KORVANTH_HOT inline __attribute__((always_inline))
#define KORVANTH_COLD __attribute__((noinline, cold))
#endif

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

// One value being read, with what begin() and end() report of it. Small, since every value
// with parts takes one: frames are reused as the nesting goes up and down.
struct Frame {
    FrameKind frameKind = FrameKind::Dump;
    Phase phase = Phase::Start;
    MarshalType type = MarshalType::Nil;  // the value's, as written
    bool underIvars = false;              // 'u' directly inside 'I'
    bool quiet = false;                   // its parts are not reported
    bool silent = false;                  // nor is its own end(): it began inside quiet parts
    bool deferred = false;                // 'I' around user-defined data, numbered after the ivars at deferredAt
    Pos at = 0;                           // its type byte
    Pos deferredAt = 0;
    int pendingObject = -1;      // numbered, handed out once this frame's name or ivars are read
    std::int64_t number = 0;     // what begin() and end() report: a count
    std::int64_t left = 0;       // Elements: values; pair phases: pairs still to read
    Finished inner;              // the last value read inside
    ByteView name;               // Named: the class or module symbol's text
    Pos nameAt = 0;              // where that symbol stands
    std::int64_t nameIndex = 0;  // and its index
};

// A symbol of the dump: its text in the image, and whether it is known to be a class or
// module name Ruby accepts (isConstantPath), so that an object's class is checked once.
struct Symbol {
    ByteView text;
    bool constantPath = false;
};

// The walker's own copies of the type bytes it compares most.
constexpr Byte kIvarsByte = typeByte(MarshalType::Ivars);
constexpr Byte kSymbolByte = typeByte(MarshalType::Symbol);
constexpr Byte kSymbolLinkByte = typeByte(MarshalType::SymbolLink);
constexpr Byte kStringByte = typeByte(MarshalType::String);

// The events a visitor listens to, as bits.
enum Listen : std::uint8_t {
    kDumps = 1,
    kValues = 2,
    kParts = 4,
    kIvars = 8,
    kObjects = 16,
    kEncodings = 32,
};

std::uint8_t listenMask(const MarshalEvents& events) noexcept
{
    return static_cast<std::uint8_t>((events.dumps ? kDumps : 0) | (events.values ? kValues : 0) |
                                     (events.parts ? kParts : 0) | (events.ivars ? kIvars : 0) |
                                     (events.objects ? kObjects : 0) | (events.encodings ? kEncodings : 0));
}

// Of the events listened to, those reported inside quiet parts: the walk's own.
constexpr std::uint8_t kAlwaysReported = kDumps | kObjects;

class Walker {
public:
    Walker(ByteView image, MarshalVisitor& visitor)
        : data_(image.data()), size_(image.size()), visitor_(visitor), mask_(listenMask(visitor.events()))
    {
        stack_.reserve(32);
        symbols_.reserve(256);
        objects_.reserve(std::min<std::size_t>(size_ / 8, std::size_t{1} << 16));
    }

    Walked run()
    {
        walkDump();
        while (!failed_ && pos_ < size_) {
            if (data_[pos_] != kMajorVersion) {
                fail(MarshalFault::TrailingBytes, here(),
                     std::to_string(size_ - pos_) + " bytes left over after the last dump");
                break;
            }
            walkDump();
        }
        if (failed_) {
            return std::move(*error_);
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
        if (mask_ & kDumps) {
            visitor_.beginDump(start);
        }
        stack_.clear();
        reporting_ = true;
        listen_ = mask_;
        push(FrameKind::Dump, MarshalType::Nil, start);
        while (!failed_ && !stack_.empty()) {
            advance();
        }
        if (!failed_ && (mask_ & kDumps)) {
            visitor_.endDump(here());
        }
    }

    bool readHeader()
    {
        const Pos at = here();
        if (size_ - pos_ < 2) {
            fail(MarshalFault::TruncatedHeader, at, "the image ends before the version bytes 04 08");
            return false;
        }
        const Byte major = data_[pos_];
        const Byte minor = data_[pos_ + 1];
        if (major != kMajorVersion || minor != kMinorVersion) {
            fail(MarshalFault::WrongVersion, at,
                 "version " + std::to_string(major) + "." + std::to_string(minor) + ", expected 4.8");
            return false;
        }
        pos_ += 2;
        return true;
    }

    // Opens a frame on top. Its parts are reported when the frame around it reports its own.
    Frame& push(FrameKind kind, MarshalType type, Pos at, Phase phase = Phase::Start)
    {
        Frame& frame = stack_.emplace_back();
        frame.frameKind = kind;
        frame.phase = phase;
        frame.type = type;
        frame.at = at;
        frame.silent = !reporting_;
        frame.quiet = !reporting_;
        return frame;
    }

    // Whether the parts of the frame on top are reported.
    void setReporting(bool reporting) noexcept
    {
        reporting_ = reporting;
        listen_ = reporting ? mask_ : static_cast<std::uint8_t>(mask_ & kAlwaysReported);
    }

    // One step of the frame on top: reads one part or more, or closes the frame.
    void advance()
    {
        Frame& frame = stack_.back();
        switch (frame.frameKind) {
        case FrameKind::Dump: return advanceDump(frame);
        case FrameKind::Elements: return advanceElements();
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
    void advanceElements()
    {
        const std::size_t depth = stack_.size();
        while (stack_.back().left > 0) {
            --stack_.back().left;
            readValue(false);
            if (failed_ || stack_.size() != depth) {
                return;  // a value opened a frame of its own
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
        case Phase::PairValue: return advancePairs();
        }
    }

    void advanceIvars(Frame& frame)
    {
        switch (frame.phase) {
        case Phase::Start: frame.phase = Phase::Wrapped; return readValue(true);
        case Phase::Wrapped: return openIvars(frame);
        default: return advancePairs();
        }
    }

    // Reads names and values until a value opens a frame of its own, or the pairs end.
    void advancePairs()
    {
        const std::size_t depth = stack_.size();
        for (;;) {
            Frame& frame = stack_.back();
            if (frame.phase == Phase::PairName) {
                if (frame.left == 0) {
                    return finishPairs(frame);
                }
                frame.phase = Phase::PairValue;
                readFieldName();
            } else {
                --frame.left;
                frame.phase = Phase::PairName;
                readValue(false);
            }
            if (failed_ || stack_.size() != depth) {
                return;
            }
        }
    }

    static void startPairs(Frame& frame, std::int64_t count)
    {
        frame.left = count;
        frame.phase = Phase::PairName;
    }

    // The class or module symbol of o S u U d e C has been read.
    void openNamed(Frame& frame)
    {
        Symbol& name = symbols_[static_cast<std::size_t>(frame.nameIndex)];
        if (!name.constantPath) {
            if (!checkClassName(frame.name, frame.nameAt)) {
                return;
            }
            name.constantPath = true;
        }
        switch (frame.type) {
        case MarshalType::Object: return openObject(frame);
        case MarshalType::Struct: return openStruct(frame);
        case MarshalType::UserDefined: return readUserDefined(frame);
        case MarshalType::UserMarshal:
        case MarshalType::Data: registerObject(typeByte(frame.type), frame.at); break;
        case MarshalType::UserClass:
            if (!checkUserClassContent()) {
                return;
            }
            break;
        default: break;
        }
        emitBegin(frame);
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
        frame.number = count;
        emitBegin(frame);
        if (listen_ & kIvars) {
            visitor_.beginIvars(count);
        }
        startPairs(frame, count);
        advancePairs();
    }

    void openStruct(Frame& frame)
    {
        markFinished(frame.pendingObject, typeByte(MarshalType::Struct));
        std::int64_t count = 0;
        if (!readSize(kNameBytes + kValueBytes, "Struct member count", count)) {
            return;
        }
        frame.number = count;
        emitBegin(frame);
        startPairs(frame, count);
    }

    void readUserDefined(Frame& frame)
    {
        ByteView bytes;
        if (!readBytes("user-defined data length", bytes)) {
            return;
        }
        if (!frame.underIvars) {
            registerObject(typeByte(MarshalType::UserDefined), frame.at);
        }
        if (listen_ & kValues) {
            MarshalValue value = itemOf(frame);
            value.end = here();
            value.bytes = bytes;
            visitor_.value(value);
        }
        pop();
    }

    // The value inside U d e C has been read.
    void closeWrapper(Frame& frame)
    {
        if (frame.type == MarshalType::Extended && !canBeExtended(frame.inner.kind)) {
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
        const bool ownEncoding = frame.inner.type == kSymbolByte;
        if (wrapper && count > 0 && !ownEncoding && isImmutable(frame.inner.kind)) {
            fail(MarshalFault::IvarsNotAllowed, countAt,
                 typeName(frame.inner.kind) + " cannot carry instance variables");
            return;
        }
        if (listen_ & kIvars) {
            visitor_.beginIvars(count);
        }
        startPairs(frame, count);
        advancePairs();
    }

    void finishPairs(Frame& frame)
    {
        if (frame.frameKind == FrameKind::Ivars) {
            if (listen_ & kIvars) {
                visitor_.endIvars();
            }
            markFinished(frame.pendingObject, typeByte(MarshalType::Regexp));
            if (frame.deferred) {
                registerObject(typeByte(MarshalType::UserDefined), frame.deferredAt);
            }
        } else if (frame.type == MarshalType::Object && frame.frameKind == FrameKind::Named && (listen_ & kIvars)) {
            visitor_.endIvars();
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
        const Frame& top = stack_.back();
        const FrameKind kind = top.frameKind;
        const MarshalType type = top.type;
        const Pos at = top.at;
        const Byte innerKind = top.inner.kind;
        if (kind != FrameKind::NameIvars && kind != FrameKind::Ivars && hasParts(type) && !top.silent &&
            (mask_ & kParts)) {
            MarshalValue item = itemOf(top);
            item.end = here();
            stack_.pop_back();
            visitor_.end(item);
        } else {
            stack_.pop_back();
        }
        if (stack_.empty()) {
            return;
        }
        Frame& parent = stack_.back();
        setReporting(!parent.quiet);
        if (kind == FrameKind::NameIvars) {
            return;
        }
        const bool transparent =
            kind == FrameKind::Ivars || type == MarshalType::Extended || type == MarshalType::UserClass;
        parent.inner = Finished{typeByte(type), transparent ? innerKind : typeByte(type), at};
    }

    // --- values ------------------------------------------------------------------

    // Reads the value at the current position; one with parts opens a frame.
    // underIvars: the value is the one an 'I' wrapper wraps.
    void readValue(bool underIvars)
    {
        const Pos at = here();
        if (pos_ >= size_) {
            fail(MarshalFault::UnexpectedEnd, at, "the image ends where a value should start");
            return;
        }
        const Byte type = data_[pos_++];
        switch (static_cast<MarshalType>(type)) {
        case MarshalType::Nil:
        case MarshalType::True:
        case MarshalType::False: return leaf(static_cast<MarshalType>(type), at, type);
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
        case MarshalType::Ivars: return readIvarsWrapper(at);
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
    KORVANTH_HOT void leaf(MarshalType type, Pos at, Byte kind, std::int64_t number = 0, ByteView bytes = {})
    {
        if (listen_ & kValues) {
            MarshalValue value;
            value.type = type;
            value.at = at;
            value.end = here();
            value.number = number;
            value.bytes = bytes;
            visitor_.value(value);
        }
        stack_.back().inner = Finished{typeByte(type), kind, at};
    }

    void readFixnum(Pos at)
    {
        std::int64_t value = 0;
        if (readInteger(value)) {
            leaf(MarshalType::Fixnum, at, typeByte(MarshalType::Fixnum), value);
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
        leaf(type, at, typeByte(type), 0, bytes);
    }

    void readBignum(Pos at)
    {
        if (pos_ >= size_) {
            fail(MarshalFault::UnexpectedEnd, here(),
                 "the image ends before the sign of the Bignum at " + positionText(at));
            return;
        }
        // Ruby reads any sign byte but '-' as positive.
        const bool negative = data_[pos_++] == '-';
        std::int64_t shorts = 0;
        if (!readSize(2, "Bignum length", shorts)) {
            return;
        }
        const ByteView magnitude = take(2 * shorts);
        registerObject(typeByte(MarshalType::Bignum), at);
        leaf(MarshalType::Bignum, at, typeByte(MarshalType::Bignum), negative ? -1 : 1, magnitude);
    }

    void readRegexp(Pos at, bool underIvars)
    {
        ByteView source;
        if (!readBytes("Regexp length", source)) {
            return;
        }
        if (pos_ >= size_) {
            fail(MarshalFault::UnexpectedEnd, here(),
                 "the image ends before the options of the Regexp at " + positionText(at));
            return;
        }
        const Byte options = data_[pos_++];
        // Inside 'I', Ruby numbers the Regexp before its ivars but builds it after them.
        const int index = registerObject(underIvars ? kUnfinished : typeByte(MarshalType::Regexp), at);
        if (underIvars) {
            stack_.back().pendingObject = index;
        }
        leaf(MarshalType::Regexp, at, typeByte(MarshalType::Regexp), options, source);
    }

    void readSymbolValue(Pos at)
    {
        std::int64_t index = 0;
        ByteView text;
        if (defineSymbol(index, text)) {
            leaf(MarshalType::Symbol, at, kSymbolByte, index, text);
        }
    }

    void readSymbolLinkValue(Pos at)
    {
        std::int64_t index = 0;
        ByteView text;
        if (readSymbolLink(at, index, text)) {
            leaf(MarshalType::SymbolLink, at, kSymbolLinkByte, index, text);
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
        leaf(MarshalType::ObjectLink, at, kind, index);
    }

    void openElements(MarshalType type, Pos at)
    {
        const bool array = type == MarshalType::Array;
        std::int64_t count = 0;
        if (!readSize(array ? 1 : 2, array ? "Array length" : "Hash size", count) || !roomForFrame(at)) {
            return;
        }
        Frame& frame = push(FrameKind::Elements, type, at);
        frame.number = count;
        frame.left = array ? count : 2 * count + (type == MarshalType::HashWithDefault ? 1 : 0);
        registerObject(typeByte(type), at);
        emitBegin(frame);
    }

    void readIvarsWrapper(Pos at)
    {
        if (readEncodedString(at)) {
            return;
        }
        if (roomForFrame(at)) {
            push(FrameKind::Ivars, MarshalType::Ivars, at);
        }
    }

    // The String with its encoding that Ruby writes for most texts, I " LENGTH BYTES 06 :E T
    // (or F, or ;E), read at once: the same checks, numbering and events as the general way
    // that readIvarsWrapper takes for anything else. False, with nothing read, for anything
    // else.
    bool readEncodedString(Pos at)
    {
        if (static_cast<int>(stack_.size()) > kMarshalDepthLimit) {
            return false;
        }
        std::size_t p = pos_;
        if (p >= size_ || data_[p] != kStringByte) {
            return false;
        }
        const auto length = decodeFixnum(ByteView(data_ + p + 1, size_ - p - 1));
        if (!length || length->value < 0 || static_cast<std::size_t>(length->value) > size_ - p - 1 - length->length) {
            return false;
        }
        const std::size_t textAt = p + 1 + static_cast<std::size_t>(length->length);
        p = textAt + static_cast<std::size_t>(length->value);
        // The count 1, then at least a name of two bytes and a value of one.
        if (size_ - p < 4 || data_[p] != 0x06) {
            return false;
        }
        const std::size_t nameAt = p + 1;
        std::int64_t nameIndex = 0;
        ByteView nameText;
        std::size_t valueAt = 0;
        if (data_[nameAt] == kSymbolLinkByte) {
            const auto link = decodeFixnum(ByteView(data_ + nameAt + 1, size_ - nameAt - 1));
            if (!link || link->value < 0 || link->value >= static_cast<std::int64_t>(symbols_.size())) {
                return false;
            }
            nameIndex = link->value;
            nameText = symbols_[static_cast<std::size_t>(nameIndex)].text;
            valueAt = nameAt + 1 + static_cast<std::size_t>(link->length);
        } else if (data_[nameAt] == kSymbolByte && data_[nameAt + 1] == 0x06 && size_ - nameAt >= 4) {
            nameIndex = static_cast<std::int64_t>(symbols_.size());
            nameText = ByteView(data_ + nameAt + 2, 1);
            valueAt = nameAt + 3;
        } else {
            return false;
        }
        if (valueAt >= size_ || (data_[valueAt] != 'T' && data_[valueAt] != 'F')) {
            return false;
        }
        // Everything is there: the events the general way gives, in its order.
        const Pos stringAt = at + 1;
        pos_ = textAt + static_cast<std::size_t>(length->value);
        registerObject(kStringByte, stringAt);
        if (listen_ & kValues) {
            MarshalValue text;
            text.type = MarshalType::String;
            text.at = stringAt;
            text.end = here();
            text.bytes = ByteView(data_ + textAt, static_cast<std::size_t>(length->value));
            visitor_.value(text);
        }
        // The wrapper's ivars, reported unless they are the encoding and the visitor skips it.
        const bool encoding = nameText.size() == 1 && nameText[0] == 'E';
        const std::uint8_t ivarsListen =
            encoding && !(mask_ & kEncodings) ? static_cast<std::uint8_t>(listen_ & kAlwaysReported) : listen_;
        if (ivarsListen & kIvars) {
            visitor_.beginIvars(1);
        }
        const bool defines = data_[nameAt] == kSymbolByte;
        if (defines) {
            symbols_.push_back(Symbol{nameText});
        }
        if (ivarsListen & kIvars) {
            MarshalValue symbol;
            symbol.type = defines ? MarshalType::Symbol : MarshalType::SymbolLink;
            symbol.at = static_cast<Pos>(nameAt);
            symbol.number = nameIndex;
            symbol.bytes = nameText;
            visitor_.fieldName(symbol);
        }
        pos_ = valueAt + 1;
        const Byte flag = data_[valueAt];
        if (ivarsListen & kValues) {
            MarshalValue value;
            value.type = static_cast<MarshalType>(flag);
            value.at = static_cast<Pos>(valueAt);
            value.end = here();
            visitor_.value(value);
        }
        if (ivarsListen & kIvars) {
            visitor_.endIvars();
        }
        // As the general way leaves it: the wrapper's last value read is the flag.
        stack_.back().inner = Finished{kIvarsByte, flag, at};
        return true;
    }

    void openNamedFrame(MarshalType type, Pos at, bool underIvars)
    {
        if (!roomForFrame(at)) {
            return;
        }
        // Ruby numbers an Object or Struct before reading its class name.
        const int pending =
            type == MarshalType::Object || type == MarshalType::Struct ? registerObject(kUnfinished, at) : -1;
        if (type == MarshalType::UserDefined && underIvars) {
            stack_.back().deferred = true;
            stack_.back().deferredAt = at;
        }
        Frame& frame = push(FrameKind::Named, type, at);
        frame.pendingObject = pending;
        frame.underIvars = type == MarshalType::UserDefined && underIvars;
        frame.phase = Phase::Named;
        readName(false);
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
        if (pos_ >= size_) {
            fail(MarshalFault::UnexpectedEnd, here(), "the image ends where a value should start");
            return false;
        }
        if (!canHaveUserClass(data_[pos_])) {
            fail(MarshalFault::BadUserClassValue, here(), "a user class can only wrap a String, Regexp, Array or Hash");
            return false;
        }
        return true;
    }

    // --- names and symbols -------------------------------------------------------

    // Reads a symbol where the format wants a name: ':' defines one, ';' links to one,
    // and 'I' before ':' adds the symbol's encoding (Ruby takes any number of 'I's
    // there, and one list of ivars). field: an ivar or member name, reported; otherwise
    // the class or module name of the frame on top, kept in it.
    void readName(bool field)
    {
        bool encoded = false;
        Pos at = here();
        Byte type = 0;
        do {
            if (pos_ >= size_) {
                fail(MarshalFault::UnexpectedEnd, here(), "the image ends where a symbol should start");
                return;
            }
            at = here();
            type = data_[pos_++];
            encoded = encoded || type == kIvarsByte;
        } while (type == kIvarsByte);

        std::int64_t index = 0;
        ByteView text;
        if (type == kSymbolByte) {
            if (!defineSymbol(index, text)) {
                return;
            }
        } else if (type == kSymbolLinkByte && !encoded) {
            if (!readSymbolLink(at, index, text)) {
                return;
            }
        } else {
            fail(MarshalFault::SymbolExpected, at,
                 type == kSymbolLinkByte ? "a symbol link cannot carry an encoding"
                                         : "a symbol must stand here, not " + byteText(type));
            return;
        }
        if (!field) {
            stack_.back().name = text;
            stack_.back().nameAt = at;
            stack_.back().nameIndex = index;
        } else if (listen_ & kIvars) {
            MarshalValue symbol;
            symbol.type = static_cast<MarshalType>(type);
            symbol.at = at;
            symbol.number = index;
            symbol.bytes = text;
            visitor_.fieldName(symbol);
        }
        if (encoded) {
            openNameIvars(at);
        }
    }

    // readName(true) with the usual case, a link to a symbol read already, at once.
    KORVANTH_HOT void readFieldName()
    {
        if (pos_ >= size_ || data_[pos_] != kSymbolLinkByte) {
            return readName(true);
        }
        const Pos at = here();
        ++pos_;
        std::int64_t index = 0;
        ByteView text;
        if (readSymbolLink(at, index, text) && (listen_ & kIvars)) {
            MarshalValue symbol;
            symbol.type = MarshalType::SymbolLink;
            symbol.at = at;
            symbol.number = index;
            symbol.bytes = text;
            visitor_.fieldName(symbol);
        }
    }

    void openNameIvars(Pos at)
    {
        if (!roomForFrame(at)) {
            return;
        }
        Frame& frame = push(FrameKind::NameIvars, MarshalType::Symbol, at, Phase::Wrapped);
        frame.quiet = true;
        setReporting(false);
    }

    bool defineSymbol(std::int64_t& index, ByteView& text)
    {
        if (!readBytes("symbol length", text)) {
            return false;
        }
        index = static_cast<std::int64_t>(symbols_.size());
        symbols_.push_back(Symbol{text});
        return true;
    }

    KORVANTH_HOT bool readSymbolLink(Pos at, std::int64_t& index, ByteView& text)
    {
        if (!readInteger(index)) {
            return false;
        }
        if (index < 0 || index >= static_cast<std::int64_t>(symbols_.size())) [[unlikely]] {
            return failDanglingSymbolLink(at, index);
        }
        text = symbols_[static_cast<std::size_t>(index)].text;
        return true;
    }

    KORVANTH_COLD bool failDanglingSymbolLink(Pos at, std::int64_t index)
    {
        fail(MarshalFault::DanglingSymbolLink, at,
             "symbol link to symbol " + std::to_string(index) + ", beyond the " + std::to_string(symbols_.size()) +
                 " defined so far in this dump");
        return false;
    }

    // --- integers, sizes, bytes --------------------------------------------------
    // Each reader returns false after recording the fault.

    KORVANTH_HOT bool readInteger(std::int64_t& value)
    {
        // The forms of one to three bytes, most integers and link indexes of a save, here;
        // the others, and a body cut short, in readLongInteger.
        if (size_ - pos_ >= 3) [[likely]] {
            const auto c = static_cast<std::int8_t>(data_[pos_]);
            if (c > 4 || c < -4 || c == 0) {
                value = c > 4 ? c - 5 : c < -4 ? c + 5 : 0;
                ++pos_;
                return true;
            }
            if (c == 1) {
                value = data_[pos_ + 1];
                pos_ += 2;
                return true;
            }
            if (c == 2) {
                value = data_[pos_ + 1] | (data_[pos_ + 2] << 8);
                pos_ += 3;
                return true;
            }
        }
        return readLongInteger(value);
    }

    KORVANTH_COLD bool readLongInteger(std::int64_t& value)
    {
        const auto fixnum = decodeFixnum(ByteView(data_ + pos_, size_ - pos_));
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
        const auto left = static_cast<std::int64_t>(size_ - pos_);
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
        const ByteView bytes(data_ + pos_, static_cast<std::size_t>(length));
        pos_ += bytes.size();
        return bytes;
    }

    // --- tables and events -------------------------------------------------------

    int registerObject(Byte kind, Pos at)
    {
        const auto index = static_cast<int>(objects_.size());
        objects_.push_back(kind);
        if (mask_ & kObjects) {
            visitor_.objectIndexed(index, at);
        }
        return index;
    }

    void markFinished(int index, Byte kind)
    {
        if (index >= 0) {
            objects_[static_cast<std::size_t>(index)] = kind;
        }
    }

    // What begin() and end() report of the value a frame reads.
    static MarshalValue itemOf(const Frame& frame)
    {
        MarshalValue item;
        item.type = frame.type;
        item.at = frame.at;
        item.number = frame.number;
        item.name = frame.frameKind == FrameKind::Named ? frame.name : ByteView();
        return item;
    }

    // Announces the value of the frame on top, whose parts the visitor may skip.
    void emitBegin(Frame& frame)
    {
        if ((listen_ & kParts) && visitor_.enter(itemOf(frame)) == MarshalVisitor::Parts::Skip) {
            frame.quiet = true;
            setReporting(false);
        }
    }

    [[nodiscard]] Pos here() const noexcept { return static_cast<Pos>(pos_); }

    KORVANTH_COLD void fail(MarshalFault fault, Pos at, std::string reason)
    {
        if (!failed_) {
            failed_ = true;
            error_ = MarshalError{fault, at, std::move(reason)};
        }
    }

    const Byte* data_;
    std::size_t size_;
    MarshalVisitor& visitor_;
    std::size_t pos_ = 0;  // the next byte to read, 0-based
    std::vector<Frame> stack_;
    std::vector<Symbol> symbols_;  // this dump's symbols by index
    std::vector<Byte> objects_;    // this dump's numbered objects: type byte or kUnfinished
    std::uint8_t mask_;            // the events the visitor wants
    std::uint8_t listen_ = 0;      // of those, the ones reported where the walk stands
    bool reporting_ = true;        // the parts of the frame on top are reported
    bool failed_ = false;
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
        [[nodiscard]] MarshalEvents events() const override
        {
            return {.values = false, .parts = false, .ivars = false, .objects = false};
        }
        void beginDump(Pos at) override { last = at; }
    } starts;
    (void)walkMarshal(image, starts);
    return starts.last;
}

Status checkMarshalStructure(ByteView image)
{
    struct Nothing final : MarshalVisitor {
        [[nodiscard]] MarshalEvents events() const override
        {
            return {.dumps = false, .values = false, .parts = false, .ivars = false, .objects = false};
        }
    } ignoreAll;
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

#undef KORVANTH_HOT
#undef KORVANTH_COLD
