#include "ImageUi/UiImageModelItemViewer.h"

#include "CoreUi/UiDrawableSurface.h"
#include "CoreUi/WObjectFactory.h"
#include "CoreUi/WSelectionManager.h"
#include "ImageUi/CanvasDetail.h"
#include "ImageUi/CanvasDropTarget.h"
#include "ImageUi/MFrameRenderer.h"
#include "ImageUi/UiDrawableImageModelItemEditor.h"
#include "ImageUi/WImageFrameSlider.h"
#include "Media/MImage.h"
#include "MediaUi/QImageConversion.h"
#include "Model/MCompositionFrame.h"
#include "Model/MDocument.h"
#include "Model/MDocumentFrame.h"
#include "Model/MFrameStageCache.h"
#include "Model/MModelItem.h"
#include "ModelUi/UiModelWidget.h"
#include "Process/MProcess.h"
#include "Process/MProgressIndicator.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MSize.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace NImage {

using NReflection::MObjectFactory;

namespace {

// How long the view rests after a detail before the whole frame follows, and after a picture of figures of
// a smaller scale before that of the figures at full size follows.
constexpr int WholeFrameDelay = 300;

} // namespace

UiImageModelItemViewer::UiImageModelItemViewer() : CoreUi::UiWidget(nullptr)
{
    setMouseTracking(true);
    m_wholeTimer.setSingleShot(true);
    m_wholeTimer.setInterval(WholeFrameDelay);
    connect(&m_wholeTimer, &QTimer::timeout, this, &UiImageModelItemViewer::renderWholeFrame);
    m_exactTimer.setSingleShot(true);
    m_exactTimer.setInterval(WholeFrameDelay);
    connect(&m_exactTimer, &QTimer::timeout, this, &UiImageModelItemViewer::renderExact);
}

UiImageModelItemViewer::~UiImageModelItemViewer()
{
    removeToolBar();
    // No picture may arrive once the widget is gone: the render thread ends first.
    if (auto process = getProcess())
        (void)process->terminateProcess();
    m_documentFrame.reset();
    m_currentItem.reset();
}

WImageModelItemViewer::Shared UiImageModelItemViewer::getImageModelItemViewer() const
{
    return std::dynamic_pointer_cast<WImageModelItemViewer>(getWidget());
}

std::shared_ptr<NModel::MCompositionFrame> UiImageModelItemViewer::getCompositionFrame() const
{
    auto viewer = getImageModelItemViewer();
    return viewer ? viewer->getCompositionFrame() : nullptr;
}

std::shared_ptr<NProcess::MProcess> UiImageModelItemViewer::getProcess() const
{
    auto viewer = getImageModelItemViewer();
    return viewer ? viewer->getProcess() : nullptr;
}

std::shared_ptr<NProcess::MProcessController> UiImageModelItemViewer::getProcessController() const
{
    auto process = getProcess();
    return process ? process->getController() : nullptr;
}

CoreUi::UiDrawableSurface* UiImageModelItemViewer::getSurface() const
{
    return qobject_cast<CoreUi::UiDrawableSurface*>(m_surface.data());
}

bool UiImageModelItemViewer::initialize()
{
    CoreUi::UiWidget::initialize();
    qRegisterMetaType<MImageShared>("MImage::Shared");
    setAttribute(Qt::WA_DeleteOnClose, true);
    setContentsMargins(0, 0, 0, 0);
    auto* layout = new QVBoxLayout();
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignTop | Qt::AlignRight);
    setLayout(layout);
    buildToolBar();
    attachProgressMonitor();
    buildSurface();
    if (auto viewer = getImageModelItemViewer()) {
        connect(viewer.get(), &WImageModelItemViewer::updateImage, this,
                &UiImageModelItemViewer::updateImage);
        connect(viewer.get(), &WImageModelItemViewer::canvasChanged, this,
                &UiImageModelItemViewer::onCanvasChanged);
    }
    setAcceptDrops(true);
    return true;
}

void UiImageModelItemViewer::buildToolBar()
{
    m_viewMenu = nullptr;
    auto* window = qobject_cast<ModelUi::UiModelWidget*>(findParentOfClass(this, "ModelUi::UiModelWidget"));
    auto* main = window ? qobject_cast<QMainWindow*>(window->getPanelWidget()) : nullptr;
    if (main) {
        m_toolBar = new QToolBar();
        main->addToolBar(m_toolBar);
        if (QMenuBar* bar = main->menuBar())
            m_viewMenu = bar->findChild<QMenu*>(QStringLiteral("menuView"));
        return;
    }
    m_toolBar = new QToolBar(this);
    layout()->addWidget(m_toolBar);
}

