/*
 * Stop check and error report for effect runs; both take a null task, which then never stops the
 * run and records nothing.
 */
#include "ImageEffect/EffectTask.h"

#include "Media/Toolkit/ImageToolkit.h"
#include "Process/MTaskController.h"

namespace NImage {

bool isInterrupted(const NProcess::MTask::Shared& task)
{
    const auto controller = task ? task->getController() : nullptr;
    return controller && controller->interrupt();
}

bool failTask(const NProcess::MTask::Shared& task, const std::string& text)
{
    if (task)
        task->addError(text);
    return false;
}

} // namespace NImage
