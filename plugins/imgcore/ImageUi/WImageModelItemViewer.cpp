/*
 * Runs the canvas's render process and sorts incoming model changes into two signals for the
 * widget. Initialization ties a frame renderer to a live process, whose finished pictures come
 * back through a callback as updateImage. Insertions, removals and value changes share one routing
 * method, which compares the source with the frame and with the canvases last gathered by
 * followCanvases. That list is a snapshot, so followCanvases has to run again when the frame shows
 * other documents.
 */
#include "ImageUi/WImageModelItemViewer.h"

#include "ImageUi/MFrameRenderer.h"
#include "ImageUi/UiImageModelItemViewer.h"
#include "Model/MCompositionFrame.h"
#include "Model/MDocument.h"
#include "Model/MDocumentFrame.h"
#include "Process/MProcess.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MCompound.h"

#include <algorithm>

namespace NImage {

using NProcess::MFrameRenderer;

ZAVREK_DEFINE_CLASS(WImageModelItemViewer, "WWidget", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(NModel::MCompositionFrame::Class());)

namespace {
// The canvas renderer's process id.
constexpr uint64_t kCanvasProcessId = 5000;
} // namespace

WImageModelItemViewer::~WImageModelItemViewer()
{
    // Normally ended by the widget; a descriptor that never had one still owns a running thread.
    if (auto process = getProcess())
        (void)process->terminateProcess();
}

bool WImageModelItemViewer::initialize()
{
    CoreUi::WWidget::initialize();
    // The callback holds the descriptor weakly: the descriptor keeps the process, which has the
    // renderer as its controller, so a shared pointer here could keep all of them alive. A picture
    // that arrives after the descriptor has gone is dropped.
    std::weak_ptr<WImageModelItemViewer> self = std::static_pointer_cast<WImageModelItemViewer>(This());
    auto renderer = MFrameRenderer::Create(This(), [self](const NMedia::MImage::Shared& image) {
        // On the process thread: the signal is queued to the widget on the GUI thread.
        if (auto viewer = self.lock())
            emit viewer->updateImage(image);
    });
    setProcess(
        NProcess::MProcess::CreateLiveProcess("MCompositionFrameProcess", kCanvasProcessId, renderer, 1));
    return true;
}

void WImageModelItemViewer::setProcess(const std::shared_ptr<NProcess::MProcess>& process)
{
    getPrivateWImageModelItemViewer()->Process = process;
}

std::shared_ptr<MFrameRenderer> WImageModelItemViewer::getRenderer() const
{
    auto process = getProcess();
    // Null until initialize has set a process, so callers must test the result.
    return process ? MFrameRenderer::Cast(process->getController()) : nullptr;
}

std::shared_ptr<NModel::MCompositionFrame> WImageModelItemViewer::getCompositionFrame()
{
    return NModel::MCompositionFrame::Cast(getDataObject());
}

void WImageModelItemViewer::followCanvases()
{
    // Gathers the canvases shown now before touching the old list; without a frame or its document
    // frames it stays empty, and every canvas observed so far is let go.
    std::vector<NReflection::MObject::Shared> shown;
    const auto frame = getCompositionFrame();
    if (const auto frames = frame ? frame->getDocumentFrames() : nullptr)
        for (const auto& entry : frames->getItems()) {
            const auto document = entry ? entry->getDocument() : nullptr;
            if (auto canvas = document ? NReflection::MCompound::Cast(document->getField("Canvas")) : nullptr)
                shown.push_back(canvas);
        }
    const auto self = shared_from_this();
    // Only canvases no longer shown lose the observer. With A and B kept and B and C shown, A is
    // released and the list becomes B and C. A canvas already destroyed fails to lock and is
    // skipped.
    for (const auto& kept : m_canvases)
        if (const auto canvas = kept.lock())
            if (std::find(shown.begin(), shown.end(), canvas) == shown.end())
                canvas->removeObserver(self);
    // Cleared only after the loop above, which needs the old entries to know what to release.
    m_canvases.clear();
    for (const auto& canvas : shown) {
        canvas->addObserver(self);
        m_canvases.push_back(canvas);
    }
}

bool WImageModelItemViewer::forwardFrameChange(const NReflection::MObject::Shared& source)
{
    auto frame = getDataObject();
    // A null source is turned away here, which also keeps an expired canvas below, whose lock
    // gives null, from matching it.
    if (!frame || !source)
        return false;
    if (source == frame) {
        emitObjectChanged(frame);
        return true;
    }
    // Sources are compared by identity, so a change reported by an object inside a canvas, rather
    // than by the canvas itself, matches nothing and returns false.
    for (const auto& kept : m_canvases)
        if (kept.lock() == source) {
            emit canvasChanged();
            return true;
        }
    return false;
}

bool WImageModelItemViewer::handleChange(const NReflection::MObject::Shared& source,
                                         const NReflection::MObject::Shared&, const std::string&,
                                         const NReflection::MObject::Shared&)
{
    return forwardFrameChange(source);
}

bool WImageModelItemViewer::handleInsert(const NReflection::MObject::Shared& source,
                                         const NReflection::MObject::Shared&, uint64_t, const std::string&,
                                         const NReflection::MObject::Shared&)
{
    return forwardFrameChange(source);
}

bool WImageModelItemViewer::handleRemove(const NReflection::MObject::Shared& source,
                                         const NReflection::MObject::Shared&, const std::string&,
                                         const NReflection::MObject::Shared&)
{
    return forwardFrameChange(source);
}

CoreUi::UiWidget* WImageModelItemViewer::newQWidget()
{
    return new UiImageModelItemViewer();
}

} // namespace NImage
