/*
 * Puts the bookkeeping that runnables share around their hooks: the public calls reset the task,
 * clear its messages or refuse a disabled runnable, and then hand over to doInitialize,
 * doValidate, doExecute and the others. Parameters are found by reflection, by walking the field
 * definitions of the runtime type and reading the values of fields declared as parameters. The
 * full list is built once and cached in the object, while the filtered lists are built anew for
 * each call. Changes are passed on to observers with this runnable as their first argument.
 */
#include "Process/MRunnable.h"

#include "Process/MGroupParameter.h"
#include "Process/MParameterVector.h"
#include "Process/MTask.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MFieldCollection.h"

#include <algorithm>
#include <vector>

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MRunnable, "MEntity", MRunnable_FIELDS,
                    type->setDecoration(Attribute::UIAction, MString::Create("WAction"));
                    type->setDecoration(Attribute::UIIcon, MString::Create("icons/command.png"));
                    type->getFieldDef("Target")->setIsReferenceValue(true);)

MRunnable::Shared MRunnable::Create(const MObject::Shared& target)
{
    auto runnable = Create();
    runnable->setTarget(target);
    return runnable;
}

bool MRunnable::initialize()
{
    MEntity::initialize();
    setEnabled(MBoolean::Create(true));
    setIsInitializing(false);
    return true;
}

namespace {

// The list belongs to the calling thread, so it needs no lock, and a second thread initializing
// the same runnable is not mistaken for a nested call. The pointers are only compared, never
// followed, and they own nothing.
std::vector<const MRunnable*>& runnablesInitializingHere()
{
    thread_local std::vector<const MRunnable*> runnables;
    return runnables;
}

} // namespace

// Answers for the calling thread alone; while one thread initializes the runnable, another one
// still gets false.
bool MRunnable::getIsInitializing() const
{
    const auto& runnables = runnablesInitializingHere();
    return std::find(runnables.begin(), runnables.end(), this) != runnables.end();
}

// Keeps a runnable in the list at most once: switching on twice adds one entry, and switching off
// what is not listed does nothing. One call with false therefore always ends the state, however
// often it was switched on.
void MRunnable::setIsInitializing(bool on)
{
    auto& runnables = runnablesInitializingHere();
    auto found = std::find(runnables.begin(), runnables.end(), this);
    if (on && found == runnables.end())
        runnables.push_back(this);
    else if (!on && found != runnables.end())
        runnables.erase(found);
}

bool MRunnable::initialize(const TaskShared& task)
{
    // A hook that initializes its own runnable again gets success without a second run of the hook.
    if (getIsInitializing())
        return true;
    // The mark comes before the reset and the hook, so that a call returning to this runnable from
    // either of them takes the early exit above instead of recursing.
    setIsInitializing(true);
    // A null task is allowed: there is nothing to reset then, and the hook receives the null. The
    // answer of the reset does not affect the result.
    if (task)
        (void)task->reset();
    const bool result = doInitialize(task);
    setIsInitializing(false);
    return result;
}

MRunnable::TaskShared MRunnable::createTask()
{
    return MTask::Create(This());
}

bool MRunnable::isActive(const TaskShared& task)
{
    return doIsActive(task);
}

bool MRunnable::validate(const TaskShared& task)
{
    // Cleared before the hook runs, so that the task's messages from an earlier validation do not
    // mix with those of this one.
    if (task)
        task->clearMessages();
    return doValidate(task);
}

bool MRunnable::execute(const TaskShared& task)
{
    // A disabled runnable answers false without reaching the hook, the same answer as a hook that
    // fails; a caller that must tell the two apart has to ask isEnabled itself.
    if (!isEnabled(task))
        return false;
    return doExecute(task);
}

bool MRunnable::parameterChanged(const ParameterShared& parameter, const ContextShared& context)
{
    return doParameterChanged(parameter, context);
}

// The task plays no part here: the answer is the Enabled field, which initialize() sets to true.
bool MRunnable::isEnabled(const TaskShared&)
{
    return getEnabledValue();
}

// This hook and the four after it do nothing and answer true, so a step without its own code
// counts as successful.
bool MRunnable::doInitialize(const TaskShared&)
{
    return true;
}

bool MRunnable::doIsActive(const TaskShared&)
{
    return true;
}

bool MRunnable::doValidate(const TaskShared&)
{
    return true;
}

bool MRunnable::doExecute(const TaskShared&)
{
    return true;
}

bool MRunnable::doParameterChanged(const ParameterShared&, const ContextShared&)
{
    return true;
}

// The declared type of the field decides, not the value it holds, so an unset parameter field
// still counts. A null field or one without a type does not.
bool MRunnable::isParameterField(const std::shared_ptr<MField>& field)
{
    if (!field)
        return false;
    auto type = field->getFieldType();
    return type && type->is(MParameter::Class());
}

