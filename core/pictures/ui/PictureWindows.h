#pragma once

// The picture windows as the main window reaches them.

#include <QString>

class QWidget;

namespace core {
class MainWindowBinder;
struct OpenShop;
} // namespace core

namespace platform {
class KeptWindows;
}

namespace core::pictures {

// Binds AIconMaker ("Переформатирование иконок") to the batch picture maker,
// made on first use and kept.
void bindMainWindow(core::MainWindowBinder &binder);

// Forms one picture of `shop` by hand in the program's picture maker, kept
// in `kept`: the kind (icons.name_table), its owner's id and the picture's
// code. True when the user saved a picture. For windows that edit a picture of
// their own (the shop options' default pictures, the goods card, values).
bool editPicture(platform::KeptWindows &kept, const core::OpenShop &shop, const QString &nameTable,
                 qint64 elemId, const QString &iconCode);

} // namespace core::pictures
