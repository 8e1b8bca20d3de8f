/*
 * Exercises model items, documents, assemblies, groups and contexts through their public calls,
 * mostly with the small probe types that ModelProbes.h supplies. The helpers below build an
 * assembly from a list of names and read the names back, so that a test can compare a whole list
 * at once. Ownership runs from an assembly through its document list to a document and on to its
 * operations, and change notices climb the same path in the other direction. The tests build their
 * own objects, but the transaction manager and the registered classes are shared by the whole
 * process.
 */
#include "ModelProbes.h"

#include "Model/MModel.h"
#include "Model/MModelContext.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MTransactionManager.h"

#include <gtest/gtest.h>

using namespace ModelProbes;
using namespace NReflection;

namespace {

// Counts what reaches it as an observer.
class DocumentWatcher : public MCompound
{
    ZAVREK_CLASS(DocumentWatcher, MCompound, ZAVREK_NO_FIELDS)

public:
    // Raw pointers, kept for comparing identity and never dereferenced. Entries stand in order of
    // arrival, so back() is the latest notice.
    std::vector<MObject*> sources;
    bool handleChange(const MObject::Shared& source, const MObject::Shared&, const std::string&,
                      const MObject::Shared&) override
    {
        sources.push_back(source.get());
        return true;
    }
    // Inserts go into the same list as changes, so a test can tell who reported but not which kind
    // of notice it was.
    bool handleInsert(const MObject::Shared& source, const MObject::Shared&, uint64_t, const std::string&,
                      const MObject::Shared&) override
    {
        sources.push_back(source.get());
        return true;
    }
};

ZAVREK_DEFINE_CLASS(DocumentWatcher, "MCompound", ZAVREK_NO_FIELDS)

// An operation with a sequence of sub-operations of its own.
class NestingOperation : public MOperation
{
    ZAVREK_CLASS(NestingOperation, MOperation, ZAVREK_NO_FIELDS)

public:
    // The base part is set up first, then s1 and s2 are put in place, so a fresh instance already
    // has a sub-sequence before it joins a model item. That lets the test check links that can be
    // settled only later.
    bool initialize() override
    {
        MOperation::initialize();
        auto sub = MOperationSequence::Create();
        sub->addOperation(ProbeAdd::Create("s1", 1));
        sub->addOperation(ProbeAdd::Create("s2", 1));
        setSubOperations(sub);
        return true;
    }
};

ZAVREK_DEFINE_CLASS(NestingOperation, "MOperation", ZAVREK_NO_FIELDS)

std::vector<std::string> assemblyDocumentNames(const MDocumentAssembly::Shared& assembly)
{
    std::vector<std::string> names;
    // The returned pointer is used unchecked, so the helper needs a list without empty entries. An
    // assembly keeps to that; a group does not.
    for (uint64_t i = 0; i < assembly->getDocumentCount(); ++i)
        names.push_back(assembly->getDocument(i)->getNameValue());
    return names;
}

// Gives the same frame count to every document: two names with frames = 3 make 6 global frames.
// Repeated names are kept as separate documents, which the naming test relies on.
MDocumentAssembly::Shared assemblyOf(const std::vector<std::string>& names, uint64_t frames = 1)
{
    auto assembly = ProbeAssembly::Create();
    for (const auto& name : names)
        assembly->addDocument(ProbeDocument::Create(name, frames));
    return assembly;
}

} // namespace

