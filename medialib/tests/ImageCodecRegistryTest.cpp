/*
 * Checks how a file name and its leading bytes select a codec, first on the registry's table alone
 * and then on real files in a scratch folder. The extension picks the codec, and that codec's
 * signature must then agree with the content before anything is decoded. The table tests compare
 * codec pointers, which works because the registry is a single instance that owns its codecs. The
 * file tests put known bytes under many names and expect the picture's reader and the information
 * reader to give the same verdict, the same message or the same size.
 */
#include "Media/Codecs/ImageCodecRegistry.h"
#include "Media/MImage.h"
#include "Media/MImageInfo.h"
#include "Reflection/MString.h"
#include "ScratchFolder.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using namespace NMedia;
using namespace ZavrekTest;

namespace {

std::string upper(const std::string& text)
{
    return NReflection::MString::upper(text);
}

} // namespace

// Each extension of the table leads to the codec that names it, in any letter case, for reading and for
// writing; and each format is found by its own value.
TEST(ImageCodecRegistry, EveryExtensionOfTheTableResolvesToItsCodec)
{
    const ImageCodecRegistry& registry = ImageCodecRegistry::instance();
    EXPECT_EQ(&registry, &ImageCodecRegistry::instance());
    // A new codec changes this count and also needs a case in the last test, which compares its
    // own list with the registry's size.
    ASSERT_EQ(registry.codecs().size(), 8u);
    for (const auto& codec : registry.codecs()) {
        SCOPED_TRACE(codec->name());
        // Lookups return a borrowed pointer to the registry's own codec, so identity is compared
        // and not just the format.
        EXPECT_EQ(registry.find(codec->format()), codec.get());
        EXPECT_FALSE(codec->extensions().empty());
        for (const auto& extension : codec->extensions()) {
            // The table itself must be in lower case; the lookups fold the case of what they are
            // given, which the upper-case calls below rely on.
            EXPECT_EQ(extension, NReflection::MString::lower(extension));
            EXPECT_EQ(registry.reader(extension), codec.get()) << extension;
            EXPECT_EQ(registry.reader(upper(extension)), codec.get()) << extension;
            // The folder name has a dot too, so the extension must come from the last part of the
            // path.
            EXPECT_EQ(registry.readerOf("/some/folder.d/picture" + upper(extension)), codec.get())
                << extension;
        }
        // Writing has its own list, which may be shorter than the reading one or empty.
        for (const auto& extension : codec->writtenExtensions()) {
            EXPECT_EQ(registry.writer(extension), codec.get()) << extension;
            EXPECT_EQ(registry.writer(upper(extension)), codec.get()) << extension;
        }
    }
    // What the table lists, as the readers and the writers take it.
    const std::map<std::string, std::pair<ImageFormat, bool>> expected = {
        {".png", {ImageFormat::Png, true}},   {".jpg", {ImageFormat::Jpeg, true}},
        {".jpeg", {ImageFormat::Jpeg, true}}, {".jpe", {ImageFormat::Jpeg, true}},
        {".jfif", {ImageFormat::Jpeg, true}}, {".jif", {ImageFormat::Jpeg, false}},
        {".tif", {ImageFormat::Tiff, true}},  {".tiff", {ImageFormat::Tiff, true}},
        {".exr", {ImageFormat::Exr, false}},  {".bmp", {ImageFormat::Bmp, true}},
        {".ppm", {ImageFormat::Pnm, true}},   {".pgm", {ImageFormat::Pnm, false}},
        {".pbm", {ImageFormat::Pnm, false}},  {".pnm", {ImageFormat::Pnm, false}},
        {".gif", {ImageFormat::Gif, true}},   {".cr2", {ImageFormat::Raw, false}},
        {".crw", {ImageFormat::Raw, false}},  {".dcr", {ImageFormat::Raw, false}},
        {".mrw", {ImageFormat::Raw, false}},  {".nef", {ImageFormat::Raw, false}},
        {".orf", {ImageFormat::Raw, false}},  {".pix", {ImageFormat::Raw, false}},
        {".ptx", {ImageFormat::Raw, false}},  {".raf", {ImageFormat::Raw, false}},
        {".srf", {ImageFormat::Raw, false}},
    };
    // Matching totals, together with the lookups below, rule out an extension in the table that
    // `expected` does not mention.
    std::size_t listed = 0;
    for (const auto& codec : registry.codecs())
        listed += codec->extensions().size();
    EXPECT_EQ(listed, expected.size());
    for (const auto& [extension, entry] : expected) {
        SCOPED_TRACE(extension);
        const ImageCodec* reader = registry.reader(extension);
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->format(), entry.first);
        // The flag says whether the extension can be written. A codec that writes may still refuse
        // some of its names: ".jif" reads as JPEG but has no writer, while ".jpg" has one.
        EXPECT_EQ(registry.writer(extension), entry.second ? reader : nullptr);
    }
    // A match needs the whole extension with its leading dot, so "png" and ".jpgx" find nothing,
    // and neither does an empty text.
    for (const char* unknown : {"", ".", ".webp", ".cimg", ".svg", "png", ".png.", ".jpgx"}) {
        EXPECT_EQ(registry.reader(unknown), nullptr) << unknown;
        EXPECT_EQ(registry.writer(unknown), nullptr) << unknown;
    }
    // The dot belongs to the folder here; the file itself has no extension.
    EXPECT_EQ(registry.readerOf("/folder.png/picture"), nullptr);
}

