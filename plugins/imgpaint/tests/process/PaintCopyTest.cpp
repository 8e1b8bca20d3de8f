// How the painted objects, their filters, brushes and pens are copied: a class may make only the defaults
// its source does not give (its copy initializer), and the copy must still be the one an object made with
// every default gives once the source's fields are copied over it, field for field down to the brushes
// inside the choices; a later edit of the source never shows in the copy.

#include "ImagePaint/PImagePaintProcess.h"
#include "Process/MBooleanParameter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MParameter.h"
#include "Process/MTextParameter.h"
#include "Reflection/MCompound.h"
#include "Reflection/MField.h"
#include "Reflection/MFieldCollection.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MType.h"
#include "Reflection/MTypeGroup.h"
#include "Runtime/MPackage.h"
#include "Serialization/MSerializerFactory.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

using namespace NReflection;

namespace {

// The object as a project file holds it, its identities left out.
std::string fileOf(const MObject::Shared& object)
{
    static const std::regex identity("0x[0-9a-f]+");
    std::ostringstream out;
    EXPECT_TRUE(MSerializerFactory::Singleton()->write(out, "qob", object, nullptr, ""));
    return std::regex_replace(out.str(), identity, "@");
}

// The copy as a fresh object of the class (every default made) with the source's fields copied over it.
MObject::Shared copyOverDefaults(const std::shared_ptr<MCompound>& source)
{
    auto copy = source->getType()->createObject();
    MDuplicateMap copies;
    copies[source.get()] = copy;
    if (!copy || !source->duplicateItems(copy, source, true, copies))
        return nullptr;
    if (auto* container = copy->containerPart())
        (void)container->replaceItems(copies, false);
    return copy;
}

// The names of the fields that hold parameters, those of the bases first.
std::vector<std::string> parameterFields(const MCompound& object)
{
    std::vector<std::string> names;
    if (const auto fields = object.getType()->getFieldDefs())
        for (const auto& field : fields->getValues())
            if (const auto type = field->getFieldType(); type && type->is(NProcess::MParameter::Class()))
                names.push_back(field->getNameValue());
    return names;
}

// Gives each number, switch and text parameter a value no default has; answers how many it changed.
int changeParameters(MCompound& object, double step)
{
    int changed = 0;
    for (const auto& name : parameterFields(object)) {
        const auto parameter = object.getField(name);
        if (const auto number = NProcess::MDoubleParameter::Cast(parameter))
            number->setValue(number->getValue() + step);
        else if (const auto flag = NProcess::MBooleanParameter::Cast(parameter))
            flag->setValue(!flag->getValue());
        else if (const auto text = NProcess::MTextParameter::Cast(parameter))
            text->setValue("words " + std::to_string(step));
        else
            continue;
        ++changed;
    }
    return changed;
}

std::vector<std::string> concretePaintTypes()
{
    std::vector<std::string> names;
    const auto package = NImage::PImagePaintProcess::definePackage(nullptr, true);
    if (!package)
        return names;
    for (const auto& key : package->getTypeGroup()->getLeafItemKeys())
        if (const auto type = MObjectFactory::findClass(key->getValue()); type && !type->isAbstract())
            names.push_back(key->getValue());
    return names;
}

} // namespace

TEST(PaintCopies, ACopyIsTheSourcesFieldsOverAFreshObjectAndIndependentOfTheSource)
{
    const auto names = concretePaintTypes();
    ASSERT_GT(names.size(), 20u);
    int objectsWithParameters = 0;
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const auto source =
            std::dynamic_pointer_cast<MCompound>(MObjectFactory::Singleton()->createObject(name));
        ASSERT_TRUE(source);
        const bool edited = changeParameters(*source, 3.0) > 0;
        objectsWithParameters += edited ? 1 : 0;

        const auto copy = source->duplicate(true);
        const auto reference = copyOverDefaults(source);
        ASSERT_TRUE(copy && reference);
        const std::string written = fileOf(source);
        EXPECT_EQ(fileOf(copy), fileOf(reference));
        EXPECT_EQ(fileOf(copy), written);
        for (const auto& field : parameterFields(*source))
            if (const auto parameter = source->getField(field)) {
                EXPECT_NE(MCompound::Cast(copy)->getField(field), parameter) << field;
            }

        // Edits of the source after the copy stay in the source.
        if (edited) {
            (void)changeParameters(*source, 5.0);
            EXPECT_NE(fileOf(source), written);
            EXPECT_EQ(fileOf(copy), written);
        }

        // Fields the source does not give get the defaults a fresh object has.
        const auto fields = parameterFields(*source);
        for (const auto& field : fields)
            ASSERT_TRUE(source->unsetField(field)) << field;
        const auto made = MCompound::Cast(source->duplicate(true));
        const auto fresh = MCompound::Cast(MObjectFactory::Singleton()->createObject(name));
        ASSERT_TRUE(made && fresh);
        for (const auto& field : fields) {
            const auto given = made->getField(field);
            const auto byDefault = fresh->getField(field);
            ASSERT_EQ(given != nullptr, byDefault != nullptr) << field;
            if (given) {
                EXPECT_EQ(fileOf(given), fileOf(byDefault)) << field;
            }
        }
        EXPECT_EQ(fileOf(made), fileOf(copyOverDefaults(source)));
    }
    EXPECT_GT(objectsWithParameters, 15);
}