// Reads the fields on the first call and answers the same vector afterwards. Fields whose value is
// null or no parameter are left out, so a position in this list is not a field index.
std::shared_ptr<MParameterVector> MRunnable::getParameters()
{
    auto& cache = getPrivateMRunnable()->Parameters;
    if (auto built = cache.load())
        return built;
    auto built = MParameterVector::Create();
    if (auto type = getType())
        if (auto fields = type->getFieldDefs())
            for (const auto& field : fields->getValues())
                if (isParameterField(field))
                    if (auto value = std::dynamic_pointer_cast<MParameter>(getField(field->getNameValue())))
                        built->addItem(value);
    // Readers on several threads may build the list at once; the first one stored is the list for good.
    std::shared_ptr<MParameterVector> expected;
    // The exchange succeeds only while the cache is still null; otherwise it puts the list stored
    // by the other thread into expected, and the one built here is dropped.
    if (cache.compareExchange(expected, built))
        return built;
    return expected;
}

// Filters by the declared type of the field and fills a new vector on each call, which the caller
// may change without touching the cached list. A null type gives an empty list, not all
// parameters.
std::shared_ptr<MParameterVector> MRunnable::getParameters(const std::shared_ptr<MType>& type)
{
    auto result = MParameterVector::Create();
    auto ownType = getType();
    auto fields = ownType ? ownType->getFieldDefs() : nullptr;
    if (!fields || !type)
        return result;
    for (const auto& field : fields->getValues()) {
        auto declared = field ? field->getFieldType() : nullptr;
        if (declared && declared->is(type))
            if (auto value = std::dynamic_pointer_cast<MParameter>(getField(field->getNameValue())))
                result->addItem(value);
    }
    return result;
}

std::shared_ptr<MParameterVector> MRunnable::getParameters(const std::string& groupName)
{
    auto result = MParameterVector::Create();
    auto ownType = getType();
    auto fields = ownType ? ownType->getFieldDefs() : nullptr;
    if (!fields)
        return result;
    for (const auto& field : fields->getValues()) {
        if (!isParameterField(field))
            continue;
        auto group = field->getGroup();
        // The comparison is exact, including case, and a field without a group is skipped whatever
        // name is asked for.
        if (!group || group->getNameValue() != groupName)
            continue;
        if (auto value = std::dynamic_pointer_cast<MParameter>(getField(field->getNameValue())))
            result->addItem(value);
    }
    return result;
}

std::shared_ptr<MParameterVector>
MRunnable::getParameters(const std::shared_ptr<MGroupParameter>& groupParameter)
{
    // Only the name of the group parameter counts; a null one becomes a search for the empty name.
    return getParameters(groupParameter ? groupParameter->getNameValue() : std::string());
}

std::shared_ptr<MGroupParameterVector> MRunnable::getGroupParameters()
{
    auto result = MGroupParameterVector::Create();
    auto ownType = getType();
    auto fields = ownType ? ownType->getFieldDefs() : nullptr;
    if (!fields)
        return result;
    for (const auto& field : fields->getValues()) {
        auto declared = field ? field->getFieldType() : nullptr;
        // A group parameter kept in a field that is declared as a plain MParameter is not found,
        // because the declaration is tested before the value.
        if (declared && declared->is(MGroupParameter::Class()))
            if (auto value = std::dynamic_pointer_cast<MGroupParameter>(getField(field->getNameValue())))
                result->addItem(value);
    }
    return result;
}

uint64_t MRunnable::getParameterCount()
{
    auto parameters = getParameters();
    return parameters ? parameters->getItemCount() : 0;
}

// The index is a position in the cached list, which holds only parameters that were set when it
// was built.
MRunnable::ParameterShared MRunnable::getParameter(uint64_t index)
{
    auto parameters = getParameters();
    return parameters ? parameters->getItem(index) : nullptr;
}

MRunnable::ParameterShared MRunnable::getParameter(const std::string& name)
{
    // The value is tested, not the field's declaration.
    auto value = getField(name);
    auto type = value ? value->getType() : nullptr;
    if (!type || !type->is(MParameter::Class()))
        return nullptr;
    return std::dynamic_pointer_cast<MParameter>(value);
}

bool MRunnable::setParameter(const std::string& name, const ParameterShared& parameter)
{
    return setField(name, parameter);
}

// The index counts the declared parameter fields, set or not, and is translated into the field
// index that setField takes. With the fields text, parameter, parameter, index 1 reaches the third
// field and sets field 2. An index past the last parameter field answers false and changes
// nothing.
bool MRunnable::setParameter(uint64_t index, const ParameterShared& parameter)
{
    auto type = getType();
    auto fields = type ? type->getFieldDefs() : nullptr;
    if (!fields)
        return false;
    uint64_t position = 0;
    const auto all = fields->getValues();
    for (uint64_t i = 0; i < all.size(); ++i) {
        if (!isParameterField(all[i]))
            continue;
        if (position++ == index)
            return setField(i, parameter);
    }
    return false;
}

