#pragma once

namespace zelvori {

// Window positions and sizes in pixels.
struct PointPx {
    int x = 0;
    int y = 0;
    bool operator==(const PointPx&) const = default;
};

struct RectPx {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Where a window goes so that it lies on the screen area (both in the same
// coordinates): each edge that lies outside is moved in, left before right
// and top before bottom. A window inside stays where it is.
constexpr PointPx keepOnScreen(const RectPx& window, const RectPx& area) {
    PointPx p{window.x, window.y};
    if (p.x < area.x) p.x = area.x;
    if (p.x + window.width > area.x + area.width) p.x = area.x + area.width - window.width;
    if (p.y < area.y) p.y = area.y;
    if (p.y + window.height > area.y + area.height) p.y = area.y + area.height - window.height;
    return p;
}

}  // namespace zelvori
