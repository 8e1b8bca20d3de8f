#pragma once

#include "CoreUi/WWidget.h"
#include "MediaUi/WImageRenderer.h"

#include <memory>
#include <vector>

namespace NProcess {
class MFrameRenderer;
class MProcess;
} // namespace NProcess
namespace NModel {
class MCompositionFrame;
}

namespace NImage {

// The descriptor of the canvas window of one composition frame. It owns the live render process (one
// worker) and its controller, the frame renderer, and passes every change of its frame on to its Qt widget,
// which asks for a render then. The frame tells of its documents' operations only; what a document's
// frames start from, its canvas, the descriptor observes itself and reports as canvasChanged. Composed
// pictures come back through updateImage, emitted on the process thread and queued to the widget.
class WImageModelItemViewer : public CoreUi::WWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WImageModelItemViewer, CoreUi::WWidget, ZAVREK_NO_FIELDS,
                 std::shared_ptr<NProcess::MProcess> Process;)

public:
    ~WImageModelItemViewer() override;

    // Starts the render process; it runs none of the widget descriptor's own steps.
    bool initialize() override;

    std::shared_ptr<NProcess::MProcess> getProcess() const
    {
        return getPrivateWImageModelItemViewer()->Process;
    }
    void setProcess(const std::shared_ptr<NProcess::MProcess>& process);
    std::shared_ptr<NProcess::MFrameRenderer> getRenderer() const;
    std::shared_ptr<NModel::MCompositionFrame> getCompositionFrame();

    // Observes the canvases of the documents the frame shows now, and no others.
    void followCanvases();
    // A change, insertion or removal reported of the frame itself becomes objectChanged, one of an observed
    // canvas canvasChanged.
    bool forwardFrameChange(const NReflection::MObject::Shared& source);
    bool handleChange(const NReflection::MObject::Shared& source,
                      const NReflection::MObject::Shared& container, const std::string& key,
                      const NReflection::MObject::Shared& item) override;
    bool handleInsert(const NReflection::MObject::Shared& source,
                      const NReflection::MObject::Shared& container, uint64_t position,
                      const std::string& key, const NReflection::MObject::Shared& item) override;
    bool handleRemove(const NReflection::MObject::Shared& source,
                      const NReflection::MObject::Shared& container, const std::string& key,
                      const NReflection::MObject::Shared& item) override;

signals:
    bool updateImage(MImageShared theImage);
    void canvasChanged();

protected:
    CoreUi::UiWidget* newQWidget() override;

private:
    std::vector<std::weak_ptr<NReflection::MObject>> m_canvases;
};

} // namespace NImage
