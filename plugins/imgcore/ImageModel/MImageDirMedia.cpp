/*
 * Serves the picture files of one folder as frames and writes frames back over those files. A
 * request for a frame opens the media if it is closed, which lists and filters the folder; the
 * frame number is then a position in that list, and the file there is decoded or has its header
 * read. m_lock guards opening, listing, closing, writing and the log, while m_sizeLock guards just
 * the kept sizes. As m_lock is not recursive, code that holds it must call the methods ending in
 * Locked, not the public ones that take it.
 */
#include "ImageModel/MImageDirMedia.h"

#include "Core/File.h"
#include "ImageModel/ImageFileDepth.h"
#include "ImageModel/MImageFileMedia.h"
#include "Media/MImageInfo.h"
#include "Media/MMediaFactory.h"
#include "Media/UnreadFiles.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace NImage {

using namespace NReflection;
using NMedia::MImage;

ZAVREK_DEFINE_CLASS(MImageDirMedia, "MImageMedia", MImageDirMedia_FIELDS,
                    type->setDecoration(Attribute::InfoLabel,
                                        MString::Create(std::string("Image Directory")));
                    type->setDecoration(Attribute::CustomOutputExtensions, MString::Create(std::string()));
                    type->setDecoration(Attribute::CustomInputExtensions, MString::Create(std::string()));
                    type->setDecoration(Attribute::UIIcon,
                                        MString::Create(std::string(":/icons/image/image.png")));)

namespace {

// A null list gives an empty set, and null items are skipped. Lookups must lower their key in the
// same way, so that "A.JPG" and "a.jpg" are treated alike.
std::set<std::string> lowerExtensions(const std::shared_ptr<MStringVector>& list)
{
    std::set<std::string> extensions;
    for (uint64_t i = 0; list && i < list->getItemCount(); ++i)
        if (const auto item = list->getItem(i))
            extensions.insert(MString::lower(item->getValue()));
    return extensions;
}

} // namespace

bool MImageDirMedia::initialize()
{
    MImageMedia::initialize();
    setIsOpen(false);
    keepImageFiles(MStringVector::Create());
    return true;
}

const std::set<std::string>& MImageDirMedia::getImageFileExtensions()
{
    // The factory is asked at the first call and the set then stays as it is, so an extension
    // registered later is not seen. The language guards the initialization of a static local, so
    // several threads may make that first call at once.
    static const std::set<std::string> extensions = lowerExtensions(
        NMedia::MMediaFactory::Singleton()->getInputMediaFileExtensions(MImageFileMedia::Class()));
    return extensions;
}

// A set of its own, since a format may have a reader and no writer: such a file is listed as a
// frame, but setFrame refuses to replace it.
const std::set<std::string>& MImageDirMedia::getWritableExtensions()
{
    static const std::set<std::string> extensions = lowerExtensions(
        NMedia::MMediaFactory::Singleton()->getOutputMediaFileExtensions(MImageFileMedia::Class()));
    return extensions;
}

// Replaces the whole vector instead of changing the stored one, so a thread that has already
// fetched the old list can go on reading it. shared_from_this() needs an object already held by a
// shared pointer, so this cannot run from a constructor.
void MImageDirMedia::keepImageFiles(const std::shared_ptr<MStringVector>& files)
{
    files->setIsSerializable(false);
    getPrivateMImageDirMedia()->ImageFiles.store(files);
    files->setOwner(shared_from_this());
}

// The caller holds m_lock. A failed listing is tried again at each frame request, so a text
// already in the log is not added twice.
void MImageDirMedia::report(const std::string& text)
{
    for (const auto& message : m_log.all())
        if (message.text == text)
            return;
    m_log.addWarning(text);
}

NCore::MessageLog MImageDirMedia::messages() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_log;
}

bool MImageDirMedia::scanImageFiles()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return scanLocked();
}

bool MImageDirMedia::scanLocked()
{
    // A list with names is kept without a look at the folder: new files, another pattern or
    // another sort order count only after the list has been emptied, as close() does.
    if (const auto files = getImageFiles())
        if (files->getItemCount() > 0)
            return true;
    const std::string folder = getAbsolutePath();
    const std::string pattern = getFilePatternValue();
    // Checked before the folder is listed, so an overlong pattern is not handed to the matcher:
    // 1024 characters pass, 1025 do not.
    if (pattern.size() > MaximumPatternLength) {
        report("The file pattern of \"" + folder + "\" is longer than " +
               std::to_string(MaximumPatternLength) + " characters; no file matches it");
        return false;
    }
    // Pairs compare by time first and name second: (5, "b"), (5, "a"), (3, "c") sort to c, a, b.
    // Without sorting by time each entry gets time 0 and the order of the name listing is kept.
    std::vector<std::pair<int64_t, std::string>> listed;
    bool read = false;
    if (getSortByTimeValue()) {
        NCore::File::FilesByTime byTime;
        read = NCore::File::getFilesByTime(folder, byTime, false, pattern);
        for (auto& entry : byTime)
            listed.emplace_back(entry.first, std::move(entry.second));
        // The listing order of files of the same time is the file system's: names settle it.
        std::sort(listed.begin(), listed.end());
    } else {
        NCore::File::FilesByName byName;
        read = NCore::File::getFilesByName(folder, byName, false, pattern);
        for (auto& entry : byName)
            listed.emplace_back(0, std::move(entry.second));
    }
    if (!read && !pattern.empty() && NCore::File::isDirectory(folder))
        report("The file pattern \"" + pattern + "\" of \"" + folder +
               "\" is not a valid pattern; no file matches it");
    const auto& extensions = getImageFileExtensions();
    auto files = MStringVector::Create();
    // Files of other types are dropped before positions are given out: of a.png, notes.txt and
    // b.png, where .png is a known extension and .txt is not, b.png is frame 1.
    for (const auto& entry : listed)
        if (extensions.count(MString::lower(NCore::File::getExtension(entry.second))))
            files->addItem(MString::Create(entry.second));
    // The stored list is left empty here, so the next call lists the folder again and finds
    // pictures added in the meantime.
    if (files->getItemCount() == 0)
        return false;
    keepImageFiles(files);
    return true;
}

