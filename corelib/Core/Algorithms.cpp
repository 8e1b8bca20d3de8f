/*
 * Computes digests and base64 text on top of OpenSSL's EVP interface, and random text from its
 * generator. The hexadecimal digests run through rawDigest and then digest_to_hex_string, while
 * md5Bytes stops after the first. Both directions of base64 meet in unite_lines, which strips line
 * breaks: decoding uses it to lay the text out afresh, randomstring to flatten what it encoded.
 * The functions share no state, and they report failure by an empty string rather than by
 * throwing.
 */
#include "Core/Algorithms.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

namespace Cryptography {

namespace {

// Returns the digest as raw bytes. The unique_ptr frees the context on every return, and the null
// test stands first in the condition because the calls after it use the context.
std::string rawDigest(const EVP_MD* md, const std::string& text)
{
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), text.data(), text.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), out, &len) != 1)
        return std::string();
    // The length is passed on because a digest may contain zero bytes, which would end a C string
    // early.
    return std::string(reinterpret_cast<const char*>(out), len);
}

// A failed digest arrives as no bytes and leaves as empty text, which cannot be mistaken for a
// result: even MD5 gives 32 characters.
std::string hexDigest(const EVP_MD* md, const std::string& text)
{
    const std::string raw = rawDigest(md, text);
    return Algorithms::digest_to_hex_string(reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
}

} // namespace

std::string Algorithms::md5(const std::string& text)
{
    return hexDigest(EVP_md5(), text);
}
std::string Algorithms::sha1(const std::string& text)
{
    return hexDigest(EVP_sha1(), text);
}
std::string Algorithms::sha256(const std::string& text)
{
    return hexDigest(EVP_sha256(), text);
}
std::string Algorithms::sha512(const std::string& text)
{
    return hexDigest(EVP_sha512(), text);
}
std::string Algorithms::md5Bytes(const std::string& text)
{
    return rawDigest(EVP_md5(), text);
}

std::string Algorithms::digest_to_hex_string(const unsigned char* bytes, std::size_t length)
{
    static const char digits[] = "0123456789abcdef";
    // Input past 510 bytes is dropped, so the text has at most 1020 characters; the longest digest
    // made here, SHA-512, has 64 bytes.
    length = std::min<std::size_t>(length, 510);
    std::string out;
    out.reserve(length * 2);
    for (std::size_t i = 0; i < length; ++i) {
        // High half first: the byte 0xaf becomes "af".
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 0x0f]);
    }
    return out;
}

std::string Algorithms::base64_encodestring(const std::string& text)
{
    if (text.empty())
        return std::string();
    std::unique_ptr<EVP_ENCODE_CTX, decltype(&EVP_ENCODE_CTX_free)> ctx(EVP_ENCODE_CTX_new(),
                                                                        &EVP_ENCODE_CTX_free);
    if (!ctx)
        return std::string();
    // 4/3 growth plus one line break per 48 input bytes, with room for the final block.
    std::vector<unsigned char> out(std::max<std::size_t>(text.size() * 2, 64) + 66);
    int written = 0, total = 0;
    EVP_EncodeInit(ctx.get());
    // The encoder takes int lengths; feed large inputs in pieces that keep whole lines.
    const std::size_t piece = 48 * 1024 * 1024;
    for (std::size_t pos = 0; pos < text.size(); pos += piece) {
        const std::size_t n = std::min(piece, text.size() - pos);
        if (EVP_EncodeUpdate(ctx.get(), out.data() + total, &written,
                             reinterpret_cast<const unsigned char*>(text.data() + pos),
                             static_cast<int>(n)) != 1)
            return std::string();
        total += written;
    }
    // Writes the last, incomplete line with its padding and line break, so "abc" becomes "YWJj"
    // and a newline. The count leaves out the terminating zero the encoder also writes.
    EVP_EncodeFinal(ctx.get(), out.data() + total, &written);
    total += written;
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(total));
}

// Rewraps to lines of 64 characters, each ended by a newline, so that the decoder sees one layout
// however the input was broken: 130 characters become lines of 64, 64 and 2.
std::string Algorithms::__base64_string_format(const std::string& text)
{
    const std::string flat = unite_lines(text);
    std::string out;
    out.reserve(flat.size() + flat.size() / 64 + 2);
    for (std::size_t pos = 0; pos < flat.size(); pos += 64) {
        out.append(flat, pos, 64);
        out.push_back('\n');
    }
    return out;
}

std::string Algorithms::base64_decodestring(const std::string& text)
{
    const std::string formatted = __base64_string_format(text);
    if (formatted.empty())
        return std::string();
    std::unique_ptr<EVP_ENCODE_CTX, decltype(&EVP_ENCODE_CTX_free)> ctx(EVP_ENCODE_CTX_new(),
                                                                        &EVP_ENCODE_CTX_free);
    if (!ctx)
        return std::string();
    // Four characters decode to at most three bytes, so the size of the text is more than enough
    // room.
    std::vector<unsigned char> out(formatted.size() + 3);
    int written = 0, total = 0;
    EVP_DecodeInit(ctx.get());
    if (EVP_DecodeUpdate(ctx.get(), out.data(), &written,
                         reinterpret_cast<const unsigned char*>(formatted.data()),
                         static_cast<int>(formatted.size())) >= 0) {
        // Malformed input raises no error: the bytes the decoder reports up to that point are
        // returned, so a short result can mean bad text.
        total = std::max(written, 0);
        if (EVP_DecodeFinal(ctx.get(), out.data() + total, &written) >= 0)
            total += std::max(written, 0);
    } else {
        total = std::max(written, 0);
    }
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(total));
}

std::string Algorithms::unite_lines(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\n' && c != '\r')
            out.push_back(c);
    return out;
}

std::string Algorithms::randomstring(std::size_t length)
{
    if (length == 0)
        return std::string();
    std::string bytes(length, '\0');
    // RAND_bytes, not the deprecated pseudo form: the text may end up guarding something.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&bytes[0]), static_cast<int>(length)) != 1)
        return std::string();
    // Base64 is longer than its input, so the cut always finds enough characters: 20 random bytes
    // encode to 28, of which 20 are kept. The cut also falls before any "=" padding.
    return unite_lines(base64_encodestring(bytes)).substr(0, length);
}

} // namespace Cryptography