void UiImageModelItemViewer::attachProgressMonitor()
{
    auto* window = qobject_cast<ModelUi::UiModelWidget*>(findParentOfClass(this, "ModelUi::UiModelWidget"));
    auto monitor = window ? window->getProgressMonitor() : nullptr;
    auto process = getProcess();
    if (monitor && process)
        if (auto indicator = process->getProgressIndicator())
            indicator->addProgressMonitor(monitor);
}

void UiImageModelItemViewer::buildSurface()
{
    auto descriptor = CoreUi::WDrawableSurface::Create();
    auto* surface = qobject_cast<CoreUi::UiDrawableSurface*>(descriptor->createQObject(true));
    m_surface = surface;
    surface->setParent(this);
    surface->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    surface->setActionWidget(m_viewMenu);
    surface->setToolBar(m_toolBar);
    layout()->addWidget(surface);
    m_frameSlider = new WImageFrameSlider(this);
    layout()->addWidget(m_frameSlider);
    m_frameSlider->hide();
    connect(surface, &CoreUi::UiImageLabel::resolutionChanged, this,
            &UiImageModelItemViewer::onResolutionChanged);
    connect(m_frameSlider, &WImageFrameSlider::frameChanged, this, &UiImageModelItemViewer::onFrameChanged);
    connect(surface, &CoreUi::UiDrawableSurface::renderEffectsChanged, this,
            &UiImageModelItemViewer::onRenderEffectsChanged);
    connect(surface, &CoreUi::UiDrawableSurface::viewChanged, this, &UiImageModelItemViewer::onViewChanged);
}

void UiImageModelItemViewer::removeToolBar()
{
    if (!m_toolBar)
        return;
    if (auto* main = qobject_cast<QMainWindow*>(m_toolBar->parentWidget()))
        main->removeToolBar(m_toolBar);
    m_toolBar->deleteLater();
}

bool UiImageModelItemViewer::canvasSize(uint32_t& width, uint32_t& height) const
{
    auto document = NModel::MDocument::Cast(m_currentItem);
    auto canvas = document ? NReflection::MCompound::Cast(document->getField("Canvas")) : nullptr;
    if (!canvas)
        return false;
    const auto side = [&](const char* name) {
        const auto value = NReflection::MSize::Cast(canvas->getField(name));
        return value ? static_cast<uint32_t>(value->getValue()) : 0u;
    };
    width = side("Width");
    height = side("Height");
    return true;
}

bool UiImageModelItemViewer::doUpdate(const NReflection::MObject::Shared&)
{
    auto viewer = getImageModelItemViewer();
    if (!viewer || !viewer->getDataObject())
        return false;
    // This update reads the canvases as they are now.
    m_canvasChange.pending = false;
    viewer->followCanvases();
    auto frame = getCompositionFrame();
    auto* surface = getSurface();
    auto manager = getSelectionManager();
    auto context = manager ? manager->getContext() : nullptr;
    auto selected =
        context ? NModel::MModelItem::Cast(context->getLastContextItemOfType(NModel::MModelItem::Class()))
                : nullptr;
    if (selected && selected != m_currentItem) {
        if (auto* editor = qobject_cast<CoreUi::UiWidget*>(m_editor.data())) {
            auto shown = editor->getWidget() ? editor->getWidget()->getDataObject() : nullptr;
            if (shown != selected) {
                delete editor;
                m_editor.clear();
                if (surface)
                    surface->clear();
            }
        }
        if (!m_editor) {
            if (surface)
                surface->clear();
            auto factory = CoreUi::WObjectFactory::Singleton();
            auto type = factory->findWidgetType(selected, NReflection::Attribute::UIEditor,
                                                MObjectFactory::getClass("WDrawableImageModelItemEditor"));
            if (type) {
                QWidget* made = factory->instantiateWidget(type, this, nullptr);
                m_editor = made;
                if (auto* editor = qobject_cast<UiDrawableImageModelItemEditor*>(made))
                    editor->setDrawableSurface(surface);
                if (auto* shown = qobject_cast<CoreUi::UiWidget*>(made))
                    if (auto editorDescriptor = shown->getWidget())
                        editorDescriptor->setDataObject(selected);
                if (made)
                    made->hide();
            }
        }
        m_currentItem = selected;
    }
    if (auto document = NModel::MDocument::Cast(m_currentItem)) {
        m_documentFrame = frame ? frame->getDocumentFrame(document) : nullptr;
        const uint64_t count = document->getFrameCount();
        QSlider* slider = m_frameSlider->getSlider();
        if (count < 2) {
            m_frameSlider->hide();
        } else {
            const int last = static_cast<int>(std::min<uint64_t>(count, INT32_MAX));
            const int current = static_cast<int>(document->getCurrentFrameValue()) + 1;
            if (slider->minimum() != 1 || slider->maximum() != last) {
                const QSignalBlocker blocker(slider);
                slider->setMinimum(1);
                m_frameSlider->onFrameChanged();
                slider->setMaximum(last);
                m_frameSlider->onFrameChanged();
            }
            if (slider->value() != current) {
                const QSignalBlocker blocker(slider);
                slider->setValue(current);
                m_frameSlider->onFrameChanged();
            }
            m_frameSlider->show();
        }
        uint32_t width = 0;
        uint32_t height = 0;
        if (surface && canvasSize(width, height)) {
            const float r = surface->getResolutionFactor();
            const QSize shown = surface->getImageSize();
            // The canvas renders a side of at least one pixel at least one pixel wide.
            const auto rendered = [r](uint32_t side) {
                return side == 0 ? 0 : std::max(static_cast<int>(static_cast<float>(side) * r), 1);
            };
            if (rendered(width) != shown.width() || rendered(height) != shown.height())
                surface->setResolution(
                    static_cast<int32_t>(surface->getResolutionFactorFor(width, height) * 100.0f));
        }
    }
    // A document's first picture here is asked at once: its files are read while the view is set up.
    if (m_settling || !surface || !surface->getImage())
        requestRender(true);
    else
        renderOnceSettled(m_frameChange);
    return true;
}

