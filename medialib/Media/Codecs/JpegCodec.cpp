#include "Media/Codecs/JpegCodec.h"

#include "Media/Codecs/Orientation.h"
#include "Media/Codecs/RowStrips.h"

#include "Core/BandSchedule.h"
#include "Core/ThreadPool.h"

#include <cstdio>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

// libjpeg's headers need the standard definitions first.
#include <jpeglib.h>
// After it: its error codes need its types.
#include <jerror.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <csetjmp>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace NMedia {

namespace {

// The highest: colour keeps every pixel (see writeGuarded).
constexpr int kQuality = 100;

// More scans than any encoder writes: a hostile progressive file could otherwise keep the decoder busy for a
// very long time.
constexpr int maxScans = 1000;

// What a decode met on its way that the picture it gives shows: the file's end before its data, and the
// decoder's warnings of damage.
struct JpegDamage
{
    // The file ended before the decoder was done with it; the decoder read an end marker in its place.
    bool endedEarly = false;
    // Where the decoder stood when the file ended: its scan, and the band of rows (iMCU row) of that scan
    // it was decoding or, after the scan's last, the scan's count of bands.
    int endScan = 0;
    JDIMENSION endBand = 0;
    // After that, the decoder needed data that was not there: in which scan, and how many bands of rows
    // (iMCU rows) of that scan it had whole.
    bool dataMissing = false;
    int missingScan = 0;
    JDIMENSION wholeBands = 0;
    // A progressive picture some of whose coefficients never got their last refinement.
    bool unrefined = false;
    // Any warning at all, those that say nothing of the pixels too.
    bool warned = false;
    // The other warnings, one of each kind.
    std::vector<int> codes;
    std::string texts;
    // A decode that keeps no pixel (the information reader's) stops once it knows what a read finds: where
    // the data is found missing and, in a file of many scans, once the first scan's first band of rows is
    // whole. Known: it stopped so, or found none of the picture left.
    bool stopsWhenKnown = false;
    bool firstBandTells = false;
    bool known = false;

    // Whether the data ended inside the first band of rows of the first scan: then every row the decoder
    // gives is made up, and the file holds none of its picture.
    bool nothingLeft() const { return dataMissing && missingScan <= 1 && wholeBands == 0; }
};

struct JpegError
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
    // Where a reader's warnings go; the writer keeps none.
    JpegDamage* damage = nullptr;
};

