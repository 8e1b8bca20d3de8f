#pragma once

#include "CoreUi/WWidget.h"
#include "MediaUi/WImageRenderer.h"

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
// which asks for a render then. Composed pictures come back through updateImage, emitted on the process
// thread and queued to the widget.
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

    // A change, insertion or removal reported of the frame itself becomes objectChanged.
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

protected:
    CoreUi::UiWidget* newQWidget() override;
};

} // namespace NImage
