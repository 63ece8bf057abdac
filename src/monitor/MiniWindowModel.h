#pragma once

#include <optional>

#include "monitor/DisplayPresenter.h"
#include "monitor/WindowGeometry.h"
#include "settings/SettingsStore.h"

namespace zelvori {

// The mini window `small` apart from its drawing: where it sits, which
// figures it shows, its red mark and what it shows once the session is over.
class MiniWindowModel {
public:
    static constexpr int kWidthTwips = 2055;
    static constexpr int kHeightTwips = 360;

    MiniWindowModel(SettingsStore& store, DisplayPresenter& presenter)
        : store_(store), presenter_(presenter) {}

    // The place kept in "smallleft" and "smalltop", in pixels: only when both are set.
    std::optional<PointPx> storedPlace(int perPixel) const;
    void savePlace(PointPx topLeft, int perPixel);

    // The session's or today's figures, as "displaytipemic" says. Once the
    // session has ended the cost reads "0" until the next one is timed.
    MiniFigures figures(const DisplayFigures& f);
    bool showsSession() const { return presenter_.modes().miniSession; }
    // A click on a time label or the cost: the other figures, saved at once.
    void toggle() { presenter_.toggleMiniMode(); }

    // The red mark: a scheduled disconnect is armed.
    bool redMark() const { return red_; }
    void setDisconnectArmed(bool armed) { red_ = armed; }

    // The session end: the red mark goes and the cost reads "0".
    void sessionEnded();

private:
    SettingsStore& store_;
    DisplayPresenter& presenter_;
    bool red_ = false;
    bool ended_ = false;
};

}  // namespace zelvori
