#pragma once

#include <string>

namespace zelvori {

// What the dialer asks of the session monitor that owns it.
class DialHost {
public:
    virtual ~DialHost() = default;
    // The session end, whoever ends it.
    virtual void endSession() = 0;
    // Starts the connectivity prober hidden; its process id, or -1.
    virtual int startProber() = 0;
    // Ends the prober of a call that has ended, if the session monitor still
    // holds one. A host that starts no real prober has none to end.
    virtual void endProberOfEndedCall() {}
    // Arms the one-shot timer that starts the session three seconds later.
    virtual void armSessionStart() = 0;
    // Shows a zero session cost ("0 lei" or "0 €") when the cost label shows the
    // session cost; with `alsoAmount` the running session amount becomes 0 too.
    virtual void resetSessionCost(bool alsoAmount) = 0;
    // The dial status `Label26` or the caption of `display` changed.
    virtual void dialViewChanged() = 0;
};

}  // namespace zelvori
