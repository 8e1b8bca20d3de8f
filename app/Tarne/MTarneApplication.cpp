/*
 * Describes the application type to the interface and gives each application object a fresh list
 * of projects. The description is attached to the type, while initialize works on the single
 * object.
 */
#include "Tarne/MTarneApplication.h"

#include "Model/MModel.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"

namespace NTarne {

using namespace NReflection;

namespace {

// Widget and project type are named by plain strings, which the compiler cannot check against the
// classes: renaming MTarneModel means changing its string here too.
void describeApplication(const std::shared_ptr<MType>& type)
{
    type->setDecoration(Attribute::UIWidget, MString::Create(std::string("WTarneApplication")));
    type->setDecoration(Attribute::InfoLabel, MString::Create(std::string("Zavrek TARNE")));
    type->setDecoration(Attribute::InfoDescription, MString::Create(std::string("Zavrek TARNE")));
    type->setDecoration(Attribute::CustomModelType, MString::Create(std::string("MTarneModel")));
    type->setDecoration(
        Attribute::UIIcon,
        MString::Create(std::string("/images/zavrek-tarne-16x16.png,/images/zavrek-tarne-32x32.png,"
                                    "/images/zavrek-tarne-64x64.png,/images/zavrek-tarne-128x128.png")));
}

} // namespace

ZAVREK_DEFINE_CLASS(MTarneApplication, "MApplication", ZAVREK_NO_FIELDS, describeApplication(type);)

bool MTarneApplication::initialize()
{
    // The base goes first, so that the settings and the list made below are the ones that remain.
    NModel::MApplication::initialize();
    setIsSerializable(false);
    auto models = NModel::MModelVector::Create();
    models->setIsSerializable(false);
    setModels(models);
    return true;
}

} // namespace NTarne
