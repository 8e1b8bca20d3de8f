/*
 * Keeps one decision per thread: the scope that finds it undecided sets it and clears it on
 * leaving, nested scopes change nothing, and active() only reads it.
 */
#include "Core/OneShotRun.h"

namespace NCore {

namespace {

enum class Decided { Undecided, Live, OneShot };

thread_local Decided decidedOnThread = Decided::Undecided;

} // namespace

OneShotRun::Scope::Scope(bool oneShot) : m_decides(decidedOnThread == Decided::Undecided)
{
    if (m_decides)
        decidedOnThread = oneShot ? Decided::OneShot : Decided::Live;
}

OneShotRun::Scope::~Scope()
{
    if (m_decides)
        decidedOnThread = Decided::Undecided;
}

bool OneShotRun::active()
{
    return decidedOnThread == Decided::OneShot;
}

} // namespace NCore
