/*
 * Puts operations into a model item's operation sequence, either one at a time from an operation
 * library or as the contents of a stored preset. Both commands follow one path: initialize() finds
 * the library through the target's model and stores it, getCommandVariants() turns its entries
 * into ready-made commands that each carry one entry, and doExecute() of such a variant does the
 * adding. The target therefore has to be set before initialize(), and the library stored before
 * variants are requested. The static OperationAdding functions hold no state; they do the lookups,
 * filtering, copying and decorating for the commands.
 */
#include "Command/CModelItemAddOperation.h"

#include "Command/MCommandVector.h"
#include "Model/MModel.h"
#include "Model/MModelItem.h"
#include "Model/MModelLibraries.h"
#include "Model/MOperationPreset.h"
#include "Model/MOperationPresetLibrary.h"
#include "Process/MOperationDescriptor.h"
#include "Process/MOperationLibrary.h"
#include "Process/MOperationSequence.h"
#include "Process/MTask.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MDirectory.h"
#include "Reflection/MObjectVector.h"

#include <algorithm>

namespace NProcess {

using namespace NReflection;

// The InfoLabel set here is more than a caption: getCommandVariants() reads it back as the start
// of each variant's group, so "Operations" turns into groups such as "Operations.Filter".
ZAVREK_DEFINE_CLASS(CModelItemAddOperation, "MModelCommand", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::InfoLabel, MString::Create("Operations"));
                    type->setDecoration(Attribute::InfoDescription, MString::Create("Operations"));
                    type->getBitField()->setBit(TYPE_ISABSTRACT, true);)

ZAVREK_DEFINE_CLASS(CModelItemAddPreset, "MModelCommand", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::InfoLabel, MString::Create("Presets"));
                    type->setDecoration(Attribute::InfoDescription, MString::Create("Presets"));
                    type->getBitField()->setBit(TYPE_ISABSTRACT, true);)

// Helpers.

bool setDecorationValue(const MObject::Shared& object, const std::string& key, const std::string& text)
{
    // False for a null object; otherwise the result is whatever setDecoration() reports.
    return object && object->setDecoration(key, MString::Create(text));
}

// With the text "Presets" and a directory B inside A, the text becomes "Presets.B.A". Without a
// directory the text stays as it was, which lets decoratePresetVariant() ignore the result.
bool appendDirectoryNames(const std::shared_ptr<MDirectory>& directory, std::string& text)
{
    if (!directory)
        return false;
    // A directory tree read from a file could hold a cycle: every directory is named once.
    std::vector<const MDirectory*> seen;
    for (auto current = directory; current; current = MDirectory::Cast(current->getParentDirectory())) {
        // The list is short, so a linear search is enough. Meeting a directory again ends the walk
        // with the names gathered so far, and the result is still true.
        if (std::find(seen.begin(), seen.end(), current.get()) != seen.end())
            break;
        seen.push_back(current.get());
        if (!text.empty())
            text += ".";
        text += current->getNameValue();
    }
    return true;
}

// A null object, a missing decoration and a non-scalar one all give the empty text, so callers
// cannot tell these cases apart.
std::string findDecorationText(const MObject::Shared& object, const std::string& key)
{
    auto value = object ? object->findDecoration(key) : nullptr;
    return value && value->isScalar() ? value->toString() : std::string();
}

// Null when the model, its library collection or the result is missing. The callers test the
// returned vector in their loop conditions instead of checking beforehand.
std::shared_ptr<MObjectVector> OperationAdding::librariesOfType(const std::shared_ptr<NModel::MModel>& model,
                                                                const std::shared_ptr<MType>& type)
{
    auto libraries = model ? model->getLibraries() : nullptr;
    return libraries ? libraries->getItemsOfType(type) : nullptr;
}

