/*
 * Passes changes of one assembly on to the header widget that shows it. The change, insert and
 * remove handlers all end in assemblyChanged, which drops the details of the change and announces
 * the whole assembly.
 */
#include "ModelUi/WDocumentAssemblyHeader.h"

#include "Model/MDocumentAssembly.h"
#include "ModelUi/UiDocumentAssemblyHeader.h"
#include "Reflection/ClassDefinition.h"

namespace ModelUi {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(WDocumentAssemblyHeader, "WWidget", ZAVREK_NO_FIELDS)

CoreUi::UiWidget* WDocumentAssemblyHeader::newQWidget()
{
    return new UiDocumentAssemblyHeader();
}

std::shared_ptr<NModel::MDocumentAssembly> WDocumentAssemblyHeader::getAssembly()
{
    return NModel::MDocumentAssembly::Cast(getDataObject());
}

bool WDocumentAssemblyHeader::assemblyChanged(const MObject::Shared& source)
{
    auto assembly = getDataObject();
    // The source must be the assembly itself, compared by identity; for anything else the handler
    // returns false. The null test matters when no data object is set, since two null pointers
    // would otherwise compare equal and a change would be announced.
    if (!source || source != assembly)
        return false;
    emitObjectChanged(assembly);
    return true;
}

bool WDocumentAssemblyHeader::handleChange(const MObject::Shared& source, const MObject::Shared&,
                                           const std::string&, const MObject::Shared&)
{
    return assemblyChanged(source);
}

bool WDocumentAssemblyHeader::handleInsert(const MObject::Shared& source, const MObject::Shared&, uint64_t,
                                           const std::string&, const MObject::Shared&)
{
    return assemblyChanged(source);
}

bool WDocumentAssemblyHeader::handleRemove(const MObject::Shared& source, const MObject::Shared&,
                                           const std::string&, const MObject::Shared&)
{
    return assemblyChanged(source);
}

} // namespace ModelUi