void onError(j_common_ptr info)
{
    auto* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

// The decoder needed data past the file's end, in the scan and from the band of rows given, whole bands of
// it before. A decode that has none of its picture stops here: the rows it would go on to make up, grey from
// the top, would make the whole declared picture resident (and a progressive file's coefficients too) only
// to be refused.
void noteDataMissing(JpegError& error, int scan, JDIMENSION wholeBands)
{
    JpegDamage& damage = *error.damage;
    if (damage.dataMissing)
        return;
    damage.dataMissing = true;
    damage.missingScan = scan;
    damage.wholeBands = wholeBands;
    if (damage.nothingLeft())
        std::snprintf(error.message, sizeof error.message, "none of its picture is left");
    else if (!damage.stopsWhenKnown)
        return;
    damage.known = true;
    std::longjmp(error.jump, 1);
}

// A few kinds of warning say all there is to say of a damaged file.
constexpr std::size_t maxWarningKinds = 4;

// libjpeg's warnings (level -1); its trace messages (0 and above) are dropped.
void onMessage(j_common_ptr info, int level)
{
    auto* error = reinterpret_cast<JpegError*>(info->err);
    if (level >= 0 || !error->damage)
        return;
    JpegDamage& damage = *error->damage;
    damage.warned = true;
    const int code = info->err->msg_code;
    if (code == JWRN_JPEG_EOF) {
        damage.endedEarly = true;
        return;
    }
    // Past the file's end every scan of Huffman codes runs out of data, which its decoder says when it needs
    // a code that is not there: the first time tells what is left.
    if (code == JWRN_HIT_MARKER && damage.endedEarly) {
        if (info->is_decompressor) {
            const auto* decoder = reinterpret_cast<j_decompress_ptr>(info);
            noteDataMissing(*error, decoder->input_scan_number, decoder->input_iMCU_row);
        }
        return;
    }
    // Past the file's end the decoders read what the reader gives in place of the data: a scan with restart
    // markers finds the end marker where it looks for the next one, and the arithmetic decoder may find a
    // code out of range in the zeros it reads. Neither is damage of the file, whose end a file cut short is
    // told by.
    if (damage.endedEarly &&
        ((code == JWRN_MUST_RESYNC && info->err->msg_parm.i[0] == JPEG_EOI) || code == JWRN_ARITH_BAD_CODE))
        return;
    // An unknown JFIF version says nothing of the pixels.
    if (code == JWRN_JFIF_MAJOR || damage.codes.size() >= maxWarningKinds ||
        std::find(damage.codes.begin(), damage.codes.end(), code) != damage.codes.end())
        return;
    char text[JMSG_LENGTH_MAX] = {};
    (*info->err->format_message)(info, text);
    // Called from inside libjpeg, through which nothing may be thrown.
    try {
        damage.codes.push_back(code);
        damage.texts += (damage.texts.empty() ? "" : "; ") + std::string(text);
    } catch (const std::exception&) {
    }
}

// Called before each band of rows the decoder reads or gives.
void onProgress(j_common_ptr info)
{
    if (!info->is_decompressor)
        return;
    auto* decoder = reinterpret_cast<j_decompress_ptr>(info);
    auto* error = reinterpret_cast<JpegError*>(info->err);
    if (decoder->input_scan_number > maxScans) {
        std::snprintf(error->message, sizeof error->message, "more than %d scans", maxScans);
        std::longjmp(error->jump, 1);
    }
    // The arithmetic decoder goes on with zeros at the end of its data without a word, as its standard lets
    // an encoder leave out the last bytes of a scan: once it starts a band of the scan after the one it was
    // decoding when the file ended, the bands from that one on are made up. (Where the file ends inside the
    // scan's last band, nothing tells it from a scan whose last bytes were left out.)
    const JpegDamage* damage = error->damage;
    if (decoder->arith_code && damage && damage->endedEarly &&
        decoder->input_scan_number == damage->endScan && decoder->input_iMCU_row > damage->endBand &&
        decoder->input_iMCU_row < decoder->total_iMCU_rows)
        noteDataMissing(*error, damage->endScan, damage->endBand);
    // The file ends inside the first scan, whose first band of rows is whole: the rows after the cut are
    // missing. The rest of the scan would only spread its coefficients over the declared picture.
    if (damage && damage->firstBandTells && decoder->input_scan_number == 1 && decoder->input_iMCU_row >= 1)
        noteDataMissing(*error, 1, decoder->input_iMCU_row);
}

// Reads the file in large pieces: the decoder takes its fast path only while a good part of a piece is left,
// which the small pieces of libjpeg's own file reader seldom give. Otherwise it behaves as that reader does:
// an empty file is an error, a file that ends early gets an end marker and a warning; where the decoder
// stood at that end is noted too.
struct JpegFileSource
{
    static constexpr std::size_t pieceSize = 64 * 1024;

    jpeg_source_mgr manager;
    std::FILE* file = nullptr;
    std::vector<JOCTET> buffer;
    bool started = false;

    static JpegFileSource* of(j_decompress_ptr info)
    {
        return static_cast<JpegFileSource*>(info->client_data);
    }

    static void initSource(j_decompress_ptr info) { of(info)->started = false; }

    static boolean fillInputBuffer(j_decompress_ptr info)
    {
        JpegFileSource* source = of(info);
        std::size_t count = std::fread(source->buffer.data(), 1, source->buffer.size(), source->file);
        if (count == 0) {
            if (!source->started)
                ERREXIT(info, JERR_INPUT_EMPTY);
            // Where the data ended, for a decoder that does not say when it runs out of it.
            JpegDamage* damage = reinterpret_cast<JpegError*>(info->err)->damage;
            if (damage && !damage->endedEarly) {
                damage->endScan = info->input_scan_number;
                damage->endBand = info->input_iMCU_row;
            }
            WARNMS(info, JWRN_JPEG_EOF);
            source->buffer[0] = 0xFF;
            source->buffer[1] = JPEG_EOI;
            count = 2;
        }
        source->manager.next_input_byte = source->buffer.data();
        source->manager.bytes_in_buffer = count;
        source->started = true;
        return TRUE;
    }

    static void skipInputData(j_decompress_ptr info, long count)
    {
        JpegFileSource* source = of(info);
        if (count <= 0)
            return;
        while (count > static_cast<long>(source->manager.bytes_in_buffer)) {
            count -= static_cast<long>(source->manager.bytes_in_buffer);
            (void)fillInputBuffer(info);
        }
        source->manager.next_input_byte += count;
        source->manager.bytes_in_buffer -= static_cast<std::size_t>(count);
    }

    static void termSource(j_decompress_ptr) {}

    void attach(j_decompress_ptr info)
    {
        manager.init_source = initSource;
        manager.fill_input_buffer = fillInputBuffer;
        manager.skip_input_data = skipInputData;
        manager.resync_to_restart = jpeg_resync_to_restart;
        manager.term_source = termSource;
        manager.bytes_in_buffer = 0;
        manager.next_input_byte = nullptr;
        info->src = &manager;
        info->client_data = this;
    }
};

struct JpegReader
{
    std::FILE* file = nullptr;
    jpeg_decompress_struct info;
    JpegFileSource source;
    JpegError error;
    JpegDamage damage;
    jpeg_progress_mgr progress;
    bool created = false;
    bool cmyk = false;
    Orientation orientation;
    unsigned reduction = 1;
    std::unique_ptr<DecodedStrips> strips;
    std::vector<JSAMPROW> rows;

    JpegReader() { std::memset(&info, 0, sizeof info); }
    ~JpegReader()
    {
        if (created)
            jpeg_destroy_decompress(&info);
        if (file)
            std::fclose(file);
    }
};

bool readHeaderGuarded(JpegReader& r)
{
    r.info.err = jpeg_std_error(&r.error.manager);
    r.error.manager.error_exit = onError;
    r.error.manager.emit_message = onMessage;
    r.error.damage = &r.damage;
    if (setjmp(r.error.jump))
        return false;
    jpeg_create_decompress(&r.info);
    r.created = true;
    r.progress.progress_monitor = onProgress;
    r.info.progress = &r.progress;
    r.source.attach(&r.info);
    // The Exif segments, which tell how the camera was held.
    jpeg_save_markers(&r.info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&r.info, TRUE);
    for (jpeg_saved_marker_ptr marker = r.info.marker_list; marker; marker = marker->next)
        if (marker->marker == JPEG_APP0 + 1 && marker->data_length >= 6 &&
            std::memcmp(marker->data, "Exif\0", 5) == 0) {
            r.orientation = exifOrientation(marker->data, marker->data_length);
            break;
        }
    r.cmyk = r.info.jpeg_color_space == JCS_CMYK || r.info.jpeg_color_space == JCS_YCCK;
    if (r.cmyk)
        r.info.out_color_space = JCS_CMYK;
    else if (r.info.num_components == 1)
        r.info.out_color_space = JCS_GRAYSCALE;
    else
        r.info.out_color_space = JCS_RGB;
    r.info.scale_num = 1;
    r.info.scale_denom = r.reduction;
    jpeg_calc_output_dimensions(&r.info);
    return true;
}

// CMYK samples are inverted, a full channel being no ink: Adobe's writers mark their files so, and files
// without the mark hold them the same way by libjpeg's convention, which other readers keep too.
void cmykToRgb(JSAMPLE* row, uint32_t width)
{
    for (uint32_t x = 0; x < width; ++x) {
        JSAMPLE* p = row + 4 * static_cast<std::size_t>(x);
        const unsigned c = p[0], m = p[1], y = p[2], k = p[3];
        p[0] = static_cast<JSAMPLE>((c * k + 127) / 255);
        p[1] = static_cast<JSAMPLE>((m * k + 127) / 255);
        p[2] = static_cast<JSAMPLE>((y * k + 127) / 255);
    }
}

// Whether every coefficient of every component got its last refinement: what a progressive file that ends
// between two scans tells of whether a scan was still to come.
bool fullyRefined(const jpeg_decompress_struct& info)
{
    if (!info.progressive_mode || !info.coef_bits)
        return true;
    for (int c = 0; c < info.num_components; ++c)
        for (int k = 0; k < DCTSIZE2; ++k)
            if (info.coef_bits[c][k] != 0)
                return false;
    return true;
}

// Whether libjpeg gathers the coefficients of the whole picture before it gives a row: a progressive file,
// or one whose first scan holds only some of the components.
bool manyScans(const jpeg_decompress_struct& info)
{
    return info.progressive_mode || info.comps_in_scan < info.num_components;
}

// Whether the data ran out inside the first scan: past the band of rows it ran out in, nothing of the
// picture is in the file, and every band the decoder gives is made up. (Once the first scan is whole, every
// row has something of its own, coarse as it may be.)
bool missingInFirstScan(const JpegDamage& damage)
{
    return damage.dataMissing && damage.missingScan <= 1;
}

// The rows of the decoded picture that hold something of the file: those up to the end of the band of rows
// in which its data ran out (the decoder's rows as far as it went), else all of them.
uint32_t heldRows(const jpeg_decompress_struct& info, const JpegDamage& damage)
{
    if (!missingInFirstScan(damage))
        return info.output_height;
#if JPEG_LIB_VERSION >= 70
    const int blockRows = info.min_DCT_v_scaled_size;
#else
    const int blockRows = info.min_DCT_scaled_size;
#endif
    const uint64_t bandRows = uint64_t(std::max(1, info.max_v_samp_factor * blockRows));
    return uint32_t(std::min<uint64_t>(info.output_height, (uint64_t(damage.wholeBands) + 1) * bandRows));
}

// Gathers the scans of a file of many scans up to its end, or up to where its data is found missing inside
// the first scan: the rest of that scan would only spread made-up coefficients over the whole declared
// picture, and the rows it has are given from that scan alone, the decoder reading the input only as far as
// they take. Either way the rows are those the decoder gives after all the scans the file holds.
bool gatherScansGuarded(JpegReader& r)
{
    while (!jpeg_input_complete(&r.info) && !missingInFirstScan(r.damage)) {
        // libjpeg calls the monitor before each band it gathers on its own, not when asked for them one at a
        // time: it bounds the scans and tells where an arithmetic-coded scan's data ended.
        onProgress(reinterpret_cast<j_common_ptr>(&r.info));
        if (jpeg_consume_input(&r.info) == JPEG_SUSPENDED)
            return false;
    }
    jpeg_start_output(&r.info, r.info.input_scan_number);
    return true;
}

// Decodes the rows the file holds into the strips; the decoder's rows past them are neither decoded nor
// stored (the caller makes them black). False at an error, with the reason.
bool readPixelsGuarded(JpegReader& r)
{
    if (setjmp(r.error.jump))
        return false;
    r.info.buffered_image = manyScans(r.info);
    jpeg_start_decompress(&r.info);
    if (r.info.buffered_image && !gatherScansGuarded(r)) {
        std::snprintf(r.error.message, sizeof r.error.message, "the picture ends early");
        return false;
    }
    uint32_t first = 0;
    uint32_t count = 0;
    unsigned char* strip = nullptr;
    // The rows held are known once the decoder meets the end of the data, which it does before it gives any
    // row past them.
    while (r.info.output_scanline < heldRows(r.info, r.damage) && (strip = r.strips->next(first, count))) {
        for (uint32_t i = 0; i < count; ++i)
            r.rows[i] = strip + i * r.strips->rowBytes();
        for (uint32_t done = 0; done < count;) {
            const uint32_t held = heldRows(r.info, r.damage);
            if (r.info.output_scanline >= held)
                break;
            const JDIMENSION read = jpeg_read_scanlines(
                &r.info, r.rows.data() + done, std::min(count - done, held - r.info.output_scanline));
            if (read == 0) {
                std::snprintf(r.error.message, sizeof r.error.message, "the picture ends early");
                return false;
            }
            done += read;
        }
    }
    const uint32_t held = heldRows(r.info, r.damage);
    r.strips->finish(held);
    // Before the decoder lets go of what it knows of the scans.
    r.damage.unrefined = !fullyRefined(r.info);
    if (held < r.info.output_height) {
        jpeg_abort_decompress(&r.info);
        return true;
    }
    if (r.info.buffered_image)
        jpeg_finish_output(&r.info);
    jpeg_finish_decompress(&r.info);
    return true;
}

// A large baseline picture is decoded in bands of output rows side by side, each band by a decoder of its own
// that reads the file from its start: it passes over the rows above its band with jpeg_skip_scanlines, which
// only entropy-decodes them, and decodes its own rows as the whole decode does, so every band's rows are the
// samples the serial decode gives them. A later band pays for decoding the data of every row above it, so
// the bands bring the decode down towards that of the data alone. The band's rows go through the same store.
//
// Only a file every band reads without a word from the decoder counts: at any warning or error the bands'
// rows are dropped and the picture is decoded serially from the start, which stores every row again and says
// what it meets as it always did.
struct JpegBandPlan
{
    // At most this many. The last band ends after decoding the data of the rows above it and its own rows;
    // at 1/2, where the data's decoding is most of the decode, six bands end within a few percent of that
    // floor, and more bands cost the other threads a processor each for little gain.
    static constexpr unsigned maxBands = 6;
    // Below this many output pixels a decode is too short for the bands' own starts to pay.
    static constexpr uint64_t fewestPixels = 1000 * 1000;
    // Rows decoded between two stores: few enough for a small buffer per band.
    static constexpr uint32_t chunkRows = 16;

    // The bands' first rows and the end.
    std::vector<uint32_t> starts;
    unsigned count() const { return starts.empty() ? 0 : unsigned(starts.size() - 1); }
};

JpegBandPlan planJpegBands(const jpeg_decompress_struct& info)
{
    JpegBandPlan plan;
    const uint32_t height = info.output_height;
    if (info.progressive_mode || height < 2)
        return plan;
    if (helperThreadsUse() == HelperThreads::WhileProcessorsAreFree &&
        uint64_t(info.output_width) * height < JpegBandPlan::fewestPixels)
        return plan;
    const unsigned wanted = std::min<unsigned>(JpegBandPlan::maxBands, height);
    const unsigned bands = helperThreadsFree(wanted);
    if (bands < 2)
        return plan;
    plan.starts.resize(bands + 1);
    for (unsigned b = 0; b <= bands; ++b)
        plan.starts[b] = static_cast<uint32_t>(uint64_t(height) * b / bands);
    return plan;
}

struct JpegBand
{
    JpegReader reader;
    std::vector<unsigned char> samples;
    std::vector<JSAMPROW> rows;
};

// Decodes the rows from `first` into the picture through store: those up to `last`, then, as long as `more`
// moves `last` on to the end of the next band, that band's rows too, with the same decoder. False at the
// first warning of any band (`stop`, which makes the others stop too) or error.
bool readBandGuarded(JpegBand& band, uint32_t first, uint32_t last,
                     const std::function<bool(uint32_t&)>& more, const DecodedStrips::Store& store,
                     std::atomic<bool>& stop)
{
    JpegReader& r = band.reader;
    if (setjmp(r.error.jump))
        return false;
    jpeg_start_decompress(&r.info);
    if (first > 0 && jpeg_skip_scanlines(&r.info, first) != first)
        return false;
    for (uint32_t y = first; y < last || (more && more(last));) {
        const uint32_t count = std::min(JpegBandPlan::chunkRows, last - y);
        for (uint32_t done = 0; done < count;) {
            const JDIMENSION read = jpeg_read_scanlines(&r.info, band.rows.data() + done, count - done);
            if (read == 0)
                return false;
            done += read;
        }
        // Rows decoded after a warning (this band's or another's) are never stored: a file cut short makes
        // no more of the picture resident than the serial decode does.
        if (r.damage.warned || stop.load(std::memory_order_relaxed))
            return false;
        for (uint32_t i = 0; i < count; ++i)
            store(y + i, band.rows[i]);
        y += count;
    }
    if (last == r.info.output_height)
        jpeg_finish_decompress(&r.info);
    else
        jpeg_abort_decompress(&r.info);
    return !r.damage.warned;
}

bool openReader(const ImageCodec& codec, JpegReader& r, const std::string& path, NCore::MessageLog* log);

// Decodes the picture in the plan's bands; false, with some of its rows stored, when a band failed or met
// anything the decoder warns of.
//
// The bands are taken from both ends. The calling thread decodes from the top and goes on, with the same
// decoder, through every band no other thread has taken; the others take the lowest band left, each with a
// decoder of its own that passes over the rows above it. A pool too busy to lend a thread leaves the caller
// decoding the picture as the serial decode does, without any band's pass over rows above it; the lowest
// band, whose pass is the longest, starts first.
bool readInBands(const ImageCodec& codec, const std::string& path, const JpegReader& whole,
                 const JpegBandPlan& plan, const DecodedStrips::Store& store)
{
    std::atomic<bool> stop{false};
    const unsigned bands = plan.count();
    std::mutex claims;
    // The bands [top, bottom) are taken by nobody yet.
    unsigned top = 0;
    unsigned bottom = bands;
    const auto takeTop = [&](unsigned& band) {
        std::lock_guard<std::mutex> lock(claims);
        if (top >= bottom)
            return false;
        band = top++;
        return true;
    };
    const auto takeBottom = [&](unsigned& band) {
        std::lock_guard<std::mutex> lock(claims);
        if (top >= bottom)
            return false;
        band = --bottom;
        return true;
    };
    // Decodes from the band taken, and on through each band after it that `more` takes.
    const auto decodeFrom = [&](unsigned first, const std::function<bool(uint32_t&)>& more) {
        bool done = false;
        try {
            auto band = std::make_unique<JpegBand>();
            band->reader.reduction = whole.reduction;
            // A band that finds the data missing stops there rather than pass over the rows made up after it.
            band->reader.damage.stopsWhenKnown = true;
            if (openReader(codec, band->reader, path, nullptr) &&
                band->reader.info.output_width == whole.info.output_width &&
                band->reader.info.output_height == whole.info.output_height &&
                band->reader.info.output_components == whole.info.output_components &&
                !band->reader.damage.warned) {
                const std::size_t rowBytes = std::size_t(band->reader.info.output_width) *
                                             unsigned(band->reader.info.output_components);
                band->samples.resize(rowBytes * JpegBandPlan::chunkRows);
                band->rows.resize(JpegBandPlan::chunkRows);
                for (uint32_t i = 0; i < JpegBandPlan::chunkRows; ++i)
                    band->rows[i] = band->samples.data() + i * rowBytes;
                done = readBandGuarded(*band, plan.starts[first], plan.starts[first + 1], more, store, stop);
            }
        } catch (const std::exception&) {
            done = false;
        }
        if (!done)
            stop.store(true);
    };
    const std::thread::id caller = std::this_thread::get_id();
    // Where the bands are forced (for the tests that compare them with the serial decode), each band has a
    // decoder of its own, whichever thread takes it.
    const bool ownDecoders = helperThreadsUse() == HelperThreads::Always;
    const NCore::BandRun run = NCore::ThreadPool::Singleton().runBands(
        int(bands),
        [&](int, int) {
            unsigned band = 0;
            if (std::this_thread::get_id() == caller && !ownDecoders) {
                if (!takeTop(band))
                    return;
                decodeFrom(band, [&](uint32_t& last) {
                    unsigned next = 0;
                    if (stop.load(std::memory_order_relaxed) || !takeTop(next))
                        return false;
                    // The bands from the top are taken in turn, so this one follows the last.
                    last = plan.starts[next + 1];
                    return true;
                });
                return;
            }
            while (!stop.load(std::memory_order_relaxed) && takeBottom(band))
                decodeFrom(band, {});
        },
        {}, 1, int(bands));
    return run.completed && !stop.load();
}

// The name of the coding process of a frame marker the decoder refuses: the lossless ones (also where they
// are the last step of a hierarchical file) and the other hierarchical ones.
const char* unsupportedProcess(int frameMarker)
{
    switch (frameMarker) {
    case 0xC3:
    case 0xC7:
    case 0xCB:
    case 0xCF:
        return "lossless";
    case 0xC5:
    case 0xC6:
    case 0xCD:
    case 0xCE:
        return "hierarchical";
    default:
        return nullptr;
    }
}

bool openReader(const ImageCodec& codec, JpegReader& r, const std::string& path, NCore::MessageLog* log)
{
    r.file = codec.openFile(path, log).release();
    if (!r.file)
        return false;
    r.source.file = r.file;
    r.source.buffer.resize(JpegFileSource::pieceSize);
    if (!readHeaderGuarded(r)) {
        const std::string file = "\"" + path + "\"";
        const std::string bits = std::to_string(r.info.data_precision);
        const char* process = r.error.manager.msg_code == JERR_SOF_UNSUPPORTED
                                  ? unsupportedProcess(r.error.manager.msg_parm.i[0])
                                  : nullptr;
        if (r.error.manager.msg_code == JERR_BAD_PRECISION)
            NCore::reportError(log, file + " is a JPEG file of " + bits + "-bit samples: " + bits +
                                        "-bit JPEG is not supported");
        else if (process)
            NCore::reportError(log, file + " is a " + process + " JPEG file: " + process +
                                        " JPEG is not supported");
        else
            NCore::reportError(log, r.damage.endedEarly
                                        ? file + " is cut short: it ends before its picture"
                                        : file + " is a damaged JPEG file: " + r.error.message);
        return false;
    }
    // Grey, colour and CMYK; libjpeg knows no colours of other counts of channels.
    const int components = r.info.num_components;
    if (components != 1 && components != 3 && components != 4) {
        NCore::reportError(log,
                           "\"" + path + "\" is a JPEG file of " + std::to_string(components) +
                               " channels: JPEG of other than one, three or four channels is not supported");
        return false;
    }
    return true;
}

// The encoder's settings for a picture of that size: its colour space, the quality and the sampling.
void setUpCompression(jpeg_compress_struct& info, uint32_t width, uint32_t height, unsigned channels,
                      int quality)
{
    info.image_width = width;
    info.image_height = height;
    info.input_components = static_cast<int>(channels);
    info.in_color_space = channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // At the highest quality colour keeps every pixel: halved chroma would lose fine colour detail that no
    // quantisation setting gives back.
    if (quality >= 100)
        for (int c = 0; c < info.num_components; ++c) {
            info.comp_info[c].h_samp_factor = 1;
            info.comp_info[c].v_samp_factor = 1;
        }
}

struct JpegWriter
{
    jpeg_compress_struct info;
    JpegError error;
    jpeg_destination_mgr destination;
    NCore::AtomicFile* file = nullptr;
    bool failed = false;
    bool created = false;
    std::vector<JOCTET> buffer;
    std::unique_ptr<RowStrips> strips;
    std::vector<JSAMPROW> rows;

    JpegWriter() { std::memset(&info, 0, sizeof info); }
    ~JpegWriter()
    {
        if (created)
            jpeg_destroy_compress(&info);
    }
};

JpegWriter* writerOf(j_compress_ptr info)
{
    return static_cast<JpegWriter*>(info->client_data);
}

void startDestination(j_compress_ptr info)
{
    JpegWriter* w = writerOf(info);
    w->destination.next_output_byte = w->buffer.data();
    w->destination.free_in_buffer = w->buffer.size();
}

boolean emptyDestination(j_compress_ptr info)
{
    JpegWriter* w = writerOf(info);
    if (!w->file->write(w->buffer.data(), w->buffer.size()))
        w->failed = true;
    w->destination.next_output_byte = w->buffer.data();
    w->destination.free_in_buffer = w->buffer.size();
    return TRUE;
}

void finishDestination(j_compress_ptr info)
{
    JpegWriter* w = writerOf(info);
    const std::size_t used = w->buffer.size() - w->destination.free_in_buffer;
    if (used > 0 && !w->file->write(w->buffer.data(), used))
        w->failed = true;
}

bool writeGuarded(JpegWriter& w, const PlanarView& image, const SampleLayout& layout, int quality)
{
    w.info.err = jpeg_std_error(&w.error.manager);
    w.error.manager.error_exit = onError;
    w.error.manager.emit_message = onMessage;
    if (setjmp(w.error.jump))
        return false;
    jpeg_create_compress(&w.info);
    w.created = true;
    w.info.client_data = &w;
    w.buffer.resize(1 << 16);
    w.destination.init_destination = startDestination;
    w.destination.empty_output_buffer = emptyDestination;
    w.destination.term_destination = finishDestination;
    w.info.dest = &w.destination;
    setUpCompression(w.info, image.width, image.height, layout.channels, quality);
    jpeg_start_compress(&w.info, TRUE);
    for (uint32_t count = 0; const unsigned char* strip = w.strips->next(count);) {
        for (uint32_t r = 0; r < count; ++r)
            w.rows[r] = const_cast<unsigned char*>(strip) + r * w.strips->rowBytes();
        // The destination never suspends, so every row given is taken.
        if (jpeg_write_scanlines(&w.info, w.rows.data(), count) != count)
            return false;
    }
    jpeg_finish_compress(&w.info);
    return true;
}

// A large picture is encoded in bands of rows side by side on the program's pool. The file gives the bands'
// entropy-coded data one after the other with a restart marker between two, and declares the restart
// interval of one band: the file, byte for byte, that the encoder writes alone when it is given that
// interval (which resets the prediction of each band's first blocks from nothing, as a band of its own
// begins), and the picture it decodes to is the one encoded without restarts. The height of the bands
// follows from the picture's width alone, so the file is the same at any thread count.
struct JpegBands
{
    // Rows of a band (all but the last), a whole number of the encoder's rows of blocks.
    uint32_t rows = 0;
    uint32_t count = 0;
    // The blocks (MCUs) of a band: its rows of blocks times the blocks across.
    unsigned restartInterval = 0;
};

// About this many pixels a band, so that every band is worth handing to a thread.
constexpr uint32_t bandPixels = uint32_t(1) << 19;

JpegBands jpegBandsOf(const jpeg_compress_struct& info)
{
    int across = 1;
    int down = 1;
    for (int c = 0; c < info.num_components; ++c) {
        across = std::max(across, info.comp_info[c].h_samp_factor);
        down = std::max(down, info.comp_info[c].v_samp_factor);
    }
    const uint32_t blockRows = uint32_t(DCTSIZE * down);
    const uint32_t blocksAcross =
        (info.image_width + uint32_t(DCTSIZE * across) - 1) / uint32_t(DCTSIZE * across);
    // The interval is written in 16 bits.
    const uint32_t most = std::max<uint32_t>(1, 65535 / std::max<uint32_t>(1, blocksAcross));
    const uint32_t wanted =
        (bandPixels / std::max<uint32_t>(1, info.image_width) + blockRows - 1) / blockRows;
    JpegBands bands;
    const uint32_t blockRowsOfBand = std::clamp<uint32_t>(wanted, 1, most);
    bands.rows = blockRowsOfBand * blockRows;
    bands.count = (info.image_height + bands.rows - 1) / bands.rows;
    bands.restartInterval = blockRowsOfBand * blocksAcross;
    return bands;
}

// An encoder whose output goes into memory.
struct JpegMemoryEncoder
{
    jpeg_compress_struct info;
    JpegError error;
    jpeg_destination_mgr destination;
    std::vector<JOCTET> bytes;
    bool created = false;

    JpegMemoryEncoder() { std::memset(&info, 0, sizeof info); }
    ~JpegMemoryEncoder()
    {
        if (created)
            jpeg_destroy_compress(&info);
    }
    JpegMemoryEncoder(const JpegMemoryEncoder&) = delete;
    JpegMemoryEncoder& operator=(const JpegMemoryEncoder&) = delete;

    // The bytes written so far.
    std::size_t written() const { return bytes.size() - destination.free_in_buffer; }
};

JpegMemoryEncoder* memoryEncoderOf(j_compress_ptr info)
{
    return static_cast<JpegMemoryEncoder*>(info->client_data);
}

void startMemory(j_compress_ptr info)
{
    JpegMemoryEncoder* e = memoryEncoderOf(info);
    e->bytes.resize(std::max<std::size_t>(e->bytes.size(), 1 << 16));
    e->destination.next_output_byte = e->bytes.data();
    e->destination.free_in_buffer = e->bytes.size();
}

boolean growMemory(j_compress_ptr info)
{
    JpegMemoryEncoder* e = memoryEncoderOf(info);
    const std::size_t used = e->bytes.size();
    e->bytes.resize(used * 2);
    e->destination.next_output_byte = e->bytes.data() + used;
    e->destination.free_in_buffer = e->bytes.size() - used;
    return TRUE;
}

void finishMemory(j_compress_ptr info)
{
    JpegMemoryEncoder* e = memoryEncoderOf(info);
    e->bytes.resize(e->written());
}

// Sets up the encoder with its error handling and its memory; to be called under its setjmp.
void createMemoryEncoder(JpegMemoryEncoder& e)
{
    e.info.err = jpeg_std_error(&e.error.manager);
    e.error.manager.error_exit = onError;
    e.error.manager.emit_message = onMessage;
    jpeg_create_compress(&e.info);
    e.created = true;
    e.info.client_data = &e;
    e.destination.init_destination = startMemory;
    e.destination.empty_output_buffer = growMemory;
    e.destination.term_destination = finishMemory;
    e.info.dest = &e.destination;
}

// The markers that begin the file, up to and with the scan's header, for the whole picture with the bands'
// restart interval: what the encoder writes before the first band's data.
bool jpegHeaderGuarded(JpegMemoryEncoder& e, const PictureToWrite& picture, int quality, JpegBands& bands)
{
    if (setjmp(e.error.jump))
        return false;
    createMemoryEncoder(e);
    setUpCompression(e.info, picture.pixels.width, picture.pixels.height, picture.layout.channels, quality);
    bands = jpegBandsOf(e.info);
    e.info.restart_interval = bands.restartInterval;
    jpeg_start_compress(&e.info, TRUE);
    // No row yet: the encoder writes the frame's and the scan's headers as the first rows come.
    JSAMPROW none = nullptr;
    if (jpeg_write_scanlines(&e.info, &none, 0) != 0)
        return false;
    e.bytes.resize(e.written());
    jpeg_abort_compress(&e.info);
    return true;
}

// Where a stream of markers ends its scan header: the first byte of its entropy-coded data; 0 when it has
// none.
std::size_t scanDataStart(const std::vector<JOCTET>& bytes)
{
    std::size_t at = 2;
    while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
        const unsigned marker = bytes[at + 1];
        const std::size_t length = (std::size_t(bytes[at + 2]) << 8) | bytes[at + 3];
        at += 2 + length;
        if (marker == 0xDA)
            return at <= bytes.size() ? at : 0;
    }
    return 0;
}