std::shared_ptr<MOperationLibrary>
OperationAdding::operationLibraryOf(const std::shared_ptr<NModel::MModel>& model,
                                    const std::string& operationTypeName)
{
    auto found = librariesOfType(model, MOperationLibrary::Class());
    for (uint64_t i = 0; found && i < found->getItemCount(); ++i) {
        auto library = MOperationLibrary::Cast(found->getItem(i));
        // The comparison is by exact type name, and the first match wins: a second library for the
        // same operation type is not reached.
        if (library && library->getOperationTypeValue() == operationTypeName)
            return library;
    }
    return nullptr;
}

std::shared_ptr<MOperationPresetLibrary>
OperationAdding::presetLibraryOf(const std::shared_ptr<NModel::MModel>& model)
{
    auto found = librariesOfType(model, MOperationPresetLibrary::Class());
    for (uint64_t i = 0; found && i < found->getItemCount(); ++i)
        if (auto library = MOperationPresetLibrary::Cast(found->getItem(i)))
            return library;
    return nullptr;
}

// The template is only read: naming and detaching happen on the duplicate, so one template can
// serve many runs. Null when there is no operation or the duplicate does not cast to MOperation.
std::shared_ptr<MOperation> OperationAdding::freshCopy(const std::shared_ptr<MOperation>& operation,
                                                       const std::string& name)
{
    auto copy = operation ? MOperation::Cast(operation->duplicate(true)) : nullptr;
    if (!copy)
        return nullptr;
    copy->setNameValue(name);
    // The links are cut before the copy is handed out, so that it can join a new sequence without
    // still pointing at the place the template came from.
    if (auto owner = copy->getOwner())
        copy->unsetOwner(owner);
    copy->setOperationSequence(nullptr);
    copy->removeObservers();
    copy->removeReferees();
    return copy;
}

void OperationAdding::decorateOperationVariant(const MObject::Shared& variant, const std::string& group,
                                               const std::shared_ptr<MType>& operationType)
{
    setDecorationValue(variant, Attribute::InfoGroup, group);
    // A text the operation type lacks is written too, as an empty string, so the variant gets its
    // own value for each of these keys.
    for (const char* key :
         {Attribute::InfoLabel, Attribute::InfoDescription, Attribute::UICaption, Attribute::UIIcon})
        setDecorationValue(variant, key, findDecorationText(operationType, key));
}

// The preset is dereferenced unchecked and must not be null. presetChoices() guarantees this, as
// it lists a preset only after resolving its operation type.
void OperationAdding::decoratePresetVariant(const MObject::Shared& variant, const std::string& label,
                                            const std::shared_ptr<MOperationPreset>& preset)
{
    std::string group = label;
    appendDirectoryNames(preset->getDirectory(), group);
    setDecorationValue(variant, Attribute::InfoGroup, group);
    setDecorationValue(variant, Attribute::InfoLabel, preset->getNameValue());
    setDecorationValue(variant, Attribute::InfoDescription, preset->getDescriptionValue());
    setDecorationValue(variant, Attribute::UIIcon, findDecorationText(preset, Attribute::UIIcon));
}

std::vector<std::shared_ptr<MOperation>>
OperationAdding::presetCopies(const std::shared_ptr<MOperationPreset>& preset)
{
    std::vector<std::shared_ptr<MOperation>> copies;
    auto sequence = preset ? preset->getOperationSequence() : nullptr;
    auto operations = sequence ? sequence->getOperations() : nullptr;
    if (!operations)
        return copies;
    // freshCopy() answers null for a null entry, which drops it from the result. The name is
    // tested separately because it is evaluated before freshCopy() gets to see the operation.
    for (const auto& operation : operations->getItems())
        if (auto copy = freshCopy(operation, operation ? operation->getNameValue() : std::string()))
            copies.push_back(copy);
    return copies;
}

