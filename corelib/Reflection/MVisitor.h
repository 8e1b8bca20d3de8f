#pragma once

#include "Reflection/ITraverser.h"

namespace NReflection {

// A visitor that follows everything and does nothing; visitors that act derive from it. Its type is
// "MObject".
class MVisitor : public MObject, public IVisitor
{
    ZAVREK_UNREGISTERED_CLASS(MVisitor, MObject)

public:
    bool visitCompoundField(const MObject::Shared&, const std::string&, const MObject::Shared&,
                            ITraverser&) override
    {
        return true;
    }
    bool visitVectorItem(const MObject::Shared&, uint64_t, const MObject::Shared&, ITraverser&) override
    {
        return true;
    }
    bool visitSetItem(const MObject::Shared&, const MObject::Shared&, ITraverser&) override { return true; }
    bool visitMapItem(const MObject::Shared&, MObject&, const MObject::Shared&, ITraverser&) override
    {
        return true;
    }
    bool visitCollectionItem(const MObject::Shared&, MObject&, const MObject::Shared&, ITraverser&) override
    {
        return true;
    }
    bool visitObject(const MObject::Shared&, ITraverser&) override { return true; }
    bool visitAny(const MObject::Shared&, ITraverser&) override { return true; }
};

} // namespace NReflection
