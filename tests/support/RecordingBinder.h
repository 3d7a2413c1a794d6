#pragma once

// Vendbase's main window reduced to what a subsystem binds into it: the
// handlers bound to its actions, by name, so that a test runs an action as
// its menu item would; the open shop and the storefront services it hands
// out. A test that needs more of the binder derives from it.

#include "core/widgets/MainWindowBinder.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <map>

namespace testsupport {

class RecordingBinder : public QWidget, public core::MainWindowBinder
{
public:
    void bind(QStringView name, std::function<void()> handler) override
    {
        actions[name.toString()] = std::move(handler);
    }
    void setSectionArea(const core::SectionAreaWidgets &) override {}
    void setHook(core::MainHook, std::function<void()>) override {}
    QWidget *ownerWindow() override { return this; }
    const core::OpenShop &openShop() const override { return shop; }
    core::StorefrontServices storefront() override { return services; }

    core::OpenShop shop;
    core::StorefrontServices services;
    std::map<QString, std::function<void()>> actions;
};

} // namespace testsupport
