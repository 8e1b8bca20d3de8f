#include "ImageProcess/OComposeInBands.h"

#include "ImageProcess/ImageShrink.h"
#include "Media/Codecs/DecodedImage.h"
#include "Media/FrameHandOver.h"
#include "Media/FramesHeld.h"
#include "Media/PackedImage.h"
#include "Media/Toolkit/ImageToolkit.h"
#include "Media/Toolkit/SpareImages.h"
#include "Model/MCompositionFrame.h"
#include "Model/MDocument.h"
#include "Model/MDocumentFrame.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationSequence.h"
#include "Process/MOperationTask.h"
#include "Process/MTaskController.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MObjectVector.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace NImage {

using namespace NReflection;
using NMedia::MImage;
using NMedia::ToolkitImage;
using NProcess::MOperationContext;
using NProcess::MOperationTask;

ZAVREK_DEFINE_CLASS(OComposeInBands, "OImageResize", ZAVREK_NO_FIELDS)

struct OComposeInBands::Plan
{
    // Whether the frame goes by bands; the rest is set only where it does.
    bool byBands = false;
    NModel::MDocumentFrame::Shared frame;
    // The operations whose figures are the range of their picture, in their order: gathered from the
    // bands before the bands are made.
    std::vector<const NProcess::MOperation*> ranged;
    int width = 0;
    int height = 0;
    // What the resize makes of the frame: its shrink and the part of it the file keeps.
    OImageResize::Shrink shrink;
    // The file's rows a band makes, and the rows of margin the operations read about a band's own.
    int bandRows = 0;
    int margin = 0;
};

namespace {

// The pictures a band makes that are kept for the next.
constexpr unsigned BandSpares = 6;
// A band's rows are this many times the margin its operations read about them where the frame is large
// enough, so that the margins cost at most a sixth of the work; and about a million pixels of the file at
// the least, so that every worker has its share of each step.
constexpr int MarginShare = 6;
constexpr int BandPixels = 1 << 20;
constexpr int GatherBandBytes = 64 << 20;

std::atomic<uint64_t> s_plans{0};

std::atomic<bool> s_bandsAllowed{true};
std::atomic<uint64_t> s_framesInBands{0};

bool toldToStop(const NProcess::MTask& task)
{
    const auto controller = task.getController();
    return controller && controller->interrupt();
}

// A task on the document frame of the composition frame at full size in the pass, as a run of the frame
// has it when its operations are asked what they read.
MOperationTask::Shared frameTask(const NModel::MDocumentFrame::Shared& frame,
                                 const NModel::MCompositionFrame::Shared& composition, uint64_t pass,
                                 const std::shared_ptr<NProcess::MTaskController>& controller,
                                 const NProcess::MRunStatistics::Shared& statistics)
{
    auto context = MOperationContext::Create(nullptr, frame, composition, nullptr);
    (void)context->setFrameScaleValue(1.0f);
    (void)context->setPassValue(pass);
    context->setStatistics(statistics);
    auto task = MOperationTask::Create();
    task->setContext(context);
    task->setController(controller);
    return task;
}

// Whether every operation of the sequence that runs makes a part of the frame from the part and a margin
// that stays within a band's own size, reads no figures over the whole frame but the range of its picture
// (those that do go into ranged), and draws nothing in the overlay pass: then a band composed alone, given
// those ranges, is that band of the whole frame's composition.
// The rows of margin the band's operations read beyond its own go into margin.
bool composesByParts(NProcess::MOperationSequence& sequence, const NModel::MDocumentFrame::Shared& frame,
                     const NModel::MCompositionFrame::Shared& composition,
                     const std::shared_ptr<MTypeVector>& types, const NCore::PixelRect& whole, int64_t rows,
                     const std::shared_ptr<NProcess::MTaskController>& controller,
                     std::vector<const NProcess::MOperation*>& ranged, int64_t& margin)
{
    // The bands are planned as the runs that make them have the ranges given.
    const auto statistics = NProcess::MRunStatistics::Create();
    const auto normal = frameTask(frame, composition, 0, controller, statistics);
    const auto overlay = frameTask(frame, composition, 1, controller, statistics);
    (void)sequence.initialize(normal);
    ranged.clear();
    for (uint64_t i = 0; i < sequence.getOperationCount(); ++i) {
        const auto operation = sequence.getOperation(i);
        if (!operation || !NProcess::MOperationSequence::runsIn(*operation, normal, &types))
            continue;
        if (operation->changesInPass(1, overlay))
            return false;
        if (operation->readsWholeFigures(normal)) {
            if (!operation->readsOnlyItsRange(normal))
                return false;
            ranged.push_back(operation.get());
            statistics->give(operation.get(), NProcess::MRunStatistics::Reading{});
        }
    }
    // A band from the middle of the frame, as a run of a part plans it: what the overlay pass reads, and
    // what the normal pass reads to make that.
    const int64_t top = std::max<int64_t>(0, (whole.height - rows) / 2);
    const NCore::PixelRect band{whole.x, whole.y + top, whole.width, std::min(rows, whole.height)};
    (void)sequence.initialize(overlay);
    const NCore::PixelRect made = sequence.regionPlan(overlay, types, band, whole).front();
    (void)sequence.initialize(normal);
    const auto plan = sequence.regionPlan(normal, types, made, whole);
    margin = 0;
    for (const NCore::PixelRect& part : plan) {
        // A part of other columns, or the whole frame where the band is less, is read of no band alone.
        if ((part == whole && !(part == band)) || part.x != band.x || part.width != band.width)
            return false;
        margin = std::max(margin, part.height - band.height);
    }
    return true;
}

// The first image among a composition's results.
MImage::Shared firstImage(const MObject::Shared& results)
{
    const auto list = std::dynamic_pointer_cast<MObjectVector>(results);
    return list ? MImage::Cast(list->getFirstItemOfType(MImage::Class())) : nullptr;
}

// Takes over a band's messages once each: every band tells what the frame's first band told.
void tellOnce(NProcess::MTask& task, const NProcess::MTask& band, std::set<std::string>& told)
{
    for (const auto& text : band.getErrorsValue())
        if (told.insert("e" + text).second)
            task.addError(text);
    for (const auto& text : band.getWarningsValue())
        if (told.insert("w" + text).second)
            task.addWarning(text);
    for (const auto& text : band.getConfirmationsValue())
        if (told.insert("c" + text).second)
            task.addConfirmation(text);
}

} // namespace