bool MImageDirMedia::getImageFilePath(uint64_t frame, std::string& path)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return imageFilePathLocked(frame, path);
}

bool MImageDirMedia::imageFilePathLocked(uint64_t frame, std::string& path)
{
    if (!scanLocked())
        return false;
    const auto files = getImageFiles();
    const auto name = files ? files->getItem(frame) : nullptr;
    if (!name)
        return false;
    // A file deleted since the listing keeps its position: with a, b and c listed and b gone,
    // frame 1 fails and frame 2 is still c. The caller's path is changed only on success.
    const std::string resolved = NCore::File::absolutePath(getAbsolutePath(), name->getValue());
    if (resolved.empty() || !NCore::File::exists(resolved))
        return false;
    path = resolved;
    return true;
}

bool MImageDirMedia::open(NMedia::Media_OpenType type)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return openLocked(type);
}

bool MImageDirMedia::openLocked(NMedia::Media_OpenType type)
{
    // An open media keeps its open type, whatever type is asked for now. One opened for reading by
    // a frame request has to be closed before open() can make it writable, and a frame request
    // does not turn a writable one back to reading.
    if (getIsOpen())
        return true;
    setOpenType(type);
    if (!getPath() || !NCore::File::isDirectory(getAbsolutePath())) {
        setIsOpen(false);
        return false;
    }
    if (!scanLocked())
        return false;
    setIsOpen(true);
    return true;
}

bool MImageDirMedia::close()
{
    std::lock_guard<std::mutex> lock(m_lock);
    keepImageFiles(MStringVector::Create());
    setIsOpen(false);
    return true;
}

bool MImageDirMedia::loadInfo(NCore::MessageLog* log)
{
    const std::string folder = getAbsolutePath();
    std::string path;
    // Lists the folder if that is still to be done, without opening the media. The lock is
    // released again on return, so the headers below are read without holding it.
    if (!getImageFilePath(0, path)) {
        NCore::reportError(log, NCore::File::isDirectory(folder)
                                    ? "\"" + folder + "\" holds no picture that can be read"
                                    : "\"" + folder + "\" is no folder");
        return false;
    }
    // The information is that of the first picture that can be read: a damaged one before it is an empty
    // frame, as one after it is.
    const auto files = getImageFiles();
    const uint64_t count = files ? files->getItemCount() : 0;
    NMedia::UnreadFiles unread;
    NMedia::MImageInfo::Shared info;
    // With a damaged, b and c good, a call without a log reads a and b and stops with b's
    // information. With a log it reads c too and warns of one picture.
    for (uint64_t frame = 0; frame < count; ++frame) {
        NCore::MessageLog why;
        // On failure path still holds the previous file's path, so the message is built from the
        // listed name.
        if (!getImageFilePath(frame, path)) {
            const auto name = files->getItem(frame);
            unread.add("\"" + NCore::File::absolutePath(folder, name ? name->getValue() : std::string()) +
                       "\" is missing");
            continue;
        }
        const auto read = NMedia::MImageInfo::Create(path, &why);
        if (!read) {
            unread.add(path, why);
        } else {
            if (!info)
                info = read;
            // Read in part (a picture cut short): its frame shows what is left, and the user hears why.
            if (log)
                for (const auto& warning : why.texts(NCore::MessageLog::Severity::Warning))
                    log->addWarning(warning);
        }
        // Without a log nobody asks about the others: the first picture is enough.
        if (info && !log)
            break;
    }
    if (!info) {
        NCore::reportError(log, unread.text("No picture of the folder \"" + folder + "\" can be read"));
        return false;
    }
    // The record is stored outside the lock: whoever hears of the change may ask the media for frames.
    setImageInfo(info);
    if (log && !unread.empty()) {
        const bool one = unread.count() == 1;
        log->addWarning(unread.text(std::to_string(unread.count()) + (one ? " picture" : " pictures") +
                                    " of the folder \"" + folder + "\" cannot be read; " +
                                    (one ? "its frame stays" : "their frames stay") + " empty"));
    }
    return true;
}

