#pragma once
// The start-up window's header reaching the main window through two headers,
// which include each other too; a header outside the tree is not followed.
#include "core/shell/ui/ShopCommands.h"
#include "platform/ui/Guarded.h"
#include <QDialog>
