// Walks a save image as Ruby Marshal 4.8 dumps and reports what it reads.
//
// A save is one or more complete dumps back to back (the game writes a small header
// dump before the contents), each starting with the version bytes 04 08, and nothing
// after the last one. The walker reads every type byte Ruby's loader knows, checks
// that the bytes hold together the way Ruby will read them, and stops at the first
// fault with its position. It never builds the objects.
//
// Nesting is followed with an explicit stack, never by recursion; a dump nested
// deeper than kMarshalDepthLimit fails (Ruby's own loader runs out of stack not far
// beyond). The walk is linear in the size of the image.
#pragma once

#include <cstdint>
#include <string>

#include "core/bytes.h"
#include "core/marshal_types.h"
#include "core/result.h"

namespace korvanth {

// One value as the walker reads it. The views point into the walked image.
struct MarshalValue {
    MarshalType type = MarshalType::Nil;
    Pos at = 0;   // position of the type byte
    Pos end = 0;  // in value() and end(): the position right after its last byte
    // Fixnum: its value. Symbol: the index it defines; SymbolLink, ObjectLink: the
    // index they point to. Bignum: -1 or +1. Regexp: the options byte. Array: the
    // element count; Hash: the pair count; Struct: the member count; Object: the
    // count of instance variables. Otherwise 0.
    std::int64_t number = 0;
    // String, Float text, Regexp source, user-defined data, the name of a Class or
    // Module, the text of a symbol (also of the one a link points to), the magnitude
    // of a Bignum (little-endian).
    ByteView bytes;
    // The class symbol of Object, Struct, user-defined, user-marshalled, data and user
    // class values, the module symbol of an extended one.
    ByteView name;
};

// The kinds of event a visitor receives (MarshalVisitor::events()).
struct MarshalEvents {
    bool dumps = true;    // beginDump(), endDump()
    bool values = true;   // value()
    bool parts = true;    // begin() or enter(), end()
    bool ivars = true;    // beginIvars(), fieldName(), endIvars()
    bool objects = true;  // objectIndexed()
    // A String's encoding as Ruby writes most texts, I " ... with the one instance variable
    // E (true for UTF-8, false for US-ASCII): its beginIvars(), fieldName(), value(), endIvars().
    bool encodings = true;
};

// Receives what the walker reads, in the order of the bytes. Every method does nothing
// unless overridden.
//
// A value with parts (Array, Hash, Struct, Object, user-marshalled, data, extended,
// user class) arrives as begin(), its parts, end(): an Array's elements, a Hash's keys
// and values alternating (then the default of a HashWithDefault), a Struct's members
// as fieldName() and value, an Object's instance variables. Every other value arrives
// as one value() call. Instance variables that an 'I' wrapper adds arrive right after
// the value they belong to as beginIvars(), fieldName() and value pairs, endIvars().
// The encoding that a class or instance-variable name itself carries is not reported.
//
// A visitor that needs less can say so, and the walk is the faster for it: events()
// names the kinds of event it wants, and enter() can skip a value's parts. The walker
// checks every byte all the same, and the verdict is the same.
class MarshalVisitor {
public:
    virtual ~MarshalVisitor() = default;

    // The events this visitor receives; the walker makes no call of the others. Asked once,
    // when the walk starts.
    [[nodiscard]] virtual MarshalEvents events() const { return {}; }

    virtual void beginDump(Pos /*at*/) {}
    virtual void endDump(Pos /*end*/) {}  // right after the dump's last byte

    virtual void value(const MarshalValue& /*value*/) {}
    virtual void begin(const MarshalValue& /*value*/) {}
    virtual void end(const MarshalValue& /*value*/) {}

