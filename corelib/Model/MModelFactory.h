#pragma once

#include "Reflection/MCompound.h"
#include "Reflection/MTypeCollection.h"

#include <string>
#include <vector>

namespace NModel {

class MApplication;
class MModel;

// The registry of project types: every type derived from MModel, by name and by the text of its
// "Custom.Extension" attribute (letter case and leading dot included, a list not split), and the creation
// of new, empty projects of a type or for a file. Both tables are filled on first use and never again, so
// the first use comes after every package with project types is loaded. GUI thread only.
class MModelFactory : public NReflection::MCompound
{
    ZAVREK_CLASS(MModelFactory, NReflection::MCompound, ZAVREK_NO_FIELDS,
                 std::shared_ptr<NReflection::MTypeCollection> ModelTypes;
                 std::shared_ptr<NReflection::MTypeCollection> ModelFileTypes;)

public:
    using TypeShared = std::shared_ptr<NReflection::MType>;
    using ModelShared = std::shared_ptr<MModel>;

    static Shared& Singleton();

    bool initialize() override;

    // The tables, filled on first use.
    std::shared_ptr<NReflection::MTypeCollection> getModelTypes();
    std::shared_ptr<NReflection::MTypeCollection> getModelFileTypes();
    // The tables as they stand.
    std::shared_ptr<NReflection::MTypeCollection> getStoredModelTypes() const;
    std::shared_ptr<NReflection::MTypeCollection> getStoredModelFileTypes() const;
    bool setModelTypes(const std::shared_ptr<NReflection::MTypeCollection>& types);
    bool setModelFileTypes(const std::shared_ptr<NReflection::MTypeCollection>& types);

    // The extensions of the file table, in filing order.
    std::vector<std::shared_ptr<NReflection::MString>> getModelFileExtensions();
    // The project type for the path's extension; none when no type is filed under it.
    TypeShared findModelFileType(const std::string& path);

    // A new project of the type for the file, or none.
    ModelShared createModel(const std::shared_ptr<MApplication>& application, const std::string& path);
    // A new project of a type derived from MModel (none for MModel itself, another type or a type that
    // makes no object), named by the name, else by the path's last element, else by its type's name and the
    // number of open projects; its Path is the path, it is empty and unmodified, and it is not added to the
    // application's projects.
    ModelShared createModel(const std::shared_ptr<MApplication>& application, const TypeShared& type,
                            const std::string& path, const std::string& name);
};

} // namespace NModel
