#pragma once

// "Калькулятор для денежных расчетов (с округлением)": a small calculator for
// money amounts in fixed point with four decimals (core::Calculator), with five
// memory cells (the selected one mirrors the display) and four results.
//
// It serves as a value picker (pick()): a double click on the display, a cell
// or a result closes it and gives that text. Closing by the title bar is a
// cancel. The main window's "Калькулятор" shows it and reads nothing.
//
// Keys (the window takes them before any control): 0..9 digits, Enter "=",
// "+", "-", "*", "/", "." the decimal separator, Backspace "Корректировка",
// Esc "Сброс" (Esc does not close the window); every other key is swallowed.
//
// One instance is made on first use and kept for the program's run
// (kept(keptWindows)); its display, cells and stored operand stay between showings.

#include "core/base/Calculator.h"

#include <QDialog>
#include <array>
#include <optional>

namespace platform {
class KeptWindows;
}

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace core {

class TFCalc : public QDialog
{
    Q_OBJECT
public:
    explicit TFCalc(QWidget *parent = nullptr);
    ~TFCalc() override;

    // The one instance of the program, kept by its kept windows and made on
    // first use as a child of the main window.
    static TFCalc *kept(platform::KeptWindows &windows);

    // Runs the calculator modally: the text of the control that was
    // double-clicked, nothing when it was closed otherwise.
    std::optional<QString> pick();

    // kind: 'N' digit, 'O' operation, 'S' special (see core::Calculator).
    void PressButton(int number, char kind);
    void RGMemoryClick();
    void FormShow();

    const core::Calculator &calculator() const { return m_calc; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *PTablo = nullptr;
    QLabel *LOper = nullptr;
    QGroupBox *RGMemory = nullptr;
    std::array<QRadioButton *, core::Calculator::kCells> RBMemory{};
    std::array<QLineEdit *, core::Calculator::kCells> EM{};
    std::array<QLineEdit *, core::Calculator::kResults> ER{};
    std::array<QPushButton *, 10> B{}; // B0 to B9
    QPushButton *B00 = nullptr;
    QPushButton *BComa = nullptr;
    QPushButton *BPlus = nullptr;
    QPushButton *BMinus = nullptr;
    QPushButton *BMult = nullptr;
    QPushButton *BDiv = nullptr;
    QPushButton *BProc = nullptr;
    QPushButton *BResult = nullptr;
    QPushButton *BSign = nullptr;
    QPushButton *BDivX = nullptr;
    QPushButton *BSQRT = nullptr;
    QPushButton *BCE = nullptr;
    QPushButton *BC = nullptr;

    QPushButton *button(const QString &name, const QString &text, int number, char kind);
    void refresh();
    void returnText(const QString &text);

    core::Calculator m_calc;
    QString m_resultText;
};

} // namespace core
