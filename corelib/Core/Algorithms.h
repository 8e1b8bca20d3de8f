#pragma once

#include <cstddef>
#include <string>

namespace Cryptography {

// Digests and encodings as text. Digest texts are lower-case hexadecimal.
class Algorithms
{
public:
    static std::string md5(const std::string& text);
    static std::string sha1(const std::string& text);
    static std::string sha256(const std::string& text);
    static std::string sha512(const std::string& text);

    // Raw MD5 digest bytes (16), for identities derived from names.
    static std::string md5Bytes(const std::string& text);

    static std::string digest_to_hex_string(const unsigned char* bytes, std::size_t length);
    static std::string base64_encodestring(const std::string& text);
    static std::string base64_decodestring(const std::string& text);
    static std::string unite_lines(const std::string& text);
    static std::string randomstring(std::size_t length);

private:
    static std::string __base64_string_format(const std::string& text);
};

} // namespace Cryptography
