/*
 * Files copies of operation sequences as presets in a directory tree, finds and removes them, and
 * sums them up in text. Creating and updating share one path: the source sequence is copied, and
 * both the description and the stored operations come from that copy. Lookup by name, and with it
 * the search for a free name, gathers the presets of the whole tree each time, as no index is
 * kept. Changes in the tree are passed on to the library's observers only when the item concerned
 * is a preset.
 */
#include "Model/MOperationPresetLibrary.h"

#include "Model/MApplication.h"
#include "Model/MOperationPreset.h"
#include "Process/MOperation.h"
#include "Process/MOperationSequence.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MString.h"
#include "Serialization/MSerializerFactory.h"

namespace NProcess {

using namespace NReflection;

// The serializer alias is defined along with the class, and its "qop" is the custom extension
// without the dot, so the two strings have to be changed together.
ZAVREK_DEFINE_CLASS(MOperationPresetLibrary, "MModelLibrary", MOperationPresetLibrary_FIELDS,
                    type->getFieldDef("Application")->setIsReferenceValue(true);
                    type->setDecoration(Attribute::InfoLabel, MString::Create("Presets"));
                    type->setDecoration(Attribute::InfoDescription, MString::Create("Presets"));
                    type->setDecoration(Attribute::UIWidget, MString::Create("WOperationPresetLibrary"));
                    type->setDecoration(Attribute::CustomExtension, MString::Create(".qop"));
                    MSerializerFactory::Singleton()->defineSerializerAlias("qop", "qoz");)

namespace {

// A null object or one without a type is simply no preset, so the handlers below can pass their
// item unchecked.
bool isPresetObject(const MObject::Shared& object)
{
    auto type = object ? object->getType() : nullptr;
    return type && type->is(MOperationPreset::Class());
}

// The part an operation gives the summary: its own description, else its type's.
std::string presetOperationDescription(const std::shared_ptr<MOperation>& operation)
{
    auto value = operation ? operation->findDecoration(Attribute::InfoDescription) : nullptr;
    return value && value->isScalar() ? value->toString() : std::string();
}

} // namespace

bool MOperationPresetLibrary::initialize()
{
    MModelLibrary::initialize();
    // Replaces the root unconditionally: called on a filled library, this would put an empty tree
    // in place of its presets.
    setOperationPresets(MOperationPresetDirectory::Create());
    return true;
}

// The source must not be null; both callers check that first. The order is kept, while null
// operations, those that do not duplicate into an operation and, unless asked for, object
// operations are passed over. Without objects, a sequence of object, blur, crop is copied as blur,
// crop.
MOperationPresetLibrary::SequenceShared MOperationPresetLibrary::copyOperations(const SequenceShared& source,
                                                                                bool includeObjects)
{
    auto copy = MOperationSequence::Create();
    for (uint64_t i = 0; i < source->getOperationCount(); ++i) {
        auto operation = source->getOperation(i);
        if (!operation || (!includeObjects && operation->isObject()))
            continue;
        auto duplicate = std::dynamic_pointer_cast<MOperation>(operation->duplicate(true));
        if (!duplicate)
            continue;
        // Each duplicate is bound to the new sequence and loses its target, so that the copy does
        // not stay tied to the item the source operations work on.
        duplicate->setOperationSequence(copy);
        duplicate->setTarget(nullptr);
        copy->addOperation(duplicate);
    }
    return copy;
}

MOperationPresetLibrary::PresetShared MOperationPresetLibrary::createPreset(const std::string& name,
                                                                            const SequenceShared& sequence,
                                                                            const DirectoryShared& directory,
                                                                            bool includeObjects)
{
    auto preset = MOperationPreset::Create();
    preset->setNameValue(name);
    if (!sequence)
        return nullptr;
    // The type and the description are taken from the copy, so operations that were left out have
    // no say in them. Everything is filled in before the preset is added to its directory, so
    // whoever reacts to the insertion finds it complete.
    auto copy = copyOperations(sequence, includeObjects);
    preset->setOperationTypeValue(copy->getCommonOperationType()->getNameValue());
    preset->setOperationSequence(copy);
    preset->setOperationPresetLibrary(This());
    preset->setDescriptionValue(computePresetDescription(copy));
    DirectoryShared into = directory;
    if (!into) {
        // A library read from a damaged file may lack its root; it gets an empty one rather than losing
        // the preset.
        into = getOperationPresets();
        if (!into) {
            into = MOperationPresetDirectory::Create();
            setOperationPresets(into);
        }
    }
    (void)into->addChild(preset);
    return preset;
}

bool MOperationPresetLibrary::updatePreset(const PresetShared& preset, const SequenceShared& sequence,
                                           const DirectoryShared&, bool includeObjects)
{
    if (!preset || !sequence)
        return false;
    auto copy = copyOperations(sequence, includeObjects);
    preset->setDescriptionValue(computePresetDescription(copy));
    preset->setOperationSequence(copy);
    return true;
}

bool MOperationPresetLibrary::removePreset(const PresetShared& preset)
{
    auto root = getOperationPresets();
    if (!root)
        return false;
    // A null preset removes nothing and still answers true.
    if (preset)
        root->removeValueRec(preset, false);
    return true;
}

std::vector<MOperationPresetLibrary::PresetShared> MOperationPresetLibrary::getAllPresets() const
{
    // The result holds shared pointers of its own, so a caller may change the tree while walking
    // the list.
    std::vector<PresetShared> presets;
    auto root = getOperationPresets();
    if (!root)
        return presets;
    for (const auto& item : root->getAllChildItems()->getItems())
        if (isPresetObject(item))
            if (auto preset = std::dynamic_pointer_cast<MOperationPreset>(item))
                presets.push_back(preset);
    return presets;
}

bool MOperationPresetLibrary::hasPresetName(const std::string& name) const
{
    return getPresetByName(name) != nullptr;
}

MOperationPresetLibrary::PresetShared MOperationPresetLibrary::getPresetByName(const std::string& name) const
{
    // Names need not be unique in the tree; of several presets with the same name, the first in
    // tree order is returned.
    for (const auto& preset : getAllPresets())
        if (preset->getNameValue() == name)
            return preset;
    return nullptr;
}

std::string MOperationPresetLibrary::uniquePresetName(const std::string& baseName) const
{
    if (!hasPresetName(baseName))
        return baseName;
    // With "Glow" and "Glow_1" taken, k = 1 fails and k = 2 gives "Glow_2". The loop ends because
    // a tree holds a finite number of names.
    for (uint64_t k = 1;; ++k) {
        std::string candidate = baseName + "_" + std::to_string(k);
        if (!hasPresetName(candidate))
            return candidate;
    }
}

std::string MOperationPresetLibrary::computePresetDescription(const SequenceShared& sequence)
{
    if (!sequence)
        return std::string();
    std::string text;
    SequenceShared listed = sequence;
    // A single object operation would say little by itself, so its sub-operations are listed
    // instead: "Text" with the sub-operations "Blur" and "Shadow" gives "Text + Blur, Shadow".
    // Without sub-operations the text is just "Text".
    if (sequence->getOperationCount() == 1) {
        auto only = sequence->getOperation(0);
        if (only && only->isObject()) {
            const std::string own = presetOperationDescription(only);
            text = own.empty() ? "Object" : own;
            listed = only->getSubOperations();
            if (listed && listed->getOperationCount() > 0)
                text += " + ";
        }
    }
    if (!listed)
        return text;
    const uint64_t count = listed->getOperationCount();
    bool first = true;
    // The limit counts positions, not printed parts: an operation without a description uses up
    // one of the ten but adds neither text nor comma, so "Blur", "", "Crop" gives "Blur, Crop".
    // Twelve operations end in " ...", exactly ten do not.
    for (uint64_t i = 0; i < count && i < 10; ++i) {
        const std::string part = presetOperationDescription(listed->getOperation(i));
        if (part.empty())
            continue;
        if (!first)
            text += ", ";
        text += part;
        first = false;
    }
    if (count > 10)
        text += " ...";
    return text;
}

bool MOperationPresetLibrary::handleChange(const MObject::Shared&, const MObject::Shared& container,
                                           const std::string& key, const MObject::Shared& item)
{
    // Observers are given the library as the source, while container, key and item go through
    // unchanged. The answer is false whether or not anyone was told.
    if (isPresetObject(item))
        notifyChangeObservers(shared_from_this(), container, key, item);
    return false;
}

bool MOperationPresetLibrary::handleInsert(const MObject::Shared&, const MObject::Shared& container,
                                           uint64_t position, const std::string& key,
                                           const MObject::Shared& item)
{
    if (isPresetObject(item))
        notifyInsertObservers(shared_from_this(), container, position, key, item);
    return false;
}

bool MOperationPresetLibrary::handleRemove(const MObject::Shared&, const MObject::Shared& container,
                                           const std::string& key, const MObject::Shared& item)
{
    if (isPresetObject(item))
        notifyRemoveObservers(shared_from_this(), container, key, item);
    return false;
}

} // namespace NProcess
