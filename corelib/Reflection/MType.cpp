#include "Reflection/MType.h"

#include "Core/Algorithms.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MFieldCollection.h"
#include "Reflection/MMethod.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MRuntime.h"
#include "Reflection/MTypeCollection.h"

#include <mutex>

namespace NReflection {

ZAVREK_DEFINE_CLASS(MType, "MReflector", MType_FIELDS,
                    // The ancestor is a link up the hierarchy, never owned by its descendants.
                    type->getFieldDef("Ancestor")->setIsReferenceValue(true);)

namespace {

// Fixed text that, joined to a type name, gives the digest behind the type's UUID.
const char* const TypeIdentitySuffix = "@zavrek.type";

// The field caches and default objects are made on first request, possibly from a worker thread. They
// share the registry's lock: building a class files fields while a worker may be building a list, and
// making a default object may build classes, so one lock keeps the order of taking them fixed.
std::recursive_mutex& typeCacheMutex() { return MObjectFactory::registryMutex(); }

} // namespace

MType::~MType() { destroy(); }

void MType::destroy()
{
    if (!hasPrivate())
        return;
    auto* record = getPrivateMType();
    record->Associations.reset();
    record->descendants.reset();
}

MType::Shared MType::Create(const std::string& name, const Shared& ancestor, MObjectCreator creator)
{
    auto type = Create();
    auto* record = type->getPrivateMType();
    auto self = type->shared_from_this();
    // Built by hand rather than through the field setters: the registry that would answer their look-ups
    // is what is being built here.
    record->BitField = MTypeBitField::Create(0);
    record->DeclaredFieldDefs = MFieldCollection::Create();
    record->DeclaredFieldDefsById = MFieldCollection::Create();
    record->Name = MString::Create(name);
    record->typeId = Cryptography::Algorithms::md5(name);
    record->creator = creator;
    record->Ancestor = ancestor;
    record->descendants = MTypeCollection::Create();
    record->Associations = MTypeCollection::Create();
    for (const MObject::Shared& owned :
         {MObject::Shared(record->BitField), MObject::Shared(record->DeclaredFieldDefs),
          MObject::Shared(record->DeclaredFieldDefsById), MObject::Shared(record->Name),
          MObject::Shared(record->Associations)})
        owned->setOwner(self);
    record->BitField->setBit(TYPE_SERIALIZABLE, true);
    record->BitField->setBit(TYPE_TRANSACTIONABLE, true);

    const std::string digest = Cryptography::Algorithms::md5Bytes(name + TypeIdentitySuffix);
    MUUID::ValueType bytes{};
    for (std::size_t i = 0; i < bytes.size() && i < digest.size(); ++i)
        bytes[i] = static_cast<uint8_t>(digest[i]);
    record->UUID = MUUID::Create(bytes);
    record->UUID->setOwner(self);

    if (ancestor && ancestor->getDescendants())
        ancestor->getDescendants()->setItem(name, type);
    return type;
}

bool MType::inherits(const Shared& type) const
{
    for (auto ancestor = getAncestor();; ancestor = ancestor->getAncestor()) {
        if (ancestor == type)
            return true;
        if (!ancestor)
            return false;
    }
}

bool MType::is(const Shared& type) const { return type.get() == this || inherits(type); }

bool MType::is(const std::shared_ptr<MTypeVector>& types) const
{
    if (!types)
        return false;
    for (const auto& entry : types->getItems())
        if (entry && is(entry))
            return true;
    return false;
}

bool MType::is(const std::string& names) const
{
    std::vector<std::string> pieces;
    MString::split(names, ",", pieces, true);
    auto factory = MObjectFactory::Singleton();
    for (const auto& name : pieces) {
        if (name.empty())
            continue;
        auto type = factory->findClass(name);
        if (type && is(type))
            return true;
    }
    return false;
}

std::shared_ptr<MTypeCollection> MType::getDescendantsRec() const
{
    auto result = MTypeCollection::Create();
    // Breadth of each level first, then each child's subtree in order.
    struct Walk
    {
        static void visit(const MType& type, MTypeCollection& into)
        {
            auto children = type.getDescendants();
            if (!children)
                return;
            for (const auto& child : children->getValues())
                into.setItem(child->getNameValue(), child);
            for (const auto& child : children->getValues())
                if (child)
                    visit(*child, into);
        }
    };
    Walk::visit(*this, *result);
    return result;
}

std::shared_ptr<MTypeVector> MType::getDescendantsOfType(const Shared& type) const
{
    auto result = MTypeVector::Create();
    if (auto children = getDescendants())
        for (const auto& child : children->getValues())
            if (child && (child->inherits(type)))
                result->addItem(child);
    return result;
}

bool MType::ownBit(int bit) const
{
    auto bits = getBitField();
    return bits && bits->isBitSet(bit);
}

bool MType::walkBit(int bit) const
{
    for (const MType* type = this; type;) {
        if (type->ownBit(bit))
            return true;
        auto ancestor = type->getAncestor();
        type = ancestor.get();
    }
    return false;
}

void MType::setOwnBit(int bit, bool on)
{
    auto bits = getBitField();
    if (bits)
        bits->setBit(bit, on);
}

bool MType::notifyOwner() const { return MRuntime::notificationsEnabled() && walkBit(TYPE_NOTIFY_OWNER); }
bool MType::notifyObservers() const { return MRuntime::notificationsEnabled() && walkBit(TYPE_NOTIFY_OBSERVERS); }

bool MType::addFieldDef(const std::shared_ptr<MField>& field)
{
    if (!field)
        return false;
    std::lock_guard<std::recursive_mutex> lock(typeCacheMutex());
    auto byName = getDeclaredFieldDefs();
    auto byId = getDeclaredFieldDefsById();
    if (!byName || !byId)
        return false;
    const std::string name = field->getNameValue();
    // A second field of the same name, or an id already filed (the two collections disagree), is
    // refused; the registry is left as it was.
    if (byName->hasItemKey(name) || byId->hasItemKey(field->getFieldId()))
        return false;
    byId->setItem(field->getFieldId(), field);
    const bool filed = byName->setItem(name, field);
    invalidateFieldCaches();
    return filed;
}

void MType::invalidateFieldCaches()
{
    std::lock_guard<std::recursive_mutex> lock(typeCacheMutex());
    auto* record = getPrivateMType();
    std::atomic_store(&record->allFieldsByName, std::shared_ptr<MFieldCollection>());
    std::atomic_store(&record->allFieldsById, std::shared_ptr<MFieldCollection>());
    if (record->descendants)
        for (const auto& child : record->descendants->getValues())
            if (child)
                child->invalidateFieldCaches();
}

namespace {

std::shared_ptr<MFieldCollection> buildFieldList(const std::shared_ptr<MFieldCollection>& inherited,
                                                 const std::shared_ptr<MFieldCollection>& declared)
{
    auto list = MFieldCollection::Create();
    if (inherited)
        for (uint64_t i = 0; i < inherited->getItemCount(); ++i)
            list->setItem(inherited->getKey(i)->getValue(), inherited->getItem(i));
    if (declared)
        for (uint64_t i = 0; i < declared->getItemCount(); ++i)
            list->setItem(declared->getKey(i)->getValue(), declared->getItem(i));
    return list;
}

} // namespace

std::shared_ptr<MFieldCollection> MType::getFieldDefs() const
{
    auto* record = getPrivateMType();
    if (auto cache = std::atomic_load(&record->allFieldsByName))
        return cache;
    std::lock_guard<std::recursive_mutex> lock(typeCacheMutex());
    if (auto cache = std::atomic_load(&record->allFieldsByName))
        return cache;
    auto ancestor = getAncestor();
    auto list = buildFieldList(ancestor ? ancestor->getFieldDefs() : nullptr, record->DeclaredFieldDefs);
    std::atomic_store(&record->allFieldsByName, list);
    return list;
}

std::shared_ptr<MFieldCollection> MType::getFieldDefsById() const
{
    auto* record = getPrivateMType();
    if (auto cache = std::atomic_load(&record->allFieldsById))
        return cache;
    std::lock_guard<std::recursive_mutex> lock(typeCacheMutex());
    if (auto cache = std::atomic_load(&record->allFieldsById))
        return cache;
    auto ancestor = getAncestor();
    auto list = buildFieldList(ancestor ? ancestor->getFieldDefsById() : nullptr, record->DeclaredFieldDefsById);
    std::atomic_store(&record->allFieldsById, list);
    return list;
}

std::shared_ptr<MField> MType::getFieldDef(uint64_t position) const
{
    auto fields = getFieldDefs();
    return fields ? fields->getItem(position) : nullptr;
}

std::shared_ptr<MField> MType::getFieldDef(const std::string& name) const
{
    auto fields = getFieldDefs();
    return fields ? fields->getItem(name) : nullptr;
}

std::shared_ptr<MField> MType::getFieldDefById(const std::string& id) const
{
    auto fields = getFieldDefsById();
    return fields ? fields->getItem(id) : nullptr;
}

MObject::Shared MType::createObject() const
{
    auto creator = getCreator();
    return creator ? creator() : nullptr;
}

MObject::Shared MType::getDefault()
{
    auto* record = getPrivateMType();
    if (auto held = std::atomic_load(&record->defaultObject))
        return held;
    std::lock_guard<std::recursive_mutex> lock(typeCacheMutex());
    if (auto held = std::atomic_load(&record->defaultObject))
        return held;
    auto made = createObject();
    std::atomic_store(&record->defaultObject, made);
    return made;
}

bool MType::setDefault(const MObject::Shared& object)
{
    auto old = getDefault();
    if (isShared())
        beforeSetItem("Default", object);
    std::atomic_store(&getPrivateMType()->defaultObject, object);
    private_onItemSet("Default", old, object);
    return true;
}

ZAVREK_DEFINE_CLASS(MTypeName, "MString", ZAVREK_NO_FIELDS)

MTypeName::Shared MTypeName::Create(const std::string& name)
{
    auto object = std::make_shared<MTypeName>(name);
    object->setIsShared(true);
    return object;
}

MTypeName::Shared MTypeName::Create(const std::shared_ptr<MType>& type)
{
    auto object = Create();
    if (type)
        object->setValue(type->getNameValue());
    return object;
}

MTypeName::Shared MTypeName::CreateFromString(const std::string& text)
{
    auto object = Create();
    object->setString(text);
    return object;
}

std::shared_ptr<MType> MTypeName::getTypeObject() const
{
    return m_value.empty() ? nullptr : MObjectFactory::Singleton()->findClass(m_value);
}

void MTypeName::setTypeObject(const std::shared_ptr<MType>& type)
{
    if (type)
        setValue(type->getNameValue());
}

} // namespace NReflection

namespace NReflection {
ZAVREK_DEFINE_CONTAINER_CLASS(MTypeCollection)
ZAVREK_DEFINE_CONTAINER_CLASS(MStringObjectCollection)
} // namespace NReflection
