/*
 * Keeps ordered lists of documents and turns positions in them into global frame numbers. Adding,
 * inserting and moving in an assembly all end in takeDocument, which detaches the document from
 * its former owner, binds it to this assembly and its model and only then stores it. The frame
 * arithmetic adds up frame counts in list order, so a change to the list renumbers the frames of
 * the documents behind it. The group at the end wraps the same kind of list without the binding or
 * the counting.
 */
#include "Model/MDocumentAssembly.h"

#include "Model/MDocumentComposition.h"
#include "Model/MDocumentFrame.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MStringList.h"

namespace NModel {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MDocumentAssembly, "MModelItem", MDocumentAssembly_FIELDS,
                    type->setDecoration(Attribute::InfoLabel, MString::Create("Assembly"));
                    type->setDecoration(Attribute::InfoDescription, MString::Create("Assembly"));
                    type->setDecoration(Attribute::UIIcon, MString::Create("/icons/disk-black.png"));
                    type->getFieldDef("Composition")->setIsReferenceValue(true);
                    auto accepts = MStringList::Create(); accepts->getVector().push_back("MDocument");
                    type->getFieldDef("Documents")->setDecoration(Attribute::ConstraintAccepts, accepts);)

ZAVREK_DEFINE_CONTAINER_CLASS(MDocumentAssemblyVector)
ZAVREK_DEFINE_CONTAINER_CLASS(MDocumentAssemblyCollection)

ZAVREK_DEFINE_CLASS(MDocumentGroup, "MModelItem", MDocumentGroup_FIELDS)

bool MDocumentAssembly::initialize()
{
    MModelItem::initialize();
    setDocuments(MDocumentVector::Create());
    return true;
}

bool MDocumentAssembly::takeDocument(uint64_t position, const DocumentShared& document)
{
    auto documents = getDocuments();
    if (!document || !documents)
        return false;
    // Both notification bits end up on, whatever they were: the document now reports to this assembly.
    document->setTransNotifyAll(false);
    // The former owner is let go before the new model and assembly link are set, and the list
    // takes the document last, so whoever finds it in the list finds both links in place.
    document->unsetOwner(document->getOwner());
    document->setTransNotifyAll(true);
    document->setModel(getModel());
    document->setDocumentAssembly(This());
    // Observers of the document see a name change, so that they show the name this assembly gives.
    document->setNameValue(document->getNameValue());
    // The count is read here, after the detach: if that shortened this very list, a position
    // passed in as the old end is brought back to the new one. With three entries left, position 4
    // becomes 3.
    return documents->insertItem(std::min<uint64_t>(position, documents->getItemCount()), document);
}

bool MDocumentAssembly::addDocument(const DocumentShared& document)
{
    // The type is tested before anything changes: a refused document stays with its former owner.
    if (!document || !acceptsDocumentType(document->getType()))
        return false;
    auto documents = getDocuments();
    return documents && takeDocument(documents->getItemCount(), document);
}

// Asks the list and not getDocumentType, so this test can be wider than the one addDocument makes.
bool MDocumentAssembly::acceptsDocument(const DocumentShared& document)
{
    auto documents = getDocuments();
    return document && documents && documents->accepts(document);
}

MDocumentAssembly::DocumentShared MDocumentAssembly::getDocument(uint64_t position)
{
    auto documents = getDocuments();
    return documents ? documents->getItem(position) : nullptr;
}

bool MDocumentAssembly::insertDocument(uint64_t position, const DocumentShared& document)
{
    return takeDocument(position, document);
}

bool MDocumentAssembly::removeDocument(uint64_t position)
{
    auto documents = getDocuments();
    return documents && documents->removeItem(position);
}

bool MDocumentAssembly::removeDocument(const DocumentShared& document)
{
    const int32_t position = findDocumentIndex(document);
    // The sign is tested before the cast, which would turn -1 into the largest 64-bit position.
    return document && position >= 0 && removeDocument(static_cast<uint64_t>(position));
}

// In a list A, B, C, D, moving B to position 2 first leaves A, C, D and then gives A, C, B, D. The
// result of the removal is ignored, so a document from elsewhere is simply taken in.
bool MDocumentAssembly::moveDocument(const DocumentShared& document, uint64_t position)
{
    if (!document)
        return false;
    (void)removeDocument(document);
    return insertDocument(position, document);
}

int32_t MDocumentAssembly::findDocumentIndex(const DocumentShared& document) const
{
    auto documents = getDocuments();
    if (!documents || !document)
        return -1;
    // The search stops at the largest position the signed result can express, so the cast below
    // cannot overflow.
    const uint64_t count = std::min<uint64_t>(documents->getItemCount(), INT32_MAX);
    for (uint64_t i = 0; i < count; ++i)
        if (documents->getItem(i) == document)
            return static_cast<int32_t>(i);
    return -1;
}

// Works through the virtual getDocumentFrame: an assembly type that fills in that lookup gets data
// access with it, and without a frame the answer is empty.
MObject::Shared MDocumentAssembly::getDocumentFrameData(uint64_t frame, float scale)
{
    auto documentFrame = getDocumentFrame(frame);
    return documentFrame ? documentFrame->getData(scale) : nullptr;
}