namespace {

// What the surface's view shows of the canvas.
CanvasView viewOf(const CoreUi::UiDrawableSurface& surface, uint32_t width, uint32_t height)
{
    CanvasView view;
    view.automatic = surface.isAutoResolution();
    view.fit = surface.isFitMode();
    view.effects = surface.isRenderEffects();
    view.resolution = surface.getResolutionFactor();
    view.zoom = static_cast<float>(surface.transform().m11());
    view.visible = surface.visibleSceneRect();
    view.canvasWidth = width;
    view.canvasHeight = height;
    return view;
}

} // namespace

void UiImageModelItemViewer::requestRender(bool withFrame)
{
    // Everything shown is of an older change now.
    ++m_generation;
    m_wholeFresh = false;
    renderView(withFrame);
}

void UiImageModelItemViewer::renderView(bool withFrame, bool whole, bool exact)
{
    auto viewer = getImageModelItemViewer();
    auto renderer = viewer ? viewer->getRenderer() : nullptr;
    auto* surface = getSurface();
    if (!renderer || !surface)
        return;
    uint32_t width = 0;
    uint32_t height = 0;
    // The first picture lays the scene out: before it there is no view to show a part of.
    const CanvasDetail detail = !whole && surface->getImage() && canvasSize(width, height)
                                    ? CanvasDetail::of(viewOf(*surface, width, height))
                                    : CanvasDetail();
    m_wholeTimer.stop();
    m_exactTimer.stop();
    // A view that needs no detail shows none of an earlier change over the frame on its way.
    if (!whole && !detail.wanted)
        surface->clearDetails();
    m_asked =
        Asked{detail.wanted, true,         detail.wanted ? detail.scale : surface->getResolutionFactor(),
              detail.region, m_generation, exact};
    // A document's first picture here: its files are read while the snapshot is taken and the operations
    // before its pictures run.
    const auto document = NModel::MDocument::Cast(m_currentItem);
    if (withFrame && !detail.wanted && document && m_readAhead.lock() != document) {
        m_readAhead = document;
        renderer->readAhead(getCompositionFrame(), m_asked.scale, document);
    }
    (void)renderer->request(withFrame ? getCompositionFrame() : nullptr, m_asked.scale, true,
                            !surface->isRenderEffects(), NModel::MDocument::Cast(m_currentItem),
                            detail.wanted ? detail.region : NCore::PixelRect(),
                            exact ? 1.0f : surface->getResolutionFactor());
}

void UiImageModelItemViewer::renderWholeFrame()
{
    // The view has rested: the frame around the detail is of the figures at full size, as the detail is.
    if (!m_wholeFresh && !(m_asked.pending && !m_asked.detail))
        renderView(false, true, true);
}

