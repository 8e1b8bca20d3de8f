// The sequences, assemblies, frames and property tabs of image documents.

#include "ImageModelTestTypes.h"

#include "ImageModel/MImageDocument.h"
#include "ImageModel/MImageDocumentAssembly.h"
#include "ImageModel/MImageDocumentFrame.h"
#include "ImageModel/MImageFilterOperationSequence.h"
#include "ImageModel/MImageOperationSequence.h"
#include "ImageModel/MImageTransformOperationSequence.h"
#include "Media/MImage.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/MObjectFactory.h"

#include <gtest/gtest.h>

using namespace ImageModelTest;
using namespace NImage;
using namespace NReflection;

namespace {

std::string text(const std::shared_ptr<MType>& type, const char* key)
{
    const auto value = type->getDecoration(key);
    return value ? value->toString() : "<none>";
}

} // namespace

TEST(ImageSequences, EachKindTakesOnlyItsOwnOperations)
{
    const auto plain = MImageOperationSequence::Create();
    const auto filters = MImageFilterOperationSequence::Create();
    const auto transforms = MImageTransformOperationSequence::Create();
    struct Case
    {
        std::shared_ptr<MType> type;
        bool plain, filters, transforms;
    };
    // Each row gives a type and the answers of the plain, filter and transform sequences. The
    // resize row reads true, false, true: the plain sequence takes it, the filters refuse it and
    // the transforms take it. Blur is the mirror case, the file object goes into the plain
    // sequence alone, and the last two rows are refused by all three.
    const Case cases[] = {
        {OImageCanvasResize::Class(), true, false, true},
        {OTestBlur::Class(), true, true, false},
        {OImageFileObject::Class(), true, false, false},
        {OPlainOperation::Class(), false, false, false},
        {nullptr, false, false, false},
    };
    for (const auto& c : cases) {
        const std::string name = c.type ? c.type->getNameValue() : "none";
        EXPECT_EQ(plain->acceptsOperationType(c.type), c.plain) << name;
        EXPECT_EQ(filters->acceptsOperationType(c.type), c.filters) << name;
        EXPECT_EQ(transforms->acceptsOperationType(c.type), c.transforms) << name;
        // The null row has only its type answers to check, since there is no type to create an
        // operation from.
        if (!c.type)
            continue;
        // An operation is taken exactly when its type is, also by the add operation of the sequence.
        const auto operation = NProcess::MOperation::Cast(c.type->createObject());
        // The assertion ends the test here, because the acceptance checks below would otherwise be
        // made with a null operation.
        ASSERT_TRUE(operation) << name;
        EXPECT_EQ(filters->acceptsOperation(operation), c.filters) << name;
        EXPECT_EQ(transforms->acceptsOperation(operation), c.transforms) << name;
    }

    EXPECT_EQ(text(MImageTransformOperationSequence::Class(), Attribute::InfoLabel), "Canvas");
    EXPECT_EQ(text(MImageFilterOperationSequence::Class(), Attribute::InfoDescription), "Controls");
    EXPECT_EQ(text(MImageOperationSequence::Class(), Attribute::InfoLabel), "Controls");
    // The three types share one expectation, so the type name is streamed to tell which of them
    // failed.
    for (const auto& type : {MImageOperationSequence::Class(), MImageFilterOperationSequence::Class(),
                             MImageTransformOperationSequence::Class()})
        EXPECT_TRUE(type->isTranslatable()) << type->getNameValue();
    EXPECT_TRUE(MImageTransformOperationSequence::Class()->getDecoration(Attribute::ConstraintRequired));
    EXPECT_FALSE(MImageOperationSequence::Class()->getDecoration(Attribute::ConstraintRequired));
}

TEST(ImageSequences, WithoutTheImageOperationTypeTheyTakeNothing)
{
    // The sequence and the blur are made before the guard, so what is tested is the answer of
    // objects that already exist when the type goes missing.
    const auto sequence = MImageOperationSequence::Create();
    const auto blur = OTestBlur::Create();
    WithoutType missing("MImageOperation");
    // The table above has a plain sequence accept this same type, so the refusal here comes from
    // the missing image operation type and not from the blur.
    EXPECT_FALSE(sequence->acceptsOperationType(OTestBlur::Class()));
    EXPECT_FALSE(sequence->acceptsOperationType(OPlainOperation::Class()));
    EXPECT_FALSE(sequence->acceptsOperation(blur));
}

