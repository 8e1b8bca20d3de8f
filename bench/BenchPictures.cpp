/*
 * Builds the input pictures of the import benchmarks from one generated image, saved once per
 * format; every file handed out is a hard link to one of those three sources, so a long list takes
 * little more space than three pictures. The folder is made on first use and removed by the
 * destructor of a function-local static. The lists are kept per count, so a repeated call returns
 * the same vector.
 */
#include "BenchPictures.h"

#include "BenchCommon.h"
#include "Media/MImage.h"

#include <unistd.h>

#include <filesystem>
#include <map>

namespace ZavrekBench {

namespace {

struct BenchFolder
{
    std::string path;
    BenchFolder()
    {
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        const auto made = base / ("zavrek-library-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(made);
        path = made.string();
    }
    ~BenchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

} // namespace

const std::string& benchFolder()
{
    static const BenchFolder root;
    return root.path;
}

const std::vector<std::string>& pictureFiles(long count)
{
    static std::map<long, std::vector<std::string>> made;
    auto found = made.find(count);
    if (found != made.end())
        return found->second;
    auto image = NMedia::MImage::Create(640, 480, 1, 3);
    float* values = image->getPixels();
    const std::size_t size = 640u * 480u * 3u;
    // The values step through all 256 levels before repeating: 0, 7, 14, up to 252, then 259 % 256
    // = 3.
    for (std::size_t i = 0; i < size; ++i)
        values[i] = static_cast<float>((i * 7) % 256);
    const char* extensions[3] = {".png", ".jpg", ".tif"};
    std::string sources[3];
    for (int f = 0; f < 3; ++f) {
        sources[f] = benchFolder() + "/source" + extensions[f];
        // A failed save leaves an empty list stored under this count, so later calls with the same
        // count return it without trying again.
        if (!std::filesystem::exists(sources[f]) && !image->save(sources[f], NMedia::Bits8))
            return made[count];
    }
    std::vector<std::string> files;
    for (long i = 0; i < count; ++i) {
        const std::string link = benchFolder() + "/picture-" + std::to_string(i) + extensions[i % 3];
        std::error_code ec;
        if (!std::filesystem::exists(link))
            std::filesystem::create_hard_link(sources[i % 3], link, ec);
        files.push_back(link);
    }
    return made[count] = files;
}

long fileCount(const benchmark::State& state)
{
    return smoke ? 10 : state.range(0);
}

} // namespace ZavrekBench
