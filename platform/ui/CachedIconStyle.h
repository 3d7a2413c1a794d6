#pragma once

// The programs' style: the platform's own, with its standard icons made once.
// Qt's styles decode every picture of a standard icon anew on each call
// (several sizes of PNG each); the main window, the section pages and the tree
// editors ask for the same dozen icons a hundred times while the program
// starts. An icon asked for with a style option is not kept: it may depend on
// the option.

#include <QHash>
#include <QIcon>
#include <QProxyStyle>

namespace platform {

class CachedIconStyle : public QProxyStyle
{
public:
    CachedIconStyle() = default;

    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;

private:
    mutable QHash<int, QIcon> m_icons; // by icon and layout direction
};

} // namespace platform
