/*
 * Exercises compositions of documents laid out in parallel assemblies: how assemblies are keyed,
 * how a global frame index resolves to one document frame in each assembly that reaches it, and
 * how those frames compose into a result. Trees come from makeComposition, where aXdY names
 * document Y of assembly X, or from compositionOf for named one-frame rows, and are read back as
 * lists of names or name:index pairs. The steps inside a test usually share one tree, so an
 * expectation depends on the edits before it. Frames, snapshots and run views add checks on who
 * observes, owns or holds an operation. The remaining tests cover the containers' keys and types
 * and the trip of a tree through text.
 */
#include "ModelProbes.h"
#include "SerializerTestTypes.h"

#include "Command/MCommandVector.h"
#include "Model/MClipboard.h"
#include "Model/MModel.h"
#include "Model/MModelLibrary.h"
#include "Model/OComposeCompositionFrame.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationTask.h"
#include "Process/MTaskController.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MTransactionManager.h"

#include <gtest/gtest.h>

using namespace ModelProbes;
using namespace NReflection;

namespace {

// An empty entry becomes "-" instead of being dropped, so positions stay comparable: a document D
// followed by a null entry gives {"D", "-"}.
std::vector<std::string> documentNames(const std::shared_ptr<MDocumentVector>& documents)
{
    std::vector<std::string> names;
    for (const auto& document : documents->getItems())
        names.push_back(document ? document->getNameValue() : "-");
    return names;
}

// Takes an assembly that exists: the pointer is dereferenced unchecked, so a wrong key in a test
// crashes here rather than failing an expectation.
std::vector<std::string> rowNames(const MDocumentAssembly::Shared& assembly)
{
    return documentNames(assembly->getDocuments());
}

// Writes each frame as document name and index within that document, not the global index: with
// documents of 4 and 6 frames, global frame 5 reads "a0d1:1". The document is dereferenced
// unchecked, so this is only for frames whose document is still alive.
std::vector<std::string> frameTrail(const std::shared_ptr<MDocumentFrameVector>& frames)
{
    std::vector<std::string> trail;
    for (const auto& frame : frames->getItems())
        trail.push_back(frame->getDocument()->getNameValue() + ":" + std::to_string(frame->getIndexValue()));
    return trail;
}

// Assemblies of named one-frame documents.
MDocumentComposition::Shared compositionOf(const std::vector<std::vector<std::string>>& rows)
{
    // addAssembly finds the class by name, so the probe class has to be registered before the
    // first row is added.
    ProbeAssembly::Class();
    auto composition = MDocumentComposition::Create();
    for (const auto& row : rows) {
        auto assembly = composition->addAssembly("ProbeAssembly");
        for (const auto& name : row)
            assembly->addDocument(ProbeDocument::Create(name, 1));
    }
    return composition;
}

// Counts the changes a composition frame passes on.
class FrameListener : public MCompound
{
    ZAVREK_CLASS(FrameListener, MCompound, ZAVREK_NO_FIELDS)

public:
    // Counts calls, not edits; one edit may arrive as several calls, which is why the test asks
    // only for more than zero.
    int changes = 0;
    // A raw pointer, compared by address only. A shared one would keep the frame alive and spoil
    // the test step that drops its last reference.
    MObject* lastSource = nullptr;
    // Looks only at the source, since the test asks who passed the change on and not what changed.
    bool handleChange(const MObject::Shared& source, const MObject::Shared&, const std::string&,
                      const MObject::Shared&) override
    {
        ++changes;
        lastSource = source.get();
        return true;
    }
};

ZAVREK_DEFINE_CLASS(FrameListener, "MCompound", ZAVREK_NO_FIELDS)

} // namespace

TEST(DocumentComposition, StartsEmptyAndKeysItsAssemblies)
{
    // The probe class is created by name below, so it must be registered first.
    ProbeAssembly::Class();
    auto composition = MDocumentComposition::Create();
    ASSERT_TRUE(composition->getAssemblies());
    ASSERT_TRUE(composition->getCompositionCommands());
    // Both getters hand out the same object, so a command added through one is seen through the
    // other.
    EXPECT_EQ(composition->getCommands(), composition->getCompositionCommands());
    EXPECT_EQ(composition->getGlobalIndexValue(), 0u);
    EXPECT_EQ(composition->computeCompositionFrameCount(), 0u);
    // A null type means no filter, and an empty composition answers with an empty vector rather
    // than null.
    EXPECT_EQ(composition->getDocumentFrames(0, MType::Shared())->getItemCount(), 0u);
    // The composition's own sequence names no model item, unlike the sequences of documents, which
    // name their document.
    EXPECT_FALSE(composition->getOperationSequence()->getModelItem());
    EXPECT_EQ(MDocumentComposition::Class()->findDecoration(Attribute::UIWidget)->toString(),
              "WDocumentComposition");

    // The model is set on the composition alone; an assembly added afterwards reports it too.
    auto model = MModel::Create();
    composition->setModel(model);
    auto first = composition->addAssembly("ProbeAssembly");
    auto second = composition->addAssembly("ProbeAssembly");
    ASSERT_TRUE(first && second);
    // The name is a word that depends on the class plus the new key: the probe class gives "Track
    // 0", while the plain assembly added third below gives "Assembly 2".
    EXPECT_EQ(first->getNameValue(), "Track 0");
    EXPECT_EQ(second->getNameValue(), "Track 1");
    EXPECT_EQ(second->getIndexValue(), 1u);
    EXPECT_EQ(composition->getAssembly(1), second);
    EXPECT_EQ(second->getComposition(), composition);
    EXPECT_EQ(second->getModel(), model);
    // An unknown class name and the name of a class that is no assembly both yield null, and
    // neither leaves an entry: the count stays at 2.
    EXPECT_FALSE(composition->addAssembly("NoSuchAssembly"));
    EXPECT_FALSE(composition->addAssembly("MDocument"));
    EXPECT_EQ(composition->getAssemblyCount(), 2u);
    EXPECT_EQ(composition->addAssembly("MDocumentAssembly")->getNameValue(), "Assembly 2");

    // A removed assembly leaves a gap that neither a new assembly nor the walks trip over.
    ASSERT_TRUE(composition->removeAssembly(0));
    auto third = composition->addAssembly("ProbeAssembly");
    // Keys 1 and 2 are left after the removal, and the new key is one past the largest, 3. The
    // freed key 0 is not reused, so the keys of the others stay as they were.
    EXPECT_EQ(third->getIndexValue(), 3u);
    EXPECT_EQ(composition->getAssembly(1), second);
    second->addDocument(ProbeDocument::Create("x", 2));
    third->addDocument(ProbeDocument::Create("y", 5));
    // Assemblies run in parallel, so the length is that of the longest one: the larger of 2 and 5,
    // not their sum.
    EXPECT_EQ(composition->computeCompositionFrameCount(), 5u);
}

