/*
 * Treats several assemblies, filed under index keys, as parallel tracks: the documents at one list
 * position form a composition item, and the frames at one global index form a composition frame.
 * Removing and moving an item therefore reach across the assemblies, and lengths are those of the
 * longest one. Composing sends the document frames one after another through a single task, where
 * each document's own operation works on the frame's content, and the output left in the task is
 * the result. Much of the code walks by forEachAssembly, which copes with gaps in the keys.
 */
#include "Model/MDocumentComposition.h"

#include "Model/OComposeDocumentFrame.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationTask.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MObjectVector.h"

namespace NModel {

using namespace NReflection;

ZAVREK_DEFINE_CONTAINER_CLASS(MDocumentCompositionVector)
ZAVREK_DEFINE_CONTAINER_CLASS(MDocumentCompositionCollection)

template <class Step> void MDocumentComposition::forEachAssembly(Step step) const
{
    // Key order, over the keys actually filed: a removed assembly leaves a gap that the walk steps over.
    auto assemblies = getAssemblies();
    if (!assemblies)
        return;
    // The steps passed in may change the documents inside an assembly, but they leave the
    // collection itself alone while its keys are walked.
    for (const auto& key : assemblies->getSortedKeys())
        if (auto assembly = assemblies->getItem(*key))
            step(key->getValue(), assembly);
}

uint64_t MDocumentComposition::nextAssemblyKey() const
{
    // One past the largest key: equal to the count while keys are dense, and never a key in use.
    auto assemblies = getAssemblies();
    // Without entries there is no last key to read, so numbering starts at 0.
    if (!assemblies || assemblies->getItemCount() == 0)
        return 0;
    // Gaps are not filled: keys 0, 2 and 5 give 6. The sum is unsigned and wraps from the largest
    // key to 0; with 0 and 1 also taken, the search below then stops at 2.
    uint64_t key = assemblies->getLastKey()->getValue() + 1;
    // A file may file an assembly under the largest key there is: then the first free key serves.
    if (key == 0)
        while (assemblies->hasItemKey(MIndex(key)))
            ++key;
    return key;
}

MDocumentComposition::Shared MDocumentComposition::createSnapshot()
{
    return Cast(duplicate(true));
}

// The assembly gets its index, name and both links before it is filed, so whoever finds it in the
// collection finds it complete. A name that gives no assembly type leaves the collection
// unchanged.
MDocumentComposition::AssemblyShared MDocumentComposition::addAssembly(const std::string& typeName)
{
    auto type = MObjectFactory::findClass(typeName);
    auto assemblies = getAssemblies();
    if (!type || !assemblies)
        return nullptr;
    auto assembly = MDocumentAssembly::Cast(type->createObject());
    if (!assembly)
        return nullptr;
    const uint64_t key = nextAssemblyKey();
    assembly->setIndexValue(key);
    // The name is built from the label of the type and the key: label "Assembly" and key 2 give
    // "Assembly 2". A missing or non-scalar label leaves the text part empty.
    auto label = type->findDecoration(Attribute::InfoLabel);
    const std::string text = label && label->isScalar() ? label->toString() : std::string();
    assembly->setNameValue(text + " " + MIndex::ToString(key));
    assembly->setComposition(This());
    assembly->setModel(getModel());
    assemblies->setItem(MIndex(key), assembly);
    return assembly;
}

MDocumentComposition::AssemblyShared MDocumentComposition::getAssembly(uint64_t key) const
{
    auto assemblies = getAssemblies();
    return assemblies ? assemblies->getItem(MIndex(key)) : nullptr;
}

bool MDocumentComposition::hasAssembly(uint64_t key) const
{
    auto assemblies = getAssemblies();
    return assemblies && assemblies->hasItemKey(MIndex(key));
}

// Files the assembly as it comes; unlike addAssembly, it sets no index, name, composition or model
// on it.
bool MDocumentComposition::setAssembly(uint64_t key, const AssemblyShared& assembly)
{
    auto assemblies = getAssemblies();
    return assemblies && assemblies->setItem(MIndex(key), assembly);
}

bool MDocumentComposition::removeAssembly(uint64_t key)
{
    auto assemblies = getAssemblies();
    return assemblies && assemblies->removeItem(MIndex(key));
}

// Not a bound for keys: once key 1 is removed from 0, 1 and 2, the count is 2 while key 2 is still
// in use.
uint64_t MDocumentComposition::getAssemblyCount() const
{
    auto assemblies = getAssemblies();
    return assemblies ? assemblies->getItemCount() : 0;
}

bool MDocumentComposition::acceptsAssembly(const AssemblyShared& assembly) const
{
    auto assemblies = getAssemblies();
    return assemblies && assemblies->accepts(assembly);
}

std::vector<std::shared_ptr<MIndex>> MDocumentComposition::getAssemblyKeys() const
{
    auto assemblies = getAssemblies();
    return assemblies ? assemblies->getKeys() : std::vector<std::shared_ptr<MIndex>>();
}

std::vector<MDocumentComposition::AssemblyShared> MDocumentComposition::getAssemblyValues() const
{
    auto assemblies = getAssemblies();
    return assemblies ? assemblies->getValues() : std::vector<AssemblyShared>();
}

// "First" follows the order of getAssemblyValues, which is not sorted here, unlike the walk of
// forEachAssembly.
MDocumentComposition::AssemblyShared
MDocumentComposition::findFirstAssemblyAccepting(const DocumentShared& document) const
{
    for (const auto& assembly : getAssemblyValues())
        if (assembly && assembly->acceptsDocument(document))
            return assembly;
    return nullptr;
}

namespace {

template <class Test>
std::shared_ptr<MDocumentAssemblyVector>
collectAcceptingAssemblies(const std::vector<MDocumentAssembly::Shared>& assemblies, Test test)
{
    std::shared_ptr<MDocumentAssemblyVector> result;
    for (const auto& assembly : assemblies) {
        if (!assembly || !test(*assembly))
            continue;
        // The list is made at the first match, so callers get an empty pointer, not an empty list,
        // when no assembly accepts.
        if (!result)
            result = MDocumentAssemblyVector::Create();
        result->addItem(assembly);
    }
    return result;
}

} // namespace

std::shared_ptr<MDocumentAssemblyVector>
MDocumentComposition::findAssembliesAccepting(const DocumentShared& document) const
{
    return collectAcceptingAssemblies(
        getAssemblyValues(), [&](MDocumentAssembly& assembly) { return assembly.acceptsDocument(document); });
}

std::shared_ptr<MDocumentAssemblyVector>
MDocumentComposition::findAssembliesAccepting(const std::shared_ptr<MType>& type) const
{
    return collectAcceptingAssemblies(
        getAssemblyValues(), [&](MDocumentAssembly& assembly) { return assembly.acceptsDocumentType(type); });
}

// An entry's position is the assembly's key, the layout insertDocuments expects. With keys 0 and 2
// the list has three entries, and entry 1 is empty.
std::shared_ptr<MDocumentVector> MDocumentComposition::getDocuments(uint64_t itemIndex) const
{
    auto documents = MDocumentVector::Create();
    forEachAssembly([&](uint64_t key, const AssemblyShared& assembly) {
        documents->setItem(key, assembly->getDocument(itemIndex));
    });
    return documents;
}

// Reads each position as an assembly key and passes over empty entries and keys without an
// assembly; true does not tell whether anything was inserted. An assembly too short for the index
// appends: index 5 in one with three documents lands at 3.
bool MDocumentComposition::insertDocuments(uint64_t itemIndex,
                                           const std::shared_ptr<MDocumentVector>& documents)
{
    if (!documents)
        return false;
    for (uint64_t key = 0; key < documents->getItemCount(); ++key) {
        auto document = documents->getItem(key);
        auto assembly = getAssembly(key);
        if (assembly && document)
            assembly->insertDocument(itemIndex, document);
    }
    return true;
}

bool MDocumentComposition::removeCompositionItem(uint64_t itemIndex)
{
    forEachAssembly([&](uint64_t, const AssemblyShared& assembly) {
        if (auto document = assembly->getDocument(itemIndex))
            assembly->removeDocument(document);
    });
    return true;
}

bool MDocumentComposition::removeCompositionItem(const MCompositionItem::Shared& item)
{
    return item && removeCompositionItem(item->getCompositionItemIndexValue());
}

// Removes more than the document named: its position is looked up in its own assembly, and the
// whole composition item there goes, from the other assemblies as well.
bool MDocumentComposition::removeDocument(const DocumentShared& document)
{
    auto assembly = document ? document->getDocumentAssembly() : nullptr;
    if (!assembly)
        return false;
    const int32_t position = assembly->findDocumentIndex(document);
    return position >= 0 && removeCompositionItem(static_cast<uint64_t>(position));
}

// The target counts after the removal. Moving item 0 to 2 turns A, B, C into B, C, A, while an
// assembly holding X alone gets it back at 0, since the insert limits the position to the list's
// end.
bool MDocumentComposition::moveCompositionItem(uint64_t from, uint64_t to)
{
    // Keeps the documents alive between the two passes, when the assemblies no longer hold them.
    std::vector<std::pair<AssemblyShared, DocumentShared>> moved;
    forEachAssembly([&](uint64_t, const AssemblyShared& assembly) {
        if (auto document = assembly->getDocument(from)) {
            assembly->removeDocument(document);
            moved.emplace_back(assembly, document);
        }
    });
    for (const auto& entry : moved)
        entry.first->insertDocument(to, entry.second);
    return true;
}

// The index is not checked here against the assemblies, so an item can be made for a position that
// holds no document.
MCompositionItem::Shared MDocumentComposition::getCompositionItem(uint64_t itemIndex)
{
    return MCompositionItem::Create(This(), itemIndex);
}

MCompositionItem::Shared MDocumentComposition::getCompositionItemFromDocument(const DocumentShared& document)
{
    auto assembly = document ? document->getDocumentAssembly() : nullptr;
    const int32_t position = assembly ? assembly->findDocumentIndex(document) : -1;
    return position >= 0 ? getCompositionItem(static_cast<uint64_t>(position)) : nullptr;
}

// An item lasts as long as its longest document: counts 10 and 25 give 25, and a position without
// documents gives 0.
uint64_t MDocumentComposition::computeCompositionItemFrameCount(uint64_t itemIndex) const
{
    uint64_t count = 0;
    forEachAssembly([&](uint64_t, const AssemblyShared& assembly) {
        if (auto document = assembly->getDocument(itemIndex))
            count = std::max(count, document->getFrameCount());
    });
    return count;
}

uint64_t MDocumentComposition::computeCompositionItemFrameCount(const DocumentShared& document) const
{
    auto assembly = document ? document->getDocumentAssembly() : nullptr;
    const int32_t position = assembly ? assembly->findDocumentIndex(document) : -1;
    return position >= 0 ? computeCompositionItemFrameCount(static_cast<uint64_t>(position)) : 0;
}

// Takes the longest assembly, not the sum of the items, because each assembly plays its documents
// without waiting for the others. With documents of 10 and 5 frames in one assembly and 12 in
// another, the result is 15, though the items alone would add up to 12 + 5 = 17.
uint64_t MDocumentComposition::computeCompositionFrameCount() const
{
    uint64_t count = 0;
    forEachAssembly([&](uint64_t, const AssemblyShared& assembly) {
        count = std::max(count, assembly->computeDocumentFrameCount());
    });
    return count;
}

uint64_t MDocumentComposition::computeCompositionFrameCount(const std::shared_ptr<MType>& type) const
{
    uint64_t count = 0;
    forEachAssembly([&](uint64_t, const AssemblyShared& assembly) {
        // The types must be identical: an assembly with a derived frame type is not counted,
        // whereas getDocumentFrames lets derived types through.
        if (assembly->getDocumentFrameType() == type)
            count = std::max(count, assembly->computeDocumentFrameCount());
    });
    return count;
}

MCompositionFrame::Shared MDocumentComposition::getCompositionFrame(uint64_t globalIndex, bool observeItems)
{
    return MCompositionFrame::Create(This(), globalIndex, observeItems);
}

// Assemblies without a frame at the index add nothing, so positions in the result do not
// correspond to assembly keys as they do in getDocuments. The frames stand in key order, which
// compose relies on for its layering; an empty type admits them all.
std::shared_ptr<MDocumentFrameVector>
MDocumentComposition::getDocumentFrames(uint64_t globalIndex, const std::shared_ptr<MType>& type)
{
    auto frames = MDocumentFrameVector::Create();
    forEachAssembly([&](uint64_t, const AssemblyShared& assembly) {
        auto frame = assembly->getDocumentFrame(globalIndex);
        if (!frame)
            return;
        auto own = frame->getType();
        if (!type || (own && own->is(type)))
            frames->addItem(frame);
    });
    return frames;
}

std::shared_ptr<MDocumentFrameVector> MDocumentComposition::getDocumentFrames(uint64_t globalIndex,
                                                                              const std::string& typeName)
{
    // An empty name stands for no type test.
    auto type = typeName.empty() ? nullptr : MObjectFactory::findClass(typeName);
    return getDocumentFrames(globalIndex, type);
}

std::shared_ptr<MDocumentFrameVector> MDocumentComposition::getDocumentFrames(const std::string& typeName)
{
    return getDocumentFrames(getGlobalIndexValue(), typeName);
}

std::shared_ptr<MTypeVector> MDocumentComposition::getDocumentFrameTypes() const
{
    auto types = MTypeVector::Create();
    forEachAssembly([&](uint64_t, const AssemblyShared& assembly) {
        auto type = assembly->getDocumentFrameType();
        if (!types->containsType(type))
            types->addItem(type);
    });
    return types;
}

// A frame that fails one of the tests returns before the input is set, so in a run over several
// frames the output of those before it stays in the task.
MObject::Shared MDocumentComposition::composeDocumentFrame(const MDocumentFrame::Shared& frame,
                                                           const std::shared_ptr<MType>& type,
                                                           const TaskShared& task)
{
    if (!frame || !task)
        return nullptr;
    auto own = frame->getType();
    if (type && !(own && own->is(type)))
        return nullptr;
    auto document = frame->getDocument();
    auto operation = document ? document->getComposeOperation() : nullptr;
    if (!operation || !OComposeDocumentFrame::isUsableComposeOperation(operation, task))
        return nullptr;
    task->setInputObject(frame->getData(0.0f));
    // A context the caller put on the task is kept and only told the frame; one is made when the
    // task has none, as the frame is named there for the operation.
    auto context = NProcess::MOperation::getOperationContext(task);
    if (!context) {
        context = NProcess::MOperationContext::Create();
        task->setContext(context);
    }
    context->setDocumentFrame(frame);
    (void)operation->execute(task);
    // Drops the data held for this frame once the operation has run; the result is read from the
    // task, not from the frame.
    frame->setData(nullptr);
    return task->getOutputObject();
}

// All frames share the one task, so its output carries from frame to frame and the last state is
// returned. For three frames, order true composes 0, 1, 2 and false composes 2, 1, 0. If no frame
// is composed, the answer is whatever output the task already had.
MObject::Shared MDocumentComposition::compose(const std::shared_ptr<MDocumentFrameVector>& frames,
                                              const std::shared_ptr<MType>& type, bool order, TaskShared task)
{
    if (!frames)
        return nullptr;
    if (!task) {
        // A task of its own carries a context of its own: composing names the frame there.
        task = NProcess::MOperationTask::Create();
        task->setContext(NProcess::MOperationContext::Create());
    }
    // A copy of the list, so the walk does not depend on the vector staying unchanged while
    // operations run.
    const auto entries = frames->getItems();
    if (order)
        for (const auto& entry : entries)
            composeDocumentFrame(entry, type, task);
    else
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            composeDocumentFrame(*it, type, task);
    return task->getOutputObject();
}

MObject::Shared MDocumentComposition::compose(const MCompositionFrame::Shared& frame,
                                              const std::shared_ptr<MType>& type, bool order,
                                              const TaskShared& task)
{
    return frame ? compose(frame->getDocumentFrames(type), type, order, task) : nullptr;
}

MObject::Shared MDocumentComposition::compose(uint64_t globalIndex, const std::shared_ptr<MType>& type,
                                              bool order, const TaskShared& task)
{
    // The frame serves this call alone, so it is made without observing items.
    return compose(getCompositionFrame(globalIndex, false), type, order, task);
}

// Runs once per frame type. Without a task, each type gets a new one, since the inner call makes
// it in its own copy of the pointer; a task passed in is shared by all types, output included.
// Empty results are left out, so positions in the result need not match those of the types.
std::shared_ptr<MObjectVector> MDocumentComposition::compose(const MCompositionFrame::Shared& frame,
                                                             bool order, const TaskShared& task)
{
    auto results = MObjectVector::Create();
    auto types = getDocumentFrameTypes();
    for (const auto& type : types->getItems())
        if (auto result = compose(frame, type, order, task))
            results->addItem(result);
    return results;
}

uint64_t MDocumentComposition::getGlobalIndexValue() const
{
    auto index = getGlobalIndex();
    return index ? index->getValue() : 0;
}

void MDocumentComposition::setGlobalIndexValue(uint64_t index)
{
    // An index object already there is changed in place, so whoever holds it sees the new value;
    // one is created only when there is none.
    if (auto current = getGlobalIndex())
        current->setValue(index);
    else
        setGlobalIndex(MIndex::Create(index));
}

} // namespace NModel
