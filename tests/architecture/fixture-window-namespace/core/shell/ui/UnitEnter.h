// Vendbase's start-up window left in the global namespace.
#pragma once

#include <QDialog>

class TFEnter final : public QDialog
{
};
