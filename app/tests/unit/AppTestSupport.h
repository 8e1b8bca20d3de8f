#pragma once

// What the tests of the program's classes share: the user's folders in a scratch folder, the program's
// resources, and the core, widget, media and program packages defined as start-up defines them (no
// plug-in is loaded), with the program's application model.

#include <QList>
#include <QObject>
#include <QUrl>

#include <string>

namespace TarneTest {

// Stands in for the user's web browser while it lives: every http and https address the program hands to
// the desktop is kept here instead.
class BrowserStandIn : public QObject
{
    Q_OBJECT

public:
    BrowserStandIn();
    ~BrowserStandIn() override;
    const QList<QUrl>& opened() const { return m_opened; }

public slots:
    void open(const QUrl& address) { m_opened.append(address); }

private:
    QList<QUrl> m_opened;
};

// Installs the run's environment; called once by the test program's main.
void installProgramTypes();

// The scratch folder the user's folders point into.
const std::string& userFolder();

} // namespace TarneTest
