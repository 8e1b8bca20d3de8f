/*
 * Compares what the core types register with a table of expected fields, then checks what a copy
 * of some of these objects shares with its source. The first test finds each row's type and base
 * by name in the object factory, subtracts the base's field names from the type's and expects
 * exactly the row's names to remain. The second test leaves the table alone: it copy-constructs
 * objects and compares the pointers that source and copy hand out. Both run in one fixture whose
 * suite setup defines the types in the factory singleton, which has to happen before a lookup by
 * name.
 */
#include "Command/COperationCommands.h"
#include "Model/MDocumentAssembly.h"
#include "Model/MDocumentComposition.h"
#include "Process/MDirectoryParameter.h"
#include "Process/MFileParameter.h"
#include "Process/MOperation.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationData.h"
#include "Process/MOperationSequence.h"
#include "Reflection/MField.h"
#include "Reflection/MFieldCollection.h"
#include "Reflection/MFloat.h"
#include "Reflection/MIndex.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MStringList.h"
#include "Reflection/MType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// One row of expectations. The test subtracts all field names of `base` from those of `type`, so a
// row lists just the difference; a field that the type declares again under an inherited name
// would not show up in it.
struct RecordRow
{
    // Both names are looked up as strings at run time, so a misspelt or unknown one shows as a
    // failed assertion in the test and not as a compile error.
    const char* type;
    const char* base; // the type whose fields the record extends
    // The registered fields the type adds; a leading "~" marks a weak reference.
    std::vector<std::string> fields;
    // Members the record keeps that are no registered fields.
    std::vector<std::string> unregistered;
};