// The entropy-coded data of rows first ... first + rows - 1 encoded as a picture of their own, into data.
bool jpegBandGuarded(JpegMemoryEncoder& e, const PictureToWrite& picture, int quality, uint32_t first,
                     uint32_t rows, std::vector<unsigned char>& samples, std::vector<JSAMPROW>& pointers,
                     std::vector<JOCTET>& data)
{
    if (setjmp(e.error.jump))
        return false;
    createMemoryEncoder(e);
    setUpCompression(e.info, picture.pixels.width, rows, picture.layout.channels, quality);
    // The tables are the whole file's, and the band's own markers are dropped.
    e.info.write_JFIF_header = FALSE;
    jpeg_suppress_tables(&e.info, TRUE);
    jpeg_start_compress(&e.info, FALSE);
    const std::size_t rowBytes = picture.layout.rowBytes(picture.pixels.width);
    pointers.resize(rows);
    if (picture.packed) {
        for (uint32_t r = 0; r < rows; ++r)
            pointers[r] = const_cast<unsigned char*>(picture.packed) + (std::size_t(first) + r) * rowBytes;
    } else {
        samples.resize(std::size_t(rows) * rowBytes);
        for (uint32_t r = 0; r < rows; ++r) {
            pointers[r] = samples.data() + std::size_t(r) * rowBytes;
            picture.packRow(first + r, 0, pointers[r]);
        }
    }
    if (jpeg_write_scanlines(&e.info, pointers.data(), rows) != rows)
        return false;
    jpeg_finish_compress(&e.info);
    // Between the scan's header and the end marker.
    const std::size_t start = scanDataStart(e.bytes);
    if (start == 0 || e.bytes.size() < start + 2)
        return false;
    data.assign(e.bytes.begin() + std::ptrdiff_t(start), e.bytes.end() - 2);
    return true;
}

