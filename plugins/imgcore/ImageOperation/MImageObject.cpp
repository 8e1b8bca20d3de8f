/*
 * Registers the fields of an object layer by hand and gives a new layer its default parameters.
 * Two tables of rows describe the fields; defineObjectFields turns them into fields of the type
 * and files the source ones under one group. Per object, initializeFrom then fills most of these
 * fields with parameters. The names in the tables, in the member list of the header and in
 * initializeFrom have to agree, since they are matched as text.
 */
#include "ImageOperation/MImageObject.h"

#include "ImageOperation/MImageObjectProperties.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MField.h"

namespace NImage {

using namespace NReflection;

namespace {

// One row of the field tables in defineObjectFields. The accessors are plain function pointers, so
// a row can stand in a constant array.
struct ObjectField
{
    const char* name;
    const char* typeName;
    MFieldGetter getter;
    MFieldSetter setter;
    const char* label;
    const char* description;
    // 0: no "UI.Hidden"; 1: hidden false; 2: hidden true.
    int hidden;
};

// Makes a row from the member's name alone, so that the registered name and the accessors cannot
// drift apart: Rotate gives "Rotate", private_getRotate and private_setRotate. Label and
// description are passed separately because they may differ from the name: SourceRotate is shown
// as "Rotate".
#define ZAVREK_OBJECT_FIELD(Name, Type, Label, Description, Hidden)                                          \
    ObjectField                                                                                              \
    {                                                                                                        \
#Name, Type, &MImageObject::private_get##Name, &MImageObject::private_set##Name, Label, Description, \
            Hidden                                                                                           \
    }

// The parameter classes are registered before a field names them, or a value written by name is refused.
void registerParameterTypes()
{
    // Class() is called for its effect, the registration, and its result is dropped. The list
    // covers the type names used in defineObjectFields; a new row with another parameter type
    // needs its class here too.
    MPositionParameter::Class();
    MSizeParameter::Class();
    MDoubleParameter::Class();
    MStringChoiceParameter::Class();
    MBooleanParameter::Class();
    MGroupParameter::Class();
    MObjectVector::Class();
}

// Creates the field first, then decorates it through the type by its name, so the name must
// already be known to the type. The result can be empty, which the caller tests before adding it
// to the group.
std::shared_ptr<MField> createObjectField(const std::shared_ptr<MType>& type, const ObjectField& field)
{
    auto created = MObjectFactory::createField(type, field.name, field.typeName, field.getter, field.setter);
    type->setFieldProperty(field.name, Attribute::InfoLabel, MString::Create(std::string(field.label)));
    type->setFieldProperty(field.name, Attribute::InfoDescription,
                           MString::Create(std::string(field.description)));
    // Rotate carries 1 and so gets the property with the value false, SourceScale carries 2 and
    // gets true, and Position carries 0 and gets no property at all.
    if (field.hidden)
        type->setFieldProperty(field.name, Attribute::UIHidden, MBoolean::Create(field.hidden == 2));
    return created;
}

// The order matters: parameter types first, then the placement fields, then the group, and only
// then the source fields, which are added to the group as they are made.
void defineObjectFields(const std::shared_ptr<MType>& type)
{
    registerParameterTypes();
    const ObjectField placement[] = {
        ZAVREK_OBJECT_FIELD(Position, "MPositionParameter", "Position", "Position", 0),
        ZAVREK_OBJECT_FIELD(Size, "MSizeParameter", "Size", "Size", 0),
        ZAVREK_OBJECT_FIELD(Rotate, "MDoubleParameter", "Rotate", "Rotate", 1),
        ZAVREK_OBJECT_FIELD(Opacity, "MDoubleParameter", "Opacity", "Opacity", 0),
        ZAVREK_OBJECT_FIELD(Blend, "MStringChoiceParameter", "Blend", "Blend", 0),
        ZAVREK_OBJECT_FIELD(Overlay, "MBooleanParameter", "Overlay", "Overlay", 0),
    };
    for (const auto& field : placement)
        createObjectField(type, field);

    // A base that already defines the group lends it; only a group made here is labelled here.
    const auto ancestor = type->getAncestor();
    // Without an ancestor, or where the ancestor has no group of this name, a new group is made
    // and filed with the type.
    auto group = MFieldGroup::Cast(ancestor ? ancestor->getFieldDef("SourceParameters") : nullptr);
    if (!group) {
        group = MFieldGroup::Create("SourceParameters", "MGroupParameter",
                                    &MImageObject::private_getSourceParameters,
                                    &MImageObject::private_setSourceParameters);
        (void)type->addFieldDef(group);
    }
    if (group) {
        group->setDecoration(Attribute::InfoLabel, MString::Create(std::string("Source")));
        group->setDecoration(Attribute::InfoDescription, MString::Create(std::string("Source")));
    }

    const ObjectField source[] = {
        ZAVREK_OBJECT_FIELD(Resize, "MStringChoiceParameter", "Resize", "Resize", 2),
        ZAVREK_OBJECT_FIELD(ScaleToFit, "MBooleanParameter", "Scale To Fit", "Scale To Fit", 2),
        ZAVREK_OBJECT_FIELD(PreserveAspect, "MBooleanParameter", "Preserve Aspect", "Preserve Aspect", 2),
        ZAVREK_OBJECT_FIELD(SourceScale, "MDoubleParameter", "Scale", "Scale", 2),
        ZAVREK_OBJECT_FIELD(SourceRotate, "MDoubleParameter", "Rotate", "Rotate", 2),
        ZAVREK_OBJECT_FIELD(SourceOffset, "MPositionParameter", "Offset", "Offset", 2),
        ZAVREK_OBJECT_FIELD(FlipX, "MBooleanParameter", "Horiz. Flip", "Horizontal Flip", 0),
        ZAVREK_OBJECT_FIELD(FlipY, "MBooleanParameter", "Vert. Flip", "Vertical Flip", 0),
        ZAVREK_OBJECT_FIELD(SourceSize, "MSizeParameter", "Size", "Size", 2),
    };
    // Each source field belongs to the type and is a child of the group as well. These nine and
    // ObjectProperties below are the group's ten children.
    for (const auto& field : source) {
        const auto created = createObjectField(type, field);
        if (group && created)
            (void)group->addChildField(created);
    }

    // The member is declared WEAK in the header and the field is marked as a reference to match:
    // the object does not own this vector.
    const auto properties = MObjectFactory::createField(type, "ObjectProperties", "MObjectVector",
                                                        &MImageObject::private_getObjectProperties,
                                                        &MImageObject::private_setObjectProperties);
    if (properties) {
        properties->setIsReferenceValue(true);
        if (group)
            (void)group->addChildField(properties);
    }
    type->setFieldProperty("ObjectProperties", Attribute::UIWidget,
                           MString::Create(std::string("WTabWidget")));
    type->setFieldProperty("ObjectProperties", Attribute::UIHidden, MBoolean::Create(true));

    // Given by name, so this code needs no header of the other class.
    type->addBidirectionalAssociate(std::string("CLockOperation"));
}

#undef ZAVREK_OBJECT_FIELD

// A point parameter as a new object layer has it: the ratio lock, the steps, the flags that are never
// saved and the default in percent.
template <class P>
std::shared_ptr<P> layerPoint(const char* name, const NCore::Point2D& value, bool ratio, bool percent,
                              const NCore::Point2D& percentDefault)
{
    auto parameter = P::Create(name, value);
    // The ratio flag is set either way, but the percent flag only when wanted: with percent false
    // it stays as Create left it.
    parameter->setIsRatioValue(ratio);
    if (percent)
        parameter->setIsPercentileValue(true);
    parameter->setAbsoluteIncrementValue(1.0);
    parameter->setPercentileIncrementValue(0.1);
    // The two flags are parameters of their own and may be absent, hence the tests before each is
    // marked as not saved.
    if (auto useRatio = parameter->getUseRatio())
        useRatio->setIsSerializable(false);
    if (auto usePercentile = parameter->getUsePercentile())
        usePercentile->setIsSerializable(false);
    // The value is kept apart from the default it was made with: SourceSize starts at 0 x 0 (nothing
    // chosen) while its default is the whole source.
    parameter->setPercentileValue(value);
    parameter->setPercentileDefaultValue(percentDefault);
    return parameter;
}

} // namespace

ZAVREK_DEFINE_CLASS(MImageObject, "MImageOperation", ZAVREK_NO_FIELDS,
                    type->getBitField()->setBit(TYPE_ISABSTRACT, true);
                    type->setDecoration(Attribute::InfoLabel, MString::Create(std::string("Image Object")));
                    type->setDecoration(Attribute::InfoDescription,
                                        MString::Create(std::string("Image Object")));
                    defineObjectFields(type);)

ZAVREK_DEFINE_MEMBERS(MImageObject_MEMBERS, MImageObject)

const char* const MImageObject::BlendModes =
    "Normal,Add,Difference,Multiply,Screen,Overlay,Lighten,Darken,Soft "
    "Light,Hard Light,Color Burn,Color Dodge";

bool MImageObject::initialize()
{
    return initializeFrom(nullptr);
}

// Resize, ScaleToFit, PreserveAspect, SourceScale, SourceRotate, SourceOffset and ObjectProperties
// get no default here. Code that reads them must allow for an empty getter until a subclass or a
// copy has set them.
bool MImageObject::initializeFrom(const MImageObject* source)
{
    MImageOperation::initialize();
    // Together with the default position this is a centred box of half the canvas each way: on a
    // canvas of 800 x 600 it is 400 x 300 about (400, 300), so it spans 200 to 600 across and 150
    // to 450 down.
    if (makesField(source, "Size", &MImageObject::getSize))
        setSize(
            layerPoint<MSizeParameter>("Size", NCore::Point2D{50, 50}, true, false, NCore::Point2D{50, 50}));
    if (makesField(source, "Position", &MImageObject::getPosition))
        setPosition(layerPoint<MPositionParameter>("Position", NCore::Point2D{50, 50}, false, false,
                                                   NCore::Point2D{50, 50}));
    // The numbers are the default, the lowest value, the highest value and the step, in that
    // order; Rotate below follows the same order.
    if (makesField(source, "Opacity", &MImageObject::getOpacity))
        setOpacity(MDoubleParameter::Create("Opacity", 1.0, 0.0, 1.0, 0.01, false));
    // The 0 is a place in BlendModes, so the default is "Normal"; 3 would be "Multiply".
    // Reordering the names or putting a new one in front changes what a number selects.
    if (makesField(source, "Blend", &MImageObject::getBlend))
        setBlend(MStringChoiceParameter::Create("Blend", 0, std::string(BlendModes), std::string()));
    if (makesField(source, "Rotate", &MImageObject::getRotate))
        setRotate(MDoubleParameter::Create("Rotate", 0.0, -360.0, 360.0, 0.1, false));
    if (makesField(source, "Overlay", &MImageObject::getOverlay))
        setOverlay(MBooleanParameter::Create("Overlay", false, std::string()));
    if (makesField(source, "SourceParameters", &MImageObject::getSourceParameters))
        setSourceParameters(MGroupParameter::Create("SourceParameters", true));
    // Ratio lock and percent are both on here, while Size sets only the lock and Position neither.
    if (makesField(source, "SourceSize", &MImageObject::getSourceSize))
        setSourceSize(layerPoint<MSizeParameter>("SourceSize", NCore::Point2D{0, 0}, true, true,
                                                 NCore::Point2D{100, 100}));
    if (makesField(source, "FlipX", &MImageObject::getFlipX))
        setFlipX(MBooleanParameter::Create("FlipX", false, std::string()));
    if (makesField(source, "FlipY", &MImageObject::getFlipY))
        setFlipY(MBooleanParameter::Create("FlipY", false, std::string()));
    return true;
}

std::shared_ptr<MObjectVector> MImageObject::getProperties()
{
    auto properties = MImageObjectProperties::Create();
    // An object that stands in a sequence keeps that owner: the append takes only an object without one.
    properties->addItem(std::static_pointer_cast<NProcess::MOperation>(This()));
    return properties;
}

bool MImageObject::doExecute(const TaskShared&)
{
    return true;
}

} // namespace NImage
