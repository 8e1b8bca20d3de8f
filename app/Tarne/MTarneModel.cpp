/*
 * Builds a new project and keeps its parts tied to it. A fresh project gets its libraries and one
 * sequence, and ends up marked as empty and unmodified. Asking for the content first renews the
 * links from the parts to the project, which matters after a file read, and then hands out the
 * first composition. The libraries are gathered into one object on request for display.
 */
#include "Tarne/MTarneModel.h"

#include "Model/MApplication.h"
#include "Model/MOperationPresetLibrary.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Tarne/MImageSequence.h"
#include "Tarne/MTarneModelLibraries.h"

namespace NTarne {

using namespace NReflection;

namespace {

void describeProject(const std::shared_ptr<MType>& type)
{
    type->setDecoration(Attribute::UIWidget, MString::Create(std::string("WTarneModelWindow")));
    type->setDecoration(Attribute::InfoLabel, MString::Create(std::string("Project")));
    type->setDecoration(Attribute::InfoDescription, MString::Create(std::string("Zavrek TARNE Project")));
    type->setDecoration(Attribute::CustomExtension, MString::Create(std::string(".tarne")));
}

// Gives null when the library cannot be created; initialize stores that null as it is, so users of
// the filter and object libraries have to allow for it.
std::shared_ptr<MOperationLibrary> operationLibrary(const char* baseType, const NModel::MModel::Shared& model)
{
    auto library = MOperationLibrary::Create(baseType);
    if (!library)
        return nullptr;
    // Turned off before the list is filled, so that filling it does not reach the owner as a
    // change.
    library->setNotifyOwner(false);
    library->setModel(model);
    // The base type named at creation is listed from the next rebuild on.
    (void)library->updateOperationDescriptorList();
    return library;
}

// Links a part to its project as a plain store: the link is no edit of the project, so it records no undo
// step and reports no change.
template <class Part> void linkToModel(Part& item, const NModel::MModel::Shared& model)
{
    // A part that is already linked is left alone, which keeps the repeated calls from getContent
    // cheap.
    if (item.getModel() == model)
        return;
    const bool transactionable = item.isTransactionable();
    const bool owner = item.objectBitIsSet(OBJECT_NOTIFY_OWNER);
    const bool observers = item.objectBitIsSet(OBJECT_NOTIFY_OBSERVERS);
    item.setIsTransactionable(false);
    item.setNotifyAll(false);
    item.setModel(model);
    // The two notification bits are put back one by one, because setNotifyAll(true) would also
    // switch on one that was off before. A part that came with owner off and observers on leaves
    // the same way.
    item.setNotifyOwner(owner);
    item.setNotifyObservers(observers);
    item.setIsTransactionable(transactionable);
}

} // namespace

ZAVREK_DEFINE_CLASS(MTarneModel, "MModel", MTarneModel_FIELDS, describeProject(type);)
ZAVREK_DEFINE_MEMBERS(MTarneModel_MEMBERS, MTarneModel)

bool MTarneModel::initialize()
{
    NModel::MModel::initialize();
    // The project stays quiet while its parts are put in and reports changes again once they are
    // all in place.
    setNotifyAll(false);
    const auto self = std::static_pointer_cast<NModel::MModel>(This());

    auto media = MMediaLibrary::Create();
    media->setModel(self);
    media->setNotifyOwner(true);
    setMediaLibrary(media);

    setFilterLibrary(operationLibrary("MImageFilter", self));
    setObjectLibrary(operationLibrary("MImageObject", self));

    auto sequence = NModel::MImageSequence::Create();
    auto compositions = MDocumentCompositionVector::Create();
    setModelCompositions(compositions);
    compositions->addItem(sequence);
    sequence->setModel(self);
    // The document type of the assembly comes from the image document plug-in; without it the sequence
    // starts empty.
    if (auto assembly = sequence->addAssembly("MImageDocumentAssembly")) {
        assembly->setNameValue("Sequence");
        assembly->setModel(self);
    }

    setNotifyAll(true);
    // These flags are set last, so that a fresh project starts empty and unmodified whatever the
    // steps above did to them.
    setIsEmptyValue(true);
    setModifiedValue(false);
    return true;
}

// The filter and object libraries are not touched, since operationLibrary links them when it makes
// them. The media library comes before the test for compositions, so it is linked even where there
// are none. Null entries are skipped at each level.
void MTarneModel::linkParts()
{
    const auto self = std::static_pointer_cast<NModel::MModel>(This());
    if (auto media = getMediaLibrary())
        linkToModel(*media, self);
    auto compositions = getModelCompositions();
    if (!compositions)
        return;
    for (const auto& composition : compositions->getItems()) {
        if (!composition)
            continue;
        linkToModel(*composition, self);
        for (const auto& assembly : composition->getAssemblyValues())
            if (assembly)
                linkToModel(*assembly, self);
    }
}

// With no composition it returns null before any linking is done. Otherwise all compositions are
// linked, although only the first is returned.
MObject::Shared MTarneModel::getContent()
{
    auto compositions = getModelCompositions();
    if (!compositions || compositions->getItemCount() == 0)
        return nullptr;
    linkParts();
    return compositions->getItem(0);
}

std::shared_ptr<NModel::MModelLibraries> MTarneModel::getLibraries()
{
    auto libraries = MTarneModelLibraries::Create();
    libraries->setMediaLibrary(getMediaLibrary());
    libraries->setFilterLibrary(getFilterLibrary());
    libraries->setObjectLibrary(getObjectLibrary());
    // Without an application the presets library is simply not set; the other three are filled in
    // all the same.
    if (auto application = getApplication())
        libraries->setPresetsLibrary(application->getOperationPresetsLibrary());
    return libraries;
}

} // namespace NTarne
