#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace zelvori {

// The pictures of the strip's image buttons, drawn for this program: each
// button has a normal and a lit (hover) form.
class ButtonPictures {
public:
    enum class Kind {
        Connect,        // conect: dial or hang up
        Invoice,        // viewlog
        Scheduler,      // auto
        Options,        // options
        ProgramList,    // on1
        Minimize,       // Image5
        Close,          // Image6
        Help,           // Image7
        ClockSync,      // synk
        Statistics,     // Image17
        Dial,           // Image8
        NewAccount,     // Image11
        EditAccount,    // Image10
        RenameAccount,  // Image15
        DeleteAccount,  // Image9
        Run,            // Image12: run a program now
        Select,         // sel(i): the lit form is the ticked entry ("SELLIGHT")
        Web,            // Image24, Image16: the product's site
        Mail,           // Image25: a mail to the product's contact
        Friends,        // Image26
        Sound,          // Image4, sndcon, snddiscon: choose a sound
        AddFriend,      // Image27
        RemoveFriend,   // Image28
        CheckFriends,   // Image29: ask who is online now
        Busy,           // Image30: a check is under way
    };

    static QPixmap picture(Kind kind, bool lit, QSize size, qreal devicePixelRatio = 1.0);
    // A friend's state beside his name: "ONLINE" green, "OFFLINE" grey.
    static QPixmap presence(bool online, QSize size, qreal devicePixelRatio = 1.0);
    // The notification-area icon.
    static QIcon appIcon();
};

}  // namespace zelvori