// Where the data of the core classes lives: what each type registers beyond the type it extends.
const std::vector<RecordRow> coreRecordRows = {
    {"MRunnable", "MEntity", {"~Target", "Enabled", "Locked", "IsExpanded"}, {"Parameters"}},
    {"MCommand", "MRunnable", {}, {"IsConfirmed"}},
    {"MModelCommand", "MCommand", {"~Model"}, {}},
    {"MModelItem", "MEntity", {"~Model", "OperationSequence", "TransformOperations", "ComposeOperation"}, {}},
    {"MProcess",
     "MCompound",
     {},
     {"ProcessId", "ProcessPriority", "IsManaged", "Controller", "ProcessThread", "ProgressIndicator",
      "Context", "InputObject", "OutputObject"}},
    {"MOperation", "MRunnable", {"~OperationSequence", "SubOperations"}, {}},
    {"OComposeDocumentFrame", "MOperation", {}, {}},
    {"MCompositionOperation", "MOperation", {}, {}},
    {"MTransformOperation", "MOperation", {}, {}},
    {"MOperationSequence", "MRunnable", {"~ModelItem", "Operations"}, {}},
    {"MOperationData", "MCompound", {"~OperationContext"}, {}},
    {"MCurve", "MCompound", {"Name", "IsEnabled", "Color"}, {}},
    {"MParameter", "MEntity", {"IsEnabled", "DataObject"}, {}},
    {"MGroupParameter", "MParameter", {"IsExpanded"}, {}},
    {"MBooleanParameter", "MParameter", {"Default", "Text"}, {}},
    {"MButtonParameter", "MParameter", {"Default", "Text"}, {}},
    {"MIntegerParameter", "MParameter", {"Default", "Minimum", "Maximum", "Increment"}, {}},
    {"MLongParameter", "MParameter", {"Default", "Minimum", "Maximum", "Increment"}, {}},
    {"MFloatParameter",
     "MParameter",
     {"Default", "Minimum", "Maximum", "Increment", "Decimals", "IsPercentile"},
     {}},
    {"MDoubleParameter",
     "MParameter",
     {"Default", "Minimum", "Maximum", "Increment", "Decimals", "IsPercentile"},
     {}},
    {"MStringParameter", "MParameter", {"Default"}, {}},
    {"MLabelParameter", "MParameter", {"Default"}, {}},
    {"MTextParameter", "MParameter", {"Default"}, {}},
    {"MFileParameter", "MParameter", {"Default", "FileFilters", "RequestFileOpen", "IsOutputFile"}, {}},
    {"MDirectoryParameter", "MParameter", {"Default", "RequestDirOpen"}, {}},
    {"MPositionParameter",
     "MParameter",
     {"Default", "Boundaries", "AbsoluteIncrement", "Ratio", "IsRatio", "UseRatio", "PercentileBoundaries",
      "PercentileIncrement", "IsPercentile", "UsePercentile", "Decimals"},
     {}},
    {"MSizeParameter",
     "MParameter",
     {"Default", "Boundaries", "AbsoluteIncrement", "Ratio", "IsRatio", "UseRatio", "PercentileBoundaries",
      "PercentileIncrement", "IsPercentile", "UsePercentile", "Decimals"},
     {}},
    {"MColorParameter", "MParameter", {"Default", "CanSample", "IsExpanded"}, {"IsSampling"}},
    {"MRangeParameter", "MParameter", {"Default", "Boundaries", "Increment", "Decimals"}, {}},
    {"MRectangleParameter", "MParameter", {"Default", "Minimum", "Maximum", "Increment", "Decimals"}, {}},
    {"MStringChoiceParameter", "MParameter", {"Default", "Items", "ItemIcons"}, {}},
    {"MObjectChoiceParameter", "MParameter", {"Default", "Items", "ItemIcons"}, {}},
    {"MCurveParameter", "MParameter", {"Default"}, {}},
    {"CProcess", "MCommand", {}, {}},
    {"CDelegateCommand", "MCommand", {}, {"DelegateTask", "DelegateCommand"}},
    {"CNewObject", "MCommand", {"ObjectType"}, {}},
    {"COpenFile", "MCommand", {"FilePath", "FileFilters"}, {}},
    {"COpenFiles", "COpenFile", {"Files"}, {}},
    {"COpenDir", "MCommand", {"DirPath"}, {}},
    {"COpenDirs", "MCommand", {"Dirs"}, {}},
    {"CSaveFile", "MCommand", {"FilePath", "FileFilters"}, {"Extensions", "DefaultExtension"}},
    {"CSaveFileAs", "CSaveFile", {}, {}},
    {"CPrint", "MCommand", {}, {}},
    {"CTransactionCommand", "MCommand", {"ObjectType"}, {}},
    {"CCheckableCommand", "MCommand", {"_State"}, {}},
    {"MFileFilter", "MCompound", {"Description", "Extensions"}, {}},
    {"CCreateOperation",
     "MModelCommand",
     {"TargetItem", "~FileParameter", "~DirParameter", "CreatedOperation"},
     {}},
    {"CEnableOperation", "CCheckableCommand", {}, {}},
    {"CLockOperation", "CCheckableCommand", {}, {}},
    {"CResetOperation", "MModelCommand", {}, {}},
    {"CRemoveOperationPreset", "MModelCommand", {}, {}},
    {"CDuplicateOperationPreset", "MModelCommand", {}, {}},
    {"CEditCommand", "MModelCommand", {}, {}},
    {"CClipboardCommand", "MModelCommand", {}, {}},
    {"CMoveOperation", "MModelCommand", {"FromIndex", "ToIndex"}, {}},
    {"CSaveOperationPreset", "MModelCommand", {"PresetName", "PresetDirectory", "IncludeObjects"}, {}},
    {"CApplyOperationPreset", "MModelCommand", {"TargetItem"}, {}},
    {"CRenameOperationPreset", "MModelCommand", {"PresetName"}, {}},
    {"CExportPresetLibrary", "CSaveFile", {}, {}},
    {"CImportPresetLibrary", "COpenFile", {}, {}},
    {"CRenameCommand", "CEditCommand", {"NewName"}, {}},
    {"CRenameOperation", "CRenameCommand", {}, {}},
    {"CRemoveCommand", "CClipboardCommand", {}, {}},
    {"CDuplicateCommand", "CClipboardCommand", {}, {}},
    {"CCutCommand", "CClipboardCommand", {}, {}},
    {"CCopyCommand", "CClipboardCommand", {}, {}},
    {"CPasteCommand", "CClipboardCommand", {}, {}},
    {"CRemoveOperation", "CRemoveCommand", {}, {}},
    {"CDuplicateOperation", "CDuplicateCommand", {}, {}},
    {"CCutOperation", "CCutCommand", {}, {}},
    {"CCopyOperation", "CCopyCommand", {}, {}},
    {"CPasteOperation", "CPasteCommand", {}, {}},
    {"MCompositionFrameProcess",
     "MProcess",
     {"Tasks", "CurrentTaskIndex", "FrameScale", "IsPreview", "TransformOnly"},
     {}},
    {"MCompositionFrameProcessParallel", "MProcess", {}, {"Tasks", "CurrentTaskIndex"}},
    {"MDocumentAssembly", "MModelItem", {"~Composition", "Documents"}, {}},
    {"MDocument", "MModelItem", {"~DocumentAssembly", "DocumentItems", "CurrentFrame", "Begin", "End"}, {}},
    {"MContext", "MCompound", {"ContextItems"}, {}},
    {"MOperationContext",
     "MContext",
     {"Operation", "DocumentFrame", "CompositionFrame", "OperationData", "Pass"},
     {"FrameScale", "IsPreview", "IsPreviewWidget"}},
    {"MModelContext", "MContext", {"~Model"}, {}},
    {"MFloat", "MScalar", {}, {}},
    {"MStringList", "MScalar", {}, {}},
};

