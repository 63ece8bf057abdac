#pragma once

namespace zelvori {

// The dial layer as the cost engine sees it: ending the call.
class DialHangUp {
public:
    virtual ~DialHangUp() = default;
    // Hangs up the connection the program dialled, if any.
    virtual void hangUpDial() = 0;
    // Hangs up every active connection (HangUpAll).
    virtual void hangUpAll() = 0;
};

}  // namespace zelvori
