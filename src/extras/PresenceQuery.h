#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelvori {

// The friends' presence service: where it is asked, how, and what its answer
// means. Only the query's form and the two answer texts bind us; the service
// itself belongs to the messenger's operator.
namespace presence {

// Where the service is asked: the address with blanks around it and slashes
// at its end taken off. Empty when the address is not an http or https one
// with a host, so that a typing slip never sends a friend's name elsewhere.
std::optional<std::string> serviceBase(std::string_view address);

// Every byte but letters, digits and "-._~" as %XX: a name may carry
// anything and still stay one value of the query.
std::string urlEncode(std::string_view text);

// base + "/online?u=" + the name + "&m=j".
std::string queryUrl(std::string_view base, std::string_view name);

// What an answer says: "NOT ONLINE" is not online (although it contains
// "ONLINE"), "ONLINE" is online, and anything else says nothing.
std::optional<bool> readAnswer(std::string_view body);

}  // namespace presence
}  // namespace zelvori
