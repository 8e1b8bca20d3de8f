#pragma once

#include "Core/PixelRect.h"
#include "Model/MFrameStageRecords.h"
#include "Process/MOperationSequence.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace NProcess {
class MOperationContext;
class MOperationTask;
} // namespace NProcess

namespace NModel {

class MFrameStatistics;

// The pictures a live frame process keeps of one document frame: the picture after each operation of
// the frame's sequence, as the last runs made them, so that a run whose snapshot differs from the last
// one's only from an operation on starts there, from the picture kept before it, and runs only what
// follows. Which pictures still hold is told by the records of the snapshots (MFrameStageRecords):
// a picture after operation k holds while the document's records and operations 0 to k are unchanged
// and the run's settings (scale, preview, type filter, pass) are the same; a change of the document
// beside its operations (the canvas, the frame, a source) drops every picture.
//
// A picture is kept only when it is whole and all the state the next operation reads: the operation
// answered true, nothing in the run failed or was told to stop, the operation context holds no item
// (painters, layers), and the task's input is its output. From a run's first failure, error or
// interruption on, nothing more is kept. The operations' warnings and confirmations are kept with the
// picture and given again to a run that starts from it.
//
// While one operation is adjusted run after run (a slider's drag: the first operation whose record
// changed is the same as at the run before), the pictures after it and after the operations that follow
// are not kept: the next change makes them again, and only the picture before it serves it. A change of
// another operation, or a run in which nothing changed, keeps every picture of its run again.
//
// The pictures of the operations that make the frame's blank page (MOperation::makesCanvas) are kept only
// by a run whose change came after them: they serve only a change of what is laid on the page, cost about
// what their copies cost to make again, and a document's first run, or a change of the page itself, would
// copy each of them beside the work that lays the first picture.
//
// Memory is bounded: the pictures kept take at most the budget; the least recently used go first, but
// never the picture the run started from nor the one before the first operation that changed (they serve
// the next change of the same operation, the likeliest next run), and a picture larger than the whole
// budget is not kept. Pictures are copies: a run never works
// on a kept picture, nor is one handed out. A copy is free where the operation after the picture writes out
// of place (MOperation::writesOutOfPlace) and the cache can make a blank picture (setBlank): that operation
// reads the picture and writes its result into a blank the cache hands the task, and the picture itself is
// kept, as the run no longer holds it. So with the picture a run starts from: where the first operation the
// run executes writes out of place, it reads the kept picture, which stays kept as it is, and writes into a
// blank. The pictures a run no longer holds stay as spare buffers, counted in
// the budget and the first to go, so that the copies of the next runs are made into them rather than into
// fresh memory: a slider's run drops the pictures after the changed operation and makes them again. A
// picture that goes to make room for a new one of its size is the buffer that one is copied into. Once
// one of those two pictures is kept, a run copies no picture that the later ones of its size would make
// go again before the run ends: the pictures it leaves are the same, without the copies made to be
// dropped.
//
// A run that composes a part of the frame keeps the pictures of that part: each picture is kept with the
// part of the frame it holds (told by the cache's place function), and serves a later run whose next
// operation needs no more than that part, cut to what that operation needs (the cache's crop function).
// Without those functions every picture serves as a whole.
//
// One run at a time uses the cache (the process's one worker); the figures may be read from any thread.
class MFrameStageCache
{
public:
    using Shared = std::shared_ptr<MFrameStageCache>;
    using ObjectShared = NReflection::MObject::Shared;
    // A copy of a picture the run may change without touching the original; null when it cannot be made.
    // The spare, when there is one, is a picture of the same bytes nothing else holds: the copy may be
    // made into it and the spare returned.
    using Copy = std::function<ObjectShared(const ObjectShared& picture, const ObjectShared& spare)>;
    // The bytes a picture takes.
    using Size = std::function<uint64_t(const NReflection::MObject& picture)>;
    // The part of the frame a picture holds; empty when it cannot tell.
    using Place = std::function<NCore::PixelRect(const NReflection::MObject& picture)>;
    // A new picture of the part of the picture's frame, which lies within the picture's place; null when
    // it cannot be made.
    using Crop = std::function<ObjectShared(const ObjectShared& picture, const NCore::PixelRect& part)>;
    // A picture of the picture's sides and record whose samples are not set, made into the spare when it
    // fits (a picture of the same bytes nothing else holds); null when it cannot be made.
    using Blank = std::function<ObjectShared(const ObjectShared& picture, const ObjectShared& spare)>;
    // What a run does to the picture after the operation at the position and before it is kept (it may
    // hand the task a smaller part).
    using Trim = std::function<void(uint64_t position)>;

