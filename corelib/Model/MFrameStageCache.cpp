#include "Model/MFrameStageCache.h"

#include "Core/MemoryInfo.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationTask.h"
#include "Process/MTaskController.h"
#include "Reflection/MObjectVector.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>

namespace NModel {

using NReflection::MObject;

namespace {

// The HoldBacks alive, and the caches they make let go of their pictures.
std::atomic<int> holdingBack{0};

struct Caches
{
    std::mutex lock;
    std::vector<std::weak_ptr<MFrameStageCache>> live;
};

Caches& caches()
{
    // Never destroyed: a cache may end while the program does.
    static Caches* const made = new Caches;
    return *made;
}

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
    Shared cache(new MFrameStageCache(budget, std::move(copy), std::move(size)));
    Caches& all = caches();
    const std::lock_guard<std::mutex> lock(all.lock);
    all.live.erase(std::remove_if(all.live.begin(), all.live.end(),
                                  [](const std::weak_ptr<MFrameStageCache>& c) { return c.expired(); }),
                   all.live.end());
    all.live.push_back(cache);
    return cache;
}

MFrameStageCache::HoldBack::HoldBack()
{
    ++holdingBack;
    std::vector<Shared> held;
    {
        Caches& all = caches();
        const std::lock_guard<std::mutex> lock(all.lock);
        for (const auto& cache : all.live)
            if (Shared alive = cache.lock())
                held.push_back(std::move(alive));
    }
    // Outside the registry's lock: a cache that ends here ends without it.
    for (const auto& cache : held) {
        const std::lock_guard<std::mutex> lock(cache->m_lock);
        cache->fitBudget(0, UINT64_MAX);
    }
}

MFrameStageCache::HoldBack::~HoldBack()
{
    --holdingBack;
}

bool MFrameStageCache::heldBack()
{
    return holdingBack.load() > 0;
}

uint64_t MFrameStageCache::budgetNow() const
{
    return holdingBack.load() > 0 ? 0 : m_budget;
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
    while (m_bytes + more > budgetNow() && !m_spares.empty()) {
        m_bytes -= m_spares.front().bytes;
        reuse(m_spares.front().picture, m_spares.front().bytes);
        m_spares.erase(m_spares.begin());
    }
    while (m_bytes + more > budgetNow()) {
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
                                                const std::vector<NCore::PixelRect>* plan,
                                                uint64_t latestStart)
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
            if (!stage.picture || i >= latestStart)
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
    giveUp(start);
    return start.picture;
}

void MFrameStageCache::giveUp(const Start& start)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (start.run == m_run && start.first > 0 && start.first <= m_stages.size()) {
        auto& stage = m_stages[start.first - 1];
        if (stage.picture == start.picture) {
            m_bytes -= stage.bytes;
            stage = Stage();
        }
    }
}

// One run of execute, step by step as the sequence calls it: before each operation (beforeOperation) the
// picture lent to the run is handed to the first one, and the picture after the operation before, which
// waits to be kept, is settled: copied into the cache, or, where this operation writes out of place, read by
// it while it writes into a blank. After each operation (afterOperation) the task goes on from what it
// wrote, the picture it read is kept, and its own picture waits in turn.
class MFrameStageCache::Run
{
public:
    Run(MFrameStageCache& cache, const Start& start, NProcess::MOperationSequence& sequence,
        const std::shared_ptr<NProcess::MOperationTask>& task, const Trim& trim,
        const NProcess::MOperationSequence::StepStart& starting);

    bool execute(const std::shared_ptr<NReflection::MTypeVector>& types, uint64_t end);

private:
    // The picture after an operation, waiting for the next one.
    struct Pending
    {
        bool held = false;
        // The next operation reads it, writing out of place: it is kept as it is once that one has run.
        bool outOfPlace = false;
        uint64_t position = 0;
        uint64_t later = 0;
        ObjectShared picture;
        Room room;
        std::vector<std::string> warnings;
        std::vector<std::string> confirmations;
    };

