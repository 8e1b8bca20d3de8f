/*
 * Defines the libraries object and describes how it is shown: as a tab widget with a label for
 * each library and a special icon for the media tab. The settings belong to the type, so the
 * objects made for each request share them.
 */
#include "Tarne/MTarneModelLibraries.h"

#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"

namespace NTarne {

using namespace NReflection;

namespace {

void labelLibraryTabs(const std::shared_ptr<MType>& type)
{
    type->setDecoration(Attribute::UIWidget, MString::Create(std::string("WTabWidget")));
    const std::pair<const char*, const char*> labels[] = {{"MediaLibrary", "Media"},
                                                          {"FilterLibrary", "Effects"},
                                                          {"ObjectLibrary", "Objects"},
                                                          {"PresetsLibrary", "Presets"}};
    // The names must match those in MTarneModelLibraries_FIELDS; the result is dropped, so a
    // misspelt one would go unnoticed here. The label may differ: FilterLibrary appears as
    // Effects.
    for (const auto& [field, label] : labels)
        (void)type->setFieldProperty(field, Attribute::InfoLabel, MString::Create(std::string(label)));
    // The media library's own icon is a storage one; its tab shows a picture of what it holds.
    (void)type->setFieldProperty("MediaLibrary", Attribute::UIIcon,
                                 MString::Create(std::string("/icons/media-file.png")));
}

} // namespace

ZAVREK_DEFINE_CLASS(MTarneModelLibraries, "MModelLibraries", MTarneModelLibraries_FIELDS,
                    labelLibraryTabs(type);)

} // namespace NTarne
