#pragma once

#include "ObjectText.h"

namespace TarneTest {

// The native text of an object tree, its object addresses numbered as they first appear.
inline std::string qobText(const NReflection::MObject::Shared& object)
{
    return ZavrekTest::objectText(object);
}

} // namespace TarneTest
