// Feeds arbitrary bytes to the native text reader and to the compressed reader: whatever the bytes, a
// read may answer false but must never crash, touch memory it does not own or hang.

#include "Serialization/MSerializerFactory.h"
#include "Serialization/QobSerializer.h"
#include "Serialization/QozSerializer.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

using namespace NReflection;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const bool ready = [] {
        MSerializerFactory::Singleton();
        // Inputs are small; a bomb is cut off early instead of filling the memory.
        QozSerializer::setInflateLimit(16 << 20);
        return true;
    }();
    (void)ready;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    auto plain = QobSerializer::Create();
    std::istringstream text(bytes);
    MObject::Shared out;
    plain->read(text, out);

    auto compressed = QozSerializer::Create();
    std::istringstream file(bytes);
    MObject::Shared inflated;
    compressed->readCompressed(file, inflated);
    return 0;
}