    // What a composition is handed for the one document frame whose pictures are kept.
    struct Staging
    {
        Shared cache;
        MFrameStageRecords::Shared records;
        // The figures the frame's operations read over the whole frame, kept between runs (none: each run
        // reads its own), and the scale a run reads them at where it cannot read them of its own pictures
        // (a run of a part, or a run at another scale): 0 for the run's own scale, 1 for the figures of the
        // frame at full size alone. With a scale set, figures of the frame at full size that hold serve
        // before any other (MFrameStatistics).
        std::shared_ptr<MFrameStatistics> statistics;
        float statisticsScale = 0.0f;
    };

    // Where a run starts: after the operations before first, with a copy of the picture they made and
    // their messages; at the beginning (first 0, no picture) when nothing is kept.
    struct Start
    {
        uint64_t run = 0;
        uint64_t first = 0;
        ObjectShared picture;
        // Whether the picture is the kept one itself, lent to the run, which must not change it: execute
        // hands the first operation that runs a copy of it or, where that operation writes out of place
        // and a blank can be made, lets it read the picture and write into a blank, so that no copy is
        // made. Such a start is for execute only.
        bool lent = false;
        uint64_t bytes = 0;
        std::vector<std::string> warnings;
        std::vector<std::string> confirmations;
        // The run keeps the pictures after the operations before this position. While an operation is
        // being adjusted (the first operation whose record changed is the one of the run before), each
        // change runs it and those after it again from the picture before it, and copies of their
        // pictures would be made only to be dropped by the next change.
        uint64_t keptBefore = UINT64_MAX;
        // The operations before this position are as at the run before (the first whose record changed).
        uint64_t unchangedBefore = 0;
    };

    struct Figures
    {
        uint64_t budget = 0;
        uint64_t bytes = 0;
        uint64_t pictures = 0;
        uint64_t runs = 0;
        // Of the last run: where it started and how many operations it ran.
        uint64_t first = 0;
        uint64_t operationsRun = 0;
        uint64_t evicted = 0;
        // The spare buffers held and the copies (or blanks) made into one.
        uint64_t spares = 0;
        uint64_t reused = 0;
        // Of every run: the copies made of pictures, and the pictures kept without one, as the operation
        // after them wrote out of place.
        uint64_t copies = 0;
        uint64_t handedOver = 0;
    };

    // While one lives, work on whole frames runs (an export): every cache lets go of its pictures and
    // spares, and keeps none until the last one ends. A kept picture serves only the next edit of the frame
    // it shows, which a run of the whole frame at full size does not make; beside that run's pictures the
    // cache's would only add to what the program holds at its fullest. A run during it computes what it
    // would have started from. Any thread may make and end one.
    class HoldBack
    {
    public:
        HoldBack();
        ~HoldBack();
        HoldBack(const HoldBack&) = delete;
        HoldBack& operator=(const HoldBack&) = delete;
    };
    // Whether a HoldBack lives.
    static bool heldBack();

    static Shared Create(uint64_t budget, Copy copy, Size size);
    // Makes the cache keep parts of frames (see above); call before the first run.
    void setParts(Place place, Crop crop);
    // Lets the operations after kept pictures write out of place (see above); call before the first run.
    void setBlank(Blank blank);
    // A sixteenth of the machine's memory, within 64 MiB and 2 GiB: ten pictures of a 1200 by 800 frame
    // in floats fit on a machine of 4 GiB, and a full-size picture of 24 megapixels on one of 8 GiB.
    static uint64_t defaultBudget();
    // The run's settings as one text, from the context's scale, preview flags and pass and the type filter.
    static std::string settingsOf(const NProcess::MOperationContext& context,
                                  const std::shared_ptr<NReflection::MTypeVector>& types);
    // The same without the scale.
    static std::string settingsBesideScale(const NProcess::MOperationContext& context,
                                           const std::shared_ptr<NReflection::MTypeVector>& types);
    // Whether the context holds nothing that operations hand on to one another.
    static bool isClean(const NProcess::MOperationContext& context);

