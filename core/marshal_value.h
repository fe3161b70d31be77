// Reads Marshal 4.8 dumps into a small tree of values, for data the editor looks into
// rather than edits in place (the game's own database files).
//
// The tree knows nil, true, false, Integer (Fixnum and Bignum), Float, String with its
// instance variables, Symbol, Array, Hash and Object (class name and instance variables,
// in the order of the dump). Object links are followed to the value they point at.
// Everything else (user-defined dumps 'u', 'U' and 'd', Struct, Regexp, Class, Module,
// extended and user-class values) is kept opaque: its type, position and class name,
// nothing of its insides.
//
// Reading is built on the structure walker and is as safe: a dump the walker refuses
// is a failure, nothing is recursive, and what is kept grows with the bytes actually
// read, never with a count the input claims. The tree points into the bytes it was read
// from (strings, symbol texts, class names): keep them alive as long as the tree.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/bytes.h"
#include "core/marshal_walker.h"
#include "core/result.h"
#include "core/utf8.h"

namespace korvanth {

enum class ValueKind : std::uint8_t {
    Nil,
    True,
    False,
    Integer,  // Fixnum, or a Bignum (see MarshalNode::fitsInt64)
    Float,
    String,
    Symbol,
    Array,
    Hash,
    Object,
    Opaque,  // kept as it was written, not interpreted
};

using NodeId = std::uint32_t;
inline constexpr NodeId kNoNode = ~NodeId{0};

struct MarshalIvar {
    ByteView name;  // with its '@' for an object's instance variables ("@name"); "E" for a String's encoding
    NodeId value = kNoNode;
};

// A piece of the image the tree was read from: 0-based offset and length.
struct ImageSpan {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

// One value of the tree. Links are resolved: no node is an object link. Kept small: a
// database file has a node for every value in it.
struct MarshalNode {
    // Integer: its value when it fits (Fixnum always; Bignum when fitsInt64).
    std::int64_t integer = 0;
    // String: its bytes. Symbol: its text. Float: its text as Ruby wrote it ("1.5",
    // "inf", "-inf", "nan"). Bignum: the magnitude, little-endian. Object: its class
    // name. Opaque: the class or module name where the dump has one (a user-defined
    // dump's data is not kept).
    ImageSpan bytes;
    Pos at = 0;                   // position of the type byte
    std::uint32_t first = 0;      // into the tree's elements: Array elements; Hash keys and values alternating
    std::uint32_t count = 0;      // how many of them (for a Hash twice its pairs; a default value is not counted)
    std::uint32_t ivarFirst = 0;  // into the tree's ivars: an Object's, or those an 'I' wrapper added
    std::uint32_t ivarCount = 0;
    ValueKind kind = ValueKind::Nil;
    MarshalType type = MarshalType::Nil;  // the type byte as written ('l' for a Bignum, 'u' for an opaque dump)
    bool fitsInt64 = true;                // Integer: false for a Bignum beyond int64
    bool negative = false;                // Integer: the sign (also of a Bignum that does not fit)
    bool utf8 = false;                    // String: its encoding instance variable E is true
};

class MarshalTree;

// A value in a tree, or no value (what a missing instance variable or an index past the
// end gives). Every accessor of no value gives nothing, so lookups chain:
//   tree.root().ivar("@name").utf8()
class MarshalRef {
public:
    MarshalRef() = default;
    MarshalRef(const MarshalTree* tree, NodeId id) : tree_(tree), id_(id) {}

    [[nodiscard]] bool exists() const noexcept { return tree_ != nullptr && id_ != kNoNode; }
    explicit operator bool() const noexcept { return exists(); }

    [[nodiscard]] const MarshalNode* node() const noexcept;
    [[nodiscard]] std::optional<ValueKind> kind() const noexcept;
    [[nodiscard]] bool isNil() const noexcept { return kind() == ValueKind::Nil; }
    [[nodiscard]] std::optional<Pos> at() const noexcept;  // where the value's type byte is

    // An Integer that fits int64.
    [[nodiscard]] std::optional<std::int64_t> integer() const noexcept;
    // A Float, or nothing for a text Ruby would not have written.
    [[nodiscard]] std::optional<double> number() const noexcept;
    // The text of a String encoded as UTF-8 (or US-ASCII holding only ASCII) whose bytes
    // are valid UTF-8; the text of a Symbol.
    [[nodiscard]] std::optional<std::string_view> utf8() const noexcept;
    // The class name of an Object, or of an opaque value that has one; empty otherwise.
    [[nodiscard]] std::string_view className() const noexcept;
    // The node's bytes, as MarshalNode::bytes describes them.
    [[nodiscard]] ByteView bytes() const noexcept;

    // Array elements, or Hash keys and values alternating; empty for anything else.
    [[nodiscard]] std::size_t size() const noexcept;
    [[nodiscard]] MarshalRef operator[](std::size_t index) const noexcept;

    // The value of an instance variable by its name ("@id", or "E"), the first when a
    // dump names one twice.
    [[nodiscard]] MarshalRef ivar(std::string_view name) const noexcept;
    [[nodiscard]] std::span<const MarshalIvar> ivars() const noexcept;

    // The Hash value for a key that is a Symbol, a String or an Integer equal to key.
    [[nodiscard]] MarshalRef valueFor(std::string_view key) const noexcept;
    [[nodiscard]] MarshalRef valueFor(std::int64_t key) const noexcept;

private:
    const MarshalTree* tree_ = nullptr;
    NodeId id_ = kNoNode;
};

class MarshalTree {
public:
    // The value of each dump of the image, in order.
    [[nodiscard]] std::size_t dumpCount() const noexcept { return roots_.size(); }
    [[nodiscard]] MarshalRef root(std::size_t dump = 0) const noexcept;

    [[nodiscard]] std::size_t nodeCount() const noexcept { return nodes_.size(); }
    [[nodiscard]] const MarshalNode& node(NodeId id) const { return nodes_.at(id); }
    [[nodiscard]] std::span<const NodeId> elements(const MarshalNode& node) const noexcept;
    [[nodiscard]] std::span<const MarshalIvar> ivars(const MarshalNode& node) const noexcept;
    [[nodiscard]] ByteView bytes(const MarshalNode& node) const noexcept;

private:
    friend class MarshalTreeBuilder;
    ByteView image_;
    std::vector<MarshalNode> nodes_;
    std::vector<NodeId> elements_;
    std::vector<MarshalIvar> ivars_;
    std::vector<NodeId> roots_;
};

// Reads every dump of the image into a tree. Fails, with kind MarshalBroken, the position
// and the walker's reason as the detail, where the walker finds the image broken.
[[nodiscard]] Result<MarshalTree> readMarshalTree(ByteView image);

}  // namespace korvanth
