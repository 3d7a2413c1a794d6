#pragma once

// The section picker as the tab-separated windows' tests meet it: the
// program's one picker, made for the test's main window, set on the first
// section below the catalogue's root. Null (and the test failed) when the
// dialog is not that picker or the tree has no such section.

#include "core/widgets/UnitTopicSelect.h"
#include "platform/ui/KeptWindow.h"
#include "tests/support/FindChild.h"

#include <QDialog>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace tsvrows {

inline core::TFTopicSelect *pickerOnFirstSubsection(QDialog *dialog, QWidget &main,
                                                    platform::KeptWindows &kept)
{
    EXPECT_EQ(dialog, core::TFTopicSelect::kept(kept));
    EXPECT_EQ(dialog->parentWidget(), &main);
    auto *picker = qobject_cast<core::TFTopicSelect *>(dialog);
    if (!picker) {
        ADD_FAILURE() << "not the section picker";
        return nullptr;
    }
    picker->BuildTree();
    auto *sections = testsupport::child<QTreeWidget>(picker, "TVTopic");
    QTreeWidgetItem *first = sections->topLevelItem(0) ? sections->topLevelItem(0)->child(0) : nullptr;
    if (!first) {
        ADD_FAILURE() << "no section below the root";
        return nullptr;
    }
    sections->setCurrentItem(first);
    return picker;
}

} // namespace tsvrows
