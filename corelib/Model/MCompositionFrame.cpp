/*
 * Holds the document frames that a composition shows at one global index, and keeps that list
 * current when the index moves. Creation asks the composition for the list and, for a viewer,
 * subscribes the frame to what the entries show. The lookups, operation collections and counts
 * then read the stored list, while updateGlobalIndex rewrites it in place so that unchanged
 * entries survive. Changes reported by observed objects are passed on in the frame's own name.
 */
#include "Model/MCompositionFrame.h"

#include "Model/MDocumentAssembly.h"
#include "Model/MDocumentComposition.h"
#include "Model/MModelSnapshot.h"
#include "Model/OComposeDocumentFrame.h"
#include "Reflection/ClassDefinition.h"

namespace NModel {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MCompositionFrame, "MCompound", MCompositionFrame_FIELDS,
                    type->getFieldDef("Composition")->setIsReferenceValue(true);)

ZAVREK_DEFINE_CLASS(MCompositionItem, "MCompound", MCompositionItem_FIELDS,
                    type->getFieldDef("Composition")->setIsReferenceValue(true);)

namespace {

// The entry is tested first, so a null entry matches nothing even without a type; a null type then
// accepts whatever is left.
bool frameIsOfType(const MDocumentFrame::Shared& frame, const std::shared_ptr<MType>& type)
{
    if (!frame)
        return false;
    if (!type)
        return true;
    auto own = frame->getType();
    return own && own->is(type);
}

} // namespace

MCompositionFrame::Shared MCompositionFrame::Create(const CompositionShared& composition,
                                                    uint64_t globalIndex, bool observeItems)
{
    auto frame = Create();
    frame->setComposition(composition);
    frame->setGlobalIndexValue(globalIndex);
    // createDocumentFrames reads the composition and the index from the fields, so both have to be
    // set before this call.
    frame->setDocumentFrames(frame->createDocumentFrames());
    frame->getPrivateMCompositionFrame()->ObservesItems = observeItems;
    if (observeItems)
        if (auto frames = frame->getDocumentFrames())
            for (const auto& entry : frames->getItems())
                frame->observeItemsOf(entry);
    return frame;
}

MCompositionFrame::Shared MCompositionFrame::createSnapshot() const
{
    MModelSnapshot snapshot;
    auto copy = Create();
    copy->setComposition(snapshot.copyComposition(getComposition()));
    if (auto index = getGlobalIndex())
        copy->setGlobalIndexValue(index->getValue());
    if (auto frames = getDocumentFrames()) {
        auto copies = MDocumentFrameVector::Create();
        // One copy is added per entry, in order: MCompositionFrameProcess::setInputObject takes a
        // position from the original list and applies it to the snapshot.
        for (const auto& entry : frames->getItems())
            copies->addItem(snapshot.copyFrame(entry));
        copy->setDocumentFrames(copies);
    }
    snapshot.link();
    // The snapshot object ends with this method, so the copy has to hold the roots itself to keep
    // them alive.
    copy->getPrivateMCompositionFrame()->SnapshotCopies = snapshot.getRoots();
    return copy;
}

// Called for entries as they join the list. The frame must already be owned by a shared pointer,
// since shared_from_this supplies the observer.
void MCompositionFrame::observeItemsOf(const FrameShared& frame)
{
    auto document = frame ? frame->getDocument() : nullptr;
    if (!document)
        return;
    auto self = shared_from_this();
    auto observe = [&](const MModelItem& item) {
        // Stacks and compose operations are optional: an item without one simply has nothing to watch.
        if (auto transforms = item.getTransformOperations())
            transforms->addObserver(self);
        if (auto operations = item.getOperationSequence())
            operations->addObserver(self);
        if (auto compose = item.getComposeOperation())
            compose->addObserver(self);
    };
    observe(*document);
    if (auto assembly = document->getDocumentAssembly())
        observe(*assembly);
}

std::shared_ptr<MDocumentFrameVector> MCompositionFrame::createDocumentFrames() const
{
    auto composition = getComposition();
    if (!composition || !getGlobalIndex())
        return nullptr;
    return composition->getDocumentFrames(getGlobalIndexValue(), std::string());
}

