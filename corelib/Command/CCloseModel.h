#pragma once

#include "Command/CSaveModel.h"
#include "Reflection/MBoolean.h"

namespace NModel {

// Field types are named unqualified in the field lists: the name is the registered type name.
using NReflection::MBoolean;

#define CCloseModel_FIELDS(F, C) F(C, SCALAR, ForceClose, MBoolean)

// Closes the project, asking first whether to save its changes, and throws its autosave file away. The
// question may be called off (Cancel), which leaves the project open and its autosave file in place. The
// last project of the application is not removed but replaced by a fresh one, unless the close is forced
// (the project's window sets ForceClose when it is closed itself).
class CCloseModel : public CSaveModel
{
    ZAVREK_CLASS(CCloseModel, CSaveModel, CCloseModel_FIELDS)

protected:
    bool doInitialize(const TaskShared& task) override;
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;

private:
    // Puts a fresh project in the place of the emptied last one; the new-project command's messages
    // reach the running task.
    void replaceLastProject(const std::shared_ptr<MApplication>& application, const TaskShared& task);
};

} // namespace NModel
