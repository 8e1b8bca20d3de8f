#include "ImageUi/MFrameRenderer.h"

#include "Core/BandSchedule.h"
#include "ImageOperation/MImageOperation.h"
#include "Media/Codecs/DecodedImage.h"
#include "Model/MCompositionFrame.h"
#include "Model/MCompositionFrameProcess.h"
#include "Model/MDocument.h"
#include "Model/MDocumentFrame.h"
#include "Model/MFrameStageCache.h"
#include "Model/MFrameStatistics.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationTask.h"
#include "Process/MProcess.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/Interfaces.h"
#include "Reflection/MSize.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace NProcess {

using NMedia::MImage;
using NReflection::MObject;

ZAVREK_DEFINE_CLASS(MFrameRenderer, "MProcessController", ZAVREK_NO_FIELDS)

MFrameRenderer::Shared MFrameRenderer::Create(const std::shared_ptr<MObject>& viewer, Delivery delivery)
{
    auto renderer = Create();
    renderer->setViewer(viewer, std::move(delivery));
    return renderer;
}

MFrameRenderer::~MFrameRenderer()
{
    if (m_readDropped)
        m_readDropped->store(true);
}

void MFrameRenderer::setViewer(const std::shared_ptr<MObject>& viewer, Delivery delivery)
{
    std::lock_guard<std::mutex> lock(m_lock);
    getPrivateMFrameRenderer()->Viewer = viewer;
    m_delivery = std::move(delivery);
}

namespace {

// A part's pictures at their largest: the part with an operation's margins about it, in four planes, is
// kept to twice the area of the part itself; and how many of them wait for the next run.
constexpr std::size_t partSpareArea = 2;
constexpr std::size_t partSparePlanes = 4;
constexpr unsigned partSpares = 2;

uint64_t valuesOf(const MImage& image)
{
    return image.getWidth() * image.getHeight() * image.getDepth() * image.getSpectrum();
}

// A copy of a render's picture goes over its rows on the program's pool: one thread alone does not fill
// the memory's bandwidth.
void copyPixels(const MImage& from, MImage& to)
{
    const uint64_t width = from.getWidth();
    const uint64_t rows = from.getHeight() * from.getDepth() * from.getSpectrum();
    const float* source = const_cast<MImage&>(from).getPixels();
    float* target = to.getPixels();
    const auto copied = NCore::BandSchedule::pool().runBands(static_cast<int>(rows), [&](int y0, int y1) {
        std::memcpy(target + uint64_t(y0) * width, source + uint64_t(y0) * width,
                    uint64_t(y1 - y0) * width * sizeof(float));
    });
    if (!copied)
        std::memcpy(target, source, valuesOf(from) * sizeof(float));
}

bool hasSidesOf(const MImage::Shared& into, const MImage& image)
{
    return into && into->getImage() && into->getWidth() == image.getWidth() &&
           into->getHeight() == image.getHeight() && into->getDepth() == image.getDepth() &&
           into->getSpectrum() == image.getSpectrum();
}

// What a picture tells of itself besides its pixels, the place in its frame among it: a buffer taken over
// from another part of the frame would otherwise lie where that part lay.
void takeRecordOf(const MImage& image, MImage& into)
{
    into.setUnscaledWidth(image.getUnscaledWidth());
    into.setUnscaledHeight(image.getUnscaledHeight());
    into.setFilePath(image.getFilePath());
    into.setColorSpace(image.getColorSpace());
    const NCore::PixelRect place = image.getFramePlace();
    into.setFramePlace(place.x, place.y, image.isFramePart() ? image.getFrameWidth() : 0,
                       image.getFrameHeight());
}

} // namespace

// Buffers of the size a document's first picture on the canvas will have, their pages touched on a thread
// of their own while the picture's file is read: the first run of a document keeps a copy of the picture
// after each operation, and copies into fresh memory wait for the system to clear each page. Any thread.
struct MFrameRenderer::FirstBuffers
{
    std::mutex lock;
    std::vector<MImage::Shared> ready;
    // Counts the read-aheads: buffers made for an earlier one are let go.
    uint64_t generation = 0;
    // Once a run has ended, buffers made later are let go too.
    bool closed = false;
    uint64_t taken = 0;

