#pragma once

#include "ImagePaint/PageLayout.h"
#include "ImagePaint/PdfOutputFile.h"
#include "Media/Toolkit/SpareImages.h"

#include <QPainter>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class QPrinter;

namespace NModel {
class MCompositionFrame;
}

namespace NProcess {

class MOperationTask;
class MTask;

// The pages of one print run: the printer with the one painter on it, the layout of the pages, and the
// file the printer writes, when it writes one. That file is written as a temporary file beside it, which
// takes its place only once the run has put every page in it: a run that is cancelled or fails leaves the
// file that was there as it was, and makes none.
//
// The command sets the job up and begins it on the thread that runs commands; the pages are then printed
// by the run's one worker, in page order, and the job is finished when the run has ended. Every step takes
// the job's lock, so the painter and the printer are used by one thread at a time, and never after the
// job has finished.
class PrintJob
{
public:
    PrintJob(std::shared_ptr<QPrinter> printer, const PageLayout& layout, const std::shared_ptr<MTask>& task);
    // A job that was never finished is discarded.
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // Points the printer at the temporary file, when it writes one, and begins the painter; false, with
    // the reason and with nothing made, when either cannot be done. With more than one page to print, the
    // pictures a page lets go are kept for the next page's until the job has finished.
    bool begin(std::string& error, int pages);
    // The page of one composition frame, composed in place: a page break before every page but the first,
    // the composed picture, then what paints in the painting pass; the warnings of its composing go to the
    // run's task. Nothing once the job has finished.
    void printPage(const std::shared_ptr<NModel::MCompositionFrame>& frame);
    // Ends the painter. Kept, the pages take the place of the file, and what failed is added to the run's
    // task; not kept, the file stays as it was. The first call counts; later ones change nothing.
    void finish(bool keep);
    bool isFinished() const { return m_finished.load(); }
    // The file the printer writes, as the user named it; empty for a printer of the system.
    const std::string& getTarget() const { return m_target; }

    // The width and height of the frame's picture (its first image document frame at full size); false
    // without one.
    static bool frameImageSize(const std::shared_ptr<NModel::MCompositionFrame>& frame, double& width,
                               double& height);

private:
    bool drawFrameImage(const std::shared_ptr<MOperationTask>& task);
    void paintFrame(const std::shared_ptr<MOperationTask>& task);
    bool setupPageTransform(const std::shared_ptr<NModel::MCompositionFrame>& frame, bool centre);
    void finishLocked(bool keep);
    void addError(const std::string& text) const;
    // The warnings of a page's composing (a shape file that could not be read whole, say), for the run's
    // task, which the user is shown when the run ends; each text once a run.
    void tellWarnings(const std::shared_ptr<MOperationTask>& page) const;

    std::mutex m_lock;
    std::shared_ptr<QPrinter> m_printer;
    QPainter m_painter;
    const PageLayout m_layout;
    const std::weak_ptr<MTask> m_task;
    std::string m_target;
    std::unique_ptr<PdfOutputFile> m_file;
    // The pictures a page lets go, for the next page's, from the beginning to the end.
    std::unique_ptr<NMedia::SpareImages::Keeping> m_spares;
    bool m_pagePending = false;
    // The size laid out on the page being printed, read once for both of its passes.
    std::shared_ptr<NModel::MCompositionFrame> m_laidOutFrame;
    double m_laidOutWidth = 0.0;
    double m_laidOutHeight = 0.0;
    std::atomic<bool> m_finished{false};
};

} // namespace NProcess
