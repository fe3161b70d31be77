// The window's fonts, chosen on purpose: the layout is then the same on every machine that
// has them, whatever else is installed.
#pragma once

// Qt
#include <QFont>

namespace korvanth {

// The size of the window's text, in points.
inline constexpr int kWindowPointSize = 9;

// The platform's Chinese interface face at kWindowPointSize: Microsoft YaHei UI on Windows,
// Noto Sans CJK SC elsewhere, then other faces with simplified Chinese glyphs for a machine
// that lacks it.
[[nodiscard]] QFont windowFont();

// Makes windowFont() the application's font, so that the window and its dialogs use it, and
// makes "新宋体" (the value boxes' Song face) resolve to an installed face with Chinese glyphs
// where the system lacks it. Needs the QApplication; calling it again changes nothing.
void useWindowFonts();

}  // namespace korvanth
