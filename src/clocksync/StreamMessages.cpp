#include "clocksync/StreamMessages.h"

namespace zelvori {

void StreamMessages::information(const std::string&, const std::string& text) {
    out_ << program_ << ": " << text << std::endl;
}

void StreamMessages::failure(const std::string&, const std::string& text) {
    out_ << program_ << ": " << text << std::endl;
}

}  // namespace zelvori
