/*
 * Looks up project types by name or by file extension and builds new, empty projects from them.
 * Both tables start empty in initialize and are filled by walking the descendants of MModel when a
 * getter finds them empty. The extension list and the lookup by path read the file table through
 * that getter, so either can be the call that fills it. One createModel overload only picks the
 * type for a path; the other does the building and the setup.
 */
#include "Model/MModelFactory.h"

#include "Core/File.h"
#include "Model/MApplication.h"
#include "Model/MModel.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"

#include <filesystem>

namespace NModel {

using namespace NReflection;

// Not a registered type: the factory answers the type of a compound.
ZAVREK_DEFINE_SHARED_BASE(MModelFactory, ZAVREK_NO_FIELDS)

MModelFactory::Shared& MModelFactory::Singleton()
{
    static Shared factory = Create();
    return factory;
}

bool MModelFactory::initialize()
{
    MCompound::initialize();
    // The tables must exist but be empty here: emptiness makes the getters fill them, while a null
    // table is handed back as null and never filled.
    setModelTypes(MTypeCollection::Create());
    setModelFileTypes(MTypeCollection::Create());
    return true;
}

std::shared_ptr<MTypeCollection> MModelFactory::getStoredModelTypes() const
{
    return getPrivateMModelFactory()->ModelTypes;
}

std::shared_ptr<MTypeCollection> MModelFactory::getStoredModelFileTypes() const
{
    return getPrivateMModelFactory()->ModelFileTypes;
}

bool MModelFactory::setModelTypes(const std::shared_ptr<MTypeCollection>& types)
{
    return storeField("ModelTypes", getPrivateMModelFactory()->ModelTypes, types);
}

bool MModelFactory::setModelFileTypes(const std::shared_ptr<MTypeCollection>& types)
{
    return storeField("ModelFileTypes", getPrivateMModelFactory()->ModelFileTypes, types);
}

std::shared_ptr<MTypeCollection> MModelFactory::getModelTypes()
{
    auto types = getStoredModelTypes();
    // Being empty is the only sign that the table is still to be filled. One entry is enough to
    // stop the walk, so a type registered after that does not appear.
    if (types && types->getItemCount() == 0)
        for (const auto& type : MModel::Class()->getDescendantsRec()->getValues())
            if (type)
                types->setItem(type->getNameValue(), type);
    return types;
}

std::shared_ptr<MTypeCollection> MModelFactory::getModelFileTypes()
{
    auto types = getStoredModelFileTypes();
    if (types && types->getItemCount() == 0) {
        auto model = MModel::Class();
        for (const auto& type : model->getDescendantsRec()->getValues()) {
            if (!type || !type->inherits(model))
                continue;
            // A type without the attribute takes its nearest ancestor's.
            auto extension = type->findDecoration(Attribute::CustomExtension);
            // A type that finds no attribute, or one that is not a scalar, is still filed, under
            // the empty key.
            types->setItem(extension && extension->isScalar() ? extension->toString() : std::string(), type);
        }
    }
    return types;
}

std::vector<std::shared_ptr<MString>> MModelFactory::getModelFileExtensions()
{
    auto types = getModelFileTypes();
    return types ? types->getKeys() : std::vector<std::shared_ptr<MString>>();
}

MModelFactory::TypeShared MModelFactory::findModelFileType(const std::string& path)
{
    auto types = getModelFileTypes();
    return types ? types->getItem(NCore::File::getExtension(path)) : nullptr;
}

MModelFactory::ModelShared MModelFactory::createModel(const std::shared_ptr<MApplication>& application,
                                                      const std::string& path)
{
    auto type = findModelFileType(path);
    // The empty name makes the other overload take the name from the path.
    return type ? createModel(application, type, path, std::string()) : nullptr;
}

MModelFactory::ModelShared MModelFactory::createModel(const std::shared_ptr<MApplication>& application,
                                                      const TypeShared& type, const std::string& path,
                                                      const std::string& name)
{
    // MModel itself fails this test, as does a type from outside its family, before any object is
    // made.
    if (!type || !type->inherits(MModel::Class()))
        return nullptr;
    auto object = type->createObject();
    auto objectType = object ? object->getType() : nullptr;
    auto model = std::dynamic_pointer_cast<MModel>(object);
    // The made object is checked too, both as a C++ class and by its registered type, since the
    // code below relies on it being a model.
    if (!model || !objectType || !objectType->is(MModel::Class()))
        return nullptr;
    std::string modelName = name;
    if (modelName.empty() && !path.empty()) {
        // The extension stays in the name: "work/intro.abc" gives "intro.abc", and "work/" gives
        // ".".
        modelName = std::filesystem::path(path).filename().string();
        // A path that ends with a separator names its folder's entry ".".
        if (modelName.empty())
            modelName = ".";
    }
    // Reached only when name and path are both empty. A type named "Deck" with two projects open
    // gives "Deck2"; without an application the number is 0.
    if (modelName.empty())
        modelName = type->getNameValue() + std::to_string(application ? application->getModelCount() : 0);
    model->setNameValue(modelName);
    model->setPath(MString::Create(path));
    model->setApplication(application);
    // The clipboard is the given application's, also when that is not the application of the run.
    if (auto clipboard = application ? application->getClipboard() : nullptr)
        model->setClipboard(clipboard);
    // The flags come last, so that whatever the setters above do to them does not remain on the
    // new project.
    model->setIsEmptyValue(true);
    model->setModifiedValue(false);
    return model;
}

} // namespace NModel