TEST(ModelItem, HoldsItsStacksAndCountsItsOperations)
{
    auto item = MModelItem::Create();
    auto sequence = item->getOperationSequence();
    ASSERT_TRUE(sequence);
    EXPECT_EQ(sequence->getModelItem(), item);
    // The operation sequence exists from creation, while the transform and compose slots start
    // unset, so callers must check those two before use.
    EXPECT_FALSE(item->getTransformOperations());
    EXPECT_FALSE(item->getComposeOperation());
    EXPECT_EQ(item->computeOperationCount(), 0u);
    EXPECT_FALSE(item->addOperation(nullptr));

    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(item->addOperation(ProbeAdd::Create("a" + std::to_string(i), 1)));
    auto nesting = NestingOperation::Create();
    ASSERT_TRUE(item->addOperation(nesting));
    // Index 3, because the three adds above took 0 to 2.
    EXPECT_EQ(sequence->getOperation(3), nesting);
    EXPECT_EQ(nesting->getOperationSequence(), sequence);
    // The sub-sequence was built before its operation had an item, so the answer has to come
    // through the operation rather than from the time of building.
    EXPECT_EQ(nesting->getSubOperations()->getModelItem(), item);
    EXPECT_EQ(nesting->getModelItem(), item);
    EXPECT_EQ(nesting->getModel(), nullptr);
    auto model = MModel::Create();
    // The model is set after the operations were added, and they must still report it: an
    // operation's model follows its item and is not fixed when it is added.
    item->setModel(model);
    EXPECT_EQ(nesting->getModel(), model);
    EXPECT_EQ(sequence->getModel(), model);
    // Sub-operations are not counted; transforms are.
    EXPECT_EQ(item->computeOperationCount(), 4u);
    auto transforms = MOperationSequence::Create();
    transforms->addOperation(ProbeDouble::Create());
    item->setTransformOperations(transforms);
    // Three adds, the nesting operation and one transform make 5; counting s1 and s2 as well would
    // give 7.
    EXPECT_EQ(item->computeOperationCount(), 5u);

    EXPECT_TRUE(item->acceptsOperation(ProbeAdd::Create()));
    EXPECT_TRUE(item->acceptsOperationType(ProbeAdd::Class()));
    EXPECT_FALSE(item->acceptsOperationType(nullptr));
    // Taking the sequence away makes the item refuse the very type it accepted just before, and
    // addOperation answers false instead of failing on the missing sequence.
    item->setOperationSequence(nullptr);
    EXPECT_FALSE(item->acceptsOperation(ProbeAdd::Create()));
    EXPECT_FALSE(item->acceptsOperationType(ProbeAdd::Class()));
    EXPECT_FALSE(item->addOperation(ProbeAdd::Create()));

    item->setNameValue("Layer");
    EXPECT_EQ(item->getTrail(), "Layer");
    EXPECT_FALSE(item->getContent());
}

TEST(ModelItem, TheModelLinkIsWeakAndTheTypeIsRegistered)
{
    auto item = MModelItem::Create();
    {
        auto model = MModel::Create();
        item->setModel(model);
        EXPECT_EQ(item->getModel(), model);
        EXPECT_FALSE(model->getOwner());
    }
    // The block held the last strong reference to the model, so the item must now answer null. A
    // strong link would keep the model alive here.
    EXPECT_FALSE(item->getModel());
    auto type = MObjectFactory::findClass("MModelItem");
    ASSERT_TRUE(type);
    EXPECT_TRUE(type->isTranslatable());
    // The weak link also shows in the class definition, where the field is marked as a reference.
    EXPECT_TRUE(type->getFieldDef("Model")->getIsReferenceValue());
    EXPECT_EQ(type->getFieldDef("ComposeOperation")->getFieldType(), OComposeDocumentFrame::Class());
}

TEST(Document, AnswersTheBaseFrameInterface)
{
    auto document = MDocument::Create();
    EXPECT_EQ(document->getFrameCount(), 0u);
    EXPECT_FALSE(document->hasFrame(0));
    EXPECT_FALSE(document->getFrameData(0, 1));
    EXPECT_FALSE(document->setFrameData(0, ProbeFrameData::Create()));
    EXPECT_EQ(document->getFrameDataType(), MObject::Class());
    EXPECT_EQ(document->getCurrentFrameValue(), 0u);
    EXPECT_EQ(document->getBeginValue(), 0u);
    EXPECT_EQ(document->getEndValue(), 0u);
    // The current frame is stored as given and not clamped: 99 stays 99 in a document with no
    // frames.
    document->setCurrentFrameValue(99);
    EXPECT_EQ(document->getCurrentFrameValue(), 99u);
    ASSERT_TRUE(document->getDocumentItems());
    EXPECT_EQ(document->getDocumentItems()->getItemCount(), 0u);

    // getFrame builds a frame object for any index asked here, even 7 where hasFrame(0) is false.
    // Getting a frame is therefore no proof that it exists.
    auto frame = document->getFrame(7);
    EXPECT_EQ(frame->getDocument(), document);
    EXPECT_EQ(frame->getIndexValue(), 7u);
    EXPECT_FALSE(frame->notifyOwner());
    EXPECT_FALSE(frame->notifyObservers());
}

