#pragma once

#include "Command/CGenericCommands.h"

#include <string>
#include <vector>

namespace NCore {
class MessageLog;
}

namespace NModel {

class MApplication;
class MModel;

// Starts a new project in the application, after offering to recover a project that an autosave left
// behind. Only this product's autosave files count, and never the autosave of a project that is open.
class CNewModel : public NCommand::CNewObject
{
    ZAVREK_CLASS(CNewModel, NCommand::CNewObject, ZAVREK_NO_FIELDS, bool OffersRecovery = true;
                 std::string AskedFile;)

public:
    // The oldest autosave file left behind, as a full path; empty when there is none.
    std::string findAutoSaveFile();
    // The project type's label (or name), with "_1", "_2" ... appended while an open project bears it.
    std::string makeUniqueModelName();

    // A command that does not offer recovery leaves every autosave file alone and makes a fresh project:
    // the close command replaces the last project so, without asking anything. One that offers it acts,
    // when it runs, only on the file its question of the same run named: a run that asked nothing (its
    // task-taking initialize did not run, or found no file) recovers and deletes nothing.
    bool getOffersRecovery() const { return getPrivateCNewModel()->OffersRecovery; }
    void setOffersRecovery(bool offers) { getPrivateCNewModel()->OffersRecovery = offers; }
    // The autosave file the recovery question of this run is about; empty when none was asked.
    std::string getAskedFile() const { return getPrivateCNewModel()->AskedFile; }

    // The first project of the application whose IsEmpty is set, and its index.
    static std::shared_ptr<MModel> findFirstEmptyModel(const std::shared_ptr<MApplication>& application,
                                                       uint64_t& index);
    // Puts the project in place of the first empty project, or appends it.
    static void placeModel(const std::shared_ptr<MApplication>& application,
                           const std::shared_ptr<MModel>& model);

    // The extensions of the project file types the application knows, each with its leading dot.
    static std::vector<std::string> projectExtensions(const std::shared_ptr<MApplication>& application);
    // Whether a file name is that of an autosave file: a project identity, "-autosave" and a project
    // extension.
    static bool isAutoSaveFileName(const std::string& fileName, const std::vector<std::string>& extensions);
    // The error of a project file that was not read: the file and why, the reader's first error (a file
    // read whole that holds no project says what it holds instead).
    static std::string describeUnreadProject(const std::string& path, const NCore::MessageLog& read,
                                             const NReflection::MObject::Shared& object);

protected:
    bool doInitialize(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;

private:
    bool recover(const TaskShared& task, const std::shared_ptr<MApplication>& application,
                 const std::string& path);
};

} // namespace NModel
