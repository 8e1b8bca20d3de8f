#include "Command/CFileCommands.h"

#include "Command/CommandPreferences.h"
#include "Core/File.h"
#include "Process/MTask.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"

#include <filesystem>

namespace NCommand {

using NReflection::MString;
using NReflection::MStringList;
using NReflection::MType;

ZAVREK_DEFINE_CLASS(COpenFile, "MCommand", COpenFile_FIELDS,
                    type->setDecoration(NReflection::Attribute::UIAction, MString::Create("WOpenFile"));)

ZAVREK_DEFINE_CLASS(COpenFiles, "COpenFile", COpenFiles_FIELDS,
                    type->setDecoration(NReflection::Attribute::UIAction, MString::Create("WOpenFiles"));)

ZAVREK_DEFINE_CLASS(COpenDir, "MCommand", COpenDir_FIELDS,
                    type->setDecoration(NReflection::Attribute::UIAction, MString::Create("WOpenDir"));)

ZAVREK_DEFINE_CLASS(COpenDirs, "MCommand", COpenDirs_FIELDS,
                    type->setDecoration(NReflection::Attribute::UIAction, MString::Create("WOpenDirs"));)

ZAVREK_DEFINE_CLASS(CSaveFile, "MCommand", CSaveFile_FIELDS,
                    type->setDecoration(NReflection::Attribute::UIAction, MString::Create("WSaveFile"));)

CSaveFile_MEMBERS(ZAVREK_FIELD_DEF, CSaveFile)

    ZAVREK_DEFINE_CLASS(CSaveFileAs, "CSaveFile", ZAVREK_NO_FIELDS,
                        type->setDecoration(NReflection::Attribute::UIAction, MString::Create("WSaveFile"));)

        std::string decorationText(const std::shared_ptr<MType>& type, const std::string& key)
{
    auto value = type ? type->getDecoration(key) : nullptr;
    return value && value->isScalar() ? value->toString() : std::string();
}

std::string defaultDirKey(const MCommand& command)
{
    return CommandPreferences::key(command, "DefaultDir");
}

std::string defaultDirOf(const MCommand& command, const std::string& path)
{
    if (!path.empty())
        return NCore::File::isDirectory(path) ? path : NCore::File::parentPath(path);
    return CommandPreferences::text(command, "DefaultDir");
}

void rememberDefaultDir(const MCommand& command, const std::string& folder)
{
    CommandPreferences::rememberText(command, "DefaultDir", folder);
}

namespace {

// The run, then the folder of the choice remembered whatever the run gave.
template <class Command> bool executeRemembering(Command& command, const MCommand::TaskShared& task)
{
    const bool result = command.MCommand::execute(task);
    rememberDefaultDir(command, command.getDefaultDir());
    return result;
}

} // namespace

std::string COpenFile::getDefaultDir()
{
    return defaultDirOf(*this, getFilePathValue());
}

bool COpenFile::execute(const TaskShared& task)
{
    return executeRemembering(*this, task);
}

bool COpenFiles::initialize()
{
    MCommand::initialize();
    setFiles(MStringList::Create());
    return true;
}

std::string COpenFiles::getDefaultDir()
{
    auto files = getFiles();
    if (files && files->getItemCount() > 0)
        return defaultDirOf(*this, files->getItem(0));
    return COpenFile::getDefaultDir();
}

bool COpenDirs::initialize()
{
    MCommand::initialize();
    setDirs(MStringList::Create());
    return true;
}

bool CSaveFile::hasSavePath()
{
    return false;
}

std::string CSaveFile::getSavePath()
{
    return std::string();
}

bool CSaveFile::setSavePath(const std::string&)
{
    return false;
}

std::string CSaveFile::getDefaultDir()
{
    return defaultDirOf(*this, getFilePathValue());
}

bool CSaveFile::execute(const TaskShared& task)
{
    return executeRemembering(*this, task);
}

bool CSaveFile::doInitialize(const TaskShared&)
{
    auto target = getTarget();
    if (!target)
        return false;
    auto type = target->getType();
    auto filters = MFileFilterVector::Create();
    auto filter = MFileFilter::Create();
    filter->setDescriptionValue(decorationText(type, NReflection::Attribute::InfoDescription));
    auto extensions =
        MStringList::CreateFromString(decorationText(type, NReflection::Attribute::CustomExtension));
    setExtensions(extensions);
    if (extensions->getItemCount() > 0)
        setDefaultExtensionValue(extensions->getItem(0));
    filter->setExtensions(extensions);
    filters->addItem(filter);
    setFileFilters(filters);
    return true;
}

bool CSaveFile::doIsActive(const TaskShared&)
{
    return static_cast<bool>(getTarget());
}

bool CSaveFile::doValidate(const TaskShared& task)
{
    const std::string path = getFilePathValue();
    if (path.empty())
        return false;
    // A path that ends in a separator, or in "." or "..", names a folder, not a file to write.
    const std::string name = std::filesystem::path(path).filename().string();
    if (name.empty() || name == "." || name == "..") {
        if (task)
            task->addError("Please provide a file name");
        return false;
    }
    const std::string extension = NCore::File::getExtension(path);
    auto extensions = getExtensions();
    const std::string chosen = getExtensionValue();
    const std::string completion = chosen.empty() ? getDefaultExtensionValue() : chosen;
    if ((extension.empty() || !extensions || !extensions->contains(extension)) && !completion.empty())
        setFilePathValue(path + completion);
    return true;
}

bool CSaveFile::askBeforeOverwriting(const TaskShared& task)
{
    const std::string path = getFilePathValue();
    if (!NCore::File::exists(path))
        return false;
    if (task)
        task->addConfirmation("A file named " + path + " already exists. Overwrite?");
    return true;
}

bool CSaveFileAs::doValidate(const TaskShared& task)
{
    return CSaveFile::doValidate(task) && !askBeforeOverwriting(task);
}

} // namespace NCommand