    void beforeOperation(NProcess::MOperation& operation);
    void afterOperation(uint64_t position, bool result);
    // The first operation that runs reads the lent picture, writing into a blank, where it writes out of
    // place; otherwise, and where no operation runs, the run works on a copy of its own.
    void handOverLent(NProcess::MOperation* operation);
    // The next operation reads the pending picture and writes into a blank; where no blank can be made, a
    // copy of the picture is kept.
    void lendPending();
    void keepPending();
    // A blank of the picture's sides, made into the spare when it fits; null when none can be made.
    ObjectShared blankOf(const ObjectShared& picture, const ObjectShared& spare);
    void writeInto(const ObjectShared& blank);
    // The task goes on from what the operation wrote out of place; where it failed, that may be unwritten,
    // and the task goes on from the picture it read, as an operation that failed in place leaves it: a copy
    // into what it wrote, or else the picture itself. Answers whether the task took the picture itself.
    bool goOnFrom(const ObjectShared& read, bool result);
    // Whether the picture the operation made may be kept, once it has run.
    bool mayKeep(bool result);
    void holdPicture(uint64_t position);

    MFrameStageCache& m_cache;
    const Start& m_start;
    NProcess::MOperationSequence& m_sequence;
    const std::shared_ptr<NProcess::MOperationTask>& m_task;
    const Trim& m_trim;
    const NProcess::MOperationSequence::StepStart& m_starting;
    const std::shared_ptr<NProcess::MOperationContext> m_context;
    const std::shared_ptr<NProcess::MTaskController> m_controller;
    Blank m_blank;
    // The task's messages from before the run, which the kept pictures leave out; the start's are theirs.
    const uint64_t m_warningsBefore;
    const uint64_t m_confirmationsBefore;
    uint64_t m_errors = 0;
    uint64_t m_interruptions = 0;
    // What the context holds at the start is no part of the records: with anything there, nothing is kept.
    bool m_keeping = false;
    // The operations that make the frame's blank page come first; their pictures are kept only before the
    // run's change (see MOperation::makesCanvas).
    uint64_t m_canvasSteps = 0;
    Pending m_pending;
    // The kept picture lent to the run until its first operation starts, and whether that operation reads
    // it, writing out of place.
    ObjectShared m_lent;
    bool m_readsLent = false;
};

MFrameStageCache::Run::Run(MFrameStageCache& cache, const Start& start,
                           NProcess::MOperationSequence& sequence,
                           const std::shared_ptr<NProcess::MOperationTask>& task, const Trim& trim,
                           const NProcess::MOperationSequence::StepStart& starting)
    : m_cache(cache), m_start(start), m_sequence(sequence), m_task(task), m_trim(trim), m_starting(starting),
      m_context(task->getOperationContext()), m_controller(task->getController()),
      m_warningsBefore(task->getWarningCount()), m_confirmationsBefore(task->getConfirmationCount()),
      m_lent(start.lent ? start.picture : nullptr)
{
    for (const auto& text : start.warnings)
        task->addWarning(text);
    for (const auto& text : start.confirmations)
        task->addConfirmation(text);
    m_errors = task->getErrorCount();
    m_interruptions = m_controller ? m_controller->getInterruptionCount() : 0;
    m_keeping = m_context && isClean(*m_context);
    {
        std::lock_guard<std::mutex> lock(cache.m_lock);
        m_blank = cache.m_blank;
    }
    while (m_canvasSteps < sequence.getOperationCount()) {
        const auto operation = sequence.getOperation(m_canvasSteps);
        if (!operation || !operation->makesCanvas())
            break;
        ++m_canvasSteps;
    }
}

