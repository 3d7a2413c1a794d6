#pragma once

// The answer dialog "Вариант ответа" (TFVoteList): the text, explanation,
// type and group code of one answer of a poll (content/polls/Polls.h).

#include "content/polls/Polls.h"
#include "core/shopdb/OpenShop.h"

#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace platform {
class KeptWindows;
}

namespace content {

class TFVoteList : public QDialog
{
    Q_OBJECT
public:
    // `kept`: the program's kept windows (the goods picker of the HTML editor's links).
    TFVoteList(QWidget *parent, platform::KeptWindows &kept);

    // A new answer: empty texts, the radio type; the group code stays as the
    // dialog last had it.
    void prepareNew(const core::OpenShop &shop);
    void prepareEdit(const core::OpenShop &shop, const content::VoteAnswer &answer);
    // A type the dialog does not offer (2, combo) stays unless one is chosen.
    content::VoteAnswer answer() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void typeChanged();

    platform::KeptWindows &m_kept;
    core::OpenShop m_shop;
    int m_storedType = 0;
    QLineEdit *m_name = nullptr;
    QPlainTextEdit *m_descr = nullptr;
    QButtonGroup *m_type = nullptr;
    QSpinBox *m_group = nullptr;
};

} // namespace content
