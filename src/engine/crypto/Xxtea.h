#pragma once
// XXTEA, the corrected block TEA of Wheeler and Needham, with the usual byte-string
// packing: the key is cut or zero-padded to 16 bytes; the data is read as little-endian
// 32-bit words. Encryption appends a word holding the plain length, so decryption can
// give back exactly the bytes that went in and can tell a damaged or wrongly keyed input
// from a good one. The packer encrypts the scripts with it and the Lua host decrypts them.

#include <optional>
#include <string>
#include <string_view>

namespace engine::Xxtea {

// Encrypts `plain` under `key`. Empty input gives empty output.
std::string Encrypt(std::string_view plain, std::string_view key);

// Decrypts what Encrypt made. Empty input gives empty output; nothing when the trailing
// length word does not fit the data (a wrong key, a truncated or damaged input).
std::optional<std::string> Decrypt(std::string_view cipher, std::string_view key);

}  // namespace engine::Xxtea
