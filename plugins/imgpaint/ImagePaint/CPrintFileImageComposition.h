#pragma once

#include "Command/CommandPreferences.h"
#include "ImagePaint/CAbstractPrintImageComposition.h"
#include "Process/MFileParameter.h"
#include "Process/MSizeParameter.h"
#include "Reflection/MScalarVector.h"

namespace NProcess {

#define CPrintFileImageComposition_FIELDS(F, C)                                                              \
    F(C, OBJECT, OutputFile, MFileParameter)                                                                 \
    F(C, OBJECT, PageFormat, MStringChoiceParameter)                                                         \
    F(C, OBJECT, CustomPageSize, MSizeParameter)

// "Export to Pdf": writes the pages of a document composition, one frame per page, into one PDF file of a
// named page format or a custom size in millimetres. The file is written whole to a temporary file beside
// it and then renamed over it, so a failed or cancelled export leaves a file that was there as it was.
//
// The folder and the page format of the export last started are remembered in the user's preferences: an
// export whose file and page format the user has not chosen yet (a new composition's, in this run of the
// program or a later one) is offered them when its dialog opens.
class CPrintFileImageComposition : public CAbstractPrintImageComposition
{
    ZAVREK_CLASS(CPrintFileImageComposition, CAbstractPrintImageComposition,
                 CPrintFileImageComposition_FIELDS)

public:
    static constexpr const char* CustomPageSizeName = "Custom Page Size";

    bool initialize() override;
    using CAbstractPrintImageComposition::initialize;

    // The page formats of the image document model (names, and width by height in millimetres), the
    // first being the custom size; empty while that model is not loaded.
    static std::shared_ptr<MStringVector> getPageFormatNames();
    static std::shared_ptr<NReflection::MPoint2DVector> getPageFormatSizes();
    // The path with the PDF extension in place of its own, or added when it has none.
    static std::string withPdfExtension(const std::string& path);
    // The paper size chosen, in millimetres.
    NCore::Point2D getPaperSize() const;

protected:
    // Offers the remembered folder and page format, then brings the page range up to date.
    bool doInitialize(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
    bool doParameterChanged(const ParameterShared& parameter, const ContextShared& context) override;

private:
    // The file the export writes: absolute, a relative one taken below the project's folder; empty when
    // the text names no file of this system.
    std::string resolveOutputPath(const std::string& path) const;
    // The custom size follows the page format: enabled for the custom entry, else showing the format's size.
    void followPageFormat();
    void offerRememberedSettings();
    void rememberSettings(const std::string& target);

    NCommand::OfferedSettings m_offered;
};

} // namespace NProcess
