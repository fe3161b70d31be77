#include "core/marshal_value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace korvanth {

namespace {

std::string_view textOf(ByteView bytes) noexcept
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool isAscii(ByteView bytes) noexcept
{
    return std::all_of(bytes.begin(), bytes.end(), [](Byte b) { return b < 0x80; });
}

// The value of a Bignum's magnitude, when it fits int64 with its sign.
std::optional<std::int64_t> bignumValue(ByteView magnitude, bool negative) noexcept
{
    std::size_t length = magnitude.size();
    while (length > 0 && magnitude[length - 1] == 0) {
        --length;
    }
    if (length > 8) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (std::size_t i = length; i-- > 0;) {
        value = (value << 8) | magnitude[i];
    }
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (!negative) {
        return value <= kMax ? std::optional<std::int64_t>(static_cast<std::int64_t>(value)) : std::nullopt;
    }
    if (value > kMax + 1) {
        return std::nullopt;
    }
    return value == kMax + 1 ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(value);
}

ValueKind kindOf(MarshalType type) noexcept
{
    switch (type) {
    case MarshalType::Nil: return ValueKind::Nil;
    case MarshalType::True: return ValueKind::True;
    case MarshalType::False: return ValueKind::False;
    case MarshalType::Fixnum:
    case MarshalType::Bignum: return ValueKind::Integer;
    case MarshalType::Float: return ValueKind::Float;
    case MarshalType::String: return ValueKind::String;
    case MarshalType::Symbol:
    case MarshalType::SymbolLink: return ValueKind::Symbol;
    case MarshalType::Array: return ValueKind::Array;
    case MarshalType::Hash:
    case MarshalType::HashWithDefault: return ValueKind::Hash;
    case MarshalType::Object: return ValueKind::Object;
    default: return ValueKind::Opaque;
    }
}

}  // namespace

// Turns the walker's events into nodes. Values with parts collect their parts on a stack
// of open frames and copy them into the tree's shared lists when they end, so each
// value's parts lie side by side.
class MarshalTreeBuilder : public MarshalVisitor {
public:
    MarshalTreeBuilder(MarshalTree& tree, ByteView image) : tree_(tree)
    {
        tree_.image_ = image;
        // Room for a value every eight bytes, which most dumps do not exceed: growing the
        // lists as they fill costs more than the reading. Only address space until used.
        tree_.nodes_.reserve(image.size() / 8);
        tree_.elements_.reserve(image.size() / 16);
        tree_.ivars_.reserve(image.size() / 16);
    }

    void beginDump(Pos /*at*/) override
    {
        objectAt_.clear();
        depth_ = 0;
        openFrame(kNoNode);
    }

    void endDump(Pos /*end*/) override { depth_ = 0; }

    void objectIndexed(int index, Pos at) override
    {
        // The walker numbers objects in index order, each once.
        if (static_cast<std::size_t>(index) == objectAt_.size()) {
            objectAt_.push_back(at);
        }
    }

    void value(const MarshalValue& value) override
    {
        if (muted_ > 0) {
            return;
        }
        const NodeId id = value.type == MarshalType::ObjectLink ? linkTarget(value) : addNode(value);
        attach(id);
        lastDone_ = id;
    }

    void begin(const MarshalValue& value) override
    {
        if (muted_ > 0) {
            ++muted_;
            return;
        }
        const NodeId id = addNode(value);
        if (tree_.nodes_[id].kind == ValueKind::Opaque) {
            muted_ = 1;  // its insides are not kept
            attach(id);
            lastDone_ = id;
            return;
        }
        attach(id);
        openFrame(id);
    }

    void end(const MarshalValue& /*value*/) override
    {
        if (muted_ > 0) {
            --muted_;
            return;
        }
        Frame& frame = top();
        --depth_;
        MarshalNode& node = tree_.nodes_[frame.owner];
        node.first = static_cast<std::uint32_t>(tree_.elements_.size());
        const std::size_t count = node.type == MarshalType::HashWithDefault && !frame.items.empty()
                                      ? frame.items.size() - 1
                                      : frame.items.size();
        node.count = static_cast<std::uint32_t>(count);
        tree_.elements_.insert(tree_.elements_.end(), frame.items.begin(), frame.items.end());
        lastDone_ = frame.owner;
    }

    void beginIvars(std::int64_t /*count*/) override
    {
        if (muted_ > 0) {
            return;
        }
        Frame& frame = top();
        // An Object's own instance variables come right after its begin(); any others
        // belong to the value just read, which an 'I' wrapper gave them.
        const bool objectsOwn = frame.owner != kNoNode && tree_.nodes_[frame.owner].kind == ValueKind::Object &&
                                !frame.collectsIvars && frame.items.empty();
        if (objectsOwn) {
            frame.collectsIvars = true;
            return;
        }
        openFrame(lastDone_, true);
    }

    void fieldName(const MarshalValue& symbol) override
    {
        if (muted_ == 0) {
            top().pendingName = symbol.bytes;
        }
    }

