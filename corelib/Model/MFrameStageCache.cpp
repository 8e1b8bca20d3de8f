#include "Model/MFrameStageCache.h"

#include "Core/MemoryInfo.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationTask.h"
#include "Process/MTaskController.h"
#include "Reflection/MObjectVector.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace NModel {

using NReflection::MObject;

namespace {

std::vector<std::string> tailOf(const std::vector<std::string>& texts, uint64_t from)
{
    if (from >= texts.size())
        return {};
    return std::vector<std::string>(texts.begin() + static_cast<std::ptrdiff_t>(from), texts.end());
}

} // namespace

MFrameStageCache::MFrameStageCache(uint64_t budget, Copy copy, Size size)
    : m_copy(std::move(copy)), m_size(std::move(size)), m_budget(budget)
{
}

MFrameStageCache::Shared MFrameStageCache::Create(uint64_t budget, Copy copy, Size size)
{
    return Shared(new MFrameStageCache(budget, std::move(copy), std::move(size)));
}

void MFrameStageCache::setParts(Place place, Crop crop)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_place = std::move(place);
    m_crop = std::move(crop);
}

uint64_t MFrameStageCache::defaultBudget()
{
    constexpr uint64_t MiB = uint64_t(1) << 20;
    const uint64_t machine =
        static_cast<uint64_t>(std::max<std::int64_t>(NCore::MemoryInfo::GetTotalPhysicalMemory(), 0)) << 10;
    return std::clamp<uint64_t>(machine / 16, 64 * MiB, 2048 * MiB);
}

std::string MFrameStageCache::settingsOf(const NProcess::MOperationContext& context,
                                         const std::shared_ptr<NReflection::MTypeVector>& types)
{
    const float scale = context.getFrameScaleValue();
    uint32_t scaleBits = 0;
    std::memcpy(&scaleBits, &scale, sizeof scaleBits);
    std::string settings = std::to_string(scaleBits) + "/" + (context.getIsPreviewValue() ? "p" : "-") +
                           (context.getIsPreviewWidgetValue() ? "w" : "-") + "/" +
                           std::to_string(context.getPassValue()) + "/";
    if (!types)
        return settings + "*";
    for (const auto& type : types->getItems())
        settings += (type ? type->getNameValue() : std::string()) + ";";
    return settings;
}

bool MFrameStageCache::isClean(const NProcess::MOperationContext& context)
{
    if (context.getOperation() || context.getOperationData())
        return false;
    for (uint64_t i = 0; i < context.getContextItemCount(); ++i)
        if (context.getContextItem(i))
            return false;
    return true;
}

void MFrameStageCache::dropFrom(uint64_t position)
{
    for (uint64_t i = position; i < m_stages.size(); ++i) {
        auto& stage = m_stages[i];
        if (stage.picture)
            m_spares.push_back(Spare{std::move(stage.picture), stage.bytes});
        stage = Stage();
    }
    // More spares than a run of every operation takes serve nothing.
    const size_t most = m_stages.size() + 1;
    if (m_spares.size() > most) {
        for (size_t i = 0; i < m_spares.size() - most; ++i)
            m_bytes -= m_spares[i].bytes;
        m_spares.erase(m_spares.begin(), m_spares.end() - static_cast<std::ptrdiff_t>(most));
    }
}

void MFrameStageCache::fitBudget(uint64_t more, uint64_t keptPosition, bool protecting, ObjectShared* spare)
{
    const auto reuse = [&](ObjectShared& picture, uint64_t bytes) {
        if (spare && !*spare && bytes == more)
            *spare = std::move(picture);
    };
    while (m_bytes + more > m_budget && !m_spares.empty()) {
        m_bytes -= m_spares.front().bytes;
        reuse(m_spares.front().picture, m_spares.front().bytes);
        m_spares.erase(m_spares.begin());
    }
    while (m_bytes + more > m_budget) {
        Stage* oldest = nullptr;
        for (uint64_t i = 0; i < m_stages.size(); ++i)
            if (i != keptPosition && !(protecting && (i == m_startedFrom || i == m_beforeChange)) &&
                m_stages[i].picture && (!oldest || m_stages[i].used < oldest->used))
                oldest = &m_stages[i];
        if (!oldest)
            return;
        m_bytes -= oldest->bytes;
        reuse(oldest->picture, oldest->bytes);
        *oldest = Stage();
        ++m_figures.evicted;
    }
}

