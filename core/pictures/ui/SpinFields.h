#pragma once

// Number fields of the picture windows.

#include <QSpinBox>

namespace core::pictures {

// A field whose up arrow (and Up key) decreases the value: for a top edge or a
// vertical position, "up" moves the edge up, towards smaller numbers.
class TopEdgeSpinBox : public QSpinBox
{
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;
    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;
};

// A spin box with its range, made in one line.
QSpinBox *makeSpin(QWidget *parent, int minimum, int maximum, const QString &objectName);
TopEdgeSpinBox *makeTopEdgeSpin(QWidget *parent, int minimum, int maximum, const QString &objectName);

} // namespace core::pictures
