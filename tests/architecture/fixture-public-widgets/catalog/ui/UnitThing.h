/*
 * Declares catalog::TFThing, a dialog with a nested Row type, an inline run method, and public and
 * protected widget pointers.
 */
#pragma once

namespace catalog {

class TFThing : public QDialog
{
    Q_OBJECT
public:
    TFThing();
    class Row
    {
    public:
        QWidget *cell() const { return m_cell; }

    private:
        QWidget *m_cell = nullptr;
    };
    void run()
    {
        QWidget *local = nullptr;
        (void)local;
    }

protected:
    QWidget *Hidden = nullptr;

public:
    const QWidget *Shown;
};

} // namespace catalog