bool MFrameStageCache::Run::execute(const std::shared_ptr<NReflection::MTypeVector>& types, uint64_t end)
{
    const bool result = m_sequence.execute(
        m_task, types, m_start.first, [this](uint64_t position, bool ok) { afterOperation(position, ok); },
        [this](uint64_t position, NProcess::MOperation& operation) {
            if (m_starting)
                m_starting(position, operation);
            beforeOperation(operation);
        },
        end);
    // No operation ran: the run's picture is a copy all the same, as it is handed on.
    if (m_lent)
        handOverLent(nullptr);
    keepPending();
    return result;
}

void MFrameStageCache::Run::beforeOperation(NProcess::MOperation& operation)
{
    if (m_lent)
        handOverLent(&operation);
    if (!m_pending.held)
        return;
    if (m_blank && operation.writesOutOfPlace(m_task))
        lendPending();
    else
        keepPending();
}

void MFrameStageCache::Run::afterOperation(uint64_t position, bool result)
{
    if (m_readsLent) {
        m_readsLent = false;
        if (goOnFrom(m_start.picture, result))
            m_cache.giveUp(m_start);
    }
    if (m_pending.outOfPlace) {
        // A picture the task took itself is the run's, not the cache's.
        if (!goOnFrom(m_pending.picture, result) &&
            m_cache.store(m_start.run, m_pending.position, m_pending.room, m_pending.picture,
                          std::move(m_pending.warnings), std::move(m_pending.confirmations))) {
            std::lock_guard<std::mutex> lock(m_cache.m_lock);
            ++m_cache.m_figures.handedOver;
        }
        m_pending = Pending();
    }
    m_cache.counted(m_start.run);
    if (result && m_trim)
        m_trim(position);
    if (mayKeep(result))
        holdPicture(position);
}

void MFrameStageCache::Run::handOverLent(NProcess::MOperation* operation)
{
    ObjectShared into;
    if (m_blank && operation && operation->writesOutOfPlace(m_task)) {
        ObjectShared spare;
        {
            std::lock_guard<std::mutex> lock(m_cache.m_lock);
            spare = m_cache.takeSpare(m_start.bytes);
        }
        into = blankOf(m_lent, spare);
    }
    if (into) {
        writeInto(into);
        m_readsLent = true;
    } else {
        const ObjectShared own = m_cache.ownCopyOf(m_start);
        if (m_task->getInputObject() == m_lent)
            m_task->setInputObject(own);
        if (m_task->getOutputObject() == m_lent)
            m_task->setOutputObject(own);
    }
    m_lent = nullptr;
}

void MFrameStageCache::Run::lendPending()
{
    if (!m_cache.makeRoom(m_start.run, m_pending.position, m_pending.later, m_pending.picture,
                          m_pending.room)) {
        m_pending = Pending();
        return;
    }
    const ObjectShared into = blankOf(m_pending.picture, m_pending.room.spare);
    if (!into) {
        ObjectShared copy =
            m_cache.copyOf(m_pending.picture, m_pending.room.bytes, std::move(m_pending.room.spare));
        if (copy)
            (void)m_cache.store(m_start.run, m_pending.position, m_pending.room, std::move(copy),
                                std::move(m_pending.warnings), std::move(m_pending.confirmations));
        m_pending = Pending();
        return;
    }
    m_pending.room.spare = nullptr;
    m_pending.outOfPlace = true;
    writeInto(into);
}

void MFrameStageCache::Run::keepPending()
{
    if (m_pending.held)
        (void)m_cache.keep(m_start.run, m_pending.position, m_pending.later, m_pending.picture,
                           std::move(m_pending.warnings), std::move(m_pending.confirmations));
    m_pending = Pending();
}

MFrameStageCache::ObjectShared MFrameStageCache::Run::blankOf(const ObjectShared& picture,
                                                              const ObjectShared& spare)
{
    ObjectShared into;
    try {
        into = m_blank(picture, spare);
    } catch (...) {
        return nullptr;
    }
    if (into && into == spare) {
        std::lock_guard<std::mutex> lock(m_cache.m_lock);
        ++m_cache.m_figures.reused;
    }
    return into;
}

