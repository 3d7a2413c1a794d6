#pragma once

// The description part of the page "Оформление" of the bulk goods
// modification (TFAutoCalc): layout, fonts, columns and the copies between the
// short and the extended description, each with the check box that a change
// ticks. Hands catalog::descriptions::BulkDescriptionOptions to the bulk run,
// which applies them through BulkDescriptionStep.
//
// Host protocol: place the widget on the page, call reset(shopDir) at each
// showing of the dialog (after the dialog's own reset), read options() when
// the run starts.

#include "catalog/descriptions/BulkDescriptions.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QRadioButton;
class QSpinBox;

namespace catalog {

class AutoCalcDescriptions : public QWidget
{
    Q_OBJECT
public:
    explicit AutoCalcDescriptions(QWidget *parent = nullptr);

    void reset(const QString &shopDir);
    descriptions::BulkDescriptionOptions options() const;

private:
    QRadioButton *RGTemplate[5] = {};
    QComboBox *CBTemplate = nullptr;
    QComboBox *CBFontTitle = nullptr;
    QComboBox *CBSizeTitle = nullptr;
    QComboBox *CBFontImg = nullptr;
    QComboBox *CBSizeImg = nullptr;
    QSpinBox *SEBigCol = nullptr;
    QSpinBox *SESmallCol = nullptr;
    QCheckBox *CBCTemplate = nullptr;
    QCheckBox *CBCFontTitle = nullptr;
    QCheckBox *CBCFontImg = nullptr;
    QCheckBox *CBBigCol = nullptr;
    QCheckBox *CBSmallCol = nullptr;
    QCheckBox *CBNameCopy = nullptr;
    QCheckBox *CBTextCopy = nullptr;
    QCheckBox *CBAppendixCopy = nullptr;
    QCheckBox *CBConvertHTML = nullptr;
    QCheckBox *CBMaxText = nullptr;
    QSpinBox *SEMaxText = nullptr;
    QCheckBox *CBSaveLines = nullptr;

    void copyStateChanged();
    QButtonGroup *m_templateGroup = nullptr;
    bool m_resetting = false;
};

} // namespace catalog
