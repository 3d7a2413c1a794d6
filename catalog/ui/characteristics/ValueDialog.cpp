// The value editor the characteristics and parameters managers share.

#include "catalog/ui/characteristics/ValueDialog.h"

#include "catalog/ui/characteristics/ValueIcons.h"
#include "core/widgets/ValueIconArea.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>

using namespace Qt::StringLiterals;

namespace catalog {

// The table decides where new values are created and which icon actions and pictures apply; each
// subclass puts its own editors into m_content.
ValueDialog::ValueDialog(ValueTable table, const QString &name, platform::KeptWindows &kept, QWidget *parent)
    : QDialog(parent), m_table(table), m_kept(kept)
{
    setObjectName(name);
    setWindowTitle(u"Редактирование значения"_s);
    platform::DialogSkeleton skeleton(this);
    auto *row = new QHBoxLayout;
    PIcon = new core::ValueIconArea(this);
    PIcon->setObjectName(u"PIcon"_s);
    row->addWidget(PIcon);
    m_content = new QGroupBox(u"Содержимое значения"_s, this);
    row->addWidget(m_content, 1);
    skeleton.body()->addLayout(row, 1);
    BOk = skeleton.addButton(u"&ОК"_s, platform::ButtonRole::Default, u"BOk"_s);
    BCancel = skeleton.addButton(u"О&тмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    connect(BOk, &QPushButton::clicked, this, &QDialog::accept);
}

void ValueDialog::setShop(const core::OpenShop &shop)
{
    m_shop = shop;
    // The icon actions depend on the shop, so they are rebuilt each time it is set.
    PIcon->setActions(valueIconActions(m_kept, shop, m_table));
}

void ValueDialog::okOnEnter(QPlainTextEdit *memo)
{
    // Only one memo is watched; a second call moves the Enter check to the new memo.
    m_enterMemo = memo;
    memo->installEventFilter(this);
}

bool ValueDialog::addValue(QWidget *owner, const std::function<void(qint64)> &prepare,
                           const std::function<bool(qint64)> &keep)
{
    qint64 id = 0;
    // A row is created first so the editor and its icon have an id; if creation fails, false is
    // returned and no dialog opens.
    if (!platform::guarded(owner, [&] { id = beginNewValue(m_shop.database, m_table); }))
        return false;
    ValueId = id;
    prepare(id);
    // keep runs only after OK, and a false from it counts as a cancel; true is returned whenever
    // the row was created, whether it is kept or not.
    const bool kept = platform::Messages::runModal(this) == QDialog::Accepted && keep(id);
    // A refused or cancelled value leaves no row behind (nor its icon).
    if (!kept)
        platform::guarded(owner, [&] { discardNewValue(m_shop.database, m_shop.folder, m_table, id); });
    return true;
}

void ValueDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // The picture for ValueId is loaded on each program-made show, before the subclass's shown()
    // fills its fields.
    PIcon->showPicture(valueIconPicture(m_shop, m_table, ValueId));
    shown();
}

bool ValueDialog::eventFilter(QObject *watched, QEvent *event)
{
    // A value is one line: Enter in its memo presses OK.
    if (watched == m_enterMemo && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Clicking the button, rather than calling accept(), runs whatever OK is connected to.
            BOk->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace catalog
