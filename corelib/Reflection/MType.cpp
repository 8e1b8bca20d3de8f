#include "Reflection/MType.h"

#include "Core/Algorithms.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MContainerDecorator.h"
#include "Reflection/MFieldCollection.h"
#include "Reflection/MMethod.h"
#include "Reflection/MNotificationDisabler.h"
#include "Reflection/MObjectVector.h"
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
std::recursive_mutex& typeCacheMutex()
{
    return MObjectFactory::registryMutex();
}

} // namespace

MType::~MType()
{
    destroy();
}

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
    // The holder of the type's decorations and per-field overrides; stored directly, as above.
    record->decorator = MContainerDecorator::Create();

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

bool MType::is(const Shared& type) const
{
    return type.get() == this || inherits(type);
}

bool MType::is(const MType& type) const
{
    if (&type == this)
        return true;
    for (auto ancestor = getAncestor(); ancestor; ancestor = ancestor->getAncestor())
        if (ancestor.get() == &type)
            return true;
    return false;
}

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

bool MType::notifyOwner() const
{
    return MNotificationDisabler::notificationsEnabled() && walkBit(TYPE_NOTIFY_OWNER);
}
bool MType::notifyObservers() const
{
    return MNotificationDisabler::notificationsEnabled() && walkBit(TYPE_NOTIFY_OBSERVERS);
}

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
    record->allFieldsByName.reset();
    record->allFieldsById.reset();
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

std::shared_ptr<MFieldCollection> sharedList(MFieldCollection* list)
{
    return list ? std::static_pointer_cast<MFieldCollection>(list->shared_from_this()) : nullptr;
}
} // namespace

namespace detail {

namespace {
uint64_t nameHash(const std::string& name)
{
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : name)
        hash = (hash ^ c) * 1099511628211ull;
    return hash;
}
constexpr uint64_t FreeEntry = UINT64_MAX;
} // namespace

MPublishedFieldList::~MPublishedFieldList() = default;

void MPublishedFieldList::publish(const std::shared_ptr<MFieldCollection>& list)
{
    auto index = std::make_unique<Published>();
    index->list = list.get();
    const uint64_t count = list ? list->getItemCount() : 0;
    uint64_t size = 8;
    while (size < count * 2)
        size *= 2;
    index->entries.assign(size, {0, FreeEntry});
    index->mask = size - 1;
    for (uint64_t position = 0; position < count; ++position) {
        const std::string* key = list->keySlot(position);
        const uint64_t hash = nameHash(*key);
        uint64_t at = hash & index->mask;
        while (index->entries[at].second != FreeEntry)
            at = (at + 1) & index->mask;
        index->entries[at] = {hash, position};
    }
    m_kept.push_back(list);
    m_current.store(index.get(), std::memory_order_release);
    m_keptIndexes.push_back(std::move(index));
}

const std::shared_ptr<MField>* MPublishedFieldList::find(const std::string& name) const
{
    const Published* current = m_current.load(std::memory_order_acquire);
    if (!current || !current->list)
        return nullptr;
    const uint64_t hash = nameHash(name);
    for (uint64_t at = hash & current->mask;; at = (at + 1) & current->mask) {
        const auto& entry = current->entries[at];
        if (entry.second == FreeEntry)
            break;
        if (entry.first != hash)
            continue;
        const std::string* key = current->list->keySlot(entry.second);
        if (key && *key == name)
            return current->list->itemSlot(entry.second);
    }
    return current->list->findItemSlot(name);
}

} // namespace detail

std::shared_ptr<MFieldCollection> MType::getFieldDefs() const
{
    auto* record = getPrivateMType();
    if (auto* cache = record->allFieldsByName.get())
        return sharedList(cache);
    std::lock_guard<std::recursive_mutex> lock(typeCacheMutex());
    if (auto* cache = record->allFieldsByName.get())
        return sharedList(cache);
    auto ancestor = getAncestor();
    auto list = buildFieldList(ancestor ? ancestor->getFieldDefs() : nullptr, record->DeclaredFieldDefs);
    record->allFieldsByName.publish(list);
    return list;
}

std::shared_ptr<MFieldCollection> MType::getFieldDefsById() const
{
    auto* record = getPrivateMType();
    if (auto* cache = record->allFieldsById.get())
        return sharedList(cache);
    std::lock_guard<std::recursive_mutex> lock(typeCacheMutex());
    if (auto* cache = record->allFieldsById.get())
        return sharedList(cache);
    auto ancestor = getAncestor();
    auto list =
        buildFieldList(ancestor ? ancestor->getFieldDefsById() : nullptr, record->DeclaredFieldDefsById);
    record->allFieldsById.publish(list);
    return list;
}

