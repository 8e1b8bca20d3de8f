#include "Reflection/MVisitor.h"

namespace NReflection {

MVisitor::Shared MVisitor::Create()
{
    auto visitor = std::make_shared<MVisitor>();
    visitor->setIsShared(true);
    visitor->initialize();
    return visitor;
}

MVisitor::Shared MVisitor::Create(const MVisitor& other)
{
    auto visitor = std::make_shared<MVisitor>(other);
    visitor->setIsShared(true);
    visitor->initialize();
    return visitor;
}

} // namespace NReflection
