/*
 * Presets an inherited shape brush for particles and adds no drawing code of its own. The class
 * definition relabels the type and hides fields, and initialize replaces some of the values its
 * base has made.
 */
#include "ImagePaint/MParticleShapeBrush.h"

#include "ImagePaint/PaintParameters.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MString.h"

namespace NImage {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MParticleShapeBrush, "MShapeBrush", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::InfoLabel, MString::Create(std::string("Shape")));
                    type->setDecoration(Attribute::InfoDescription, MString::Create(std::string("Shape")));
                    type->setDecoration(Attribute::UIIcon, MString::Create(std::string()));
                    type->setDecoration("UI.NoLabel", MBoolean::Create(true));
                    for (const char* hidden
                         : {"TextureSize", "TextureSpacing", "BgColor", "BgOpacity", "Opacity"})
                        PaintParameters::hideField(type, hidden);)

bool MParticleShapeBrush::initialize()
{
    MShapeBrush::initialize();
    // The index counts from 0 into the item list made by the base, so reordering that list would
    // change the shape chosen here.
    getPatternType()->setCurrentIndex(2);
    getColor()->setValue(NCore::RGBColor{255, 255, 255, 255});
    getBgColor()->setValue(NCore::RGBColor{0, 0, 0, 0});
    getBgOpacity()->setValue(0.0);
    return true;
}

} // namespace NImage