TEST(DocumentComposition, CountsFramesAndHandsOutTheFramesOfAnIndex)
{
    // A type name that finds no class filters nothing, as the NoSuchType line below shows. The
    // probe type therefore has to be registered for its name to act as a filter.
    ProbeSpecialFrame::Class();
    auto composition = makeComposition({{4, 6}, {25}});
    // The first assembly has 4 + 6 = 10 frames and the second 25, so the composition has 25.
    EXPECT_EQ(composition->computeCompositionFrameCount(), 25u);
    EXPECT_EQ(composition->computeCompositionFrameCount(MDocumentFrame::Class()), 25u);
    // No frame here is of this type, so with the filter applied nothing is left to count.
    EXPECT_EQ(composition->computeCompositionFrameCount(MEntity::Class()), 0u);
    // In the first assembly frame 5 lies past the 4 frames of a0d0, so it is frame 5 - 4 = 1 of
    // a0d1. The second assembly has one long document, where global and local index are equal.
    EXPECT_EQ(frameTrail(composition->getDocumentFrames(5, MType::Shared())),
              (std::vector<std::string>{"a0d1:1", "a1d0:5"}));
    // Frame 20 is past the first assembly's 10 frames, so that assembly adds no entry. An empty
    // type name filters nothing.
    EXPECT_EQ(frameTrail(composition->getDocumentFrames(20, "")), (std::vector<std::string>{"a1d0:20"}));
    EXPECT_EQ(composition->getDocumentFrames(20, "NoSuchType")->getItemCount(), 1u);
    EXPECT_EQ(composition->getDocumentFrames(20, "ProbeSpecialFrame")->getItemCount(), 0u);
    // The overload without an index reads the composition's own global index, so it has to be set
    // before the call.
    composition->setGlobalIndexValue(3);
    EXPECT_EQ(frameTrail(composition->getDocumentFrames("")), (std::vector<std::string>{"a0d0:3", "a1d0:3"}));
    // An item is the set of documents at one position across the assemblies, and its length is
    // that of the longest: position 0 pairs 4 and 25 frames, position 1 has only the 6 of a0d1.
    EXPECT_EQ(composition->computeCompositionItemFrameCount(0), 25u);
    EXPECT_EQ(composition->computeCompositionItemFrameCount(1), 6u);
    // Passing a document counts the item it belongs to, here position 1; a document outside the
    // composition counts as 0 frames.
    EXPECT_EQ(composition->computeCompositionItemFrameCount(composition->getAssembly(0)->getDocument(1)), 6u);
    EXPECT_EQ(composition->computeCompositionItemFrameCount(ProbeDocument::Create("z", 1)), 0u);
    auto types = composition->getDocumentFrameTypes();
    // Three documents share one frame type, so the type is listed once and not once per document.
    ASSERT_EQ(types->getItemCount(), 1u);
    EXPECT_EQ(types->getItem(0), MDocumentFrame::Class());
}

TEST(DocumentComposition, EditsWholeItemsAcrossAssemblies)
{
    auto composition = compositionOf({{"A", "B", "C", "D"}, {"E", "F"}});
    // The move acts on the same positions in both rows: A and B change places, and so do E and F.
    ASSERT_TRUE(composition->moveCompositionItem(0, 1));
    EXPECT_EQ(rowNames(composition->getAssembly(0)), (std::vector<std::string>{"B", "A", "C", "D"}));
    EXPECT_EQ(rowNames(composition->getAssembly(1)), (std::vector<std::string>{"F", "E"}));
    // A source position that no row has still reports success and moves nothing.
    ASSERT_TRUE(composition->moveCompositionItem(5, 0));
    EXPECT_EQ(rowNames(composition->getAssembly(1)), (std::vector<std::string>{"F", "E"}));
    // The target lies past the shorter assembly's end: its document goes to the end, no empty entry.
    ASSERT_TRUE(composition->moveCompositionItem(0, 3));
    // B goes from position 0 to 3 in a row of four. The second row has only positions 0 and 1, so
    // F lands at its end.
    EXPECT_EQ(rowNames(composition->getAssembly(0)), (std::vector<std::string>{"A", "C", "D", "B"}));
    EXPECT_EQ(rowNames(composition->getAssembly(1)), (std::vector<std::string>{"E", "F"}));

    // Position 2 exists only in the first assembly. The second keeps its slot as an empty entry,
    // so an entry's place still tells its assembly.
    EXPECT_EQ(documentNames(composition->getDocuments(2)), (std::vector<std::string>{"D", "-"}));
    auto item = composition->getCompositionItem(1);
    EXPECT_EQ(item->getCompositionItemIndexValue(), 1u);
    EXPECT_EQ(item->getComposition(), composition);
    // Handing itself to an item does not make the composition owned by that item: the item refers
    // to it and no more.
    EXPECT_FALSE(composition->getOwner());
    EXPECT_EQ(documentNames(item->getDocuments()), (std::vector<std::string>{"C", "F"}));

    // The entry's place in this vector selects the assembly, while the first argument of
    // insertDocuments is the position within the row. With one entry, only the first assembly
    // gains a document.
    auto inserted = MDocumentVector::Create();
    inserted->addItem(ProbeDocument::Create("X", 1));
    ASSERT_TRUE(composition->insertDocuments(0, inserted));
    EXPECT_EQ(rowNames(composition->getAssembly(0)), (std::vector<std::string>{"X", "A", "C", "D", "B"}));
    EXPECT_EQ(rowNames(composition->getAssembly(1)), (std::vector<std::string>{"E", "F"}));
    auto tail = MDocumentVector::Create();
    // Writing entry 1 of an empty vector leaves entry 0 empty, so the first assembly is skipped.
    // Position 9 is past the second row's end, and Y is appended.
    tail->setItem(1, ProbeDocument::Create("Y", 1));
    ASSERT_TRUE(composition->insertDocuments(9, tail));
    EXPECT_EQ(rowNames(composition->getAssembly(1)), (std::vector<std::string>{"E", "F", "Y"}));
    EXPECT_FALSE(composition->insertDocuments(0, nullptr));

    // C stands at position 2 of {X, A, C, D, B}, and position 2 of the second row holds Y, so
    // these two form the item.
    auto c = composition->getAssembly(0)->getDocument(2);
    EXPECT_EQ(documentNames(composition->getCompositionItemFromDocument(c)->getDocuments()),
              (std::vector<std::string>{"C", "Y"}));
    // Removing one document removes its whole item: Y goes from the second row along with C.
    ASSERT_TRUE(composition->removeDocument(c));
    EXPECT_EQ(rowNames(composition->getAssembly(0)), (std::vector<std::string>{"X", "A", "D", "B"}));
    EXPECT_EQ(rowNames(composition->getAssembly(1)), (std::vector<std::string>{"E", "F"}));
    // C no longer belongs to the composition, so a second removal finds nothing and reports false,
    // as does a document that was never in it.
    EXPECT_FALSE(composition->removeDocument(c));
    EXPECT_FALSE(composition->removeDocument(ProbeDocument::Create("Z", 1)));
    // A position past both rows counts as success with nothing to do, while a null item is
    // refused.
    EXPECT_TRUE(composition->removeCompositionItem(50));
    EXPECT_FALSE(composition->removeCompositionItem(MCompositionItem::Shared()));
    // Item 0 is X in the first row and E in the second, so the second row is left with F alone.
    ASSERT_TRUE(composition->removeCompositionItem(composition->getCompositionItem(0)));
    EXPECT_EQ(rowNames(composition->getAssembly(1)), (std::vector<std::string>{"F"}));
}