TEST(Document, KeepsAnIdentityOfItsOwnAndItsTypeTests)
{
    auto first = MDocument::Create();
    auto second = MDocument::Create();
    ASSERT_TRUE(first->getUUID() && second->getUUID());
    EXPECT_NE(first->getUUID()->getValue(), MUUID::nil());
    EXPECT_NE(first->getUUID()->getValue(), second->getUUID()->getValue());
    const auto identity = first->getUUID()->getValue();
    // A second initialize must leave the identity alone, or whatever refers to the document by its
    // UUID would lose it.
    first->initialize();
    EXPECT_EQ(first->getUUID()->getValue(), identity);

    auto special = ProbeSpecialDocument::Create("s", 1);
    // The receiver decides, so acceptance is not symmetric: the special document refuses the plain
    // type, while the plain one below takes the special type.
    EXPECT_TRUE(special->acceptsDocumentType(ProbeSpecialDocument::Class()));
    EXPECT_FALSE(special->acceptsDocumentType(ProbeDocument::Class()));
    EXPECT_FALSE(special->acceptsDocumentType(nullptr));
    auto plain = ProbeDocument::Create("p", 1);
    EXPECT_TRUE(plain->acceptsDocumentType(ProbeSpecialDocument::Class()));
}

TEST(Document, TellsItsObserversOfChangesBelowItAndItsTrail)
{
    auto assembly = assemblyOf({"B"});
    assembly->setNameValue("A");
    auto document = assembly->getDocument(0);
    // The trail runs from the outermost name inwards.
    EXPECT_EQ(document->getTrail(), "A | B");
    auto loose = ProbeDocument::Create("Loose", 1);
    EXPECT_EQ(loose->getTrail(), "Loose");

    auto documentWatcher = DocumentWatcher::Create();
    auto assemblyWatcher = DocumentWatcher::Create();
    // Both watchers are attached before the operation is added, so they can see the insert as well
    // as the later change of its amount.
    document->addObserver(documentWatcher);
    assembly->addObserver(assemblyWatcher);
    auto operation = ProbeAdd::Create("op", 1);
    document->addOperation(operation);
    operation->getAmount()->setValue(5);
    // The document reports as the source, and the change travels on to its assembly.
    ASSERT_FALSE(documentWatcher->sources.empty());
    for (auto* source : documentWatcher->sources)
        EXPECT_EQ(source, document.get());
    ASSERT_FALSE(assemblyWatcher->sources.empty());
    // Just the last entry is checked: the assembly must end up reporting as the source itself,
    // whatever arrived before.
    EXPECT_EQ(assemblyWatcher->sources.back(), assembly.get());
}

TEST(DocumentAssembly, TakesDocumentsAndNumbersTheirFrames)
{
    auto model = MModel::Create();
    auto assembly = ProbeAssembly::Create();
    assembly->setModel(model);
    auto a = ProbeDocument::Create("a", 3);
    auto b = ProbeDocument::Create("b", 0);
    auto c = ProbeDocument::Create("c", 5);
    for (const auto& document : {a, b, c})
        ASSERT_TRUE(assembly->addDocument(document));
    EXPECT_EQ(a->getDocumentAssembly(), assembly);
    EXPECT_EQ(a->getModel(), model);
    // The direct owner is the assembly's list, not the assembly; getDocumentAssembly is the call
    // that gives the assembly.
    EXPECT_EQ(a->getOwner(), assembly->getDocuments());
    EXPECT_EQ(assembly->computeDocumentFrameCount(), 8u);

    uint64_t frame = 77;
    // With 3, 0 and 5 frames, a covers global frames 0 to 2 and c covers 3 to 7. The empty b
    // covers none, so it shares its first index, 3, with c.
    const std::vector<std::pair<MDocument::Shared, uint64_t>> firsts{{a, 0}, {b, 3}, {c, 3}};
    for (const auto& entry : firsts) {
        ASSERT_TRUE(assembly->findDocumentFirstGlobalIndex(entry.first, frame));
        EXPECT_EQ(frame, entry.second);
    }
    // The current frame counts from the document's own start: c begins at 3, and 3 + 2 gives 5.
    c->setCurrentFrameValue(2);
    ASSERT_TRUE(assembly->findDocumentCurrentGlobalIndex(c, frame));
    EXPECT_EQ(frame, 5u);
    // Reset to a value no lookup here would give, to show that a failed search leaves the output
    // untouched.
    frame = 77;
    EXPECT_FALSE(assembly->findDocumentFirstGlobalIndex(ProbeDocument::Create("x", 1), frame));
    EXPECT_FALSE(assembly->findDocumentCurrentGlobalIndex(ProbeDocument::Create("x", 1), frame));
    EXPECT_EQ(frame, 77u);
    EXPECT_EQ(ProbeAssembly::Create()->computeDocumentFrameCount(), 0u);

    EXPECT_EQ(assembly->findDocumentIndex(c), 2);
    EXPECT_EQ(assembly->findDocumentIndex(ProbeDocument::Create("x", 1)), -1);
    // Index 3 is one past the last of three documents.
    EXPECT_FALSE(assembly->removeDocument(uint64_t(3)));
    EXPECT_FALSE(assembly->addDocument(MDocument::Shared()));
}