// An extension belongs to one codec alone, and a codec writes only what it reads back.
TEST(ImageCodecRegistry, TheTableNamesNoExtensionTwice)
{
    // Both sets live across all codecs, so a name repeated within one codec or shared by two makes
    // `insert` report false.
    std::set<std::string> read;
    std::set<std::string> written;
    for (const auto& codec : ImageCodecRegistry::instance().codecs()) {
        SCOPED_TRACE(codec->name());
        for (const auto& extension : codec->extensions())
            EXPECT_TRUE(read.insert(extension).second) << extension << " is named twice";
        // Rebuilt for each codec, because a written extension must be readable by that same codec
        // and not merely by another.
        const std::set<std::string> own(codec->extensions().begin(), codec->extensions().end());
        for (const auto& extension : codec->writtenExtensions()) {
            EXPECT_TRUE(written.insert(extension).second) << extension << " is written twice";
            EXPECT_EQ(own.count(extension), 1u) << extension << " is written but not read";
        }
    }
}

// A file whose extension names one format and whose leading bytes belong to another is refused, before any
// library reads it, by the picture's reader and by the information reader alike.
TEST(ImageCodecRegistry, AFileOfAnotherFormatIsRefusedByItsLeadingBytes)
{
    ScratchFolder folder;
    // Both files are valid pictures, so the disagreement between name and content is the one
    // reason left for refusing them.
    ASSERT_TRUE(writePng(folder / "real.png", 4, 4, 3, gradient(255)));
    ASSERT_TRUE(writeJpeg(folder / "real.jpg", 4, 4, JpegColours::Rgb, gradient(255)));
    const std::string png = readBytes(folder / "real.png");
    const std::string jpeg = readBytes(folder / "real.jpg");
    // The byte strings are held by reference and must outlive this array. JPEG bytes stand under
    // the PNG name and PNG bytes under the others; the upper-case ".NEF" also takes the refusal
    // through case folding.
    const struct
    {
        const char* name;
        const std::string& bytes;
        const char* reason;
    } cases[] = {
        {"named.png", jpeg, "is not a PNG file"},       {"named.jpg", png, "is not a JPEG file"},
        {"named.jif", png, "is not a JPEG file"},       {"named.tif", png, "is not a TIFF file"},
        {"named.exr", png, "is not an OpenEXR file"},   {"named.bmp", png, "is not a BMP file"},
        {"named.pgm", png, "is not a PNM file"},        {"named.gif", png, "is not a GIF file"},
        {"named.NEF", png, "is not a camera raw file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.name;
        ASSERT_TRUE(writeBytes(path, c.bytes));
        // The whole message is compared, quoted path included, so a change of wording in a codec
        // has to be repeated here.
        const std::string message = "\"" + path + "\" " + c.reason;
        auto image = MImage::Create();
        EXPECT_FALSE(image->load(path, 0));
        EXPECT_EQ(image->messages().firstError(), message);
        // The reduced load must make the same check as the full one and leave the same first
        // error.
        EXPECT_FALSE(image->loadReduced(path, 4));
        EXPECT_EQ(image->messages().firstError(), message);
        NCore::MessageLog log;
        // The information reader has no object to keep messages in when it fails, so it returns
        // null and puts the reason in the caller's log.
        EXPECT_EQ(MImageInfo::Create(path, &log), nullptr);
        EXPECT_EQ(log.firstError(), message);
    }
    // An extension that names no format is refused as such.
    const std::string unknown = folder / "picture.webp";
    // The content is a valid PNG, yet it is refused: leading bytes are not used to guess a format
    // when the extension is unknown.
    ASSERT_TRUE(writeBytes(unknown, png));
    auto image = MImage::Create();
    EXPECT_FALSE(image->load(unknown, 0));
    EXPECT_EQ(image->messages().firstError(), "\"" + unknown + "\" is of a format that cannot be read");
    NCore::MessageLog log;
    EXPECT_EQ(MImageInfo::Create(unknown, &log), nullptr);
    EXPECT_EQ(log.firstError(), "\"" + unknown + "\" is of a format that cannot be read");
}

// A file of each format is found by every extension of its codec, in either letter case, and its leading
// bytes are its codec's signature and no other's (but TIFF's and camera raw's, which share theirs); the
// picture and its information are read through the codec the registry gives.
TEST(ImageCodecRegistry, EveryFormatIsFoundByItsExtensionsAndItsSignature)
{
    ScratchFolder folder;
    // The order matters: the writers below and the case table refer to these paths by index.
    const std::string sources[] = {folder / "source.png", folder / "source.jpg", folder / "source.tif",
                                   folder / "source.exr", folder / "source.bmp", folder / "source.ppm",
                                   folder / "source.gif", folder / "source.dng"};
    ASSERT_TRUE(writePng(sources[0], 6, 4, 3, gradient(255)));
    ASSERT_TRUE(writeJpeg(sources[1], 6, 4, JpegColours::Rgb, gradient(255)));
    ASSERT_TRUE(writeTiff(sources[2], 6, 4, 3, gradient(255)));
    ASSERT_TRUE(writeExr(sources[3], 6, 4, 3, gradient(255)));
    {
        // The BMP and PPM files are made by the library's own writers from the PNG, which
        // therefore has to be written before this block.
        auto picture = MImage::Create();
        ASSERT_TRUE(picture->load(sources[0], 0));
        ASSERT_TRUE(picture->save(sources[4], Bits8)) << picture->messages().firstError();
        ASSERT_TRUE(picture->save(sources[5], Bits8)) << picture->messages().firstError();
    }
    GifFrame frame;
    frame.width = 6;
    frame.height = 4;
    // One index for each of the 6 * 4 = 24 pixels, all pointing at the second palette entry,
    // white.
    frame.indexes.assign(24, 1);
    ASSERT_TRUE(writeGif(sources[6], 6, 4, 0, {0, 0, 0, 255, 255, 255}, {frame}));
    DngOptions dng;
    ASSERT_TRUE(writeDng(sources[7], dng));
    // A width of 0 means that the size is not checked against a fixed number, as for the camera
    // raw file.
    const struct
    {
        ImageFormat format;
        const std::string& source;
        uint64_t width;
        uint64_t height;
    } cases[] = {
        {ImageFormat::Png, sources[0], 6, 4},  {ImageFormat::Jpeg, sources[1], 6, 4},
        {ImageFormat::Tiff, sources[2], 6, 4}, {ImageFormat::Exr, sources[3], 6, 4},
        {ImageFormat::Bmp, sources[4], 6, 4},  {ImageFormat::Pnm, sources[5], 6, 4},
        {ImageFormat::Gif, sources[6], 6, 4},  {ImageFormat::Raw, sources[7], 0, 0},
    };
    const ImageCodecRegistry& registry = ImageCodecRegistry::instance();
    // Makes sure that no codec is left without a sample file.
    ASSERT_EQ(std::size(cases), registry.codecs().size());
    for (const auto& c : cases) {
        const ImageCodec* codec = registry.find(c.format);
        ASSERT_TRUE(codec);
        SCOPED_TRACE(codec->name());
        const std::string bytes = readBytes(c.source);
        // The signature checks below are told that 16 bytes are available, so a shorter file would
        // be read past its end.
        ASSERT_GE(bytes.size(), 16u);
        const auto* leading = reinterpret_cast<const unsigned char*>(bytes.data());
        for (const auto& other : registry.codecs()) {
            // A DNG file is a TIFF file, and a TIFF file may be a camera's.
            const std::set<ImageFormat> pair{other->format(), c.format};
            // Comparing sets ignores the order, so a TIFF codec looking at a raw file and a raw
            // codec looking at a TIFF file are both allowed. When both formats are equal the set
            // has one element and this is false, leaving the pointer comparison to decide.
            const bool tiffInside = pair == std::set<ImageFormat>{ImageFormat::Tiff, ImageFormat::Raw};
            EXPECT_EQ(other->hasSignature(leading, 16), other.get() == codec || tiffInside) << other->name();
        }
        for (const auto& extension : codec->extensions()) {
            for (const std::string& spelled : {extension, upper(extension)}) {
                SCOPED_TRACE(spelled);
                // The same bytes are stored under each name of the codec, so the DNG content is
                // read as ".cr2", ".nef" and the rest; ".dng" itself is not in the table.
                const std::string path = folder / ("picture" + spelled);
                ASSERT_TRUE(writeBytes(path, bytes));
                EXPECT_EQ(registry.readerOf(path), codec);
                NCore::MessageLog log;
                const auto info = MImageInfo::Create(path, &log);
                ASSERT_TRUE(info) << log.firstError();
                auto image = MImage::Create();
                ASSERT_TRUE(image->load(path, 0)) << image->messages().firstError();
                // The information reader and the decoder must agree on the size, which also covers
                // the raw file that has no fixed size in its case.
                EXPECT_EQ(info->getWidthValue(), image->getWidth());
                EXPECT_EQ(info->getHeightValue(), image->getHeight());
                if (c.width) {
                    EXPECT_EQ(image->getWidth(), c.width);
                    EXPECT_EQ(image->getHeight(), c.height);
                }
            }
        }
    }
}
