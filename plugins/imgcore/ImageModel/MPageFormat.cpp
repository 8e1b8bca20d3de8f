/*
 * Turns one constant table of page sizes into two shared vectors and works out pixel sizes and
 * resolution limits from it. Each vector is filled on first use by walking the rows in order, so
 * an index means the same entry in both. getPageSizeInPixels and getMaximumResolution take that
 * index and read the sizes vector. The reflected fields reach the same vectors through the
 * private_ functions, whose setters refuse every value.
 */
#include "ImageModel/MPageFormat.h"

#include "Reflection/ClassDefinition.h"
#include "Reflection/MPoint2D.h"

namespace NImage {

using namespace NReflection;

// The two Class() calls come first so that the vector types are defined by the time createField
// refers to them by name.
ZAVREK_DEFINE_CLASS(MPageFormat, "MCompound", ZAVREK_NO_FIELDS, MStringVector::Class();
                    MPoint2DVector::Class();
                    MObjectFactory::createField(type, "PageFormatNames", "MStringVector",
                                                &MPageFormat::private_getPageFormatNames,
                                                &MPageFormat::private_setPageFormatNames);
                    MObjectFactory::createField(type, "PageFormatSizes", "MPoint2DVector",
                                                &MPageFormat::private_getPageFormatSizes,
                                                &MPageFormat::private_setPageFormatSizes);)

namespace {

// One entry, with its sides in millimetres as the conversions below expect. A row's position is
// its index for callers: a row inserted in the middle renumbers those after it, and the custom
// entry has to stay first.
struct PageFormatRow
{
    const char* name;
    double width;
    double height;
};

// Every size is the pair of figures in its name, in that order; only "Ledger" is wider than high.
constexpr PageFormatRow pageFormatRows[] = {
    {"Custom Page Size", 0, 0},
    {"A4 (210 x 297 mm)", 210, 297},
    {"B5 (176 x 250 mm)", 176, 250},
    {"Letter (215.9 x 279.4 mm)", 215.9, 279.4},
    {"Legal (8.5 x 14 in., 215.9 x 355.6 mm)", 215.9, 355.6},
    {"Executive (190.5 x 254 mm)", 190.5, 254},
    {"A0 (841 x 1189 mm)", 841, 1189},
    {"A1 (594 x 841 mm)", 594, 841},
    {"A2 (420 x 594 mm)", 420, 594},
    {"A3 (297 x 420 mm)", 297, 420},
    {"A5 (148 x 210 mm)", 148, 210},
    {"A6 (105 x 148 mm)", 105, 148},
    {"A7 (74 x 105 mm)", 74, 105},
    {"A8 (52 x 74 mm)", 52, 74},
    {"A9 (37 x 52 mm)", 37, 52},
    {"B0 (1000 x 1414 mm)", 1000, 1414},
    {"B1 (707 x 1000 mm)", 707, 1000},
    {"B10 (31 x 44 mm)", 31, 44},
    {"B2 (500 x 707 mm)", 500, 707},
    {"B3 (353 x 500 mm)", 353, 500},
    {"B4 (250 x 353 mm)", 250, 353},
    {"B6 (125 x 176 mm)", 125, 176},
    {"B7 (88 x 125 mm)", 88, 125},
    {"B8 (62 x 88 mm)", 62, 88},
    {"B9 (33 x 62 mm)", 33, 62},
    {"C5E (163 x 229 mm)", 163, 229},
    {"Comm10E (105 x 241 mm)", 105, 241},
    {"DLE (110 x 220 mm)", 110, 220},
    {"Folio (210 x 330 mm)", 210, 330},
    {"Ledger (431.8 x 279.4 mm)", 431.8, 279.4},
    {"Tabloid (279.4 x 431.8 mm)", 279.4, 431.8},
    {"3R Photo (89 x 127 mm)", 89, 127},
    {"4R Photo (102 x 152 mm)", 102, 152},
    {"4D Photo (114 x 152 mm)", 114, 152},
    {"5R Photo (127 x 178 mm)", 127, 178},
    {"6R Photo (152 x 203 mm)", 152, 203},
    {"8R Photo (203 x 254 mm)", 203, 254},
    {"S8R Photo (203 x 305 mm)", 203, 305},
    {"10R Photo (254 x 305 mm)", 254, 305},
    {"S10R Photo (254 x 381 mm)", 254, 381},
    {"11R Photo (279 x 356 mm)", 279, 356},
    {"S11R Photo (279 x 432 mm)", 279, 432},
    {"12R Photo (305 x 381 mm)", 305, 381},
    {"S12R Photo (305 x 457 mm)", 305, 457},
};

} // namespace

// Callers get the shared vector itself, not a copy, so an item replaced through the pointer would
// change for every other holder too.
std::shared_ptr<MStringVector> MPageFormat::getPageFormatNames()
{
    // Built once, whichever thread asks first; nothing changes the table afterwards.
    static const std::shared_ptr<MStringVector> names = [] {
        auto vector = MStringVector::Create();
        uint64_t index = 0;
        for (const auto& row : pageFormatRows)
            vector->setItem(index++, MString::Create(std::string(row.name)));
        return vector;
    }();
    return names;
}

std::shared_ptr<MPoint2DVector> MPageFormat::getPageFormatSizes()
{
    static const std::shared_ptr<MPoint2DVector> sizes = [] {
        auto vector = MPoint2DVector::Create();
        uint64_t index = 0;
        for (const auto& row : pageFormatRows)
            vector->setItem(index++, MPoint2D::Create(NCore::Point2D{row.width, row.height}));
        return vector;
    }();
    return sizes;
}

NCore::Point2D MPageFormat::getPageSizeInPixels(uint64_t index, float resolution)
{
    // An index past the table yields no item, which is answered with a zero size instead of an
    // error.
    const auto size = getPageFormatSizes()->getItem(index);
    if (!size)
        return NCore::Point2D{0, 0};
    const NCore::Point2D millimetres = size->getValue();
    // Pixels per millimetre: at a resolution of 300 the factor is about 11.81, so A4 (index 1)
    // comes to about 2480.3 x 3507.9. Rounding to whole pixels is left to the caller.
    const double factor = static_cast<double>(resolution) / MillimetresPerInch;
    return NCore::Point2D{millimetres.x * factor, millimetres.y * factor};
}

float MPageFormat::getMaximumResolution(uint64_t index)
{
    const auto size = getPageFormatSizes()->getItem(index);
    // Without an entry there is no side to limit the resolution, so the general ceiling is
    // returned.
    if (!size)
        return MaximumResolution;
    const NCore::Point2D millimetres = size->getValue();
    // Either side can be the longer one: for "Ledger" it is the width, 431.8 against 279.4.
    const double longer = millimetres.y > millimetres.x ? millimetres.y : millimetres.x;
    // The custom entry's sides are 0: any resolution keeps them within bounds.
    if (!(longer > 0))
        return MaximumResolution;
    // The resolution at which the longer side is exactly MaximumPixels long. A4 gives 10000 / 297
    // * 25.4, about 855; A5 gives about 1209.5, which the next line lowers to 1200.
    const float resolution = static_cast<float>(MaximumPixels / longer * MillimetresPerInch);
    return resolution < MaximumResolution ? resolution : MaximumResolution;
}

// The object is ignored: the table belongs to the process, so every instance answers with the same
// vector.
MObject::Shared MPageFormat::private_getPageFormatNames(MObject* const&)
{
    return getPageFormatNames();
}

MObject::Shared MPageFormat::private_getPageFormatSizes(MObject* const&)
{
    return getPageFormatSizes();
}

// The value is dropped and false returned, so setting the field cannot replace the shared table.
bool MPageFormat::private_setPageFormatNames(MObject* const&, const MObject::Shared&)
{
    return false;
}

bool MPageFormat::private_setPageFormatSizes(MObject* const&, const MObject::Shared&)
{
    return false;
}

} // namespace NImage
