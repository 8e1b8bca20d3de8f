#pragma once

#include "Reflection/MType.h"

#include <functional>
#include <memory>

namespace NReflection {

// For reading outside input that must hold only certain kinds of objects: while a filter lives on a
// thread, the readers of that thread make objects only of the types it allows, and refuse a line naming
// any other type as they refuse a line naming no known type. No object of a refused type is ever made,
// so its creation cannot have an effect. Filters nest; the innermost one decides.
class MReadTypeFilter
{
public:
    using Test = std::function<bool(const MType&)>;

    explicit MReadTypeFilter(Test test);
    ~MReadTypeFilter();
    MReadTypeFilter(const MReadTypeFilter&) = delete;
    MReadTypeFilter& operator=(const MReadTypeFilter&) = delete;

    // The type when no filter lives on this thread or the filter allows it; empty otherwise.
    static std::shared_ptr<MType> filter(const std::shared_ptr<MType>& type);

private:
    Test m_test;
    const MReadTypeFilter* m_outer;
};

} // namespace NReflection
