/*
 * Remembers, per position in a sequence, the figures an operation read in an earlier run, and
 * hands them to a later run while the stage records show that nothing before or at that position
 * has changed. A run takes figures with give and its own readings come back through keep, both
 * judging an old entry by holds. All entries belong to one settings text: keep empties the book
 * when it changes, and give answers empty notes until then.
 */
#include "Model/MFrameStatistics.h"

#include "Process/MOperationSequence.h"

#include <cstdio>

namespace NModel {

bool MFrameStatistics::holds(const Entry& entry, const MFrameStageRecords& records, uint64_t position) const
{
    // The first difference is also the count of leading operations that match: with 3, the entries
    // at 0, 1 and 2 hold and the one at 3 does not.
    return entry.records && records.firstDifference(*entry.records) > position;
}

std::vector<std::string> MFrameStatistics::give(const Run& run, NProcess::MOperationSequence& sequence,
                                                NProcess::MRunStatistics& statistics) const
{
    const uint64_t count = sequence.getOperationCount();
    std::vector<std::string> notes(count);
    if (!run.records)
        return notes;
    std::lock_guard<std::mutex> lock(m_lock);
    if (run.settings != m_settings)
        return notes;
    const float reading = run.readingScale();
    for (uint64_t i = 0; i < std::min<uint64_t>(count, m_entries.size()); ++i) {
        const Entry& entry = m_entries[i];
        const auto operation = sequence.getOperation(i);
        const bool exact = entry.reading.exact;
        // For a part at scale 0.5 without a statistics scale, entries read at 0.5 qualify. With a
        // statistics scale of 1, exact entries qualify whatever their scale.
        const bool wanted =
            (run.statisticsScale > 0.0f && exact) || (entry.scale == reading && (reading != 1.0f || exact));
        if (!operation || !wanted || !holds(entry, *run.records, i) ||
            (!run.part && entry.scale == run.scale))
            continue;
        statistics.give(operation.get(), entry.reading);
        std::string& note = notes[i];
        note = entry.reading.exact ? "figures at full size" : "figures";
        // Hexadecimal floats lose no digits, so two notes match only when the figures do.
        char text[32];
        for (const double figure : entry.reading.figures) {
            std::snprintf(text, sizeof text, " %a", figure);
            note += text;
        }
    }
    return notes;
}

void MFrameStatistics::keep(const MFrameStageRecords::Shared& records, const std::string& settings,
                            float scale, NProcess::MOperationSequence& sequence,
                            const NProcess::MRunStatistics& statistics)
{
    const auto recorded = statistics.recorded();
    if (!records || recorded.empty())
        return;
    std::lock_guard<std::mutex> lock(m_lock);
    if (settings != m_settings) {
        m_entries.clear();
        m_settings = settings;
    }
    const uint64_t count = sequence.getOperationCount();
    // Entries within the new count survive, and an operation that recorded nothing keeps its older
    // entry, which holds still tests against that entry's own records.
    m_entries.resize(count);
    for (uint64_t i = 0; i < count; ++i) {
        const auto operation = sequence.getOperation(i);
        const auto found = recorded.find(operation.get());
        if (found == recorded.end())
            continue;
        Entry& entry = m_entries[i];
        // Figures of the frame at full size that still hold stay.
        if (entry.reading.exact && !found->second.exact && holds(entry, *records, i))
            continue;
        entry = Entry{found->second, scale, records};
    }
}

void MFrameStatistics::setReadingStages(const std::shared_ptr<MFrameStageCache>& stages)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_readingStages = stages;
}

std::shared_ptr<MFrameStageCache> MFrameStatistics::getReadingStages() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_readingStages;
}

void MFrameStatistics::clear()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_entries.clear();
    m_settings.clear();
}

} // namespace NModel
