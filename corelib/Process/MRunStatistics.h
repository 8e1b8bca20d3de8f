#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace NProcess {

class MOperation;

// Figures that operations read over their whole picture (the range a blur gives its result back, the
// levels an automatic stretch starts from), handed between the runs of one frame. A run may be given the
// figures of some of its operations: such an operation takes them instead of reading its own picture, so
// that it can make a part of the frame from that part and its margin alone (MOperation::inputRegion), or a
// frame at a smaller scale with the tones of the frame at full size. The figures an operation reads of its
// own picture are recorded, for the runs after it.
//
// Figures are given and recorded by operation: the operation objects of the run's snapshot. A run's
// statistics serve the documents a composition runs side by side: any thread may call.
class MRunStatistics
{
public:
    using Shared = std::shared_ptr<MRunStatistics>;
    using Figures = std::vector<double>;

    // Figures and whether they are those of the whole frame at full size, read after operations that
    // all worked from such figures: what an export makes of them.
    struct Reading
    {
        Figures figures;
        bool exact = false;
    };

    static Shared Create() { return std::make_shared<MRunStatistics>(); }

    void give(const MOperation* operation, Reading reading);
    bool isGiven(const MOperation* operation) const;
    // The figures given to the operation, which it then works from; false when none were.
    bool take(const MOperation* operation, Figures& figures);
    // The figures the operation read of its own picture at the scale, over the whole frame. They are
    // exact at full size when nothing the run made before them came from figures that are not.
    void record(const MOperation* operation, Figures figures, float scale);
    // What the run recorded; empty before anything was.
    std::map<const MOperation*, Reading> recorded() const;
    // Whether everything the run made came from figures of the whole frame at full size (true while no
    // operation read or took any other).
    bool isExact() const;

    // Figures that are the lowest and the highest sample of an operation's picture can be gathered from
    // runs of the frame's parts, none of which reads the whole picture: while the operation gathers, each
    // run hands in the range of the part it was given (gatherRange) and goes on without figures of the
    // whole frame, and the lowest and highest of the parts' ranges become the figures it is given
    // (giveGathered). A gathering begun again starts afresh.
    void gather(const MOperation* operation);
    bool gathers(const MOperation* operation) const;
    void gatherRange(const MOperation* operation, double low, double high);
    // Ends the gathering and gives the operation what its parts handed in, as exact as the figures its
    // runs took; false, giving nothing, where no part handed in a range.
    bool giveGathered(const MOperation* operation);

private:
    mutable std::mutex m_lock;
    std::map<const MOperation*, Reading> m_given;
    std::map<const MOperation*, Reading> m_recorded;
    std::map<const MOperation*, Reading> m_gathered;
    bool m_inexact = false;
};

} // namespace NProcess