TEST(DocumentComposition, FindsTheAssembliesThatAcceptADocument)
{
    ProbeSpecialAssembly::Class();
    auto composition = MDocumentComposition::Create();
    auto plain = composition->addAssembly("ProbeAssembly");
    auto special = composition->addAssembly("ProbeSpecialAssembly");
    auto document = ProbeDocument::Create("p", 1);
    // Both assemblies may qualify in general, but the search stops at the first in stored order
    // that accepts the document.
    EXPECT_EQ(composition->findFirstAssemblyAccepting(document), plain);
    auto byType = composition->findAssembliesAccepting(ProbeSpecialDocument::Class());
    ASSERT_TRUE(byType);
    // The special document type is accepted by both assemblies, the plain one by a single
    // assembly.
    EXPECT_EQ(byType->getItemCount(), 2u);
    ASSERT_TRUE(composition->findAssembliesAccepting(ProbeDocument::Class()));
    EXPECT_EQ(composition->findAssembliesAccepting(ProbeDocument::Class())->getItemCount(), 1u);
    // A null type, and a composition without assemblies, give null rather than an empty vector, so
    // callers must test the result before counting.
    EXPECT_FALSE(composition->findAssembliesAccepting(MType::Shared()));
    EXPECT_FALSE(MDocumentComposition::Create()->findAssembliesAccepting(document));
    EXPECT_FALSE(MDocumentComposition::Create()->findFirstAssemblyAccepting(document));
    EXPECT_TRUE(composition->acceptsAssembly(special));
    EXPECT_EQ(composition->getAssemblyValues().size(), 2u);
    EXPECT_EQ(composition->getAssemblyKeys()[1]->getValue(), 1u);
}

// The keys come in the order the assemblies were stored, which is not the order of the keys.
TEST(DocumentComposition, ListsItsAssembliesInTheOrderTheyWereStored)
{
    auto composition = MDocumentComposition::Create();
    std::vector<MDocumentAssembly::Shared> stored;
    for (uint64_t key : {5u, 2u, 9u}) {
        // Each assembly is also kept here in the order of storing, to compare both order and
        // identity with what the composition returns.
        stored.push_back(MDocumentAssembly::Create());
        ASSERT_TRUE(composition->setAssembly(key, stored.back()));
    }
    std::vector<uint64_t> keys;
    for (const auto& key : composition->getAssemblyKeys())
        keys.push_back(key->getValue());
    EXPECT_EQ(keys, (std::vector<uint64_t>{5, 2, 9}));
    EXPECT_EQ(composition->getAssemblyValues(), stored);
    EXPECT_TRUE(composition->hasAssembly(2));
    EXPECT_FALSE(composition->hasAssembly(3));
    EXPECT_FALSE(composition->getAssembly(3));
    // A null assembly is accepted as long as the collection exists; the bare composition below
    // refuses the same argument.
    EXPECT_TRUE(composition->acceptsAssembly(nullptr));
    // Removing a key that is not there is reported as false, unlike removeCompositionItem with a
    // position that is past the end.
    EXPECT_FALSE(composition->removeAssembly(3));
    EXPECT_TRUE(composition->removeAssembly(2));
    EXPECT_EQ(composition->getAssemblyCount(), 2u);

    // Without its collection a composition holds nothing and changes nothing.
    auto bare = MDocumentComposition::Create();
    // From here on the getters answer with null, zero or empty lists and the setters with false,
    // so no caller has to check for the collection first.
    bare->setAssemblies(nullptr);
    EXPECT_FALSE(bare->setAssembly(0, MDocumentAssembly::Create()));
    EXPECT_FALSE(bare->getAssembly(0));
    EXPECT_FALSE(bare->hasAssembly(0));
    EXPECT_FALSE(bare->removeAssembly(0));
    EXPECT_FALSE(bare->acceptsAssembly(nullptr));
    EXPECT_EQ(bare->getAssemblyCount(), 0u);
    EXPECT_TRUE(bare->getAssemblyKeys().empty());
    EXPECT_TRUE(bare->getAssemblyValues().empty());
    EXPECT_FALSE(bare->addAssembly("MDocumentAssembly"));
    EXPECT_EQ(bare->computeCompositionFrameCount(), 0u);
}

TEST(DocumentComposition, ComposesFramesInTheChosenOrder)
{
    auto composition = makeComposition({{1}, {1}});
    auto frame = composition->getCompositionFrame(0);
    auto task = MOperationTask::Create();
    task->setContext(MOperationContext::Create());
    // Order flag off: the last document frame is composed first and is the base.
    auto result = dataOf(composition->compose(frame, MType::Shared(), false, task));
    ASSERT_TRUE(result);
    // The trace lists frames as document@index in the order they were composed, so the last
    // assembly's frame comes first and a0d0 is laid over it.
    EXPECT_EQ(result->getTraceValue(), "a1d0@0;+a0d0@0;;");
    // The context is shared by the whole run and moves from frame to frame. Afterwards it still
    // names the last frame composed, which is a0d0 with the order flag off.
    auto context = MOperation::getOperationContext(task);
    EXPECT_EQ(context->getDocumentFrame()->getDocument()->getNameValue(), "a0d0");

    // Without a task, each call makes one with a context of its own.
    auto ordered = dataOf(composition->compose(uint64_t(0), MType::Shared(), true, nullptr));
    ASSERT_TRUE(ordered);
    // With the flag on the same two frames compose in assembly order, so a0d0 is the base.
    EXPECT_EQ(ordered->getTraceValue(), "a0d0@0;+a1d0@0;;");
    // This overload takes no type and gives one result per frame type. Both documents share a
    // type, hence one entry for two documents.
    auto perType = composition->compose(frame, true, nullptr);
    ASSERT_EQ(perType->getItemCount(), 1u);
    // A probe frame is worth 1000 times its assembly plus 100 times its document plus its index,
    // so a0d0 gives 0, a1d0 gives 1000 and their sum is 1000.
    EXPECT_EQ(dataOf(perType->getItem(0))->getValueValue(), 1000.0);
    auto document = std::dynamic_pointer_cast<ProbeDocument>(composition->getAssembly(0)->getDocument(0));
    EXPECT_GT(document->releases, 0);
    EXPECT_EQ(document->lastScale, 0.0f);

    // Documents without a compose operation contribute nothing; the task's output is left alone.
    auto bare = compositionOf({{"n"}});
    auto untouched = MOperationTask::Create();
    untouched->setContext(MOperationContext::Create());
    // An output set beforehand lets the test tell an untouched task from one whose output was
    // cleared or replaced.
    auto output = ProbeFrameData::Create();
    untouched->setOutputObject(output);
    EXPECT_EQ(bare->compose(bare->getCompositionFrame(0), MType::Shared(), true, untouched), output);
    // Missing frames yield null although the task still has an output, so a caller can tell this
    // case from that of documents with nothing to compose.
    EXPECT_FALSE(bare->compose(std::shared_ptr<MDocumentFrameVector>(), MType::Shared(), true, untouched));
}

