/*
 * Writes successes and failures alike as "title: text" to one stream, flushing after each message.
 */
#include "clocksync/StreamMessages.h"

namespace zelvori {

void StreamMessages::information(const std::string& title, const std::string& text) {
    out_ << title << ": " << text << std::endl;
}

void StreamMessages::failure(const std::string& title, const std::string& text) {
    out_ << title << ": " << text << std::endl;
}

}  // namespace zelvori
