/*
 * Carries out the commands on operation presets: saving a sequence as a preset, applying,
 * renaming, duplicating and removing presets, and exporting or importing a library as a file.
 * Commands that change the library edit the objects in memory first and then call saveLibraryOf,
 * which stores the library and reports a failed write as a task warning. Applying a preset changes
 * a model item or an operation instead, inside a transaction of the model. Import limits which
 * classes the reader may create, then judges each preset by itself before moving it into the
 * destination. The validating methods come before the executing ones, which check their objects
 * again because a target, model or library may be null.
 */
#include "Command/CPresetCommands.h"

#include "Command/CommandTypeSupport.h"
#include "Core/File.h"
#include "Model/MApplication.h"
#include "Model/MModel.h"
#include "Model/MModelItem.h"
#include "Model/MOperationPreset.h"
#include "Model/MOperationPresetDirectory.h"
#include "Model/MOperationPresetLibrary.h"
#include "Process/MCurve.h"
#include "Process/MDirectoryParameter.h"
#include "Process/MFileParameter.h"
#include "Process/MOperationSequence.h"
#include "Process/MParameter.h"
#include "Process/MParameterVector.h"
#include "Process/MTask.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MUUID.h"
#include "Serialization/MReadDropListener.h"
#include "Serialization/MReadTypeFilter.h"
#include "Serialization/MSerializerDocument.h"
#include "Serialization/MSerializerFactory.h"

#include <filesystem>
#include <map>
#include <set>