TEST(DocumentComposition, ASnapshotComposesLikeTheOriginalAndIsApart)
{
    auto composition = makeComposition({{2, 1}, {3}});
    // The operation is added before the snapshot, so the snapshot has to hold a copy of it with
    // the amount 5.
    composition->getAssembly(0)->getDocument(0)->addOperation(ProbeAdd::Create("add", 5));
    auto snapshot = composition->createSnapshot();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->computeCompositionFrameCount(), 3u);
    auto copy = snapshot->getAssembly(0)->getDocument(0);
    auto original = composition->getAssembly(0)->getDocument(0);
    EXPECT_NE(copy, original);
    // The copies point at each other: the copied document at the copied assembly, and that at the
    // snapshot. A link left on the original tree would make the snapshot follow later edits.
    EXPECT_EQ(copy->getDocumentAssembly(), snapshot->getAssembly(0));
    EXPECT_EQ(snapshot->getAssembly(0)->getComposition(), snapshot);
    // Operations are copied too. Sharing them would let the change of the amount to 50 below show
    // up in the snapshot.
    EXPECT_NE(copy->getOperationSequence()->getOperation(0),
              original->getOperationSequence()->getOperation(0));
    // The copied sequence has to name the copied document as its item, not the original.
    EXPECT_EQ(copy->getOperationSequence()->getModelItem(), copy);
    EXPECT_TRUE(copy->getComposeOperation());
    // Editing the original after the snapshot leaves the snapshot as it was.
    std::dynamic_pointer_cast<ProbeAdd>(original->getOperationSequence()->getOperation(0))
        ->getAmount()
        ->setValue(50);
    auto amount = std::dynamic_pointer_cast<ProbeAdd>(copy->getOperationSequence()->getOperation(0))
                      ->getAmount()
                      ->getValue();
    // The original now holds 50; the copy still has the amount from the time of the snapshot.
    EXPECT_EQ(amount, 5.0);
}

// What one composed value of a frame is: every document's data after its operations, summed.
double composedValue(const MCompositionFrame::Shared& frame)
{
    // A fresh task for each call keeps results apart, so the same frame can be measured again
    // after an edit.
    auto task = OComposeCompositionFrame::createTask(frame, true, nullptr);
    (void)task->execute();
    // The output is a vector with one result per frame type. The documents measured here share one
    // type, so the first entry is the whole value.
    auto results = std::dynamic_pointer_cast<MObjectVector>(task->getOutputObject());
    auto data = results && results->getItemCount() ? dataOf(results->getItem(0)) : nullptr;
    // -1 stands for no result, since 0 is a proper value: it is what frame 0 of a0d0 gives.
    return data ? data->getValueValue() : -1;
}

TEST(CompositionFrame, ASnapshotCopiesTheFramesDocumentsAloneAndComposesAsTheFrameDid)
{
    auto composition = makeComposition({{2, 3}, {4}, {1}});
    // Global frame 3 lies past the 2 frames of a0d0, so a0d1 is shown there at 3 - 2 = 1.
    auto shown = composition->getAssembly(0)->getDocument(1);
    auto operation = ProbeAdd::Create("add", 5);
    shown->addOperation(operation);
    composition->getAssembly(1)->addOperation(ProbeAdd::Create("track", 7));
    auto frame = composition->getCompositionFrame(3);
    // Counted once the viewed frame exists, so any increase after the snapshot would come from the
    // snapshot itself.
    const uint64_t observers = shown->getOperationSequence()->getObserverCount();
    // a0d1 at 1 with its 5, a1d0 at 3 with its assembly's 7; the third assembly ends before frame 3.
    ASSERT_EQ(composedValue(frame), 101 + 5 + 1003 + 7);

    auto snapshot = frame->createSnapshot();
    ASSERT_TRUE(snapshot);
    // A snapshot does not observe the stacks, so taking one leaves the observer count of the
    // edited document alone.
    EXPECT_FALSE(snapshot->getObservesItems());
    EXPECT_EQ(shown->getOperationSequence()->getObserverCount(), observers);
    EXPECT_EQ(snapshot->getGlobalIndexValue(), 3u);
    EXPECT_EQ(frameTrail(snapshot->getDocumentFrames()), (std::vector<std::string>{"a0d1:1", "a1d0:3"}));
    auto copy = snapshot->getComposition();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, composition);
    // Every assembly under its key, each holding only the documents the frame shows.
    EXPECT_EQ(copy->getAssemblyCount(), 3u);
    EXPECT_EQ(rowNames(copy->getAssembly(0)), (std::vector<std::string>{"a0d1"}));
    EXPECT_EQ(rowNames(copy->getAssembly(1)), (std::vector<std::string>{"a1d0"}));
    // The third assembly ends before frame 3 but is still copied, with an empty row, so the keys
    // in the copy match those of the original.
    EXPECT_EQ(rowNames(copy->getAssembly(2)), (std::vector<std::string>{}));
    EXPECT_EQ(copy->getCompositionCommands()->getItemCount(), 0u);
    // Only keys 0 and 1 have a document in the copy. Because both assemblies reach frame 3, entry
    // number and key agree here, which does not hold for frames in general.
    for (uint64_t key = 0; key < 2; ++key) {
        auto document = copy->getAssembly(key)->getDocument(0);
        // The shown document is at position 1 of the first original row but at position 0 in the
        // copy, where its neighbour was left out.
        EXPECT_NE(document, composition->getAssembly(key)->getDocument(key == 0 ? 1 : 0));
        EXPECT_EQ(snapshot->getDocumentFrame(key)->getDocument(), document);
        EXPECT_EQ(document->getDocumentAssembly(), copy->getAssembly(key));
        EXPECT_EQ(document->getOperationSequence()->getModelItem(), document);
        EXPECT_EQ(copy->getAssembly(key)->getComposition(), copy);
        EXPECT_EQ(copy->getAssembly(key)->getOperationSequence()->getModelItem(), copy->getAssembly(key));
    }
    // The assembly's own operation applies to the frame as well, so it is copied along with those
    // of the document.
    EXPECT_NE(copy->getAssembly(1)->getOperationSequence()->getOperation(0),
              composition->getAssembly(1)->getOperationSequence()->getOperation(0));
    EXPECT_EQ(composedValue(snapshot), composedValue(frame));

    // The user goes on editing: the snapshot composes what the frame showed when it was taken.
    operation->getAmount()->setValue(50);
    composition->getAssembly(1)->getOperationSequence()->removeOperation(uint64_t(0));
    shown->setNameValue("renamed");
    // The live frame follows both edits: the amount is now 50 and the assembly's 7 is gone, which
    // makes 1154. The snapshot stays at 1116.
    EXPECT_EQ(composedValue(frame), 101 + 50 + 1003);
    EXPECT_EQ(composedValue(snapshot), 101 + 5 + 1003 + 7);
    // The copied document keeps the name it had at the time, so renaming the original does not
    // reach it.
    EXPECT_EQ(snapshot->getDocumentFrame(uint64_t(0))->getDocument()->getNameValue(), "a0d1");

    // A frame of no composition, and entries whose document is gone, are copied as they are.
    auto loose = MCompositionFrame::Create();
    auto entries = MDocumentFrameVector::Create();
    {
        // The document lives only in this block. A frame does not keep its document alive, so at
        // the closing brace the entry is left pointing at nothing.
        auto gone = ProbeSpecialDocument::Create("gone", 1);
        entries->addItem(gone->getFrame(0));
    }
    // Index 2 is the last of the 3 frames of a0d1, and this document is alive and belongs to an
    // assembly.
    entries->addItem(shown->getFrame(2));
    loose->setDocumentFrames(entries);
    auto looseCopy = loose->createSnapshot();
    EXPECT_FALSE(looseCopy->getComposition());
    // The entry without a document is not dropped, so the positions in the copy match those in the
    // source.
    ASSERT_EQ(looseCopy->getDocumentFrames()->getItemCount(), 2u);
    // The entry keeps its own frame class, even though its document can no longer tell which class
    // that should be.
    EXPECT_EQ(looseCopy->getDocumentFrame(uint64_t(0))->getType(), ProbeSpecialFrame::Class());
    EXPECT_FALSE(looseCopy->getDocumentFrame(uint64_t(0))->getDocument());
    auto alone = looseCopy->getDocumentFrame(uint64_t(1))->getDocument();
    ASSERT_TRUE(alone);
    EXPECT_NE(alone, shown);
    EXPECT_EQ(looseCopy->getDocumentFrame(uint64_t(1))->getIndexValue(), 2u);
    // Its assembly comes along without the other documents, and without the composition.
    ASSERT_TRUE(alone->getDocumentAssembly());
    // This copy is made after the renaming, so it carries the new name, unlike the earlier
    // snapshot. The neighbour a0d0 is not in the row.
    EXPECT_EQ(rowNames(alone->getDocumentAssembly()), (std::vector<std::string>{"renamed"}));
}

