#pragma once

#include "CoreUi/UiWidget.h"
#include "ImageUi/WImageModelItemViewer.h"

#include <QPointer>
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
// the image document editor of the selected model item. It asks for a render on every change of its frame,
// after a change of a shown canvas, on a new resolution and on the effects switch, and shows the picture of
// the latest request. What a render could draw only in part (a shape, mask, border or texture file
// refused or cut short) is told in the status bar of the window the viewer is in, each text once a
// document: a box at every render would stop the user at every step of a slider. GUI thread only.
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
    void resizeEvent(QResizeEvent* event) override;
    // Operations and presets dragged from the program's libraries onto the canvas.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildToolBar();
    void attachProgressMonitor();
    void buildSurface();
    void removeToolBar();
    // Writes the request and restarts the render process; the frame only with a new frame.
    void requestRender(bool withFrame);
    // The render scale of the current document's canvas; false without a canvas.
    bool canvasSize(uint32_t& width, uint32_t& height) const;
    // A change of a shown canvas: one update follows, once the edit has returned to the event loop.
    void onCanvasChanged();
    // The update that a change of a canvas asked for, unless an update has run since.
    void updateAfterCanvasChange();
    // Shows in the window's status bar those of the renders' warnings not told yet for the current document.
    void tellRenderWarnings(const std::vector<std::string>& warnings);

    QPointer<QToolBar> m_toolBar;
    QMenu* m_viewMenu = nullptr;
    WImageFrameSlider* m_frameSlider = nullptr;
    std::shared_ptr<NModel::MModelItem> m_currentItem;
    std::shared_ptr<NModel::MDocumentFrame> m_documentFrame;
    QPointer<QWidget> m_editor;
    QPointer<QWidget> m_surface;
    bool m_canvasChangePending = false;
    // The render warnings told, by document: a handful of texts for each document the viewer showed.
    std::map<std::weak_ptr<NModel::MDocument>, std::set<std::string>, std::owner_less<>> m_toldWarnings;
};

} // namespace NImage
