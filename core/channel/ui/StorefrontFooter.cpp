/*
 * Lays out the footer row from left to right: the server button, the hidden load bar taking the
 * spare width, a stretch, and the close button. A click on the close button is passed on as
 * closeClicked.
 */
#include "core/channel/ui/StorefrontFooter.h"

#include "core/channel/ui/ServerButton.h"
#include "core/channel/ui/StorefrontServices.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace core::channel {

StorefrontFooter::StorefrontFooter(const StorefrontServices &storefront, Options options, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"StorefrontFooter"_s);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_server = makeServerButton(this, storefront);
    m_row->addWidget(m_server);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(u"PBLoad"_s);
    m_bar->hide();
    m_row->addWidget(m_bar, 1);
    // While the bar is hidden, this stretch keeps the close button at the right edge.
    m_row->addStretch();
    m_close = new QPushButton(options.closeCaption, this);
    m_close->setObjectName(options.closeName);
    if (options.plainClose)
        m_close->setAutoDefault(false);
    m_row->addWidget(m_close);
    connect(m_close, &QPushButton::clicked, this, &StorefrontFooter::closeClicked);
}

void StorefrontFooter::addButton(QPushButton *button)
{
    button->setParent(this);
    // Each new button goes straight before the close button, so added buttons keep the order they
    // were added in.
    m_row->insertWidget(m_row->indexOf(m_close), button);
}

} // namespace core::channel