    uint64_t open()
    {
        std::vector<MImage::Shared> gone;
        std::lock_guard<std::mutex> guard(lock);
        closed = false;
        gone.swap(ready);
        return ++generation;
    }
    void add(uint64_t of, MImage::Shared buffer)
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!closed && of == generation)
            ready.push_back(std::move(buffer));
    }
    // A buffer of the picture's sides; null when none is ready. A guess of other sides is never taken.
    MImage::Shared take(const MImage& like)
    {
        std::lock_guard<std::mutex> guard(lock);
        for (auto it = ready.begin(); it != ready.end(); ++it)
            if (hasSidesOf(*it, like)) {
                MImage::Shared buffer = std::move(*it);
                ready.erase(it);
                ++taken;
                return buffer;
            }
        return nullptr;
    }
    void close()
    {
        std::vector<MImage::Shared> gone;
        std::lock_guard<std::mutex> guard(lock);
        closed = true;
        gone.swap(ready);
    }
};

// The buffers the renderer's copies and blanks were made in, held beside their users so that a buffer
// nobody else holds any more (the picture the viewer showed before the last one, a kept picture the stage
// cache let go) serves the next copy or blank of its sides with its pages touched. Only large buffers are
// held: the allocator maps each of them afresh, so a copy into one waits for the system to clear its pages,
// and letting one go on the path waits for the system to unmap it; smaller ones it reuses by itself.
// Buffers let go that no run took are given back after a delivery, off the path. Memory is bounded: only
// buffers of least to largest() are held, the largest a picture the stage cache may keep (a whole frame
// under "Full", which a run that keeps no picture makes anew at each change); between runs at most
// restingFree of them are held by nothing else, while a run makes new ones at most runningFree. Any
// thread.
struct MFrameRenderer::TouchedBuffers
{
    // The allocator's largest threshold for mapping a block of its own.
    uint64_t least = uint64_t(32) << 20;
    static uint64_t largest()
    {
        static const uint64_t bytes =
            std::max(uint64_t(128) << 20, NModel::MFrameStageCache::defaultBudget());
        return bytes;
    }
    // The next change's start copy takes the picture shown before the last one.
    static constexpr size_t restingFree = 1;
    static constexpr size_t runningFree = 2;
    // Beyond this many, the oldest held buffers are forgotten: their users let them go as before.
    static constexpr size_t mostHeld = 24;

    std::mutex lock;
    // The oldest first.
    std::vector<MImage::Shared> held;
    uint64_t reused = 0;

    // A buffer of the picture's sides that nothing else holds; null when there is none.
    MImage::Shared take(const MImage& like)
    {
        std::lock_guard<std::mutex> guard(lock);
        for (auto it = held.rbegin(); it != held.rend(); ++it)
            if (it->use_count() == 1 && hasSidesOf(*it, like)) {
                // Taking a reference is an exchange on the count the last user's release wrote, so that
                // its reads of the pixels come before the writes of the next run.
                MImage::Shared buffer = *it;
                ++reused;
                return buffer;
            }
        return nullptr;
    }
    // Holds a buffer a copy or a blank was made in.
    void add(const MImage::Shared& buffer)
    {
        if (!buffer)
            return;
        const uint64_t bytes = valuesOf(*buffer) * sizeof(float);
        std::vector<MImage::Shared> gone;
        std::lock_guard<std::mutex> guard(lock);
        if (bytes < least || bytes > largest())
            return;
        held.push_back(buffer);
        letGo(runningFree, gone);
    }
    // Gives back the buffers beyond what a run at rest may hold; the caller's gone frees them outside the
    // lock.
    void trim(std::vector<MImage::Shared>& gone)
    {
        std::lock_guard<std::mutex> guard(lock);
        letGo(restingFree, gone);
    }

private:
    void letGo(size_t free, std::vector<MImage::Shared>& gone)
    {
        size_t unheld = 0;
        for (const auto& buffer : held)
            unheld += buffer.use_count() == 1 ? 1 : 0;
        for (auto it = held.begin(); it != held.end() && (unheld > free || held.size() > mostHeld);) {
            const bool alone = it->use_count() == 1;
            if (!alone && held.size() <= mostHeld) {
                ++it;
                continue;
            }
            unheld -= alone ? 1 : 0;
            gone.push_back(std::move(*it));
            it = held.erase(it);
        }
    }
};

