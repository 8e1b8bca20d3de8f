#include "ImagePaint/PrintJob.h"

#include "ImagePaint/CAbstractPrintImageComposition.h"
#include "ImagePaint/PaintContextItems.h"
#include "ImagePaint/QImageConversion.h"
#include "Media/MImage.h"
#include "Media/MMediaDocument.h"
#include "Model/MCompositionFrame.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationTask.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MObjectVector.h"

#include <QImage>
#include <QPrinter>

#include <algorithm>
#include <vector>

namespace NProcess {

using namespace NReflection;
using Items = NImage::PaintContextItems;

namespace {

// A page whose pixels are all fully opaque is drawn from an image without an alpha band: the PDF writer
// then neither scans it for transparency nor keeps a mask of it, and the page comes out the same.
void dropOpaqueAlpha(QImage& page)
{
    for (int y = 0; y < page.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        QRgb all = 0xff000000u;
        for (int x = 0; x < page.width(); ++x)
            all &= row[x];
        if ((all & 0xff000000u) != 0xff000000u)
            return;
    }
    (void)page.reinterpretAsFormat(QImage::Format_RGB32);
}

} // namespace

PrintJob::PrintJob(std::shared_ptr<QPrinter> printer, const PageLayout& layout,
                   const std::shared_ptr<MTask>& task)
    : m_printer(std::move(printer)), m_layout(layout), m_task(task)
{
    if (m_printer)
        m_target = m_printer->outputFileName().toStdString();
}

PrintJob::~PrintJob()
{
    finish(false);
}

bool PrintJob::begin(std::string& error, int pages)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    if (!m_printer || m_finished.load()) {
        error = CAbstractPrintImageComposition::printFailure(m_target);
        return false;
    }
    if (!m_target.empty()) {
        m_file = std::make_unique<PdfOutputFile>(m_target);
        if (!m_file->create()) {
            m_file.reset();
            error = CAbstractPrintImageComposition::couldNotWrite(m_target);
            return false;
        }
        m_printer->setOutputFileName(QString::fromStdString(m_file->temporaryPath()));
    }
    if (!m_painter.begin(m_printer.get())) {
        error = CAbstractPrintImageComposition::printFailure(m_target);
        m_file.reset();
        if (!m_target.empty())
            m_printer->setOutputFileName(QString::fromStdString(m_target));
        return false;
    }
    // A page holds its canvas, its decoded source and an effect's scratch planes.
    if (pages > 1)
        m_spares = std::make_unique<NMedia::SpareImages::Keeping>(3);
    return true;
}

void PrintJob::printPage(const std::shared_ptr<NModel::MCompositionFrame>& frame)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    if (m_finished.load() || !m_painter.isActive() || !frame)
        return;
    // A page break goes before every page but the first, so that a frame missing at the end of the range
    // leaves no blank page behind.
    if (m_pagePending)
        (void)m_printer->newPage();
    // The page's task, picture and Qt image go before the next page is composed.
    {
        const auto task = CAbstractPrintImageComposition::createFrameTask(frame);
        // Each pass starts its task's messages anew.
        (void)drawFrameImage(task);
        tellWarnings(task);
        paintFrame(task);
        tellWarnings(task);
    }
    m_laidOutFrame.reset();
    m_pagePending = true;
}

void PrintJob::finish(bool keep)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    finishLocked(keep);
}

void PrintJob::finishLocked(bool keep)
{
    if (m_finished.load())
        return;
    const bool ended = !m_painter.isActive() || m_painter.end();
    if (keep && !ended)
        addError(CAbstractPrintImageComposition::printFailure(m_target));
    else if (keep && m_file && !m_file->commit())
        addError(CAbstractPrintImageComposition::couldNotWrite(m_target));
    m_file.reset();
    // The printer names the user's file again, for a command that keeps its printer for the next print.
    if (m_printer && !m_target.empty())
        m_printer->setOutputFileName(QString::fromStdString(m_target));
    m_printer.reset();
    m_laidOutFrame.reset();
    m_spares.reset();
    m_finished.store(true);
}

