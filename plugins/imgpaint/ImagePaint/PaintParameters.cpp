/*
 * Writes the labels, icons and flags of types and fields as decorations and properties on the
 * reflected type, and builds the shape-file parameter. The describing helpers need an existing
 * type, which they use unchecked; only the folder seeding tolerates a null one.
 * createShapeFileParameter() builds the parameter first and then seeds its folder, because the
 * preference key contains the parameter's name.
 */
#include "ImagePaint/PaintParameters.h"

#include "Command/MFileFilter.h"
#include "Process/ApplicationServices.h"
#include "Process/MFileParameter.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/MBitField.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MEntity.h"
#include "Reflection/MString.h"

namespace NImage {

using namespace NReflection;

void PaintParameters::describeKind(const std::shared_ptr<MType>& type, const std::string& description,
                                   const std::string& icon)
{
    type->setDecoration(Attribute::InfoLabel, MString::Create(std::string()));
    type->setDecoration(Attribute::InfoDescription, MString::Create(description));
    type->setDecoration(Attribute::UIIcon, MString::Create(icon));
}

void PaintParameters::describeAbstractLevel(const std::shared_ptr<MType>& type)
{
    // The flag marks this type itself, while the widget decoration picks how it is shown.
    type->getBitField()->setBit(TYPE_ISABSTRACT, true);
    type->setDecoration(Attribute::UIWidget, MString::Create(std::string("WOperationSequenceItem")));
}

void PaintParameters::labelField(const std::shared_ptr<MType>& type, const std::string& field,
                                 const std::string& label)
{
    type->setFieldProperty(field, Attribute::InfoLabel, MString::Create(label));
}

void PaintParameters::hideField(const std::shared_ptr<MType>& type, const std::string& field)
{
    // Hiding sets a property on the field's description; the field itself and its value stay in
    // place.
    type->setFieldProperty(field, Attribute::UIHidden, MBoolean::Create(true));
}

void PaintParameters::describeOperation(const std::shared_ptr<MType>& type, const std::string& label)
{
    type->setDecoration(Attribute::InfoLabel, MString::Create(label));
    type->setDecoration(Attribute::InfoDescription, MString::Create(label));
}

void PaintParameters::describeField(const std::shared_ptr<MType>& type, const std::string& field,
                                    const std::string& label)
{
    type->setFieldProperty(field, Attribute::InfoLabel, MString::Create(label));
    type->setFieldProperty(field, Attribute::InfoDescription, MString::Create(label));
}

void PaintParameters::seedShapeFolder(const std::shared_ptr<MType>& type,
                                      const std::shared_ptr<MObject>& fileParameter)
{
    const auto entity = std::dynamic_pointer_cast<MEntity>(fileParameter);
    const auto services = NProcess::ApplicationServices::current();
    // Seeding is optional: without a type, a named parameter or running services nothing is
    // stored, and the caller still gets its parameter.
    if (!type || !entity || !services)
        return;
    const std::string documents = services->getDocumentsDir();
    // Type T with parameter P gives the key "T.P.ParentDir", so each type remembers a folder of
    // its own, and renaming either one loses the stored choice.
    const std::string key = type->getNameValue() + "." + entity->getNameValue() + ".ParentDir";
    // Adds the preference only where none exists, so a later call doesn't overwrite the stored
    // folder. The path is joined without a separator, so the documents folder has to end in one.
    if (!documents.empty() && !services->getPreference(key))
        (void)services->addPreference(key, MString::Create(documents + "media/shapes"));
}

std::shared_ptr<NProcess::MFileParameter>
PaintParameters::createShapeFileParameter(const std::shared_ptr<MType>& type, bool requestFileOpen)
{
    auto filters = NCommand::MFileFilterVector::Create();
    // The filter limits the chooser to files with the svg extension.
    filters->addItem(NCommand::MFileFilter::Create("VectorFile", "svg"));
    auto vectorFile = NProcess::MFileParameter::Create("SVG File", std::string(), filters);
    vectorFile->setRequestFileOpenValue(requestFileOpen);
    seedShapeFolder(type, vectorFile);
    return vectorFile;
}

} // namespace NImage
