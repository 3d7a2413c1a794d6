/*
 * Provides a spin box with reversed arrows, and two factories that give a new spin box its range,
 * object name and accelerated stepping.
 */
#include "core/pictures/ui/SpinFields.h"

namespace core::pictures {

void TopEdgeSpinBox::stepBy(int steps)
{
    // Negating the steps makes an up step lower the value: for example, one up step from 5 gives
    // 4.
    QSpinBox::stepBy(-steps);
}

QAbstractSpinBox::StepEnabled TopEdgeSpinBox::stepEnabled() const
{
    // The arrows are swapped, so is which of them the limits disable.
    const StepEnabled plain = QSpinBox::stepEnabled();
    // For example, at the minimum the base clears StepDownEnabled; here that turns off the up
    // arrow.
    StepEnabled swapped = StepNone;
    if (plain & StepUpEnabled)
        swapped |= StepDownEnabled;
    if (plain & StepDownEnabled)
        swapped |= StepUpEnabled;
    return swapped;
}

namespace {

template <class Spin>
Spin *configured(Spin *spin, int minimum, int maximum, const QString &objectName)
{
    spin->setRange(minimum, maximum);
    spin->setObjectName(objectName);
    // Acceleration speeds up the steps while an arrow is held.
    spin->setAccelerated(true);
    return spin;
}

} // namespace

QSpinBox *makeSpin(QWidget *parent, int minimum, int maximum, const QString &objectName)
{
    return configured(new QSpinBox(parent), minimum, maximum, objectName);
}

TopEdgeSpinBox *makeTopEdgeSpin(QWidget *parent, int minimum, int maximum, const QString &objectName)
{
    return configured(new TopEdgeSpinBox(parent), minimum, maximum, objectName);
}

} // namespace core::pictures
