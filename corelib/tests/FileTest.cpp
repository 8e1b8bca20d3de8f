/*
 * Exercises File, Environment, AtomicFile and FileLock, mostly on real entries in a scratch
 * folder, along with the functions that only work on path and encoding texts. Writers are judged
 * by what they leave on disk as well as by their answer: old content, links, permissions and stray
 * temporary files. Set-up and inspection go through the standard library and POSIX calls instead
 * of File, so that its results are compared with an independent view. Some tests change state of
 * the whole process, such as the working folder, environment or file-size limit, and put it back
 * before they end.
 */
#include "Core/File.h"

#include "Core/Algorithms.h"
#include "Core/AtomicFile.h"
#include "Core/FileLock.h"
#include "Core/MessageLog.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <thread>
#include <vector>

using NCore::Environment;
using NCore::File;
using NCore::MessageLog;
using ZavrekTest::ScopedEnv;
using ZavrekTest::ScratchFolder;

namespace fs = std::filesystem;

namespace {

// Stores the bytes exactly as given, replacing an old file and making missing folders above it.
// The stream is a temporary, so the file is flushed and closed when the statement ends, before a
// test reads it.
void putBytes(const std::string& path, const std::string& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Reads without any line-end conversion. A file that cannot be opened gives an empty text, just as
// an empty file does, so a test that expects "" has to check existence separately.
std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sorted because a directory iterator promises no order. Names with a leading dot are listed too,
// so a temporary file left behind shows up. It looks at one level only.
std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The mask keeps the permission, set-id and sticky bits and drops the file type. st starts zeroed,
// so a failed stat gives 0.
unsigned modeOf(const std::string& path)
{
    struct stat st
    {
    };
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// Google Test builds a new fixture object for each test, so no test sees the files of another.
class FileTest : public ::testing::Test
{
protected:
    ScratchFolder scratch;
};

// Changes the working folder for one test, so that relative paths land in the scratch folder.
class WorkingFolder
{
public:
    // The old folder is saved in the initializer list, before the body changes it. The working
    // folder belongs to the whole process, so no other thread may depend on relative paths while
    // this object lives.
    explicit WorkingFolder(const std::string& folder) : m_old(fs::current_path())
    {
        fs::current_path(folder);
    }
    // A test holds this object in its body while scratch belongs to the fixture, so the process
    // has left the scratch folder by the time the fixture is destroyed.
    ~WorkingFolder() { fs::current_path(m_old); }

private:
    fs::path m_old;
};

TEST_F(FileTest, QueriesTellTheKindOfEntry)
{
    const std::string file = scratch / "a.txt";
    const std::string folder = scratch / "dir";
    const std::string dangling = scratch / "dangling";
    putBytes(file, "12345");
    fs::create_directory(folder);
    fs::create_symlink(scratch / "nowhere", dangling);
    // An hour in the past, so that a function answering the current time could not pass the
    // comparison with stat at the end.
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));

    struct Case
    {
        std::string path;
        bool exists, isFile, isDirectory;
        std::int64_t size;
    };
    // A dangling link exists as an entry but is neither file nor folder. A size of 0 is also the
    // answer for folders and missing paths, so it does not prove that an empty file is there.
    const Case cases[] = {
        {file, true, true, false, 5},
        {folder, true, false, true, 0},
        {dangling, true, false, false, 0},
        {scratch / "missing", false, false, false, 0},
        {"", false, false, false, 0},
        {"C:\\Windows", false, false, false, 0},
        {"\\\\server\\share", false, false, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(File::exists(c.path), c.exists) << c.path;
        EXPECT_EQ(File::isFile(c.path), c.isFile) << c.path;
        EXPECT_EQ(File::isDirectory(c.path), c.isDirectory) << c.path;
        EXPECT_EQ(File::fileSize(c.path), c.size) << c.path;
        // A time of 0 stands for "no such entry". The dangling link has no target to ask, yet
        // still reports a time.
        EXPECT_EQ(File::modificationTime(c.path) != 0, c.exists) << c.path;
    }
    struct stat st
    {
    };
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(File::modificationTime(file), static_cast<std::int64_t>(st.st_mtime));
}

TEST_F(FileTest, CreateDirMakesEveryLevelButNeverOverAnEntry)
{
    // One call has to make three levels here: a, a/b and a/b/c.
    const std::string nested = scratch / "a/b/c";
    EXPECT_TRUE(File::createDir(nested));
    EXPECT_TRUE(File::isDirectory(nested));
    // True means that this call made the folder, so an existing one gives false. ensureDir below
    // is the call that accepts it.
    EXPECT_FALSE(File::createDir(nested)) << "already there";

    putBytes(scratch / "file", "x");
    EXPECT_FALSE(File::createDir(scratch / "file"));
    EXPECT_FALSE(File::createDir(scratch / "file/sub")) << "a file is in the way";
    EXPECT_FALSE(File::createDir(scratch / "back\\slash"));
    EXPECT_FALSE(File::createDir(""));
    // Shows that the refused calls left nothing behind, neither half of a path nor a folder with a
    // backslash in its name.
    EXPECT_EQ(namesIn(scratch.path()), (std::vector<std::string>{"a", "file"}));

    EXPECT_TRUE(File::createParentDir(scratch / "p/q/file.txt"));
    EXPECT_TRUE(File::isDirectory(scratch / "p/q"));
    // The answer follows createDir: false here means that nothing was made, not that the parent is
    // missing.
    EXPECT_FALSE(File::createParentDir(scratch / "p/q/other.txt")) << "the parent exists";
    EXPECT_FALSE(File::createParentDir("file.txt")) << "no parent";
}

// Workers that write into one folder each make it when they find it missing: a folder that another of them
// made meanwhile is theirs as well, and only something else in its place is refused.
TEST_F(FileTest, EnsureDirTakesTheFolderThatIsThereAndNothingElse)
{
    // What is refused, and why, is told with the other makers' reasons below.
    const std::string nested = scratch / "a/b/c";
    ASSERT_TRUE(File::ensureDir(nested) && File::isDirectory(nested));
    EXPECT_TRUE(File::ensureDir(nested)) << "already there";
    EXPECT_FALSE(File::ensureDir(""));

    // Each round uses a new path whose last two levels are both missing, so the eight threads can
    // collide on the parent as well as on the folder itself.
    for (int round = 0; round < 50; ++round) {
        const std::string folder = scratch / ("r" + std::to_string(round) + "/frames");
        std::atomic<int> refused{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < 8; ++i)
            threads.emplace_back([&] {
                // Each thread has a log of its own, so the atomic counter is the one thing they
                // write in common.
                MessageLog log;
                if (!File::ensureDir(folder, &log))
                    ++refused;
            });
        for (auto& t : threads)
            t.join();
        ASSERT_EQ(refused.load(), 0) << folder;
        ASSERT_TRUE(File::isDirectory(folder));
    }
}

TEST_F(FileTest, CreateFileAndRemoveFile)
{
    // Both folders above the file are missing, and createFile has to make them.
    const std::string file = scratch / "new/dir/empty.txt";
    EXPECT_TRUE(File::createFile(file));
    EXPECT_TRUE(File::isFile(file));
    EXPECT_EQ(File::fileSize(file), 0);

    putBytes(scratch / "kept.txt", "content");
    EXPECT_FALSE(File::createFile(scratch / "kept.txt"));
    EXPECT_EQ(bytesOf(scratch / "kept.txt"), "content");
    EXPECT_FALSE(File::createFile(scratch / "a\\b.txt"));

    EXPECT_TRUE(File::removeFile(file));
    EXPECT_FALSE(File::exists(file));
    EXPECT_FALSE(File::removeFile(file));
    // removeFile takes an empty folder as well as a file, which the next line uses, but refuses
    // one that still holds something.
    EXPECT_FALSE(File::removeFile(scratch / "new")) << "not empty";
    EXPECT_TRUE(File::removeFile(scratch / "new/dir"));
}

TEST_F(FileTest, ReadFileTurnsCrLfIntoLf)
{
    // Only a CR directly before an LF is dropped. In "\r\r\n" the first CR is followed by another
    // CR and stays, which leaves "\r\n". The explicit length of 8 keeps the text from ending at
    // its nul byte.
    const std::pair<std::string, std::string> cases[] = {
        {"one\r\ntwo\r\n", "one\ntwo\n"},
        {"lone\rcr\n\r", "lone\rcr\n\r"},
        {"\r\r\n", "\r\n"},
        {"", ""},
        {std::string("nul\0byte", 8), std::string("nul\0byte", 8)},
    };
    for (const auto& [stored, expected] : cases) {
        putBytes(scratch / "t.txt", stored);
        // Starts with other text to show that readFile replaces the content instead of adding to
        // it.
        std::string text = "old";
        ASSERT_TRUE(File::readFile(scratch / "t.txt", text));
        EXPECT_EQ(text, expected);
    }

    // A CR LF pair split across two reads of the file.
    std::string big(65535, 'x');
    // Counted from 0, the CR is byte 65535 and the LF byte 65536, so reads of 65536 bytes part
    // them. The reader has to remember a CR at the end of one read until it sees the next byte.
    big += "\r\n";
    // The last CR is followed by nothing, so it has to be written out at the end of the file and
    // not be lost while waiting for an LF.
    big += std::string(70000, 'y') + "\r";
    putBytes(scratch / "big.txt", big);
    std::string text;
    ASSERT_TRUE(File::readFile(scratch / "big.txt", text));
    EXPECT_EQ(text, std::string(65535, 'x') + "\n" + std::string(70000, 'y') + "\r");
}

TEST_F(FileTest, ReadFileFailureLeavesTheTextAlone)
{
    fs::create_directory(scratch / "dir");
    // The folder is the subtle case: POSIX lets it be opened for reading and fails only the read
    // itself, so a successful open does not settle the answer.
    for (const std::string& path : {scratch / "missing.txt", scratch / "dir", std::string()}) {
        std::string text = "unchanged";
        EXPECT_FALSE(File::readFile(path, text)) << path;
        EXPECT_EQ(text, "unchanged");
    }
}

TEST_F(FileTest, WriteFileCreatesFoldersAndKeepsUtf8Names)
{
    const std::string path = scratch / "Ünïcødé/фото ✓.txt";
    ASSERT_TRUE(File::writeFile(path, "line\nnext\n"));
    EXPECT_EQ(bytesOf(path), "line\nnext\n");
    std::string text;
    ASSERT_TRUE(File::readFile(path, text));
    EXPECT_EQ(text, "line\nnext\n");

    // The new text is shorter than the old one, so a writer that reused the file without cutting
    // it would leave a tail of the old text.
    ASSERT_TRUE(File::writeFile(path, "shorter"));
    EXPECT_EQ(bytesOf(path), "shorter");
    EXPECT_EQ(namesIn(scratch / "Ünïcødé"), (std::vector<std::string>{"фото ✓.txt"})) << "no temporary left";

    EXPECT_FALSE(File::writeFile(scratch / "Ünïcødé", "x")) << "a folder is not replaced";
    EXPECT_TRUE(File::isDirectory(scratch / "Ünïcødé"));
    EXPECT_FALSE(File::writeFile(scratch / "C:\\evil.txt", "x"));
    EXPECT_FALSE(File::writeFile("", "x"));
}

TEST_F(FileTest, RewritingKeepsPermissionsAndSymbolicLinks)
{
    const std::string real = scratch / "real.txt";
    const std::string link = scratch / "link.txt";
    putBytes(real, "old");
    ::chmod(real.c_str(), 0640);
    fs::create_symlink(real, link);

    // The write has to land in real.txt. A temporary renamed over link.txt itself would turn the
    // link into a plain file and leave real.txt with its old text.
    ASSERT_TRUE(File::writeFile(link, "new"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(bytesOf(real), "new");
    // The new content comes in with a new file, so the mode has to be carried over from the old
    // one.
    EXPECT_EQ(modeOf(real), 0640u);
}

// A save through a link that names a file not there yet creates that file and keeps the link, also
// through a chain of links and a relative one.
TEST_F(FileTest, WritingThroughADanglingLinkCreatesTheFileItNames)
{
    const std::string real = scratch / "sub/real.txt";
    fs::create_directories(scratch / "sub");
    const std::string link = scratch / "link.txt";
    const std::string chained = scratch / "chained.txt";
    // A relative link target counts from the folder of the link, not from the working folder, so
    // this names sub/real.txt inside the scratch folder. Resolving it against the working folder
    // would miss.
    fs::create_symlink("sub/real.txt", link);
    fs::create_symlink(link, chained);

    ASSERT_TRUE(File::writeFile(chained, "first"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(chained));
    EXPECT_EQ(bytesOf(real), "first");
    ASSERT_TRUE(File::writeFile(link, "second"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(bytesOf(real), "second");
    // The temporary file belongs beside the real target, so this is the folder where a stray one
    // would be found.
    EXPECT_EQ(namesIn(scratch / "sub"), std::vector<std::string>{"real.txt"});

    // A link into a folder that does not exist, or a loop of links, is refused and changes nothing.
    fs::create_symlink(scratch / "missing/file.txt", scratch / "nowhere.txt");
    // The missing folder is not made here, although writeFile does make the folders of a plain
    // path.
    EXPECT_FALSE(File::writeFile(scratch / "nowhere.txt", "x"));
    EXPECT_TRUE(fs::is_symlink(scratch / "nowhere.txt"));
    fs::create_symlink(scratch / "loop-b", scratch / "loop-a");
    fs::create_symlink(scratch / "loop-a", scratch / "loop-b");
    // Each of the two links names the other, so following them reaches no file name and has to be
    // cut off.
    EXPECT_FALSE(File::writeFile(scratch / "loop-a", "x"));
    EXPECT_TRUE(fs::is_symlink(scratch / "loop-a"));
}

// A save killed before it ends leaves no temporary file behind; one left under a temporary name by a
// save killed between naming and renaming it is removed by the next save of the same target, while a
// temporary file that a running save holds is left alone.
TEST_F(FileTest, KilledSavesLeaveNoTemporaryFiles)
{
    const std::string target = scratch / "project.tarne";
    ASSERT_TRUE(File::writeFile(target, "good"));
    for (int round = 0; round < 3; ++round) {
        // The save runs in a child process, so that it can be killed for real while the test goes
        // on and looks at the folder.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child dies with 1 MiB written and nothing put in place of the target. SIGKILL
            // cannot be caught, so no destructor gets a chance to clean up.
            NCore::AtomicFile file(target);
            const std::string part(1 << 20, 'p');
            if (file.write(part))
                ::raise(SIGKILL);
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child whose write failed leaves through _exit and counts as a normal exit, so this
        // check also proves that the bytes were written before the kill. _exit keeps such a child
        // from running on into the rest of the tests.
        ASSERT_TRUE(WIFSIGNALED(status));
    }
    EXPECT_EQ(namesIn(scratch.path()), std::vector<std::string>{"project.tarne"});
    EXPECT_EQ(bytesOf(target), "good");

    // A temporary is named after its target: a dot, the target's name, ".tmp-" and 16 hex digits.
    // The third file has the same form but belongs to another target, so a save of project.tarne
    // must not touch it.
    const std::string stale = scratch / ".project.tarne.tmp-0123456789abcdef";
    const std::string busy = scratch / ".project.tarne.tmp-fedcba9876543210";
    const std::string other = scratch / ".other.tarne.tmp-0123456789abcdef";
    for (const auto& path : {stale, busy, other}) {
        putBytes(path, "left over");
        // Gives all three files the same time long past, so age cannot tell them apart and the
        // outcome depends on name and lock.
        const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
        ::utimensat(AT_FDCWD, path.c_str(), old, 0);
    }
    const int holder = ::open(busy.c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    // Marks this file as held by a running save. A flock belongs to the open file, so a second
    // open of the same path cannot take the lock, even within this process.
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    ASSERT_TRUE(File::writeFile(target, "newer"));
    ::close(holder);
    // Of the three old files only the one that matched the target and was not locked is gone.
    EXPECT_EQ(namesIn(scratch.path()),
              (std::vector<std::string>{".other.tarne.tmp-0123456789abcdef",
                                        ".project.tarne.tmp-fedcba9876543210", "project.tarne"}));
    EXPECT_EQ(bytesOf(target), "newer");
}

// Every writer puts its bytes into a temporary file first: when the disk refuses them part-way, the old
// file stays as it was and no temporary is left behind. A file-size limit makes the refusal happen.
TEST_F(FileTest, FailedWriteLeavesTheOldFileWhole)
{
    const std::string target = scratch / "good.txt";
    const std::string source = scratch / "large.bin";
    const std::string large(100000, 'L');
    putBytes(source, large);

    // Gives the hex writer the same 100000 bytes as the others once its text is decoded, so all
    // three run into the same limit.
    std::string hex;
    File::stringToHex(large, hex);
    const std::pair<const char*, std::function<bool()>> writers[] = {
        {"writeFile", [&] { return File::writeFile(target, large); }},
        {"copyFile", [&] { return File::copyFile(source, target); }},
        {"writeHexToBinFile", [&] { return File::writeHexToBinFile(target, hex); }},
    };

    // Writing past the file-size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored, the write fails with an error that the writer can report.
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit oldLimit
    {
    };
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    for (const auto& [name, write] : writers) {
        // Each writer starts from a whole old file, so that damage done by one cannot be taken for
        // damage done by the next.
        putBytes(target, "good content");
        struct rlimit small = oldLimit;
        // Lowers the soft limit only: a process may raise that again up to the hard limit without
        // special rights. 4096 is well below 100000, so the write breaks off part-way.
        small.rlim_cur = 4096;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool written = write();
        // Lifted before any check runs, because the limit holds for the whole process and could
        // also hit output that the test framework writes to a file.
        setrlimit(RLIMIT_FSIZE, &oldLimit);
        EXPECT_FALSE(written) << name;
        const std::string now = bytesOf(target);
        // Compared inside EXPECT_TRUE so that a failure prints a size and not up to 100000 bytes
        // of content.
        EXPECT_TRUE(now == "good content") << name << " left " << now.size() << " bytes";
        EXPECT_EQ(namesIn(scratch.path()), (std::vector<std::string>{"good.txt", "large.bin"})) << name;
    }
    std::signal(SIGXFSZ, oldHandler);
}

TEST_F(FileTest, CopyFileReplacesTheTarget)
{
    const std::string source = scratch / "src.bin";
    // The length is spelled out because the content holds a nul byte, at which the literal alone
    // would end.
    putBytes(source, std::string("a\r\nb\0c", 6));
    ::chmod(source.c_str(), 0754);

    const std::string target = scratch / "deep/er/copy.bin";
    ASSERT_TRUE(File::copyFile(source, target));
    EXPECT_EQ(bytesOf(target), bytesOf(source)) << "bytes copied exactly, line ends included";
    // The target did not exist before, so its mode can only come from the source.
    EXPECT_EQ(modeOf(target), 0754u);

    putBytes(source, "second");
    ASSERT_TRUE(File::copyFile(source, target));
    EXPECT_EQ(bytesOf(target), "second");

    // The target must not be emptied before the source has been read, since here they are one
    // file.
    ASSERT_TRUE(File::copyFile(source, source)) << "onto itself";
    EXPECT_EQ(bytesOf(source), "second");

    EXPECT_FALSE(File::copyFile(scratch / "missing", scratch / "x"));
    EXPECT_FALSE(File::exists(scratch / "x"));
    EXPECT_FALSE(File::copyFile(scratch / "deep", scratch / "y")) << "a folder is no source";
    EXPECT_FALSE(File::copyFile(source, scratch / "deep")) << "a folder is no target";
    EXPECT_TRUE(File::isDirectory(scratch / "deep"));
}

TEST_F(FileTest, CopyFileToFolderNeverOverwritesAFileAtTheFolderPath)
{
    const std::string source = scratch / "photo.png";
    putBytes(source, "pixels");

    ASSERT_TRUE(File::copyFileToFolder(source, scratch / "out/new"));
    EXPECT_EQ(bytesOf(scratch / "out/new/photo.png"), "pixels");
    ASSERT_TRUE(File::copyFileToFolder(source, scratch / "out/new/")) << "existing folder, trailing slash";

    // The folder argument names a plain file. Taking it as the name of the copy would replace the
    // notes with the picture.
    const std::string notAFolder = scratch / "notes.txt";
    putBytes(notAFolder, "my notes");
    EXPECT_FALSE(File::copyFileToFolder(source, notAFolder));
    EXPECT_EQ(bytesOf(notAFolder), "my notes");

    EXPECT_FALSE(File::copyFileToFolder(scratch / "missing.png", scratch / "out2"));
    // The folder must not be made for a source that is missing, so a failed copy leaves no empty
    // out2.
    EXPECT_FALSE(File::exists(scratch / "out2"));
}

TEST(FilePaths, SplittingAPath)
{
    struct Case
    {
        const char *path, *name, *stem, *extension, *parent, *stripped;
    };
    // The extension starts at the last dot of the file name, while "." and ".." have none.
    // stripExtension cuts at the last dot of the whole path instead: "/tmp/a.b/file" has no
    // extension, yet is stripped to "/tmp/a", and "a/.." to "a/.".
    const Case cases[] = {
        {"a/b.png", "b.png", "b", ".png", "a", "a/b"},
        {"/tmp/a.b/file", "file", "file", "", "/tmp/a.b", "/tmp/a"},
        {"archive.tar.gz", "archive.tar.gz", "archive.tar", ".gz", "", "archive.tar"},
        {"noext", "noext", "noext", "", "", "noext"},
        {"/home/u/.bashrc", ".bashrc", "", ".bashrc", "/home/u", "/home/u/"},
        {".abc", ".abc", "", ".abc", "", ""},
        {"a/.b.c", ".b.c", ".b", ".c", "a", "a/.b"},
        {"a/x.", "x.", "x", ".", "a", "a/x"},
        {"a/..", "..", "..", "", "a", "a/."},
        {"a.b/.", ".", ".", "", "a.b", "a.b/"},
        {"/", "", "", "", "/", "/"},
        {"", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(File::getFileName(c.path), c.name) << c.path;
        EXPECT_EQ(File::getFileStem(c.path), c.stem) << c.path;
        EXPECT_EQ(File::getExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(File::parentPath(c.path), c.parent) << c.path;
        EXPECT_EQ(File::stripExtension(c.path), c.stripped) << c.path;
        EXPECT_EQ(File::getPath(c.path), c.path);
    }
}

TEST(FilePaths, AbsoluteAndRelative)
{
    for (const char* path : {"/", "/a", "/a/../b"}) {
        EXPECT_TRUE(File::isAbsolute(path)) << path;
        EXPECT_FALSE(File::isRelative(path)) << path;
    }
    // Only a leading slash makes a path absolute, so a drive path, a "~" and the empty text all
    // count as relative.
    for (const char* path : {"", "a", "./a", "../a", "C:\\a", "~/a"}) {
        EXPECT_FALSE(File::isAbsolute(path)) << path;
        EXPECT_TRUE(File::isRelative(path)) << path;
    }
}

TEST_F(FileTest, AbsolutePathUsesTheWorkingFolder)
{
    WorkingFolder in(scratch.path());
    // Asked from the system after the change instead of taken from scratch, since the system may
    // give the path with symbolic links resolved.
    const std::string here = fs::current_path().string();
    EXPECT_EQ(File::absolutePath("/opt", "x.png"), "/opt/x.png");
    EXPECT_EQ(File::absolutePath("sub", "x.png"), here + "/sub/x.png");
    EXPECT_EQ(File::absolutePath("", "x.png"), here + "/x.png");
    EXPECT_EQ(File::absolutePath("/opt", ""), "/opt");
}

TEST_F(FileTest, RelativePathIsTakenFromTheFolderOfTheBaseFile)
{
    struct Case
    {
        const char *path, *base, *expected;
    };
    // The base names a file, so its last part is dropped first. From /a/c/d/project.tarne the
    // start is /a/c/d: two steps up reach /a, and b/img.png follows, which gives
    // "../../b/img.png". Single dots, double dots and doubled slashes are resolved before the
    // parts are compared, and a path equal to its base gives an empty text.
    const Case cases[] = {
        {"/a/b/img.png", "/a/c/project.tarne", "../b/img.png"},
        {"/a/b/img.png", "/a/b/project.tarne", "img.png"},
        {"/a/b/img.png", "/a/b/img.png", ""},
        {"/a/b/img.png", "/a/c/d/project.tarne", "../../b/img.png"},
        {"/x/img.png", "/a/project.tarne", "../x/img.png"},
        {"/a/b/c/img.png", "/a/project.tarne", "b/c/img.png"},
        {"/a/./b/../b/img.png", "/a/c//project.tarne", "../b/img.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(File::relativePath(c.path, c.base), c.expected) << c.path << " from " << c.base;

    WorkingFolder in(scratch.path());
    // Neither file exists here. Two relative paths are both counted from the working folder, so
    // they can be compared all the same.
    EXPECT_EQ(File::relativePath("img/a.png", "projects/p.tarne"), "../img/a.png");
}

TEST(FilePaths, FlattenedPathsNeverClimbOutOfTheirFolder)
{
    // Colon, slash, backslash and dot are replaced one for one, and runs are not merged. The
    // "../../" before "etc" has six such characters and becomes six underscores, so no ".." can
    // survive in the result.
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\dir\\file.png", "C__dir_file_png"},
        {"/home/u/../x.png", "_home_u____x_png"},
        {"../../etc/passwd", "______etc_passwd"},
        {"plain", "plain"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(File::replacePathSeparators(path, "_"), expected) << path;

    EXPECT_EQ(File::replacePathSeparators("/tmp/a.b", ""), "tmpab");
    for (const char* path : {"/", "//", ".", ".."})
        EXPECT_EQ(File::replacePathSeparators(path, "."), "") << path;
    // A replacement that itself holds a separator, even behind another character as in "x/", would
    // put back what is being taken out, so the answer is an empty text.
    EXPECT_EQ(File::replacePathSeparators("a/b", "/"), "");
    EXPECT_EQ(File::replacePathSeparators("a/b", "x/"), "");
}

TEST(FilePaths, StoredWindowsFormsAreReadAsTheyCan)
{
    // Backslashes become slashes, except in paths that start with a drive or a host. Those are
    // given back exactly as stored, so that nothing in them is lost for a system that can use
    // them.
    const std::pair<std::string, std::string> cases[] = {
        {"..\\b\\c.png", "../b/c.png"}, {"$PROJECT\\img\\a.png", "$PROJECT/img/a.png"},
        {"img/a.png", "img/a.png"},     {"C:\\a\\b.png", "C:\\a\\b.png"},
        {"d:/a/b.png", "d:/a/b.png"},   {"\\\\host\\share\\a.png", "\\\\host\\share\\a.png"},
    };
    for (const auto& [stored, expected] : cases)
        EXPECT_EQ(File::toSystemPath(stored), expected) << stored;

    for (const char* foreign : {"C:\\a", "z:", "\\\\host\\a"})
        EXPECT_TRUE(File::isForeignPath(foreign)) << foreign;
    // The expected value is worked out per path: only "a:b/c" is foreign. One letter and a colon
    // at the start are enough, with no slash behind them, while "1:" lacks the letter and "C" the
    // colon.
    for (const char* local : {"/C:/a", "C", "1:\\a", "\\a", "a:b/c"})
        EXPECT_EQ(File::isForeignPath(local), std::string(local) == "a:b/c") << local;
}

TEST_F(FileTest, UniqueFileNameCountsUpFromTheFirstNumber)
{
    const std::string base = scratch / "x";
    // A free base name is given without any number.
    EXPECT_EQ(File::uniqueFileName(base, ".png", 1, false), base + ".png");
    putBytes(base + ".png", "");
    putBytes(base + "_1.png", "");
    // x.png and x_1.png are taken now. Counting starts at 1, finds that in use and stops at 2.
    EXPECT_EQ(File::uniqueFileName(base, ".png", 1, false), base + "_2.png");
    // Counting starts at the number passed in, so the answer is 7 although 2 is free as well.
    EXPECT_EQ(File::uniqueFileName(base, ".png", 7, false), base + "_7.png");
    EXPECT_FALSE(File::exists(base + "_2.png")) << "not taken without create";

    // With create the file is made at once, so the name counts as taken and the same call below
    // moves on to 3.
    EXPECT_EQ(File::uniqueFileName(base, ".png", 1, true), base + "_2.png");
    EXPECT_TRUE(File::isFile(base + "_2.png"));
    EXPECT_EQ(File::uniqueFileName(base, ".png", 1, true), base + "_3.png");

    // A name that cannot be created is answered with an empty text, so a caller that asked for the
    // file has to check for it.
    EXPECT_EQ(File::uniqueFileName(scratch / "no/such\\folder", ".png", 1, true), "");
}

// A caller that asks why a file or folder could not be made hears the system's reason.
TEST_F(FileTest, WhatCannotBeMadeIsToldWithTheSystemsReason)
{
    putBytes(scratch / "file", "x");
    // 300 characters go past the 255 bytes that common file systems allow for one name.
    const std::string tooLong = scratch / (std::string(300, 'n') + ".png");
    // Each row answers whether something was made, so the loop can expect false from all of them.
    // Rows built on uniqueFileName turn its empty text into false themselves.
    const struct
    {
        std::function<bool(MessageLog*)> make;
        const char* reason;
    } cases[] = {
        {[&](MessageLog* log) { return File::createFile(tooLong, log); }, "File name too long"},
        {[&](MessageLog* log) { return File::createFile(scratch / "file/inside.png", log); },
         "Not a directory"},
        {[&](MessageLog* log) { return File::createFile(scratch / "file", log); }, "exists already"},
        {[&](MessageLog* log) { return File::createFile(scratch / "a\\b.png", log); }, "names nothing"},
        {[&](MessageLog* log) { return File::createDir(scratch / "file/sub", log); }, "Not a directory"},
        {[&](MessageLog* log) { return File::ensureDir(scratch / "file", log); }, "Not a directory"},
        {[&](MessageLog* log) { return File::ensureDir(scratch / "file/sub", log); }, "Not a directory"},
        {[&](MessageLog* log) { return File::ensureDir(scratch / "a\\b", log); }, "names nothing"},
        {[&](MessageLog* log) { return File::createParentDir("file.txt", log); }, "lies in no folder"},
        {[&](MessageLog* log) { return !File::uniqueFileName(tooLong, 1, true, log).empty(); },
         "File name too long"},
        {[&](MessageLog* log) {
             return !File::uniqueFileName(scratch / "file/x", ".png", 1, true, log).empty();
         },
         "Not a directory"},
        // A replacement that cannot begin keeps the reason as its error number.
        {[&](MessageLog* log) {
             // AtomicFile is given no log, so the row itself turns the stored error number into
             // text before the loop looks for the reason.
             NCore::AtomicFile file(tooLong);
             if (!file.isOpen())
                 reportError(log, std::strerror(file.error()));
             return file.isOpen();
         },
         "File name too long"},
    };
    for (const auto& c : cases) {
        MessageLog log;
        EXPECT_FALSE(c.make(&log)) << c.reason;
        EXPECT_NE(log.firstError().find(c.reason), std::string::npos) << c.reason << ": " << log.firstError();
        // Runs the same attempt a second time, which works only because a refused attempt leaves
        // the folder as it was.
        EXPECT_FALSE(c.make(nullptr)) << "and the same without a log";
    }
    EXPECT_EQ(namesIn(scratch.path()), (std::vector<std::string>{"file"}));
}

TEST_F(FileTest, UniqueFileNameOfAPathStaysInThePathsFolder)
{
    fs::create_directory(scratch / "out");
    putBytes(scratch / "out/frame.png", "");
    // Set to the top of the scratch folder so that a name which lost its folder on the way would
    // appear there, where the check for frame.png looks.
    WorkingFolder elsewhere(scratch.path());

    EXPECT_EQ(File::uniqueFileName(scratch / "out/frame.png", 1, true), scratch / "out/frame_1.png");
    EXPECT_TRUE(File::isFile(scratch / "out/frame_1.png"));
    EXPECT_FALSE(File::exists(scratch / "frame.png")) << "nothing left in the working folder";
    // frame_1.png was created above, so 2 is next. A relative path is answered with a relative
    // name.
    EXPECT_EQ(File::uniqueFileName("out/frame.png", 1, false), "out/frame_2.png");
    EXPECT_EQ(File::uniqueFileName("frame.png", 1, false), "frame.png");
    // A path that ends in a slash names no file, so there is nothing to number.
    EXPECT_EQ(File::uniqueFileName(scratch / "out/", 1, false), "");
    // A name that is all extension still names a file.
    putBytes(scratch / "out/.abc", "");
    // The stem of ".abc" is empty and the whole name is its extension, so the number goes in
    // front: "" + "_1" + ".abc".
    EXPECT_EQ(File::uniqueFileName(scratch / "out/.abc", 1, false), scratch / "out/_1.abc");
    EXPECT_EQ(File::uniqueFileName(scratch / "out/..", 1, false), "");
}

TEST_F(FileTest, UniqueFileNameNeverGivesTwoThreadsTheSameName)
{
    const std::string base = scratch / "frame";
    // The outer vector has its full size before the threads start and each thread appends to its
    // own element, so the results need no lock.
    std::vector<std::vector<std::string>> names(8);
    std::vector<std::thread> threads;
    for (auto& mine : names)
        threads.emplace_back([&base, &mine] {
            for (int i = 0; i < 25; ++i)
                mine.push_back(File::uniqueFileName(base, ".tif", 1, true));
        });
    for (auto& t : threads)
        t.join();
    std::set<std::string> all;
    for (const auto& mine : names)
        all.insert(mine.begin(), mine.end());
    // 8 threads with 25 names each make 200. A name given out twice would collapse in the set and
    // lower the count.
    EXPECT_EQ(all.size(), 200u);
    // Failed calls answer an empty text, which the set would otherwise count as one more name.
    EXPECT_EQ(all.count(""), 0u);
}

// Fills the scratch folder with five files of known age in seconds, and with a folder and a
// dangling link. Those two also start with "img_", so a pattern would catch them if listings took
// more than files.
class FileListingTest : public FileTest
{
protected:
    void SetUp() override
    {
        const std::pair<const char*, int> files[] = {{"img_0001.jpg", 300},
                                                     {"IMG_0002.JPG", 100},
                                                     {"old_img_0001.jpg", 200},
                                                     {"a+.txt", 100},
                                                     {"aa.txt", 400}};
        // Read once for all files, so the distances between their times are exactly the
        // differences between the ages.
        const auto now = fs::file_time_type::clock::now();
        for (const auto& [name, age] : files) {
            putBytes(scratch / name, name);
            fs::last_write_time(scratch / name, now - std::chrono::seconds(age));
        }
        fs::create_directory(scratch / "img_folder");
        fs::create_symlink(scratch / "missing", scratch / "img_dangling");
    }

    // Expected keys are read back from the files, since their values depend on when the test runs.
    std::int64_t timeOf(const char* name) { return File::modificationTime(scratch / name); }
};

TEST_F(FileListingTest, PatternMatchesWholeNamesIgnoringCase)
{
    File::FilesByName byName;
    // The pattern has to cover the whole name: "old_img_0001.jpg" contains "img_" but does not
    // start with it, so it is left out.
    ASSERT_TRUE(File::getFilesByName(scratch.path(), byName, false, "IMG_.*"));
    EXPECT_EQ(byName,
              (File::FilesByName{{"IMG_0002.JPG", "IMG_0002.JPG"}, {"img_0001.jpg", "img_0001.jpg"}}));

    EXPECT_EQ(File::getFileCount(scratch.path(), ""), 5u) << "folders and dangling links are no files";
    EXPECT_EQ(File::getFileCount(scratch.path(), "IMG_.*"), 2u);
    EXPECT_EQ(File::getFileCount(scratch.path(), ".*_img_.*"), 1u);
    // The basic grammar: "+" is an ordinary character and "\{m,n\}" an interval.
    EXPECT_EQ(File::getFileCount(scratch.path(), "a+\\.txt"), 1u);
    // The interval asks for two letters a, so this counts aa.txt, whereas the line above counts
    // the file that really has a plus in its name.
    EXPECT_EQ(File::getFileCount(scratch.path(), "a\\{2\\}\\.txt"), 1u);
}

TEST_F(FileListingTest, ListingsGiveNamesOrFullPathsAndKeepWhatTheMapHeld)
{
    // Holds an entry under a key that the listing will yield too, to show that listings add to the
    // map and replace nothing.
    File::FilesByName byName{{"IMG_0002.JPG", "earlier"}};
    ASSERT_TRUE(File::getFilesByName(scratch.path(), byName, true, "img_000.\\.jpg"));
    // The earlier entry, img_0001.jpg and IMG_0002.JPG make three. old_img_0001.jpg does not match
    // as a whole.
    ASSERT_EQ(byName.size(), 3u);
    auto range = byName.equal_range("IMG_0002.JPG");
    ASSERT_EQ(std::distance(range.first, range.second), 2);
    EXPECT_EQ(range.first->second, "earlier") << "new entries go after equal keys";
    EXPECT_EQ(std::next(range.first)->second, scratch / "IMG_0002.JPG");

    File::FilesByTime byTime;
    ASSERT_TRUE(File::getFilesByTime(scratch.path(), byTime, false, ".*\\.txt"));
    // aa.txt is 400 seconds old and a+.txt 100, and the map is sorted by time, so the older file
    // comes first.
    EXPECT_EQ(byTime, (File::FilesByTime{{timeOf("aa.txt"), "aa.txt"}, {timeOf("a+.txt"), "a+.txt"}}));
    EXPECT_LT(byTime.begin()->first, byTime.rbegin()->first);
}

TEST_F(FileListingTest, BadFolderOrPatternChangesNothing)
{
    putBytes(scratch / "sub/file.txt", "x");
    const File::FilesByName before{{"k", "v"}};
    // The first two rows name no folder, the last three leave a bracket, an interval and a group
    // open. The brace and parenthesis carry a backslash because bare ones are ordinary characters
    // in the basic grammar.
    for (const auto& [folder, pattern] :
         std::vector<std::pair<std::string, std::string>>{{scratch / "missing", ""},
                                                          {scratch / "aa.txt", ""},
                                                          {scratch.path(), "[unclosed"},
                                                          {scratch.path(), "a\\{2"},
                                                          {scratch.path(), "\\(x"}}) {
        File::FilesByName byName = before;
        File::FilesByTime byTime;
        EXPECT_FALSE(File::getFilesByName(folder, byName, false, pattern)) << folder << " " << pattern;
        EXPECT_FALSE(File::getFilesByTime(folder, byTime, false, pattern)) << folder << " " << pattern;
        EXPECT_EQ(byName, before);
        EXPECT_TRUE(byTime.empty());
        // A count of 0 is also the answer for a folder without a match, so the count alone does
        // not tell a failure.
        EXPECT_EQ(File::getFileCount(folder, pattern), 0u);
    }
    EXPECT_EQ(File::getFileCount(scratch / "sub", ""), 1u) << "no recursion into sub-folders from the top";
}

TEST(FileEncodings, UrlEncodeKeepsOnlyLettersDigitsAndDash)
{
    // Every other byte becomes a percent sign and two upper-case hex digits. Encoding goes byte by
    // byte, so one accented letter of two UTF-8 bytes gives "%C3%A9". Dot, underscore and tilde
    // are encoded as well.
    const std::pair<std::string, std::string> cases[] = {
        {"a b.c", "a%20b%2Ec"},
        {"Zz09-_~", "Zz09-%5F%7E"},
        {"\xc3\xa9", "%C3%A9"},
        {std::string("\0/", 2), "%00%2F"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(File::urlEncode(text), expected);
}

TEST(FileEncodings, HexTextBothWays)
{
    // Starts with text in it to show that the digits are added at the end. Callers that reuse the
    // string have to empty it first.
    std::string hex = "prefix:";
    File::stringToHex(std::string("\x00\xab\x7f", 3), hex);
    EXPECT_EQ(hex, "prefix:00AB7F");

    // Two characters make one byte, read up to the first that is not 0-9 or A-F: "4a" stops after
    // the 4 and gives 0x04, and "G1" stops at once and gives 0. A single digit left at the end
    // makes a byte of its own, so "ABC" gives 0xAB and 0x0C.
    const std::pair<std::string, std::string> cases[] = {
        {"4a", "\x04"},
        {"4A", "\x4a"},
        {"ABC", "\xab\x0c"},
        {"G1", std::string("\0", 1)},
        {"00FF", std::string("\x00\xff", 2)},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) {
        std::string bytes = "x";
        File::hexToString(text, bytes);
        EXPECT_EQ(bytes, "x" + expected) << text;
    }
}

TEST_F(FileTest, BinaryFilesAsHex)
{
    std::string bytes;
    // 7 and 256 share no factor, so the bytes run through all 256 values, with CR, LF and nul
    // among them.
    for (int i = 0; i < 20000; ++i)
        bytes.push_back(static_cast<char>(i * 7));
    putBytes(scratch / "in.bin", bytes);

    std::string hex = "keep";
    ASSERT_TRUE(File::readBinFileToHex(scratch / "in.bin", hex));
    // The 4 characters of "keep" stay in front and each byte adds two digits; the write below
    // skips those 4 again.
    EXPECT_EQ(hex.size(), 4 + 2 * bytes.size());
    ASSERT_TRUE(File::writeHexToBinFile(scratch / "out/copy.bin", hex.substr(4)));
    EXPECT_EQ(bytesOf(scratch / "out/copy.bin"), bytes) << "no line-end conversion in binary";

    std::string untouched = "same";
    EXPECT_FALSE(File::readBinFileToHex(scratch / "missing.bin", untouched));
    EXPECT_EQ(untouched, "same");
}

TEST_F(FileTest, ChecksumDigestsTheNameAndTheTextContent)
{
    // Puts the CR at byte 65535 and the LF at 65536, so the pair is split between reads of 65536
    // bytes, and ends with a lone CR. The checksum has to treat both as readFile does.
    std::string content(65535, 'a');
    content += "\r\nlast\r";
    const std::string path = scratch / "photo.raw";
    putBytes(path, content);

    std::string text;
    ASSERT_TRUE(File::readFile(path, text));
    std::string name, digest;
    ASSERT_TRUE(File::computeFileChecksum(path, name, digest));
    // name receives the md5 of the file name without its folder, not the name itself, so moving a
    // file does not change it.
    EXPECT_EQ(name, Cryptography::Algorithms::md5("photo.raw"));
    // The digest covers the text after CR LF has become LF, so a file stored with either line end
    // gives the same one.
    EXPECT_EQ(digest, Cryptography::Algorithms::md5(text));

    name = "n";
    digest = "d";
    EXPECT_FALSE(File::computeFileChecksum(scratch / "missing", name, digest));
    // Joined into one check: neither output may change when the file cannot be read.
    EXPECT_EQ(name + digest, "nd");
}

TEST_F(FileTest, EnvironmentFolders)
{
    ScopedEnv set("ZAVREK_TEST_DIR", scratch / "env/dir");
    ScopedEnv relative("ZAVREK_TEST_RELATIVE", std::string("env/dir"));
    // Takes the variable away for this test, in case the environment that runs the tests has set
    // it.
    ScopedEnv unset("ZAVREK_TEST_UNSET", std::nullopt);

    EXPECT_EQ(Environment::getEnv("ZAVREK_TEST_DIR"), scratch / "env/dir");
    EXPECT_EQ(Environment::getEnv("ZAVREK_TEST_UNSET"), "");
    EXPECT_EQ(Environment::getEnv(""), "");

    // The answer ends in a slash so that a file name can be added directly. With false as second
    // argument the folder is named but not made.
    EXPECT_EQ(Environment::getEnvDir("ZAVREK_TEST_DIR", false), scratch / "env/dir/");
    EXPECT_FALSE(File::exists(scratch / "env"));
    EXPECT_EQ(Environment::getEnvDir("ZAVREK_TEST_DIR", true), scratch / "env/dir/");
    EXPECT_TRUE(File::isDirectory(scratch / "env/dir"));

    WorkingFolder in(scratch.path());
    // From this working folder the value names the directory made just above, yet the answer is
    // empty: only an absolute value is accepted.
    EXPECT_EQ(Environment::getEnvDir("ZAVREK_TEST_RELATIVE", true), "");
    EXPECT_EQ(Environment::getEnvDir("ZAVREK_TEST_UNSET", true), "");
    EXPECT_EQ(namesIn(scratch.path()), (std::vector<std::string>{"env"}));
}

} // namespace

TEST(FileLockTest, OneHolderAtATimeAndALeftFileLocksNothing)
{
    ZavrekTest::ScratchFolder scratch;
    const std::string path = scratch / "shared.lock";
    // Asking about a path that does not exist answers false, and no lock file is needed first.
    EXPECT_FALSE(NCore::FileLock::isHeld(path));

    NCore::FileLock first;
    ASSERT_TRUE(first.tryLock(path));
    EXPECT_TRUE(NCore::FileLock::isHeld(path));
    NCore::FileLock second;
    // The two locks are objects of one process and still shut each other out, so the lock works
    // between threads as well as between processes.
    EXPECT_FALSE(second.tryLock(path));
    const auto start = std::chrono::steady_clock::now();
    // While the lock is held elsewhere, the call keeps trying for the given 50 milliseconds before
    // it gives up. The steady clock cannot be set back, so the measured time is reliable.
    EXPECT_FALSE(second.lock(path, 50));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));

    // Given up, the lock file stays and locks nothing; given up with its file, the file goes.
    first.unlock(false);
    EXPECT_TRUE(NCore::File::exists(path));
    EXPECT_FALSE(NCore::FileLock::isHeld(path));
    // The file left by first is there but not held, so it can be locked again without being
    // removed.
    ASSERT_TRUE(second.lock(path, 50));
    second.unlock(true);
    EXPECT_FALSE(NCore::File::exists(path));

    // A folder that is not there makes no lock and is not waited for.
    NCore::FileLock missing;
    // The time is not measured here: a call that waited for the folder would show only as a pause
    // of ten seconds.
    EXPECT_FALSE(missing.lock(scratch / "no/such/folder.lock", 10000));
}