// Walks from the operation to its sequence, to the model item holding that, to the model. A break
// at any link gives null, as for a copy from freshCopy(), which has no sequence yet.
std::shared_ptr<NModel::MModel> OperationAdding::modelOf(const std::shared_ptr<MOperation>& operation)
{
    auto sequence = operation ? operation->getOperationSequence() : nullptr;
    auto item = sequence ? std::dynamic_pointer_cast<NModel::MModelItem>(sequence->getModelItem()) : nullptr;
    return item ? item->getModel() : nullptr;
}

std::shared_ptr<MObjectVector>
OperationAdding::rootPresets(const std::shared_ptr<MOperationPresetLibrary>& library, bool& hasRoot)
{
    auto root = library ? library->getOperationPresets() : nullptr;
    // Set on every call, null library included. It separates a library without a root from one
    // whose root has no child items, which the returned pointer alone may not show.
    hasRoot = root != nullptr;
    return root ? root->getChildItems() : nullptr;
}

std::vector<OperationAdding::OperationChoice>
OperationAdding::operationChoices(const std::shared_ptr<MOperationLibrary>& library,
                                  const std::shared_ptr<MOperationSequence>& sequence,
                                  const std::string& label, bool nameEveryGroup)
{
    std::vector<OperationChoice> choices;
    auto descriptors = library && sequence
                           ? library->getOperationDescriptorsOfType(sequence->getAcceptedOperationType())
                           : nullptr;
    if (!descriptors)
        return choices;
    // This first pass only decides whether group names are shown. Descriptors all in group "A"
    // leave the label alone, while "A" and "B" give "Operations.A" and "Operations.B". It looks at
    // all descriptors, also those whose operation the sequence refuses below, so group names can
    // appear even if the remaining choices share one group.
    bool nameGroups = nameEveryGroup;
    std::string firstGroup;
    for (const auto& descriptor : descriptors->getItems()) {
        auto group = descriptor ? descriptor->getOperationGroup() : nullptr;
        if (nameGroups || !group)
            continue;
        const std::string name = group->getNameValue();
        if (!firstGroup.empty() && name != firstGroup)
            nameGroups = true;
        firstGroup = name;
    }
    for (const auto& descriptor : descriptors->getItems()) {
        // Each call builds new templates, so choices from two calls do not share operations. The
        // descriptors were selected by type; the sequence still has the last word on the concrete
        // operation.
        auto operation = descriptor ? descriptor->createOperation() : nullptr;
        if (!operation || !sequence->acceptsOperation(operation))
            continue;
        OperationChoice choice;
        choice.operation = operation;
        auto typeName = descriptor->getOperationType();
        choice.typeName = typeName ? typeName->getValue() : std::string();
        choice.group = label;
        auto group = descriptor->getOperationGroup();
        // A descriptor without a group stays directly under the label, even when the others are
        // split into named groups.
        if (nameGroups && group)
            choice.group += "." + group->getNameValue();
        choice.type = descriptor->getOperationTypeObject();
        choices.push_back(choice);
    }
    return choices;
}

std::vector<std::shared_ptr<MOperationPreset>>
OperationAdding::presetChoices(const std::shared_ptr<MOperationPresetLibrary>& library,
                               const std::function<bool(const std::shared_ptr<MType>&)>& accepts,
                               bool& hasRoot)
{
    std::vector<std::shared_ptr<MOperationPreset>> choices;
    auto presets = rootPresets(library, hasRoot);
    for (uint64_t i = 0; presets && i < presets->getItemCount(); ++i) {
        auto preset = MOperationPreset::Cast(presets->getItem(i));
        // The preset stores its operation type as a name. If no class is found under that name the
        // preset is left out, and accepts() never receives a null type.
        auto type = preset ? MObjectFactory::findClass(preset->getOperationTypeValue()) : nullptr;
        if (type && accepts(type))
            choices.push_back(preset);
    }
    return choices;
}

