#pragma once

// What every run of an effect asks of its task.

#include "Media/MImage.h"
#include "Process/MTask.h"

#include <string>

namespace NImage {

// Whether the task's controller tells the run to stop; never without a controller.
bool isInterrupted(const NProcess::MTask::Shared& task);

// Fails the task with the text; false, for the caller to return.
bool failTask(const NProcess::MTask::Shared& task, const std::string& text);

} // namespace NImage
