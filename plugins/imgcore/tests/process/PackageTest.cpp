// The processing plug-in's package, the bases of image operations and the object layer base.

#include "ImageProcessTestTypes.h"

#include "ImageModel/MImageDocument.h"
#include "ImageOperation/MImageObject.h"
#include "ImageOperation/MImageObjectProperties.h"
#include "ImageOperation/MImageObjectTransformOperationSequence.h"
#include "ImageOperation/MImageTransform.h"
#include "ImageProcess/PImageProcess.h"
#include "Process/MOperationContext.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/MField.h"
#include "Reflection/MFieldCollection.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MTransactionManager.h"

#include <gtest/gtest.h>

using namespace ImageProcessTest;
using namespace NImage;
using namespace NReflection;

namespace {

// Lists the group's keys as plain strings in the group's own order, so one comparison covers
// names, count and order. A null key becomes "-" instead of being dereferenced, and so shows up in
// the failure message; an empty group gives an empty list.
std::vector<std::string> keysOf(const std::shared_ptr<MTypeGroup>& group)
{
    std::vector<std::string> keys;
    for (const auto& key : group->getKeys())
        keys.push_back(key ? key->getValue() : "-");
    return keys;
}

// Names the fields a type adds itself. It relies on inherited definitions taking the lowest
// indices: with 4 inherited fields out of 21, it reads indices 4 to 20 and returns 17 names. The
// type must have an ancestor, since its field count is where the loop starts.
std::vector<std::string> ownFieldNames(const std::shared_ptr<MType>& type)
{
    const uint64_t inherited = type->getAncestor()->getFieldDefCount();
    std::vector<std::string> names;
    for (uint64_t i = inherited; i < type->getFieldDefCount(); ++i)
        names.push_back(type->getFieldDef(i)->getNameValue());
    return names;
}

} // namespace

TEST(ImageProcessPackage, FilesItsTypesInThreeGroupsOnce)
{
    const auto package = PImageProcess::packageObject();
    ASSERT_TRUE(package);
    EXPECT_EQ(package->getNameValue(), "PImageProcess");
    // Defining the package again has to hand back the object that already exists. The name and the
    // type count checked after it show that the second call neither renamed the package nor filed
    // its types twice.
    EXPECT_EQ(PImageProcess::definePackage(nullptr, false), package);
    EXPECT_EQ(package->getNameValue(), "PImageProcess");
    // 17 is the sum of the three lists below, 9 + 5 + 3. A type added to the package needs both
    // this count and its group's list changed.
    ASSERT_EQ(package->getTypeItemCount(), 17u);

    const auto root = package->getTypeGroup();
    // Has to be an ASSERT: the loop below takes the root keys by index up to 2, and a shorter list
    // would be read past its end.
    ASSERT_EQ(keysOf(root),
              (std::vector<std::string>{"AbstractOperations", "CoreOperations", "Operation Move"}));
    // The outer lists pair with the root keys by position, and each inner list is compared in
    // order, so registering the same types in another order fails too.
    const std::vector<std::vector<std::string>> groups = {
        {"MImageOperation", "MImageTransform", "MImageFilter", "MImageWavelet", "MImageObjectProperties",
         "MImageObjectTransformOperationSequence", "MImageObject", "OImageResize", "OImageCanvasResize"},
        {"MImageThumbnail", "MMediaChannelThumbnail", "MComposeImageDocument", "MSaveImageCompositionFrame",
         "CSaveCompositionFrames"},
        {"CFitToCanvas", "CMoveUpOperation", "CMoveDownOperation"},
    };
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const std::string name = keysOf(root)[g];
        const auto group = root->getTreeItem(name);
        ASSERT_TRUE(group) << name;
        EXPECT_EQ(keysOf(group), groups[g]) << name;
        // Each type is reached by separate routes that must agree: the factory's lookup by name,
        // the type's own package and group name, and the package's lookup by name.
        for (const auto& typeName : groups[g]) {
            const auto type = MObjectFactory::findClass(typeName);
            ASSERT_TRUE(type) << typeName;
            EXPECT_EQ(type->getPackage(), package) << typeName;
            EXPECT_EQ(type->getTypeGroupValue(), name) << typeName;
            EXPECT_EQ(package->getTypeItem(typeName), type) << typeName;
        }
    }
}

