#include "Media/FrameLevels.h"

#include "Core/File.h"
#include "Media/Codecs/DecodedImage.h"
#include "Media/CompactFrame.h"
#include "Media/FrameBudget.h"
#include "Media/FrameHandOver.h"
#include "Media/FrameLevels_p.h"
#include "Media/MMedia.h"
#include "Media/PictureScaling.h"
#include "Media/Toolkit/ImageToolkit.h"
#include "Media/WholeFrameSamples.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <limits>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <time.h>

namespace NMedia {

FrameLevels::Registry& FrameLevels::registry()
{
    // Never destroyed: media objects may be released while the program ends.
    static auto* made = new Registry();
    return *made;
}

uint64_t FrameLevels::Item::floatBytes(const MImage::Shared& image)
{
    return image ? image->getWidth() * image->getHeight() * std::max<uint64_t>(image->getDepth(), 1) *
                       image->getSpectrum() * sizeof(float)
                 : 0;
}

uint64_t FrameLevels::Item::bytes() const
{
    return floatBytes(image) + (packed ? packed->bytes() : 0);
}

uint64_t FrameLevels::Item::shareBytes() const
{
    return image ? floatBytes(image) : bytes();
}

uint64_t FrameLevels::Item::pixels() const
{
    if (image)
        return image->getWidth() * image->getHeight();
    return packed ? packed->getWidth() * packed->getHeight() : 0;
}

namespace {

// The decoder reduces by 2, 4 or 8 at most.
constexpr unsigned decoderHalvings = 3;

bool hasPixels(const MImage::Shared& image)
{
    return image && image->getImage() && image->getWidth() > 0 && image->getHeight() > 0 &&
           image->getSpectrum() > 0;
}

// The halvings that keep at least `scale` of any side: a side of s halved k times is at least s / 2^k.
unsigned halvingsForScale(double scale)
{
    unsigned halvings = 0;
    while (halvings < 30 && std::ldexp(1.0, -static_cast<int>(halvings + 1)) >= scale)
        ++halvings;
    return halvings;
}

uint32_t scaledSide(uint32_t side, double scale)
{
    const double value = std::trunc(static_cast<double>(side) * scale);
    if (!(value >= 1.0))
        return 0;
    return value < 4294967295.0 ? static_cast<uint32_t>(value) : 0;
}

MImage::Shared adopted(ToolkitImage* pixels)
{
    void* image = pixels;
    return MImage::Create(image);
}

// The picture asked for, resampled from the level being decoded while the decoder's rows arrive: on a
// thread of its own, band by band on the program's pool, each band once the rows it reads are stored, so that
// little of the resampling is left when the last row comes. The reader's calls decide whether it pays: only
// where the picture is made from that level by a resampling (not by halvings beyond the decoder's), and only
// once the reader says the rows come from the top.
class ResampledWhileDecoded : public RowWatch
{
    // While the decoder runs, a few threads keep up with it and leave it the processors it needs.
    static constexpr int alongsideThreads = 4;

public:
    ResampledWhileDecoded(double scale, unsigned halvings) : m_scale(scale), m_halvings(halvings) {}
    ~ResampledWhileDecoded() override { stop(); }
    ResampledWhileDecoded(const ResampledWhileDecoded&) = delete;
    ResampledWhileDecoded& operator=(const ResampledWhileDecoded&) = delete;