TEST(DocumentAssembly, MovesInsertsAndRemovesWithoutEmptyEntries)
{
    auto assembly = assemblyOf({"a", "b", "c"});
    auto a = assembly->getDocument(0);
    // The target position counts after the document is taken out: a leaves b, c, and position 2 is
    // then the end.
    ASSERT_TRUE(assembly->moveDocument(a, 2));
    EXPECT_EQ(assemblyDocumentNames(assembly), (std::vector<std::string>{"b", "c", "a"}));
    // Positions past the end append: the list never gets an empty entry.
    ASSERT_TRUE(assembly->insertDocument(10, ProbeDocument::Create("d", 1)));
    // The insert at 10 gave b, c, a, d; moving a past the end puts it behind d.
    ASSERT_TRUE(assembly->moveDocument(a, 99));
    EXPECT_EQ(assemblyDocumentNames(assembly), (std::vector<std::string>{"b", "c", "d", "a"}));
    EXPECT_FALSE(assembly->insertDocument(0, nullptr));
    EXPECT_FALSE(assembly->moveDocument(nullptr, 0));
    // A document from elsewhere is inserted all the same.
    ASSERT_TRUE(assembly->moveDocument(ProbeDocument::Create("e", 1), 0));
    EXPECT_EQ(assemblyDocumentNames(assembly), (std::vector<std::string>{"e", "b", "c", "d", "a"}));
    ASSERT_TRUE(assembly->removeDocument(a));
    EXPECT_FALSE(assembly->removeDocument(a));
    // Removal leaves the link to the assembly in place, so getDocumentAssembly does not prove
    // membership; findDocumentIndex does.
    EXPECT_EQ(a->getDocumentAssembly(), assembly);
    for (const auto& document : assembly->getDocuments()->getItems())
        EXPECT_TRUE(document);
}

TEST(DocumentAssembly, ARefusedDocumentStaysWithItsOwner)
{
    auto special = ProbeSpecialAssembly::Create();
    auto other = assemblyOf({"plain"});
    auto plain = other->getDocument(0);
    // Turned off as a marker: a refusal must leave it off, while being taken in turns notification
    // on again, as checked further down.
    plain->setNotifyAll(false);
    EXPECT_FALSE(special->addDocument(plain));
    EXPECT_EQ(plain->getOwner(), other->getDocuments());
    EXPECT_EQ(plain->getDocumentAssembly(), other);
    EXPECT_FALSE(plain->notifyOwner());
    // Adding by type name gives null both for a type the assembly refuses and for an unknown name,
    // and neither attempt leaves an entry behind.
    EXPECT_FALSE(special->addDocument("ProbeDocument"));
    EXPECT_FALSE(special->addDocument("NoSuchDocumentType"));
    EXPECT_EQ(special->getDocumentCount(), 0u);

    // insertDocument takes any type; a taken document is detached from its old owner first.
    ASSERT_TRUE(special->insertDocument(0, plain));
    EXPECT_EQ(plain->getOwner(), special->getDocuments());
    EXPECT_EQ(plain->getDocumentAssembly(), special);
    EXPECT_TRUE(plain->notifyOwner() && plain->notifyObservers());
    auto made = special->addDocument("ProbeSpecialDocument");
    ASSERT_TRUE(made);
    EXPECT_EQ(special->getDocument(1), made);

    EXPECT_TRUE(special->acceptsDocumentType(ProbeSpecialDocument::Class()));
    EXPECT_FALSE(special->acceptsDocumentType(ProbeDocument::Class()));
    EXPECT_TRUE(other->acceptsDocumentType(ProbeSpecialDocument::Class()));
    EXPECT_FALSE(other->acceptsDocumentType(nullptr));
    // Acceptance goes by type and not by ownership: plain belongs to the special assembly by now.
    EXPECT_TRUE(other->acceptsDocument(plain));
    EXPECT_FALSE(other->acceptsDocument(nullptr));
}

