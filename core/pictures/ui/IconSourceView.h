#pragma once

// The source photo of the single-picture maker, shown scaled to fit its place,
// with the rectangle being cut out and, while its corner is picked, two guide
// lines. The photo is scaled for the screen once when it is set, so repainting
// (the rectangle following the mouse) costs nothing on a 12-megapixel photo.
//
// Picking by mouse: startPicking() makes the next pointer moves place the
// rectangle's top-left corner (cornerMoved, in source pixels); a click fixes it,
// then moves stretch the rectangle (sizeMoved); the next click ends the picking
// (clicked). Outside picking a click only asks for a redraw (clicked).

#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace core::pictures {

class IconSourceView : public QWidget
{
    Q_OBJECT
public:
    // The selection states, by the numbers the dialog's logic uses.
    enum State {
        PickingCorner = 1, // the pointer places the top-left corner
        PickingSize = 2,   // the pointer stretches the rectangle
        Idle = 3,          // a photo is shown, nothing is picked
        Empty = 4,         // no photo
    };

    explicit IconSourceView(QWidget *parent = nullptr);

    // The largest size the photo is shown at.
    static QSize area() { return QSize(473, 314); }

    // Shows a photo (state Idle) and works out its scale; a null picture empties the view.
    void setPicture(const QImage &picture);
    State state() const { return m_state; }
    void setState(State state);
    // Source pixels per view pixel.
    double scale() const { return m_scale; }

    void startPicking();
    // The rectangle in view pixels (shown while Idle); hidden by an empty rectangle.
    void showSelection(const QRect &viewRect);
    QRect selection() const { return m_selectionShown ? m_selection : QRect(); }
    bool guidesShown() const { return m_guides; }

signals:
    void cornerMoved(const QPoint &sourcePoint);
    void sizeMoved(const QSize &sourceSize);
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QPoint toSource(const QPoint &viewPoint) const;
    void updateCursor();

    QPixmap m_view;
    double m_scale = 1;
    State m_state = Empty;
    QRect m_selection;
    bool m_selectionShown = false;
    QPoint m_pointer;
    bool m_guides = false;
};

} // namespace core::pictures
