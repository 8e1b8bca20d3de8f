/*
 * Builds a throwaway home and installation for the program, makes test pictures in it and runs the
 * program there as a child process. The constructor sets the environment first, then fills the
 * installation, and writes the settings file last, once the folder it names is complete. The
 * picture writers all save into the same scratch folder. The child inherits the variables set
 * here, so a ProgramEnvironment has to be alive while runProgram runs.
 */
#include "ProgramFixture.h"

#include <QImage>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace fs = std::filesystem;

namespace TarneTest {

namespace {

void makeFolder(const std::string& path)
{
    // The mode create_directories gives depends on the umask, and only the last folder of the path
    // is corrected here. Parents inside the installation are corrected by the constructor's
    // closing walk.
    fs::create_directories(path);
    fs::permissions(path, fs::perms(0755));
}

// Copies the build tree's files of one kind into the installation, as cmake --install places them.
void copyInto(const fs::path& file, const fs::path& folder)
{
    makeFolder(folder.string());
    const fs::path target = folder / file.filename();
    fs::copy_file(file, target, fs::copy_options::overwrite_existing);
    fs::permissions(target, fs::perms(0755));
}

} // namespace

ProgramEnvironment::ProgramEnvironment(bool settings)
{
    const std::string root = m_scratch.path();
    auto set = [this](const char* name, const std::string& value) {
        // Held for the object's lifetime. Members are destroyed in reverse order, so these entries
        // go before the scratch folder their values point into.
        m_env.push_back(std::make_unique<ZavrekTest::ScopedEnv>(name, value));
    };
    set("HOME", root);
    set("XDG_CONFIG_HOME", root + "/.config");
    set("XDG_CONFIG_DIRS", root + "/etc");
    set("XDG_CACHE_HOME", root + "/.cache");
    set("XDG_DATA_HOME", root + "/.local/share");
    set("CSIDL_DEFAULT_DOWNLOADS", root + "/Downloads");
    set("no_proxy", "127.0.0.1,localhost");
    set("NO_PROXY", "127.0.0.1,localhost");
    m_env.push_back(std::make_unique<ZavrekTest::ScopedEnv>("XDG_RUNTIME_DIR", std::nullopt));

    m_install = root + "/install/";
    makeFolder(m_install);
    for (const auto& entry : fs::recursive_directory_iterator(ZAVREK_PLUGIN_BUILD_DIR)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".so")
            continue;
        // Only the name of the folder directly above the library is kept: a/b/formats/x.so goes to
        // plugins/formats/x.so, however deep it lay in the build tree.
        const fs::path folder = entry.path().parent_path().filename();
        copyInto(entry.path(), fs::path(m_install) / "plugins" / folder);
        m_plugins.push_back("plugins/" + folder.string() + "/" + entry.path().filename().string());
    }
    for (const char* name : {"TARNEReferenceManual.qhc", "TARNEReferenceManual.qch"})
        copyInto(fs::path(ZAVREK_HELP_BUILD_DIR) / name, fs::path(m_install) / "help/reference");
    copyInto(ZAVREK_LICENSE_FILE, fs::path(m_install) / "Licenses");
    // The install step leaves no folder that others can write to.
    for (const auto& entry : fs::recursive_directory_iterator(m_install))
        if (entry.is_directory())
            fs::permissions(entry.path(), fs::perms(0755));

    if (settings) {
        // The folder must exist first, because ofstream creates the file but not its parents.
        makeFolder(root + "/.config/Zavrek/TARNE");
        std::ofstream(settingsFile()) << "[General]\nInstallDir=" << m_install << "\n";
    }
}

std::string ProgramEnvironment::settingsFile() const
{
    return m_scratch / ".config/Zavrek/TARNE/TARNE.ini";
}

std::string ProgramEnvironment::userDataDir() const
{
    return m_scratch / ".config/Zavrek/TARNE/";
}

std::string ProgramEnvironment::writePicture(const std::string& name, int width, int height) const
{
    QImage picture(width, height, QImage::Format_RGB32);
    // Integer division keeps each ramp below 255: at width 100 the last column gets 99 * 255 / 100
    // = 252.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 128));
    const std::string file = m_scratch / name;
    picture.save(QString::fromStdString(file), "PNG");
    return file;
}

std::string ProgramEnvironment::writePhotograph(const std::string& name, int width, int height,
                                                unsigned seed) const
{
    QImage picture(width, height, QImage::Format_RGB32);
    if (picture.isNull())
        return std::string();
    // Unsigned arithmetic wraps, so a given seed produces the same grain on every run.
    quint32 grain = seed * 2654435761u + 1u;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        // Runs from 40 in the top row to at most 159 at the bottom. With seed 7, noise 5 and the
        // pixel at half of an even width and height, shade is 100 and light 65, which gives red 50
        // + 32 + 5 + 7 = 94, green 105 and blue 140.
        const int shade = 40 + 120 * y / height;
        for (int x = 0; x < width; ++x) {
            grain = grain * 1664525u + 1013904223u;
            // The top four bits, so 0 to 15.
            const int noise = static_cast<int>(grain >> 28);
            const int light = 130 * x / width;
            line[x] = qRgb(std::min(220, shade / 2 + light / 2 + noise + static_cast<int>(seed % 40)),
                           std::min(220, shade + noise), std::min(220, 200 - light + noise));
        }
    }
    const std::string file = m_scratch / name;
    return picture.save(QString::fromStdString(file), nullptr, 92) ? file : std::string();
}

std::string ProgramEnvironment::writePixels(const std::string& name, int width, int height,
                                            const std::function<QRgb(int x, int y)>& pixel, int quality) const
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = pixel(x, y);
    }
    const std::string file = m_scratch / name;
    // EXPECT does not stop the function, so the path is returned even when saving failed.
    EXPECT_TRUE(picture.save(QString::fromStdString(file), nullptr, quality)) << file;
    return file;
}

ProcessResult runProgram(const std::vector<std::string>& arguments, int timeoutMs,
                         const std::function<void(int pid)>& whileRunning)
{
    ProcessResult result;
    int errors[2];
    if (::pipe2(errors, O_CLOEXEC) != 0)
        return result;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(errors[1], STDERR_FILENO);
        std::vector<char*> argv;
        std::string program = ZAVREK_TARNE_PROGRAM;
        argv.push_back(program.data());
        // execv wants writable char pointers, so they point into copies that stay unchanged until
        // the call.
        std::vector<std::string> copies(arguments);
        for (auto& argument : copies)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(errors[1]);
    // Standard error is drained while the child runs, as a full pipe would block it. The loop ends
    // at end of file, which can come only because the parent has closed its own write end.
    std::thread reader([&result, fd = errors[0]] {
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof(buffer))) > 0)
            result.errorOutput.append(buffer, static_cast<std::size_t>(n));
        ::close(fd);
    });
    if (whileRunning)
        whileRunning(child);
    // The clock starts after the step returns, so the step's own time does not count against the
    // timeout.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The thread writes into result, so it must finish before result is returned.
    reader.join();
    // A signal is reported as 128 plus its number, so a run killed at the deadline gives 137. A
    // program that could not be executed gives 127, and -1 remains when no pipe could be made.
    result.exitCode =
        WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    return result;
}

} // namespace TarneTest
