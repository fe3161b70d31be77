#include "ui/window_placement.h"

// std
#include <algorithm>
#include <cmath>

namespace korvanth {

namespace {

// A position on one axis: the wanted one, moved just enough for [position, position +
// length) to lie inside [low, high); the low end when even that is too short.
int clampedInto(int wanted, int length, int low, int high)
{
    return std::max(low, std::min(wanted, high - length));
}

}  // namespace

WindowPlacement placeWindow(const QRect& available, const QMargins& frame, const QSize& needed)
{
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    const QSize room(std::max(1, available.width() - frameWidth), std::max(1, available.height() - frameHeight));
    const QSize size = kWindowSize.expandedTo(needed).boundedTo(room);

    const QPoint wanted = available.topLeft() + kWindowOffset;
    const QPoint framePosition(
        clampedInto(wanted.x(), size.width() + frameWidth, available.left(), available.left() + available.width()),
        clampedInto(wanted.y(), size.height() + frameHeight, available.top(), available.top() + available.height()));
    return WindowPlacement{.framePosition = framePosition, .size = size, .minimum = size};
}

QMargins likelyFrame(qreal devicePixelRatio)
{
    // A title bar of about 32 device pixels and borders of 4.
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const auto logical = [ratio](int devicePixels) { return static_cast<int>(std::ceil(devicePixels / ratio)); };
    return {logical(4), logical(32), logical(4), logical(4)};
}

}  // namespace korvanth