    void started(const ToolkitImage& image, uint64_t wholeWidth, uint64_t wholeHeight) override
    {
        const auto levelWidth = static_cast<uint32_t>(image.width());
        const auto levelHeight = static_cast<uint32_t>(image.height());
        if (wholeWidth > UINT32_MAX || wholeHeight > UINT32_MAX || image.depth() != 1 ||
            PictureScaling::halvedSide(wholeWidth, m_halvings) != levelWidth ||
            PictureScaling::halvedSide(wholeHeight, m_halvings) != levelHeight)
            return;
        const uint32_t width = scaledSide(static_cast<uint32_t>(wholeWidth), m_scale);
        const uint32_t height = scaledSide(static_cast<uint32_t>(wholeHeight), m_scale);
        if (width == 0 || height == 0 || (width == levelWidth && height == levelHeight) ||
            FrameLevels::halvingsFor(wholeWidth, wholeHeight, width, height) != m_halvings)
            return;
        try {
            m_stored.assign(levelHeight, 0);
            m_resampling = std::make_unique<PictureScaling::Resampling>(image, width, height);
            m_source = &image;
            // About eight steps over the picture: few passes of the pool, little left for the end.
            m_step = std::max<uint32_t>(1, levelHeight / 8);
            m_wanted = m_step;
            m_thread = std::thread([this] { run(); });
        } catch (const std::exception&) {
            m_resampling.reset();
            m_source = nullptr;
        }
    }

    void rowStored(uint32_t y) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_source || y >= m_stored.size())
            return;
        m_stored[y] = 1;
        while (m_top < m_stored.size() && m_stored[m_top])
            ++m_top;
        if (m_top >= m_wanted)
            m_arrived.notify_one();
    }

    // What was resampled may hold rows the reader writes again: the picture is made from the level instead.
    void startedOver() override
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_failed = true;
        }
        stop();
    }

    void readerDone() override { stop(); }

    // The picture asked for made from `level`, the decoded level whose rows were watched, once the reader is
    // done; null where nothing was resampled along the way or a band failed.
    MImage::Shared finished(const MImage::Shared& level)
    {
        stop();
        if (!m_resampling || m_failed || !level || level->getImage() != m_source)
            return nullptr;
        try {
            m_resampling->upTo(static_cast<uint32_t>(m_source->height()));
            return adopted(m_resampling->take());
        } catch (const std::exception&) {
            return nullptr;
        }
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        while (!m_stopping && !m_failed) {
            m_arrived.wait(lock, [this] { return m_stopping || m_top >= m_wanted; });
            if (m_stopping)
                break;
            const auto top = static_cast<uint32_t>(m_top);
            lock.unlock();
            bool failed = false;
            try {
                m_resampling->upTo(top, alongsideThreads);
            } catch (const std::exception&) {
                failed = true;
            }
            lock.lock();
            m_failed = m_failed || failed;
            m_wanted = static_cast<std::size_t>(top) + m_step;
        }
    }

    // Waits until the thread has left the picture alone.
    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_stopping = true;
        }
        m_arrived.notify_one();
        if (m_thread.joinable())
            m_thread.join();
    }

    const double m_scale;
    const unsigned m_halvings;
    std::unique_ptr<PictureScaling::Resampling> m_resampling;
    const ToolkitImage* m_source = nullptr;
    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_arrived;
    // Per row of the level, whether it is stored; the rows from the top that are.
    std::vector<unsigned char> m_stored;
    std::size_t m_top = 0;
    std::size_t m_wanted = 0;
    uint32_t m_step = 1;
    bool m_stopping = false;
    bool m_failed = false;
};

} // namespace

FrameLevels::FrameLevels()
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.lock);
    r.all.push_back(this);
}

FrameLevels::~FrameLevels()
{
    // Others reach this object only under the lock, so once it is out of the list nobody does; its pictures
    // are freed after the lock is let go.
    FrameHandOver::Frame handed;
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.lock);
    r.all.erase(std::remove(r.all.begin(), r.all.end(), this), r.all.end());
    FrameBudget::remove(*this, m_bytes);
    handed = FrameHandOver::takeBackOf(*this);
}

uint64_t FrameLevels::bytes() const
{
    std::lock_guard<std::mutex> lock(registry().lock);
    return m_bytes;
}

namespace {

std::atomic<bool> readAheadOnOpen{false};
std::atomic<uint64_t> resampledAlongTheDecode{0};

} // namespace

uint64_t FrameLevels::resampledWhileDecoding()
{
    return resampledAlongTheDecode.load();
}

