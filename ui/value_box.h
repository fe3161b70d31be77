// Line edits that hold one integer of the save (gold, training value, talent limit).
#pragma once

// project
#include "edit/limits.h"

// Qt
#include <QString>

// std
#include <cstdint>
#include <optional>

class QLineEdit;

namespace korvanth {

// Lets only digits be typed; what the box holds is kept in range by clampedText.
void acceptDigitsOnly(QLineEdit& box);

// The text a box shows after the player changed it: the low bound for an empty text or a
// number below the bounds, the high bound for a number above them (a run of digits too
// long to be a number counts as above), otherwise the text as it stands.
[[nodiscard]] QString clampedText(const QString& text, Bounds bounds);

// Shows a value of the save as it is, even outside the bounds the player is held to, so
// that an untouched value is written back unchanged; no value shows an empty box. The
// box's change handlers do not run.
void showValue(QLineEdit& box, std::optional<std::int64_t> value);

// The number a box holds; nothing for an empty box.
[[nodiscard]] std::optional<std::int64_t> boxValue(const QLineEdit& box);

// A box's tooltip: the range it takes, "范围 0 到 999999".
[[nodiscard]] QString rangeTip(Bounds bounds);

// What the status line says when the value `what` (金钱, 武, …) typed as `typed` was
// changed to `kept` to fit the bounds: what was typed, the bound it met and the value
// kept. A very long typed text is cut short.
[[nodiscard]] QString clampNotice(const QString& what, const QString& typed, const QString& kept, Bounds bounds);

}  // namespace korvanth