// A variant without a model is listed all the same, just without an owner.
void OperationAdding::offer(const NCommand::MCommand::Shared& variant,
                            const std::shared_ptr<NModel::MModel>& model,
                            const std::shared_ptr<NCommand::MCommandVector>& variants)
{
    if (model)
        variant->setOwner(model);
    variants->addItem(variant);
}

// decorateOperationVariant() puts this label on the variant, and doExecute() uses it to name the
// added operation. Empty when the label is missing or not scalar.
std::string OperationAdding::ownLabel(MObject& command)
{
    auto label = command.getDecoration(Attribute::InfoLabel);
    return label && label->isScalar() ? label->toString() : std::string();
}

bool OperationAdding::addPreset(const TaskShared& task, bool hasTarget,
                                const std::shared_ptr<MOperationPreset>& preset,
                                const std::shared_ptr<NModel::MModel>& model,
                                const NCommand::MCommand* command, const std::function<void()>& add)
{
    // Only the first failed check is reported: with neither target nor preset the warning is "No
    // model item selected". The target comes first because a caller without one passes a null
    // model as well.
    const char* warning = !hasTarget ? "No model item selected"
                          : !preset  ? "No preset selected"
                          : !model   ? "NULL Model"
                                     : nullptr;
    if (warning) {
        if (task)
            task->addWarning(warning);
        return false;
    }
    // The transaction lives until the function returns, so everything add() does falls inside it.
    // add() has no result, so true means that the checks passed and it ran.
    NCommand::MModelTransaction transaction(model, command);
    add();
    return true;
}

// Adding an operation.

bool CModelItemAddOperation::initialize()
{
    MModelCommand::initialize();
    // Without a model item as target the lookup gives null, and the command later offers an empty
    // list of variants.
    setOperationLibrary(findOperationLibrary());
    return true;
}

std::string CModelItemAddOperation::getOperationTypeName()
{
    return "undefined";
}

// Goes through the virtual getOperationTypeName(), so a derived command changes the library it
// works with by overriding that method alone.
std::shared_ptr<MOperationLibrary> CModelItemAddOperation::findOperationLibrary()
{
    auto item = getTargetObject<NModel::MModelItem>();
    return item ? OperationAdding::operationLibraryOf(item->getModel(), getOperationTypeName()) : nullptr;
}

std::shared_ptr<MOperationLibrary> CModelItemAddOperation::getOperationLibrary() const
{
    return getPrivateCModelItemAddOperation()->OperationLibrary;
}

bool CModelItemAddOperation::setOperationLibrary(const std::shared_ptr<MOperationLibrary>& library)
{
    return storeField("OperationLibrary", getPrivateCModelItemAddOperation()->OperationLibrary, library);
}

std::shared_ptr<MOperation> CModelItemAddOperation::getOperation() const
{
    return getPrivateCModelItemAddOperation()->Operation;
}

bool CModelItemAddOperation::setOperation(const std::shared_ptr<MOperation>& operation)
{
    return storeField("Operation", getPrivateCModelItemAddOperation()->Operation, operation);
}

std::shared_ptr<NCommand::MCommandVector> CModelItemAddOperation::getCommandVariants()
{
    auto item = getTargetObject<NModel::MModelItem>();
    // No target means an empty list here, not a null pointer.
    if (!item)
        return NCommand::MCommandVector::Create();
    const std::string label = findDecorationText(shared_from_this(), Attribute::InfoLabel);
    return OperationAdding::operationVariants(
        *this,
        OperationAdding::operationChoices(getOperationLibrary(), item->getOperationSequence(), label, false),
        &CModelItemAddOperation::setOperation);
}

bool CModelItemAddOperation::doIsActive(const TaskShared&)
{
    // Tests only that there is some target. Whether it is a model item, and whether an operation
    // is set, is found out in doExecute().
    return getTarget() != nullptr;
}

bool CModelItemAddOperation::doValidate(const TaskShared&)
{
    return getTarget() != nullptr;
}