TEST(CompositionFrame, HoldsTheFramesOfItsIndexAndFindsThemByAssembly)
{
    auto composition = makeComposition({{2}, {5}, {1, 4}});
    auto frame = composition->getCompositionFrame(3);
    EXPECT_EQ(frame->getGlobalIndexValue(), 3u);
    EXPECT_EQ(frame->getComposition(), composition);
    EXPECT_FALSE(composition->getOwner());
    // The first assembly does not reach frame 3: the later entries move up.
    EXPECT_EQ(frameTrail(frame->getDocumentFrames()), (std::vector<std::string>{"a1d0:3", "a2d1:2"}));
    auto third = composition->getAssembly(2)->getDocument(1);
    // Entries are looked up by document because their number says nothing certain about the
    // assembly: here entry 1 belongs to assembly 2.
    ASSERT_TRUE(frame->getDocumentFrame(third));
    EXPECT_EQ(frame->getDocumentFrame(third)->getDocument(), third);
    // That document belongs to the composition but ends before frame 3, so it has no entry and the
    // lookup gives null.
    EXPECT_FALSE(frame->getDocumentFrame(composition->getAssembly(0)->getDocument(0)));
    // The number counts entries, not assemblies. With entries 0 and 1 present, 2 is past the end
    // even though an assembly has that key.
    EXPECT_FALSE(frame->getDocumentFrame(uint64_t(2)));
    // First and last follow the order of the entries, which is that of the assemblies' keys.
    EXPECT_EQ(frame->getFirstDocumentFrame(MDocumentFrame::Class())->getDocument()->getNameValue(), "a1d0");
    EXPECT_EQ(frame->getLastDocumentFrame(MDocumentFrame::Class())->getDocument()->getNameValue(), "a2d1");
    EXPECT_FALSE(frame->getFirstDocumentFrame(ProbeSpecialFrame::Class()));
    EXPECT_EQ(frame->getDocumentFrames(ProbeSpecialFrame::Class())->getItemCount(), 0u);

    auto beyond = composition->getCompositionFrame(100);
    // Past the end a frame still has its vector and its sequence, both empty, so it can be walked
    // without checks.
    ASSERT_TRUE(beyond->getDocumentFrames());
    EXPECT_EQ(beyond->getDocumentFrames()->getItemCount(), 0u);
    EXPECT_EQ(beyond->getOperationSequence()->getOperationCount(), 0u);
    EXPECT_EQ(beyond->computeOperationCount(), 0u);
    // A frame that was not made by a composition has no vector at all: here the getters give null,
    // in contrast to the empty results above, while the operation count is still 0.
    auto bare = MCompositionFrame::Create();
    EXPECT_FALSE(bare->getDocumentFrames(MType::Shared()));
    EXPECT_FALSE(bare->getOperationSequence());
    EXPECT_EQ(bare->computeOperationCount(), 0u);
    // There is no composition to take document frames from, so building them reports false.
    EXPECT_FALSE(bare->createDocumentFrames());
}

TEST(CompositionFrame, MovesAndRebuildsEntriesThatChangeDocument)
{
    auto composition = makeComposition({{2, 3}, {4}});
    auto frame = composition->getCompositionFrame(1);
    // The second assembly shows the same document at each index it reaches, so its entry should be
    // moved and not replaced.
    auto kept = frame->getDocumentFrame(uint64_t(1));
    // Global frame 3 lies in the second document of the first assembly: that entry is rebuilt.
    EXPECT_TRUE(frame->updateGlobalIndex(3));
    EXPECT_EQ(frameTrail(frame->getDocumentFrames()), (std::vector<std::string>{"a0d1:1", "a1d0:3"}));
    // Compared by identity: whoever holds this entry keeps seeing the current frame after the
    // move.
    EXPECT_EQ(frame->getDocumentFrame(uint64_t(1)), kept);
    // Frame 4 lies past the second assembly: its entry goes, the result is false, the index moves.
    EXPECT_FALSE(frame->updateGlobalIndex(4));
    // Global frame 4 is 4 - 2 = 2 in a0d1. The second assembly has frames 0 to 3 only.
    EXPECT_EQ(frameTrail(frame->getDocumentFrames()), (std::vector<std::string>{"a0d1:2"}));
    EXPECT_EQ(frame->getGlobalIndexValue(), 4u);

    // Back within the second assembly, it has its entry again.
    auto first = composition->getAssembly(0)->getDocument(1);
    // Local frame 0 of a0d1 is global frame 2, so the other assembly is moved to 2 as well.
    EXPECT_TRUE(frame->updateLocalIndex(0, first));
    EXPECT_EQ(frameTrail(frame->getDocumentFrames()), (std::vector<std::string>{"a0d1:0", "a1d0:2"}));
    // A document that is not part of the composition changes nothing, yet the call reports true.
    EXPECT_TRUE(frame->updateLocalIndex(0, ProbeDocument::Create("other", 1)));
    // The plain setter changes only the number. The entries stay where they were, so moving a
    // frame has to go through updateGlobalIndex or updateLocalIndex.
    frame->setGlobalIndexValue(0);
    EXPECT_EQ(frameTrail(frame->getDocumentFrames()), (std::vector<std::string>{"a0d1:0", "a1d0:2"}));
}