uint64_t MImageDirMedia::getFrameCount(uint64_t channel) const
{
    if (channel != 0)
        return 0;
    (void)const_cast<MImageDirMedia*>(this)->open(NMedia::Media_OpenRead);
    const auto files = getImageFiles();
    return files ? files->getItemCount() : 0;
}

bool MImageDirMedia::hasFrame(uint64_t channel, uint64_t frame) const
{
    return frame < getFrameCount(channel);
}

// The scale is ignored here and in getFrameSize, so the two agree: a file of 4000 x 3000 asked for
// at 0.5 is still reported as 4000 x 3000.
MObject::Shared MImageDirMedia::getFrame(uint64_t channel, uint64_t frame, float) const
{
    return getReducedFrame(channel, frame, 1);
}

// Takes m_lock through open(), which is why setFrame, already holding it, uses imageFilePathLocked
// instead.
std::string MImageDirMedia::framePath(uint64_t frame) const
{
    (void)const_cast<MImageDirMedia*>(this)->open(NMedia::Media_OpenRead);
    const std::string folder = getAbsolutePath();
    if (folder.empty())
        return std::string();
    const auto files = getImageFiles();
    const auto name = files ? files->getItem(frame) : nullptr;
    if (!name)
        return std::string();
    const std::string path = NCore::File::absolutePath(folder, name->getValue());
    return path.empty() || !NCore::File::exists(path) ? std::string() : path;
}

MObject::Shared MImageDirMedia::getReducedFrame(uint64_t, uint64_t frame, unsigned reduction) const
{
    const std::string path = framePath(frame);
    if (path.empty())
        return nullptr;
    auto image = MImage::Create();
    if (!image->loadReduced(path, reduction))
        return nullptr;
    return image;
}

bool MImageDirMedia::getFrameInto(uint64_t, uint64_t frame, MImage& target, bool& into,
                                  MObject::Shared& other) const
{
    // Set before the first return, so the caller can rely on it even when the frame has no file.
    into = false;
    const std::string path = framePath(frame);
    if (path.empty())
        return false;
    // A reference to an MObject pointer cannot bind to an MImage pointer, hence the local one that
    // is handed over afterwards.
    MImage::Shared read;
    const bool done = target.loadInto(path, 0, into, read);
    other = read;
    return done;
}

bool MImageDirMedia::getFrameSize(uint64_t, uint64_t frame, float, uint64_t& width, uint64_t& height) const
{
    width = height = 0;
    const std::string path = framePath(frame);
    if (path.empty())
        return false;
    // Every frame of a canvas asks, and so does every placement of its layers: a header is read again
    // only once its file has changed.
    const std::string stamp = NCore::File::contentStamp(path);
    {
        std::lock_guard<std::mutex> lock(m_sizeLock);
        const auto known = m_frameSizes.find(path);
        // A file without a stamp cannot be shown to be unchanged, so its header is read each time.
        if (known != m_frameSizes.end() && !stamp.empty() && known->second.stamp == stamp) {
            width = known->second.width;
            height = known->second.height;
            return true;
        }
    }
    // The header is read without the lock, so other threads can look up sizes meanwhile. The stamp
    // was taken before this read: if the file is replaced in between, the entry carries the old
    // stamp, fails the next comparison and is read again.
    const auto info = NMedia::MImageInfo::Create(path);
    if (!info || info->getWidthValue() == 0 || info->getHeightValue() == 0)
        return false;
    width = info->getWidthValue();
    height = info->getHeightValue();
    std::lock_guard<std::mutex> lock(m_sizeLock);
    // The map is emptied as a whole when full: after 100000 entries the next one stored is alone
    // in it.
    if (m_frameSizes.size() >= MaximumKeptSizes)
        m_frameSizes.clear();
    m_frameSizes[path] = KeptSize{stamp, width, height};
    return true;
}

// m_lock is held until the file is written, so opening, closing and frame requests wait for it.
bool MImageDirMedia::setFrame(uint64_t, uint64_t frame, const MObject::Shared& object)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The user's files are written only by a caller that opened the media for writing itself.
    if (!getIsOpen() || getOpenType() != NMedia::Media_OpenWrite)
        return false;
    const auto type = object ? object->getType() : nullptr;
    const auto image = MImage::Cast(object);
    if (!type || !type->is(MImage::Class()) || !image)
        return false;
    std::string path;
    if (!imageFilePathLocked(frame, path))
        return false;
    if (!getWritableExtensions().count(MString::lower(NCore::File::getExtension(path)))) {
        report("\"" + path + "\" is of a format that cannot be written; it is left as it is");
        return false;
    }
    // The sample width is taken from the old file's header, so it has to be read before the save
    // replaces that file: a 16-bit PNG is written with 16 bits again.
    if (!image->save(path, ImageFileDepth::of(path))) {
        report(image->messages().firstError());
        return false;
    }
    return true;
}

} // namespace NImage
