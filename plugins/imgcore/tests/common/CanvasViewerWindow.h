#pragma once

// The canvas window of a project's picture as the model window makes it: the composition frame at the first
// global index, observing its items, a selection that holds the frame and the document, and the widget that
// the widget factory gives the frame, following that selection. Header only: the includer links the widget
// library.

#include "CoreUi/UiDrawableSurface.h"
#include "CoreUi/UiWidget.h"
#include "CoreUi/WObjectFactory.h"
#include "CoreUi/WSelectionManager.h"
#include "InstalledImagePlugins.h"
#include "Media/MMediaDocumentAssembly.h"
#include "Model/MCompositionFrame.h"
#include "Reflection/MObjectFactory.h"

#include <QSize>

#include <gtest/gtest.h>

#include <memory>

namespace CanvasViewerWindow {

struct Window
{
    NModel::MCompositionFrame::Shared frame;
    std::shared_ptr<CoreUi::WSelectionManager> selection;
    // The caller's to delete once open has succeeded.
    CoreUi::UiWidget* viewer = nullptr;
    CoreUi::UiDrawableSurface* surface = nullptr;
};

// The window shown at the size and not yet bound to its frame: binding it (setDataObject with the frame)
// renders the first picture.
inline ::testing::AssertionResult open(const InstalledImagePlugins::ImageDocumentProject& project,
                                       const QSize& size, Window& window)
{
    window.frame = NModel::MCompositionFrame::Create(project.composition, 0, true);
    if (!window.frame)
        return ::testing::AssertionFailure() << "no composition frame";
    window.selection = CoreUi::WSelectionManager::Create();
    window.selection->setModel(project.model);
    const auto context = project.model->getContext();
    window.selection->setContext(context ? context : NReflection::MContext::Create());
    if (!window.selection->getContext() || !window.selection->getContext()->addContextItem(window.frame) ||
        !window.selection->getContext()->addContextItem(project.document))
        return ::testing::AssertionFailure() << "no selection of the frame and the document";
    auto factory = CoreUi::WObjectFactory::Singleton();
    auto type = factory->findWidgetType(window.frame, "UI.Widget",
                                        NReflection::MObjectFactory::getClass("WImageModelItemViewer"));
    window.viewer =
        type ? qobject_cast<CoreUi::UiWidget*>(factory->instantiateWidget(type, nullptr, nullptr)) : nullptr;
    if (!window.viewer)
        return ::testing::AssertionFailure() << "no viewer for the composition frame";
    window.viewer->setSelectionManager(window.selection);
    window.viewer->resize(size);
    window.viewer->show();
    window.surface = window.viewer->findChild<CoreUi::UiDrawableSurface*>();
    if (!window.surface) {
        delete window.viewer;
        window.viewer = nullptr;
        return ::testing::AssertionFailure() << "no drawable surface in the viewer";
    }
    return ::testing::AssertionSuccess();
}

} // namespace CanvasViewerWindow