TEST(ImageOperationBases, AreAbstractAndBoundToImageDocuments)
{
    // Abstract is a mark in the reflection data here, not a C++ class with pure methods: the tests
    // still call Create() on MImageTransform and MImageObject.
    for (const auto& type : {MImageOperation::Class(), MImageTransform::Class(), MImageObject::Class()})
        EXPECT_TRUE(type->isAbstract()) << type->getNameValue();
    for (const auto& type :
         {MImageObjectTransformOperationSequence::Class(), MImageObjectProperties::Class()}) {
        EXPECT_FALSE(type->isAbstract()) << type->getNameValue();
        EXPECT_TRUE(type->isTranslatable()) << type->getNameValue();
    }
    // The association is recorded on both classes, so it can be asked from either side.
    EXPECT_TRUE(MImageDocument::Class()->hasAssociate("MImageOperation"));
    EXPECT_TRUE(MImageOperation::Class()->hasAssociate("MImageDocument"));
    // Repeated calls give one type object, which is what lets the other tests compare types by
    // pointer.
    EXPECT_EQ(MImageOperation::Class(), MImageOperation::Class());

    // The object transform sequence takes object layers only.
    const auto sequence = MImageObjectTransformOperationSequence::Create();
    EXPECT_TRUE(sequence->acceptsOperationType(MImageObject::Class()));
    EXPECT_TRUE(sequence->acceptsOperationType(ImageLayerTest::OImageFileObject::Class()));
    EXPECT_FALSE(sequence->acceptsOperationType(MObjectFactory::findClass("MImageFilter")));
    EXPECT_FALSE(sequence->acceptsOperationType(MImageTransform::Class()));

    // A plain transform changes nothing.
    const auto transform = MImageTransform::Create();
    const auto image = makeImage(4, 3, 3, 77.0f);
    const auto task = operationTask(transform, image);
    ASSERT_TRUE(transform->execute(task));
    // The picture was filled with 77 throughout, so a maximum and a minimum of 77 together prove
    // that no pixel in any channel changed.
    EXPECT_EQ(pixelsOf(image).max(), 77.0f);
    EXPECT_EQ(pixelsOf(image).min(), 77.0f);
}

TEST(ImageOperationBases, PassAndPreviewQuestionsReadTheTaskContext)
{
    struct Case
    {
        uint64_t pass;
        bool preview;
        bool widget;
        bool normal;
        bool overlay;
    };
    // Pass 0 is the normal pass and pass 1 the overlay; 2 and 7 are neither, so "not normal" does
    // not mean "overlay". The two preview flags vary independently: pass 2 has the widget flag
    // without the preview flag, and pass 1 the reverse.
    const Case cases[] = {
        {0, false, false, true, false},
        {1, true, false, false, true},
        {2, false, true, false, false},
        {7, true, true, false, false},
    };
    const auto transform = MImageTransform::Create();
    for (const auto& c : cases) {
        // A new task for each row, so that no flag set for one case is left over in the next.
        const auto task = operationTask(transform, makeImage(2, 2, 3, 0.0f));
        const auto context = NProcess::MOperationContext::Cast(task->getContext());
        context->setPassValue(c.pass);
        context->setIsPreviewValue(c.preview);
        context->setIsPreviewWidgetValue(c.widget);
        EXPECT_EQ(MImageOperation::isNormalPass(task), c.normal) << c.pass;
        EXPECT_EQ(MImageOperation::isOverlayPass(task), c.overlay) << c.pass;
        EXPECT_EQ(MImageOperation::isPreview(task), c.preview) << c.pass;
        EXPECT_EQ(MImageOperation::isPreviewWidget(task), c.widget) << c.pass;
    }
    // A task without an operation context draws the normal pass of a full render.
    const auto bare = NProcess::MTask::Create(transform);
    EXPECT_TRUE(MImageOperation::isNormalPass(bare));
    EXPECT_FALSE(MImageOperation::isOverlayPass(bare));
    EXPECT_FALSE(MImageOperation::isPreview(bare));
    EXPECT_FALSE(MImageOperation::isPreviewWidget(bare));
    // A null task is answered like one without a context, so this question can be asked before
    // there is a task.
    EXPECT_TRUE(MImageOperation::isNormalPass(nullptr));
}