TEST(DocumentAssembly, NamesSameNamedDocumentsApart)
{
    auto assembly = assemblyOf({"A", "B", "A", "A", "a"});
    std::vector<std::string> unique;
    for (uint64_t i = 0; i < assembly->getDocumentCount(); ++i)
        unique.push_back(assembly->getUniqueDocumentName(assembly->getDocument(i)));
    // A suffix appears where a name occurs more than once, numbered from 1 in list order. Names
    // compare by case, so "a" stays apart from "A".
    EXPECT_EQ(unique, (std::vector<std::string>{"A#1", "B", "A#2", "A#3", "a"}));
    // A document outside the list gets the first number, the same text the first member has, so
    // the result is unique among members only.
    EXPECT_EQ(assembly->getUniqueDocumentName(ProbeDocument::Create("A", 1)), "A#1");
    EXPECT_EQ(assembly->getUniqueDocumentName(ProbeDocument::Create("B", 1)), "B");
    EXPECT_EQ(assemblyOf({"A"})->getUniqueDocumentName(ProbeDocument::Create("A", 1)), "A");
    EXPECT_TRUE(assembly->hasDocumentName("a"));
    EXPECT_FALSE(assembly->hasDocumentName("b"));
}

TEST(DocumentAssembly, BaseFrameLookupsAnswerNothing)
{
    auto assembly = MDocumentAssembly::Create();
    // The document has 4 frames, so the empty answers below come from the base class and not from
    // a lack of frames.
    assembly->addDocument(ProbeDocument::Create("a", 4));
    EXPECT_FALSE(assembly->getDocumentFrame(0));
    EXPECT_FALSE(assembly->getDocumentFrameData(0, 1));
    EXPECT_FALSE(assembly->setDocumentFrameData(0, ProbeFrameData::Create()));
    EXPECT_EQ(assembly->getDocumentFrameIndex(0), -1);
    EXPECT_EQ(assembly->getDocumentOrder(assembly->getDocument(0)), 0u);
    EXPECT_FALSE(assembly->getDocumentType());
    auto type = MDocumentAssembly::Class();
    EXPECT_EQ(type->findDecoration(Attribute::InfoLabel)->toString(), "Assembly");
    EXPECT_EQ(type->findDecoration(Attribute::UIIcon)->toString(), "/icons/disk-black.png");
    EXPECT_EQ(type->getFieldDef("Documents")->findDecoration(Attribute::ConstraintAccepts)->toString(),
              "MDocument");

    auto probe = assemblyOf({"a", "b"}, 3);
    // With 3 frames per document, global frame 4 is 4 - 3 = 1 within b, hence "b@1;".
    auto data = dataOf(probe->getDocumentFrameData(4, 0.5f));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->getTraceValue(), "b@1;");
}

