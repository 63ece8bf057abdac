/*
 * Looks up the key codes of F11 and F12 once, on an X connection of its own, and then picks one of
 * two ways to notice the keys. With raw events, a socket notifier drains the queue into `presses_`
 * and pressed() takes what has gathered there. With the key map, each pressed() reads the answer
 * to the previous request and sends the next. When the connection or the keyboard mapping can't be
 * had, `source_` stays None and pressed() returns an empty string.
 */
#include "monitor/ui/HotKeyPoll.h"

#include <cstdint>
#include <cstdlib>

#include <QGuiApplication>
#include <QSocketNotifier>

#ifdef ZELVORI_HAVE_XCB
#include <xcb/xcb.h>
#include <xcb/xproto.h>
#endif
#ifdef ZELVORI_HAVE_XCB_XINPUT
#include <xcb/xinput.h>
#endif

namespace zelvori {

namespace {
constexpr unsigned int kF11 = 0xffc8;  // XK_F11
constexpr unsigned int kF12 = 0xffc9;  // XK_F12
}  // namespace

// The table has one row of `perKeycode` symbols for each key. Columns form the outer loop and a
// code once found is kept, which gives the order the header promises. With 2 symbols per key and
// `minKeycode` 8, F11 at index 6 is k = 3, column 0, so its code is 11.
HotKeyPoll::Codes HotKeyPoll::findCodes(const unsigned int* keysyms, int count, int perKeycode,
                                        int minKeycode) {
    Codes codes;
    // Guards the division below; both codes stay 0, meaning on no key.
    if (perKeycode <= 0) return codes;
    const int keycodes = count / perKeycode;
    for (int column = 0; column < perKeycode; ++column) {
        for (int k = 0; k < keycodes; ++k) {
            const unsigned int sym = keysyms[k * perKeycode + column];
            if (sym == kF11 && codes.f11 == 0) codes.f11 = minKeycode + k;
            if (sym == kF12 && codes.f12 == 0) codes.f12 = minKeycode + k;
        }
    }
    return codes;
}

// Each code has one bit: code 95 is bit 7 of byte 11. The range test refuses 0, which stands for a
// missing key, and keeps the index within the 32 bytes. F11 wins when both are held, so unlike
// Presses::take() this never gives "F11F12".
std::string HotKeyPoll::keyDown(const unsigned char* keys, Codes codes) {
    const auto down = [keys](int code) {
        return code > 0 && code < 256 && (keys[code / 8] & (1u << (code % 8))) != 0;
    };
    if (down(codes.f11)) return "F11";
    if (down(codes.f12)) return "F12";
    return {};
}

// Code 0 is refused first, since it would match a key that the keyboard lacks. The pressed flags
// must be set before the down flags, or no press would look new.
void HotKeyPoll::Presses::keyPress(int code) {
    if (code == 0) return;
    if (code == codes_.f11 && !f11Down_) f11Pressed_ = true;
    if (code == codes_.f12 && !f12Down_) f12Pressed_ = true;
    if (code == codes_.f11) f11Down_ = true;
    if (code == codes_.f12) f12Down_ = true;
}

// Leaves the pressed flag alone, so a tap that is over before the next take() still counts.
void HotKeyPoll::Presses::keyRelease(int code) {
    if (code == 0) return;
    if (code == codes_.f11) f11Down_ = false;
    if (code == codes_.f12) f12Down_ = false;
}

// Clears what was pressed but not what is down: a key held across the call is not reported again
// until it has been released and pressed anew.
std::string HotKeyPoll::Presses::take() {
    std::string keys;
    if (f11Pressed_) keys += "F11";
    if (f12Pressed_) keys += "F12";
    f11Pressed_ = f12Pressed_ = false;
    return keys;
}

#ifdef ZELVORI_HAVE_XCB_XINPUT
namespace {
// The XInput2 opcode when the server takes raw key events on the root
// window from this connection; 0 otherwise.
int selectRawKeys(xcb_connection_t* c) {
    // This reply belongs to xcb's own cache and must not be freed, unlike the version reply below.
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_input_id);
    if (ext == nullptr || !ext->present) return 0;
    // Raw events reach the root window whatever else grabs the keyboard
    // only for a client that announces 2.1 or later.
    xcb_input_xi_query_version_reply_t* version =
        xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr);
    const bool recent =
        version != nullptr && (version->major_version > 2 ||
                               (version->major_version == 2 && version->minor_version >= 1));
    std::free(version);
    if (!recent) return 0;
    // The request expects the mask words right behind the header, and the 1 in the header says
    // there is one word. The two members must therefore stay together in this order.
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
           XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE};
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // The checked form waits for the server's verdict; a refusal gives 0 and the caller stays with
    // the key map.
    xcb_generic_error_t* error =
        xcb_request_check(c, xcb_input_xi_select_events_checked(c, root, 1, &mask.head));
    if (error != nullptr) {
        std::free(error);
        return 0;
    }
    return ext->major_opcode;
}
}  // namespace
#endif