    void endIvars() override
    {
        if (muted_ > 0) {
            return;
        }
        Frame& frame = top();
        storeIvars(frame);
        if (frame.wrapper) {
            lastDone_ = frame.owner;
            --depth_;
        }
    }

private:
    struct Frame {
        NodeId owner = kNoNode;  // kNoNode: the dump itself
        bool collectsIvars = false;
        bool wrapper = false;  // the instance variables an 'I' wrapper adds to owner
        ByteView pendingName;
        std::vector<NodeId> items;
        std::vector<MarshalIvar> ivars;
    };

    // Frames are reused as the nesting goes up and down, their lists with them.
    void openFrame(NodeId owner, bool wrapper = false)
    {
        if (depth_ == frames_.size()) {
            frames_.emplace_back();
        }
        Frame& frame = frames_[depth_++];
        frame.owner = owner;
        frame.collectsIvars = wrapper;
        frame.wrapper = wrapper;
        frame.pendingName = {};
        frame.items.clear();
        frame.ivars.clear();
    }

    Frame& top() { return frames_[depth_ - 1]; }

    // Where a view into the image lies in it.
    [[nodiscard]] ImageSpan spanOf(ByteView view) const noexcept
    {
        if (view.empty()) {
            return {};
        }
        return {static_cast<std::uint32_t>(view.data() - tree_.image_.data()), static_cast<std::uint32_t>(view.size())};
    }

    NodeId addNode(const MarshalValue& value)
    {
        MarshalNode node;
        node.type = value.type;
        node.kind = kindOf(value.type);
        node.at = value.at;
        node.bytes = spanOf(value.bytes);
        switch (value.type) {
        case MarshalType::Fixnum:
            node.integer = value.number;
            node.negative = value.number < 0;
            break;
        case MarshalType::Bignum: {
            node.negative = value.number < 0;
            const auto fitted = bignumValue(value.bytes, node.negative);
            node.fitsInt64 = fitted.has_value();
            node.integer = fitted.value_or(0);
            break;
        }
        case MarshalType::Object:
        case MarshalType::Struct:
        case MarshalType::UserDefined:
        case MarshalType::UserMarshal:
        case MarshalType::Data:
        case MarshalType::Extended:
        case MarshalType::UserClass: node.bytes = spanOf(value.name); break;
        case MarshalType::Regexp: node.bytes = {}; break;  // opaque: its source is not kept
        default: break;
        }
        const auto id = static_cast<NodeId>(tree_.nodes_.size());
        tree_.nodes_.push_back(node);
        return id;
    }

    // The node an object link points at: the value numbered with its index. A value kept
    // opaque has no nodes inside, so a link into one stays opaque itself.
    NodeId linkTarget(const MarshalValue& link)
    {
        const auto index = static_cast<std::size_t>(link.number);
        if (index < objectAt_.size()) {
            const Pos at = objectAt_[index];
            const auto& nodes = tree_.nodes_;
            const auto hit = std::lower_bound(nodes.begin(), nodes.end(), at,
                                              [](const MarshalNode& node, Pos pos) { return node.at < pos; });
            if (hit != nodes.end() && hit->at == at) {
                return static_cast<NodeId>(hit - nodes.begin());
            }
        }
        return addNode(link);
    }

    void attach(NodeId id)
    {
        Frame& frame = top();
        if (frame.collectsIvars) {
            frame.ivars.push_back(MarshalIvar{frame.pendingName, id});
        } else if (frame.owner == kNoNode) {
            tree_.roots_.push_back(id);
        } else {
            frame.items.push_back(id);
        }
    }

    // Gives the collected instance variables to their owner. A value that has some
    // already (a link to a String wrapped in 'I' again) keeps its own.
    void storeIvars(Frame& frame)
    {
        if (frame.owner == kNoNode) {
            return;
        }
        MarshalNode& node = tree_.nodes_[frame.owner];
        if (node.ivarCount != 0 || frame.ivars.empty()) {
            return;
        }
        node.ivarFirst = static_cast<std::uint32_t>(tree_.ivars_.size());
        node.ivarCount = static_cast<std::uint32_t>(frame.ivars.size());
        tree_.ivars_.insert(tree_.ivars_.end(), frame.ivars.begin(), frame.ivars.end());
        if (node.kind == ValueKind::String) {
            // Ruby marks UTF-8 as E true (other encodings by name, which the editor has no use for).
            node.utf8 = MarshalRef(&tree_, frame.owner).ivar("E").kind() == ValueKind::True;
        }
        frame.ivars.clear();
    }

    MarshalTree& tree_;
    std::vector<Frame> frames_;  // the open ones are the first depth_
    std::size_t depth_ = 0;
    std::vector<Pos> objectAt_;  // this dump's objects by index: the position of each
    NodeId lastDone_ = kNoNode;  // the value read last, which an 'I' wrapper's ivars belong to
    int muted_ = 0;              // open values inside an opaque one
};

// --- MarshalRef ----------------------------------------------------------------------

const MarshalNode* MarshalRef::node() const noexcept
{
    return exists() && id_ < tree_->nodeCount() ? &tree_->node(id_) : nullptr;
}