bool OComposeInBands::initialize(const TaskShared& task)
{
    const bool initialized = NProcess::MRunnable::initialize(task);
    if (m_compose)
        (void)m_compose->initialize(task);
    return initialized;
}

bool OComposeInBands::acceptsPass(uint64_t pass, const std::shared_ptr<NProcess::MOperationTask>&)
{
    return pass <= 1;
}

void OComposeInBands::setBandsAllowed(bool allowed)
{
    s_bandsAllowed.store(allowed);
}

bool OComposeInBands::bandsAllowed()
{
    return s_bandsAllowed.load();
}

uint64_t OComposeInBands::framesComposedInBands()
{
    return s_framesInBands.load();
}

uint64_t OComposeInBands::plansMade()
{
    return s_plans.load();
}

bool OComposeInBands::plan(const TaskShared& task, Plan& plan)
{
    s_plans.fetch_add(1);
    plan.byBands = false;
    if (!bandsAllowed())
        return false;
    const auto composition = getCompositionFrame(task);
    const auto frames = composition ? composition->getDocumentFrames(nullptr) : nullptr;
    if (!frames || frames->getItemCount() != 1 || !NMedia::PackedImage::rowsPackFor("frame" + m_extension))
        return false;
    plan.frame = frames->getItem(0);
    const auto document = plan.frame ? plan.frame->getDocument() : nullptr;
    const auto sequence = plan.frame ? plan.frame->getOperationSequence() : nullptr;
    NCore::PixelRect whole;
    if (!document || !sequence || !document->getFrameDataRect(plan.frame->getIndexValue(), 1.0f, whole) ||
        whole.empty() || whole.x != 0 || whole.y != 0)
        return false;
    if (whole.width > std::numeric_limits<int>::max() || whole.height > std::numeric_limits<int>::max())
        return false;
    plan.width = int(whole.width);
    plan.height = int(whole.height);
    // The shrink counts its steps in 32 bits.
    const uint64_t most = std::numeric_limits<unsigned>::max();
    OImageResize::Shrink& shrink = plan.shrink;
    if (!shrinksTo(plan.width, plan.height, task, shrink) ||
        uint64_t(plan.width) * uint64_t(shrink.scaledWidth) > most ||
        uint64_t(plan.height) * uint64_t(shrink.scaledHeight) > most)
        return false;
    // The source rows of a band of the file's rows from the top of what the file keeps.
    const auto sourceRowsOf = [&](int rows) {
        return ImageShrink::sourceRows(unsigned(plan.height), unsigned(shrink.scaledHeight),
                                       unsigned(shrink.y),
                                       unsigned(shrink.y + std::min(shrink.height, rows)));
    };
    // The margin the operations read about a band does not depend on its rows: a band of the least rows
    // tells it, and the band is then made large enough beside it.
    int rows = std::max(16, BandPixels / std::max(1, shrink.width));
    ImageShrink::Rows source = sourceRowsOf(rows);
    int64_t margin = 0;
    if (!composesByParts(*sequence, plan.frame, composition, m_compose->getOperationTypes(), whole,
                         int64_t(source.last - source.first), task->getController(), plan.ranged, margin))
        return false;
    // Larger bands spend less on their margins, but hold more: a band and its margins stay within a
    // quarter of the frame where the margins alone do not.
    const int64_t wanted = std::min<int64_t>(MarginShare * margin, plan.height / 4 - margin);
    if (int64_t(source.last - source.first) < wanted) {
        rows = int(std::min<int64_t>(shrink.height, wanted * shrink.scaledHeight / plan.height + 1));
        source = sourceRowsOf(rows);
    }
    // A frame of a band or two is composed whole: the bands would only add their margins.
    if ((int64_t(source.last - source.first) + margin) * 2 > plan.height)
        return false;
    plan.bandRows = rows;
    plan.margin = int(margin);
    plan.byBands = true;
    return true;
}

