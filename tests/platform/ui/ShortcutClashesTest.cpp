// The check the programs' window tests rely on finds two actions on one key in
// one window, and none where the key has one action.
#include "tests/support/ShortcutClashes.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ShortcutClashes, TwoActionsOnOneKeyInOneWindowAreFoundAndOneIsNot)
{
    QMainWindow window;
    window.setObjectName(u"Window"_s);
    auto *own = window.menuBar()->addMenu(u"Заказ"_s)->addAction(u"Доставка"_s);
    own->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F2));
    window.resize(300, 200);
    EXPECT_EQ(testsupport::shortcutClashes(&window), QStringList{});

    QAction *second = window.menuBar()->addMenu(u"Сервер"_s)->addAction(u"Параметры"_s);
    second->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F2));
    EXPECT_EQ(testsupport::shortcutClashes(&window), QStringList{u"Window: Ctrl+F2: Доставка, Параметры"_s});
}

} // namespace
