#pragma once

#include "Core/PixelRect.h"
#include "CoreUi/UiWidget.h"
#include "ImageUi/WImageModelItemViewer.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QToolBar>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QMenu;
class WImageFrameSlider;

namespace CoreUi {
class UiDrawableSurface;
}
namespace NModel {
class MDocument;
class MDocumentFrame;
class MModelItem;
} // namespace NModel
namespace NProcess {
class MProcessController;
}

namespace NImage {

// The canvas window of one composition frame: the drawable surface with its controls in a tool bar (the
// model window's main window's, or its own), a frame slider for documents of several frames, and, hidden,
// the image document editor of the selected model item. It asks for a render after a change of its frame or
// of a shown canvas, once the edit has returned to the event loop (a document's first picture at once), on a
// new resolution and on the effects switch, and shows the picture of the latest request. What a render could
// draw only in part (a shape, mask, border or texture file refused or cut short) is told in the status bar of
// the window the viewer is in, each text once a document: a box at every render would stop the user at every
// step of a slider. GUI thread only.
//
// Where the view enlarges the whole frame's picture (CanvasDetail), a change renders first the part the view
// shows, at the scale the view needs, and shows it as a detail over the picture; the whole frame follows
// once the view has rested for a moment, so that what lies around the part is of the same change. A pan or
// a zoom that shows what no detail of the current change holds renders that part; the details kept serve a
// pan back.
//
// What operations read over the whole frame (the range a blur or a sharpening stretches back to) a part
// cannot read of itself, and a frame at a smaller scale reads otherwise than the frame at full size: while
// values change, a part takes those figures of the whole frame at the picture's resolution, and the picture
// its own; once the view has rested for a moment after such a picture, what it shows is rendered again of
// the figures of the whole frame at full size, the tones of an export. While an export (or other work on
// whole frames at full size that holds back the stage caches, MFrameStageCache::HoldBack) is under way,
// that render waits for its end.
class UiImageModelItemViewer : public CoreUi::UiWidget
{
    Q_OBJECT

public:
    UiImageModelItemViewer();
    ~UiImageModelItemViewer() override;

    bool initialize() override;
    bool doUpdate(const NReflection::MObject::Shared& object) override;

    virtual WImageModelItemViewer::Shared getImageModelItemViewer() const;
    std::shared_ptr<NModel::MCompositionFrame> getCompositionFrame() const;
    std::shared_ptr<NProcess::MProcess> getProcess() const;
    std::shared_ptr<NProcess::MProcessController> getProcessController() const;
    std::shared_ptr<NModel::MDocumentFrame> getDocumentFrame() const { return m_documentFrame; }
    CoreUi::UiDrawableSurface* getSurface() const;
    QToolBar* getToolBar() const { return m_toolBar.data(); }

public slots:
    bool updateImage(MImageShared theImage);
    void onResolutionChanged(int theResolution);
    void onFrameChanged(int theFrameIndex);
    void onRenderEffectsChanged(bool theRenderEffects);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Operations and presets dragged from the program's libraries onto the canvas.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Posted when the view moves, ahead of the paints waiting.
    static QEvent::Type followViewEvent();
    void buildToolBar();
    void attachProgressMonitor();
    void buildSurface();
    void removeToolBar();
    // A change of what is shown: renders anew (the frame only with a new frame).
    void requestRender(bool withFrame);
    // Writes the request of what the view needs and restarts the render process: the part it shows when it
    // needs one, else the whole frame; the whole frame with `whole`. With `exact` the figures the
    // operations read over the whole frame are those of the frame at full size, as an export has them;
    // otherwise, while values change, those of the frame at the picture's resolution serve.
    void renderView(bool withFrame, bool whole = false, bool exact = false);
    // The view moved: renders what it shows that no detail of the current change holds.
    void onViewChanged();
    void followView();
    void renderWholeFrame();
    // The view has rested after a picture made of figures of a smaller scale: what it shows, made of the
    // frame's figures at full size.
    void renderExact();
    // The render scale of the current document's canvas; false without a canvas.
    bool canvasSize(uint32_t& width, uint32_t& height) const;
    // A change of a shown canvas: one update follows, once the edit has returned to the event loop.
    void onCanvasChanged();
    // A change told while an edit may still be under way, and the change count when it was told: a render
    // asked after it has seen it.
    struct Pending
    {
        bool pending = false;
        uint64_t at = 0;
    };
    // The change renders once the edit has returned to the event loop, together with the others told
    // meanwhile.
    void renderOnceSettled(Pending& change);
    // The render the changes told since the last one ask for; the update first after a canvas's change.
    void renderSettled();
    // Shows in the window's status bar those of the renders' warnings not told yet for the current document.
    void tellRenderWarnings(const std::vector<std::string>& warnings);

    QPointer<QToolBar> m_toolBar;
    QMenu* m_viewMenu = nullptr;
    WImageFrameSlider* m_frameSlider = nullptr;
    std::shared_ptr<NModel::MModelItem> m_currentItem;
    std::shared_ptr<NModel::MDocumentFrame> m_documentFrame;
    QPointer<QWidget> m_editor;
    QPointer<QWidget> m_surface;
    Pending m_canvasChange;
    Pending m_frameChange;
    bool m_settlePending = false;
    // While the render of the changes told runs: an update asks at once.
    bool m_settling = false;
    // The render warnings told, by document: a handful of texts for each document the viewer showed.
    std::map<std::weak_ptr<NModel::MDocument>, std::set<std::string>, std::owner_less<>> m_toldWarnings;
    // Counts the changes of what is shown; the whole frame's picture is of the latest one when fresh.
    uint64_t m_generation = 1;
    bool m_wholeFresh = false;
    // What the latest request asked for, and whether its picture is still on its way.
    struct Asked
    {
        bool detail = false;
        bool pending = false;
        float scale = 0.0f;
        NCore::PixelRect region;
        uint64_t generation = 0;
        bool exact = false;
    };
    Asked m_asked;
    // The document whose files were read ahead for its first picture here.
    std::weak_ptr<NModel::MDocument> m_readAhead;
    // Renders the whole frame once the view has rested after a detail.
    QTimer m_wholeTimer;
    // Renders what the view shows of the figures at full size once it has rested after a picture of others.
    QTimer m_exactTimer;
    bool m_viewChangePending = false;
};

} // namespace NImage
