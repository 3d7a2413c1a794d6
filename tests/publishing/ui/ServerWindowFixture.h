#pragma once

#include "platform/ui/KeptWindow.h"
#include "tests/core/channel/ui/ChannelFixture.h"

#include <QAction>
#include <QMenu>
#include <QTest>

namespace publishingtest {

// A stand-in storefront, the request log pointed at it, and a server menu
// like the main window's whose two items count their runs.
class ServerWindowFixture : public channeltest::StandInFixture<>
{
protected:
    void SetUp() override
    {
        StandInFixture::SetUp();
        menu = std::make_unique<QMenu>();
        QAction *log = menu->addAction(QStringLiteral("Журнал"));
        QAction *connect = menu->addAction(QStringLiteral("Параметры подключения"));
        QObject::connect(log, &QAction::triggered, [this] { ++logRuns; });
        QObject::connect(connect, &QAction::triggered, [this] { ++connectRuns; });
    }

    void TearDown() override
    {
        menu.reset();
        StandInFixture::TearDown();
    }

    // The commands the stand-in received, in order.
    QStringList commands() const
    {
        QStringList names;
        for (const auto &request : s_standIn->requests()) {
            const auto *part = request.part("command");
            names.append(part ? QString::fromLatin1(part->content) : QString());
        }
        return names;
    }

    // The "values" of the last request with this command.
    QByteArray valuesOf(const QString &command) const
    {
        QByteArray values;
        for (const auto &request : s_standIn->requests()) {
            const auto *part = request.part("command");
            if (part && QString::fromLatin1(part->content) == command && request.part("values"))
                values = request.part("values")->content;
        }
        return values;
    }

    // The kept windows of a program with no main window, for the windows that open others.
    platform::KeptWindows kept{nullptr};
    std::unique_ptr<QMenu> menu;
    int logRuns = 0;
    int connectRuns = 0;
};

} // namespace publishingtest