bool MDocumentAssembly::setDocumentFrameData(uint64_t frame, const MObject::Shared& data)
{
    auto documentFrame = getDocumentFrame(frame);
    return documentFrame && documentFrame->setData(data);
}

MDocumentAssembly::DocumentShared MDocumentAssembly::addDocument(const std::string& typeName)
{
    auto document = MDocument::Cast(MObjectFactory::Singleton()->createObject(typeName));
    return document && addDocument(document) ? document : nullptr;
}

bool MDocumentAssembly::acceptsDocumentType(const std::shared_ptr<MType>& type)
{
    if (!type)
        return false;
    // An empty type was refused above, even where the assembly takes any type.
    auto accepted = getDocumentType();
    return !accepted || type->is(accepted);
}

bool MDocumentAssembly::hasDocumentName(const std::string& name) const
{
    auto documents = getDocuments();
    if (!documents)
        return false;
    for (const auto& document : documents->getItems())
        if (document && document->getNameValue() == name)
            return true;
    return false;
}

// One walk serves both outcomes. With three documents named "Shot", the second is reached with
// seen at 1 and leaves as "Shot#2"; the first is reached with seen at 0, so the walk runs on, ends
// with 3 and gives "Shot#1".
std::string MDocumentAssembly::getUniqueDocumentName(const DocumentShared& document) const
{
    const std::string name = document ? document->getNameValue() : std::string();
    uint64_t seen = 0;
    if (auto documents = getDocuments())
        for (const auto& entry : documents->getItems()) {
            if (!entry)
                continue;
            if (entry == document && seen > 0)
                return name + "#" + std::to_string(seen + 1);
            if (entry->getNameValue() == name)
                ++seen;
        }
    return seen > 1 ? name + "#1" : name;
}

uint64_t MDocumentAssembly::computeDocumentFrameCount() const
{
    uint64_t count = 0;
    if (auto documents = getDocuments())
        for (const auto& document : documents->getItems())
            if (document)
                count += document->getFrameCount();
    return count;
}

// Sums the frame counts of the entries in front of the document. With counts 10, 5 and 8 the third
// document starts at 15. The out value is written on a match alone.
bool MDocumentAssembly::findDocumentFirstGlobalIndex(const DocumentShared& document, uint64_t& frame) const
{
    auto documents = getDocuments();
    if (!documents || !document)
        return false;
    uint64_t first = 0;
    for (const auto& entry : documents->getItems()) {
        if (entry == document) {
            frame = first;
            return true;
        }
        if (entry)
            first += entry->getFrameCount();
    }
    return false;
}

bool MDocumentAssembly::findDocumentCurrentGlobalIndex(const DocumentShared& document, uint64_t& frame) const
{
    uint64_t first = 0;
    if (!findDocumentFirstGlobalIndex(document, first))
        return false;
    // The current frame is added as stored, without a test against the document's frame count:
    // first frame 15 and current frame 3 give 18.
    frame = first + document->getCurrentFrameValue();
    return true;
}

uint64_t MDocumentAssembly::getDocumentCount() const
{
    auto documents = getDocuments();
    return documents ? documents->getItemCount() : 0;
}

bool MDocumentGroup::initialize()
{
    MModelItem::initialize();
    setDocuments(MDocumentVector::Create());
    return true;
}

bool MDocumentGroup::acceptsDocument(const DocumentShared& document) const
{
    auto documents = getDocuments();
    return documents && documents->accepts(document);
}

// Hands the document straight to the list; unlike takeDocument, it sets neither a model nor an
// assembly link.
bool MDocumentGroup::addDocument(const DocumentShared& document)
{
    auto documents = getDocuments();
    return documents && documents->addItem(document);
}

bool MDocumentGroup::setDocument(uint64_t position, const DocumentShared& document)
{
    auto documents = getDocuments();
    return documents && documents->setItem(position, document);
}

bool MDocumentGroup::removeDocument(uint64_t position)
{
    auto documents = getDocuments();
    return documents && documents->removeItem(position);
}

bool MDocumentGroup::removeDocument(const DocumentShared& document)
{
    auto documents = getDocuments();
    return documents && documents->removeItemValue(document);
}

// Tests the range alone, so a position with an empty entry counts as present. After setDocument(3,
// d) on an empty group, hasDocument(1) is true while getDocument(1) is empty.
bool MDocumentGroup::hasDocument(uint64_t position) const
{
    return position < getDocumentCount();
}

bool MDocumentGroup::hasDocument(const DocumentShared& document) const
{
    auto documents = getDocuments();
    return documents && documents->containsItem(document);
}

MDocumentGroup::DocumentShared MDocumentGroup::getDocument(uint64_t position) const
{
    auto documents = getDocuments();
    return documents ? documents->getItem(position) : nullptr;
}

uint64_t MDocumentGroup::getDocumentCount() const
{
    auto documents = getDocuments();
    return documents ? documents->getItemCount() : 0;
}

} // namespace NModel
