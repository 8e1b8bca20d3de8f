#pragma once

#include "Reflection/MBoolean.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MReflector.h"
#include "Reflection/MTypeCollection.h"
#include "Reflection/MTypeGroup.h"

namespace NReflection {

class MRuntime;
class MPlugin;

#define MPackage_FIELDS(F, C)                                                                                \
    F(C, WEAK, Component, MComponent)                                                                        \
    F(C, OBJECT, Types, MTypeCollection)                                                                     \
    F(C, OBJECT, TypeGroup, MTypeGroup)                                                                      \
    F(C, WEAK, Plugin, MPlugin)

// The unit in which a module contributes reflected types: a named set of types that belongs to one
// component of the product. Each package class is a registered type whose default object is the
// package; its definePackage names the package once and, with the load flag, defines its types.
class MPackage : public MReflector
{
    ZAVREK_CLASS(MPackage, MReflector, MPackage_FIELDS, std::shared_ptr<MBoolean> IsActive;)

public:
    ~MPackage() override;

    bool initialize() override;

    // Names the package, files it with the package manager and links it to the component of that name
    // when a product lists one. An empty runtime means the process's managers.
    void initializePackage(const std::string& packageName, const std::string& componentName,
                           const std::shared_ptr<MRuntime>& runtime);
    // Defines the package's types; an empty runtime means the process's runtime.
    bool load(const std::shared_ptr<MRuntime>& runtime);
    virtual bool defineTypes(const std::shared_ptr<MRuntime>& runtime);
    // Takes the package's types out of the class registry, and the package's own type with them. A type
    // it only lists while another package owns it stays registered; it is dropped from the list.
    bool unload();

    bool getIsActiveValue() const;
    bool setIsActive(const std::shared_ptr<MBoolean>& active);
    bool setIsActiveValue(bool active);

    bool setTypeItem(const std::shared_ptr<MString>& name, const std::shared_ptr<MType>& type);
    bool setTypeItem(const std::string& name, const std::shared_ptr<MType>& type);
    std::shared_ptr<MType> getTypeItem(const std::string& name) const;
    bool hasTypeItem(const std::string& name) const;
    uint64_t getTypeItemCount() const;
    std::vector<std::shared_ptr<MString>> getTypeItemKeys() const;
    std::vector<std::shared_ptr<MType>> getTypeItemValues() const;

    // Files one type of a package's type list: the type records the package, the package's Types
    // collection files it under its name, the current group of the type group under its key, and the
    // type's "TypeGroup" text names the group. Groups open inside the current group and close back to
    // the package's root, whose text is the package's name.
    class TypeFiler
    {
    public:
        explicit TypeFiler(const std::shared_ptr<MPackage>& package);
        void file(const std::shared_ptr<MType>& type, const std::string& key);
        void file(const std::shared_ptr<MType>& type);
        // Lists a type that another package owns, as file does, but the type keeps its package and its
        // "TypeGroup" text: a package may name widgets of a plug-in by the core type that stands in for
        // them without taking that type from the core.
        void list(const std::shared_ptr<MType>& type, const std::string& key);
        void openGroup(const std::string& name);
        void closeGroup();

    private:
        std::shared_ptr<MPackage> m_package;
        std::shared_ptr<MTypeGroup> m_root;
        std::shared_ptr<MTypeGroup> m_group;
        std::string m_rootText;
        std::string m_groupText;
    };

    // The steps every package class's definePackage takes: the default object of the class's type is
    // the package; it is named once, and loaded when asked.
    static std::shared_ptr<MPackage> definePackageOf(const std::shared_ptr<MType>& packageType,
                                                     const std::string& packageName,
                                                     const std::string& componentName,
                                                     const std::shared_ptr<MRuntime>& runtime, bool load);

    // Lets go of the package's types and type group; the package stays filed and keeps its component.
    void destroy() override;

    // Every change of the package, its own fields and its types alike, reaches its observers (the
    // operation libraries that list its types) with the package as the sender.
    void onItemSet(const std::string& key, const MObject::Shared& oldItem,
                   const MObject::Shared& newItem) override;
    void onItemInserted(uint64_t position, const std::string& key, const MObject::Shared& item) override;
    void onItemRemoved(const std::string& key, const MObject::Shared& item) override;
    bool handleChange(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override;
    bool handleInsert(const MObject::Shared& source, const MObject::Shared& container, uint64_t position,
                      const std::string& key, const MObject::Shared& item) override;
    bool handleRemove(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override;
};

using MPackageVectorBase = MVector<MPackage>;

// The packages that joined a component, in the order they joined.
class MPackageVector : public MPackageVectorBase
{
    ZAVREK_CLASS(MPackageVector, MPackageVectorBase, ZAVREK_NO_FIELDS)
};

using MPackageCollectionBase = MCollection<MString, MPackage>;

// Packages keyed by package name, in filing order. The registries that file packages this way (the
// package manager, a plug-in record) do not own them: a package is owned by its component's list.
class MPackageCollection : public MPackageCollectionBase
{
    ZAVREK_CLASS(MPackageCollection, MPackageCollectionBase, ZAVREK_NO_FIELDS)

public:
    bool isWeakItem(uint64_t) override { return true; }
    bool isWeakItem(const std::string&) override { return true; }
    bool isWeakItem(const MObject&) override { return true; }
};

} // namespace NReflection

// The body of a package class's definePackage and defineTypes: a class P declares them with
// ZAVREK_PACKAGE_CLASS(P) and lists its types in P::defineTypes through a TypeFiler.
#define ZAVREK_PACKAGE_CLASS(P)                                                                              \
    ZAVREK_CLASS(P, NReflection::MPackage, ZAVREK_NO_FIELDS)                                                 \
public:                                                                                                      \
    static std::shared_ptr<NReflection::MPackage> definePackage(                                             \
        const std::shared_ptr<NReflection::MRuntime>& runtime, bool load);                                   \
    bool defineTypes(const std::shared_ptr<NReflection::MRuntime>& runtime) override;                        \
    /* The package object: the default object of the class's type. */                                        \
    static std::shared_ptr<NReflection::MPackage> packageObject()                                            \
    {                                                                                                        \
        return NReflection::MPackage::Cast(Class()->getDefault());                                           \
    }

#define ZAVREK_PACKAGE_NAME_TEXT(P) #P
#define ZAVREK_PACKAGE_NAME(P) ZAVREK_PACKAGE_NAME_TEXT(P)

// The package's name is its class name.
#define ZAVREK_DEFINE_PACKAGE_CLASS(P, ComponentName)                                                        \
    ZAVREK_DEFINE_CLASS(P, "MPackage", ZAVREK_NO_FIELDS)                                                     \
    std::shared_ptr<NReflection::MPackage> P::definePackage(                                                 \
        const std::shared_ptr<NReflection::MRuntime>& runtime, bool load)                                    \
    {                                                                                                        \
        return NReflection::MPackage::definePackageOf(Class(), ZAVREK_PACKAGE_NAME(P), ComponentName,        \
                                                      runtime, load);                                        \
    }
