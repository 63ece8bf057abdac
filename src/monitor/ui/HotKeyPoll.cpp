/*
 * Finds the key codes of F11 and F12 and then polls the X key map for them. The constructor stores
 * the connection only after the keyboard mapping has been read, so a non-null connection_ means
 * that codes_ has been looked up. Each call of pressed reads the reply to the request before it
 * and sends the next, so the first call returns nothing.
 */
#include "monitor/ui/HotKeyPoll.h"

#include <cstdint>
#include <cstdlib>

#include <QGuiApplication>

#ifdef ZELVORI_HAVE_XCB
#include <xcb/xcb.h>
#include <xcb/xproto.h>
#endif

namespace zelvori {

namespace {
constexpr unsigned int kF11 = 0xffc8;  // XK_F11
constexpr unsigned int kF12 = 0xffc9;  // XK_F12
}  // namespace

HotKeyPoll::Codes HotKeyPoll::findCodes(const unsigned int* keysyms, int count, int perKeycode,
                                        int minKeycode) {
    Codes codes;
    if (perKeycode <= 0) return codes;
    const int keycodes = count / perKeycode;
    // The outer loop runs over columns so that a lower column beats a lower key code. With two
    // columns, minKeycode 8 and symbols {a, F11, F11, b}, the result is key code 9, not 8.
    for (int column = 0; column < perKeycode; ++column) {
        for (int k = 0; k < keycodes; ++k) {
            const unsigned int sym = keysyms[k * perKeycode + column];
            if (sym == kF11 && codes.f11 == 0) codes.f11 = minKeycode + k;
            if (sym == kF12 && codes.f12 == 0) codes.f12 = minKeycode + k;
        }
    }
    return codes;
}

std::string HotKeyPoll::keyDown(const unsigned char* keys, Codes codes) {
    const auto down = [keys](int code) {
        // Each key code is one bit, lowest bit first: code 95 is bit 7 of byte 11. Code 0 stands
        // for a key that was not found.
        return code > 0 && code < 256 && (keys[code / 8] & (1u << (code % 8))) != 0;
    };
    if (down(codes.f11)) return "F11";
    if (down(codes.f12)) return "F12";
    return {};
}

HotKeyPoll::HotKeyPoll() {
#ifdef ZELVORI_HAVE_XCB
    if (QGuiApplication::platformName() != "xcb") return;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        // xcb_connect returns an object even when it fails, and that object must be released too.
        xcb_disconnect(c);
        return;
    }
    const xcb_setup_t* setup = xcb_get_setup(c);
    const auto cookie = xcb_get_keyboard_mapping(
        c, setup->min_keycode,
        static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1));
    xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(c, cookie, nullptr);
    if (map == nullptr) {
        xcb_disconnect(c);
        return;
    }
    codes_ = findCodes(xcb_get_keyboard_mapping_keysyms(map),
                       xcb_get_keyboard_mapping_keysyms_length(map), map->keysyms_per_keycode,
                       setup->min_keycode);
    // The key symbols lie inside this reply, so it is freed after findCodes has read them.
    std::free(map);
    connection_ = c;
#endif
}

HotKeyPoll::~HotKeyPoll() {
#ifdef ZELVORI_HAVE_XCB
    if (connection_) xcb_disconnect(static_cast<xcb_connection_t*>(connection_));
#endif
}

std::string HotKeyPoll::pressed() {
    std::string key;
#ifdef ZELVORI_HAVE_XCB
    auto* c = static_cast<xcb_connection_t*>(connection_);
    if (c == nullptr || xcb_connection_has_error(c)) return {};
    if (asked_) {
        // Asked a second ago: the answer waits in the socket already.
        xcb_query_keymap_reply_t* reply =
            xcb_query_keymap_reply(c, xcb_query_keymap_cookie_t{cookie_}, nullptr);
        if (reply != nullptr) key = keyDown(reply->keys, codes_);
        std::free(reply);
    }
    cookie_ = xcb_query_keymap(c).sequence;
    asked_ = true;
    // Without the flush the request could stay in the output buffer, and the next poll would have
    // to wait for its answer.
    xcb_flush(c);
#endif
    return key;
}

}  // namespace zelvori
