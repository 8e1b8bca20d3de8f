/*
 * Creates an image document of a chosen size and background and adds it to the assemblies that
 * accept images. The type definition and initialize set up the parameters; doParameterChanged then
 * keeps page format, resolution, orientation and size in step while the user edits. On execution
 * the size is checked first, then the document is built inside a transaction, its canvas
 * operations get copies of the parameters, and only the finished document is added to the
 * composition. The size parameter is the one source of the final pixels, since page choices write
 * into it.
 */
#include "ImageModel/CNewImageDocument.h"

#include "Command/CommandTypeSupport.h"
#include "ImageModel/ImageCommandSupport.h"
#include "ImageModel/MPageFormat.h"
#include "Media/MMediaDocument.h"
#include "Process/MTask.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MField.h"

#include <cmath>
#include <limits>

namespace NImage {

using namespace NReflection;
using NCommand::labelField;
using NProcess::MGroupParameter;
using NProcess::MObjectChoiceParameter;
using NProcess::MOperation;

namespace {

void defineBackgroundGroup(const std::shared_ptr<MType>& type)
{
    // An existing group is reused, so a second run on the same type adds no second one.
    auto group = MFieldGroup::Cast(type->getFieldDef("BackgroundGroup"));
    if (!group) {
        group = MFieldGroup::Create("BackgroundGroup", "MGroupParameter",
                                    &CNewImageDocument::private_getBackgroundGroup,
                                    &CNewImageDocument::private_setBackgroundGroup);
        (void)type->addFieldDef(group);
    }
    group->setDecoration(Attribute::InfoLabel, MString::Create(std::string("Background")));
    group->setDecoration(Attribute::InfoDescription, MString::Create(std::string("Background")));
    const auto background = MObjectFactory::createField(type, "Background", "MObjectChoiceParameter",
                                                        &CNewImageDocument::private_getBackground,
                                                        &CNewImageDocument::private_setBackground);
    if (background) {
        background->setDecoration(Attribute::InfoLabel, MString::Create(std::string()));
        background->setDecoration(Attribute::InfoDescription, MString::Create(std::string()));
        (void)group->addChildField(background);
    }
}

// The orientations every new-image command offers, made once.
const std::shared_ptr<MStringVector>& orientations()
{
    // All commands share this one vector, so it must not be changed through any of them. Index 0
    // is the default choice, and the text "Landscape" is compared literally in updateSizeFromPage,
    // so both places have to change together.
    static const std::shared_ptr<MStringVector> list = [] {
        auto items = MStringVector::Create();
        items->addItem(MString::Create(std::string("Portrait")));
        items->addItem(MString::Create(std::string("Landscape")));
        return items;
    }();
    return list;
}

// A pixel count taken from a size value by truncation; 0 for a value that gives no pixel or does not fit.
uint32_t pixelsOf(double value)
{
    // The negated comparison also catches NaN, for which every comparison is false. The upper
    // limit is the maximum plus one, as fractions are cut off: 800.9 gives 800, 0.99 gives 0, and
    // 4294967296 gives 0 because the cast would be undefined.
    if (!(value >= 1.0) || value >= static_cast<double>(std::numeric_limits<uint32_t>::max()) + 1.0)
        return 0;
    return static_cast<uint32_t>(value);
}

// A copy of the parameter that belongs to nothing yet.
template <class P> std::shared_ptr<P> detachedCopy(const std::shared_ptr<P>& parameter)
{
    // A null parameter gives null. A duplicate that comes with an owner is released from it, so it
    // can be set as a field of another object.
    auto copy = parameter ? P::Cast(parameter->duplicate(true)) : nullptr;
    if (copy)
        if (const auto owner = copy->getOwner())
            copy->unsetOwner(owner);
    return copy;
}

} // namespace

ZAVREK_DEFINE_CLASS(CNewImageDocument, "MModelCommand", CNewImageDocument_FIELDS,
                    NCommand::labelType(type, "New Image", "New Image");
                    NCommand::decorateType(type, Attribute::UIIcon, "/icons/image/image--plus.png");
                    type->addBidirectionalAssociate(std::string("MDocumentComposition"));
                    NCommand::decorateType(type, Attribute::UIInputDialog, "WCommandDialog");
                    NCommand::decorateType(type, Attribute::UIInputWidget, "WCommandWidget");
                    labelField(type, "DocumentName", "Name"); labelField(type, "PredefinedSize", "Size");
                    labelField(type, "PPI", "PPI"); labelField(type, "PageOrientation", "Orientation");
                    labelField(type, "Size", "Custom Size"); defineBackgroundGroup(type);)

CNewImageDocument_MEMBERS(ZAVREK_FIELD_DEF, CNewImageDocument)