namespace {

// The pictures of a frame are image buffers: a copy is a buffer of its own, or the spare's when it has the
// picture's sizes, or else one made ahead for the first run when one of its sizes is ready, or else a
// touched buffer of its sides that nothing holds any more.
std::shared_ptr<NModel::MFrameStageCache>
createStageCache(const std::shared_ptr<MFrameRenderer::FirstBuffers>& first,
                 const std::shared_ptr<MFrameRenderer::TouchedBuffers>& touched)
{
    auto cache = NModel::MFrameStageCache::Create(
        NModel::MFrameStageCache::defaultBudget(),
        [first, touched](const MObject::Shared& picture, const MObject::Shared& spare) -> MObject::Shared {
            auto image = MImage::Cast(picture);
            if (!image || !image->getImage())
                return nullptr;
            auto into = MImage::Cast(spare);
            if (!hasSidesOf(into, *image)) {
                into = first ? first->take(*image) : nullptr;
                if (!into)
                    into = touched->take(*image);
                if (!into) {
                    auto copy = MImage::CreateFullCopy(image);
                    touched->add(copy);
                    return copy;
                }
            }
            copyPixels(*image, *into);
            takeRecordOf(*image, *into);
            return into;
        },
        [](const MObject& picture) -> uint64_t {
            const auto* image = dynamic_cast<const MImage*>(&picture);
            return image ? valuesOf(*image) * sizeof(float) : 0;
        });
    cache->setParts(
        [](const MObject& picture) {
            const auto* image = dynamic_cast<const MImage*>(&picture);
            return image ? image->getFramePlace() : NCore::PixelRect();
        },
        [](const MObject::Shared& picture, const NCore::PixelRect& part) -> MObject::Shared {
            return MImage::CreateFramePart(MImage::Cast(picture), part);
        });
    // A blank is the spare's buffer when it has the picture's sizes, else one of its own whose samples the
    // operation writes before any is read, made as every large picture is (on huge pages where the system
    // has them): the effects' passes down the columns step a whole row at a time, a page apart on small
    // pages.
    cache->setBlank(
        [first, touched](const MObject::Shared& picture, const MObject::Shared& spare) -> MObject::Shared {
            auto image = MImage::Cast(picture);
            if (!image || !image->getImage())
                return nullptr;
            auto into = MImage::Cast(spare);
            if (!hasSidesOf(into, *image) && first)
                into = first->take(*image);
            if (!hasSidesOf(into, *image))
                into = touched->take(*image);
            if (!hasSidesOf(into, *image)) {
                void* buffer = NMedia::newToolkitImage(
                    static_cast<unsigned>(image->getWidth()), static_cast<unsigned>(image->getHeight()),
                    static_cast<unsigned>(image->getDepth()), static_cast<unsigned>(image->getSpectrum()));
                into = MImage::Create(buffer);
                if (!into)
                    return nullptr;
                touched->add(into);
            }
            takeRecordOf(*image, *into);
            return into;
        });
    return cache;
}

} // namespace

bool MFrameRenderer::request(const std::shared_ptr<NModel::MCompositionFrame>& frame, float frameScale,
                             bool isPreview, bool transformOnly,
                             const std::shared_ptr<NModel::MDocument>& edited, const NCore::PixelRect& region,
                             float statisticsScale)
{
    auto process = MCompositionFrameProcess::Cast(getProcess());
    if (!process)
        return false;
    std::shared_ptr<NModel::MCompositionFrame> shown = frame;
    std::shared_ptr<NModel::MDocument> staged;
    std::shared_ptr<NModel::MFrameStageCache> stages;
    std::shared_ptr<NModel::MFrameStatistics> statistics;
    // Spares let go when the part changes its size go back to the system outside the lock.
    std::unique_ptr<NMedia::SpareImages::Keeping> letGo;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!shown)
            shown = m_frame.lock();
        if (frame) {
            m_frame = frame;
            m_edited = edited;
        }
        staged = m_edited.lock();
        letGo = keepPartSpares(region);
        auto& kept = region.empty() ? m_stages : m_partStages;
        if (!m_touched)
            m_touched = std::make_shared<TouchedBuffers>();
        if (!kept)
            kept = createStageCache(region.empty() ? m_firstBuffers : nullptr, m_touched);
        stages = kept;
        if (!m_statistics) {
            m_statistics = NModel::MFrameStatistics::Create();
            // A part's reading of the whole frame while a value changes starts, as a run does, from the
            // picture before the operation that changed. It reads a smaller frame than the runs keep, and
            // beside them it takes a quarter of their budget.
            const auto readings = createStageCache(nullptr, m_touched);
            readings->setBudget(NModel::MFrameStageCache::defaultBudget() / 4);
            m_statistics->setReadingStages(readings);
        }
        statistics = m_statistics;
    }
    {
        // The input goes last: a run that reads this request's snapshot reads its switches too.
        std::lock_guard<std::mutex> processLock(process->getMutex());
        process->setFrameScaleValue(frameScale);
        process->setIsPreviewValue(isPreview);
        process->setTransformOnlyValue(transformOnly);
        process->setStageCache(stages);
        process->setStagedDocument(staged);
        process->setRegion(region);
        process->setStatistics(statistics, statisticsScale);
        if (shown)
            process->setInputObject(shown);
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_latestSnapshot = process->getInputObject();
        ++m_requests;
    }
    return restart();
}

