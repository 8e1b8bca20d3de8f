/*
 * Checks how stored media paths become real file paths and back. The StoredMediaPath cases call
 * its functions with a folder set passed in: resolve turns a leading macro into a folder,
 * relativize does the reverse, and the part functions split the stored text without resolving it.
 * The MediaFile cases then go through MMediaFile, which holds its path as an MString object and
 * derives the file name when that object is set. No test here needs the named files to exist.
 */
#include "Core/File.h"
#include "Media/MMediaFile.h"
#include "Media/StoredMediaPath.h"
#include "Reflection/MTransactionManager.h"

#include <gtest/gtest.h>

using namespace NMedia;
using namespace NReflection;

namespace {

// The three folders are absolute, end in a separator and lie apart from one another, so at most
// one of them can match a path. The nested case changes its own copy.
StoredMediaPath::Folders testFolders()
{
    StoredMediaPath::Folders folders;
    folders.install = "/opt/tarne/";
    folders.documents = "/home/u/Documents/Zavrek/TARNE/";
    folders.project = "/work/projects/one/";
    return folders;
}

} // namespace

TEST(StoredMediaPath, ResolvesMacrosWithEitherSeparator)
{
    const auto folders = testFolders();
    // Each row pairs a stored text with the exact result. In "$PROJECT\img\..\c.tif" the macro
    // gives "/work/projects/one/", "img" and ".." cancel out, and "/work/projects/one/c.tif"
    // remains. Backslashes turn into separators in macro and relative texts, but in an absolute
    // path of this system they are ordinary characters of a name and must survive.
    const struct
    {
        const char* stored;
        const char* resolved;
    } cases[] = {
        {"$TARNE\\images\\a.png", "/opt/tarne/images/a.png"},
        {"$TARNE/images/a.png", "/opt/tarne/images/a.png"},
        {"$MYDOCUMENTS\\sub\\b.jpg", "/home/u/Documents/Zavrek/TARNE/sub/b.jpg"},
        {"$MYDOCUMENTS/sub\\b.jpg", "/home/u/Documents/Zavrek/TARNE/sub/b.jpg"},
        {"$PROJECT\\img\\c.tif", "/work/projects/one/img/c.tif"},
        {"$PROJECT/./img//c.tif", "/work/projects/one/img/c.tif"},
        {"$PROJECT\\img\\..\\c.tif", "/work/projects/one/c.tif"},
        // Absolute paths of this system stay as they are, letter case and backslashes included.
        {"/data/Pictures/A.PNG", "/data/Pictures/A.PNG"},
        {"/data/odd\\name.png", "/data/odd\\name.png"},
        // Windows forms keep their text and name a missing file.
        {"C:\\Users\\x\\a.png", "C:\\Users\\x\\a.png"},
        {"\\\\host\\share\\a.png", "\\\\host\\share\\a.png"},
        // Relative texts read their backslashes as separators.
        {"..\\b\\c.png", "../b/c.png"},
        // Macros are exact and need a separator after them.
        {"$tarne\\a.png", "$tarne/a.png"},
        {"$TARNEX\\a.png", "$TARNEX/a.png"},
        {"", ""},
    };
    for (const auto& c : cases) {
        // The trace names the stored text in a failure message, since every row shares the one
        // assertion below.
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(StoredMediaPath::resolve(c.stored, folders), c.resolved);
    }
}

TEST(StoredMediaPath, MacroPathNeverLeavesItsFolder)
{
    const auto folders = testFolders();
    // Each text climbs above its macro's folder once the steps are counted. In "$TARNE\a\..\..\b"
    // the first ".." undoes "a" and the second leaves the folder. "$PROJECT\.." names no file but
    // leaves just the same. The result is an empty path, not one cut back to the folder, so a
    // project file can't reach outside through a macro.
    for (const char* stored : {"$PROJECT\\..\\secret.png", "$PROJECT/../../etc/passwd",
                               "$TARNE\\a\\..\\..\\b", "$MYDOCUMENTS/x/../../../y", "$PROJECT\\.."}) {
        SCOPED_TRACE(stored);
        EXPECT_EQ(StoredMediaPath::resolve(stored, folders), "");
    }
}

TEST(StoredMediaPath, UnknownFolderLeavesTheMacro)
{
    StoredMediaPath::Folders folders = testFolders();
    // With no project folder known, the text comes back whole, backslash included, so the macro
    // isn't lost and can still be resolved once the folder is known.
    folders.project.clear();
    EXPECT_EQ(StoredMediaPath::resolve("$PROJECT\\a.png", folders), "$PROJECT\\a.png");
    // A folder that is not absolute counts as unknown, never as the working folder.
    folders.project = "relative/";
    EXPECT_EQ(StoredMediaPath::resolve("$PROJECT\\a.png", folders), "$PROJECT\\a.png");
}