// The bands of a picture encoded apart, each once, by whichever thread claims it first: threads that encode
// ahead of the write as the rows are packed (JpegAhead), and the write, which encodes what is left on the
// program's pool.
struct JpegBandEncoding
{
    JpegMemoryEncoder header;
    JpegBands bands;
    std::string headerFailure;
    std::vector<std::vector<JOCTET>> data;
    std::vector<std::string> failures;
    // The next band nobody has claimed.
    std::atomic<uint32_t> next{0};

    // Encodes the header; false, with why, where it fails or the picture has one band alone.
    bool begin(const PictureToWrite& picture)
    {
        if (!jpegHeaderGuarded(header, picture, kQuality, bands)) {
            headerFailure = header.error.message;
            bands.count = 0;
            return false;
        }
        if (bands.count < 2)
            return false;
        data.resize(bands.count);
        failures.resize(bands.count);
        return true;
    }
    // Claims the next band where its rows are among the first `packed`; false where none is left or the
    // next is not packed yet.
    bool claim(const PictureToWrite& picture, uint32_t packed, uint32_t& band)
    {
        for (uint32_t b = next.load(); b < bands.count;) {
            if (std::min(uint64_t(b + 1) * bands.rows, uint64_t(picture.pixels.height)) > packed)
                return false;
            if (next.compare_exchange_weak(b, b + 1)) {
                band = b;
                return true;
            }
        }
        return false;
    }
    void encode(const PictureToWrite& picture, uint32_t b, std::vector<unsigned char>& samples,
                std::vector<JSAMPROW>& pointers)
    {
        const uint32_t first = b * bands.rows;
        const uint32_t rows = std::min(bands.rows, picture.pixels.height - first);
        JpegMemoryEncoder band;
        if (!jpegBandGuarded(band, picture, kQuality, first, rows, samples, pointers, data[b]))
            failures[b] = band.error.message[0] ? band.error.message : "a band failed";
    }
    // Encodes every band not claimed yet on the pool; false with why where a band failed.
    bool finish(const PictureToWrite& picture, std::string& why)
    {
        const NCore::BandRun run = NCore::BandSchedule::pool().runBands(
            int(bands.count),
            [&](int, int) {
                std::vector<unsigned char> samples;
                std::vector<JSAMPROW> pointers;
                for (uint32_t b = 0; claim(picture, picture.pixels.height, b);)
                    encode(picture, b, samples, pointers);
            },
            {}, 1, NCore::BandSchedule::current().threads);
        for (const auto& failure : failures)
            if (!failure.empty()) {
                why = failure;
                return false;
            }
        if (!run.completed) {
            why = run.error;
            return false;
        }
        return true;
    }
    bool write(NCore::AtomicFile& file)
    {
        if (!file.write(header.bytes.data(), header.bytes.size()))
            return false;
        for (uint32_t b = 0; b < bands.count; ++b) {
            const JOCTET restart[2] = {0xFF, JOCTET(0xD0 + (b % 8))};
            if (!file.write(data[b].data(), data[b].size()) ||
                (b + 1 < bands.count && !file.write(restart, sizeof restart)))
                return false;
            std::vector<JOCTET>().swap(data[b]);
        }
        const JOCTET end[2] = {0xFF, 0xD9};
        return file.write(end, sizeof end);
    }
};