std::unique_ptr<NMedia::SpareImages::Keeping> MFrameRenderer::keepPartSpares(const NCore::PixelRect& region)
{
    // A part's pictures keep their sides from one change to the next while the view stays where it is, yet
    // each is made anew (an effect writes the part it keeps into a picture of its own), and a picture of
    // tens of megabytes made anew waits for the system to clear its pages, longer than the effect's pass
    // over it. While the canvas shows parts, the pictures of about a part's size that a run lets go are
    // kept for the next run; a whole frame is not, and the spares go when the canvas shows whole frames
    // again or the renderer ends.
    auto before = std::move(m_partSpares);
    if (region.empty())
        return before;
    const std::size_t largest = std::size_t(region.area()) * partSpareArea * partSparePlanes * sizeof(float);
    if (before && largest == before->largestBytes()) {
        m_partSpares = std::move(before);
        return nullptr;
    }
    // The new Keeping is made before the old one ends, so that the spares it takes stay.
    m_partSpares = std::make_unique<NMedia::SpareImages::Keeping>(partSpares, largest);
    return before;
}

void MFrameRenderer::readAhead(const std::shared_ptr<NModel::MCompositionFrame>& frame, float frameScale,
                               const std::shared_ptr<NModel::MDocument>& document)
{
    const auto documentFrame = frame && document ? frame->getDocumentFrame(document) : nullptr;
    const auto sequence = document ? document->getOperationSequence() : nullptr;
    if (!documentFrame || !sequence)
        return;
    std::vector<std::function<void()>> reads;
    for (uint64_t i = 0; i < sequence->getOperationCount(); ++i) {
        const auto operation = std::dynamic_pointer_cast<NImage::MImageOperation>(sequence->getOperation(i));
        if (!operation || !operation->getEnabledValue())
            continue;
        const auto context = MOperationContext::Create(operation, documentFrame, nullptr, nullptr);
        context->setIsPreviewValue(true);
        context->setFrameScaleValue(frameScale);
        if (auto read = operation->readAhead(context))
            reads.push_back(std::move(read));
    }
    if (m_readDropped)
        m_readDropped->store(true);
    prepareFirstBuffers(document, frameScale);
    if (reads.empty())
        return;
    auto dropped = std::make_shared<std::atomic<bool>>(false);
    auto reader = std::make_unique<MWorkerThread>();
    const bool started = reader->start(
        [reads = std::move(reads), dropped] {
            for (const auto& read : reads) {
                if (dropped->load())
                    return;
                try {
                    read();
                } catch (...) {
                    // The run reads the file again and says what went wrong.
                }
            }
        },
        "the canvas's read-ahead");
    if (!started)
        return;
    m_readDropped = std::move(dropped);
    m_reader = std::move(reader);
}

namespace {

// The canvas pictures of a run have four planes.
constexpr uint64_t firstPlanes = 4;
// A copy after the document's last operation: the first run keeps no picture of the canvas's size and
// fill (MOperation::makesCanvas).
constexpr int firstCopies = 1;
// The pictures of a canvas at its automatic resolution are far smaller: a document shown larger is not
// worth memory the run may never use.
constexpr uint64_t firstPixelLimit = uint64_t(1920) * 1200;

} // namespace

void MFrameRenderer::prepareFirstBuffers(const std::shared_ptr<NModel::MDocument>& document, float frameScale)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_firstBuffers)
            m_firstBuffers = std::make_shared<FirstBuffers>();
    }
    const uint64_t generation = m_firstBuffers->open();
    const auto canvas = document ? NReflection::MCompound::Cast(document->getField("Canvas")) : nullptr;
    // The sides the run gives the canvas's picture at the scale.
    const auto side = [&](const char* name) -> uint64_t {
        const auto value = canvas ? NReflection::MSize::Cast(canvas->getField(name)) : nullptr;
        const double shown = value ? std::trunc(static_cast<double>(value->getValue()) * frameScale) : 0.0;
        return shown >= 1.0 && shown <= double(firstPixelLimit) ? static_cast<uint64_t>(shown) : 0;
    };
    const uint64_t width = side("Width");
    const uint64_t height = side("Height");
    if (width == 0 || height == 0 || width * height > firstPixelLimit)
        return;
    auto maker = std::make_unique<MWorkerThread>();
    const bool started = maker->start(
        [first = m_firstBuffers, generation, width, height] {
            for (int i = 0; i < firstCopies; ++i) {
                try {
                    void* pixels =
                        NMedia::newToolkitImage(static_cast<unsigned>(width), static_cast<unsigned>(height),
                                                1, static_cast<unsigned>(firstPlanes));
                    auto buffer = MImage::Create(pixels);
                    if (!buffer || !buffer->getPixels())
                        return;
                    std::memset(buffer->getPixels(), 0, width * height * firstPlanes * sizeof(float));
                    first->add(generation, std::move(buffer));
                } catch (const std::exception&) {
                    // The copies are made into fresh memory then.
                    return;
                }
            }
        },
        "the canvas's first buffers");
    if (started)
        m_bufferMaker = std::move(maker);
}