MFrameStageCache::ObjectShared MFrameStageCache::takeSpare(uint64_t bytes)
{
    for (auto spare = m_spares.rbegin(); spare != m_spares.rend(); ++spare) {
        if (spare->bytes != bytes)
            continue;
        ObjectShared picture = std::move(spare->picture);
        m_bytes -= bytes;
        m_spares.erase(std::next(spare).base());
        return picture;
    }
    return nullptr;
}

MFrameStageCache::ObjectShared MFrameStageCache::copyOf(const ObjectShared& picture, uint64_t bytes,
                                                        ObjectShared spare)
{
    if (!spare) {
        std::lock_guard<std::mutex> lock(m_lock);
        spare = takeSpare(bytes);
    }
    ObjectShared copy;
    try {
        copy = m_copy(picture, spare);
    } catch (...) {
        return nullptr;
    }
    if (copy && copy == spare) {
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_figures.reused;
    }
    return copy;
}

MFrameStageCache::Start MFrameStageCache::begin(const MFrameStageRecords::Shared& records,
                                                const std::string& settings,
                                                const std::vector<NCore::PixelRect>* plan)
{
    Start start;
    ObjectShared kept;
    uint64_t keptBytes = 0;
    // The part the kept picture is cut to; empty when it serves as it is.
    NCore::PixelRect cut;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        start.run = ++m_run;
        const uint64_t holding =
            records && m_records && settings == m_settings ? records->firstDifference(*m_records) : 0;
        dropFrom(holding);
        m_records = records;
        m_settings = settings;
        m_stages.resize(records ? records->getOperationCount() : 0);
        m_startedFrom = UINT64_MAX;
        m_beforeChange = holding > 0 && holding <= m_stages.size() ? holding - 1 : UINT64_MAX;
        for (uint64_t i = std::min<uint64_t>(holding, m_stages.size()); i-- > 0;) {
            auto& stage = m_stages[i];
            if (!stage.picture)
                continue;
            // A picture of a part serves a run that needs no more of the frame than it holds; without a
            // plan only a picture of no known part does.
            const bool planned = plan && i + 1 < plan->size() && m_crop;
            const NCore::PixelRect need = planned ? (*plan)[i + 1] : NCore::PixelRect();
            if (planned ? !stage.place.contains(need) : !stage.place.empty())
                continue;
            stage.used = ++m_clock;
            m_startedFrom = i;
            kept = stage.picture;
            keptBytes = stage.bytes;
            cut = planned && need != stage.place ? need : NCore::PixelRect();
            start.first = i + 1;
            start.warnings = stage.warnings;
            start.confirmations = stage.confirmations;
            break;
        }
        const uint64_t count = m_stages.size();
        start.keepsLast = !(count > 0 && start.first == count - 1 && m_lastStarted == start.first);
        m_lastStarted = start.first;
        ++m_figures.runs;
        m_figures.first = start.first;
        m_figures.operationsRun = 0;
    }
    // The kept picture stays as it is: the copy is the run's.
    if (kept) {
        Crop crop;
        if (!cut.empty()) {
            std::lock_guard<std::mutex> lock(m_lock);
            crop = m_crop;
        }
        try {
            start.picture = cut.empty() ? copyOf(kept, keptBytes) : crop(kept, cut);
        } catch (...) {
            start.picture = nullptr;
        }
        if (!start.picture) {
            start = Start{start.run, 0, nullptr, {}, {}, true};
            std::lock_guard<std::mutex> lock(m_lock);
            m_lastStarted = 0;
            m_startedFrom = UINT64_MAX;
            m_figures.first = 0;
        }
    }
    return start;
}

