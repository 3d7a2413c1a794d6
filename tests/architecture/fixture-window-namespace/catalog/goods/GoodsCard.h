// Logic outside a ui folder is not held to it.
#pragma once

#include <QObject>

class GoodsCardLoader : public QObject
{
};