    // What becomes of the parts of a value that enter() announces.
    enum class Parts : std::uint8_t {
        Report,  // each reported as usual
        Skip,    // none reported: no value(), begin(), fieldName() ... until this value's end()
    };
    // The walker announces a value with parts through enter(), which calls begin() and reports
    // its parts unless overridden. A visitor that skips the parts still gets the value's end(),
    // and objectIndexed() for the objects among its parts, since links after it count them.
    virtual Parts enter(const MarshalValue& value)
    {
        begin(value);
        return Parts::Report;
    }

    virtual void beginIvars(std::int64_t /*count*/) {}
    // The name of the next instance variable or Struct member; its value follows.
    virtual void fieldName(const MarshalValue& /*symbol*/) {}
    virtual void endIvars() {}

    // The value whose type byte is at `at` gets the object index `index`, the number
    // an '@' link uses to point to it. Called in index order, at the point where Ruby's
    // loader numbers the value: user-defined data wrapped in 'I' is numbered only
    // after its instance variables.
    virtual void objectIndexed(int /*index*/, Pos /*at*/) {}
};

enum class MarshalFault : std::uint8_t {
    TruncatedHeader,       // fewer than the two version bytes where a dump starts
    WrongVersion,          // a dump that does not start with 04 08
    TrailingBytes,         // bytes after the last dump that do not start another
    UnexpectedEnd,         // the image ends inside a value
    UnknownType,           // a byte where a value starts that is no type byte
    SymbolExpected,        // a class, module, instance-variable or member name that is no symbol
    NegativeSize,          // a byte length, element, pair or member count below zero
    NegativeIvarCount,     // an instance-variable count below zero (Ruby reads it as none)
    SizePastEnd,           // a length or count the bytes left cannot hold
    DanglingSymbolLink,    // a symbol link to a symbol not yet defined in its dump
    DanglingObjectLink,    // an object link to an object not yet numbered in its dump
    UnfinishedObjectLink,  // an object link to an object still being read that Ruby cannot hand out yet
    BadUserClassValue,     // a user class around anything but a String, Regexp, Array or Hash
    NotExtendable,         // a module extending an Integer, Float, Bignum or Symbol
    IvarsNotAllowed,       // instance variables on a class, module or immutable value
    TooDeep,               // nested deeper than kMarshalDepthLimit
    BadClassName,          // a class or module name that is no constant path Ruby accepts
};

struct MarshalError {
    MarshalFault fault = MarshalFault::UnexpectedEnd;
    Pos position = 0;
    std::string reason;

    friend bool operator==(const MarshalError&, const MarshalError&) = default;
};

// Values nested inside one another (including 'I', 'e' and 'C' wrappers) beyond this
// many levels fail with TooDeep.
inline constexpr int kMarshalDepthLimit = 10000;

// A walk's outcome: done, or the first fault.
using Walked = Result<Done, MarshalError>;

// Walks the whole image, reporting to the visitor until the first fault.
[[nodiscard]] Walked walkMarshal(ByteView image, MarshalVisitor& visitor);

// Where the last dump the walker reaches begins: the dump the game loads its state from,
// when a save begins with a header dump. A walk that stops at a fault counts the dumps
// begun up to it; an image with no dump gives 0.
[[nodiscard]] Pos lastDumpStart(ByteView image);

// Whether a class or module name is a constant path Ruby's loader accepts: names joined by
// "::" (a trailing "::" is taken too), each an ASCII capital followed by ASCII letters,
// digits, '_' or valid UTF-8 beyond ASCII. (Ruby also takes a name that begins with a capital beyond ASCII; no game of
// this engine has one, and such a name is refused.)
[[nodiscard]] bool isConstantPath(ByteView name) noexcept;

// Whether the image is one or more complete Marshal 4.8 dumps and nothing else. The
// failure (WouldBreakSave) holds the position of the fault and, as its detail, the reason.
[[nodiscard]] Status checkMarshalStructure(ByteView image);

// The same verdict from what a walk returned.
[[nodiscard]] Status checkedWalk(const Walked& walked);

}  // namespace korvanth