std::shared_ptr<const OComposeInBands::Plan> OComposeInBands::planOf(const TaskShared& task)
{
    const uint64_t pass = getOperationContext(task)->getPassValue();
    {
        const std::lock_guard<std::mutex> lock(m_plansLock);
        m_plans.erase(std::remove_if(m_plans.begin(), m_plans.end(),
                                     [](const PlanOfTask& made) { return made.first.expired(); }),
                      m_plans.end());
        const auto found = std::find_if(m_plans.begin(), m_plans.end(),
                                        [&](const PlanOfTask& made) { return made.first.lock() == task; });
        // A later pass takes the plan of the frame's first.
        if (found != m_plans.end()) {
            auto kept = found->second;
            if (pass != 0) {
                m_plans.erase(found);
                return kept;
            }
            m_plans.erase(found);
        }
    }
    auto made = std::make_shared<Plan>();
    try {
        if (!plan(task, *made))
            made = std::make_shared<Plan>();
    } catch (const std::exception&) {
        made = std::make_shared<Plan>();
    }
    if (pass == 0) {
        const std::lock_guard<std::mutex> lock(m_plansLock);
        m_plans.emplace_back(task, made);
    }
    return made;
}

bool OComposeInBands::doExecute(const TaskShared& task)
{
    const auto context = getOperationContext(task);
    if (!context || !m_compose)
        return false;
    const auto banded = planOf(task);
    if (!banded->byBands) {
        // As the export's compose and resize operations run one after the other, the resize in the normal
        // pass.
        if (!m_compose->execute(task))
            return false;
        return context->getPassValue() != 0 || OImageResize::doExecute(task);
    }
    // The overlay pass, which draws nothing here, makes the whole frame.
    if (context->getPassValue() != 1)
        return true;
    try {
        return composeInBands(task, *banded);
    } catch (...) {
        task->addThrownError(std::current_exception());
        return false;
    }
}

