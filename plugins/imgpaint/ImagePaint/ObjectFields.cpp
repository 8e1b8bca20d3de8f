/*
 * Wraps the reflection calls that a type's definition function uses to add fields and groups and
 * to set their labels, icons and visibility.
 */
#include "ImagePaint/ObjectFields.h"

#include "Reflection/AttributeKeys.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MString.h"

namespace NImage {

using namespace NReflection;

ObjectFields::GroupShared ObjectFields::groupOf(const TypeShared& type, const std::string& name,
                                                MFieldGetter getter, MFieldSetter setter,
                                                const std::string& label)
{
    const auto ancestor = type->getAncestor();
    // Only the ancestor is searched. A group found there is returned as it is, and the getter,
    // setter and label given are ignored; a field of that name that is no group counts as not
    // found.
    auto group = MFieldGroup::Cast(ancestor ? ancestor->getFieldDef(name) : nullptr);
    if (group)
        return group;
    group = MFieldGroup::Create(name, "MGroupParameter", getter, setter);
    // A null result is accepted by addField, which then leaves its field outside a group.
    if (!group || !type->addFieldDef(group))
        return nullptr;
    if (!label.empty()) {
        group->setDecoration(Attribute::InfoLabel, MString::Create(label));
        group->setDecoration(Attribute::InfoDescription, MString::Create(label));
    }
    return group;
}

std::shared_ptr<MField> ObjectFields::addField(const TypeShared& type, const std::string& name,
                                               const std::string& typeName, MFieldGetter getter,
                                               MFieldSetter setter, const std::string& label,
                                               const GroupShared& group)
{
    auto field = MObjectFactory::createField(type, name, typeName, getter, setter);
    // Properties are set by field name on the type, so the field has to be created first.
    type->setFieldProperty(name, Attribute::InfoLabel, MString::Create(label));
    type->setFieldProperty(name, Attribute::InfoDescription, MString::Create(label));
    if (field && group)
        (void)group->addChildField(field);
    return field;
}

void ObjectFields::setHidden(const TypeShared& type, const std::string& field, bool hidden)
{
    // Going by name, this also reaches inherited fields, as the warp object does with its base's.
    type->setFieldProperty(field, Attribute::UIHidden, MBoolean::Create(hidden));
}

void ObjectFields::describe(const TypeShared& type, const std::string& label, const std::string& icon)
{
    type->setDecoration(Attribute::InfoLabel, MString::Create(label));
    type->setDecoration(Attribute::InfoDescription, MString::Create(label));
    // An empty icon leaves the decoration unset instead of storing an empty path.
    if (!icon.empty())
        type->setDecoration(Attribute::UIIcon, MString::Create(icon));
}

} // namespace NImage
