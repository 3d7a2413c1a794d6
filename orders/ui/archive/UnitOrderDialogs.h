#pragma once

// The order file's small dialogs: the customer notification of a status
// change (TFOrderSendNote), the date window of the refresh (TFOrdersGetParam)
// and the internal note of an order (TFOrderNote). Views only: the archive
// reads their fields after they close.

#include "orders/sync/DateWindow.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QPlainTextEdit;

namespace orders {

class TFOrderSendNote : public QDialog
{
    Q_OBJECT
public:
    explicit TFOrderSendNote(QWidget *parent = nullptr);
    // Filled before showing; read after OK.
    void setNote(const QString &text, bool email);
    QString noteText() const;
    bool noteEmail() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPlainTextEdit *MSendNote;
    QCheckBox *CBSendEmail;
};

class TFOrdersGetParam : public QDialog
{
    Q_OBJECT
public:
    explicit TFOrdersGetParam(QWidget *parent = nullptr);
    void setSettings(const orders::sync::DateWindowSettings &settings);
    orders::sync::DateWindowSettings settings() const;

private:
    void followChecks();

    QCheckBox *CBAutoFrom;
    QDateEdit *DTFrom;
    QCheckBox *CBAutoTo;
    QDateEdit *DTTo;
    QCheckBox *CBAutoClear;
};

class TFOrderNote : public QDialog
{
    Q_OBJECT
public:
    explicit TFOrderNote(QWidget *parent = nullptr);
    void setNote(const QString &text);
    QString note() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPlainTextEdit *MNote;
};

} // namespace orders
