/*
 * Saves the application's palette, style sheet and icon theme, then applies the program's style; a
 * QApplication must exist from construction through destruction.
 */
#include "ProgramLook.h"

#include "Tarne/TarneStyle.h"

#include <QApplication>
#include <QIcon>

namespace TarneTest {

ProgramLook::ProgramLook()
    : m_palette(QApplication::palette()), m_styleSheet(qApp->styleSheet()), m_iconTheme(QIcon::themeName())
{
    // Runs after the initialisers, so the saved values are those from before the style.
    m_applied = TarneStyle::apply(*qApp);
}

ProgramLook::~ProgramLook()
{
    qApp->setStyleSheet(m_styleSheet);
    QApplication::setPalette(m_palette);
    QIcon::setThemeName(m_iconTheme);
}

} // namespace TarneTest
