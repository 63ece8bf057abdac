/*
 * Keeps the mini window's place in the store and adjusts the presenter's figures to the state of
 * the session. Places are stored in twips and handed out in pixels, so both directions need the
 * same perPixel. The end of a session is remembered until figures() sees the line connected again.
 */
#include "monitor/MiniWindowModel.h"

#include <cmath>
#include <string>

#include "common/Text.h"

namespace zelvori {

std::optional<PointPx> MiniWindowModel::storedPlace(int perPixel) const {
    const std::string left = store_.startup("smallleft");
    const std::string top = store_.startup("smalltop");
    // Also keeps a zero perPixel out of the division below.
    if (left.empty() || top.empty() || perPixel <= 0) return std::nullopt;
    // Rounded to the nearest pixel: at 15 twips per pixel, "12120" gives 808.
    return PointPx{static_cast<int>(std::lround(Val(left) / perPixel)),
                   static_cast<int>(std::lround(Val(top) / perPixel))};
}

void MiniWindowModel::savePlace(PointPx p, int perPixel) {
    const std::string left = std::to_string(pxToTwips(p.x, perPixel));
    const std::string top = std::to_string(pxToTwips(p.y, perPixel));
    // Written only when it moved, so hovering costs no writes.
    if (store_.startup("smallleft") != left) store_.setStartup("smallleft", left);
    if (store_.startup("smalltop") != top) store_.setStartup("smalltop", top);
}

MiniFigures MiniWindowModel::figures(const DisplayFigures& f) {
    // Cleared before the cost is set, so the first figures of a new connection already show its
    // real cost. Until the line is up, a dial still shows "0".
    if (f.lineConnected) ended_ = false;
    MiniFigures m = presenter_.miniFigures(f, showsSession());
    // Replaces the cost in both modes, today's included; the time is left as the presenter gave
    // it.
    if (ended_) m.cost.assign(1, '0');  // not = "0": GCC 12 warns falsely there (-Wrestrict)
    return m;
}

void MiniWindowModel::sessionEnded() {
    red_ = false;
    ended_ = true;
}

}  // namespace zelvori
