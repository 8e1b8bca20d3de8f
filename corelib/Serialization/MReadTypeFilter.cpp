/*
 * Keeps a per-thread chain of type filters of which filter() asks only the head, so an outer
 * filter's refusal does not count while an inner one lives.
 */
#include "Serialization/MReadTypeFilter.h"

namespace NReflection {

namespace {

thread_local const MReadTypeFilter* innermostReadTypeFilter = nullptr;

} // namespace

MReadTypeFilter::MReadTypeFilter(Test test) : m_test(std::move(test)), m_outer(innermostReadTypeFilter)
{
    innermostReadTypeFilter = this;
}

MReadTypeFilter::~MReadTypeFilter()
{
    innermostReadTypeFilter = m_outer;
}

std::shared_ptr<MType> MReadTypeFilter::filter(const std::shared_ptr<MType>& type)
{
    const MReadTypeFilter* current = innermostReadTypeFilter;
    // An empty test allows every type.
    if (!type || !current || !current->m_test)
        return type;
    return current->m_test(*type) ? type : nullptr;
}

} // namespace NReflection