// The bands of a picture encoded ahead of its write on threads of their own, each band once its rows are
// packed. The threads run at a lower priority than the program's pool: they take the processors that the
// work packing the rows leaves idle (waiting on its slowest band, or on memory), not its own.
class JpegAhead : public EncodingAhead
{
public:
    explicit JpegAhead(const PictureToWrite& picture) : m_picture(picture) {}
    // Encodes the header and starts the threads; false where the picture is not written in bands.
    bool start(unsigned threads)
    {
        if (!encoding.begin(m_picture))
            return false;
        for (unsigned i = 0; i < threads; ++i) {
            try {
                m_threads.emplace_back(&JpegAhead::run, this);
            } catch (const std::system_error&) {
                break;
            }
        }
        return true;
    }
    ~JpegAhead() override { stop(); }
    JpegAhead(const JpegAhead&) = delete;
    JpegAhead& operator=(const JpegAhead&) = delete;

    JpegBandEncoding encoding;

    void rowsPacked(uint32_t rows) override
    {
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_packed = std::max(m_packed, rows);
        }
        m_changed.notify_all();
    }
    // Ends the threads once each has encoded the band it took.
    void stop()
    {
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_stopping = true;
        }
        m_changed.notify_all();
        for (auto& thread : m_threads)
            if (thread.joinable())
                thread.join();
        m_threads.clear();
    }