MCompositionFrame::FrameShared MCompositionFrame::getDocumentFrame(uint64_t position) const
{
    auto frames = getDocumentFrames();
    return frames ? frames->getItem(position) : nullptr;
}

MCompositionFrame::FrameShared MCompositionFrame::getDocumentFrame(const MDocument::Shared& document) const
{
    // The list is packed (an assembly that does not reach this index has no entry), so an assembly's key
    // is no position in it: the entry is found by the assembly its document belongs to.
    auto frames = getDocumentFrames();
    auto assembly = document ? document->getDocumentAssembly() : nullptr;
    if (!frames || !assembly)
        return nullptr;
    for (const auto& entry : frames->getItems()) {
        auto shown = entry ? entry->getDocument() : nullptr;
        // The comparison is by assembly, so the entry found may show a different document than the
        // one asked for: if the frame shows document P of an assembly and the caller passes its
        // sibling Q, P's entry is returned.
        if (shown && shown->getDocumentAssembly() == assembly)
            return entry;
    }
    return nullptr;
}

MCompositionFrame::FrameShared
MCompositionFrame::getFirstDocumentFrame(const std::shared_ptr<MType>& type) const
{
    if (auto frames = getDocumentFrames())
        for (const auto& entry : frames->getItems())
            if (frameIsOfType(entry, type))
                return entry;
    return nullptr;
}

MCompositionFrame::FrameShared
MCompositionFrame::getLastDocumentFrame(const std::shared_ptr<MType>& type) const
{
    auto frames = getDocumentFrames();
    if (!frames)
        return nullptr;
    // Testing before decrementing keeps the unsigned counter from being used after it wraps: three
    // entries are visited as 2, 1, 0, and an empty list ends the loop at once.
    for (uint64_t i = frames->getItemCount(); i-- > 0;) {
        auto entry = frames->getItem(i);
        if (frameIsOfType(entry, type))
            return entry;
    }
    return nullptr;
}

// The result is a separate vector sharing the entries. Null means the frame has no list; an empty
// vector means nothing matched.
std::shared_ptr<MDocumentFrameVector>
MCompositionFrame::getDocumentFrames(const std::shared_ptr<MType>& type) const
{
    auto frames = getDocumentFrames();
    if (!frames)
        return nullptr;
    auto result = MDocumentFrameVector::Create();
    for (const auto& entry : frames->getItems())
        if (frameIsOfType(entry, type))
            result->addItem(entry);
    return result;
}

std::shared_ptr<MOperationSequence>
MCompositionFrame::collectOperations(const std::shared_ptr<MDocumentFrameVector>& frames)
{
    if (!frames)
        return nullptr;
    // Frames holding operations a, b and c, d give a, b, c, d. If no frame has operations, the
    // sequence is empty rather than null.
    auto sequence = MOperationSequence::CreateView();
    for (const auto& entry : frames->getItems())
        if (auto own = entry ? entry->getOperationSequence() : nullptr)
            if (auto operations = own->getOperations())
                sequence->addOperations(operations);
    return sequence;
}

std::shared_ptr<MOperationSequence> MCompositionFrame::getOperationSequence() const
{
    return collectOperations(getDocumentFrames());
}

std::shared_ptr<MOperationSequence>
MCompositionFrame::getOperationSequence(const std::shared_ptr<MType>& type) const
{
    return collectOperations(getDocumentFrames(type));
}

uint64_t MCompositionFrame::computeOperationCount() const
{
    uint64_t count = 0;
    if (auto frames = getDocumentFrames())
        for (const auto& entry : frames->getItems())
            if (auto document = entry ? entry->getDocument() : nullptr)
                count += document->computeOperationCount();
    return count;
}

