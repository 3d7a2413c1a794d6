#pragma once

// The captions of a shown window that the user cannot read whole: a check box,
// radio button or single-line label narrower than its text needs, or a combo
// box narrower than its longest item. Call after the window is shown and laid out.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QStringList>
#include <QWidget>

namespace testsupport {

inline QStringList clippedTexts(const QWidget *root)
{
    QStringList clipped;
    for (const QWidget *widget : root->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(root) || widget->objectName().startsWith(u"qt_"))
            continue;
        if (qobject_cast<const QCheckBox *>(widget) || qobject_cast<const QRadioButton *>(widget)) {
            const auto *button = static_cast<const QAbstractButton *>(widget);
            if (!button->text().isEmpty() && button->width() < button->sizeHint().width())
                clipped.append(button->text());
        } else if (const auto *label = qobject_cast<const QLabel *>(widget)) {
            if (!label->wordWrap() && !label->text().isEmpty() && label->pixmap().isNull() &&
                label->width() < label->minimumSizeHint().width())
                clipped.append(label->text());
        } else if (const auto *combo = qobject_cast<const QComboBox *>(widget)) {
            const QFontMetrics metrics(combo->font());
            for (int i = 0; i < combo->count(); ++i) {
                // The text, the arrow and the frame: what the box needs beyond
                // the text is what its size hint adds to an empty one.
                if (combo->width() - 40 < metrics.horizontalAdvance(combo->itemText(i))) {
                    clipped.append(combo->itemText(i));
                    break;
                }
            }
        }
    }
    return clipped;
}

} // namespace testsupport
