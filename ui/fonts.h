// Fonts for the window's Chinese texts.
#pragma once

namespace korvanth {

// Makes "新宋体" (the value boxes' font) and the default font of the application resolve
// to an installed font with Chinese glyphs where the system lacks them. Call once, after
// the QApplication exists.
void installChineseFonts();

}  // namespace korvanth