HotKeyPoll::HotKeyPoll(Source prefer) {
    (void)prefer;
#ifdef ZELVORI_HAVE_XCB
    // Asks what Qt itself runs on, because under Wayland an X server for older programs may also
    // answer a connection.
    if (QGuiApplication::platformName() != "xcb") return;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    // xcb_connect() returns a connection object even on failure, and that one has to be
    // disconnected too.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    const xcb_setup_t* setup = xcb_get_setup(c);
    // Both ends count, hence the + 1: codes 8 to 255 make 248 keys.
    const auto cookie = xcb_get_keyboard_mapping(
        c, setup->min_keycode,
        static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1));
    xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(c, cookie, nullptr);
    if (map == nullptr) {
        xcb_disconnect(c);
        return;
    }
    // The symbols lie inside the reply, so they are searched before it is freed.
    codes_ = findCodes(xcb_get_keyboard_mapping_keysyms(map),
                       xcb_get_keyboard_mapping_keysyms_length(map), map->keysyms_per_keycode,
                       setup->min_keycode);
    std::free(map);
    connection_ = c;
    source_ = Source::KeyMap;
    presses_ = Presses(codes_);
#ifdef ZELVORI_HAVE_XCB_XINPUT
    // The key map is already set as the source, so a 0 here needs no further handling.
    if (prefer == Source::PressEvents) xinputOpcode_ = selectRawKeys(c);
#endif
    if (xinputOpcode_ != 0) {
        source_ = Source::PressEvents;
        notifier_ =
            std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readEvents(); });
        // The replies above may have brought events into xcb's queue, where
        // the socket's readiness no longer tells of them.
        readEvents();
    }
#endif
}

void HotKeyPoll::readEvents() {
#ifdef ZELVORI_HAVE_XCB_XINPUT
    auto* c = static_cast<xcb_connection_t*>(connection_);
    if (c == nullptr) return;
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        // The mask strips the top bit, which marks events sent by another client. Release events
        // have the same layout as presses, so one cast serves both.
        if ((event->response_type & 0x7f) == XCB_GE_GENERIC) {
            const auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
            const auto* raw = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(event);
            if (ge->extension == xinputOpcode_ && ge->event_type == XCB_INPUT_RAW_KEY_PRESS)
                presses_.keyPress(static_cast<int>(raw->detail));
            if (ge->extension == xinputOpcode_ && ge->event_type == XCB_INPUT_RAW_KEY_RELEASE)
                presses_.keyRelease(static_cast<int>(raw->detail));
        }
        std::free(event);
    }
    // A broken connection would keep the socket readable for good.
    if (xcb_connection_has_error(c) && notifier_) notifier_->setEnabled(false);
#endif
}

HotKeyPoll::~HotKeyPoll() {
    // The notifier goes before the disconnect closes the socket it watches.
    notifier_.reset();
#ifdef ZELVORI_HAVE_XCB
    if (connection_) xcb_disconnect(static_cast<xcb_connection_t*>(connection_));
#endif
}

// In key map mode the answer lags one call behind: the first call only asks and returns an empty
// string.
std::string HotKeyPoll::pressed() {
    std::string key;
#ifdef ZELVORI_HAVE_XCB
    auto* c = static_cast<xcb_connection_t*>(connection_);
    if (c == nullptr || xcb_connection_has_error(c)) return {};
    if (source_ == Source::PressEvents) {
        // Whatever came since the event loop last read the socket counts too.
        readEvents();
        return presses_.take();
    }
    if (asked_) {
        // Asked a second ago: the answer waits in the socket already.
        xcb_query_keymap_reply_t* reply =
            xcb_query_keymap_reply(c, xcb_query_keymap_cookie_t{cookie_}, nullptr);
        if (reply != nullptr) key = keyDown(reply->keys, codes_);
        std::free(reply);
    }
    cookie_ = xcb_query_keymap(c).sequence;
    asked_ = true;
    // xcb buffers requests; without the flush this one might not leave until the next look, which
    // would then have to wait for the reply.
    xcb_flush(c);
#endif
    return key;
}

}  // namespace zelvori
