#pragma once

#include "Command/CGenericCommands.h"

namespace NModel {

// "Recent Projects": never offered itself, but as one variant per file in the history list of the
// open-project command, newest first, each handing its run to an open-project command for that file.
// Entries come from the user's history file: only open-project commands count, and of them only the
// file path is used.
class COpenRecentModel : public NCommand::CDelegateCommand
{
    ZAVREK_CLASS(COpenRecentModel, NCommand::CDelegateCommand, ZAVREK_NO_FIELDS)

public:
    // Paths longer than this many characters are shown by their end.
    static constexpr std::size_t MaximumShownPath = 100;

    std::shared_ptr<NCommand::MCommandVector> getCommandVariants() override;
    std::shared_ptr<NReflection::MType> getDelegateType() override;

    // "n. " and the path, or "n. ... " and its last characters.
    static std::string entryText(uint64_t number, const std::string& path);

protected:
    // A recent-projects command without an entry of its own is inactive and makes no command: handing
    // over would only make another one without an entry.
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;

private:
    bool hasEntry() const;
};

} // namespace NModel