bool OComposeInBands::runBands(const TaskShared& task, const Plan& plan,
                               const NProcess::MRunStatistics::Shared& statistics,
                               const NProcess::MRunHold::Shared& held, std::set<std::string>& told,
                               const BandTaker& take)
{
    const auto composition = getCompositionFrame(task);
    const OImageResize::Shrink& shrink = plan.shrink;
    // A pass that only gathers ranges reads every row of the frame (the shrink and its cut come after the
    // operations), in bands of its own: without the margin of the operation that gathers, and small enough
    // that the processor's caches keep a band between its steps.
    const bool gathers = !take;
    const int total = gathers ? plan.height : shrink.height;
    // A band that only gathers is a part of the frame too, never all of it: the picture it reads is then
    // held for the bands after it, as theirs is.
    const int rows = gathers ? std::min(std::max(16, GatherBandBytes / int(plan.width * 4 * sizeof(float))),
                                        (plan.height + 1) / 2)
                             : plan.bandRows;
    const auto sourceOf = [&](int first, int last) {
        return gathers ? ImageShrink::Rows{unsigned(first), unsigned(last)}
                       : ImageShrink::sourceRows(unsigned(plan.height), unsigned(shrink.scaledHeight),
                                                 unsigned(shrink.y + first), unsigned(shrink.y + last));
    };
    // Every band's part of the frame, margins and all, is as high as the highest: so the pictures a band
    // makes have the sides of the band before's, and its kept buffers serve it. A band then makes a few rows
    // more than it reads (those its neighbours read), up to the frame's ends.
    const int margin = gathers ? 0 : plan.margin / 2;
    unsigned mostRows = 0;
    for (int first = 0; first < total; first += rows) {
        const ImageShrink::Rows source = sourceOf(first, std::min(total, first + rows));
        mostRows = std::max(mostRows, source.last - source.first);
    }
    const int partRows = std::min(plan.height, int(mostRows) + 2 * margin);
    for (int first = 0; first < total; first += rows) {
        if (toldToStop(*task))
            return false;
        const int last = std::min(total, first + rows);
        const ImageShrink::Rows needed = sourceOf(first, last);
        // The part [top, top + partRows), and the rows that make it with their margins.
        const int top = std::clamp(int(needed.first) - margin, 0, plan.height - partRows);
        const ImageShrink::Rows source{
            unsigned(top == 0 ? 0 : top + margin),
            unsigned(top + partRows == plan.height ? plan.height : top + partRows - margin)};
        auto band = NProcess::OComposeCompositionFrame::createTask(
            composition, m_compose->getInverseOrderValue(), m_compose->getOperationTypes());
        band->setController(task->getController());
        const auto bandContext = band->getOperationContext();
        (void)bandContext->setFrameScaleValue(1.0f);
        bandContext->setRegion(
            NCore::PixelRect{0, int64_t(source.first), plan.width, int64_t(source.last - source.first)});
        bandContext->setStatistics(statistics);
        bandContext->setRunHold(held);
        // The shrink reads the band's rows where they lie in what the operations made.
        bandContext->setTakesMargin(true);
        band->setFromToPass(0, gathers ? 0 : 1);
        const bool ran = band->execute();
        tellOnce(*task, *band, told);
        const auto part = firstImage(band->getOutputObject());
        const auto* pixels = part ? static_cast<const ToolkitImage*>(part->getImage()) : nullptr;
        if (!ran || !pixels || pixels->is_empty()) {
            if (toldToStop(*task))
                return false;
            task->addError("Rows " + std::to_string(first + 1) + " to " + std::to_string(last) +
                           " of the frame could not be composed.");
            return false;
        }
        if (take && !take(first, last, *part))
            return false;
    }
    return true;
}