bool CModelItemAddOperation::doExecute(const TaskShared& task)
{
    auto item = getTargetObject<NModel::MModelItem>();
    if (!item) {
        if (task)
            task->addWarning("No model item selected");
        return false;
    }
    auto operation = getOperation();
    if (!operation) {
        if (task)
            task->addWarning("No operation selected");
        return false;
    }
    // The variant keeps its template and gives away a copy, so running it twice adds two separate
    // operations.
    auto copy = OperationAdding::freshCopy(operation, OperationAdding::ownLabel(*this));
    // Checked before the transaction is opened, so a refused operation opens none. This refusal
    // returns false without a warning.
    if (!copy || !item->acceptsOperation(copy))
        return false;
    // The undo step belongs to the project that holds the item.
    NCommand::MModelTransaction transaction(item->getModel(), this);
    return item->addOperation(copy);
}

// Adding a preset.

bool CModelItemAddPreset::initialize()
{
    MModelCommand::initialize();
    // Depends on the target in the same way as the operation command: no model item, no library.
    setPresetLibrary(findPresetLibrary());
    return true;
}

std::shared_ptr<MOperationPresetLibrary> CModelItemAddPreset::findPresetLibrary()
{
    auto item = getTargetObject<NModel::MModelItem>();
    return item ? OperationAdding::presetLibraryOf(item->getModel()) : nullptr;
}

std::shared_ptr<MOperationPresetLibrary> CModelItemAddPreset::getPresetLibrary() const
{
    return getPrivateCModelItemAddPreset()->PresetLibrary;
}

bool CModelItemAddPreset::setPresetLibrary(const std::shared_ptr<MOperationPresetLibrary>& library)
{
    return storeField("PresetLibrary", getPrivateCModelItemAddPreset()->PresetLibrary, library);
}

std::shared_ptr<MOperationPreset> CModelItemAddPreset::getOperationPreset() const
{
    return getPrivateCModelItemAddPreset()->OperationPreset;
}

bool CModelItemAddPreset::setOperationPreset(const std::shared_ptr<MOperationPreset>& preset)
{
    return storeField("OperationPreset", getPrivateCModelItemAddPreset()->OperationPreset, preset);
}

std::shared_ptr<NCommand::MCommandVector> CModelItemAddPreset::getCommandVariants()
{
    auto item = getTargetObject<NModel::MModelItem>();
    // A missing library or target gives an empty list, unlike the missing root directory handled
    // at the end, which gives null.
    if (!getPresetLibrary() || !item)
        return NCommand::MCommandVector::Create();
    bool hasRoot = false;
    // Presets are filtered by their operation type alone; their single operations are not tested
    // here. The lambda holds references to locals, which is fine as it is only called during this
    // call.
    auto presets = OperationAdding::presetChoices(
        getPresetLibrary(),
        [&](const std::shared_ptr<MType>& type) { return item->acceptsOperationType(type); }, hasRoot);
    // Callers have to cope with three outcomes: null if the library has no root directory, an
    // empty list if no preset fits, otherwise one variant per fitting preset.
    return hasRoot ? OperationAdding::presetVariants(*this, presets) : nullptr;
}

bool CModelItemAddPreset::doIsActive(const TaskShared&)
{
    return getTarget() != nullptr;
}

bool CModelItemAddPreset::doValidate(const TaskShared&)
{
    return getTarget() != nullptr;
}

bool CModelItemAddPreset::doExecute(const TaskShared& task)
{
    auto item = getTargetObject<NModel::MModelItem>();
    // The lambda dereferences item without a test and relies on addPreset() calling it only after
    // the target check. The result of addOperationPreset() is dropped, so it does not affect the
    // command's result.
    return OperationAdding::addPreset(task, item != nullptr, getOperationPreset(),
                                      item ? item->getModel() : nullptr, this,
                                      [&] { (void)item->addOperationPreset(getOperationPreset()); });
}

} // namespace NProcess
