#pragma once

#include "Command/CFileCommands.h"
#include "Command/MModelCommand.h"
#include "Process/MBooleanParameter.h"
#include "Process/MStringParameter.h"

namespace NModel {
class MApplication;
}

namespace NProcess {

// Field types are named unqualified in the field lists: the name is the registered type name.
using NReflection::MObject;

class MOperationPreset;
class MOperationPresetLibrary;

// The preset commands. Every one that changes the library writes the whole library to the user's presets
// file at the end of its run, and says so when the file could not be written ("Could not save preset to
// file.", then which file and why); the change stays in memory.

#define CSaveOperationPreset_FIELDS(F, C)                                                                    \
    F(C, OBJECT, PresetName, MStringParameter)                                                               \
    F(C, OBJECT, PresetDirectory, MStringParameter)                                                          \
    F(C, OBJECT, IncludeObjects, MBooleanParameter)

// Saves the operations of the target sequence as a preset of the application's library under the name
// given, asking before it replaces the operations of a preset of that name.
class CSaveOperationPreset : public NCommand::MModelCommand
{
    ZAVREK_CLASS(CSaveOperationPreset, NCommand::MModelCommand, CSaveOperationPreset_FIELDS)

public:
    bool initialize() override;
    std::shared_ptr<MOperationPresetLibrary> getPresetLibrary() const;

protected:
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

#define CApplyOperationPreset_FIELDS(F, C) F(C, OBJECT, TargetItem, MObject)

// Adds copies of the target preset's operations to "TargetItem", a model item or an operation, as one
// undoable step.
class CApplyOperationPreset : public NCommand::MModelCommand
{
    ZAVREK_CLASS(CApplyOperationPreset, NCommand::MModelCommand, CApplyOperationPreset_FIELDS)

public:
    bool isWeakItem(const std::string& key) override;
    using NCommand::MModelCommand::isWeakItem;
    static bool applyPreset(const NReflection::MObject::Shared& item,
                            const std::shared_ptr<MOperationPreset>& preset);

protected:
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

// Deletes every preset selected in the running task's context.
class CRemoveOperationPreset : public NCommand::MModelCommand
{
    ZAVREK_CLASS(CRemoveOperationPreset, NCommand::MModelCommand, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<NReflection::MObjectVector> getSelectedPresets(const TaskShared& task) const;

protected:
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

#define CRenameOperationPreset_FIELDS(F, C) F(C, OBJECT, PresetName, MStringParameter)

// Renames the target preset; an empty name and a name in use are refused.
class CRenameOperationPreset : public NCommand::MModelCommand
{
    ZAVREK_CLASS(CRenameOperationPreset, NCommand::MModelCommand, CRenameOperationPreset_FIELDS)

public:
    bool initialize() override;

protected:
    bool doInitialize(const TaskShared& task) override;
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

// Copies the target preset into its directory under a free name and a new identity.
class CDuplicateOperationPreset : public NCommand::MModelCommand
{
    ZAVREK_CLASS(CDuplicateOperationPreset, NCommand::MModelCommand, ZAVREK_NO_FIELDS)

protected:
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

// Writes the whole target library to a file the user chooses, asking before it replaces a file, also
// one that exists only under the name completed with the library's extension.
class CExportPresetLibrary : public NCommand::CSaveFile
{
    ZAVREK_CLASS(CExportPresetLibrary, NCommand::CSaveFile, ZAVREK_NO_FIELDS)

public:
    bool asksBeforeOverwriting() const override { return true; }
    bool hasSavePath() override;
    std::string getSavePath() override;
    bool setSavePath(const std::string& path) override;

protected:
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

// Adds the presets at the top of a library file to the target library. The file is outside input: it is
// read with an allow-list of the types a preset library holds, presets that are already there (by their
// identity), that are not whole or whose operations are not all known are left out, and the output paths
// the presets carry are cleared, so that no imported operation writes a file the user did not choose.
class CImportPresetLibrary : public NCommand::COpenFile
{
    ZAVREK_CLASS(CImportPresetLibrary, NCommand::COpenFile, ZAVREK_NO_FIELDS)

public:
    // The types an imported library may hold.
    static bool isImportableType(const NReflection::MType& type);

protected:
    bool doInitialize(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

} // namespace NProcess
