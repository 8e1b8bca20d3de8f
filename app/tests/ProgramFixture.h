#pragma once

// What the tests of the whole program share: a scratch HOME with the user's folders in it, an installation
// folder laid out as the install step makes it (the plug-ins, the manual and the licence of the build
// tree), the product settings file that names it, and a way to run the program as a process of its own.

#include "ScratchFolder.h"

#include <QRgb>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TarneTest {

class ProgramEnvironment
{
public:
    // With settings false the settings file is not written.
    explicit ProgramEnvironment(bool settings = true);

    const std::string& home() const { return m_scratch.path(); }
    std::string path(const std::string& relative) const { return m_scratch / relative; }
    const std::string& installDir() const { return m_install; }
    std::string settingsFile() const;
    std::string userDataDir() const;
    // The plug-in libraries copied into the installation, relative to it.
    const std::vector<std::string>& plugins() const { return m_plugins; }

    // A small picture file in the scratch folder.
    std::string writePicture(const std::string& name, int width, int height) const;
    // A picture like a photograph, of any size, in the format its extension names: light and shade across
    // it, fine grain that no format compresses much, and nowhere brighter than 220 in any channel; the
    // seed varies the picture. The file's path, empty when it could not be written.
    std::string writePhotograph(const std::string& name, int width, int height, unsigned seed) const;
    // A picture of the size whose pixels the function gives, row after row from the top, in the format its
    // extension names at the quality; the file's path, the test failing when it could not be written.
    std::string writePixels(const std::string& name, int width, int height,
                            const std::function<QRgb(int x, int y)>& pixel, int quality) const;

private:
    ZavrekTest::ScratchFolder m_scratch;
    std::vector<std::unique_ptr<ZavrekTest::ScopedEnv>> m_env;
    std::string m_install;
    std::vector<std::string> m_plugins;
};

struct ProcessResult
{
    int exitCode = -1;
    std::string errorOutput;
};

// Runs the built program with the arguments in the current environment and waits for it; the step, when
// given, runs while it does (with the child's process id) and may end it.
ProcessResult runProgram(const std::vector<std::string>& arguments, int timeoutMs,
                         const std::function<void(int pid)>& whileRunning = nullptr);

} // namespace TarneTest