    bool CNewImageDocument::initialize()
{
    MModelCommand::initialize();
    setDocumentName(MStringParameter::Create("DocumentName", "Image"));

    // 800 by 600 serves as both the starting value and the default until a page format is chosen.
    const NCore::Point2D standard{800, 600};
    auto size = MSizeParameter::Create("Size", standard);
    size->setUseRatioValue(false);
    size->setUsePercentileValue(false);
    size->setIsPercentileValue(false);
    (void)size->updateBoundaries(NCore::Rectangle{0, 0, 10000, 10000}, NCore::Rectangle{0, 0, 1000, 1000});
    size->setAbsoluteDefaultValue(standard);
    (void)size->setDecimalsValue(0);
    setSize(size);

    setBackgroundGroup(MGroupParameter::Create("BackgroundGroup", false));

    // The background offered is the canvas fill's own choice, with its items and its default.
    if (const auto fill = findTransform(MImageDocument::Create(), "OImageCanvasFill"))
        (void)setField("Background", fill->getField("Background"));

    setPredefinedSize(MStringChoiceParameter::Create("PredefinedSize", 0, MPageFormat::getPageFormatNames(),
                                                     std::shared_ptr<MStringVector>()));
    auto ppi = MFloatParameter::Create("PPI", 72.0f, 0.0f, 1200.0f, 1.0f, false);
    // The page choice starts at entry 0, which means a custom size, and a resolution has no
    // meaning there.
    ppi->setIsEnabledValue(false);
    setPPI(ppi);
    setPageOrientation(MStringChoiceParameter::Create("PageOrientation", 0, orientations(),
                                                      std::shared_ptr<MStringVector>()));

    listOnTarget(*this);
    return true;
}

// Used on a throwaway document in initialize and on the real one in doExecute. Any missing piece,
// such as an unregistered type, gives null, and callers then skip that step.
std::shared_ptr<MOperation> CNewImageDocument::findTransform(const MImageDocument::Shared& document,
                                                             const std::string& typeName)
{
    const auto type = MObjectFactory::findClass(typeName);
    const auto transforms = document ? document->getTransformOperations() : nullptr;
    const auto operations = transforms ? transforms->getOperations() : nullptr;
    if (!type || !operations)
        return nullptr;
    return MOperation::Cast(operations->getFirstItemOfTypeRec(type, false));
}

NModel::MDocumentComposition::Shared CNewImageDocument::getTargetComposition() const
{
    return targetComposition(*this);
}

bool CNewImageDocument::doIsActive(const TaskShared&)
{
    return getModel() != nullptr;
}

// Checks only that there is a model. A bad size or a composition without a fitting assembly is
// reported by doExecute, which can give the reason as a warning.
bool CNewImageDocument::doValidate(const TaskShared& task)
{
    return doIsActive(task);
}

void CNewImageDocument::setRatioOf(const NCore::Point2D& size)
{
    const auto parameter = getSize();
    // A height of 0 would divide by zero, so the old ratio stays. For 800 by 600 the ratio is
    // about 1.33.
    if (parameter && size.y != 0)
        parameter->setRatioValue(static_cast<float>(static_cast<double>(size.x) / size.y));
}

void CNewImageDocument::updateSizeFromPage()
{
    const auto page = getPredefinedSize();
    const auto ppi = getPPI();
    const auto orientation = getPageOrientation();
    const auto size = getSize();
    if (!page || !ppi || !size)
        return;
    // Entry 0 is the custom size; leaving here keeps the user's own numbers when the resolution or
    // orientation changes.
    const uint64_t index = page->getCurrentIndex();
    if (index == 0)
        return;
    // The size depends on the resolution, so the resolution has to be within its limit before this
    // runs. Landscape swaps the two sides: 600 by 800 becomes 800 by 600.
    NCore::Point2D pixels = MPageFormat::getPageSizeInPixels(index, ppi->getValue());
    if (orientation && orientation->getValue() == "Landscape")
        std::swap(pixels.x, pixels.y);
    // Default, ratio and value all come from the same pixels after the swap, so they can't
    // disagree.
    size->setAbsoluteDefaultValue(pixels);
    setRatioOf(pixels);
    size->setValue(pixels);
}

bool CNewImageDocument::doParameterChanged(const ParameterShared& parameter, const ContextShared&)
{
    // A parameter that has no runnable is not handled, and false tells the caller so.
    if (!parameter || !parameter->getRunnable())
        return false;
    const auto page = getPredefinedSize();
    const auto ppi = getPPI();
    const auto orientation = getPageOrientation();
    const auto size = getSize();
    if (page && parameter == page) {
        const uint64_t index = page->getCurrentIndex();
        if (index != 0) {
            if (ppi) {
                // The limit depends on the format, so it is set before the value is compared with
                // it. With a limit of 300, a value of 600 drops to 300, and the size below is
                // worked out from that.
                ppi->setMaximumValue(MPageFormat::getMaximumResolution(index));
                if (ppi->getValue() > ppi->getMaximumValue())
                    ppi->setValue(ppi->getMaximumValue());
                ppi->setIsEnabledValue(true);
            }
            // The page now determines the size, so typing into it is blocked. doExecute has to
            // enable its copy again for this reason.
            if (size)
                size->setIsEnabledValue(false);
            if (orientation)
                orientation->setIsEnabledValue(true);
            updateSizeFromPage();
        } else {
            if (size)
                size->setIsEnabledValue(true);
            if (ppi)
                ppi->setIsEnabledValue(false);
            if (orientation)
                orientation->setIsEnabledValue(false);
            // Going back to a custom size keeps the last page's pixels as the starting point and
            // takes the ratio from them.
            if (size)
                setRatioOf(size->getValue());
        }
    } else if ((ppi && parameter == ppi) || (orientation && parameter == orientation)) {
        updateSizeFromPage();
    }
    return true;
}

// Call this once the document is complete: the copies are made here, so later changes to the
// document don't reach them.
bool CNewImageDocument::addToComposition(const MImageDocument::Shared& document,
                                         const NModel::MDocumentComposition::Shared& composition)
{
    if (!document || !composition)
        return false;
    const auto assemblies = composition->findAssembliesAccepting(document);
    if (!assemblies)
        return false;
    if (const auto first = assemblies->getItem(0))
        (void)first->addDocument(document);
    // The first assembly got the document itself, the others each need their own. With three
    // assemblies there are one original and two duplicates.
    for (uint64_t i = 1; i < assemblies->getItemCount(); ++i) {
        const auto assembly = assemblies->getItem(i);
        const auto copy = NMedia::MMediaDocument::Cast(document->duplicate(true));
        if (assembly && copy)
            (void)assembly->addDocument(copy);
    }
    return true;
}

bool CNewImageDocument::doExecute(const TaskShared& task)
{
    const auto composition = getTargetComposition();
    if (!composition)
        return false;
    const auto sizeParameter = getSize();
    const NCore::Point2D size = sizeParameter ? sizeParameter->getValue() : NCore::Point2D{0, 0};
    // The size's own bound is the limit as its least pixel is: a value typed past the editor's limit, or
    // read from a file, gives no canvas larger than the dialog offers.
    const NCore::Point2D bound = sizeParameter ? sizeParameter->getAbsoluteMax() : NCore::Point2D{0, 0};
    // A bound that gives 0 pixels counts as no bound, and its half of the check below is skipped.
    const uint32_t widest = pixelsOf(bound.x);
    const uint32_t highest = pixelsOf(bound.y);
    // The comparison allows for the later truncation. With a bound of 10000, a width of 10000.7
    // passes and becomes 10000, while 10001 is refused.
    if ((widest && size.x >= widest + 1.0) || (highest && size.y >= highest + 1.0)) {
        if (task)
            task->addWarning("An image may be at most " + std::to_string(widest) + " pixels wide and " +
                             std::to_string(highest) + " pixels high");
        return false;
    }
    const uint32_t width = pixelsOf(size.x);
    const uint32_t height = pixelsOf(size.y);
    if (width == 0 || height == 0) {
        if (task)
            task->addWarning("An image needs a width and a height of at least one pixel");
        return false;
    }
    // A document no assembly takes would be made and then lost.
    const auto accepting = composition->findAssembliesAccepting(MImageDocument::Class());
    if (!accepting || accepting->getItemCount() == 0) {
        if (task)
            task->addWarning("The composition has no assembly for images");
        return false;
    }

    // Opened after all the checks, so a refused run starts no transaction. It is a local object
    // and covers everything up to the return.
    NCommand::MModelTransaction transaction(getModel(), this);
    auto document = MImageDocument::Create();
    (void)document->initializeCanvas(width, height);
    const auto name = getDocumentName();
    document->setNameValue(name ? name->getValue() : std::string());
    setCreatedDocument(document);

    if (const auto resize = findTransform(document, "OImageCanvasResize")) {
        if (auto copy = detachedCopy(sizeParameter)) {
            // The command's own size has the ratio switched off and may be disabled by a page
            // choice. The document's resize operation needs both on, and setting them on the copy
            // leaves the dialog's parameter alone.
            copy->setUseRatioValue(true);
            copy->setIsRatioValue(true);
            copy->setIsEnabledValue(true);
            (void)resize->setField("Size", copy);
        }
    }
    if (const auto fill = findTransform(document, "OImageCanvasFill"))
        if (auto copy = detachedCopy(getBackground()))
            (void)fill->setField("Background", copy);
    (void)addToComposition(document, composition);
    return true;
}

} // namespace NImage