TEST(ImageObject, StartsCentredOnTheCanvasWithTheNormalBlend)
{
    const auto object = ImageLayerTest::OImageObject::Create();
    const auto base = std::static_pointer_cast<MImageObject>(object);
    // The stand-in fills the canvas; the base's own size is 50 x 50 percent.
    const auto bare = MImageObject::Create();
    EXPECT_EQ(bare->getSize()->getPercentileValue(), (NCore::Point2D{50, 50}));
    EXPECT_EQ(base->getPosition()->getPercentileValue(), (NCore::Point2D{50, 50}));
    EXPECT_EQ(base->getRotate()->getValue(), 0.0);
    EXPECT_EQ(base->getOpacity()->getValue(), 1.0);
    EXPECT_EQ(base->getBlend()->getCurrentIndex(), 0u);
    EXPECT_EQ(base->getBlend()->getValue(), "Normal");
    EXPECT_FALSE(base->getOverlay()->getValue());
    EXPECT_FALSE(base->getFlipX()->getValue());
    EXPECT_FALSE(base->getFlipY()->getValue());
    // The value starts at 0 x 0 while the default is 100 x 100, so neither can be assumed from the
    // other.
    EXPECT_EQ(base->getSourceSize()->getPercentileValue(), (NCore::Point2D{0, 0}));
    EXPECT_EQ(base->getSourceSize()->getPercentileDefaultValue(), (NCore::Point2D{100, 100}));
    // These parameters are null on a new object, although the type declares fields for them. Code
    // that reads them has to check first, unlike the flips and the overlay above, which exist from
    // the start.
    EXPECT_FALSE(base->getResize());
    EXPECT_FALSE(base->getScaleToFit());
    EXPECT_FALSE(base->getPreserveAspect());
    EXPECT_FALSE(base->getSourceScale());
    EXPECT_FALSE(base->getSourceRotate());
    EXPECT_FALSE(base->getSourceOffset());
    EXPECT_FALSE(base->getObjectProperties());
    EXPECT_TRUE(base->isObject());

    const auto& blend = base->getBlend();
    // The choice is also read by index, so positions matter as much as names: 0 is "Normal", 2
    // "Difference" and 11 the last of the 12. An item inserted before them would shift what a
    // given index means. The count is asserted first because item 11 is dereferenced below.
    ASSERT_EQ(blend->getItemCount(), 12u);
    EXPECT_EQ(blend->getItem(2)->getValue(), "Difference");
    EXPECT_EQ(blend->getItem(11)->getValue(), "Color Dodge");

    // The base draws nothing.
    const auto image = makeImage(5, 5, 4, 12.0f);
    ASSERT_TRUE(bare->execute(operationTask(bare, image)));
    EXPECT_EQ(pixelsOf(image).max(), 12.0f);
}

