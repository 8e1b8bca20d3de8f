#pragma once

#include "Model/MFrameStageRecords.h"
#include "Process/MRunStatistics.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace NProcess {
class MOperationSequence;
}

namespace NModel {

class MFrameStageCache;

// The figures the operations of one document frame read over the whole frame (MRunStatistics), kept
// between a live frame process's runs, so that a run of a part of the frame, or of the whole frame at
// another scale, hands its operations the figures of the whole frame. The figures of the operation at
// position k hold while the document's records and those of operations 0 to k are as when they were read
// (MFrameStageRecords::firstDifference) and the run's settings beside the scale are the same; they hold
// at any scale, as figures of the samples do. Figures of the frame at full size (exact ones) are kept
// over those of a smaller scale while both hold.
//
// One run at a time uses the book (the process's one worker); any thread may clear it.
class MFrameStatistics
{
public:
    using Shared = std::shared_ptr<MFrameStatistics>;

    static Shared Create() { return std::make_shared<MFrameStatistics>(); }

    // What a run of the sequence, which the records describe, is to be given.
    struct Run
    {
        const MFrameStageRecords* records = nullptr;
        std::string settings;
        float scale = 1.0f;
        // A run of a part: it reads no whole frame of its own.
        bool part = false;
        // The scale of the figures it takes (MFrameStageCache::Staging::statisticsScale; 0 for its own).
        float statisticsScale = 0.0f;

        // The scale the figures are read at where the run cannot read them itself.
        float readingScale() const { return statisticsScale > 0.0f ? statisticsScale : scale; }
    };

    // Gives the run the figures that hold for the operations of the sequence, read at the run's reading
    // scale (exact ones alone at full size), or exact ones where it has a statistics scale; a whole frame
    // reads those of its own scale itself. Answers a note per position for the records of the pictures
    // the run keeps (MFrameStageRecords::withNotes): the figures an operation was given.
    std::vector<std::string> give(const Run& run, NProcess::MOperationSequence& sequence,
                                  NProcess::MRunStatistics& statistics) const;
    // Keeps what the run of the sequence recorded, read at the scale.
    void keep(const MFrameStageRecords::Shared& records, const std::string& settings, float scale,
              NProcess::MOperationSequence& sequence, const NProcess::MRunStatistics& statistics);
    void clear();

    // Where the readings of the whole frame that runs of a part make keep their pictures (none keeps
    // none): the next reading starts after the operations that did not change since, as a run does.
    void setReadingStages(const std::shared_ptr<MFrameStageCache>& stages);
    std::shared_ptr<MFrameStageCache> getReadingStages() const;

private:
    struct Entry
    {
        NProcess::MRunStatistics::Reading reading;
        float scale = 0.0f;
        MFrameStageRecords::Shared records;
    };

    bool holds(const Entry& entry, const MFrameStageRecords& records, uint64_t position) const;

    mutable std::mutex m_lock;
    std::string m_settings;
    std::vector<Entry> m_entries;
    std::shared_ptr<MFrameStageCache> m_readingStages;
};

} // namespace NModel