private:
    void run()
    {
        // Only advice: a thread that cannot lower its priority encodes at the pool's.
        (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 10);
        std::vector<unsigned char> samples;
        std::vector<JSAMPROW> pointers;
        std::unique_lock<std::mutex> lock(m_lock);
        for (;;) {
            uint32_t band = 0;
            m_changed.wait(lock, [&] { return m_stopping || encoding.claim(m_picture, m_packed, band); });
            if (m_stopping)
                return;
            lock.unlock();
            encoding.encode(m_picture, band, samples, pointers);
            lock.lock();
        }
    }

    const PictureToWrite m_picture;
    std::mutex m_lock;
    std::condition_variable m_changed;
    uint32_t m_packed = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

// Writes the picture in bands (JpegBands) when it has more than one; false with nothing written, and
// bands.count set to at most 1, when it has not. why gets libjpeg's reason of a failure.
bool writeInBands(const PictureToWrite& picture, NCore::AtomicFile& file, JpegBands& bands, std::string& why)
{
    if (auto* ahead = dynamic_cast<JpegAhead*>(picture.ahead)) {
        ahead->stop();
        JpegBandEncoding& encoding = ahead->encoding;
        bands = encoding.bands;
        return encoding.finish(picture, why) && encoding.write(file);
    }
    JpegBandEncoding encoding;
    if (!encoding.begin(picture)) {
        why = encoding.headerFailure;
        bands = encoding.bands;
        return false;
    }
    bands = encoding.bands;
    return encoding.finish(picture, why) && encoding.write(file);
}

} // namespace

