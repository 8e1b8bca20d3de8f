#pragma once

#include "Reflection/MContainer.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace NCommand {
class MFileFilter;
}
namespace NProcess {
class MDirectoryParameter;
class MFileParameter;
} // namespace NProcess

namespace CoreUi {

// The prompts by which a command's file and folder parameters ask for their path before the command's
// dialogs open, and the filter text of file filters that every file chooser shows.
class UiParameterPrompt
{
public:
    // One entry per filter that has an extension list, in vector order: its description, then "(", each
    // extension as "*" + extension + " ", then ")".
    static std::vector<std::pair<QString, std::shared_ptr<NCommand::MFileFilter>>>
    filterEntries(const std::shared_ptr<NReflection::MContainer>& filters);
    // The entries joined by ";;"; the text ends in ";;" when the vector's last filter has no extensions.
    static QString filterText(const std::shared_ptr<NReflection::MContainer>& filters);
    static QString buildFilter(const std::shared_ptr<NProcess::MFileParameter>& parameter);

    // Modal prompts; on acceptance the first choice, with native separators, becomes the value without a
    // change notification. Cancelling changes nothing.
    static void promptFile(const std::shared_ptr<NProcess::MFileParameter>& parameter);
    static void promptDirectory(const std::shared_ptr<NProcess::MDirectoryParameter>& parameter);
};

} // namespace CoreUi
