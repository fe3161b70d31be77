// Where the window goes on a screen: whole inside the screen's available area, whatever
// the scale, at its first size where that fits and smaller where it does not.
#pragma once

// Qt
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace korvanth {

// The window's first size where its contents fit in it, which is also its smallest on a
// screen that has room for it.
inline constexpr QSize kWindowSize{631, 446};
// Where the window's frame goes, from the top left corner of the available area.
inline constexpr QPoint kWindowOffset{50, 50};

struct WindowPlacement {
    QPoint framePosition;  // the top left corner of the frame, in screen coordinates
    QSize size;            // the window without its frame
    QSize minimum;         // the smallest size the player may make it
};

// Places a window whose layout needs `needed` and whose frame adds `frame` around it inside
// `available` (a screen's available geometry, in the same units as the window: logical
// pixels). The window gets the larger of kWindowSize and `needed` where the area has room,
// so its first size never cuts its contents, and is made smaller where the area has not;
// it is moved from kWindowOffset just far enough to lie whole inside the area. An area too
// small for even the frame gets the window at its top left corner.
[[nodiscard]] WindowPlacement placeWindow(const QRect& available, const QMargins& frame, const QSize& needed);

// The frame a window manager is likely to draw, for placing a window before it is shown
// (its real frame is known only once it is on screen), at `devicePixelRatio` device
// pixels to a logical one: decorations are drawn in device pixels.
[[nodiscard]] QMargins likelyFrame(qreal devicePixelRatio);

}  // namespace korvanth
