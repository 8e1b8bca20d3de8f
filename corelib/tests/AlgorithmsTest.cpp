#include "Core/Algorithms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

using Cryptography::Algorithms;

namespace {

struct DigestCase
{
    std::string (*digest)(const std::string&);
    std::string input;
    std::string expected;
};

TEST(AlgorithmsTest, DigestsMatchPublishedVectors)
{
    const DigestCase cases[] = {
        {&Algorithms::md5, "", "d41d8cd98f00b204e9800998ecf8427e"},
        {&Algorithms::md5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {&Algorithms::md5, "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {&Algorithms::md5, "The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        {&Algorithms::sha1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {&Algorithms::sha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {&Algorithms::sha256, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {&Algorithms::sha256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {&Algorithms::sha512, "abc",
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
         "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
    };
    for (const DigestCase& c : cases)
        EXPECT_EQ(c.digest(c.input), c.expected) << "input \"" << c.input << "\"";
}

TEST(AlgorithmsTest, DigestsCoverEveryByteAndAreLowerCase)
{
    // A text with a zero byte inside must not be cut short at it.
    const std::string withZero("a\0b", 3);
    EXPECT_NE(Algorithms::md5(withZero), Algorithms::md5("a"));

    const std::string input = "Zavrek";
    const std::pair<std::string, std::size_t> digests[] = {{Algorithms::md5(input), 32},
                                                           {Algorithms::sha1(input), 40},
                                                           {Algorithms::sha256(input), 64},
                                                           {Algorithms::sha512(input), 128}};
    for (const auto& [text, length] : digests) {
        EXPECT_EQ(text.size(), length);
        EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
        })) << text;
    }
}

TEST(AlgorithmsTest, DigestToHexWritesTwoDigitsPerByteUpTo510Bytes)
{
    const unsigned char bytes[] = {0x00, 0xab, 0x0f, 0xff};
    EXPECT_EQ(Algorithms::digest_to_hex_string(bytes, 4), "00ab0fff");
    EXPECT_EQ(Algorithms::digest_to_hex_string(bytes, 0), "");

    const std::string many(600, '\x01');
    EXPECT_EQ(
        Algorithms::digest_to_hex_string(reinterpret_cast<const unsigned char*>(many.data()), many.size())
            .size(),
        1020u);
}

TEST(AlgorithmsTest, Base64EncodesRfcVectorsOneLineEach)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg==\n"},
        {"fo", "Zm8=\n"},
        {"foo", "Zm9v\n"},
        {"foob", "Zm9vYg==\n"},
        {"fooba", "Zm9vYmE=\n"},
        {"foobar", "Zm9vYmFy\n"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(Algorithms::base64_encodestring(input), expected) << "input \"" << input << "\"";
}

TEST(AlgorithmsTest, Base64BreaksLinesAfter64Characters)
{
    // 48 bytes fill exactly one 64-character line; the 49th starts a second one.
    const std::string line48 = Algorithms::base64_encodestring(std::string(48, 'x'));
    ASSERT_EQ(line48.size(), 65u);
    EXPECT_EQ(line48.find('\n'), 64u);

    const std::string line49 = Algorithms::base64_encodestring(std::string(49, 'x'));
    EXPECT_EQ(line49.size(), 65u + 5u);
    EXPECT_EQ(line49.find('\n'), 64u);
    EXPECT_EQ(line49.substr(65), "eA==\n");

    const std::string large = Algorithms::base64_encodestring(std::string(48 * 1000 + 1, 'y'));
    EXPECT_EQ(std::count(large.begin(), large.end(), '\n'), 1001);
}

TEST(AlgorithmsTest, Base64RoundTripsEveryByteValueAtEveryLength)
{
    std::string bytes;
    for (int i = 0; i < 300; ++i)
        bytes.push_back(static_cast<char>((i * 37 + 11) & 0xff));
    for (std::size_t n = 0; n <= bytes.size(); ++n) {
        const std::string input = bytes.substr(0, n);
        ASSERT_EQ(Algorithms::base64_decodestring(Algorithms::base64_encodestring(input)), input) << n;
    }
}

TEST(AlgorithmsTest, Base64DecodesOtherLineLayouts)
{
    std::string input;
    for (int i = 0; i < 200; ++i)
        input.push_back(static_cast<char>(i));
    const std::string flat = Algorithms::unite_lines(Algorithms::base64_encodestring(input));

    auto recut = [&](std::size_t width, const std::string& end) {
        std::string out;
        for (std::size_t pos = 0; pos < flat.size(); pos += width)
            out += flat.substr(pos, width) + end;
        return out;
    };
    EXPECT_EQ(Algorithms::base64_decodestring(flat), input) << "one unbroken line";
    EXPECT_EQ(Algorithms::base64_decodestring(recut(64, "\r\n")), input) << "CR LF line ends";
    EXPECT_EQ(Algorithms::base64_decodestring(recut(76, "\r\n")), input) << "76-character lines";
    EXPECT_EQ(Algorithms::base64_decodestring(recut(7, "\n")), input) << "odd short lines";
    EXPECT_EQ(Algorithms::base64_decodestring(""), "");
    EXPECT_EQ(Algorithms::base64_decodestring("\r\n\r\n"), "");
}

TEST(AlgorithmsTest, Base64DecodeOfGarbageDoesNotFail)
{
    const std::string garbage[] = {"!!!!", "Zg=", "Zm9v$$$$", std::string(1000, '='),
                                   std::string("\0\0\0\0", 4)};
    for (const std::string& text : garbage)
        EXPECT_NO_THROW(Algorithms::base64_decodestring(text));
}

TEST(AlgorithmsTest, UniteLinesRemovesEveryLineBreak)
{
    EXPECT_EQ(Algorithms::unite_lines("a\r\nb\nc\rd"), "abcd");
    EXPECT_EQ(Algorithms::unite_lines(""), "");
}

TEST(AlgorithmsTest, RandomStringUsesTheBase64AlphabetWithoutPadding)
{
    EXPECT_EQ(Algorithms::randomstring(0), "");
    for (std::size_t n : {1u, 2u, 10u, 64u, 65u, 1000u}) {
        const std::string text = Algorithms::randomstring(n);
        ASSERT_EQ(text.size(), n);
        EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/';
        })) << text;
    }
    EXPECT_NE(Algorithms::randomstring(10), Algorithms::randomstring(10));
}

} // namespace
