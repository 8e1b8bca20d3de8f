/*
 * Drives the serializer factory through option parsing, lookup by extension, aliases, round trips
 * with progress, and writes that fail. The file tests use the process-wide factory from Singleton
 * with real files in a scratch folder, while the alias test changes a factory of its own. The
 * failure cases share one pattern: write good content, note its bytes and the folder's entries,
 * force a failure and compare again. The last two tests check the text that dump gives, and how
 * the progress indicator limits its value and thins out its reports.
 */
#include "Core/File.h"
#include "Core/MessageLog.h"
#include "Process/MProgressIndicator.h"
#include "ScratchFolder.h"
#include "Serialization/MSerializerFactory.h"
#include "Serialization/QobSerializer.h"
#include "Serialization/QozSerializer.h"
#include "SerializerTestTypes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace NReflection;
using namespace SerializerTestTypes;
using ZavrekTest::fileBytes;

namespace {

// Sorted because directory_iterator gives entries in no specified order, so two listings of an
// unchanged folder could otherwise compare unequal. A sub-folder counts by its name alone; its
// content is not visited.
std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The names alone come to 1,088,890 characters: 50 fixed ones in each of 20000 texts, plus the
// digits of the numbers. The differing numbers keep the texts from compressing as plain
// repetition.
std::shared_ptr<MObjectVector> bigTree()
{
    auto vector = MObjectVector::Create();
    for (int i = 0; i < 20000; ++i) {
        auto sample = SerSample::Create();
        sample->setNameValue("object number " + std::to_string(i) + " with a longer text to fill the file");
        vector->addItem(sample);
    }
    return vector;
}

// Every write through the file size limit fails once the file passes the limit, as on a full disk.
class FileSizeLimit
{
public:
    // Lowers only the soft limit, which a process may raise again up to the hard one, so the
    // destructor can undo it. The limit holds for the whole process, not for one file, so keep the
    // object's scope tight around the write under test.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // Ignored before the limit drops: the default action of SIGXFSZ ends the process, whereas
        // with the signal ignored the write fails with an error that the caller sees.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit is lifted first and the old handler returns second, so no write can meet the limit
    // while the signal's default action is back in force.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

} // namespace

// Words are compared with their case, and blanks, empty entries and repeats do no harm. An unknown
// word makes setString answer false, yet a known word beside it still takes effect:
// "compact,other" is refused and leaves isCompact true. getString gives the tidied form, so "
// compact " reads back as "compact".
TEST(SerializerOptions, ReadsAndWritesTheOptionText)
{
    struct Case
    {
        std::string text;
        bool compact, accepted;
    } cases[] = {
        {"compact", true, true},   {" compact ", true, true},      {"compact,,compact", true, true},
        {"Compact", false, false}, {"compact,other", true, false}, {"", false, true},
    };
    for (const auto& c : cases) {
        auto options = MSerializerOptions::Create(0u);
        EXPECT_EQ(options->setString(c.text), c.accepted) << c.text;
        EXPECT_EQ(options->isCompact(), c.compact) << c.text;
        EXPECT_EQ(options->getString(), c.compact ? "compact" : "") << c.text;
    }
    EXPECT_EQ(MSerializerOptions::Class()->getAncestor()->getNameValue(), "MScalar");
}

// What counts is the text after the last dot of the file name, with its case: "a.b.qob" gives qob
// and "a.QOZ" gives nothing. A dot in a folder name, as in "dir.qob/file", is not looked at.
TEST(SerializerFactory, FindsSerializersByExactExtension)
{
    auto& factory = MSerializerFactory::Singleton();
    ASSERT_TRUE(factory->getIsInitialized()->getValue());
    // The shared factory is set up already, so a second initialize must answer false.
    EXPECT_FALSE(factory->initialize());
    ASSERT_TRUE(factory->hasSerializer("qob") && factory->hasSerializer("qoz"));

    struct Case
    {
        std::string path, format;
    } cases[] = {
        {"/x/a.qoz", "qoz"}, {"/x/a.QOZ", ""},        {"/x/a.b.qob", "qob"}, {"/x/a", ""},
        {"/x/a.", ""},       {"/x/dir.qob/file", ""}, {"a.qob", "qob"},
    };
    for (const auto& c : cases) {
        auto serializer = factory->findSerializer(c.path);
        EXPECT_EQ(serializer ? serializer->getFormat() : "", c.format) << c.path;
    }
    // Copies: never the registered object, never shared between two calls.
    auto first = factory->findSerializer("a.qoz");
    auto second = factory->findSerializer("a.qoz");
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(std::dynamic_pointer_cast<MSerializer>(first), factory->getSerializer("qoz"));
}

// An alias is one more key for the same serializer object, and its target may itself be an alias:
// "b" reaches qoz through "tarne". An unknown target is refused and adds no entry.
TEST(SerializerFactory, DefinesAliases)
{
    auto factory = MSerializerFactory::Create();
    const uint64_t count = factory->getSerializerCount();
    EXPECT_FALSE(factory->defineSerializerAlias("x1", "nothing"));
    EXPECT_EQ(factory->getSerializerCount(), count);
    EXPECT_TRUE(factory->defineSerializerAlias("tarne", "qoz"));
    EXPECT_TRUE(factory->defineSerializerAlias("b", "tarne"));
    EXPECT_EQ(factory->getSerializer("b"), factory->getSerializer("qoz"));
    EXPECT_EQ(factory->getSerializerCount(), count + 2);
    int qoz = 0;
    for (const auto& serializer : factory->getSerializerValues())
        qoz += serializer == factory->getSerializer("qoz");
    // The values are listed once per key, not once per serializer: qoz, tarne and b give the same
    // object three times.
    EXPECT_EQ(qoz, 3);
    EXPECT_TRUE(factory->removeSerializer("b"));
    EXPECT_FALSE(factory->removeSerializer("b"));
    EXPECT_TRUE(factory->acceptsSerializer(QobSerializer::Create()));
    EXPECT_FALSE(factory->acceptsSerializer(MString::Create("x")));
}

TEST(SerializerFactory, WritesAndReadsFilesWithOptionsAndProgress)
{
    ZavrekTest::ScratchFolder folder;
    auto& factory = MSerializerFactory::Singleton();
    auto sample = makeSample();
    for (const std::string name : {"a.qob", "a.qoz"}) {
        auto progress = NProcess::MProgressIndicator::Create();
        NCore::MessageLog error;
        ASSERT_TRUE(factory->write(folder / name, sample, progress, "compact", &error)) << error;
        EXPECT_GT(progress->getMax(), 10);
        EXPECT_EQ(progress->getValue(), progress->getMax());
        // Options passed to a write hold for that write alone. If "compact" stayed in the
        // registered serializers, it would change later writes in the same process.
        EXPECT_EQ(factory->getSerializer("qob")->getOptions()->getString(), "");
        EXPECT_EQ(factory->getSerializer("qoz")->getOptions()->getString(), "");

        MObject::Shared back;
        auto readProgress = NProcess::MProgressIndicator::Create();
        ASSERT_TRUE(factory->read(folder / name, back, readProgress, &error)) << error;
        EXPECT_EQ(readProgress->getValue(), readProgress->getMax());
        EXPECT_EQ(canonicalText(back), canonicalText(sample));

        // The caller's class is checked too.
        MObject::Shared typed;
        EXPECT_TRUE(factory->readAs(folder / name, SerSample::Class(), typed, nullptr));
        EXPECT_TRUE(typed);
        // The file holds a SerSample, so the read for SerLeaf fails. It also clears the object
        // that the call before had filled, and the error names the class that was asked for.
        EXPECT_FALSE(factory->readAs(folder / name, SerLeaf::Class(), typed, nullptr, &error));
        EXPECT_FALSE(typed);
        EXPECT_NE(error.errorText().find("SerLeaf"), std::string::npos);
    }
    // A missing file leaves the out object as it was.
    MObject::Shared kept = MString::Create("kept");
    EXPECT_FALSE(factory->read(folder / "missing.qob", kept, nullptr));
    EXPECT_EQ(MString::Cast(kept)->getValue(), "kept");
    EXPECT_FALSE(factory->read(folder / "a.unknown", kept, nullptr));
}

TEST(SerializerFactory, FailedWritesLeaveTheOldFileAsItWas)
{
    ZavrekTest::ScratchFolder folder;
    auto& factory = MSerializerFactory::Singleton();
    auto tree = bigTree();
    // The first item has a text and the second throws, so the failure comes after some of the
    // content has been handled.
    auto throwing = MObjectVector::Create();
    throwing->addItem(MString::Create("before"));
    throwing->addItem(SerThrowing::Create());

    for (const std::string name : {"old.qob", "old.qoz"}) {
        const std::string path = folder / name;
        ASSERT_TRUE(factory->write(path, MString::Create("the good content"), nullptr, ""));
        const std::string good = fileBytes(path);
        const auto entries = folderEntries(folder.path());

        NCore::MessageLog error;
        {
            // A disk that fills up part-way.
            FileSizeLimit limit(4096);
            // The limit ends with this block, so the checks below run with normal file access.
            EXPECT_FALSE(factory->write(path, tree, nullptr, "", &error)) << name;
        }
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(fileBytes(path), good) << name;
        EXPECT_EQ(folderEntries(folder.path()), entries) << "a temporary file was left behind";

        // An exception while the text is made.
        EXPECT_FALSE(factory->write(path, throwing, nullptr, "", &error)) << name;
        // The exception does not leave write: it becomes a false result, and its message lands in
        // the log.
        EXPECT_NE(error.errorText().find("no text"), std::string::npos) << error;
        EXPECT_EQ(fileBytes(path), good) << name;
        EXPECT_EQ(folderEntries(folder.path()), entries);
    }

    // A target that is a link to a device that is always full, a folder, or lies in a missing folder.
    const std::string full = folder / "full.qoz";
    ASSERT_EQ(symlink("/dev/full", full.c_str()), 0);
    std::filesystem::create_directory(folder / "taken.qob");
    // Each target has its own reason. Writing to /dev/full itself would give ENOSPC, so the EINVAL
    // expected for the link is a different refusal from that of a full disk.
    const std::pair<std::string, int> targets[] = {
        {full, EINVAL}, {folder / "taken.qob", EISDIR}, {folder / "missing/a.qob", ENOENT}};
    for (const auto& [target, why] : targets) {
        const auto entries = folderEntries(folder.path());
        NCore::MessageLog error;
        EXPECT_FALSE(factory->write(target, MString::Create("x"), nullptr, "", &error)) << target;
        EXPECT_EQ(folderEntries(folder.path()), entries) << target;
        // The reason is the system's, so that the user can mend it.
        EXPECT_NE(error.errorText().find(std::strerror(why)), std::string::npos) << error;
    }
    // The link must still be there and not have been replaced by a regular file of the same name.
    EXPECT_TRUE(std::filesystem::is_symlink(full));
}

TEST(SerializerFactory, FailedWriteInAReadOnlyFolder)
{
    // Root may write into any folder whatever its permission bits, so the case only shows for others.
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root, which the folder's permissions do not stop";
    ZavrekTest::ScratchFolder folder;
    const std::string path = folder / "old.qob";
    auto& factory = MSerializerFactory::Singleton();
    ASSERT_TRUE(factory->write(path, MString::Create("good"), nullptr, ""));
    const std::string good = fileBytes(path);
    // The write bit is taken from the folder and not from the file: entries can still be reached,
    // but none can be made, renamed or removed.
    chmod(folder.path().c_str(), 0555);
    EXPECT_FALSE(factory->write(path, MString::Create("new"), nullptr, ""));
    // Given back before the test ends, because ScratchFolder's destructor could not delete the
    // file from a read-only folder and would pass over the error silently.
    chmod(folder.path().c_str(), 0755);
    EXPECT_EQ(fileBytes(path), good);
}

TEST(SerializerFactory, DumpWritesTheNativeText)
{
    std::ostringstream out;
    MString::Create("a:b")->dump(out);
    EXPECT_EQ(out.str(), "Zavrek:qob:1.0.1:\nObject:MString:=a\\:b\n");
    // No shared pointer owns this object, so dump must work without asking for one.
    MString plain("on the stack");
    std::ostringstream stack;
    plain.dump(stack);
    EXPECT_EQ(stack.str(), "Zavrek:qob:1.0.1:\nObject:MString:=on the stack\n");
}

TEST(ProgressIndicator, ClampsAndReportsWholePercentages)
{
    struct Monitor : NProcess::MProgressMonitor
    {
        int started = 0, changed = 0, completed = 0;
        void emitProgressInitialized(const NProcess::MProgressIndicator::Shared&) override { ++started; }
        void emitProgressChanged(const NProcess::MProgressIndicator::Shared&) override { ++changed; }
        void emitProgressCompleted(const NProcess::MProgressIndicator::Shared&) override { ++completed; }
    };
    auto monitor = std::make_shared<Monitor>();
    auto progress = NProcess::MProgressIndicator::Create();
    progress->addProgressMonitor(monitor);
    progress->initializeProgress(0, 1000, 0);
    // Ten steps make one percent of the range, so 1000 steps give 100 change reports.
    for (int i = 0; i < 1000; ++i)
        progress->incrementValue(1);
    // The surplus is cut off at 1000. The percentage stays at 100, so no further change is
    // reported.
    progress->incrementValue(500);
    EXPECT_EQ(progress->getValue(), 1000);
    EXPECT_EQ(monitor->started, 1);
    EXPECT_EQ(monitor->changed, 100);
    progress->setCompleted();
    EXPECT_EQ(monitor->completed, 1);
    // 5 * 2^32 is 21474836480, too large for a 32-bit int, and gives the greatest one instead.
    // Plain narrowing would give 0, as the low 32 bits are all zero.
    EXPECT_EQ(NProcess::MProgressIndicator::clampToRange(uint64_t(5) << 32), 2147483647);
}
