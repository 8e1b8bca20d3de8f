#pragma once

#include "Command/CFileCommands.h"

namespace NModel {

class MApplication;
class MModel;

// Save the project under its own path: offered while it has unsaved changes and is not empty. The path
// lives in the project; the command's FilePath follows it. A project without a path has the command
// action ask for a file first.
class CSaveModel : public NCommand::CSaveFile
{
    ZAVREK_CLASS(CSaveModel, NCommand::CSaveFile, ZAVREK_NO_FIELDS)

public:
    // Observes the project once it is its target, so that the action follows Modified.
    bool initialize() override;

    bool hasSavePath() override;
    // The project's Path.
    std::string getSavePath() override;
    // Sets the project's Path and the command's FilePath.
    bool setSavePath(const std::string& path) override;

    // Files an open-project command for the path in the application's history and saves the history.
    static void recordInHistory(const std::shared_ptr<MModel>& model, const std::string& path);

protected:
    bool doInitialize(const TaskShared& task) override;
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

// Save the project under a file the user chooses; offered for every project that is not empty.
class CSaveModelAs : public NCommand::CSaveFileAs
{
    ZAVREK_CLASS(CSaveModelAs, NCommand::CSaveFileAs, ZAVREK_NO_FIELDS)

public:
    bool initialize() override;

    // The command's own FilePath.
    std::string getSavePath() override;
    bool setSavePath(const std::string& path) override;

protected:
    bool doInitialize(const TaskShared& task) override;
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

} // namespace NModel
