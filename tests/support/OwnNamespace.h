#pragma once

#include <string>

namespace zelvori::test {

enum class Namespace { Inside, RanInside, Unavailable };

// Runs the current test again in a child inside new namespaces (`unshare`
// with `flags`, such as "-rn" for a network of its own or "-rm" for mounts of
// its own), where it may do what it could not do to the machine. Inside: this
// process is the one there and does the work; RanInside: it did, and its
// result is checked here; Unavailable: no namespace can be made (`why`).
Namespace runInOwnNamespace(const std::string& flags, std::string& why);

}  // namespace zelvori::test
