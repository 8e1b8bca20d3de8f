/*
 * Feeds each regular file of the fuzz corpus to the plain reader and to the compressed one. A read
 * may fail, but then it must leave an error text. What was read is not compared, so a crash or a
 * silent failure is what makes an input stand out.
 */
#include "Serialization/MSerializerFactory.h"
#include "Serialization/QobSerializer.h"
#include "Serialization/QozSerializer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace NReflection;

namespace {

std::filesystem::path corpusFolder()
{
    // The three steps up strip the file name, tests and corelib from the source path.
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "fuzz" / "corpus";
}

} // namespace

// The inputs that the fuzzer kept, among them every one that once failed, read through both readers.
TEST(QobCorpus, EveryInputReadsWithoutHarm)
{
    const auto folder = corpusFolder();
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    const uint64_t saved = QozSerializer::getInflateLimit();
    // The limit is static, shared by all serializers, so it is put back after the loop. 16 << 20
    // is 16777216.
    QozSerializer::setInflateLimit(16 << 20);
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::stringstream content;
        content << file.rdbuf();
        const std::string bytes = content.str();
        SCOPED_TRACE(entry.path().filename().string());

        auto plain = QobSerializer::Create();
        std::istringstream text(bytes);
        MObject::Shared out;
        const bool ok = plain->read(text, out);
        EXPECT_TRUE(ok || !plain->getErrorText().empty());

        auto compressed = QozSerializer::Create();
        std::istringstream raw(bytes);
        MObject::Shared inflated;
        const bool inflatedOk = compressed->readCompressed(raw, inflated);
        EXPECT_TRUE(inflatedOk || !compressed->getErrorText().empty());
        ++inputs;
    }
    QozSerializer::setInflateLimit(saved);
    // Without this an empty folder would pass.
    EXPECT_GT(inputs, 0);
}
