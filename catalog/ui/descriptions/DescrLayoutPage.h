#pragma once

// The description editor's page "Компоновка страницы": the title, the page
// model and own template (the shop's "Templates" folder), the fonts and
// columns of a catalog::descriptions::DescrDocument, and how the description
// is viewed (a pop-up window of a position and size, or the goods page) as
// the goods row keeps it (DisplaySettings).

#include "catalog/descriptions/DescrDocument.h"
#include "catalog/descriptions/DescrSettings.h"

#include <QRect>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace catalog {

class DescrLayoutPage : public QWidget
{
    Q_OBJECT
public:
    explicit DescrLayoutPage(QWidget *parent);

    // The own templates: the folders of the shop's "Templates", the one
    // chosen before kept when it is still there.
    void loadTemplates(const QString &shopDir);
    QString templateName() const;
    // How the description is viewed, as the goods row keeps it.
    void loadDisplay(const descriptions::DisplaySettings &display);
    int apendixType() const;
    descriptions::DisplayTexts displayTexts() const;
    // The pop-up window's place as the fields give it; fields that are no
    // whole numbers are set to the default place first.
    QRect popupRect();
    void setPopupRect(const QRect &rect);

    void load(const descriptions::DescrDocument &document);
    void save(descriptions::DescrDocument &document) const;

    void SwitchModelExecute();
    int ModelNumber() const { return m_model; }

private:
    void apendixTypeChanged();

    QLineEdit *ETitle = nullptr;
    QRadioButton *RB[5] = {};
    QComboBox *CBTemplate = nullptr;
    QComboBox *CBFontTitle = nullptr;
    QComboBox *CBSizeTitle = nullptr;
    QComboBox *CBFontImg = nullptr;
    QComboBox *CBSizeImg = nullptr;
    QSpinBox *SEBigCol = nullptr;
    QSpinBox *SESmallCol = nullptr;
    QRadioButton *RGApendixType[2] = {};
    QLineEdit *EXpos = nullptr;
    QLineEdit *EYPos = nullptr;
    QLineEdit *EW = nullptr;
    QLineEdit *EH = nullptr;
    int m_model = 1;
};

} // namespace catalog