TEST(ImageAssembly, CarriesTheImageProcessingSetUpAndTakesOnlyImageDocuments)
{
    // The second assembly is there only for comparison, to show that two assemblies do not share
    // their transform operations.
    const auto first = MImageDocumentAssembly::Create();
    const auto second = MImageDocumentAssembly::Create();
    const auto sequence = MImageOperationSequence::Cast(first->getOperationSequence());
    const auto transforms = MImageTransformOperationSequence::Cast(first->getTransformOperations());
    ASSERT_TRUE(sequence);
    ASSERT_TRUE(transforms);
    EXPECT_EQ(sequence->getModelItem(), first);
    EXPECT_EQ(transforms->getModelItem(), first);

    // One canvas transform of each kind, then the compose operation, which runs the assembly's sequence.
    ASSERT_EQ(transforms->getOperationCount(), 3u);
    // Reading index 2 relies on the count of three asserted just before. The compose operation
    // must be last, and must be the same object that the assembly hands out by itself.
    const auto compose = first->getComposeOperation();
    ASSERT_TRUE(MComposeImageDocument::Cast(compose));
    EXPECT_EQ(transforms->getOperation(2), compose);
    EXPECT_EQ(compose->getOperationSequence(), sequence);
    // The order of the first two operations is left open. Each flag collects over both indexes, so
    // resize at 0 and fill at 1 passes, as does the reverse, while two resizes leave fill false.
    bool resize = false, fill = false;
    for (uint64_t i = 0; i < 2; ++i) {
        resize = resize || OImageCanvasResize::Cast(transforms->getOperation(i));
        fill = fill || OImageCanvasFill::Cast(transforms->getOperation(i));
        // Equal pointers here would mean that a change to one assembly's canvas also changes the
        // other's.
        EXPECT_NE(transforms->getOperation(i), second->getTransformOperations()->getOperation(i));
    }
    EXPECT_TRUE(resize && fill);

    const auto tabs = first->getProperties();
    ASSERT_TRUE(tabs);
    ASSERT_EQ(tabs->getItemCount(), 1u);
    EXPECT_EQ(tabs->getItem(0), sequence);
    // Asking again must give the same tabs with the count still 1; a getter that appended on each
    // call would show 2.
    EXPECT_EQ(first->getProperties(), tabs);
    EXPECT_EQ(tabs->getItemCount(), 1u);
    EXPECT_TRUE(tabs->getType()->isTranslatable());
    EXPECT_EQ(text(tabs->getType(), Attribute::UIWidget), "WTabWidget");

    EXPECT_TRUE(first->acceptsDocumentType(MImageDocument::Class()));
    EXPECT_FALSE(first->acceptsDocumentType(NMedia::MMediaDocument::Class()));
    EXPECT_TRUE(first->acceptsDocument(MImageDocument::Create()));
    EXPECT_FALSE(first->acceptsDocument(NMedia::MMediaDocument::Create()));
    // A field property that is not found is read as an empty string, which fails the comparison
    // without a null access.
    const auto label = first->getType()->getFieldProperty("Documents", Attribute::InfoLabel);
    EXPECT_EQ(label ? label->toString() : "", "Image Assembly");
    const auto accepts = first->getType()->getFieldProperty("Documents", Attribute::ConstraintAccepts);
    EXPECT_EQ(accepts ? accepts->toString() : "", "MImageDocument");
    EXPECT_EQ(first->getDocumentFrameType(), MImageDocumentFrame::Class());
}

TEST(ImageAssembly, WithoutTheComposeTypeItHasNoComposeOperation)
{
    // The guard comes before both Create calls, so the assembly and the document are built while
    // the type cannot be found.
    WithoutType missing("MComposeImageDocument");
    const auto assembly = MImageDocumentAssembly::Create();
    EXPECT_FALSE(assembly->getComposeOperation());
    // With the type present the count is 3. Only the compose entry drops out, and the two canvas
    // transforms stay.
    EXPECT_EQ(assembly->getTransformOperations()->getOperationCount(), 2u);
    const auto document = MImageDocument::Create();
    EXPECT_FALSE(document->getComposeOperation());
    // A document without its compose operation must still have the sequence that holds its layers.
    ASSERT_TRUE(document->getOperationSequence());
}

TEST(ImagePropertyTabs, TheDocumentShowsItsTransformsThenItsOperations)
{
    const auto document = MImageDocument::Create();
    const auto tabs = document->getProperties();
    ASSERT_TRUE(tabs);
    // A document has two tabs where the assembly has one, and their order matters: transforms at
    // 0, operations at 1.
    ASSERT_EQ(tabs->getItemCount(), 2u);
    EXPECT_EQ(tabs->getItem(0), document->getTransformOperations());
    EXPECT_EQ(tabs->getItem(1), document->getOperationSequence());
    // As with the assembly, a second call returns the same object and adds no further tabs.
    EXPECT_EQ(document->getProperties(), tabs);
    EXPECT_EQ(tabs->getItemCount(), 2u);
    EXPECT_TRUE(tabs->getType()->isTranslatable());
    EXPECT_EQ(text(tabs->getType(), Attribute::UIWidget), "WTabWidget");

    // The frame's data type is the image, with or without document.
    EXPECT_EQ(MImageDocumentFrame::Create()->getDataType(), NMedia::MImage::Class());
    const auto frame = document->getFrame(41);
    ASSERT_TRUE(MImageDocumentFrame::Cast(frame));
    // Nothing was added to this document, yet a frame for index 41 is handed out, and it keeps
    // that index unchanged.
    EXPECT_EQ(frame->getIndexValue(), 41u);
    EXPECT_EQ(frame->getDocument(), document);
}
