// Finding a general's record in a save by the bytes of the general's name, and the
// byte searches that navigate a record.
//
// The save is not parsed. A general's record is an object whose instance variables
// include the name as a UTF-8 string; an occurrence of the name counts as a record when
// it is that whole string (the String's type byte 22 and the name's length stand right
// before it, so "孔明" inside "诸葛孔明" is no record of 孔明) and the bytes around it
// have a record's shape:
//   - in the 100 bytes before the name, the general's eight-element parameter array
//     (5B 0D and eight one-byte integers);
//   - counting the symbol links (3B) from the name on, the skill-list link, from the
//     29th link on: 3B, two index bytes, 5B, the count, then the first skill, 4 (69 09).
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/record_layout.h"
#include "core/save_image.h"

namespace korvanth {

// Search primitives. Positions are offsets within bytes; nothing when not found.

// The n-th occurrence of pattern; occurrences may overlap.
[[nodiscard]] std::optional<Pos> nthOccurrence(ByteView bytes, ByteView pattern, int n);

// Among the n-th occurrence of step and the 98 that follow it, the first at which
// accepts(bytes, position) holds.
using AnchorTest = std::function<bool(ByteView, Pos)>;
[[nodiscard]] std::optional<Pos> findAnchored(ByteView bytes, ByteView step, int n, const AnchorTest& accepts);

// The same, accepting the step occurrence whose first following occurrence of test
// begins exactly distance bytes after it.
[[nodiscard]] std::optional<Pos> findAnchored(ByteView bytes, ByteView step, int n, int distance, ByteView test);

// The symbol links (3B) of a window that starts at a name, found once: a record's fields
// are found by counting them, every field's search in the one list.
class SymbolLinks {
public:
    explicit SymbolLinks(ByteView window);

    [[nodiscard]] ByteView window() const noexcept { return window_; }

    // findAnchored over the window with the link as the step: among the n-th link and the
    // 98 that follow it, the first at which accepts(window, position) holds.
    [[nodiscard]] std::optional<Pos> findAnchored(int n, const AnchorTest& accepts) const;
    // The same, accepting the link whose first following byte `test` stands exactly distance
    // bytes after it.
    [[nodiscard]] std::optional<Pos> findAnchored(int n, int distance, Byte test) const;

private:
    ByteView window_;
    std::vector<Pos> at_;  // in order
};

// The skill-list link in a record body (body[0] is the name's first byte): from the
// 29th link on, the first of the shape 3B, two index bytes, 5B, a count, 69 09.
[[nodiscard]] std::optional<Pos> findSkillListLink(ByteView body);
[[nodiscard]] std::optional<Pos> findSkillListLink(const SymbolLinks& links);

// Where a record's parameter array lies: the absolute position of its 5B, or nullopt
// when the 100 bytes before the name hold no 5B 0D followed by eight one-byte integers.
[[nodiscard]] std::optional<Pos> findParameterArray(const SaveImage& image, Pos namePos);

// True when the occurrence of a name at namePos has the shape of a general's record.
[[nodiscard]] bool isGeneralRecordAt(const SaveImage& image, Pos namePos);

// True when the nameLength bytes at namePos are a whole String: its type byte and the
// length as Marshal writes it stand right before them.
[[nodiscard]] bool isWholeStringAt(const SaveImage& image, Pos namePos, std::size_t nameLength);

// The record positions (first byte of the name) of the accepted occurrences of name, in
// order: the whole string, with a record's shape. Every occurrence is tested: a name that
// also stands in other strings of the save (a note, a nickname) keeps every record that
// follows them.
[[nodiscard]] std::vector<Pos> findGeneralRecords(const SaveImage& image, std::string_view utf8Name);

// The same for many names at once, in one pass over the image from `from` on: for each
// name (in the order given), its accepted occurrences. The pass stops only at String
// type bytes and looks each string of a name's length up among the names, so it costs
// about as much however many names there are and however often they stand in notes.
[[nodiscard]] std::vector<std::vector<Pos>> findGeneralRecords(const SaveImage& image,
                                                               std::span<const std::string> names, Pos from = 0);

}  // namespace korvanth
