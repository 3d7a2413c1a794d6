#pragma once

// The parts of a description's page layout that the description editor and
// the description maker both show: the choice of page model and the way the
// extended description is viewed. Built once here so both windows offer the
// same controls under the same object names.

class QBoxLayout;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QObject;
class QRadioButton;
class QWidget;

namespace catalog::descriptions {

// "Макет страницы": the four model pictures with their buttons and "Свой
// макет:" with its template list. Choosing a model stores its number (1..5)
// in `model` and enables the template list only for the own model.
QGroupBox *makePageModelBox(QWidget *page, QObject *owner, QRadioButton *(&models)[5], QComboBox *&templates,
                            int templatesWidth, int &model);

// "Метод просмотра расширенного описания" (popup or goods page) beside
// "Параметры выпадающего окна" (its position and size), added as a row to
// `into`. Returns the button group of the two kinds (ids 0 popup, 1 page).
QButtonGroup *addViewKindRow(QBoxLayout *into, QWidget *page, QObject *owner, QRadioButton *(&kinds)[2],
                             QLineEdit *&x, QLineEdit *&y, QLineEdit *&width, QLineEdit *&height);

} // namespace catalog::descriptions