TEST(StoredMediaPath, RelativizesBelowTheFoldersOnly)
{
    const auto folders = testFolders();
    // The folder's trailing separator stands for the one after the macro, so the rest,
    // "images/a.png", follows "$TARNE/" with a single slash.
    EXPECT_EQ(StoredMediaPath::relativize("/opt/tarne/images/a.png", folders), "$TARNE/images/a.png");
    EXPECT_EQ(StoredMediaPath::relativize("/home/u/Documents/Zavrek/TARNE/b.jpg", folders),
              "$MYDOCUMENTS/b.jpg");
    // Letter case counts, and a folder matches only at its boundary.
    EXPECT_EQ(StoredMediaPath::relativize("/OPT/tarne/a.png", folders), "/OPT/tarne/a.png");
    // A plain prefix test on "/opt/tarne" would accept this path and write a wrong macro; the
    // match has to end at a separator.
    EXPECT_EQ(StoredMediaPath::relativize("/opt/tarnex/a.png", folders), "/opt/tarnex/a.png");
    EXPECT_EQ(StoredMediaPath::relativize("/elsewhere/a.png", folders), "/elsewhere/a.png");
    // A path that only passes through a folder is not below it, and the folder itself is no file in it.
    EXPECT_EQ(StoredMediaPath::relativize("/opt/tarne/../etc/a.png", folders), "/opt/tarne/../etc/a.png");
    // Here "x" and the first ".." cancel out, and the second ".." leads to "/opt/a.png", outside
    // the folder. The text therefore stays as it is.
    EXPECT_EQ(StoredMediaPath::relativize("/opt/tarne/x/../../a.png", folders), "/opt/tarne/x/../../a.png");
    // This one stays inside, so the macro is put in, yet the rest keeps its "x/.." unreduced. The
    // steps are counted for the decision only.
    EXPECT_EQ(StoredMediaPath::relativize("/opt/tarne/x/../a.png", folders), "$TARNE/x/../a.png");
    EXPECT_EQ(StoredMediaPath::relativize("/opt/tarne/./", folders), "/opt/tarne/./");
    // The nested folder wins.
    StoredMediaPath::Folders nested = folders;
    // Both the install and the documents folder now contain the path. Taking the install folder
    // would give "$TARNE/docs/a.png"; the deeper match is the one expected.
    nested.documents = "/opt/tarne/docs/";
    EXPECT_EQ(StoredMediaPath::relativize("/opt/tarne/docs/a.png", nested), "$MYDOCUMENTS/a.png");
    // Round trip.
    for (const char* path : {"/opt/tarne/x/y.png", "/home/u/Documents/Zavrek/TARNE/q/r.png", "/tmp/z.png"}) {
        SCOPED_TRACE(path);
        // The third path lies below none of the folders, so it passes through both calls
        // unchanged.
        EXPECT_EQ(StoredMediaPath::resolve(StoredMediaPath::relativize(path, folders), folders), path);
    }
}

TEST(StoredMediaPath, PartsOfTheStoredText)
{
    // The kind of text decides what a backslash means. It separates in macro and drive-letter
    // texts, while in "/data/odd\name.png" it belongs to the name. Trailing separators are dropped
    // first, so "/data/shots.v2//" has the name "shots.v2" and the extension ".v2". The extension
    // starts at the last dot, and a name such as ".jpg" is all extension with an empty stem,
    // unlike in std::filesystem.
    const struct
    {
        const char* stored;
        const char* name;
        const char* directory;
        const char* extension;
        const char* stem;
    } cases[] = {
        {"$MYDOCUMENTS\\a\\b.JPG", "b.JPG", "$MYDOCUMENTS\\a", ".JPG", "b"},
        {"$PROJECT/c.d.png", "c.d.png", "$PROJECT", ".png", "c.d"},
        {"/data/x/y.tif", "y.tif", "/data/x", ".tif", "y"},
        {"/y.tif", "y.tif", "/", ".tif", "y"},
        {"/data/odd\\name.png", "odd\\name.png", "/data", ".png", "odd\\name"},
        {"C:\\dir\\f.bmp", "f.bmp", "C:\\dir", ".bmp", "f"},
        {"C:\\f.bmp", "f.bmp", "C:\\", ".bmp", "f"},
        // A folder chosen with a trailing separator is named after itself.
        {"/data/folder/", "folder", "/data", "", "folder"},
        {"/data/shots.v2//", "shots.v2", "/data", ".v2", "shots"},
        {"$TARNE\\folder\\", "folder", "$TARNE", "", "folder"},
        {"$PROJECT/folder\\/", "folder", "$PROJECT", "", "folder"},
        {"/data/odd\\", "odd\\", "/data", "", "odd\\"},
        {"/", "/", "/", "", "/"},
        {"/data/noext", "noext", "/data", "", "noext"},
        {"/data/.jpg", ".jpg", "/data", ".jpg", ""},
        {"plain.png", "plain.png", "", ".png", "plain"},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(StoredMediaPath::fileName(c.stored), c.name);
        EXPECT_EQ(StoredMediaPath::directory(c.stored), c.directory);
        EXPECT_EQ(StoredMediaPath::extension(c.stored), c.extension);
        EXPECT_EQ(StoredMediaPath::stem(c.stored), c.stem);
    }
}