bool OComposeInBands::composeInBands(const TaskShared& task, const Plan& plan)
{
    // Every band is made of the pictures the first band read, through every pass over the bands.
    const auto held = NMedia::FramesHeld::Create();
    // The pictures of a band (its part of the frame, the effects' scratch, its rows shrunk) have the sides of
    // the band before it: kept for it, they spare it the system's clearing of fresh pages, which costs more
    // than the work on them.
    const OImageResize::Shrink& shrink = plan.shrink;
    const ImageShrink::Rows first =
        ImageShrink::sourceRows(unsigned(plan.height), unsigned(shrink.scaledHeight), unsigned(shrink.y),
                                unsigned(shrink.y + std::min(shrink.height, plan.bandRows)));
    const NMedia::SpareImages::Keeping spares(
        BandSpares, std::size_t(plan.width) * (first.last - first.first + plan.margin) * 4 * sizeof(float));
    const auto statistics = NProcess::MRunStatistics::Create();
    std::set<std::string> told;
    // The ranges, each from the bands composed as far as its operation with the ranges before it given:
    // the whole frame's ranges, as a composition of the whole frame reads them.
    for (size_t i = 0; i < plan.ranged.size(); ++i) {
        for (size_t j = i; j < plan.ranged.size(); ++j)
            statistics->gather(plan.ranged[j]);
        if (!runBands(task, plan, statistics, held, told, nullptr))
            return false;
        if (!statistics->giveGathered(plan.ranged[i])) {
            task->addError("The range of the frame's picture could not be read.");
            return false;
        }
    }
    const auto packed = std::make_shared<NMedia::PackedImage>();
    unsigned spectrum = 0;
    const auto packBand = [&](int first, int last, const MImage& part) {
        const auto* pixels = static_cast<const ToolkitImage*>(part.getImage());
        if (first == 0) {
            spectrum = unsigned(pixels->spectrum());
            if (!packed->begin(uint32_t(shrink.width), uint32_t(shrink.height), spectrum,
                               "frame" + m_extension, m_depth)) {
                task->addMessages(packed->messages());
                return false;
            }
        }
        const int64_t top = part.isFramePart() ? part.getFrameY() : 0;
        // The band's rows whole: a part of other columns is no band of this frame.
        const bool wholeRows =
            (!part.isFramePart() || part.getFrameX() == 0) && pixels->width() == plan.width;
        const bool fits = top >= 0 && wholeRows && unsigned(pixels->spectrum()) == spectrum;
        const bool keeps = shrink.width == plan.width && shrink.height == plan.height;
        // A frame that keeps its size packs the band's rows where they lie in what the operations made.
        if (keeps && fits && first >= top && last <= top + pixels->height()) {
            if (packed->packRows(part, uint32_t(first - top), uint32_t(last - first), uint32_t(first)))
                return true;
            task->addMessages(packed->messages());
            return false;
        }
        // The rows shrunk have the sides of the band before's: its buffer serves them, spared fresh pages.
        std::unique_ptr<ToolkitImage> rowsMade(NMedia::newToolkitImage(
            unsigned(shrink.scaledWidth), unsigned(last - first), 1, unsigned(pixels->spectrum())));
        if (!fits ||
            !ImageShrink::shrinkRows(*pixels, unsigned(top), unsigned(plan.height), shrink.scaledWidth,
                                     shrink.scaledHeight, unsigned(shrink.y + first),
                                     unsigned(shrink.y + last), *rowsMade)) {
            task->addError("Rows " + std::to_string(first + 1) + " to " + std::to_string(last) +
                           " of the frame could not be resized.");
            return false;
        }
        // What Fill cuts off at the sides goes here; at the top and bottom the bands began and end within.
        if (shrink.width != shrink.scaledWidth)
            rowsMade->crop(shrink.x, 0, 0, 0, shrink.x + shrink.width - 1, rowsMade->height() - 1,
                           rowsMade->depth() - 1, rowsMade->spectrum() - 1);
        void* made = rowsMade.release();
        const auto shrunk = MImage::Create(made);
        if (!packed->packRows(*shrunk, uint32_t(first))) {
            task->addMessages(packed->messages());
            return false;
        }
        return true;
    };
    const bool made = runBands(task, plan, statistics, held, told, packBand);
    // The pictures held in their files' samples for the bands are read no more.
    NMedia::FrameHandOver::letGo();
    if (!made)
        return false;
    s_framesInBands.fetch_add(1);
    auto result = MImage::CreateEmpty(shrink.width, shrink.height, 1, spectrum);
    result->setPackedSamples(packed);
    auto results = MObjectVector::Create();
    results->setItem(0, result);
    task->setInputObject(task->getOutputObject());
    task->setOutputObject(results);
    return true;
}

} // namespace NImage