uint64_t MFrameRenderer::getFirstBufferCopies() const
{
    std::shared_ptr<FirstBuffers> first;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        first = m_firstBuffers;
    }
    if (!first)
        return 0;
    std::lock_guard<std::mutex> lock(first->lock);
    return first->taken;
}

bool MFrameRenderer::isLatest(const MImage::Shared& image, bool* exact)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto found = m_delivered.find(image.get());
    if (found == m_delivered.end())
        return false;
    const auto snapshot = found->second.snapshot.lock();
    if (exact)
        *exact = found->second.exact;
    m_delivered.erase(found);
    return snapshot && snapshot == m_latestSnapshot;
}

uint64_t MFrameRenderer::getRequestCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_requests;
}

std::shared_ptr<NModel::MFrameStageCache> MFrameRenderer::getStageCache() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_stages;
}

std::vector<std::string> MFrameRenderer::takeWarnings()
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<std::string> taken;
    taken.swap(m_warnings);
    return taken;
}

void MFrameRenderer::onTaskCompleted(const TaskShared& task)
{
    auto operationTask = MOperationTask::Cast(task);
    auto context = operationTask ? operationTask->getOperationContext() : nullptr;
    const auto warnings = task ? task->getWarningsValue() : std::vector<std::string>();
    const auto& statistics = context ? context->getStatistics() : nullptr;
    std::lock_guard<std::mutex> lock(m_lock);
    // The snapshot composed before goes once the picture is on its way: a snapshot's many copies take
    // a while to free.
    m_retiredSnapshot = std::move(m_completedSnapshot);
    m_completedSnapshot = context ? MObject::Cast(context->getCompositionFrame()) : nullptr;
    m_completedExact = !statistics || statistics->isExact();
    for (const auto& text : warnings)
        if (std::find(m_warnings.begin(), m_warnings.end(), text) == m_warnings.end())
            m_warnings.push_back(text);
}

void MFrameRenderer::onProcessCompleted()
{
    // Freed last, after the delivery.
    std::shared_ptr<NReflection::MObject> retired;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        retired = std::move(m_retiredSnapshot);
        if (m_firstBuffers)
            m_firstBuffers->close();
    }
    auto process = getProcess();
    auto output = process ? process->getOutputObject() : nullptr;
    auto container = std::dynamic_pointer_cast<NReflection::IContainer>(output);
    if (!container || container->count() == 0)
        return;
    auto image = MImage::Cast(container->getFirstItemOfType(MImage::Class()));
    if (!image)
        return;
    Delivery delivery;
    std::shared_ptr<TouchedBuffers> touched;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // A run of an older request that completed before its restart was fetched.
        if (!m_completedSnapshot || m_completedSnapshot != m_latestSnapshot)
            return;
        if (getPrivateMFrameRenderer()->Viewer.expired() || !m_delivery)
            return;
        delivery = m_delivery;
        m_delivered[image.get()] = Delivered{m_completedSnapshot, m_completedExact};
        touched = m_touched;
    }
    delivery(image);
    // Once the picture is on its way, the buffers no run took go back to the system.
    std::vector<MImage::Shared> gone;
    if (touched)
        touched->trim(gone);
}

void MFrameRenderer::setTouchedBufferLeast(uint64_t bytes)
{
    std::shared_ptr<TouchedBuffers> touched;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_touched)
            m_touched = std::make_shared<TouchedBuffers>();
        touched = m_touched;
    }
    std::lock_guard<std::mutex> lock(touched->lock);
    touched->least = bytes;
}

uint64_t MFrameRenderer::getTouchedBufferReuses() const
{
    std::shared_ptr<TouchedBuffers> touched;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        touched = m_touched;
    }
    if (!touched)
        return 0;
    std::lock_guard<std::mutex> lock(touched->lock);
    return touched->reused;
}

} // namespace NProcess