MFieldCollection* MType::fieldList() const
{
    if (auto* cache = getPrivateMType()->allFieldsByName.get())
        return cache;
    // Built and published now; the type keeps it.
    return getFieldDefs().get();
}

std::shared_ptr<MField> MType::getFieldDef(uint64_t position) const
{
    const auto* slot = findFieldDef(position);
    return slot ? *slot : nullptr;
}

std::shared_ptr<MField> MType::getFieldDef(const std::string& name) const
{
    const auto* slot = findFieldDef(name);
    return slot ? *slot : nullptr;
}

const std::shared_ptr<MField>* MType::findFieldDef(const std::string& name) const
{
    const auto& published = getPrivateMType()->allFieldsByName;
    if (!published.get())
        fieldList();
    return published.find(name);
}

const std::shared_ptr<MField>* MType::findFieldDef(uint64_t position) const
{
    auto* fields = fieldList();
    return fields ? fields->itemSlot(position) : nullptr;
}

const std::string* MType::findFieldKey(uint64_t position) const
{
    auto* fields = fieldList();
    return fields ? fields->keySlot(position) : nullptr;
}

uint64_t MType::getFieldDefCount() const
{
    auto* fields = fieldList();
    return fields ? fields->getItemCount() : 0;
}

std::shared_ptr<MField> MType::getFieldDefById(const std::string& id) const
{
    const auto& published = getPrivateMType()->allFieldsById;
    if (!published.get())
        getFieldDefsById();
    const auto* slot = published.find(id);
    return slot ? *slot : nullptr;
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

// Associations.

bool MType::setAssociate(const std::string& name, const Shared& type)
{
    auto associations = getAssociations();
    return associations && associations->setItem(name, type);
}

bool MType::setAssociate(const std::shared_ptr<MString>& name, const Shared& type)
{
    return name && setAssociate(name->getValue(), type);
}

bool MType::addAssociate(const Shared& type)
{
    return type && setAssociate(type->getNameValue(), type);
}

bool MType::addAssociate(const std::string& typeName)
{
    return !typeName.empty() && addAssociate(MObjectFactory::findClass(typeName));
}

bool MType::addBidirectionalAssociate(const Shared& type)
{
    if (!type)
        return false;
    setAssociate(type->getNameValue(), type);
    type->setAssociate(getNameValue(), This());
    return true;
}

bool MType::addBidirectionalAssociate(const std::string& typeName)
{
    return !typeName.empty() && addBidirectionalAssociate(MObjectFactory::findClass(typeName));
}

bool MType::hasAssociate(const std::string& name) const
{
    auto associations = getAssociations();
    return associations && associations->hasItemKey(name);
}

MType::Shared MType::getAssociate(const std::string& name) const
{
    auto associations = getAssociations();
    return associations ? associations->getItem(name) : nullptr;
}

bool MType::removeAssociate(const std::string& name)
{
    auto associations = getAssociations();
    return associations && associations->removeItem(name);
}

std::vector<std::shared_ptr<MString>> MType::getAssociateKeys() const
{
    // New key objects: changing one must not re-key the collection behind its back.
    std::vector<std::shared_ptr<MString>> keys;
    if (auto associations = getAssociations())
        for (const auto& key : associations->getKeys())
            keys.push_back(MString::Create(key->getValue()));
    return keys;
}

std::vector<MType::Shared> MType::getAssociateValues() const
{
    auto associations = getAssociations();
    return associations ? associations->getValues() : std::vector<Shared>();
}

uint64_t MType::getAssociateCount() const
{
    auto associations = getAssociations();
    return associations ? associations->getItemCount() : 0;
}

bool MType::acceptsAssociate(const Shared& type) const
{
    auto associations = getAssociations();
    return associations && associations->accepts(type);
}

namespace {

MType::Shared typeNamed(const std::string& name)
{
    return MObjectFactory::findClass(name);
}
MType::Shared typeNamed(const std::shared_ptr<MString>& name)
{
    return name ? MObjectFactory::findClass(name->getValue()) : nullptr;
}

// Every type inherits an empty type, so an empty kind matches any associate.
bool isOfKind(const MType::Shared& candidate, const MType::Shared& kind)
{
    return candidate && (candidate == kind || candidate->inherits(kind));
}

} // namespace

MType::Shared MType::getAssociateOfType(const Shared& type) const
{
    for (const auto& associate : getAssociateValues())
        if (isOfKind(associate, type))
            return associate;
    return nullptr;
}

MType::Shared MType::getAssociateOfType(const std::string& typeName) const
{
    return getAssociateOfType(typeNamed(typeName));
}

MType::Shared MType::getAssociateOfType(const std::shared_ptr<MString>& typeName) const
{
    return getAssociateOfType(typeNamed(typeName));
}

MType::Shared MType::getAssociateOfTypeRec(const Shared& type) const
{
    if (auto found = getAssociateOfType(type))
        return found;
    auto ancestor = getAncestor();
    return ancestor ? ancestor->getAssociateOfTypeRec(type) : nullptr;
}

MType::Shared MType::getAssociateOfTypeRec(const std::string& typeName) const
{
    return getAssociateOfTypeRec(typeNamed(typeName));
}

MType::Shared MType::getAssociateOfTypeRec(const std::shared_ptr<MString>& typeName) const
{
    return getAssociateOfTypeRec(typeNamed(typeName));
}

MType::Shared MType::getAssociateRec(const Shared& type) const
{
    if (!type)
        return nullptr;
    if (auto found = getAssociate(type->getNameValue()))
        return found;
    auto ancestor = getAncestor();
    return ancestor ? ancestor->getAssociateRec(type) : nullptr;
}

MType::Shared MType::getAssociateRec(const std::string& typeName) const
{
    return getAssociateRec(typeNamed(typeName));
}

MType::Shared MType::getAssociateRec(const std::shared_ptr<MString>& typeName) const
{
    return getAssociateRec(typeNamed(typeName));
}

std::shared_ptr<MTypeVector> MType::getAssociatesOfType(const Shared& type) const
{
    auto result = MTypeVector::Create();
    for (const auto& associate : getAssociateValues())
        if (isOfKind(associate, type) && !result->containsType(associate))
            result->addItem(associate);
    return result;
}

std::shared_ptr<MTypeVector> MType::getAssociatesOfType(const std::string& typeName) const
{
    return getAssociatesOfType(typeNamed(typeName));
}

std::shared_ptr<MTypeVector> MType::getAssociatesOfType(const std::shared_ptr<MString>& typeName) const
{
    return getAssociatesOfType(typeNamed(typeName));
}

std::shared_ptr<MTypeVector> MType::getAssociatesOfTypeRec(const Shared& type) const
{
    // The root's associates come first; a type met again further down is not listed twice.
    std::vector<const MType*> chain;
    std::vector<Shared> hold;
    for (const MType* level = this; level;) {
        chain.push_back(level);
        hold.push_back(level->getAncestor());
        level = hold.back().get();
    }
    auto result = MTypeVector::Create();
    for (auto level = chain.rbegin(); level != chain.rend(); ++level)
        result->appendTypes((*level)->getAssociatesOfType(type));
    return result;
}

std::shared_ptr<MTypeVector> MType::getAssociatesOfTypeRec(const std::string& typeName) const
{
    return getAssociatesOfTypeRec(typeNamed(typeName));
}

std::shared_ptr<MTypeVector> MType::getAssociatesOfTypeRec(const std::shared_ptr<MString>& typeName) const
{
    return getAssociatesOfTypeRec(typeNamed(typeName));
}

// Decorations.

MObject::Shared MType::getDecoration(const std::string& path)
{
    if (auto decorator = getDecorator(false))
        if (auto own = decorator->getByPath(path))
            return own;
    auto ancestor = getAncestor();
    return ancestor ? ancestor->getDecoration(path) : nullptr;
}

bool MType::setDecoration(const std::string& path, const MObject::Shared& value)
{
    auto decorator = getTypeDecorator();
    return decorator && decorator->setByPath(path, value);
}

MObject::Shared MType::findDecoration(const std::string& path)
{
    return getDecoration(path);
}

std::shared_ptr<MContainerDecorator> MType::getTypeDecorator()
{
    return getContainerDecorator();
}

MObject::Shared MType::getFieldProperty(const std::string& field, const std::string& path)
{
    auto decorator = std::dynamic_pointer_cast<MContainerDecorator>(getDecorator(false));
    if (auto item = decorator ? decorator->getItemDecorator(field) : nullptr)
        if (auto own = item->getByPath(path))
            return own;
    MObject::Shared declared;
    if (auto definition = getFieldDef(field))
        declared = definition->getDecoration(path);
    if (!declared)
        if (auto ancestor = getAncestor())
            return ancestor->getFieldProperty(field, path);
    return declared;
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
