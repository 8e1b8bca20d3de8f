#pragma once

#include "Command/MCommand.h"
#include "Command/MFileFilter.h"
#include "Reflection/MString.h"
#include "Reflection/MStringList.h"

#include <string>

namespace NCommand {

// Field types are named unqualified in the field lists: the name is the registered type name.
using NReflection::MString;
using NReflection::MStringList;

// The text of a type's attribute (its own, else an ancestor's) when the value is a scalar; empty
// otherwise.
std::string decorationText(const std::shared_ptr<NReflection::MType>& type, const std::string& key);

// The folder a file command starts its chooser in and remembers: a path that names a folder is that
// folder, any other non-empty path its parent folder; an empty path gives the folder remembered under
// the command type's name followed by ".DefaultDir" when it is a text.
std::string defaultDirOf(const MCommand& command, const std::string& path);
// Stores a non-empty folder as the command type's remembered folder.
void rememberDefaultDir(const MCommand& command, const std::string& folder);
std::string defaultDirKey(const MCommand& command);

#define COpenFile_FIELDS(F, C)                                                                               \
    F(C, SCALAR, FilePath, MString)                                                                          \
    F(C, OBJECT, FileFilters, MFileFilterVector)

// The file and folder commands carry the choice of their chooser (shown by the command action) to the
// command that acts on it, and remember the folder of the choice per command type, whatever the run gave.
class COpenFile : public MCommand
{
    ZAVREK_CLASS(COpenFile, MCommand, COpenFile_FIELDS)

public:
    virtual std::string getDefaultDir();
    bool execute(const TaskShared& task) override;
};

#define COpenFiles_FIELDS(F, C) F(C, OBJECT, Files, MStringList)

class COpenFiles : public COpenFile
{
    ZAVREK_CLASS(COpenFiles, COpenFile, COpenFiles_FIELDS)

public:
    bool initialize() override;
    // The folder of the first chosen file; without files that of "FilePath".
    std::string getDefaultDir() override;
};

#define COpenDir_FIELDS(F, C) F(C, SCALAR, DirPath, MString)

class COpenDir : public MCommand
{
    ZAVREK_CLASS(COpenDir, MCommand, COpenDir_FIELDS)
};

#define COpenDirs_FIELDS(F, C) F(C, OBJECT, Dirs, MStringList)

class COpenDirs : public MCommand
{
    ZAVREK_CLASS(COpenDirs, MCommand, COpenDirs_FIELDS)

public:
    bool initialize() override;
};

#define CSaveFile_FIELDS(F, C)                                                                               \
    F(C, SCALAR, FilePath, MString)                                                                          \
    F(C, OBJECT, FileFilters, MFileFilterVector)

// Kept and recorded like fields, but not registered: never listed, written or shown.
#define CSaveFile_MEMBERS(F, C)                                                                              \
    F(C, OBJECT, Extensions, MStringList)                                                                    \
    F(C, SCALAR, Extension, MString)                                                                         \
    F(C, SCALAR, DefaultExtension, MString)

// Writes a file: the filter list and the extensions come from the target's type ("Info.Description",
// "Custom.Extension"), and a chosen path without one of those extensions gets an extension appended: the
// one of the filter the user chose ("Extension"), else the default one.
class CSaveFile : public MCommand
{
    ZAVREK_CLASS(CSaveFile, MCommand, CSaveFile_FIELDS, CSaveFile_MEMBERS(ZAVREK_PRIVATE_MEMBER, CSaveFile))

public:
    CSaveFile_MEMBERS(ZAVREK_FIELD_DECL, CSaveFile)

        // Whether the destination is known and no chooser is needed; where the chooser starts; the chosen
        // path.
        virtual bool hasSavePath();
    virtual std::string getSavePath();
    virtual bool setSavePath(const std::string& path);
    virtual std::string getDefaultDir();
    // The same three, under the names of the file the command writes.
    bool hasFileName() { return hasSavePath(); }
    std::string getFileName() { return getSavePath(); }
    bool setFileName(const std::string& path) { return setSavePath(path); }
    // Whether the command's own check asks before it writes over a file: the file chooser then asks
    // nothing, so that the question comes once, about the file that will be written.
    virtual bool asksBeforeOverwriting() const { return false; }
    bool execute(const TaskShared& task) override;

protected:
    bool doInitialize(const TaskShared& task) override;
    bool doIsActive(const TaskShared& task) override;
    // Refuses an empty path (silently) and a path without a file name ("Please provide a file name"),
    // then completes the extension.
    bool doValidate(const TaskShared& task) override;
    // Whether the chosen file, with its extension completed, already exists; when it does, the task is
    // asked whether to overwrite it.
    bool askBeforeOverwriting(const TaskShared& task);
};

class CSaveFileAs : public CSaveFile
{
    ZAVREK_CLASS(CSaveFileAs, CSaveFile, ZAVREK_NO_FIELDS)

public:
    bool asksBeforeOverwriting() const override { return true; }

protected:
    bool doValidate(const TaskShared& task) override;
};

} // namespace NCommand