void FrameLevels::setReadAheadOnOpen(bool on)
{
    readAheadOnOpen.store(on);
}

bool FrameLevels::readsAheadOnOpen()
{
    return readAheadOnOpen.load();
}

int64_t FrameLevels::fileVersion(const std::string& path)
{
    if (path.empty() || NCore::File::isForeignPath(path))
        return 0;
    std::error_code error;
    const auto time = std::filesystem::last_write_time(std::filesystem::path(path), error);
    if (error)
        return 0;
    return static_cast<int64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count());
}

int64_t FrameLevels::fileChangeTime(const std::string& path)
{
    struct stat status
    {
    };
    if (path.empty() || NCore::File::isForeignPath(path) || ::stat(path.c_str(), &status) != 0)
        return std::numeric_limits<int64_t>::max();
    return int64_t(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
}

namespace {

// The coarse clock is the one a file's change time is stamped from: a file changed after a decode began
// has a change time at or after that decode's time by it.
int64_t changeClockNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace

std::vector<unsigned> FrameLevels::keptLevels(uint64_t channel, uint64_t frame) const
{
    std::lock_guard<std::mutex> lock(registry().lock);
    std::vector<unsigned> kept;
    if (const Source* source = findSource(channel, frame))
        for (std::size_t k = 0; k < source->levels.size(); ++k)
            if (source->levels[k].held())
                kept.push_back(static_cast<unsigned>(k));
    return kept;
}

unsigned FrameLevels::halvingsFor(uint64_t width, uint64_t height, uint64_t targetWidth,
                                  uint64_t targetHeight)
{
    unsigned halvings = 0;
    while (halvings < 31) {
        const uint64_t w = PictureScaling::halvedSide(width, halvings + 1);
        const uint64_t h = PictureScaling::halvedSide(height, halvings + 1);
        // A picture of one pixel halves no further.
        const bool smaller = w < PictureScaling::halvedSide(width, halvings) ||
                             h < PictureScaling::halvedSide(height, halvings);
        if (w < targetWidth || h < targetHeight || !smaller)
            break;
        ++halvings;
    }
    return halvings;
}

MImage::Shared FrameLevels::scaledFrom(const MImage::Shared& frame, uint32_t width, uint32_t height)
{
    if (!hasPixels(frame) || width == 0 || height == 0)
        return nullptr;
    if (frame->getWidth() == width && frame->getHeight() == height)
        return frame;
    try {
        const unsigned halvings = halvingsFor(frame->getWidth(), frame->getHeight(), width, height);
        std::unique_ptr<ToolkitImage> level;
        const auto* current = static_cast<const ToolkitImage*>(frame->getImage());
        for (unsigned k = 0; k < halvings; ++k) {
            level.reset(PictureScaling::halved(*current));
            current = level.get();
        }
        if (static_cast<uint32_t>(current->width()) == width &&
            static_cast<uint32_t>(current->height()) == height)
            return adopted(level.release());
        return adopted(PictureScaling::resampled(*current, width, height));
    } catch (const std::exception&) {
        return nullptr;
    }
}

FrameLevels::Source* FrameLevels::findSource(uint64_t channel, uint64_t frame) const
{
    for (const auto& source : m_sources)
        if (source->channel == channel && source->frame == frame)
            return source.get();
    return nullptr;
}

FrameLevels::Source* FrameLevels::sourceStill(const Request& request, uint64_t generation) const
{
    Source* source = findSource(request.channel, request.frame);
    return source && source->generation == generation ? source : nullptr;
}

FrameLevels::Source& FrameLevels::sourceOf(uint64_t channel, uint64_t frame, int64_t version)
{
    if (Source* found = findSource(channel, frame)) {
        if (found->version != version) {
            reset(*found);
            found->version = version;
        }
        return *found;
    }
    auto made = std::make_unique<Source>();
    made->channel = channel;
    made->frame = frame;
    made->version = version;
    m_sources.push_back(std::move(made));
    return *m_sources.back();
}

void FrameLevels::reset(Source& source)
{
    for (Item& level : source.levels)
        drop(level);
    for (Sized& sized : source.pictures)
        drop(sized.item);
    source.levels.clear();
    source.pictures.clear();
    source.width = source.height = 0;
    source.fullBytes = 0;
    source.readWhole = false;
    source.wholeReadAt = 0;
    // Whoever decodes or makes for the old version finds the generation changed and keeps nothing.
    source.decoding = false;
    ++source.generation;
    registry().changed.notify_all();
}

void FrameLevels::store(Source& source, Item& item, MImage::Shared image)
{
    item.making = false;
    item.image = std::move(image);
    FrameBudget::add(*this, Item::floatBytes(item.image));
    item.used = ++registry().clock;
    FrameBudget::enforce(*this, source, &item);
}

void FrameLevels::drop(Item& item)
{
    if (!item.held())
        return;
    FrameBudget::remove(*this, item.bytes());
    item.image.reset();
    item.packed.reset();
    item.floatsInUse.reset();
    item.packTried = false;
}

void FrameLevels::pruneEmptyPictures()
{
    for (const auto& source : m_sources)
        source->pictures.remove_if(
            [](const Sized& sized) { return !sized.item.image && !sized.item.making; });
}

void FrameLevels::letGoOfLargerLevels()
{
    Registry& r = registry();
    std::vector<FrameHandOver::Frame> freed;
    std::lock_guard<std::mutex> lock(r.lock);
    // The frame at its own size of the frame asked for last of all, which the export is likely to compose
    // first, goes to the export (FrameHandOver) instead of nowhere.
    FrameLevels* handedOwner = nullptr;
    FrameHandOver::Frame handed;
    uint64_t handedUse = 0;
    freed.push_back(FrameHandOver::handOver(FrameHandOver::Frame()));
    for (FrameLevels* owner : r.all) {
        for (const auto& source : owner->m_sources) {
            const Item* last = nullptr;
            uint64_t lastUse = 0;
            const auto consider = [&](const Item& item) {
                if (item.held() && item.used >= lastUse) {
                    last = &item;
                    lastUse = item.used;
                }
            };
            for (const Item& level : source->levels)
                consider(level);
            for (const Sized& sized : source->pictures)
                consider(sized.item);
            if (!last)
                continue;
            const uint64_t shown = last->pixels();
            // Of a file read only whole, the halved levels stay (a third of the frame at most): a view
            // asking for another size meanwhile, as a canvas does after an edit, would otherwise decode
            // the whole frame beside the export's own decode of it.
            MImage::Shared whole;
            std::shared_ptr<const CompactFrame> wholePacked;
            for (std::size_t k = 0; k < source->levels.size(); ++k) {
                Item& level = source->levels[k];
                if (!level.held() || level.making || (k > 0 && source->readWhole) || level.pixels() <= shown)
                    continue;
                if (k == 0) {
                    whole = level.image;
                    wholePacked = level.packed;
                }
                owner->drop(level);
            }
            if (lastUse >= handedUse) {
                handedUse = lastUse;
                handedOwner = whole || wholePacked ? owner : nullptr;
                freed.push_back(std::move(handed));
                handed = {owner,
                          source->channel,
                          source->frame,
                          source->version,
                          source->wholeReadAt,
                          std::move(whole),
                          std::move(wholePacked)};
            }
        }
        owner->pruneEmptyPictures();
    }
    if (handedOwner)
        freed.push_back(FrameHandOver::handOver(std::move(handed)));
}

// Each step below runs with the lock held, lets it go while it works and takes it again. Work begun for a
// version of the frame that was replaced meanwhile is thrown away; the caller then looks again.

FrameLevels::Outcome FrameLevels::resampleLevel(std::unique_lock<std::mutex>& lock, const Request& request,
                                                const MImage::Shared& from, uint32_t width, uint32_t height,
                                                MImage::Shared& result)
{
    Source* source = findSource(request.channel, request.frame);
    const uint64_t generation = source->generation;
    source->pictures.push_back(Sized{width, height, Item::beingMade()});
    const MImage::Shared made = registry().madeUnlocked(lock, [&] {
        return adopted(
            PictureScaling::resampled(*static_cast<const ToolkitImage*>(from->getImage()), width, height));
    });
    source = sourceStill(request, generation);
    if (!source)
        return Outcome::Again;
    const auto mine = std::find_if(source->pictures.begin(), source->pictures.end(), [&](const Sized& sized) {
        return sized.width == width && sized.height == height && sized.item.making;
    });
    if (!made) {
        if (mine != source->pictures.end())
            source->pictures.erase(mine);
        return Outcome::Failed;
    }
    result = made;
    if (mine != source->pictures.end())
        store(*source, mine->item, made);
    return Outcome::Done;
}

FrameLevels::Outcome FrameLevels::halveLevel(std::unique_lock<std::mutex>& lock, const Request& request,
                                             std::size_t above)
{
    Source* source = findSource(request.channel, request.frame);
    const uint64_t generation = source->generation;
    const MImage::Shared from = source->levels[above].floats();
    const std::shared_ptr<const CompactFrame> packed = source->levels[above].packed;
    source->levels[above].used = ++registry().clock;
    source->levels[above + 1].making = true;
    const MImage::Shared made = registry().madeUnlocked(lock, [&] {
        // Level 0 held in its samples alone is halved from its rows, its floats never made whole for it.
        if (!from && packed->getDepth() == 1)
            return adopted(PictureScaling::halved(*packed));
        const MImage::Shared floats = from ? from : packed->expand();
        return floats ? adopted(PictureScaling::halved(*static_cast<const ToolkitImage*>(floats->getImage())))
                      : MImage::Shared();
    });
    source = sourceStill(request, generation);
    if (!source)
        return Outcome::Again;
    if (!made) {
        source->levels[above + 1].making = false;
        return Outcome::Failed;
    }
    store(*source, source->levels[above + 1], made);
    return Outcome::Again;
}

FrameLevels::Outcome FrameLevels::decodeLevel(std::unique_lock<std::mutex>& lock, const MMedia& media,
                                              const Request& request, unsigned halvings)
{
    Source* source = findSource(request.channel, request.frame);
    const uint64_t generation = source->generation;
    const unsigned decodedHalvings = std::min(halvings, decoderHalvings);
    const unsigned reduction = 1u << decodedHalvings;
    source->decoding = true;
    const int64_t began = changeClockNow();
    ResampledWhileDecoded watch(request.scale, decodedHalvings);
    MImage::Shared sized;
    const MImage::Shared decoded = registry().madeUnlocked(lock, [&] {
        // A level at the file's own size is resampled once it is whole.
        auto read = MImage::Cast(media.getReducedFrameWatched(request.channel, request.frame, reduction,
                                                              reduction > 1 ? &watch : nullptr));
        sized = watch.finished(read);
        return read;
    });
    source = sourceStill(request, generation);
    if (!source)
        return Outcome::Again;
    source->decoding = false;
    if (!hasPixels(decoded))
        return Outcome::Failed;
    // A reduced decode knows the frame's own size; it stands at the level whose size it has.
    uint64_t fullWidth = decoded->getWidth();
    uint64_t fullHeight = decoded->getHeight();
    unsigned level = 0;
    if (decoded->getUnscaledWidth() > fullWidth && decoded->getUnscaledHeight() >= fullHeight)
        for (unsigned k = 1; k <= decoderHalvings; ++k)
            if (PictureScaling::halvedSide(decoded->getUnscaledWidth(), k) == decoded->getWidth() &&
                PictureScaling::halvedSide(decoded->getUnscaledHeight(), k) == decoded->getHeight()) {
                fullWidth = decoded->getUnscaledWidth();
                fullHeight = decoded->getUnscaledHeight();
                level = k;
                break;
            }
    if (fullWidth > UINT32_MAX || fullHeight > UINT32_MAX)
        return Outcome::Failed;
    if (source->width != 0 && (source->width != fullWidth || source->height != fullHeight)) {
        // Another picture under the same version: what was kept belongs to the old one.
        reset(*source);
        source->version = request.version;
    }
    source->width = static_cast<uint32_t>(fullWidth);
    source->height = static_cast<uint32_t>(fullHeight);
    source->fullBytes = fullWidth * fullHeight * std::max<uint64_t>(decoded->getDepth(), 1) *
                        decoded->getSpectrum() * sizeof(float);
    source->readWhole = source->readWhole || (level == 0 && (decodedHalvings > 0 || request.wholeOnly));
    if (source->levels.size() <= level)
        source->levels.resize(level + 1);
    store(*source, source->levels[level], decoded);
    if (level == 0)
        source->wholeReadAt = began;
    if (sized && level == decodedHalvings) {
        const auto width = static_cast<uint32_t>(sized->getWidth());
        const auto height = static_cast<uint32_t>(sized->getHeight());
        const bool known = std::any_of(source->pictures.begin(), source->pictures.end(), [&](const Sized& s) {
            return s.width == width && s.height == height;
        });
        if (!known) {
            source->pictures.push_back(Sized{width, height, Item::beingMade()});
            store(*source, source->pictures.back().item, sized);
            resampledAlongTheDecode.fetch_add(1);
        }
    }
    return Outcome::Again;
}

MImage::Shared FrameLevels::frameIfKept(const Request& request, int64_t changedAt)
{
    Registry& r = registry();
    std::unique_lock<std::mutex> lock(r.lock);
    for (;;) {
        Source* source = findSource(request.channel, request.frame);
        if (!source || source->version != request.version)
            return nullptr;
        Item* whole = source->levels.empty() ? nullptr : &source->levels[0];
        // Not counted as a use: what a canvas shows is what it asked for last (letGoOfLargerLevels).
        if (whole && whole->held()) {
            if (!(changedAt < source->wholeReadAt))
                return nullptr;
            if (auto floats = whole->floats())
                return floats;
            const auto packed = whole->packed;
            lock.unlock();
            return packed->expand();
        }
        // A decode under way may give the frame at its own size; one that gives a reduction does not.
        if (!source->decoding && !(whole && whole->making))
            return nullptr;
        r.changed.wait(lock);
    }
}

std::shared_ptr<const CompactFrame> FrameLevels::samplesIfKept(const Request& request)
{
    Registry& r = registry();
    std::unique_lock<std::mutex> lock(r.lock);
    for (;;) {
        const Source* source = findSource(request.channel, request.frame);
        if (!source || source->version != request.version || source->levels.empty())
            return nullptr;
        const Item& whole = source->levels[0];
        // Being packed, the floats are the samples soon.
        if (whole.making && whole.packing) {
            r.changed.wait(lock);
            continue;
        }
        return whole.packed && !whole.floats() ? whole.packed : nullptr;
    }
}

MImage::Shared FrameLevels::frameInPassing(const MMedia& media, const Request& request, uint64_t& stamp)
{
    stamp = 0;
    if (auto kept = frameIfKept(request))
        return kept;
    Request whole = request;
    whole.scale = 1.0;
    // The use that gave it, read as it is given: another caller's use of it after (a canvas halving it)
    // is what keeps it.
    return pictureUsed(media, whole, &stamp);
}

void FrameLevels::letGoOfPassing(const Request& request, uint64_t stamp)
{
    MImage::Shared freed;
    Registry& r = registry();
    std::unique_lock<std::mutex> lock(r.lock);
    Source* source = findSource(request.channel, request.frame);
    if (!source || source->version != request.version || source->levels.empty())
        return;
    Item& whole = source->levels[0];
    // Still read by another (a second thumbnail, which found it kept), the frame is not let go of: the
    // canvas asking for it next would decode it again beside the floats that reader holds.
    if (stamp == 0 || whole.used != stamp || (whole.image && whole.image.use_count() > 1)) {
        // Kept for another (the canvas, which asked for a smaller picture since its last use of the frame
        // at its own size): once read by nobody else, the floats go into their samples now rather than at
        // the canvas's next picture.
        if (source->smallerServed > whole.used)
            WholeFrameSamples::pack(*this, lock, request);
        return;
    }
    freed = whole.image;
    drop(whole);
    pruneEmptyPictures();
}

MImage::Shared FrameLevels::picture(const MMedia& media, const Request& request)
{
    return pictureUsed(media, request, nullptr);
}

MImage::Shared FrameLevels::pictureUsed(const MMedia& media, const Request& request, uint64_t* used)
{
    if (!(request.scale > 0.0) || !std::isfinite(request.scale))
        return nullptr;
    Registry& r = registry();
    std::unique_lock<std::mutex> lock(r.lock);
    for (;;) {
        Source& source = sourceOf(request.channel, request.frame, request.version);
        if (source.width == 0) {
            // Nothing is known of the frame before its first decode but the scale asked for.
            if (source.decoding)
                r.changed.wait(lock);
            else if (decodeLevel(lock, media, request, halvingsForScale(request.scale)) == Outcome::Failed)
                return nullptr;
            continue;
        }
        const uint32_t width = scaledSide(source.width, request.scale);
        const uint32_t height = scaledSide(source.height, request.scale);
        if (width == 0 || height == 0)
            return nullptr;
        const unsigned level = halvingsFor(source.width, source.height, width, height);
        // What a smaller level serves needs the frame's floats no more: they go where its samples stay.
        const auto served = [&](MImage::Shared picture) {
            if (level > 0)
                WholeFrameSamples::compact(*this, lock, request);
            return picture;
        };
        const auto sized = std::find_if(source.pictures.begin(), source.pictures.end(), [&](const Sized& s) {
            return s.width == width && s.height == height;
        });
        if (sized != source.pictures.end()) {
            if (sized->item.image) {
                sized->item.used = ++r.clock;
                return served(sized->item.image);
            }
            r.changed.wait(lock);
            continue;
        }
        if (source.levels.size() <= level)
            source.levels.resize(level + 1);
        Item& wanted = source.levels[level];
        if (wanted.image) {
            wanted.used = ++r.clock;
            if (wanted.image->getWidth() == width && wanted.image->getHeight() == height) {
                if (used)
                    *used = wanted.used;
                return served(wanted.image);
            }
            MImage::Shared result;
            const Outcome outcome =
                resampleLevel(lock, request, MImage::Shared(wanted.image), width, height, result);
            if (outcome == Outcome::Done)
                return served(result);
            if (outcome == Outcome::Failed)
                return nullptr;
            continue;
        }
        if (wanted.packed) {
            if (wanted.making)
                r.changed.wait(lock);
            else if (WholeFrameSamples::expand(*this, lock, request) == Outcome::Failed)
                return nullptr;
            continue;
        }
        // The nearest larger level kept is halved towards the wanted one; without one the frame is decoded,
        // once what is on its way has come.
        std::size_t above = level;
        while (above > 0 && !source.levels[above - 1].held())
            --above;
        bool pending = source.decoding || wanted.making;
        for (std::size_t k = above; k < level; ++k)
            pending = pending || source.levels[k].making;
        if (pending) {
            r.changed.wait(lock);
            continue;
        }
        const Outcome outcome =
            above > 0 ? halveLevel(lock, request, above - 1) : decodeLevel(lock, media, request, level);
        if (outcome == Outcome::Failed)
            return nullptr;
        // Once halved, the frame at its own size is held in its samples before the smaller levels and
        // pictures are made beside it.
        if (above == 1)
            WholeFrameSamples::compact(*this, lock, request);
    }
}

} // namespace NMedia
