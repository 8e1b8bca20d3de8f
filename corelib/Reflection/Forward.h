#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace NReflection {

class MObject;
class MType;
class MField;
class MFieldGroup;
class MMethod;
class MScalar;
class MString;
class MIndex;
class MUUID;
class MBoolean;
class MPointer;
class MContainer;
class MCompound;
class MEntity;
class MReflector;
class MObjectBitField;
class MFieldBits;
class MTypeBitField;
class MTypeName;
class MObjectDecorator;
class MContainerDecorator;
class MItemDecorator;
class MWeakObjectVector;
class MObjectVector;
class MTypeVector;
class MStringVector;
class MFieldCollection;
class MTypeCollection;
class MMethodCollection;
class MPackage;
class MComponent;
class MProduct;

using MObjectList = std::vector<std::shared_ptr<MObject>>;
using MStringList_t = std::vector<std::string>;
using MIndexList = std::vector<uint64_t>;

// Accessor pair a field definition holds: reads or writes one field of an object, with no protocol.
using MFieldGetter = std::shared_ptr<MObject> (*)(MObject* const& object);
using MFieldSetter = bool (*)(MObject* const& object, const std::shared_ptr<MObject>& value);
// Creator a type holds: a new, shared, initialized instance.
using MObjectCreator = std::shared_ptr<MObject> (*)();

} // namespace NReflection

namespace NCommand {
class MCommandVector;
}