void UiImageModelItemViewer::renderExact()
{
    auto* surface = getSurface();
    if (!surface || m_asked.pending)
        return;
    // Beside an export the frame at full size would be held twice over: it is made once the export is done.
    if (NModel::MFrameStageCache::heldBack()) {
        m_exactTimer.start();
        return;
    }
    renderView(false, false, true);
}

void UiImageModelItemViewer::onViewChanged()
{
    // A zoom moves the view several times over: it is looked at once it has settled.
    if (m_viewChangePending)
        return;
    m_viewChangePending = true;
    // Before the paint of the moved view: the part the view now shows is asked for first, and the worker
    // renders it while the view paints what it has.
    QCoreApplication::postEvent(this, new QEvent(followViewEvent()), Qt::HighEventPriority);
}

QEvent::Type UiImageModelItemViewer::followViewEvent()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool UiImageModelItemViewer::event(QEvent* event)
{
    if (event->type() != followViewEvent())
        return CoreUi::UiWidget::event(event);
    followView();
    return true;
}

void UiImageModelItemViewer::followView()
{
    m_viewChangePending = false;
    auto* surface = getSurface();
    uint32_t width = 0;
    uint32_t height = 0;
    if (!surface || !surface->getImage() || !canvasSize(width, height))
        return;
    const CanvasView view = viewOf(*surface, width, height);
    const CanvasDetail detail = CanvasDetail::of(view);
    if (!detail.wanted) {
        // The whole frame is all the view needs: a detail would show a part sharper than the rest.
        surface->clearDetails();
        if (!m_wholeFresh && !(m_asked.pending && !m_asked.detail))
            renderView(false, true);
        return;
    }
    const NCore::PixelRect shown = CanvasDetail::shownAt(view, detail.scale);
    const float r = surface->getResolutionFactor();
    if (surface->detailsCover(CanvasDetail::sceneRectOf(shown, detail.scale, r), detail.scale, m_generation))
        return;
    // The part on its way holds what the view shows.
    if (m_asked.pending && m_asked.detail && m_asked.scale == detail.scale &&
        m_asked.generation == m_generation && m_asked.region.contains(shown))
        return;
    renderView(false);
}

bool UiImageModelItemViewer::updateImage(MImageShared theImage)
{
    auto* surface = getSurface();
    if (!theImage || !surface)
        return true;
    // A picture of an older request, on its way while a newer one was made, is not shown.
    auto viewer = getImageModelItemViewer();
    auto renderer = viewer ? viewer->getRenderer() : nullptr;
    bool exact = true;
    if (renderer && !renderer->isLatest(theImage, &exact))
        return true;
    if (renderer)
        tellRenderWarnings(renderer->takeWarnings());
    const Asked asked = m_asked;
    m_asked.pending = false;
    // A picture asked of the figures at full size that is not so (a document the renderer keeps no
    // figures of) is left as it is.
    const bool followExact = !exact && !asked.exact && asked.generation == m_generation;
    const int width = static_cast<int>(theImage->getWidth());
    const int height = static_cast<int>(theImage->getHeight());
    if (asked.detail) {
        auto detail = std::make_unique<QImage>(width, height, QImage::Format_ARGB32);
        if (!detail->isNull() && imageToDisplayImage(theImage, *detail)) {
            const NCore::PixelRect place = theImage->getFramePlace();
            surface->addDetail(detail.release(),
                               CanvasDetail::sceneRectOf(place, asked.scale, surface->getResolutionFactor()),
                               asked.scale, asked.generation);
        }
        if (followExact)
            m_exactTimer.start();
        else if (!m_wholeFresh)
            m_wholeTimer.start();
        followView();
        return true;
    }
    QImage* target = surface->getImageToRewrite(QSize(width, height));
    if (!imageToDisplayImage(theImage, *target)) {
        surface->keepShownImage(target);
        return true;
    }
    surface->setImage(target);
    m_wholeFresh = asked.generation == m_generation;
    // Under a detail the whole frame follows the detail's figures (renderWholeFrame).
    uint32_t canvasWidth = 0;
    uint32_t canvasHeight = 0;
    if (followExact && canvasSize(canvasWidth, canvasHeight) &&
        !CanvasDetail::of(viewOf(*surface, canvasWidth, canvasHeight)).wanted)
        m_exactTimer.start();
    // A view that needs a part (the first picture laid it out, or a change rendered the whole frame) gets
    // it now.
    followView();
    return true;
}

