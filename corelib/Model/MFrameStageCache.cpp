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

void MFrameStageCache::setBlank(Blank blank)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_blank = std::move(blank);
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
    return std::to_string(scaleBits) + "/" + settingsBesideScale(context, types);
}

std::string MFrameStageCache::settingsBesideScale(const NProcess::MOperationContext& context,
                                                  const std::shared_ptr<NReflection::MTypeVector>& types)
{
    std::string settings = std::string(context.getIsPreviewValue() ? "p" : "-") +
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
    if (copy) {
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_figures.copies;
        if (copy == spare)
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
        // A run in which nothing changed (the view settled) keeps every picture again.
        const uint64_t count = m_stages.size();
        start.keptBefore = holding == m_lastChanged && holding < count ? holding : count;
        start.unchangedBefore = std::min(holding, count);
        m_lastChanged = holding;
        ++m_figures.runs;
        m_figures.first = start.first;
        m_figures.operationsRun = 0;
    }
    bool lending = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        lending = m_blank != nullptr;
    }
    // The kept picture stays as it is: the copy is the run's, made by execute where the picture is lent.
    if (kept && cut.empty() && lending) {
        start.picture = kept;
        start.lent = true;
        start.bytes = keptBytes;
    } else if (kept) {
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
            start = Start{start.run, 0, nullptr, false, 0, {}, {}, UINT64_MAX, start.unchangedBefore};
            std::lock_guard<std::mutex> lock(m_lock);
            m_lastChanged = UINT64_MAX;
            m_startedFrom = UINT64_MAX;
            m_figures.first = 0;
        }
    }
    return start;
}

MFrameStageCache::ObjectShared MFrameStageCache::ownCopyOf(const Start& start)
{
    if (ObjectShared copy = copyOf(start.picture, start.bytes))
        return copy;
    std::lock_guard<std::mutex> lock(m_lock);
    if (start.run == m_run && start.first > 0 && start.first <= m_stages.size()) {
        auto& stage = m_stages[start.first - 1];
        if (stage.picture == start.picture) {
            m_bytes -= stage.bytes;
            stage = Stage();
        }
    }
    return start.picture;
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
    Blank blank;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        blank = m_blank;
    }
    // The picture to keep waits for the next operation: one that writes out of place leaves it as it is,
    // and it is kept as it is; before any other it is copied.
    struct Pending
    {
        bool held = false;
        bool outOfPlace = false;
        uint64_t position = 0;
        uint64_t later = 0;
        ObjectShared picture;
        Room room;
        std::vector<std::string> warnings;
        std::vector<std::string> confirmations;
    } pending;
    // The kept picture lent to the run until its first operation starts, and whether that operation
    // reads it, writing out of place.
    ObjectShared lent = start.lent ? start.picture : nullptr;
    bool readsLent = false;
    const auto takeLent = [&](NProcess::MOperation* operation) {
        ObjectShared into;
        if (blank && operation && operation->writesOutOfPlace(task)) {
            ObjectShared spare;
            {
                std::lock_guard<std::mutex> lock(m_lock);
                spare = takeSpare(start.bytes);
            }
            try {
                into = blank(lent, spare);
            } catch (...) {
                into = nullptr;
            }
            if (into && into == spare) {
                std::lock_guard<std::mutex> lock(m_lock);
                ++m_figures.reused;
            }
        }
        if (into) {
            task->setOutputObject(into);
            task->setOutOfPlace(true);
            readsLent = true;
        } else {
            const ObjectShared own = ownCopyOf(start);
            if (task->getInputObject() == lent)
                task->setInputObject(own);
            if (task->getOutputObject() == lent)
                task->setOutputObject(own);
        }
        lent = nullptr;
    };
    const auto keepPending = [&] {
        if (pending.held)
            (void)keep(start.run, pending.position, pending.later, pending.picture,
                       std::move(pending.warnings), std::move(pending.confirmations));
        pending = Pending();
    };
    const NProcess::MOperationSequence::StepStart starting = [&](uint64_t, NProcess::MOperation& operation) {
        if (lent)
            takeLent(&operation);
        if (!pending.held)
            return;
        if (!blank || !operation.writesOutOfPlace(task)) {
            keepPending();
            return;
        }
        if (!makeRoom(start.run, pending.position, pending.later, pending.picture, pending.room)) {
            pending = Pending();
            return;
        }
        ObjectShared into;
        try {
            into = blank(pending.picture, pending.room.spare);
        } catch (...) {
            into = nullptr;
        }
        if (!into) {
            ObjectShared copy = copyOf(pending.picture, pending.room.bytes, std::move(pending.room.spare));
            if (copy)
                (void)store(start.run, pending.position, pending.room, std::move(copy),
                            std::move(pending.warnings), std::move(pending.confirmations));
            pending = Pending();
            return;
        }
        if (into == pending.room.spare) {
            std::lock_guard<std::mutex> lock(m_lock);
            ++m_figures.reused;
        }
        pending.room.spare = nullptr;
        pending.outOfPlace = true;
        task->setOutputObject(into);
        task->setOutOfPlace(true);
    };
    // The operations that make the frame's blank page come first; their pictures are kept only before the
    // run's change (see MOperation::makesCanvas).
    uint64_t canvasSteps = 0;
    while (canvasSteps < sequence.getOperationCount()) {
        const auto operation = sequence.getOperation(canvasSteps);
        if (!operation || !operation->makesCanvas())
            break;
        ++canvasSteps;
    }
    const NProcess::MOperationSequence::StepObserver observer = [&](uint64_t position, bool result) {
        // The task goes on with what an operation out of place wrote; where it failed, that may be
        // unwritten, and the task goes on with the picture it read, as an operation that failed in place
        // leaves it.
        const auto goOnFrom = [&](const ObjectShared& read) {
            task->setOutOfPlace(false);
            if (!result) {
                ObjectShared copy;
                try {
                    copy = m_copy(read, task->getOutputObject());
                } catch (...) {
                    copy = nullptr;
                }
                if (copy)
                    task->setOutputObject(copy);
            }
            task->setInputObject(task->getOutputObject());
        };
        if (readsLent) {
            readsLent = false;
            goOnFrom(start.picture);
        }
        if (pending.outOfPlace) {
            goOnFrom(pending.picture);
            if (store(start.run, pending.position, pending.room, pending.picture, std::move(pending.warnings),
                      std::move(pending.confirmations))) {
                std::lock_guard<std::mutex> lock(m_lock);
                ++m_figures.handedOver;
            }
            pending = Pending();
        }
        counted(start.run);
        if (result && trim)
            trim(position);
        const uint64_t seen = controller ? controller->getInterruptionCount() : 0;
        const auto picture = task->getOutputObject();
        keeping = keeping && result && seen == interruptions && task->getErrorCount() == errors &&
                  isClean(*context) && picture && task->getInputObject() == picture;
        interruptions = seen;
        const uint64_t count = sequence.getOperationCount();
        const uint64_t keptBefore = std::min(start.keptBefore, count);
        const uint64_t lastKept = keptBefore > 0 ? keptBefore - 1 : 0;
        if (keeping && position < keptBefore &&
            (position < start.unchangedBefore || position >= canvasSteps)) {
            pending.held = true;
            pending.position = position;
            pending.later = lastKept > position ? lastKept - position : 0;
            pending.picture = picture;
            pending.warnings = tailOf(task->getWarningsValue(), warnings);
            pending.confirmations = tailOf(task->getConfirmationsValue(), confirmations);
        }
    };
    const bool result = sequence.execute(task, types, start.first, observer, starting);
    // No operation ran: the run's picture is a copy all the same, as it is handed on.
    if (lent)
        takeLent(nullptr);
    keepPending();
    return result;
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
    Room room;
    if (!makeRoom(run, position, later, picture, room))
        return false;
    ObjectShared copy = copyOf(picture, room.bytes, std::move(room.spare));
    if (!copy)
        return false;
    return store(run, position, room, std::move(copy), std::move(warnings), std::move(confirmations));
}