bool MFrameStageCache::execute(const Start& start, NProcess::MOperationSequence& sequence,
                               const std::shared_ptr<NProcess::MOperationTask>& task,
                               const std::shared_ptr<NReflection::MTypeVector>& types, const Trim& trim)
{
    if (!task)
        return false;
    const auto context = task->getOperationContext();
    const auto controller = task->getController();
    const uint64_t warnings = task->getWarningCount();
    const uint64_t confirmations = task->getConfirmationCount();
    for (const auto& text : start.warnings)
        task->addWarning(text);
    for (const auto& text : start.confirmations)
        task->addConfirmation(text);
    const uint64_t errors = task->getErrorCount();
    uint64_t interruptions = controller ? controller->getInterruptionCount() : 0;
    // What the context holds at the start is no part of the records: with anything there, nothing is kept.
    bool keeping = context && isClean(*context);
    const NProcess::MOperationSequence::StepObserver observer = [&](uint64_t position, bool result) {
        counted(start.run);
        if (result && trim)
            trim(position);
        const uint64_t seen = controller ? controller->getInterruptionCount() : 0;
        const auto picture = task->getOutputObject();
        keeping = keeping && result && seen == interruptions && task->getErrorCount() == errors &&
                  isClean(*context) && picture && task->getInputObject() == picture;
        interruptions = seen;
        const uint64_t count = sequence.getOperationCount();
        const bool last = position + 1 == count;
        const uint64_t lastKept = start.keepsLast ? count - 1 : count - 2;
        if (keeping && (start.keepsLast || !last))
            (void)keep(start.run, position, lastKept > position ? lastKept - position : 0, picture,
                       tailOf(task->getWarningsValue(), warnings),
                       tailOf(task->getConfirmationsValue(), confirmations));
    };
    return sequence.execute(task, types, start.first, observer);
}

void MFrameStageCache::counted(uint64_t run)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (run == m_run)
        ++m_figures.operationsRun;
}

bool MFrameStageCache::keep(uint64_t run, uint64_t position, uint64_t later, const ObjectShared& picture,
                            std::vector<std::string> warnings, std::vector<std::string> confirmations)
{
    uint64_t bytes = 0;
    NCore::PixelRect place;
    // Room is made before the copy, so that the copy goes into the buffer of a picture that makes room
    // rather than into fresh memory, and the pictures never take more than the budget.
    ObjectShared spare;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (run != m_run || position >= m_stages.size())
            return false;
        bytes = m_size(*picture);
        if (bytes > m_budget)
            return false;
        // Beside the pictures that stay, the newest ones that fit: this one only when it and the later ones
        // of its size do.
        uint64_t staying = 0;
        for (const uint64_t kept :
             {m_startedFrom, m_beforeChange == m_startedFrom ? UINT64_MAX : m_beforeChange})
            if (kept < m_stages.size() && kept != position)
                staying += m_stages[kept].bytes;
        if (staying > 0 && position != m_beforeChange && staying + (later + 1) * bytes > m_budget)
            return false;
        if (m_place)
            place = m_place(*picture);
        auto& stage = m_stages[position];
        if (stage.picture)
            m_spares.push_back(Spare{std::move(stage.picture), stage.bytes});
        stage = Stage();
        spare = takeSpare(bytes);
        fitBudget(bytes, position, true, spare ? nullptr : &spare);
        if (m_bytes + bytes > m_budget)
            return false;
    }
    ObjectShared copy = copyOf(picture, bytes, std::move(spare));
    if (!copy)
        return false;
    std::lock_guard<std::mutex> lock(m_lock);
    if (run != m_run || bytes > m_budget)
        return false;
    auto& stage = m_stages[position];
    m_bytes -= stage.bytes;
    stage = Stage();
    fitBudget(bytes, position, true);
    if (m_bytes + bytes > m_budget)
        return false;
    stage.picture = std::move(copy);
    stage.bytes = bytes;
    stage.place = place;
    stage.used = ++m_clock;
    stage.warnings = std::move(warnings);
    stage.confirmations = std::move(confirmations);
    m_bytes += bytes;
    return true;
}

void MFrameStageCache::clear()
{
    std::lock_guard<std::mutex> lock(m_lock);
    dropFrom(0);
    m_records = nullptr;
    m_settings.clear();
    m_stages.clear();
    m_spares.clear();
    m_bytes = 0;
    m_lastStarted = UINT64_MAX;
    m_startedFrom = UINT64_MAX;
    m_beforeChange = UINT64_MAX;
}

void MFrameStageCache::setBudget(uint64_t budget)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_budget = budget;
    fitBudget(0, UINT64_MAX);
}

MFrameStageCache::Figures MFrameStageCache::getFigures() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    Figures figures = m_figures;
    figures.budget = m_budget;
    figures.bytes = m_bytes;
    figures.pictures = static_cast<uint64_t>(
        std::count_if(m_stages.begin(), m_stages.end(), [](const Stage& stage) { return stage.picture; }));
    figures.spares = m_spares.size();
    return figures;
}

} // namespace NModel