    // Drops the pictures that the records no longer describe and says where a run of those records
    // starts, its picture lent where the cache can make blanks. Later runs outdate it. With a plan
    // (MOperationSequence::regionPlan: what the picture must hold when each operation starts), a picture
    // serves only where it holds the plan's part, and the start's picture is that part. The run starts at
    // latestStart at the latest: the operations before it may be kept, those from it on run.
    Start begin(const MFrameStageRecords::Shared& records, const std::string& settings,
                const std::vector<NCore::PixelRect>* plan = nullptr, uint64_t latestStart = UINT64_MAX);
    // Runs the sequence on the task (initialised already, its input and output the start's picture or the
    // frame's data) from the start's first operation on, up to the position end, keeping what it may;
    // trim, when given, runs after each operation before its picture is kept; starting, when given, as each
    // operation starts.
    bool execute(const Start& start, NProcess::MOperationSequence& sequence,
                 const std::shared_ptr<NProcess::MOperationTask>& task,
                 const std::shared_ptr<NReflection::MTypeVector>& types, const Trim& trim = nullptr,
                 uint64_t end = UINT64_MAX,
                 const NProcess::MOperationSequence::StepStart& starting = nullptr);

    void clear();
    void setBudget(uint64_t budget);
    Figures getFigures() const;

private:
    // One run of execute, step by step.
    class Run;

    struct Stage
    {
        ObjectShared picture;
        uint64_t bytes = 0;
        uint64_t used = 0;
        NCore::PixelRect place;
        std::vector<std::string> warnings;
        std::vector<std::string> confirmations;
    };

    MFrameStageCache(uint64_t budget, Copy copy, Size size);

    // Takes a copy of the picture made by the operation at the position, which the run follows with later
    // pictures to keep; false when it is not kept.
    bool keep(uint64_t run, uint64_t position, uint64_t later, const ObjectShared& picture,
              std::vector<std::string> warnings, std::vector<std::string> confirmations);
    // What keeping a picture settles before the picture is there: its bytes and place, and the buffer of
    // its bytes it may be made into.
    struct Room
    {
        uint64_t bytes = 0;
        NCore::PixelRect place;
        ObjectShared spare;
    };
    // Makes room for the picture at the position (keep's first step); false when it is not kept.
    bool makeRoom(uint64_t run, uint64_t position, uint64_t later, const ObjectShared& picture, Room& room);
    // Keeps the picture, a copy or the run's own, at the position after makeRoom.
    bool store(uint64_t run, uint64_t position, const Room& room, ObjectShared picture,
               std::vector<std::string> warnings, std::vector<std::string> confirmations);
    void counted(uint64_t run);
    // The budget, or none while a HoldBack lives.
    uint64_t budgetNow() const;
    // Under the lock.
    // Makes the pictures from the position on spares.
    void dropFrom(uint64_t position);
    // Makes room for more bytes beside the picture at the position and, when protecting, the run's two
    // pictures named above; a picture of those bytes that goes is handed to spare when it is given and
    // holds none yet.
    void fitBudget(uint64_t more, uint64_t keptPosition, bool protecting = false,
                   ObjectShared* spare = nullptr);
    // The run's own copy of the picture lent to it; where none can be made, the cache gives the picture
    // up to the run.
    ObjectShared ownCopyOf(const Start& start);
    // Lets the picture lent to the run go: the run holds it as its own.
    void giveUp(const Start& start);
    // Takes a spare of the bytes out of the cache; null when there is none.
    ObjectShared takeSpare(uint64_t bytes);
    // A copy of the picture, into the spare given or else a spare of its bytes when there is one.
    ObjectShared copyOf(const ObjectShared& picture, uint64_t bytes, ObjectShared spare = nullptr);

    const Copy m_copy;
    const Size m_size;
    Place m_place;
    Crop m_crop;
    Blank m_blank;
    mutable std::mutex m_lock;
    uint64_t m_budget = 0;
    uint64_t m_bytes = 0;
    uint64_t m_clock = 0;
    uint64_t m_run = 0;
    MFrameStageRecords::Shared m_records;
    std::string m_settings;
    std::vector<Stage> m_stages;
    struct Spare
    {
        ObjectShared picture;
        uint64_t bytes = 0;
    };
    std::vector<Spare> m_spares;
    Figures m_figures;
    // The first operation whose record changed at the last run (the gesture it served); UINT64_MAX for
    // none.
    uint64_t m_lastChanged = UINT64_MAX;
    // The position of the picture the current run started from, and of the one before the first operation
    // whose record changed; UINT64_MAX for none.
    uint64_t m_startedFrom = UINT64_MAX;
    uint64_t m_beforeChange = UINT64_MAX;
};

} // namespace NModel
