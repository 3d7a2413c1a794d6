#pragma once

// The polls window "Опросы и голосования" (TFVoting): the tree of `voting` on
// the shared tree-and-values frame with a poll's description, placement, dates and
// answers (content/polls/Polls.h); one answer is edited in TFVoteList.

#include "content/PlaceList.h"
#include "content/ui/ContentTreeWindow.h"

#include <QDate>

class QAction;
class QComboBox;
class QDateEdit;
class QPlainTextEdit;
class QSpinBox;
namespace content {
class TFVoteList;

class TFVoting : public content::ContentTreeWindow
{
    Q_OBJECT
public:
    TFVoting(platform::KeptWindows &kept, core::ListWindowHost host, const core::OpenShop &shop,
             QWidget *parent = nullptr);

    // The list read for this opening ("PlacesVoting.txt").
    void setPlaces(const content::PlaceList &places);

public Q_SLOTS:
    void AAddValueExecute();
    void AEditValueExecute();
    void ADelValueExecute();
    void ASortAZExecute();
    void ASortZAExecute();
    void BDaysClick();

protected:
    QVariantMap newNodeValues() const override;
    void loadPanel(qint64 id, bool isItem) override;
    QVariantMap panelValues() override;
    void showItemParts(bool isItem) override;
    void valueButtonsUpdated() override;

private:
    void buildPanel();
    void sort(bool descending);
    // A date is whole (typed to its end, or picked): the pair is checked.
    void dateEdited(bool start);
    void showDays();
    void setDates(const QDate &start, const QDate &end);

    content::PlaceList m_places;
    QString m_shownPlace; // the shown row's code: kept when the list offers no line
    bool m_loading = false;
    // The pair as last shown or checked: a date differing from it is the user's change.
    QDate m_checkedStart;
    QDate m_checkedEnd;
    QAction *m_sortAZ = nullptr;
    QAction *m_sortZA = nullptr;
    QPlainTextEdit *m_descr = nullptr;
    QDateEdit *m_start = nullptr;
    QDateEdit *m_end = nullptr;
    QSpinBox *m_days = nullptr;
    QComboBox *m_place = nullptr;
    TFVoteList *m_dialog = nullptr;
};

} // namespace content
