/*
 * Turns one announcement into a plan for the window to carry out: a tray balloon, a sound, both,
 * or nothing. planNotification first drops visitor events while a past period is loading. It then
 * plans a balloon only when the window is hidden, using balloonText to cut the text. It adds a
 * sound only when soundFileOf finds an existing wave file in the given folder, which is normally
 * soundFolder(). Nothing is shown or played here.
 */
#include "watch/Notification.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

namespace watch {

QString soundFolder()
{
    return QDir(platform::Paths::dataDir()).filePath(u"Sound/Vendwatch"_s);
}

QString soundFileOf(const QString &folder, const QString &event)
{
    return QDir(folder).filePath(event + u".wav"_s);
}

QString balloonText(const QString &text)
{
    // Counted and cut in characters as the user sees them: never between the
    // two halves of a surrogate pair or a letter and its accent.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    // Grapheme clusters counted so far. For example, 71 letters each followed by a combining
    // accent are 142 code units: the 70th boundary falls at 140, so the result is left(140) plus
    // "...".
    int counted = 0;
    // toNextBoundary returns -1 past the end. A text of fewer than kBalloonTextLimit characters
    // leaves the loop and comes back unchanged.
    while (characters.toNextBoundary() != -1) {
        if (++counted == kBalloonTextLimit) {
            const qsizetype end = characters.position();
            // Exactly kBalloonTextLimit characters puts the boundary at the text's end, so the
            // text is returned whole, without "...".
            if (end >= text.size())
                return text;
            return text.left(end) + u"..."_s;
        }
    }
    return text;
}

NotifyPlan planNotification(const NotifyRequest &request, bool windowShowing, bool historyLoading,
                            const QString &soundDir)
{
    // Only these three count as visitor events. Start and a failure report (an empty event) are
    // never silenced by a history load.
    const bool visitorEvent =
        request.event == kEventNewUser || request.event == kEventBuyGoods || request.event == kEventMakeOrder;
    NotifyPlan plan;
    // The default plan has no balloon and no sound file, so the visitor event is dropped entirely.
    if (historyLoading && visitorEvent)
        return plan;
    // A shown window gets no balloon from the plan. The title and icon are copied only for a
    // balloon.
    if (!windowShowing) {
        plan.balloon = true;
        plan.title = request.title;
        plan.text = balloonText(request.text);
        plan.icon = request.icon;
    }
    // A missing wave file just leaves soundFile empty, so the event stays silent without any
    // error.
    if (!request.event.isEmpty()) {
        const QString file = soundFileOf(soundDir, request.event);
        if (QFileInfo(file).isFile())
            plan.soundFile = file;
    }
    return plan;
}

} // namespace watch