void MFrameStageCache::Run::writeInto(const ObjectShared& blank)
{
    m_task->setOutputObject(blank);
    m_task->setOutOfPlace(true);
}

bool MFrameStageCache::Run::goOnFrom(const ObjectShared& read, bool result)
{
    m_task->setOutOfPlace(false);
    bool tookRead = false;
    if (!result) {
        ObjectShared copy;
        try {
            copy = m_cache.m_copy(read, m_task->getOutputObject());
        } catch (...) {
            copy = nullptr;
        }
        tookRead = !copy;
        m_task->setOutputObject(copy ? copy : read);
    }
    m_task->setInputObject(m_task->getOutputObject());
    return tookRead;
}

bool MFrameStageCache::Run::mayKeep(bool result)
{
    const uint64_t seen = m_controller ? m_controller->getInterruptionCount() : 0;
    const auto picture = m_task->getOutputObject();
    m_keeping = m_keeping && result && seen == m_interruptions && m_task->getErrorCount() == m_errors &&
                isClean(*m_context) && picture && m_task->getInputObject() == picture;
    m_interruptions = seen;
    return m_keeping;
}

void MFrameStageCache::Run::holdPicture(uint64_t position)
{
    const uint64_t count = m_sequence.getOperationCount();
    const uint64_t keptBefore = std::min(m_start.keptBefore, count);
    const uint64_t lastKept = keptBefore > 0 ? keptBefore - 1 : 0;
    if (position >= keptBefore || (position >= m_start.unchangedBefore && position < m_canvasSteps))
        return;
    m_pending.held = true;
    m_pending.position = position;
    m_pending.later = lastKept > position ? lastKept - position : 0;
    m_pending.picture = m_task->getOutputObject();
    m_pending.warnings = tailOf(m_task->getWarningsValue(), m_warningsBefore);
    m_pending.confirmations = tailOf(m_task->getConfirmationsValue(), m_confirmationsBefore);
}

bool MFrameStageCache::execute(const Start& start, NProcess::MOperationSequence& sequence,
                               const std::shared_ptr<NProcess::MOperationTask>& task,
                               const std::shared_ptr<NReflection::MTypeVector>& types, const Trim& trim,
                               uint64_t end, const NProcess::MOperationSequence::StepStart& starting)
{
    if (!task)
        return false;
    return Run(*this, start, sequence, task, trim, starting).execute(types, end);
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
    if (bytes > budgetNow())
        return false;
    // Beside the pictures that stay, the newest ones that fit: this one only when it and the later ones
    // of its size do.
    uint64_t staying = 0;
    for (const uint64_t kept : {m_startedFrom, m_beforeChange == m_startedFrom ? UINT64_MAX : m_beforeChange})
        if (kept < m_stages.size() && kept != position)
            staying += m_stages[kept].bytes;
    if (staying > 0 && position != m_beforeChange && staying + (later + 1) * bytes > budgetNow())
        return false;
    room.bytes = bytes;
    room.place = m_place ? m_place(*picture) : NCore::PixelRect();
    auto& stage = m_stages[position];
    if (stage.picture)
        m_spares.push_back(Spare{std::move(stage.picture), stage.bytes});
    stage = Stage();
    room.spare = takeSpare(bytes);
    fitBudget(bytes, position, true, room.spare ? nullptr : &room.spare);
    return m_bytes + bytes <= budgetNow();
}

bool MFrameStageCache::store(uint64_t run, uint64_t position, const Room& room, ObjectShared picture,
                             std::vector<std::string> warnings, std::vector<std::string> confirmations)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (run != m_run || position >= m_stages.size() || room.bytes > budgetNow())
        return false;
    auto& stage = m_stages[position];
    m_bytes -= stage.bytes;
    stage = Stage();
    fitBudget(room.bytes, position, true);
    if (m_bytes + room.bytes > budgetNow())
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
