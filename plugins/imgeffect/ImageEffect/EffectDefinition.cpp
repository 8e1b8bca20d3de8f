/*
 * Fills in the reflection types of the effects: what the user interface shows of a type, and the
 * fields its parameter rows describe. One of the type functions first sets the type's own texts,
 * then defineField runs for each row in list order, going to defineGroup for a group row and
 * registering a plain field otherwise. A child row finds its group by name on the type, so the
 * group's row has to come before it. Nothing is kept here between calls; all results are written
 * into the type or its groups.
 */
#include "ImageEffect/EffectDefinition.h"

#include "Reflection/AttributeKeys.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MField.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MString.h"
#include "Reflection/MType.h"
#include "Reflection/MVersion.h"

namespace NImage {
namespace EffectDefinition {

using namespace NReflection;

namespace {

// The null check comes first because a std::string cannot be built from a null pointer; a key
// without text is simply not written.
void setText(const TypeShared& type, const char* key, const char* text)
{
    if (text)
        type->setDecoration(key, MString::Create(std::string(text)));
}

void setFieldText(const TypeShared& type, const std::string& field, const char* key, const char* text)
{
    if (text)
        type->setFieldProperty(field, key, MString::Create(std::string(text)));
}

// A group that a base type declares already is taken over: its children then gather this type's fields
// too. A field of that name that is no group does not count as one.
void defineGroup(const TypeShared& type, const char* name, const TypeShared& parameterType,
                 MFieldGetter getter, MFieldSetter setter, const Decoration& decoration)
{
    const auto ancestor = type->getAncestor();
    // The search begins at the ancestor, not at the type itself. When a group is found there, this
    // row's getter and setter go unused and only its texts are applied.
    auto group = ancestor ? MFieldGroup::Cast(ancestor->getFieldDef(name)) : nullptr;
    if (!group) {
        group = MFieldGroup::Create(name, parameterType->getNameValue(), getter, setter);
        if (!group)
            return;
        (void)type->addFieldDef(group);
    }
    if (decoration.labelText())
        (void)group->setDecoration(Attribute::InfoLabel,
                                   MString::Create(std::string(decoration.labelText())));
    if (decoration.descriptionText())
        (void)group->setDecoration(Attribute::InfoDescription,
                                   MString::Create(std::string(decoration.descriptionText())));
}

} // namespace

std::shared_ptr<MStringVector> itemVector(const std::vector<std::string>& items)
{
    auto vector = MStringVector::Create();
    // Items keep their order, so a default index means the same place here as in the caller's
    // list.
    for (const auto& item : items)
        vector->addItem(MString::Create(item));
    return vector;
}

Choice blendModes(uint64_t defaultIndex)
{
    // Counted from zero, Multiply is 4 and Hard Light 10; an item inserted before the end would
    // shift the meaning of the indices after it.
    return Choice{defaultIndex,
                  "None,Normal,Add,Difference,Multiply,Screen,Overlay,Lighten,Darken,Soft Light,Hard Light"};
}

void unversionedEffect(const TypeShared& type, const char* label, const char* description)
{
    setText(type, Attribute::InfoLabel, label);
    setText(type, Attribute::InfoDescription, description);
    // Without the document model's type the effect is not offered; the package says so when it loads.
    (void)type->addBidirectionalAssociate(std::string("MImageDocument"));
}

void effect(const TypeShared& type, const char* label, const char* description)
{
    type->setDecoration(Attribute::InfoVersion, MVersion::Create(std::string("1.0.0")));
    unversionedEffect(type, label, description);
}

void subOperationBase(const TypeShared& type)
{
    // An empty text is not null, so setText does write these.
    setText(type, Attribute::InfoLabel, "");
    setText(type, Attribute::InfoDescription, "");
    setText(type, Attribute::UIWidget, "WOperationSequenceItem");
    setText(type, Attribute::UIIcon, "");
    type->getBitField()->setBit(TYPE_ISABSTRACT, true);
}

void subOperation(const TypeShared& type, const char* word)
{
    setText(type, Attribute::InfoLabel, word);
    setText(type, Attribute::InfoDescription, word);
}

void defineField(const TypeShared& type, const char* name, const TypeShared& parameterType,
                 MFieldGetter getter, MFieldSetter setter, const Decoration& decoration)
{
    if (!type || !parameterType)
        return;
    // Group rows leave here, so a hidden flag, widget or enclosing group on such a row has no
    // effect.
    if (decoration.isGroup()) {
        defineGroup(type, name, parameterType, getter, setter, decoration);
        return;
    }
    const auto field = MObjectFactory::createField(type, name, parameterType->getNameValue(), getter, setter);
    if (decoration.groupName()) {
        // An unknown name, or one that is no group, leaves the field defined but ungrouped.
        const auto group = MFieldGroup::Cast(type->getFieldDef(decoration.groupName()));
        if (group && field)
            (void)group->addChildField(field);
    }
    // Properties go under the name the field itself reports; the row's name stands in when no
    // field was created.
    const std::string key = field ? field->getNameValue() : std::string(name);
    setFieldText(type, key, Attribute::InfoLabel, decoration.labelText());
    setFieldText(type, key, Attribute::InfoDescription, decoration.descriptionText());
    if (decoration.isHidden())
        type->setFieldProperty(key, Attribute::UIHidden, MBoolean::Create(true));
    setFieldText(type, key, Attribute::UIWidget, decoration.widgetName());
}

} // namespace EffectDefinition
} // namespace NImage
