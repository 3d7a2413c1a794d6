#pragma once

// The frame of the site content's trees (text blocks, news, polls): the
// shared tree-and-values frame with the names the windows' designs give its
// controls ("TVTable", "AAddSec", ...), the window's size and its value
// grid's columns kept with the shop, and a new node completed at once: right
// after the add its row gets the window's defaults and its details are
// stored, as every later storing would.

#include "core/widgets/MainServices.h"
#include "core/widgets/TreeValuesWindow.h"

namespace platform {
class KeptWindows;
}

namespace content {

class ContentTreeWindow : public core::TreeValuesWindow
{
    Q_OBJECT
public:
    // `kept`: the program's kept windows (the goods picker of the HTML
    // editor's links); `host`: the program's list-window host.
    ContentTreeWindow(Setup setup, platform::KeptWindows &kept, core::ListWindowHost host,
                      const core::OpenShop &shop, QWidget *parent = nullptr);

protected:
    platform::KeptWindows &kept() const { return m_kept; }

    // The columns a new node's row takes from the window (besides its name
    // and `isfolder`), asked at each add.
    virtual QVariantMap newNodeValues() const = 0;

private:
    static Setup contentSetup(Setup setup, core::ListWindowHost host);
    void addNode(bool child);

    platform::KeptWindows &m_kept;
};

} // namespace content
