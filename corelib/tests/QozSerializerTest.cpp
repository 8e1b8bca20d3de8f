/*
 * Checks that an object tree survives the trip through a qoz file, which holds one zlib stream of
 * the serializer's text, and that unusable files are refused. The tests either write through
 * MSerializerFactory or compress a text with deflateAt and store it with putFile; readFile then
 * gives ok, error and object, and trees are compared by canonicalText. The inflate limit and the
 * piece size are static settings shared by the whole process, so a test that changes one has to
 * put the old value back.
 */
#include "Serialization/QozSerializer.h"
#include "Core/File.h"
#include "Core/MessageLog.h"
#include "Core/ZlibHelper.h"
#include "ScratchFolder.h"
#include "Serialization/MSerializerFactory.h"
#include "SerializerTestTypes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace NReflection;
using namespace SerializerTestTypes;
using ZavrekTest::fileBytes;

namespace {

// Binary mode keeps newline bytes inside the compressed data from being translated on platforms
// that do so. The stream closes on return, so a caller can read the file at once.
void putFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Uses EXPECT because ASSERT needs a void function; after a failure the caller still gets the text
// as it stands.
std::string inflateAll(const std::string& bytes)
{
    std::istringstream in(bytes);
    std::string text;
    EXPECT_EQ(NCore::ZlibHelper::decompressFromFile(in, text, uint64_t(1) << 32), 0);
    return text;
}

} // namespace

TEST(QozSerializer, WritesOneLevelOneZlibStreamOfTheNativeText)
{
    ZavrekTest::ScratchFolder folder;
    auto sample = makeSample();
    for (const std::string options : {"compact", ""}) {
        const std::string path = folder / "sample.qoz";
        NCore::MessageLog error;
        ASSERT_TRUE(MSerializerFactory::Singleton()->write(path, sample, nullptr, options, &error)) << error;
        const std::string bytes = fileBytes(path);
        // Bytes 0 and 1 are indexed next, so a shorter file has to end the test here.
        ASSERT_GT(bytes.size(), 2u);
        EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x78);
        EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0x01);
        const std::string text = inflateAll(bytes);
        EXPECT_EQ(text.substr(0, text.find('\n')), "Zavrek:qoz:1.0.1:" + options);
        auto back = readFile(path);
        ASSERT_TRUE(back.ok) << back.error;
        EXPECT_EQ(canonicalText(back.object), canonicalText(sample));
    }
    // Through a stream the compressed serializer writes plain text that names its own format.
    EXPECT_EQ(writeText(MString::Create("x"), "", "qoz").rfind("Zavrek:qoz:1.0.1:\nObject:MString:=x\n", 0),
              0u);
}

TEST(QozSerializer, ReadsAnyLevelAndIgnoresBytesAfterTheStream)
{
    ZavrekTest::ScratchFolder folder;
    const std::string text = writeText(makeSample(), "compact", "qoz");
    const std::string path = folder / "level9.qoz";
    putFile(path, deflateAt(text, 9) + "trailing bytes that are no part of the stream");
    auto result = readFile(path);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(canonicalText(result.object), canonicalText(makeSample()));
}

TEST(QozSerializer, DamagedFilesAnswerFalseAndHandBackNothing)
{
    ZavrekTest::ScratchFolder folder;
    auto vector = MObjectVector::Create();
    for (int i = 0; i < 2000; ++i)
        vector->addItem(MString::Create("item " + std::to_string(i)));
    // Has to be longer than 60 bytes for the splice in the cases below, since substr throws when
    // it starts past the end.
    const std::string compressed = deflateAt(writeText(vector, "", "qoz"), 1);

    const std::string cut = folder / "cut.qoz";
    putFile(cut, compressed.substr(0, compressed.size() / 2));
    auto result = readFile(cut);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("cut short"), std::string::npos) << result.error;
    // What inflated reads as a smaller tree, which must not pass for the file: saved again, it would
    // replace the whole of it.
    EXPECT_FALSE(result.object);

    // The garbage case passes its length, 5 escaped bytes plus 7 letters, because the zero byte
    // would end a plain literal. The middle case overwrites bytes 40 to 59 and keeps the file
    // size. The last one is a complete zlib stream whose text names another format.
    struct Case
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"plain text named qoz", writeText(vector, "", "qoz")},
        {"empty file", ""},
        {"garbage", std::string("\x78\x01\xff\xfe\x00garbage", 12)},
        {"damaged in the middle", compressed.substr(0, 40) + std::string(20, '\x55') + compressed.substr(60)},
        {"qob text compressed", deflateAt(writeText(vector, "", "qob"), 1)},
    };
    for (const auto& c : cases) {
        const std::string path = folder / "damaged.qoz";
        putFile(path, c.bytes);
        auto damaged = readFile(path);
        EXPECT_FALSE(damaged.ok) << c.what;
        EXPECT_FALSE(damaged.error.empty()) << c.what;
        EXPECT_FALSE(damaged.object) << c.what;
    }
}

TEST(QozSerializer, RefusesTextsThatInflatePastTheLimit)
{
    ZavrekTest::ScratchFolder folder;
    const std::string path = folder / "bomb.qoz";
    putFile(path, deflateAt("Zavrek:qoz:1.0.1:\nObject:MString:=" + std::string(4 << 20, 'a') + "\n", 9));
    const uint64_t saved = QozSerializer::getInflateLimit();
    QozSerializer::setInflateLimit(1 << 20);
    auto result = readFile(path);
    // Restored before the final check, which reads the same file under the old limit: 4 MiB of
    // text fails at 1 MiB and passes there, so the limit alone caused the refusal.
    QozSerializer::setInflateLimit(saved);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("inflates to more than 1 MiB"), std::string::npos) << result.error;
    EXPECT_TRUE(readFile(path).ok);
}

TEST(QozSerializer, CompressesLargeTextsPieceByPiece)
{
    // zlib takes at most 4 GiB at once; a small piece size runs the same loop over many pieces.
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "line " + std::to_string(i * 7919 % 10007) + "\n";
    const std::size_t saved = NCore::ZlibHelper::getPieceSize();
    // The last size splits the text into two pieces, the second a single byte.
    for (std::size_t piece : {std::size_t(1), std::size_t(7), std::size_t(4096), text.size() - 1}) {
        NCore::ZlibHelper::setPieceSize(piece);
        std::string compressed;
        EXPECT_EQ(NCore::ZlibHelper::compress(
                      text.data(), text.size(),
                      [&](const char* data, std::size_t size) {
                          compressed.append(data, size);
                          return true;
                      },
                      1),
                  0);
        EXPECT_EQ(inflateAll(compressed), text) << piece;
    }

    ZavrekTest::ScratchFolder folder;
    NCore::ZlibHelper::setPieceSize(13);
    auto sample = makeSample();
    const std::string path = folder / "pieces.qoz";
    EXPECT_TRUE(MSerializerFactory::Singleton()->write(path, sample, nullptr, "compact"));
    // Put back before the ASSERT below, which could leave the test early.
    NCore::ZlibHelper::setPieceSize(saved);
    auto back = readFile(path);
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(canonicalText(back.object), canonicalText(sample));

    // A sink that stops taking bytes fails the compression.
    EXPECT_EQ(NCore::ZlibHelper::compress(
                  text.data(), text.size(), [](const char*, std::size_t) { return false; }, 1),
              NCore::ZlibHelper::FileError);
}
