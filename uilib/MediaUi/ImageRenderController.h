#pragma once

#include "Process/MTaskController.h"

#include <memory>

namespace MediaUi {

class WImageRenderer;

// The controller of one thumbnail render task: when the task completes it passes the task's output
// image to the renderer, if the renderer is still there.
class ImageRenderController : public NProcess::MTaskController
{
    ZAVREK_CLASS(ImageRenderController, NProcess::MTaskController, ZAVREK_NO_FIELDS)

public:
    static Shared Create(const std::shared_ptr<WImageRenderer>& renderer);

protected:
    void onCompleted() override;

private:
    std::weak_ptr<WImageRenderer> m_renderer;
};

} // namespace MediaUi
