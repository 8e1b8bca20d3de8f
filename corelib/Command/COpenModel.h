#pragma once

#include "Command/CFileCommands.h"

namespace NModel {

class MApplication;

// Opens a project file into the application and records itself in the command history list
// "COpenModel", from which the recent projects are offered. A file that cannot be read whole opens
// nothing; a file that an open project has already is not read again, and the task answers that project.
class COpenModel : public NCommand::COpenFile
{
    ZAVREK_CLASS(COpenModel, NCommand::COpenFile, ZAVREK_NO_FIELDS)

public:
    // The history list and the number of entries it keeps before an addition.
    static constexpr const char* HistoryList = "COpenModel";
    static constexpr uint64_t HistoryMaximum = 10;

    // A new open-project command for the file, named as its history entry: the type name, ":" and the
    // file's recent path.
    static Shared CreateForFile(const std::string& path);
    // The path a file is filed under in the recent projects, so that each file has one entry however it was
    // reached: its canonical path (absolute, with links, "." and ".." resolved as far as the path exists);
    // a path of another system, or one that does not resolve, as it is.
    static std::string recentPath(const std::string& path);

protected:
    bool doInitialize(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;

private:
    void recordInHistory(MApplication& application, const std::string& path);
};

} // namespace NModel