// Sets aside the entries whose assembly still reaches the index, walks the composition's fresh
// list choosing the old or the new entry for a position, then cuts off the surplus. The vector
// object stays the same throughout.
bool MCompositionFrame::updateGlobalIndex(uint64_t globalIndex)
{
    bool result = true;
    auto frames = getDocumentFrames();
    auto composition = getComposition();
    if (frames && composition) {
        // The pointer is compared for identity and not dereferenced. The shared entry beside it
        // keeps an old frame alive while its slot is overwritten: when [B] becomes [A, B], A takes
        // slot 0 before B is put back in slot 1.
        std::vector<std::pair<MDocumentAssembly*, FrameShared>> kept;
        for (const auto& entry : frames->getItems()) {
            auto document = entry ? entry->getDocument() : nullptr;
            auto assembly = document ? document->getDocumentAssembly() : nullptr;
            if (!assembly || assembly->getDocumentFrameIndex(globalIndex) < 0)
                result = false;
            else
                kept.emplace_back(assembly.get(), entry);
        }
        auto fresh = composition->getDocumentFrames(globalIndex, std::string());
        const auto entries = fresh ? fresh->getItems() : std::vector<FrameShared>();
        uint64_t position = 0;
        for (const auto& made : entries) {
            auto document = made ? made->getDocument() : nullptr;
            auto assembly = document ? document->getDocumentAssembly() : nullptr;
            if (!assembly)
                continue;
            // The entry the viewers hold stays when its document still shows at the index.
            FrameShared entry = made;
            for (const auto& [owner, old] : kept)
                if (owner == assembly.get() && old->getDocument() == document) {
                    old->setIndexValue(made->getIndexValue());
                    entry = old;
                }
            // A kept entry was subscribed when it joined, so just the newly made ones are
            // subscribed here.
            if (entry == made && getObservesItems())
                observeItemsOf(entry);
            // With more entries than before, the position reaches the end of the list; the code
            // counts on getItem giving no entry there and on setItem extending the list.
            if (frames->getItem(position) != entry)
                frames->setItem(position, entry);
            ++position;
        }
        // If three entries shrink to one, position is 1 and the entries at 2 and 1 go, last first.
        // If the composition gives no list, position is still 0 and the frame is emptied.
        while (frames->getItemCount() > position)
            frames->removeItem(frames->getItemCount() - 1);
    }
    setGlobalIndexValue(globalIndex);
    return result;
}

bool MCompositionFrame::updateLocalIndex(uint64_t localIndex, const MDocument::Shared& document)
{
    bool result = true;
    auto frames = getDocumentFrames();
    if (!frames || !document)
        return result;
    for (const auto& entry : frames->getItems()) {
        if (!entry || entry->getDocument() != document)
            continue;
        auto assembly = document->getDocumentAssembly();
        uint64_t first = 0;
        // The document's first global index is added to the local one: a document that starts at
        // 40 shows its local frame 3 at global index 43.
        if (assembly && assembly->findDocumentFirstGlobalIndex(document, first))
            result = updateGlobalIndex(localIndex + first);
        else
            result = false;
    }
    return result;
}

// The reported source is dropped and this frame takes its place, so a viewer needs to observe just
// the frame; container and key still tell where the change happened.
bool MCompositionFrame::handleChange(const MObject::Shared&, const MObject::Shared& container,
                                     const std::string& key, const MObject::Shared& item)
{
    notifyChangeObservers(shared_from_this(), container, key, item);
    return false;
}

bool MCompositionFrame::handleInsert(const MObject::Shared&, const MObject::Shared& container,
                                     uint64_t position, const std::string& key, const MObject::Shared& item)
{
    notifyInsertObservers(shared_from_this(), container, position, key, item);
    return false;
}

bool MCompositionFrame::handleRemove(const MObject::Shared&, const MObject::Shared& container,
                                     const std::string& key, const MObject::Shared& item)
{
    notifyRemoveObservers(shared_from_this(), container, key, item);
    return false;
}

MCompositionItem::Shared MCompositionItem::Create(const std::shared_ptr<MDocumentComposition>& composition,
                                                  uint64_t itemIndex)
{
    auto item = Create();
    item->setComposition(composition);
    // The index is stored even without a composition; the documents field then stays unset.
    item->setCompositionItemIndexValue(itemIndex);
    if (composition)
        item->setDocuments(composition->getDocuments(itemIndex));
    return item;
}

} // namespace NModel