// A missing type, a missing property and a property that is no boolean all read as false, so a
// flag holds only where it is set explicitly.
bool MRunnable::fieldFlag(const std::string& name, const char* key)
{
    auto type = getType();
    auto flag = type ? std::dynamic_pointer_cast<MBoolean>(type->getFieldProperty(name, key)) : nullptr;
    return flag && flag->getValue();
}

// As with the flags, a property that is missing or no string reads as the empty text.
std::string MRunnable::fieldText(const std::string& name, const char* key)
{
    auto type = getType();
    auto text = type ? std::dynamic_pointer_cast<MString>(type->getFieldProperty(name, key)) : nullptr;
    return text ? text->getValue() : std::string();
}

bool MRunnable::isParameterReadOnly(const std::string& name)
{
    return fieldFlag(name, Attribute::ConstraintConstant);
}

bool MRunnable::isParameterRequired(const std::string& name)
{
    return fieldFlag(name, Attribute::ConstraintRequired);
}

bool MRunnable::isParameterHidden(const std::string& name)
{
    return fieldFlag(name, Attribute::UIHidden);
}

std::string MRunnable::getParameterLabel(const std::string& name)
{
    return fieldText(name, Attribute::InfoLabel);
}

std::string MRunnable::getParameterDescription(const std::string& name)
{
    return fieldText(name, Attribute::InfoDescription);
}

namespace {
// The overloads below look the field up by the parameter's own name, so that name must equal the
// field's for the right attributes to be found. A null parameter becomes the empty name.
std::string parameterName(const MRunnable::ParameterShared& parameter)
{
    return parameter ? parameter->getNameValue() : std::string();
}
} // namespace

bool MRunnable::isParameterReadOnly(const ParameterShared& parameter)
{
    return isParameterReadOnly(parameterName(parameter));
}

bool MRunnable::isParameterRequired(const ParameterShared& parameter)
{
    return isParameterRequired(parameterName(parameter));
}

bool MRunnable::isParameterHidden(const ParameterShared& parameter)
{
    return isParameterHidden(parameterName(parameter));
}

std::string MRunnable::getParameterLabel(const ParameterShared& parameter)
{
    return getParameterLabel(parameterName(parameter));
}

std::string MRunnable::getParameterDescription(const ParameterShared& parameter)
{
    return getParameterDescription(parameterName(parameter));
}

// Walks the parameter fields of the source's type and writes to the destination by name, so the
// two may be of different types. The answer is true once at least one field was copied or unset,
// and false when the types have no parameter field in common.
bool MRunnable::copyParameters(const std::shared_ptr<MCompound>& source,
                               const std::shared_ptr<MCompound>& destination, bool duplicateValues,
                               bool unsetMissing)
{
    if (!source || !destination)
        return false;
    auto type = source->getType();
    auto fields = type ? type->getFieldDefs() : nullptr;
    if (!fields)
        return false;
    bool result = false;
    const auto all = fields->getValues();
    for (uint64_t i = 0; i < all.size(); ++i) {
        if (!isParameterField(all[i]))
            continue;
        const std::string name = all[i]->getNameValue();
        if (!destination->hasFieldDef(name))
            continue;
        // The source is read by its own field index, but that index may mean another field in the
        // destination, which is why the name is used there.
        auto value = source->getField(i);
        if (value) {
            // Without duplication both compounds hold the same parameter object afterwards, and a
            // change made through one shows in the other.
            if (duplicateValues)
                value = value->duplicate(true);
            destination->setField(name, value);
            // A source field without a value leaves the destination's value alone unless
            // unsetMissing is given; then the destination's field is unset, which also counts as a
            // change.
            result = true;
        } else if (unsetMissing) {
            destination->unsetField(name);
            result = true;
        }
    }
    return result;
}

void MRunnable::onItemSet(const std::string& key, const MObject::Shared&, const MObject::Shared& newItem)
{
    // An object that no shared pointer owns yet, as during construction, cannot call
    // shared_from_this, so items set that early are not announced.
    if (!isShared())
        return;
    auto self = shared_from_this();
    notifyChange(self, self, key, newItem);
}

// This handler and the two below ignore their first argument and give observers this runnable in
// its place, while the container and the key still tell where the change happened.
bool MRunnable::handleChange(const MObject::Shared&, const MObject::Shared& container, const std::string& key,
                             const MObject::Shared& item)
{
    notifyChangeObservers(shared_from_this(), container, key, item);
    return false;
}

bool MRunnable::handleInsert(const MObject::Shared&, const MObject::Shared& container, uint64_t position,
                             const std::string& key, const MObject::Shared& item)
{
    notifyInsertObservers(shared_from_this(), container, position, key, item);
    return false;
}

bool MRunnable::handleRemove(const MObject::Shared&, const MObject::Shared& container, const std::string& key,
                             const MObject::Shared& item)
{
    notifyRemoveObservers(shared_from_this(), container, key, item);
    return false;
}

} // namespace NProcess