namespace {

// Long enough to be read after a glance at a canvas that has just changed.
constexpr int renderWarningMilliseconds = 15000;

} // namespace

void UiImageModelItemViewer::tellRenderWarnings(const std::vector<std::string>& warnings)
{
    if (warnings.empty() || !isVisible())
        return;
    // The window's own status bar: a main window without one is not given one.
    auto* window = qobject_cast<QMainWindow*>(this->window());
    auto* bar = window ? window->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!bar)
        return;
    auto& told = m_toldWarnings[std::weak_ptr<NModel::MDocument>(NModel::MDocument::Cast(m_currentItem))];
    QStringList fresh;
    for (const auto& text : warnings)
        if (told.insert(text).second)
            fresh.append(QString::fromStdString(text));
    if (!fresh.isEmpty())
        bar->showMessage(fresh.join(QStringLiteral("   ")), renderWarningMilliseconds);
}

void UiImageModelItemViewer::onResolutionChanged(int)
{
    auto* surface = getSurface();
    if (!surface)
        return;
    uint32_t width = 0;
    uint32_t height = 0;
    if (canvasSize(width, height))
        surface->setResolution(static_cast<int32_t>(surface->getResolutionFactorFor(width, height) * 100.0f));
    requestRender(false);
}

void UiImageModelItemViewer::onRenderEffectsChanged(bool)
{
    requestRender(false);
}

void UiImageModelItemViewer::onCanvasChanged()
{
    // A canvas is rewritten field by field, and mostly in reaction to a parameter the frame has told of
    // already: the update that follows reads the canvas as the edit leaves it.
    renderOnceSettled(m_canvasChange);
}

void UiImageModelItemViewer::renderOnceSettled(Pending& change)
{
    // An edit writes a parameter, then the operation's reaction to it (the canvas a canvas size sets) in the
    // same undo step, and the frame tells of each write at once: a render asked in between would show half
    // the edit and hold up the one that shows all of it. One render follows once the edit has returned to
    // the event loop, unless one was asked after the change (the snapshot is taken when asked).
    change.pending = true;
    change.at = m_generation;
    if (m_settlePending)
        return;
    m_settlePending = true;
    QMetaObject::invokeMethod(this, &UiImageModelItemViewer::renderSettled, Qt::QueuedConnection);
}

void UiImageModelItemViewer::renderSettled()
{
    m_settlePending = false;
    const auto unseen = [this](Pending& change) {
        const bool wanted = change.pending && m_generation <= change.at;
        change.pending = false;
        return wanted;
    };
    const bool canvas = unseen(m_canvasChange);
    const bool frame = unseen(m_frameChange);
    if (!canvas && !frame)
        return;
    m_settling = true;
    auto viewer = getImageModelItemViewer();
    auto shown = viewer ? viewer->getDataObject() : nullptr;
    // A new canvas may need another resolution: the update works it out before it asks.
    if (canvas && shown)
        (void)update_slot(shown);
    else
        requestRender(true);
    m_settling = false;
}

void UiImageModelItemViewer::onFrameChanged(int theFrameIndex)
{
    if (!m_documentFrame || theFrameIndex < 1)
        return;
    auto document = m_documentFrame->getDocument();
    auto frame = getCompositionFrame();
    if (!document)
        return;
    document->setNotifyAll(false);
    document->setCurrentFrameValue(static_cast<uint64_t>(theFrameIndex - 1));
    document->setNotifyAll(true);
    if (frame)
        (void)frame->updateLocalIndex(static_cast<uint64_t>(theFrameIndex - 1), document);
}

void UiImageModelItemViewer::resizeEvent(QResizeEvent* event)
{
    // The surface follows the layout, below the tool bar when the viewer holds its own.
    CoreUi::UiWidget::resizeEvent(event);
    if (m_editor)
        m_editor->setGeometry(rect());
}

void UiImageModelItemViewer::dragEnterEvent(QDragEnterEvent* event)
{
    dragMoveEvent(event);
}

void UiImageModelItemViewer::dragMoveEvent(QDragMoveEvent* event)
{
    auto document = m_documentFrame ? m_documentFrame->getDocument() : nullptr;
    CanvasDropTarget::dragMoveEvent(this, getSurface(), document, event);
}

void UiImageModelItemViewer::dragLeaveEvent(QDragLeaveEvent* event)
{
    event->ignore();
}

void UiImageModelItemViewer::dropEvent(QDropEvent* event)
{
    CanvasDropTarget::dropEvent(this, event);
}

} // namespace NImage
