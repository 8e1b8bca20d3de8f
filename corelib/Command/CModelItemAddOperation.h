#pragma once

#include "Command/MCommandVector.h"
#include "Command/MModelCommand.h"
#include "Reflection/AttributeKeys.h"

#include <functional>
#include <string>
#include <vector>

namespace NReflection {
class MDirectory;
}

namespace NModel {
class MModelItem;
}

namespace NProcess {

class MOperation;
class MOperationLibrary;
class MOperationPreset;
class MOperationPresetLibrary;
class MOperationSequence;

// Sets the text as an own decoration of the object, not of its type.
bool setDecorationValue(const NReflection::MObject::Shared& object, const std::string& key,
                        const std::string& text);
// Appends "." (unless the text is empty) and the directory's name, then its parent's, up to the top:
// innermost first. False without a directory.
bool appendDirectoryNames(const std::shared_ptr<NReflection::MDirectory>& directory, std::string& text);
// The text of the object's decoration under the key, its own or its type's; empty when it is no text.
std::string findDecorationText(const NReflection::MObject::Shared& object, const std::string& key);

// Adds one new operation to the end of a model item's operation sequence, in one undo step. The template
// is never offered itself: it answers one variant per operation type of its library that the item's
// sequence accepts, grouped by the library's operation groups. Plug-ins derive from it and name the
// operation base type whose library they offer.
class CModelItemAddOperation : public NCommand::MModelCommand
{
    ZAVREK_CLASS(CModelItemAddOperation, NCommand::MModelCommand, ZAVREK_NO_FIELDS,
                 std::shared_ptr<MOperationLibrary> OperationLibrary;
                 std::shared_ptr<MOperation> Operation;)

public:
    bool initialize() override;

    std::shared_ptr<NCommand::MCommandVector> getCommandVariants() override;
    // "undefined" here, which names no library.
    virtual std::string getOperationTypeName();

    std::shared_ptr<MOperationLibrary> findOperationLibrary();

    std::shared_ptr<MOperationLibrary> getOperationLibrary() const;
    bool setOperationLibrary(const std::shared_ptr<MOperationLibrary>& library);
    // The template a variant carries; each run adds a copy of it.
    std::shared_ptr<MOperation> getOperation() const;
    bool setOperation(const std::shared_ptr<MOperation>& operation);

protected:
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

// Adds the operations of a stored preset to the end of a model item's operation sequence, in one undo
// step; one variant per preset of the library's root directory that the item accepts.
class CModelItemAddPreset : public NCommand::MModelCommand
{
    ZAVREK_CLASS(CModelItemAddPreset, NCommand::MModelCommand, ZAVREK_NO_FIELDS,
                 std::shared_ptr<MOperationPresetLibrary> PresetLibrary;
                 std::shared_ptr<MOperationPreset> OperationPreset;)

public:
    bool initialize() override;

    std::shared_ptr<NCommand::MCommandVector> getCommandVariants() override;

    std::shared_ptr<MOperationPresetLibrary> findPresetLibrary();

    std::shared_ptr<MOperationPresetLibrary> getPresetLibrary() const;
    bool setPresetLibrary(const std::shared_ptr<MOperationPresetLibrary>& library);
    std::shared_ptr<MOperationPreset> getOperationPreset() const;
    bool setOperationPreset(const std::shared_ptr<MOperationPreset>& preset);

protected:
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

// What the add-operation commands share: the libraries of the target's project, the choices their variants
// carry, fresh copies of template operations, and the run of a preset.
struct OperationAdding
{
    using TaskShared = NCommand::MCommand::TaskShared;