TEST(DocumentAssembly, AnUndoneAddPutsTheListBack)
{
    auto manager = MTransactionManager::Singleton();
    auto assembly = assemblyOf({"a"});
    assembly->setIsRootOwner(true);
    ASSERT_TRUE(manager->beginTransaction(assembly, 1));
    // The add must fall between begin and end to be recorded under the assembly, which was made a
    // root owner first.
    ASSERT_TRUE(assembly->addDocument(ProbeDocument::Create("b", 1)));
    ASSERT_TRUE(manager->endTransaction(assembly, 1));
    EXPECT_EQ(assembly->getDocumentCount(), 2u);
    ASSERT_TRUE(manager->rollbackTransaction(assembly));
    EXPECT_EQ(assemblyDocumentNames(assembly), (std::vector<std::string>{"a"}));
    // After a rollback, commitTransaction applies the undone step again, so b returns.
    ASSERT_TRUE(manager->commitTransaction(assembly));
    EXPECT_EQ(assemblyDocumentNames(assembly), (std::vector<std::string>{"a", "b"}));
    // The manager is a singleton, so history left here would outlast the test and its assembly.
    manager->clearTransactions(assembly.get());
}

TEST(DocumentGroup, IsAPlainList)
{
    auto group = MDocumentGroup::Create();
    auto document = ProbeDocument::Create("a", 1);
    // Setting past the end grows the list: index 4 in an empty group makes 5 entries, with 0 to 3
    // empty. Readers of a group must expect null.
    ASSERT_TRUE(group->setDocument(4, document));
    EXPECT_EQ(group->getDocumentCount(), 5u);
    EXPECT_FALSE(group->getDocument(0));
    EXPECT_TRUE(group->hasDocument(document));
    EXPECT_TRUE(group->hasDocument(uint64_t(4)));
    EXPECT_FALSE(group->hasDocument(uint64_t(5)));
    // Unlike an assembly, a group does not make itself the document's assembly.
    EXPECT_FALSE(document->getDocumentAssembly());
    EXPECT_TRUE(group->acceptsDocument(nullptr));
    ASSERT_TRUE(group->addDocument(document));
    ASSERT_TRUE(group->removeDocument(document));
    // The document was given twice, yet one remove brings the count to 4, below the 5 that
    // setDocument made.
    EXPECT_EQ(group->getDocumentCount(), 4u);
    EXPECT_FALSE(group->removeDocument(uint64_t(4)));
    // A group without a list counts as empty and refuses additions.
    group->setDocuments(nullptr);
    EXPECT_FALSE(group->addDocument(document));
    EXPECT_EQ(group->getDocumentCount(), 0u);
}

TEST(Context, FindsItemsByCommandAndRecursively)
{
    auto context = MContext::Create();
    auto command = MObjectFactory::createClass("DocumentProbeCommand", "MRunnable", nullptr);
    auto documentType = ProbeDocument::Class();
    // This changes the class object that all ProbeDocument instances share, so the association
    // stays after the test.
    documentType->addAssociate(command);
    auto document = ProbeDocument::Create("d", 1);
    auto assembly = assemblyOf({"inner"});
    context->addContextItem(document);
    context->addContextItem(MModelItem::Create());
    // The model item was added last but its class lacks the command, so the search passes over it
    // to the document.
    EXPECT_EQ(context->getLastContextItemWithCommand(command), document);
    EXPECT_FALSE(context->getLastContextItemWithCommand(nullptr));
    EXPECT_FALSE(context->findContextItemRec(MDocumentGroup::Class()));

    // The assembly owns its document list, so the walk goes into it.
    auto holder = MContext::Create();
    holder->addContextItem(assembly);
    // The wanted class is the base, and a ProbeDocument matches it, so derived types are found
    // too.
    EXPECT_EQ(holder->findContextItemRec(MDocument::Class()), assembly->getDocument(0));
    holder->addContextItem(document);
    auto found = holder->findContextItemsRec(MDocument::Class());
    ASSERT_EQ(found->getItemCount(), 2u);
    // Results follow the order of the context's items: the assembly's inner document comes first,
    // the one added later second.
    EXPECT_EQ(found->getItem(1), document);
}

TEST(ModelContext, KnowsItsModelWeakly)
{
    auto model = MModel::Create();
    auto context = MModelContext::Create(model);
    EXPECT_EQ(context->getModel(), model);
    // Handing the model to a context does not give it an owner.
    EXPECT_FALSE(model->getOwner());
    EXPECT_FALSE(context->isTransactionable());
    EXPECT_EQ(MModelContext::Class()->getAncestor(), MContext::Class());
}