namespace NProcess {

using NCommand::decorateType;
using NCommand::flagType;
using NCommand::labelField;
using NCommand::labelType;
using NModel::MApplication;
using NReflection::MObjectVector;
using NReflection::MType;
namespace PresetAttribute = NReflection::Attribute;

// The class associated in each definition is the one the command's methods look for: a preset for
// apply, rename, duplicate and remove, a sequence for save, and a library for export and import.
// Field names given as text, such as "PresetName", have to match the names in the field list.
ZAVREK_DEFINE_CLASS(CApplyOperationPreset, "MModelCommand", CApplyOperationPreset_FIELDS,
                    decorateType(type, PresetAttribute::UIAction, "WAction");
                    labelType(type, "Apply Preset", "Apply Preset");
                    decorateType(type, PresetAttribute::UICaption, "Apply Preset");
                    flagType(type, PresetAttribute::UIHidden);
                    flagType(type, PresetAttribute::ConstraintDefault);
                    type->addBidirectionalAssociate(NProcess::MOperationPreset::Class());)

ZAVREK_DEFINE_CLASS(CRenameOperationPreset, "MModelCommand", CRenameOperationPreset_FIELDS,
                    decorateType(type, PresetAttribute::UIAction, "WAction");
                    decorateType(type, PresetAttribute::UIInputDialog, "WCommandDialog");
                    decorateType(type, PresetAttribute::UIInputWidget, "WCommandWidget");
                    labelType(type, "Rename", "Rename Preset");
                    type->addBidirectionalAssociate(NProcess::MOperationPreset::Class());
                    labelField(type, "PresetName", "Preset Name");)

ZAVREK_DEFINE_CLASS(CDuplicateOperationPreset, "MModelCommand", ZAVREK_NO_FIELDS,
                    decorateType(type, PresetAttribute::UIAction, "WAction");
                    labelType(type, "Duplicate", "Duplicate Preset");
                    type->addBidirectionalAssociate(NProcess::MOperationPreset::Class());)

ZAVREK_DEFINE_CLASS(CRemoveOperationPreset, "MModelCommand", ZAVREK_NO_FIELDS,
                    decorateType(type, PresetAttribute::UIAction, "WAction");
                    labelType(type, "Delete Preset", "Delete Preset");
                    decorateType(type, PresetAttribute::UICaption, "Delete Preset");
                    decorateType(type, PresetAttribute::UIIcon, "/icons/icons/cross.png");
                    type->addBidirectionalAssociate(NProcess::MOperationPreset::Class());)

ZAVREK_DEFINE_CLASS(CSaveOperationPreset, "MModelCommand", CSaveOperationPreset_FIELDS,
                    decorateType(type, PresetAttribute::UIAction, "WAction");
                    decorateType(type, PresetAttribute::UIInputDialog, "WCommandDialog");
                    decorateType(type, PresetAttribute::UIInputWidget, "WCommandWidget");
                    labelType(type, "Save As Preset", "Save As Preset");
                    decorateType(type, PresetAttribute::UICaption, "Save As Preset");
                    decorateType(type, PresetAttribute::UIIcon, "/icons/icons/puzzle-disk.png");
                    labelField(type, "PresetName", "Preset Name");
                    type->setFieldProperty("PresetDirectory", PresetAttribute::UIHidden,
                                           NReflection::MBoolean::Create(true));
                    labelField(type, "PresetDirectory", "Preset Directory");
                    labelField(type, "IncludeObjects", "Include Objects");
                    type->addBidirectionalAssociate(NProcess::MOperationSequence::Class());)

ZAVREK_DEFINE_CLASS(CExportPresetLibrary, "CSaveFile", ZAVREK_NO_FIELDS,
                    labelType(type, "Export Presets", "Export Presets");
                    decorateType(type, PresetAttribute::UIIcon, "/icons/icons/disk-black.png");
                    type->addBidirectionalAssociate(NProcess::MOperationPresetLibrary::Class());)

ZAVREK_DEFINE_CLASS(CImportPresetLibrary, "COpenFile", ZAVREK_NO_FIELDS,
                    labelType(type, "Import Presets", "Import Presets");
                    decorateType(type, PresetAttribute::UIIcon, "/icons/icons/folder-open-film.png");
                    type->addBidirectionalAssociate(NProcess::MOperationPresetLibrary::Class());)

namespace PresetEditing {

// Also used as a prefix: saveLibraryOf puts a space and the logged reason after it, so it has to
// remain a full sentence.
constexpr const char* SaveFailure = "Could not save preset to file.";

// Finds the application whose preset library a command works on. A model without an application
// falls back to the singleton, but a null model gives null, which getPresetLibrary turns into "no
// library".
std::shared_ptr<MApplication> applicationOf(const std::shared_ptr<NModel::MModel>& model)
{
    if (!model)
        return nullptr;
    if (auto application = model->getApplication())
        return application;
    return MApplication::Singleton(std::string());
}

// Writes the presets file; a failed write is told with the file and the reason the application gave, the
// library in memory keeps the change.
void saveLibraryOf(const std::shared_ptr<MApplication>& application, const MRunnable::TaskShared& task)
{
    // The number of messages before the write marks where new ones begin. With 3 messages before
    // and 5 after, the loop below looks at indexes 3 and 4, so an older error is not given as the
    // reason.
    const std::size_t before = application ? application->messages().all().size() : 0;
    if (application && application->savePresetLibrary())
        return;
    // Without a task there is nowhere to put the warning, so the failure ends here.
    if (!task)
        return;
    std::string why;
    if (application) {
        const auto& messages = application->messages().all();
        // Stops at the first new error that has a text; later errors and messages of other
        // severities are not told.
        for (std::size_t i = before; i < messages.size() && why.empty(); ++i)
            if (messages[i].severity == NCore::MessageLog::Severity::Error)
                why = messages[i].text;
    }
    task->addWarning(why.empty() ? std::string(SaveFailure) : std::string(SaveFailure) + " " + why);
}

// Asks the reflected type, not the C++ class. A null object, or one without a type, is an instance
// of nothing.
bool isA(const NReflection::MObject::Shared& object, const std::shared_ptr<MType>& type)
{
    auto own = object ? object->getType() : nullptr;
    return own && own->is(type);
}

// Null when the preset names no type, and also when the name does not resolve to a type object.
std::shared_ptr<MType> operationTypeOf(const MOperationPreset& preset)
{
    auto name = preset.getOperationType();
    return name ? name->getTypeObject() : nullptr;
}

// A copy of the operation that belongs nowhere yet.
MOperation::Shared freeCopyOf(const MOperation::Shared& operation)
{
    // The copy is cut from its sequence, target, observers and referees before it is handed out,
    // so that the receiver can add it without ties to the preset. A null operation gives null,
    // which callers use to skip empty entries.
    auto copy = MOperation::Cast(operation ? operation->duplicate(true) : nullptr);
    if (!copy)
        return nullptr;
    copy->setOperationSequence(nullptr);
    copy->setTarget(nullptr);
    copy->removeObservers();
    copy->removeReferees();
    return copy;
}

// Collects the operations into a list of its own, leaving out null entries. A preset without a
// sequence gives an empty list, so applying it adds nothing.
std::vector<MOperation::Shared> operationsOf(const MOperationPreset& preset)
{
    std::vector<MOperation::Shared> out;
    if (auto sequence = preset.getOperationSequence())
        for (uint64_t i = 0; i < sequence->getOperationCount(); ++i)
            if (auto operation = sequence->getOperation(i))
                out.push_back(operation);
    return out;
}

} // namespace PresetEditing

// The parameters are made here so that the dialog has something to edit and the later steps
// something to read. Objects are not included unless the user asks for it.
bool CSaveOperationPreset::initialize()
{
    MModelCommand::initialize();
    setPresetName(MStringParameter::Create("PresetName", ""));
    setPresetDirectory(MStringParameter::Create("PresetDirectory", ""));
    setIncludeObjects(MBooleanParameter::Create("IncludeObjects", false, ""));
    return true;
}

// Goes from the sequence to its model item, the model, the application and then the library. A
// break before the application, such as a sequence whose owner is no model item, gives null and
// leaves the command inactive.
std::shared_ptr<MOperationPresetLibrary> CSaveOperationPreset::getPresetLibrary() const
{
    auto sequence = getTargetObject<MOperationSequence>();
    auto item = sequence ? std::dynamic_pointer_cast<NModel::MModelItem>(sequence->getModelItem()) : nullptr;
    auto application = PresetEditing::applicationOf(item ? item->getModel() : nullptr);
    return application ? application->getOperationPresetsLibrary() : nullptr;
}

bool CSaveOperationPreset::doIsActive(const TaskShared&)
{
    return getTarget() && getPresetLibrary();
}

// A missing library or an empty name simply fails, without a message.
bool CSaveOperationPreset::doValidate(const TaskShared& task)
{
    auto library = getTarget() ? getPresetLibrary() : nullptr;
    if (!library)
        return false;
    const std::string name = getPresetName() ? getPresetName()->getValue() : std::string();
    if (name.empty())
        return false;
    if (!library->hasPresetName(name))
        return true;
    // A name already in use is a question, not an error. The result is false while the question is
    // open, and doExecute reads the answer through getIsConfirmed.
    if (task)
        task->addConfirmation("A preset named " + name + " already exists. Overwrite?");
    return false;
}

bool CSaveOperationPreset::doExecute(const TaskShared& task)
{
    auto sequence = getTargetObject<MOperationSequence>();
    const std::string name = getPresetName() ? getPresetName()->getValue() : std::string();
    auto library = sequence ? getPresetLibrary() : nullptr;
    if (!sequence || name.empty() || !library)
        return false;
    // The user refused to replace the preset of that name.
    if (!getIsConfirmed())
        return false;
    // A missing parameter counts as "do not include".
    const bool include = getIncludeObjects() && getIncludeObjects()->getValue();
    auto source = sequence;
    if (include) {
        // The effects of a placed object: the object itself goes into the preset, its effects with it.
        auto owner = MOperation::Cast(sequence->getOwner());
        // The owner must be an operation that is itself an object; otherwise the effects sequence
        // is saved as it stands.
        if (owner && PresetEditing::isA(owner, MOperation::Class()) && owner->isObject()) {
            // A temporary sequence wraps the single object. If an object carries two effects, the
            // preset's source then has one operation, the object, with the two effects below it,
            // instead of two loose effects.
            source = MOperationSequence::Create();
            (void)source->getOperations()->addItem(owner);
        }
    }
    bool made = false;
    // A preset of that name is updated in place, so the name stays unique and the existing preset
    // object is kept.
    if (auto existing = library->getPresetByName(name))
        made = library->updatePreset(existing, source, nullptr, include);
    else
        made = static_cast<bool>(library->createPreset(name, source, nullptr, include));
    // The file is written only after the library has changed. The library's own application comes
    // first; the one found through the command's model is the fallback.
    if (made)
        PresetEditing::saveLibraryOf(library->getApplication() ? library->getApplication()
                                                               : PresetEditing::applicationOf(getModel()),
                                     task);
    return true;
}

// The command refers to the item it applies to without owning it; other keys are left to the base
// class.
bool CApplyOperationPreset::isWeakItem(const std::string& key)
{
    return key == "TargetItem" || NCommand::MModelCommand::isWeakItem(key);
}

// Adds copies of the preset's operations to a model item or below an operation, so the preset
// itself can be applied again. False means there was no preset or the item is of neither kind;
// true does not promise that anything was added. The caller opens the transaction.
bool CApplyOperationPreset::applyPreset(const NReflection::MObject::Shared& item,
                                        const std::shared_ptr<MOperationPreset>& preset)
{
    if (!preset)
        return false;
    if (auto modelItem = std::dynamic_pointer_cast<NModel::MModelItem>(item)) {
        // Each operation is tested by itself, because doValidate looked only at the type the
        // preset declares. One that the item refuses is skipped and the rest still go in.
        for (const auto& operation : PresetEditing::operationsOf(*preset))
            if (auto copy = PresetEditing::freeCopyOf(operation))
                if (modelItem->acceptsOperation(copy))
                    (void)modelItem->addOperation(copy);
        return true;
    }
    if (auto parent = std::dynamic_pointer_cast<MOperation>(item)) {
        // An object of the preset gives its own effects; the object itself is not placed into another.
        for (const auto& operation : PresetEditing::operationsOf(*preset)) {
            // For a preset with an object that has two effects and one plain effect, the object
            // yields two parts and the plain effect one, so three copies are added below the
            // parent.
            std::vector<MOperation::Shared> parts;
            if (operation->isObject()) {
                if (auto sub = operation->getSubOperations())
                    for (uint64_t i = 0; i < sub->getOperationCount(); ++i)
                        parts.push_back(sub->getOperation(i));
            } else {
                parts.push_back(operation);
            }
            // Null parts drop out here, since freeCopyOf gives null for them. A refused part does
            // not stop the others.
            for (const auto& part : parts)
                if (auto copy = PresetEditing::freeCopyOf(part))
                    (void)parent->addSubOperation(copy);
        }
        return true;
    }
    return false;
}

bool CApplyOperationPreset::doIsActive(const TaskShared&)
{
    return getTarget() && getTargetItem();
}

// Tests the single operation type declared by the preset against the item, or against the
// sub-operations of an operation. An operation without a sub-operation sequence cannot take a
// preset.
bool CApplyOperationPreset::doValidate(const TaskShared&)
{
    auto preset = getTargetObject<MOperationPreset>();
    auto item = getTargetItem();
    if (!preset || !item)
        return false;
    auto type = PresetEditing::operationTypeOf(*preset);
    if (auto modelItem = std::dynamic_pointer_cast<NModel::MModelItem>(item))
        return modelItem->acceptsOperationType(type);
    if (auto operation = std::dynamic_pointer_cast<MOperation>(item)) {
        auto sub = operation->getSubOperations();
        return sub && sub->acceptsOperationType(type);
    }
    return false;
}

bool CApplyOperationPreset::doExecute(const TaskShared&)
{
    auto preset = getTargetObject<MOperationPreset>();
    auto item = getTargetItem();
    if (!preset || !item)
        return false;
    auto model = getModel();
    // All copies are added within one transaction. The result of applyPreset is ignored so that
    // the transaction is closed whatever it returns.
    beginTransactionOn(model);
    (void)applyPreset(item, preset);
    endTransactionOn(model);
    return true;
}

// The presets to remove come from the task's context and not from the command's target, so several
// can go at once. An empty selection is turned into null, which lets callers make a single test.
std::shared_ptr<MObjectVector> CRemoveOperationPreset::getSelectedPresets(const TaskShared& task) const
{
    auto context = task ? task->getContext() : nullptr;
    auto presets = context
                       ? context->findContextItems(NReflection::MObjectFactory::findClass("MOperationPreset"))
                       : nullptr;
    return presets && presets->getItemCount() > 0 ? presets : nullptr;
}

bool CRemoveOperationPreset::doIsActive(const TaskShared& task)
{
    return getSelectedPresets(task) && getModel();
}

bool CRemoveOperationPreset::doValidate(const TaskShared& task)
{
    return doIsActive(task);
}

bool CRemoveOperationPreset::doExecute(const TaskShared& task)
{
    auto presets = getSelectedPresets(task);
    if (!presets)
        return false;
    // Only the first selected preset decides whether the command goes ahead; later ones are
    // checked one by one in the loop below.
    auto first = std::dynamic_pointer_cast<MOperationPreset>(presets->getItem(0));
    if (!first || !first->getOperationPresetLibrary()) {
        if (task)
            task->addWarning("Operation preset does not belong to the library.");
        return false;
    }
    auto model = getModel();
    // The model is needed to find the application that writes the file, so it is checked before
    // anything is removed.
    if (!model) {
        if (task)
            task->addWarning(PresetEditing::SaveFailure);
        return false;
    }
    // Entries that are no presets or have no library are passed over. If the second of three has
    // no library, the first and third are still removed.
    for (const auto& item : presets->getItems()) {
        auto preset = std::dynamic_pointer_cast<MOperationPreset>(item);
        if (auto library = preset ? preset->getOperationPresetLibrary() : nullptr)
            (void)library->removePreset(preset);
    }
    // One write after the loop covers all removals.
    PresetEditing::saveLibraryOf(PresetEditing::applicationOf(model), task);
    return true;
}

// Gives the command its own name parameter, which doInitialize fills once the target is known.
bool CRenameOperationPreset::initialize()
{
    MModelCommand::initialize();
    setPresetName(MStringParameter::Create());
    return true;
}

// Starts the dialog with the preset's present name, so the user edits it instead of typing it
// anew.
bool CRenameOperationPreset::doInitialize(const TaskShared&)
{
    auto preset = getTargetObject<MOperationPreset>();
    if (preset && getPresetName())
        getPresetName()->setValue(preset->getNameValue());
    return true;
}

bool CRenameOperationPreset::doIsActive(const TaskShared&)
{
    return getTarget() && getModel();
}

// Names are unique within a library, so a name in use is refused with an error; unlike saving,
// renaming offers no overwrite. A preset outside a library has no names to clash with.
bool CRenameOperationPreset::doValidate(const TaskShared& task)
{
    auto preset = getTargetObject<MOperationPreset>();
    if (!preset || !getModel())
        return false;
    const std::string name = getPresetName() ? getPresetName()->getValue() : std::string();
    // A preset must have a name, as the save command asks.
    if (name.empty())
        return false;
    auto library = preset->getOperationPresetLibrary();
    if (library && library->hasPresetName(name)) {
        if (task)
            task->addError("A preset with that name already exists");
        return false;
    }
    return true;
}

bool CRenameOperationPreset::doExecute(const TaskShared& task)
{
    auto preset = getTargetObject<MOperationPreset>();
    if (!preset)
        return false;
    auto model = getModel();
    // Checked before the name is set: without a model there is no application to write the change,
    // and the preset keeps its old name.
    if (!model) {
        if (task)
            task->addWarning(PresetEditing::SaveFailure);
        return false;
    }
    const std::string name = getPresetName() ? getPresetName()->getValue() : std::string();
    if (name.empty())
        return false;
    preset->setNameValue(name);
    // The new name is already set in memory at this point; if the write fails, the user gets a
    // warning and the name stays changed.
    PresetEditing::saveLibraryOf(PresetEditing::applicationOf(model), task);
    return true;
}

bool CDuplicateOperationPreset::doIsActive(const TaskShared&)
{
    return getTarget() && getModel();
}

bool CDuplicateOperationPreset::doValidate(const TaskShared& task)
{
    return doIsActive(task);
}

// Places a copy beside the original, under a new identity and a free name, and then stores the
// library.
bool CDuplicateOperationPreset::doExecute(const TaskShared& task)
{
    auto preset = getTargetObject<MOperationPreset>();
    if (!preset)
        return false;
    auto model = getModel();
    if (!model) {
        if (task)
            task->addWarning(PresetEditing::SaveFailure);
        return false;
    }
    auto library = preset->getOperationPresetLibrary();
    std::shared_ptr<MOperationPresetDirectory> directory = preset->getDirectory();
    // A preset that is in no directory gets its copy in the library's root directory.
    if (!directory && library)
        directory = library->getOperationPresets();
    // A preset outside a library has no place for its copy.
    if (!library || !directory)
        return false;
    auto copy = MOperationPreset::Cast(preset->duplicate(true));
    if (!copy)
        return false;
    // The copy needs an identity of its own: import takes presets with equal identities for the
    // same preset and would skip one of them.
    copy->setUUID(NReflection::MUUID::Create());
    // The free name is worked out before the copy joins the directory, from the names the library
    // has at that time.
    copy->setNameValue(library->uniquePresetName(preset->getNameValue()));
    // Renaming and removing reach the library through this link, so the copy has to carry it too.
    copy->setOperationPresetLibrary(library);
    (void)directory->addChild(copy);
    PresetEditing::saveLibraryOf(PresetEditing::applicationOf(model), task);
    return true;
}

// The save path is the file path of the base command; an empty path means that none has been
// chosen.
bool CExportPresetLibrary::hasSavePath()
{
    return !getFilePathValue().empty();
}

std::string CExportPresetLibrary::getSavePath()
{
    return getFilePathValue();
}

bool CExportPresetLibrary::setSavePath(const std::string& path)
{
    setFilePathValue(path);
    return true;
}

// Offered for a library that has a root directory; without one there would be no presets to write.
bool CExportPresetLibrary::doIsActive(const TaskShared&)
{
    auto library = getTargetObject<MOperationPresetLibrary>();
    return library && PresetEditing::isA(library, MOperationPresetLibrary::Class()) &&
           library->getOperationPresets();
}

// The base checks run first, and the overwrite question is put only when they pass. Asking makes
// the result false, and doExecute looks at the answer.
bool CExportPresetLibrary::doValidate(const TaskShared& task)
{
    return CSaveFile::doValidate(task) && !askBeforeOverwriting(task);
}

bool CExportPresetLibrary::doExecute(const TaskShared& task)
{
    auto library = getTargetObject<MOperationPresetLibrary>();
    if (!library)
        return false;
    const std::string chosen = getFilePathValue();
    // A path ending in a separator, such as "out/", has an empty file name; "." and ".." name
    // folders. None of these can be written as a file.
    const std::string name = std::filesystem::path(chosen).filename().string();
    if (name.empty() || name == "." || name == "..") {
        if (task)
            task->addError("Please provide a file name");
        return false;
    }
    const std::string extension = NCore::File::getExtension(chosen);
    auto extensions = getExtensions();
    // The default extension is added to the whole name and does not replace an ending that is not
    // in the list: "notes.txt" keeps ".txt" and gets the default after it. An extension from the
    // list is left alone.
    if (extension.empty() || !extensions || !extensions->contains(extension))
        setFilePathValue(chosen + getDefaultExtensionValue());
    // The user answered No to replacing the file.
    if (!getIsConfirmed())
        return false;
    // Read again after the step above, because the path may have gained an extension. The message
    // below then names the file really tried.
    const std::string path = getSavePath();
    // Collects the serializer's messages; the first error is added to the text shown to the user,
    // if there is one.
    NCore::MessageLog error;
    if (NReflection::MSerializerFactory::Singleton()->write(
            path, library, task ? task->getProgressIndicator() : nullptr, "", &error))
        return true;
    if (task)
        task->addError("Could not export presets to " + path +
                       (error.empty() ? "" : ": " + error.firstError()));
    return false;
}

namespace PresetImport {

// Parameters whose paths an imported preset may not bring along: files the operation writes, and
// folders, which may be where it writes.
void clearOutputPaths(const MOperation::Shared& operation, std::set<const NReflection::MObject*>& visited)
{
    // The visited set makes each operation count once, so operations that refer back to one
    // another cannot cause endless recursion. A null operation ends the branch.
    if (!operation || !visited.insert(operation.get()).second)
        return;
    if (auto parameters = operation->getParameters(MParameter::Class()))
        for (const auto& parameter : parameters->getItems()) {
            if (auto file = MFileParameter::Cast(parameter)) {
                // Files the operation reads keep their paths; only those marked as output are
                // cleared.
                if (file->getIsOutputFileValue()) {
                    // The default is cleared along with the value, as a reset to defaults would
                    // otherwise bring the path back. The request flag is then raised for the path
                    // that is now missing.
                    file->setDefaultValue("");
                    file->setValue("");
                    file->setRequestFileOpenValue(true);
                }
            } else if (auto folder = MDirectoryParameter::Cast(parameter)) {
                // Folders are cleared without asking whether they are written to, because no such
                // mark is consulted for them.
                folder->setDefaultValue("");
                folder->setValue("");
                folder->setRequestDirOpenValue(true);
            }
        }
    if (auto sub = operation->getSubOperations())
        for (uint64_t i = 0; i < sub->getOperationCount(); ++i)
            clearOutputPaths(sub->getOperation(i), visited);
}

// Every operation of the preset and below it is there and of a registered type.
bool isWhole(const MOperationSequence::Shared& sequence, std::set<const NReflection::MObject*>& visited)
{
    // A sequence met a second time makes the preset fail, where clearOutputPaths would just stop.
    // A preset therefore has to form a tree, and a cycle ends with false.
    if (!sequence || !visited.insert(sequence.get()).second)
        return false;
    auto operations = sequence->getOperations();
    if (!operations)
        return false;
    for (const auto& operation : operations->getItems()) {
        auto type = operation ? operation->getType() : nullptr;
        // The name is looked up again and must lead to the very same type object, so a type that
        // merely carries a registered name does not pass.
        if (!type || NReflection::MObjectFactory::findClass(type->getNameValue()) != type)
            return false;
        // An operation without sub-operations is a leaf and needs no further test.
        if (auto sub = operation->getSubOperations())
            if (!isWhole(sub, visited))
                return false;
    }
    return true;
}

// Joins class names for a message: "A", "B" and "C".
std::string listOfClasses(const std::set<std::string>& names)
{
    std::string text;
    // Counts the names still to come. For three names it is 2 after the first, giving ", ", then
    // 1, giving " and ", then 0, giving nothing. The set supplies them sorted and without repeats.
    std::size_t left = names.size();
    for (const auto& name : names) {
        text += "\"" + name + "\"";
        --left;
        text += left == 0 ? "" : left == 1 ? " and " : ", ";
    }
    return text;
}

// Why the preset cannot come in whole, or the empty text when it can.
std::string whyNotImportable(const MOperationPreset& preset, const std::set<std::string>& leftOut)
{
    // Classes dropped while reading are told first, since they name the cause; the structural test
    // at the end can only say that something is not whole.
    if (!leftOut.empty())
        return "no loaded package defines the class" + std::string(leftOut.size() == 1 ? " " : "es ") +
               listOfClasses(leftOut);
    // A preset that declares no type, or an empty one, passes this step. A declared name that
    // leads to no type is refused.
    auto declared = preset.getOperationType();
    if (declared && !declared->getValue().empty() && !declared->getTypeObject())
        return "no loaded package defines its operation type \"" + declared->getValue() + "\"";
    std::set<const NReflection::MObject*> visited;
    return isWhole(preset.getOperationSequence(), visited) ? std::string() : "its operations are not whole";
}

// Gives the identity as text for comparing presets. A missing and a nil identity both become the
// empty text, so import has one test for "no identity".
std::string identityOf(const MOperationPreset& preset)
{
    auto uuid = preset.getUUID();
    if (!uuid)
        return std::string();
    const std::string text = uuid->getString();
    // The nil identity names no preset in particular.
    return text.find_first_not_of("0-") == std::string::npos ? std::string() : text;
}

} // namespace PresetImport

// Decides for the reader whether an object of a given class may be created from the file. Types
// derived from a listed class pass as well, which lets in the concrete operations and parameters
// without naming each one.
bool CImportPresetLibrary::isImportableType(const MType& type)
{
    using namespace NReflection;
    for (const auto& allowed :
         {MOperationPresetLibrary::Class(), MOperationPresetDirectory::Class(), MOperationPreset::Class(),
          MOperationSequence::Class(), MOperation::Class(), MParameter::Class(), MCurve::Class(),
          MScalar::Class(), MSerializerDocument::Class()})
        if (type.is(allowed))
            return true;
    // Containers that are no compounds: vectors, collections, maps, sets and trees of values. Command,
    // process and model classes are compounds and stay out.
    return type.is(MContainer::Class()) && !type.is(MCompound::Class());
}

// Builds the dialog's single file filter from the target type's own label and extension list, so
// it follows the library's registration. Without a target there is no type to ask, and
// initialising fails.
bool CImportPresetLibrary::doInitialize(const TaskShared&)
{
    auto target = getTarget();
    if (!target)
        return false;
    auto type = target->getType();
    auto filters = NCommand::MFileFilterVector::Create();
    auto filter = NCommand::MFileFilter::Create();
    filter->setDescriptionValue(NCommand::decorationText(type, PresetAttribute::InfoLabel));
    filter->setExtensions(NReflection::MStringList::CreateFromString(
        NCommand::decorationText(type, PresetAttribute::CustomExtension)));
    filters->addItem(filter);
    setFileFilters(filters);
    return true;
}

bool CImportPresetLibrary::doValidate(const TaskShared&)
{
    return !getFilePathValue().empty() && PresetEditing::isA(getTarget(), MOperationPresetLibrary::Class());
}

// Works in stages: read under restrictions, find both roots, collect the candidates, then check
// and move them one at a time, and store the library once. A refused preset costs a warning and
// does not stop the others.
bool CImportPresetLibrary::doExecute(const TaskShared& task)
{
    auto destination = getTargetObject<MOperationPresetLibrary>();
    if (!destination)
        return false;
    NReflection::MObject::Shared object;
    bool read = false;
    // What a missing package left out, by the preset it belonged to (none for what lay outside presets).
    std::map<const NReflection::MObject*, std::set<std::string>> leftOut;
    {
        // The filter and the listener are not passed to the reader; they act by being in scope.
        // The braces end both right after the read, so other reads are not affected.
        NReflection::MReadTypeFilter allowList(&CImportPresetLibrary::isImportableType);
        NReflection::MReadDropListener listener(
            [&leftOut](const std::string& className, const NReflection::MReadDropListener::Holders& holders) {
                // Among the objects that held the dropped one, the last preset found is blamed. If
                // there is none, the null key collects the class.
                const NReflection::MObject* preset = nullptr;
                for (const auto& holder : holders)
                    if (PresetEditing::isA(holder, MOperationPreset::Class()))
                        preset = holder.get();
                leftOut[preset].insert(className);
            });
        read = NReflection::MSerializerFactory::Singleton()->read(
            getFilePathValue(), object, task ? task->getProgressIndicator() : nullptr);
    }
    if (!read || !object) {
        if (task)
            task->addError("Could not load presets from file");
        return false;
    }
    auto source = MOperationPresetLibrary::Cast(object);
    if (!source) {
        if (task)
            task->addError("Library type not supported");
        return false;
    }
    // A file library without a root directory is tolerated and gives no candidates, while the
    // destination must have a root to receive them.
    auto root = source->getOperationPresets();
    auto destinationRoot = destination->getOperationPresets();
    if (!destinationRoot) {
        if (task)
            task->addError("Library type not supported");
        return false;
    }
    // Identities already in the destination; a preset from the file that has one of them is
    // skipped without a message.
    std::set<std::string> known;
    for (const auto& preset : destination->getAllPresets())
        known.insert(PresetImport::identityOf(*preset));
    // Presets without identity all share the empty text, which must not count as known.
    known.erase(std::string());
    // The children are taken out of the file's library before they move, so that each one has no owner
    // but the destination's directory.
    std::vector<std::shared_ptr<MOperationPreset>> candidates;
    // Takes the presets directly under the root; directories are passed over together with their
    // contents. Collecting first also keeps the indexes steady, as the later loop removes children
    // from this root.
    for (uint64_t i = 0; root && i < root->getChildCount(); ++i) {
        auto child = root->getChild(i);
        if (!child || PresetEditing::isA(child, MOperationPresetDirectory::Class()))
            continue;
        if (auto preset = std::dynamic_pointer_cast<MOperationPreset>(child))
            candidates.push_back(preset);
    }
    if (auto outside = leftOut.find(nullptr); outside != leftOut.end() && task)
        task->addWarning("Objects of the class" + std::string(outside->second.size() == 1 ? " " : "es ") +
                         PresetImport::listOfClasses(outside->second) +
                         ", which no loaded package defines, were left out of the file");
    static const std::set<std::string> none;
    for (const auto& preset : candidates) {
        // The address of the preset serves as the key here, matching what the listener stored
        // while reading.
        auto lost = leftOut.find(preset.get());
        const std::string why =
            PresetImport::whyNotImportable(*preset, lost != leftOut.end() ? lost->second : none);
        // A preset comes in whole or not at all.
        if (!why.empty()) {
            if (task)
                task->addWarning("The preset \"" + preset->getNameValue() + "\" was not imported: " + why);
            continue;
        }
        const std::string identity = PresetImport::identityOf(*preset);
        // The set grows as presets are added, so a second preset with the same identity in one
        // file is skipped too.
        if (!identity.empty() && known.count(identity))
            continue;
        // A preset that came without an identity gets one now, so that a later import can
        // recognise it.
        if (identity.empty())
            preset->setUUID(NReflection::MUUID::Create());
        // Shared by all operations of this preset, so one reached by two ways is cleared once. The
        // paths are cleared before the preset enters the destination.
        std::set<const NReflection::MObject*> visited;
        if (auto sequence = preset->getOperationSequence())
            for (uint64_t i = 0; i < sequence->getOperationCount(); ++i)
                PresetImport::clearOutputPaths(sequence->getOperation(i), visited);
        if (root)
            (void)root->removeChild(preset);
        // An owner may remain after the removal from the root; it is released before the new
        // directory takes the preset.
        if (auto holder = preset->getOwner())
            (void)preset->unsetOwner(holder);
        // Worked out for each preset after the earlier ones have moved, so the names those brought
        // along can be taken into account.
        preset->setNameValue(destination->uniquePresetName(preset->getNameValue()));
        preset->setOperationPresetLibrary(destination);
        // The identity is noted only when the directory took the preset; after a refusal, another
        // preset with the same identity may still come in.
        if (destinationRoot->addChild(preset) && !identity.empty())
            known.insert(identity);
    }
    // There is no model to start from here, so the destination's application is asked directly,
    // with the singleton as fallback.
    auto application = destination->getApplication();
    if (!application)
        application = MApplication::Singleton(std::string());
    PresetEditing::saveLibraryOf(application, task);
    return true;
}

} // namespace NProcess