    // One operation a variant offers: the template, the text that ends the variant's name, its group and
    // the operation type whose decorations label it.
    struct OperationChoice
    {
        std::shared_ptr<MOperation> operation;
        std::string typeName;
        std::string group;
        std::shared_ptr<NReflection::MType> type;
    };
    // The library's operations of the type the sequence accepts, each a new template the sequence takes.
    // Groups are named after the label when the descriptors fall into several groups, or always.
    static std::vector<OperationChoice> operationChoices(const std::shared_ptr<MOperationLibrary>& library,
                                                         const std::shared_ptr<MOperationSequence>& sequence,
                                                         const std::string& label, bool nameEveryGroup);
    // The presets of the library's root directory whose operation type passes the test; hasRoot tells
    // whether the library has a root directory at all.
    static std::vector<std::shared_ptr<MOperationPreset>>
    presetChoices(const std::shared_ptr<MOperationPresetLibrary>& library,
                  const std::function<bool(const std::shared_ptr<NReflection::MType>&)>& accepts,
                  bool& hasRoot);
    // Gives a new variant its model as owner and lists it.
    static void offer(const NCommand::MCommand::Shared& variant, const std::shared_ptr<NModel::MModel>& model,
                      const std::shared_ptr<NCommand::MCommandVector>& variants);
    // The variants of a command, one per choice: of the command's own run-time type (a plug-in's command
    // makes variants of its own kind), carrying the choice, decorated for the menus and owned by its model.
    template <class Command, class Carried>
    static std::shared_ptr<NCommand::MCommandVector>
    operationVariants(Command& command, const std::vector<OperationChoice>& choices,
                      bool (Command::*carry)(const std::shared_ptr<Carried>&))
    {
        auto variants = NCommand::MCommandVector::Create();
        for (const auto& choice : choices) {
            auto variant = Command::Cast(command.getType()->createObject());
            if (!variant)
                continue;
            variant->setNameValue(variant->getNameValue() + "." + choice.typeName);
            ((*variant).*carry)(choice.operation);
            decorateOperationVariant(variant, choice.group, choice.type);
            offer(variant, command.getModel(), variants);
        }
        return variants;
    }
    template <class Command>
    static std::shared_ptr<NCommand::MCommandVector>
    presetVariants(Command& command, const std::vector<std::shared_ptr<MOperationPreset>>& presets)
    {
        auto variants = NCommand::MCommandVector::Create();
        const std::string label =
            findDecorationText(command.shared_from_this(), NReflection::Attribute::InfoLabel);
        for (const auto& preset : presets) {
            auto variant = Command::Cast(command.getType()->createObject());
            if (!variant)
                continue;
            variant->setOperationPreset(preset);
            decoratePresetVariant(variant, label, preset);
            offer(variant, command.getModel(), variants);
        }
        return variants;
    }
    // The variant's own label: the operation type's.
    static std::string ownLabel(NReflection::MObject& command);
    // The checks of a run that adds a preset's operations, each warned of; then the adding inside one undo
    // step on the model.
    static bool addPreset(const TaskShared& task, bool hasTarget,
                          const std::shared_ptr<MOperationPreset>& preset,
                          const std::shared_ptr<NModel::MModel>& model, const NCommand::MCommand* command,
                          const std::function<void()>& add);

    // The items of the class among the libraries of the project.
    static std::shared_ptr<NReflection::MObjectVector>
    librariesOfType(const std::shared_ptr<NModel::MModel>& model,
                    const std::shared_ptr<NReflection::MType>& type);
    // The first operation library of the project whose base type name is the given one.
    static std::shared_ptr<MOperationLibrary> operationLibraryOf(const std::shared_ptr<NModel::MModel>& model,
                                                                 const std::string& operationTypeName);
    static std::shared_ptr<MOperationPresetLibrary>
    presetLibraryOf(const std::shared_ptr<NModel::MModel>& model);
    // A deep copy of the template, named by the label, detached from every sequence, owner and observer.
    static std::shared_ptr<MOperation> freshCopy(const std::shared_ptr<MOperation>& operation,
                                                 const std::string& name);
    // Sets a variant's group, label, description, caption and icon from the operation type's decorations.
    static void decorateOperationVariant(const NReflection::MObject::Shared& variant,
                                         const std::string& group,
                                         const std::shared_ptr<NReflection::MType>& operationType);
    // Sets a variant's group (the label and the preset's directories), label, description and icon.
    static void decoratePresetVariant(const NReflection::MObject::Shared& variant, const std::string& label,
                                      const std::shared_ptr<MOperationPreset>& preset);
    // Fresh copies of the preset's operations, in their stored order, with their own names; the preset is
    // left as it was.
    static std::vector<std::shared_ptr<MOperation>>
    presetCopies(const std::shared_ptr<MOperationPreset>& preset);
    // The project of an operation: that of the model item whose sequence holds it.
    static std::shared_ptr<NModel::MModel> modelOf(const std::shared_ptr<MOperation>& operation);
    // The presets directly in the library's root directory; null without a root.
    static std::shared_ptr<NReflection::MObjectVector>
    rootPresets(const std::shared_ptr<MOperationPresetLibrary>& library, bool& hasRoot);
};

} // namespace NProcess
