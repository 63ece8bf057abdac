#pragma once

#include <string>

namespace zelvori {

// A pluggable cipher the socket control can pass each socket's data through.
// Decrypt must invert Encrypt for every key; either may throw.
class CryptionObject {
public:
    virtual ~CryptionObject() = default;
    virtual std::string Encrypt(const std::string& text, const std::string& key) = 0;
    virtual std::string Decrypt(const std::string& text, const std::string& key) = 0;
};

}  // namespace zelvori