std::optional<ValueKind> MarshalRef::kind() const noexcept
{
    const MarshalNode* n = node();
    return n ? std::optional<ValueKind>(n->kind) : std::nullopt;
}

std::optional<Pos> MarshalRef::at() const noexcept
{
    const MarshalNode* n = node();
    if (n == nullptr) {
        return std::nullopt;
    }
    return n->at;
}

std::optional<std::int64_t> MarshalRef::integer() const noexcept
{
    const MarshalNode* n = node();
    if (!n || n->kind != ValueKind::Integer || !n->fitsInt64) {
        return std::nullopt;
    }
    return n->integer;
}

std::optional<double> MarshalRef::number() const noexcept
{
    const MarshalNode* n = node();
    if (!n || n->kind != ValueKind::Float) {
        return std::nullopt;
    }
    std::string_view text = textOf(bytes());
    text = text.substr(0, text.find('\0'));  // old dumps follow the text with mantissa bytes
    if (text == "inf") {
        return std::numeric_limits<double>::infinity();
    }
    if (text == "-inf") {
        return -std::numeric_limits<double>::infinity();
    }
    if (text == "nan") {
        return std::numeric_limits<double>::quiet_NaN();
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string_view> MarshalRef::utf8() const noexcept
{
    const MarshalNode* n = node();
    if (!n) {
        return std::nullopt;
    }
    if (n->kind == ValueKind::Symbol) {
        return textOf(bytes());
    }
    if (n->kind != ValueKind::String) {
        return std::nullopt;
    }
    const bool usAscii = ivar("E").kind() == ValueKind::False;
    const ByteView text = bytes();
    if ((n->utf8 && isValidUtf8(text)) || (usAscii && isAscii(text))) {
        return textOf(text);
    }
    return std::nullopt;
}

std::string_view MarshalRef::className() const noexcept
{
    const MarshalNode* n = node();
    return n && (n->kind == ValueKind::Object || n->kind == ValueKind::Opaque) ? textOf(bytes()) : std::string_view();
}

ByteView MarshalRef::bytes() const noexcept
{
    const MarshalNode* n = node();
    return n ? tree_->bytes(*n) : ByteView();
}

std::size_t MarshalRef::size() const noexcept
{
    const MarshalNode* n = node();
    return n && (n->kind == ValueKind::Array || n->kind == ValueKind::Hash) ? n->count : 0;
}

MarshalRef MarshalRef::operator[](std::size_t index) const noexcept
{
    if (index >= size()) {
        return {};
    }
    return {tree_, tree_->elements(*node())[index]};
}

std::span<const MarshalIvar> MarshalRef::ivars() const noexcept
{
    const MarshalNode* n = node();
    return n ? tree_->ivars(*n) : std::span<const MarshalIvar>();
}

MarshalRef MarshalRef::ivar(std::string_view name) const noexcept
{
    for (const MarshalIvar& ivar : ivars()) {
        if (textOf(ivar.name) == name) {
            return {tree_, ivar.value};
        }
    }
    return {};
}

MarshalRef MarshalRef::valueFor(std::string_view key) const noexcept
{
    if (kind() != ValueKind::Hash) {
        return {};
    }
    for (std::size_t i = 0; i + 1 < size(); i += 2) {
        const MarshalRef k = (*this)[i];
        const MarshalNode* n = k.node();
        if ((n->kind == ValueKind::Symbol || n->kind == ValueKind::String) && textOf(k.bytes()) == key) {
            return (*this)[i + 1];
        }
    }
    return {};
}

MarshalRef MarshalRef::valueFor(std::int64_t key) const noexcept
{
    if (kind() != ValueKind::Hash) {
        return {};
    }
    for (std::size_t i = 0; i + 1 < size(); i += 2) {
        if ((*this)[i].integer() == key) {
            return (*this)[i + 1];
        }
    }
    return {};
}

// --- MarshalTree ---------------------------------------------------------------------

MarshalRef MarshalTree::root(std::size_t dump) const noexcept
{
    return dump < roots_.size() ? MarshalRef(this, roots_[dump]) : MarshalRef();
}

std::span<const NodeId> MarshalTree::elements(const MarshalNode& node) const noexcept
{
    return std::span<const NodeId>(elements_).subspan(node.first, node.count);
}

std::span<const MarshalIvar> MarshalTree::ivars(const MarshalNode& node) const noexcept
{
    return std::span<const MarshalIvar>(ivars_).subspan(node.ivarFirst, node.ivarCount);
}

ByteView MarshalTree::bytes(const MarshalNode& node) const noexcept
{
    return image_.subspan(node.bytes.offset, node.bytes.length);
}

Result<MarshalTree> readMarshalTree(ByteView image)
{
    MarshalTree tree;
    MarshalTreeBuilder builder(tree, image);
    if (const Walked walked = walkMarshal(image, builder); !walked) {
        Failure failure;
        failure.kind = FailureKind::MarshalBroken;
        failure.position = walked.failure().position;
        failure.detail = walked.failure().reason;
        return failure;
    }
    return tree;
}

}  // namespace korvanth
