/*
 * Keeps a per-thread chain of listeners: construction puts one at its head and destruction brings
 * the outer one back, so listeners must be destroyed on their own thread, in reverse order of
 * construction.
 */
#include "Serialization/MReadDropListener.h"

namespace NReflection {

namespace {

thread_local const MReadDropListener* innermostReadDropListener = nullptr;

} // namespace

MReadDropListener::MReadDropListener(Heard heard)
    : m_heard(std::move(heard)), m_outer(innermostReadDropListener)
{
    innermostReadDropListener = this;
}

MReadDropListener::~MReadDropListener()
{
    innermostReadDropListener = m_outer;
}

const MReadDropListener* MReadDropListener::current()
{
    return innermostReadDropListener;
}

void MReadDropListener::tell(const std::string& className, const Holders& holders) const
{
    if (m_heard)
        m_heard(className, holders);
}

} // namespace NReflection