TEST(MediaFile, NameFollowsThePath)
{
    auto file = MMediaFile::Create();
    EXPECT_EQ(file->getPath(), nullptr);
    // setPathValue edits the text of the path object already held and makes none, so without one
    // the call has no effect.
    file->setPathValue("/a/b.png");
    EXPECT_EQ(file->getPath(), nullptr) << "no path string, nothing to change";
    EXPECT_EQ(file->getAbsolutePath(), "");
    EXPECT_EQ(file->getFileName(), "");

    // setPath swaps the path object itself, and this is the step that also sets the name.
    file->setPath(MString::Create(std::string("$MYDOCUMENTS\\pics\\one.png")));
    EXPECT_EQ(file->getNameValue(), "one.png");
    EXPECT_EQ(file->getFileExtension(), ".png");
    EXPECT_EQ(file->getDirectory(), "$MYDOCUMENTS\\pics");

    // Only the text inside the held object changes here, so the name from the last setPath
    // remains. Code that needs a matching name has to set a new path object.
    file->setPathValue("/elsewhere/two.png");
    EXPECT_EQ(file->getPathValue(), "/elsewhere/two.png");
    EXPECT_EQ(file->getNameValue(), "one.png") << "the text changes in place, the name stays";
    EXPECT_EQ(file->getAbsolutePath(), "/elsewhere/two.png");

    // Dropping the path object clears the name as well, and the text getter answers with an empty
    // string instead of failing.
    file->setPath(nullptr);
    EXPECT_EQ(file->getNameValue(), "");
    EXPECT_EQ(file->getPathValue(), "");
}

TEST(MediaFile, WindowsFormsKeepTheirTextAndNameNoFile)
{
    for (const char* stored : {"C:\\Users\\x\\a.png", "\\\\host\\share\\a.png"}) {
        SCOPED_TRACE(stored);
        auto file = MMediaFile::Create();
        file->setPath(MString::Create(std::string(stored)));
        EXPECT_EQ(file->getPathValue(), stored);
        // Neither form is taken as relative to a folder or has its backslashes turned, so the
        // lookup below can't hit some other file by accident.
        EXPECT_EQ(file->getAbsolutePath(), stored);
        EXPECT_FALSE(NCore::File::exists(file->getAbsolutePath()));
        EXPECT_EQ(file->getNameValue(), "a.png");
    }
}

TEST(MediaFile, CopySharesThePathString)
{
    auto file = MMediaFile::Create();
    file->setPath(MString::Create(std::string("/a/one.png")));
    auto copy = MMediaFile::Create(*file);
    // The comparison is of pointers: both files hold the same MString, not two equal texts.
    EXPECT_EQ(copy->getPath(), file->getPath());
    // A change of the shared text through the copy shows in the original too. The setPath that
    // follows gives the copy an object of its own, which ends the sharing and leaves "/a/two.png"
    // with the original.
    copy->setPathValue("/a/two.png");
    EXPECT_EQ(file->getPathValue(), "/a/two.png");
    copy->setPath(MString::Create(std::string("/a/three.png")));
    EXPECT_EQ(file->getPathValue(), "/a/two.png");
    EXPECT_EQ(copy->getNameValue(), "three.png");

    // A file made straight from a text gets its name at once, as it would through setPath.
    auto plain = MMediaFile::Create(std::string("/x/y.gif"));
    EXPECT_FALSE(plain->isShared());
    EXPECT_EQ(plain->getNameValue(), "y.gif");
}

TEST(MediaFile, TypeAttributesAndField)
{
    auto type = MMediaFile::Class();
    EXPECT_EQ(type->getAncestor(), MMedia::Class());
    ASSERT_TRUE(type->getFieldDef("Path"));
    auto label = MString::Cast(type->getDecoration("Info.Label"));
    // The cast result is asserted before it is read, because a missing label would otherwise be
    // dereferenced as null and end the whole test run.
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getValue(), "Media File");
}