// The fixture holds no state of its own; it ties the tests to the one-time type definition and
// lends them the name helper.
class CoreRecords : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, so every `findClass` call in the table test
    // sees a filled factory.
    static void SetUpTestSuite() { NReflection::MObjectFactory::Singleton()->defineTypes(); }

    // Collects the names of the type's whole field list, inherited ones included. The result is a
    // sorted set, which `std::set_difference` requires of its inputs, and the registration order
    // is lost on the way.
    static std::set<std::string> fieldNamesOf(const std::shared_ptr<NReflection::MType>& type)
    {
        std::set<std::string> names;
        // A null type or a type without a field collection gives an empty set and no crash.
        auto fields = type ? type->getFieldDefs() : nullptr;
        if (fields)
            for (const auto& name : fields->strKeys())
                names.insert(name);
        return names;
    }
};

} // namespace

// The field order of a few records differs from the order above; what is registered, and how it is
// held, is the same.
TEST_F(CoreRecords, EveryCoreTypeRegistersItsOwnFieldsOnlyAndHoldsReferencesWeakly)
{
    auto factory = NReflection::MObjectFactory::Singleton();
    // Adding a core type or a field means changing its row as well. The ASSERT checks below leave
    // the whole test at the first bad row, so rows after it go unchecked; the EXPECT checks let
    // the loop run on.
    for (const auto& row : coreRecordRows) {
        // Puts the type's name into every failure message of this round, since the failing line is
        // the same for all rows.
        SCOPED_TRACE(row.type);
        auto type = factory->findClass(row.type);
        auto base = factory->findClass(row.base);
        ASSERT_TRUE(type);
        ASSERT_TRUE(base);
        // The difference is meaningful only if the type really extends the base; with an unrelated
        // base, fields that merely share a name would drop out of it.
        ASSERT_TRUE(type->is(base));
        const auto own = fieldNamesOf(type);
        const auto inherited = fieldNamesOf(base);
        std::set<std::string> added;
        // For MModelCommand and MCommand the two sets differ by Model alone, so `added` becomes
        // {Model}. For CPrint, whose row lists no fields, it has to come out empty.
        std::set_difference(own.begin(), own.end(), inherited.begin(), inherited.end(),
                            std::inserter(added, added.end()));
        std::set<std::string> expected;
        for (const auto& field : row.fields) {
            // "~Model" gives weak = true and the name "Model"; "Enabled" gives weak = false and
            // stays as it is.
            const bool weak = field[0] == '~';
            const std::string name = weak ? field.substr(1) : field;
            expected.insert(name);
            auto definition = type->getFieldDef(name);
            ASSERT_TRUE(definition) << name;
            // Works in both directions: a marked field that is held strongly fails, and so does an
            // unmarked field that is held weakly.
            EXPECT_EQ(definition->getIsReferenceValue(), weak) << name;
        }
        // Equality of the sets catches a missing field as well as a surplus one, so a newly
        // registered field fails here until its row names it.
        EXPECT_EQ(added, expected);
        // These members must stay unknown to the type's field lookup.
        // MCompositionFrameProcessParallel, for instance, keeps Tasks and CurrentTaskIndex this
        // way, while MCompositionFrameProcess registers both names as fields.
        for (const auto& member : row.unregistered)
            EXPECT_FALSE(type->getFieldDef(member)) << member;
    }
}