std::unique_ptr<EncodingAhead> JpegCodec::encodeAhead(const PictureToWrite& picture) const
{
    if (!picture.packed)
        return nullptr;
    // Two threads: beside a pool of every processor, what the packing leaves idle is a few of them at most.
    auto ahead = std::make_unique<JpegAhead>(picture);
    if (!ahead->start(2))
        return nullptr;
    return ahead;
}

namespace {

// Says what the read met: false, with the reason, when nothing of the picture is left to show; otherwise
// true, with a warning for a picture that is cut short or damaged. A file whose end marker alone is missing
// holds its whole picture.
bool tellDamage(const JpegReader& r, const std::string& path, NCore::MessageLog* log)
{
    const JpegDamage& damage = r.damage;
    const std::string file = "\"" + path + "\"";
    if (damage.nothingLeft()) {
        NCore::reportError(log, file + " is cut short: none of its picture is left");
        return false;
    }
    if (!log)
        return true;
    if (damage.dataMissing)
        log->addWarning(file + " is cut short: " +
                        (r.info.progressive_mode && damage.missingScan > 1
                             ? "part of its picture lacks detail"
                             : "its last rows are missing"));
    else if (damage.endedEarly && damage.unrefined)
        log->addWarning(file + " is cut short: its picture lacks detail");
    // Bytes between segments alone (padding some writers leave before the end marker) spoil no pixel; in the
    // data they come with the decoder's other warnings.
    const bool onlyPadding = std::all_of(damage.codes.begin(), damage.codes.end(),
                                         [](int code) { return code == JWRN_EXTRANEOUS_DATA; });
    if (!damage.texts.empty() && !onlyPadding)
        log->addWarning(file + " is damaged, and parts of its picture may be wrong: " + damage.texts);
    return true;
}

// Decodes at 1/reduction of the size (2, 4 or 8; any other value decodes in full), each side rounded up,
// and turned upright; whole takes the upright size of the picture itself. Without an image the rows are
// decoded and dropped, which tells what a read would find of a file whose data ends inside its first scan
// (the information reader's case), only as far as that takes.
bool decode(const ImageCodec& codec, const std::string& path, unsigned reduction, DecodedImage* image,
            ImageHeader* whole, NCore::MessageLog* log)
{
    JpegReader reader;
    reader.reduction = reduction == 2 || reduction == 4 || reduction == 8 ? reduction : 1;
    if (!openReader(codec, reader, path, log))
        return false;
    reader.damage.stopsWhenKnown = !image;
    reader.damage.firstBandTells = !image && manyScans(reader.info);
    const unsigned channels = reader.cmyk ? 3 : static_cast<unsigned>(reader.info.output_components);
    const Orientation orientation = reader.orientation;
    uint64_t width = reader.info.output_width;
    uint64_t height = reader.info.output_height;
    orientation.upright(width, height);
    if (image && !image->allocate(width, height, 1, channels, log))
        return false;
    if (whole) {
        whole->width = reader.info.image_width;
        whole->height = reader.info.image_height;
        orientation.upright(whole->width, whole->height);
        whole->depth = 1;
        whole->spectrum = channels;
    }
    // Made before the guarded steps, whose jumps must skip no destructor.
    const uint32_t fileWidth = reader.info.output_width;
    const unsigned stride = static_cast<unsigned>(reader.info.output_components);
    const bool cmyk = reader.cmyk;
    // Rows of the file are rows of the upright picture, from its top, unless the picture is turned or
    // upside down.
    RowWatch* watch = image && orientation.value() <= 2 ? image->rowWatch() : nullptr;
    struct WatchEnd
    {
        RowWatch* watch;
        ~WatchEnd()
        {
            if (watch)
                watch->readerDone();
        }
    } watchEnd{watch};
    if (watch && image->buffer())
        watch->started(*image->buffer(), whole ? whole->width : width, whole ? whole->height : height);
    const DecodedStrips::Store store = [image, orientation, fileWidth, stride, cmyk,
                                        watch](uint32_t y, unsigned char* samples) {
        if (!image)
            return;
        if (cmyk)
            cmykToRgb(samples, fileWidth);
        orientation.storeRow(*image, y, 0, samples, stride, 1.0f);
        if (watch)
            watch->rowStored(y);
    };
    if (image) {
        const JpegBandPlan plan = planJpegBands(reader.info);
        if (plan.count() >= 2) {
            if (readInBands(codec, path, reader, plan, store))
                return tellDamage(reader, path, log);
            if (watch)
                watch->startedOver();
        }
    }
    reader.strips = std::make_unique<DecodedStrips>(reader.info.output_height,
                                                    static_cast<std::size_t>(fileWidth) * stride, store);
    reader.rows.resize(reader.strips->stripRows());
    if (!readPixelsGuarded(reader) && !reader.damage.known) {
        NCore::reportError(log, "\"" + path + "\" is a damaged JPEG file: " + reader.error.message);
        return false;
    }
    if (!tellDamage(reader, path, log))
        return false;
    // Black where the file holds nothing, as a PNG file cut short shows it, its pages left to the system.
    if (image)
        orientation.clearRows(*image, heldRows(reader.info, reader.damage), reader.info.output_height);
    return true;
}

// Whether the file ends with an end marker, read from its last bytes alone; a file that does not may still
// be whole, with bytes after its picture.
bool endsWithEndMarker(std::FILE* file)
{
    unsigned char last[2] = {};
    return std::fseek(file, -2, SEEK_END) == 0 && std::fread(last, 1, 2, file) == 2 && last[0] == 0xFF &&
           last[1] == JPEG_EOI;
}

// The bytes of a file from its start, read in large pieces.
class ByteReader
{
public:
    explicit ByteReader(std::FILE* file) : m_file(file), m_buffer(64 * 1024) {}

    // The next byte, or -1 at the end.
    int next()
    {
        if (m_at == m_size && !fill())
            return -1;
        return m_buffer[m_at++];
    }
    // The next bytes, as many as `into` holds; false when the file ends first.
    bool read(std::vector<unsigned char>& into)
    {
        for (std::size_t done = 0; done < into.size();) {
            if (m_at == m_size && !fill())
                return false;
            const std::size_t count = std::min(into.size() - done, m_size - m_at);
            std::memcpy(into.data() + done, m_buffer.data() + m_at, count);
            m_at += count;
            done += count;
        }
        return true;
    }
    // Passes over count bytes; false when the file ends first.
    bool skip(uint64_t count)
    {
        while (count > m_size - m_at) {
            count -= m_size - m_at;
            m_at = m_size;
            if (!fill())
                return false;
        }
        m_at += static_cast<std::size_t>(count);
        return true;
    }
    // Passes over the bytes up to the next 0xFF, which is read; false when the file ends first.
    bool skipToMarkerByte()
    {
        for (;;) {
            const auto* found =
                static_cast<const unsigned char*>(std::memchr(m_buffer.data() + m_at, 0xFF, m_size - m_at));
            if (found) {
                m_at = static_cast<std::size_t>(found - m_buffer.data()) + 1;
                return true;
            }
            m_at = m_size;
            if (!fill())
                return false;
        }
    }

private:
    bool fill()
    {
        m_size = std::fread(m_buffer.data(), 1, m_buffer.size(), m_file);
        m_at = 0;
        return m_size > 0;
    }