void PrintJob::addError(const std::string& text) const
{
    if (const auto task = m_task.lock())
        task->addError(text);
}

void PrintJob::tellWarnings(const std::shared_ptr<MOperationTask>& page) const
{
    const auto task = m_task.lock();
    if (!task || !page)
        return;
    // A damaged file that every page draws is told once.
    std::vector<std::string> told = task->getWarningsValue();
    for (const std::string& text : page->getWarningsValue())
        if (std::find(told.begin(), told.end(), text) == told.end()) {
            task->addWarning(text);
            told.push_back(text);
        }
}

bool PrintJob::drawFrameImage(const std::shared_ptr<MOperationTask>& task)
{
    if (!task)
        return false;
    (void)task->execute(0);
    NMedia::MImage::Shared image;
    if (const auto results = MObjectVector::Cast(task->getOutputObject()))
        image = NMedia::MImage::Cast(results->getFirstItemOfType(NMedia::MImage::Class()));
    task->setInputObject(nullptr);
    if (!image || image->isTransparent() || image->getWidth() == 0 || image->getHeight() == 0)
        return false;
    m_painter.save();
    {
        QImage page(static_cast<int>(image->getWidth()), static_cast<int>(image->getHeight()),
                    QImage::Format_ARGB32);
        if (!page.isNull() && NImage::imageToQImage(image, page)) {
            dropOpaqueAlpha(page);
            const auto context = task->getOperationContext();
            (void)setupPageTransform(context ? context->getCompositionFrame() : nullptr, m_layout.autoCenter);
            m_painter.drawImage(QPointF(0.0, 0.0), page);
        }
    }
    m_painter.restore();
    return true;
}

void PrintJob::paintFrame(const std::shared_ptr<MOperationTask>& task)
{
    if (!task)
        return;
    (void)Items::setContextBorrowedPainter(task, &m_painter);
    (void)Items::setContextPaintDevice(task, m_printer.get());
    m_painter.save();
    const auto context = task->getOperationContext();
    (void)setupPageTransform(context ? context->getCompositionFrame() : nullptr, m_layout.autoCenter);
    (void)task->execute(1);
    m_painter.restore();
    // The painter and the printer stay with the job, whatever the task's context is kept for.
    (void)Items::setContextBorrowedPainter(task, nullptr);
    (void)Items::setContextPaintDevice(task, nullptr);
}

bool PrintJob::setupPageTransform(const std::shared_ptr<NModel::MCompositionFrame>& frame, bool centre)
{
    if (!frame)
        return false;
    // A full picture is made for its size: once a page, not once a pass.
    if (m_laidOutFrame != frame) {
        m_laidOutFrame.reset();
        if (!frameImageSize(frame, m_laidOutWidth, m_laidOutHeight))
            return false;
        m_laidOutFrame = frame;
    }
    m_layout.apply(m_painter, m_laidOutWidth, m_laidOutHeight, centre);
    return true;
}

bool PrintJob::frameImageSize(const std::shared_ptr<NModel::MCompositionFrame>& frame, double& width,
                              double& height)
{
    const auto frameType = MObjectFactory::Singleton()->getClass("MImageDocumentFrame");
    const auto documentFrame = frame && frameType ? frame->getFirstDocumentFrame(frameType) : nullptr;
    const auto document =
        documentFrame ? NMedia::MMediaDocument::Cast(documentFrame->getDocument()) : nullptr;
    const auto channel = document ? document->getChannel() : nullptr;
    // The canvas tells the size of its frames without making one: a frame of a photograph is as large as
    // the page's own picture, which is alive meanwhile.
    uint64_t w = 0;
    uint64_t h = 0;
    if (!channel || !channel->getFrameSize(documentFrame->getIndexValue(), 1.0f, w, h))
        return false;
    width = static_cast<double>(w);
    height = static_cast<double>(h);
    return width > 0.0 && height > 0.0;
}

} // namespace NProcess