// The comparisons are between shared pointers, so they prove that source and copy refer to the
// same object and not merely to equal ones. The local variables matter too: they keep the targets
// of weak links alive until the test drops them on purpose.
TEST_F(CoreRecords, CopiesShareTheSourcesValuesAndWeakLinks)
{
    auto sequence = NProcess::MOperationSequence::Create();
    auto operation = NProcess::MOperation::Create();
    operation->setOperationSequence(sequence);
    auto sub = operation->getSubOperations();
    // Makes the test independent of whether a new operation already has a sub-sequence. Without a
    // non-null value here, the comparison below could pass on two null pointers.
    if (!sub) {
        sub = NProcess::MOperationSequence::Create();
        operation->setSubOperations(sub);
    }
    // `std::make_shared` with the dereferenced source runs the copy constructor itself, not a
    // `Create` overload.
    auto operationCopy = std::make_shared<NProcess::MOperation>(*operation);
    EXPECT_EQ(operationCopy->getSubOperations(), sub);
    // The link is weak in both objects and resolves because `sequence` still holds its target.
    EXPECT_EQ(operationCopy->getOperationSequence(), sequence);
    // Sharing the values does not place the copy under an owner; it starts out unowned.
    EXPECT_FALSE(operationCopy->getOwner());

    auto create = NProcess::CCreateOperation::Create();
    auto created = NProcess::MOperation::Create();
    // This variable and `folder` hold the parameters for a command that refers to them weakly. If
    // the parameters were passed as temporaries, nothing here would keep them alive.
    auto file = NProcess::MFileParameter::Create();
    auto folder = NProcess::MDirectoryParameter::Create();
    auto item = NProcess::MOperation::Create();
    // TargetItem and CreatedOperation are strong fields, FileParameter and DirParameter weak ones,
    // so this one command covers both ways of holding a value.
    create->setTargetItem(item);
    create->setCreatedOperation(created);
    create->setFileParameter(file);
    create->setDirParameter(folder);
    auto createCopy = std::make_shared<NProcess::CCreateOperation>(*create);
    EXPECT_EQ(createCopy->getTargetItem(), item);
    EXPECT_EQ(createCopy->getCreatedOperation(), created);
    EXPECT_EQ(createCopy->getFileParameter(), file);
    EXPECT_EQ(createCopy->getDirParameter(), folder);
    // The parameters are held weakly by the copy too.
    file.reset();
    // With the last strong pointer gone, both weak links read as null. Had the copy constructor
    // stored a strong pointer, the parameter would live on and both lines would fail.
    EXPECT_FALSE(createCopy->getFileParameter());
    EXPECT_FALSE(create->getFileParameter());

    auto composition = NModel::MDocumentComposition::Create();
    auto assembly = NModel::MDocumentAssembly::Create();
    assembly->setComposition(composition);
    auto assemblyCopy = std::make_shared<NModel::MDocumentAssembly>(*assembly);
    EXPECT_EQ(assemblyCopy->getComposition(), composition);
    // This and the next three comparisons take whatever the source holds, so they also pass where
    // both sides are null.
    EXPECT_EQ(assemblyCopy->getDocuments(), assembly->getDocuments());
    EXPECT_EQ(assemblyCopy->getOperationSequence(), assembly->getOperationSequence());
    EXPECT_EQ(assemblyCopy->getTransformOperations(), assembly->getTransformOperations());
    EXPECT_EQ(assemblyCopy->getComposeOperation(), assembly->getComposeOperation());
    // Same proof as for the file parameter: the assembly's copy must not keep the composition
    // alive.
    composition.reset();
    EXPECT_FALSE(assemblyCopy->getComposition());

    auto context = NProcess::MOperationContext::Create();
    auto data = NProcess::MOperationData::Create();
    context->setOperation(operation);
    context->setOperationData(data);
    context->setPass(NReflection::MIndex::Create(2));
    // FrameScale is not a registered field of the context, unlike Pass. A copy made by walking the
    // registered fields alone would lose it, so the expectation below guards the members outside
    // the field list.
    context->setFrameScale(NReflection::MFloat::Create(0.5f));
    auto contextCopy = std::make_shared<NProcess::MOperationContext>(*context);
    EXPECT_EQ(contextCopy->getOperation(), operation);
    EXPECT_EQ(contextCopy->getOperationData(), data);
    EXPECT_EQ(contextCopy->getPass(), context->getPass());
    EXPECT_EQ(contextCopy->getFrameScale(), context->getFrameScale());
    // The item container itself is shared and not duplicated, so a change made to it through one
    // context is seen through the other.
    EXPECT_EQ(contextCopy->getContextItems(), context->getContextItems());

    // The text is split at the comma into two entries, which the size check at the end relies on.
    auto list = NReflection::MStringList::CreateFromString("a,b");
    auto listCopy = std::make_shared<NReflection::MStringList>(*list);
    EXPECT_EQ(listCopy->getValue(), list->getValue());
    // `auto` makes a separate vector, so the `push_back` touches neither list until `setValue`
    // stores the result.
    auto changed = listCopy->getValue();
    changed.push_back("c");
    listCopy->setValue(changed);
    // Scalars are the contrast to the records above: the copy has a value of its own. After "c" is
    // added to the copy, the source still has 2 entries and the copy has 3.
    EXPECT_EQ(list->getValue().size(), 2u);
    EXPECT_EQ(listCopy->getValue().size(), 3u);
}