// A moved frame holds what a frame made at its new index holds: the entries of every assembly that reaches
// that index, in key order, whether or not the assembly reached the old one.
TEST(CompositionFrame, AMovedFrameHoldsTheAssembliesThatReachItsNewIndex)
{
    auto composition = makeComposition({{2}, {5}, {1, 4}});
    auto frame = composition->getCompositionFrame(3);
    // At index 3 the first assembly has no frame, so entry 0 belongs to the second assembly.
    auto middle = frame->getDocumentFrame(uint64_t(0));
    struct Case
    {
        uint64_t index;
        // False when an entry the frame held is lost: going from 1 to 4 drops a0d0. Going from 7
        // to 2 gives true although the first assembly has no frame there, since nothing held is
        // lost.
        bool result;
        std::vector<std::string> trail;
        // The entry of the assembly that shows the same document all along is the one viewers hold.
        bool keepsMiddle;
    };
    // The cases run in order on one frame, each starting from the index before it, so reordering
    // them changes the expected results.
    const Case cases[] = {
        {0, true, {"a0d0:0", "a1d0:0", "a2d0:0"}, true}, {1, true, {"a0d0:1", "a1d0:1", "a2d1:0"}, true},
        {4, false, {"a1d0:4", "a2d1:3"}, true},          {7, false, {}, false},
        {2, true, {"a1d0:2", "a2d1:1"}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(frame->updateGlobalIndex(c.index), c.result) << c.index;
        EXPECT_EQ(frameTrail(frame->getDocumentFrames()), c.trail) << c.index;
        // The moved frame is compared with one newly made at the same index, which catches entries
        // that are stale, missing or out of order.
        EXPECT_EQ(frameTrail(frame->getDocumentFrames()),
                  frameTrail(composition->getCompositionFrame(c.index)->getDocumentFrames()));
        // At 7 the frame holds no entries, so the one seen at 2 is newly made and need not be the
        // original object.
        if (c.keepsMiddle) {
            EXPECT_EQ(frame->getDocumentFrame(composition->getAssembly(1)->getDocument(0)), middle)
                << c.index;
        }
    }
}

TEST(CompositionFrame, ObservesTheStacksOfAViewedFrameOnly)
{
    auto composition = makeComposition({{1}});
    auto document = composition->getAssembly(0)->getDocument(0);
    auto operation = ProbeAdd::Create("a", 1);
    document->addOperation(operation);
    auto viewed = composition->getCompositionFrame(0);
    // The second argument turns observing off, for a frame that is only processed and has nobody
    // to tell about edits.
    auto processed = composition->getCompositionFrame(0, false);
    EXPECT_TRUE(viewed->getObservesItems());
    EXPECT_FALSE(processed->getObservesItems());
    // Missing transform stacks are skipped.
    EXPECT_FALSE(document->getTransformOperations());
    // Two frames exist for this document but only the viewed one registered, so the count is 1.
    EXPECT_EQ(document->getOperationSequence()->getObserverCount(), 1u);
    EXPECT_EQ(document->getOperationSequence()->getObserver(0), viewed);
    // The compose operation and the assembly's operations affect the picture as well, so the
    // viewed frame observes them too.
    EXPECT_EQ(document->getComposeOperation()->getObserverCount(), 1u);
    EXPECT_EQ(composition->getAssembly(0)->getOperationSequence()->getObserverCount(), 1u);

    // Whoever observes the viewed frame hears of an edit of the document's operations.
    auto listener = FrameListener::Create();
    // An edit travels from the amount to its operation, on to the document's sequence, then to the
    // viewed frame and from there to this listener.
    viewed->addObserver(listener);
    operation->getAmount()->setValue(3);
    EXPECT_GT(listener->changes, 0);
    // The frame passes the change on under its own name, so a listener needs to know only the
    // frame and not the stacks behind it.
    EXPECT_EQ(listener->lastSource, viewed.get());
    // A frame that is gone leaves no entry behind once another observer comes.
    viewed.reset();
    auto next = composition->getCompositionFrame(0);
    // The old frame's entry is gone and the new one registered, so the count is 1 and not 2. The
    // check comes after the new frame because that is when the dead entry has to be cleared.
    EXPECT_EQ(document->getOperationSequence()->getObserverCount(), 1u);
    EXPECT_EQ(document->getOperationSequence()->getObserver(0), next);
}

TEST(DocumentFrame, ListsTheOperationsThatApplyInOrder)
{
    auto composition = makeComposition({{1}});
    auto assembly = composition->getAssembly(0);
    auto document = assembly->getDocument(0);
    // Each stack is filled differently so the order of the list can be checked: transforms of the
    // document, its own operations, then those of the assembly.
    auto transforms = MOperationSequence::Create();
    auto transform = ProbeDouble::Create();
    transforms->addOperation(transform);
    document->setTransformOperations(transforms);
    auto own = ProbeAdd::Create("own", 1);
    document->addOperation(own);
    auto shared = ProbeAdd::Create("shared", 1);
    assembly->addOperation(shared);
    // The assembly gets transforms as well so that the count of 3 below proves they are not part
    // of a document frame's list.
    auto assemblyTransforms = MOperationSequence::Create();
    assemblyTransforms->addOperation(ProbeDouble::Create());
    assembly->setTransformOperations(assemblyTransforms);

    auto sequence = document->getFrame(0)->getOperationSequence();
    ASSERT_EQ(sequence->getOperationCount(), 3u);
    EXPECT_EQ(sequence->getOperation(0), transform);
    EXPECT_EQ(sequence->getOperation(1), own);
    EXPECT_EQ(sequence->getOperation(2), shared);
    EXPECT_EQ(sequence->getModelItem(), document);
    // Listing an operation leaves it with its original owner; were it moved to the list, the
    // document's stack would lose it.
    EXPECT_EQ(own->getOwner(), document->getOperationSequence()->getOperations());
    // The list is made on workers too, from operations that other workers run: it reads them where they
    // live, and so does the context and the task of a run.
    auto context = MOperationContext::Create(own, document->getFrame(0), nullptr, nullptr);
    // The task is not run. It and the context exist so that the loop below also shows that neither
    // took hold of the operations.
    auto task = MOperationTask::Create(sequence, MTaskController::Create(), context, nullptr, "");
    auto whole = composition->getCompositionFrame(0)->getOperationSequence();
    const std::vector<MOperation::Shared> listed{transform, own, shared};
    for (size_t i = 0; i < listed.size(); ++i) {
        EXPECT_FALSE(listed[i]->hasHolders()) << i;
        EXPECT_NE(listed[i]->getOwner(), sequence->getOperations()) << i;
    }
    EXPECT_EQ(whole->getOperationCount(), 3u);
    // The count is 2 where the list has 3: the document's transform is listed but not counted.
    EXPECT_EQ(composition->getCompositionFrame(0)->computeOperationCount(), 2u);

    auto loose = ProbeDocument::Create("loose", 1);
    loose->addOperation(ProbeAdd::Create("x", 1));
    auto looseSequence = loose->getFrame(0)->getOperationSequence();
    // Without an assembly only the document's own operation remains, and the sequence names no
    // model item.
    EXPECT_EQ(looseSequence->getOperationCount(), 1u);
    EXPECT_FALSE(looseSequence->getModelItem());
    assembly->setOperationSequence(nullptr);
    document->setOperationSequence(nullptr);
    // With both sequences set to null the list is still made, holding just the transform of the
    // document.
    EXPECT_EQ(document->getFrame(0)->getOperationSequence()->getOperationCount(), 1u);

    auto orphan = loose->getFrame(0);
    // This drops the only reference to the document. The frame survives it, and from here its
    // getters give null and its setter false.
    loose.reset();
    EXPECT_FALSE(orphan->getDocument());
    EXPECT_FALSE(orphan->getOperationSequence());
    EXPECT_FALSE(orphan->getData(1));
    EXPECT_FALSE(orphan->getDataType());
    EXPECT_FALSE(orphan->setData(nullptr));
    auto plain = MDocumentFrame::Create(MDocument::Shared());
    // A frame made without a document has nobody to notify, and that counts as success.
    EXPECT_TRUE(plain->notifyOwner());
}

// A run's list, context and task are views of what lives elsewhere: what has no owner yet becomes the
// view's, as an owning setter makes it, what is owned keeps its owner, and a view is never noted as a
// holder: not when it is given an item, nor when a tree with a history takes over what the view owned.
TEST(DocumentFrame, ARunsViewsTakeOnlyWhatLivesNowhereAndHoldNothing)
{
    struct View
    {
        const char* name;
        // Builds the view around the given operation in the way a run does, so one loop can check
        // all four kinds.
        std::function<MObject::Shared(const MOperation::Shared&)> make;
        // The container of the view that owns what has no owner.
        std::function<MObject::Shared(const MObject::Shared&)> owner;
    };
    // The context and the task own an operation directly, while the list and the context's items
    // own it through a container inside.
    const auto itself = [](const MObject::Shared& view) { return view; };
    const View views[] = {
        {"a frame's list of operations",
         [](const MOperation::Shared& operation) -> MObject::Shared {
             auto list = MOperationSequence::CreateView();
             list->addOperation(operation);
             return list;
         },
         [](const MObject::Shared& view) -> MObject::Shared {
             return MOperationSequence::Cast(view)->getOperations();
         }},
        {"a run's context",
         [](const MOperation::Shared& operation) -> MObject::Shared {
             return MOperationContext::Create(operation, nullptr, nullptr, nullptr);
         },
         itself},
        {"an item of a run's context",
         [](const MOperation::Shared& operation) -> MObject::Shared {
             auto context = MOperationContext::Create();
             context->setContextItem(0, operation);
             return context;
         },
         [](const MObject::Shared& view) -> MObject::Shared {
             return MOperationContext::Cast(view)->getContextItems();
         }},
        {"a run's task",
         [](const MOperation::Shared& operation) -> MObject::Shared {
             // One operation serves as the task's operation, input and output, so a single check
             // covers all three.
             auto task = MOperationTask::Create(operation, MTaskController::Create(), nullptr, nullptr, "");
             task->setInputObject(operation);
             task->setOutputObject(operation);
             return task;
         },
         itself},
    };
    for (const auto& view : views) {
        SCOPED_TRACE(view.name);
        auto loose = ProbeAdd::Create("loose", 1);
        auto owned = ProbeAdd::Create("owned", 1);
        // The vector becomes the owner before any view is made, which is what sets this operation
        // apart from the loose one.
        auto home = MObjectVector::Create();
        home->addItem(owned);
        // The views are kept in variables because the ownership checks need the view alive to
        // compare with.
        const auto looseView = view.make(loose);
        const auto ownedView = view.make(owned);
        EXPECT_EQ(loose->getOwner(), view.owner(looseView));
        EXPECT_EQ(owned->getOwner(), home);
        EXPECT_FALSE(loose->hasHolders() || owned->hasHolders());
        auto tree = MObjectVector::Create();
        // The history has to exist before the item is added, otherwise the takeover from the view
        // would not be recorded.
        ASSERT_TRUE(MTransactionManager::Singleton()->createTransactionStack(tree));
        tree->addItem(loose);
        EXPECT_EQ(loose->getOwner(), tree);
        EXPECT_FALSE(loose->hasHolders()) << "the view became a holder";
        // The manager is a singleton that outlives the loop, so the history of this tree is
        // cleared before the tree goes.
        EXPECT_TRUE(MTransactionManager::Singleton()->clearTransactions(tree.get()));
    }
}

TEST(ModelContainers, AreRegisteredAndTyped)
{
    // Expected value type by class name; the loop below creates each container from its name
    // alone.
    const std::vector<std::pair<std::string, MType::Shared>> containers{
        {"MDocumentVector", MDocument::Class()},
        {"MDocumentCollection", MDocument::Class()},
        {"MDocumentFrameVector", MDocumentFrame::Class()},
        {"MDocumentFrameCollection", MDocumentFrame::Class()},
        {"MDocumentAssemblyVector", MDocumentAssembly::Class()},
        {"MDocumentAssemblyCollection", MDocumentAssembly::Class()},
        {"MDocumentCompositionVector", MDocumentComposition::Class()},
        {"MDocumentCompositionCollection", MDocumentComposition::Class()},
        {"MModelVector", MModel::Class()},
        {"MModelCollection", MModel::Class()},
        {"MModelLibraryVector", MModelLibrary::Class()},
        {"MModelLibraryCollection", MModelLibrary::Class()},
        {"MClipboardItemVector", MClipboardItem::Class()},
    };
    // Registered as their package would register them.
    MDocumentVector::Class();
    MDocumentCollection::Class();
    MDocumentFrameVector::Class();
    MDocumentFrameCollection::Class();
    MDocumentAssemblyCollection::Class();
    MDocumentCompositionVector::Class();
    MDocumentCompositionCollection::Class();
    MModelVector::Class();
    MModelCollection::Class();
    MDocumentAssemblyVector::Class();
    MModelLibraryVector::Class();
    MModelLibraryCollection::Class();
    MClipboardItemVector::Class();
    for (const auto& entry : containers) {
        SCOPED_TRACE(entry.first);
        auto type = MObjectFactory::findClass(entry.first);
        ASSERT_TRUE(type);
        EXPECT_EQ(type->getAncestor(), MContainer::Class());
        // Created through the factory and used through the base interface, as code that knows only
        // a name would do it.
        auto container =
            std::dynamic_pointer_cast<MContainer>(MObjectFactory::Singleton()->createObject(entry.first));
        ASSERT_TRUE(container);
        EXPECT_TRUE(container->isShared());
        EXPECT_EQ(container->getValueType(), entry.second);
        EXPECT_EQ(container->count(), 0u);
        EXPECT_EQ(container->getType(), type);
        // Only the projects' collection is keyed by text.
        EXPECT_EQ(container->getKeyType(),
                  entry.first == "MModelCollection" ? MString::Class() : MIndex::Class());
    }
    // A wrong-typed object is refused through the generic interface.
    auto documents = MDocumentVector::Create();
    // "0" is a valid key for an empty vector, being just past its end, so the refusal is due to
    // the type of the object alone.
    EXPECT_FALSE(documents->set("0", MModel::Create()));
    EXPECT_EQ(documents->count(), 0u);
    auto collection = MDocumentCollection::Create();
    // The text is read as a number, so the document filed under "07" is found under "7".
    EXPECT_TRUE(collection->set("07", ProbeDocument::Create("d", 1)));
    EXPECT_TRUE(collection->get("7"));

    // A vector reads a text key as a position, within the vector or just past its end (a key from a file
    // never grows it further); items are read back as themselves.
    auto libraries = MModelLibraryVector::Create();
    auto library = MModelLibrary::Create();
    // Position 2 lies beyond the end of an empty vector, so the call is refused. The same call
    // succeeds below once two entries exist.
    EXPECT_FALSE(libraries->set("2", library));
    ASSERT_TRUE(libraries->add(MModelLibrary::Create()));
    // A null entry takes up a position, which brings the size to 2 and makes "2" the position just
    // past the end.
    ASSERT_TRUE(libraries->add(nullptr));
    ASSERT_TRUE(libraries->set("2", library));
    EXPECT_EQ(libraries->count(), 3u);
    EXPECT_EQ(libraries->get(uint64_t(2)), library);
    EXPECT_EQ(libraries->get("2"), library);
    // An empty entry and a position past the end both read as null; only the count tells them
    // apart.
    EXPECT_FALSE(libraries->get(uint64_t(1)));
    EXPECT_FALSE(libraries->get(uint64_t(3)));

    // Text keys: the projects' collection keeps letter case; the numbered ones read "07" as 7 and refuse
    // a text that is no number rather than filing it under 0.
    auto models = MModelCollection::Create();
    auto upper = MModel::Create();
    auto lower = MModel::Create();
    ASSERT_TRUE(models->set("Trip", upper));
    ASSERT_TRUE(models->set("trip", lower));
    // The two keys differ in one letter's case and are kept as two entries.
    EXPECT_EQ(models->count(), 2u);
    EXPECT_EQ(models->get("Trip"), upper);
    auto keyed = MModelLibraryCollection::Create();
    ASSERT_TRUE(keyed->set("07", library));
    EXPECT_EQ(keyed->get("7"), library);
    EXPECT_FALSE(keyed->set("seven", MModelLibrary::Create()));
    // An empty result under "0" shows that the refused text was not filed under the number 0.
    EXPECT_FALSE(keyed->get("0"));
    EXPECT_EQ(keyed->count(), 1u);
    EXPECT_EQ(MClipboardItemVector::Create()->count(), 0u);
}

TEST(DocumentComposition, ARoundTripThroughTheTextFormatKeepsTheTree)
{
    auto composition = makeComposition({{2, 3}, {1}});
    composition->getAssembly(0)->getDocument(1)->addOperation(ProbeAdd::Create("kept", 4));
    composition->getAssembly(1)->addOperation(ProbeAdd::Create("track", 2));
    // Operations sit on a document and on an assembly, so the text has to carry both levels.
    const std::string text = SerializerTestTypes::writeText(composition);
    auto read = SerializerTestTypes::readText(text);
    ASSERT_TRUE(read.ok) << read.error;
    auto back = std::dynamic_pointer_cast<MDocumentComposition>(read.object);
    ASSERT_TRUE(back);
    // Comparing the canonical text of both trees covers every field that is written, not only
    // those picked out below.
    EXPECT_EQ(SerializerTestTypes::canonicalText(back), SerializerTestTypes::canonicalText(composition));
    EXPECT_EQ(back->computeCompositionFrameCount(), 5u);
    auto document = back->getAssembly(0)->getDocument(1);
    // The links from child to parent have to be in place again after reading, as later lookups and
    // composing go through them.
    EXPECT_EQ(document->getDocumentAssembly(), back->getAssembly(0));
    EXPECT_EQ(back->getAssembly(0)->getComposition(), back);
    auto result = dataOf(back->compose(uint64_t(3), MType::Shared(), true, nullptr));
    ASSERT_TRUE(result);
    // Frame 3 is 3 - 2 = 1 in a0d1, and the second assembly has a single frame, so one document
    // alone is in the trace.
    EXPECT_EQ(result->getTraceValue(), "a0d1@1;");
}

TEST(DocumentComposition, APlainFrameCompositionReadFromAFileFailsTheCompose)
{
    auto composition = makeComposition({{1}});
    // Set explicitly so that the written text holds the class name that is replaced below.
    composition->getAssembly(0)->getDocument(0)->setComposeOperation(ProbeCompose::Create());
    std::string text = SerializerTestTypes::writeText(composition);
    // A file that names the plain class as the document's compose operation.
    const std::string own = "ProbeCompose";
    // The new name does not contain the old one, so continuing the search at the same place moves
    // on and the loop ends.
    for (auto at = text.find(own); at != std::string::npos; at = text.find(own, at))
        text.replace(at, own.size(), "OComposeDocumentFrame");
    auto read = SerializerTestTypes::readText(text);
    // Reading succeeds, because the class named is a known one. The failure shows only when the
    // frame is composed.
    ASSERT_TRUE(read.ok) << read.error;
    auto back = std::dynamic_pointer_cast<MDocumentComposition>(read.object);
    ASSERT_TRUE(back);
    auto frame = back->getCompositionFrame(0);
    auto task = OComposeCompositionFrame::createTask(frame, false, nullptr);
    // Executing reports true even though composing failed, so the error count is what tells a
    // caller about it.
    EXPECT_TRUE(task->execute());
    EXPECT_GE(task->getErrorCount(), 1u);
    // A task of the test's own gives access to the errors after a direct compose; a null task
    // would leave nothing to inspect.
    auto direct = MOperationTask::Create();
    direct->setContext(MOperationContext::Create());
    EXPECT_FALSE(back->compose(frame, MType::Shared(), true, direct));
    EXPECT_EQ(direct->getErrorCount(), 1u);
}

TEST(DocumentComposition, ANewAssemblyNeverReplacesOneFiledUnderTheLargestKey)
{
    auto composition = MDocumentComposition::Create();
    auto last = ProbeAssembly::Create();
    // One past this key would wrap round to 0, so the usual rule for a new key has no number left
    // here.
    ASSERT_TRUE(composition->setAssembly(UINT64_MAX, last));
    auto added = composition->addAssembly("ProbeAssembly");
    ASSERT_TRUE(added);
    // The new assembly is filed under 0, which is free, and the one stored first keeps its key.
    EXPECT_EQ(added->getIndexValue(), 0u);
    EXPECT_EQ(composition->getAssembly(UINT64_MAX), last);
    EXPECT_EQ(composition->getAssemblyCount(), 2u);
    // Keys far apart: the walks visit both, and a row keeps what fits.
    last->addDocument(ProbeDocument::Create("far", 3));
    // The length comes from the far assembly, so the walk has to go by the keys present; counting
    // up to this key would not end in reasonable time.
    EXPECT_EQ(composition->computeCompositionFrameCount(), 3u);
    EXPECT_EQ(composition->getDocuments(0)->getItemCount(), 1u);
}
