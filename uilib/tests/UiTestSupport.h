#pragma once

// What the widget tests share: the run's environment (user folders in a scratch folder, an application
// object), the widget packages defined on demand, and offscreen pictures of widgets for a look by eye.

#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace NReflection {
class MDirectory;
class MObject;
class MObjectVector;
} // namespace NReflection

namespace ZavrekTest {

// Installs the run's environment; called once by the test program's main.
void installUiEnvironment();

// Defines the core, model and process widget packages once per process.
void defineUiTypes();

// The scratch folder the user's folders point into.
const std::string& userFolder();

// The items of a vector in order; none for a null vector.
std::vector<std::shared_ptr<NReflection::MObject>>
itemsOf(const std::shared_ptr<NReflection::MObjectVector>& vector);

// A folder named, and labelled, with the name.
std::shared_ptr<NReflection::MDirectory> labelledFolder(const std::string& name);

// Writes a picture of the widget, as drawn offscreen, to the run's picture folder; returns the file's path,
// or an empty text if it could not be written.
QString renderToPng(QWidget* widget, const QString& name);

// Runs the step once the event loop is next idle: modal dialogs are answered from inside their loops this
// way.
void whenIdle(std::function<void()> step, int delayMs = 0);

// Answers the active modal dialog: the step receives it, once it is shown, and closes it.
void answerModal(std::function<void(QWidget*)> step);

// Closes any modal window that shows up while the guard lives, and remembers that one did: for runs that
// must show none.
class StrayModalGuard
{
public:
    StrayModalGuard();
    bool seen() const { return m_seen; }

private:
    QTimer m_timer;
    bool m_seen = false;
};

} // namespace ZavrekTest