TEST(ImageObject, DeclaresItsFieldsWithTheSourceGroup)
{
    const auto type = MImageObject::Class();
    // The list is flat and in declaration order: the group and its children each have an entry of
    // their own. Of the 17 names, the last ten are the children that "SourceParameters" lists
    // again below.
    EXPECT_EQ(ownFieldNames(type),
              (std::vector<std::string>{"Position", "Size", "Rotate", "Opacity", "Blend", "Overlay",
                                        "SourceParameters", "Resize", "ScaleToFit", "PreserveAspect",
                                        "SourceScale", "SourceRotate", "SourceOffset", "FlipX", "FlipY",
                                        "SourceSize", "ObjectProperties"}));
    // The cast gives null when the field is not a group, so the assertion has to come before its
    // children are read.
    const auto group = MFieldGroup::Cast(type->getFieldDef("SourceParameters"));
    ASSERT_TRUE(group);
    std::vector<std::string> children;
    for (const auto& child : group->getChildFields()->getValues())
        children.push_back(child->getNameValue());
    EXPECT_EQ(children, (std::vector<std::string>{"Resize", "ScaleToFit", "PreserveAspect", "SourceScale",
                                                  "SourceRotate", "SourceOffset", "FlipX", "FlipY",
                                                  "SourceSize", "ObjectProperties"}));
    EXPECT_TRUE(type->getFieldDef("ObjectProperties")->getIsReferenceValue());
    // A subclass lends the group and adds its own fields after the base's.
    EXPECT_EQ(ImageLayerTest::OImageFileObject::Class()->getFieldDef("SourceParameters"), group);
}

TEST(ImageObject, PropertiesHoldTheObjectAndLeaveItsOwner)
{
    const auto project = ImageProject::Create();
    const auto document = MImageDocument::Create();
    ASSERT_TRUE(document->initializeCanvas(40, 30));
    const auto object = ImageLayerTest::OImageFileObject::Create();
    ASSERT_TRUE(document->getOperationSequence()->addOperation(object));
    // Taken once the layer has joined the document and compared after two property objects have
    // listed it, so a list that claimed its item as its own would be noticed.
    const auto owner = object->getOwner();
    const auto first = object->getProperties();
    const auto second = object->getProperties();
    ASSERT_TRUE(first && second);
    // Each call builds a new holder instead of returning a cached one, and the same layer can sit
    // in both at once.
    EXPECT_NE(first, second);
    ASSERT_EQ(first->getItemCount(), 1u);
    EXPECT_EQ(first->getItem(0), object);
    EXPECT_EQ(object->getOwner(), owner);
}

TEST(ImageObject, AnUndoTakesBackAPositionSetInATransaction)
{
    const auto project = ImageProject::Create();
    const auto document = MImageDocument::Create();
    project.assembly->addDocument(document);
    const auto object = ImageLayerTest::OImageFileObject::Create();
    ASSERT_TRUE(document->getOperationSequence()->addOperation(object));
    // Keeps the old parameter alive and allows a comparison by pointer: the undo has to restore
    // this very object, not an equal copy.
    const auto before = object->getPosition();
    const auto replacement = MPositionParameter::Create("Position", NCore::Point2D{10, 20});
    auto* manager = MTransactionManager::Singleton().get();
    ASSERT_TRUE(manager->beginTransaction(project.model, 1));
    object->setPosition(replacement);
    ASSERT_TRUE(manager->endTransaction(project.model, 1));
    EXPECT_EQ(object->getPosition(), replacement);
    // The transaction has already ended here, so this undoes a completed change rather than
    // cancelling an open one.
    ASSERT_TRUE(manager->rollbackTransaction(project.model));
    EXPECT_EQ(object->getPosition(), before);

    // The raw setter the reader uses records nothing, and refuses another class.
    ASSERT_TRUE(manager->beginTransaction(project.model, 2));
    // Static, taking a raw pointer and reporting by its result: true when the value has the
    // field's class, false when it does not.
    EXPECT_TRUE(MImageObject::private_setPosition(object.get(), replacement));
    EXPECT_FALSE(MImageObject::private_setPosition(object.get(), MSizeParameter::Create("Size", {1, 1})));
    ASSERT_TRUE(manager->endTransaction(project.model, 2));
    (void)manager->rollbackTransaction(project.model);
    // The replacement survives the rollback because the raw setter left nothing to undo. It also
    // shows that the refused size parameter did not clear or overwrite the field.
    EXPECT_EQ(object->getPosition(), replacement);
}
