#include "Process/MRunHold.h"

namespace NProcess {

// Defined here, so that the type's identity lives in the core library and a cast in a plug-in finds it.
MRunHold::~MRunHold() = default;

} // namespace NProcess
