#pragma once
// Message digests (OpenSSL's libcrypto).

#include <string>
#include <string_view>

namespace vc::platform {

// The MD5 digest of a file as 32 lower-case hexadecimal digits; empty when
// the file cannot be read.
std::string Md5HexOfFile(const std::string& aPath);
// The MD5 digest of bytes, 32 lower-case hexadecimal digits.
std::string Md5Hex(std::string_view aBytes);
// HMAC-SHA-256 of aMessage under aKey: the 32 raw bytes.
std::string HmacSha256(std::string_view aKey, std::string_view aMessage);
// Lower-case hexadecimal form of bytes.
std::string ToHex(std::string_view aBytes);

}  // namespace vc::platform