bool MFrameStageCache::makeRoom(uint64_t run, uint64_t position, uint64_t later, const ObjectShared& picture,
                                Room& room)
{
    // Room is made before the copy, so that the copy goes into the buffer of a picture that makes room
    // rather than into fresh memory, and the pictures never take more than the budget.
    std::lock_guard<std::mutex> lock(m_lock);
    if (run != m_run || position >= m_stages.size())
        return false;
    const uint64_t bytes = m_size(*picture);
    if (bytes > m_budget)
        return false;
    // Beside the pictures that stay, the newest ones that fit: this one only when it and the later ones
    // of its size do.
    uint64_t staying = 0;
    for (const uint64_t kept : {m_startedFrom, m_beforeChange == m_startedFrom ? UINT64_MAX : m_beforeChange})
        if (kept < m_stages.size() && kept != position)
            staying += m_stages[kept].bytes;
    if (staying > 0 && position != m_beforeChange && staying + (later + 1) * bytes > m_budget)
        return false;
    room.bytes = bytes;
    room.place = m_place ? m_place(*picture) : NCore::PixelRect();
    auto& stage = m_stages[position];
    if (stage.picture)
        m_spares.push_back(Spare{std::move(stage.picture), stage.bytes});
    stage = Stage();
    room.spare = takeSpare(bytes);
    fitBudget(bytes, position, true, room.spare ? nullptr : &room.spare);
    return m_bytes + bytes <= m_budget;
}

bool MFrameStageCache::store(uint64_t run, uint64_t position, const Room& room, ObjectShared picture,
                             std::vector<std::string> warnings, std::vector<std::string> confirmations)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (run != m_run || position >= m_stages.size() || room.bytes > m_budget)
        return false;
    auto& stage = m_stages[position];
    m_bytes -= stage.bytes;
    stage = Stage();
    fitBudget(room.bytes, position, true);
    if (m_bytes + room.bytes > m_budget)
        return false;
    stage.picture = std::move(picture);
    stage.bytes = room.bytes;
    stage.place = room.place;
    stage.used = ++m_clock;
    stage.warnings = std::move(warnings);
    stage.confirmations = std::move(confirmations);
    m_bytes += room.bytes;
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
    m_lastChanged = UINT64_MAX;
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