    std::FILE* m_file;
    std::vector<unsigned char> m_buffer;
    std::size_t m_size = 0;
    std::size_t m_at = 0;
};

// How the markers of a file run, read without decoding anything: the segments are passed over by their
// lengths and the scans' data up to the next marker. A file cut short never reaches its end marker.
struct JpegMarkers
{
    bool reachesEnd = false;
    // The scans whose header the file holds, and whether it ends inside the data of the last of them.
    int scans = 0;
    bool endsInScanData = false;
    // For a progressive file: whether those scans give every coefficient its last refinement, as a decode
    // of all of them would count it (fullyRefined).
    bool refined = false;
};

// The refinement a progressive scan's header gives its components' coefficients, in libjpeg's count of
// them: bits[component][coefficient] is the bits still to come, -1 before any scan.
void noteScan(const jpeg_decompress_struct& info, const std::vector<unsigned char>& header,
              std::vector<std::array<int, DCTSIZE2>>& bits)
{
    const std::size_t count = header.empty() ? 0 : header[0];
    if (header.size() < 1 + 2 * count + 3)
        return;
    const int first = header[1 + 2 * count];
    const int last = std::min<int>(header[2 + 2 * count], DCTSIZE2 - 1);
    const int low = header[3 + 2 * count] & 0x0F;
    for (std::size_t i = 0; i < count; ++i)
        for (int c = 0; c < info.num_components; ++c)
            if (info.comp_info[c].component_id == header[1 + 2 * i])
                for (int k = first; k <= last; ++k)
                    bits[std::size_t(c)][std::size_t(k)] = low;
}

JpegMarkers walkMarkers(std::FILE* file, const jpeg_decompress_struct& info)
{
    JpegMarkers markers;
    if (std::fseek(file, 2, SEEK_SET) != 0)
        return markers;
    ByteReader bytes(file);
    std::vector<std::array<int, DCTSIZE2>> bits(std::size_t(std::max(0, info.num_components)));
    for (auto& component : bits)
        component.fill(-1);
    std::vector<unsigned char> header;
    bool inScan = false;
    // Scan data, and bytes between segments that the decoder passes over, run to the next 0xFF.
    for (;;) {
        int marker = bytes.skipToMarkerByte() ? bytes.next() : -1;
        while (marker == 0xFF)
            marker = bytes.next();
        if (marker < 0) {
            markers.endsInScanData = inScan;
            break;
        }
        if (marker == JPEG_EOI) {
            markers.reachesEnd = true;
            break;
        }
        // A stuffed zero, a restart marker and TEM carry no length.
        if (marker == 0 || marker == 0x01 || (marker >= JPEG_RST0 && marker <= JPEG_RST0 + 7))
            continue;
        inScan = false;
        const int high = bytes.next();
        const int low = bytes.next();
        if (high < 0 || low < 0 || ((high << 8) | low) < 2)
            break;
        const int length = (high << 8) | low;
        // Start of scan, which libjpeg's header leaves unnamed.
        if (marker != 0xDA) {
            if (!bytes.skip(uint64_t(length) - 2))
                break;
            continue;
        }
        header.resize(std::size_t(length) - 2);
        if (!bytes.read(header))
            break;
        ++markers.scans;
        noteScan(info, header, bits);
        inScan = true;
    }
    markers.refined = std::all_of(bits.begin(), bits.end(), [](const std::array<int, DCTSIZE2>& component) {
        return std::all_of(component.begin(), component.end(), [](int left) { return left == 0; });
    });
    return markers;
}

} // namespace

JpegCodec::JpegCodec()
    : ImageCodec(ImageFormat::Jpeg, "JPEG", {".jpg", ".jpeg", ".jpe", ".jfif", ".jif"},
                 {".jpg", ".jpeg", ".jpe", ".jfif"},
                 WrittenChannels{/*grey*/ true, /*alpha*/ false, /*keepsAlpha*/ false, /*sixteenBits*/ false})
{
}

bool JpegCodec::hasSignature(const unsigned char* b, std::size_t n) const
{
    return n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

bool JpegCodec::read(const std::string& path, uint64_t, DecodedImage& image, NCore::MessageLog* log) const
{
    return decode(*this, path, 1, &image, nullptr, log);
}

bool JpegCodec::readReduced(const std::string& path, unsigned reduction, DecodedImage& image,
                            ImageHeader& whole, NCore::MessageLog* log) const
{
    return decode(*this, path, reduction, &image, &whole, log);
}

bool JpegCodec::readInfo(const std::string& path, ImageFileInfo& info, NCore::MessageLog* log) const
{
    JpegReader reader;
    if (!openReader(*this, reader, path, log))
        return false;
    info.header.width = reader.info.output_width;
    info.header.height = reader.info.output_height;
    reader.orientation.upright(info.header.width, info.header.height);
    info.header.spectrum = reader.cmyk ? 3 : static_cast<uint64_t>(reader.info.output_components);
    info.header.depth = 1;
    // Before anything is decoded: the decode below, even at its smallest size, costs memory in proportion to
    // the declared picture (a progressive file's coefficients).
    if (!DecodedImage::withinLimit(path, info.header.width, info.header.height, 1, log))
        return false;
    if (endsWithEndMarker(reader.file))
        return tellDamage(reader, path, log);
    const JpegMarkers markers = walkMarkers(reader.file, reader.info);
    if (markers.reachesEnd)
        return tellDamage(reader, path, log);
    // Cut short, or so damaged that its end is not found. Inside the first scan's data, a decode at the
    // smallest size tells whether the first band of rows is whole, as an open will find it. After the first
    // scan its markers tell it: a decode would spread every scan's coefficients over the declared picture,
    // whatever little of it the file holds.
    if (markers.scans <= 1 && (markers.endsInScanData || markers.scans == 0))
        return decode(*this, path, 8, nullptr, nullptr, log);
    reader.damage.endedEarly = true;
    if (markers.endsInScanData) {
        reader.damage.dataMissing = true;
        reader.damage.missingScan = markers.scans;
    } else {
        reader.damage.unrefined = reader.info.progressive_mode && !markers.refined;
    }
    return tellDamage(reader, path, log);
}

bool JpegCodec::writeFile(const PictureToWrite& picture, NCore::AtomicFile& file,
                          NCore::MessageLog* log) const
{
    const PlanarView& image = picture.pixels;
    const SampleLayout& layout = picture.layout;
    {
        JpegBands bands;
        std::string why;
        if (writeInBands(picture, file, bands, why))
            return true;
        if (bands.count >= 2 || !why.empty()) {
            NCore::reportError(log, std::string("the JPEG file cannot be written") +
                                        (why.empty() ? std::string() : ": " + why));
            return false;
        }
    }
    JpegWriter writer;
    writer.file = &file;
    // Made before the guarded steps, whose jumps must skip no destructor.
    writer.strips = std::make_unique<RowStrips>(picture, 0);
    writer.rows.resize(writer.strips->stripRows());
    if (!writeGuarded(writer, image, layout, kQuality) || writer.failed) {
        NCore::reportError(
            log, std::string("the JPEG file cannot be written") +
                     (writer.error.message[0] ? std::string(": ") + writer.error.message : std::string()));
        return false;
    }
    return true;
}

} // namespace NMedia
