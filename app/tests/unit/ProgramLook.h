#pragma once

#include <QPalette>
#include <QString>

namespace TarneTest {

// The program's look on the whole application while it lives, set as start-up sets it; the look from
// before comes back after.
class ProgramLook
{
public:
    ProgramLook();
    ~ProgramLook();
    ProgramLook(const ProgramLook&) = delete;
    ProgramLook& operator=(const ProgramLook&) = delete;

    bool applied() const { return m_applied; }

private:
    QPalette m_palette;
    QString m_styleSheet;
    QString m_iconTheme;
    bool m_applied = false;
};

} // namespace TarneTest
