#pragma once

// The arithmetic and key logic of the money calculator, without its window.
//
// Every text (display, cells, operand) is read as a fixed-point number with
// four decimals and a "," separator (core::Money::parseLocale; a text that is
// no such number, or is out of range, reads as 0) and written in the shortest
// form ("12,5", "3"). Multiplication, division and the square root round to four
// decimals, halves to the even neighbour; addition and subtraction are exact.
//
// pressButton(number, kind) is the one operation behind every button and key:
//   Digit      0..9
//   Operation  0 "=", 1 "+", 2 "-", 3 "*", 4 "/", 5 "%"
//   Special    0 decimal separator, 1 "00", 2 "+/-", 3 "1/x", 4 square root,
//              5 correction (remove the last character), 6 reset
// After every key the selected cell mirrors the display and the four results
// are recomputed from the cells: cell 1 x cell 2, cell 1 / cell 2,
// cell 1 - cell 2 and the sum of all five cells; a result that cannot be
// computed (division by zero, out of range) is "0".
//
// A key whose computation cannot be done (a result out of range, the square root
// of a negative number) throws platform::Failure and leaves the whole state as
// it was before the key. Division by zero is no failure: it gives "0".
//
// The state lives as long as the object: the window keeps one for the program's
// run, so the display, cells and stored operand survive between showings.

#include "core/base/Money.h"

#include <QString>

#include <array>

namespace core {

class Calculator
{
public:
    enum class Kind : char { Digit = 'N', Operation = 'O', Special = 'S' };
    enum class Operation { None, Plus, Minus, Multiply, Divide };
    static constexpr int kCells = 5;
    static constexpr int kResults = 4;

    Calculator();

    // The window was shown: no pending operation, the next digit starts a new
    // number; display, cells and operand stay.
    void open();
    // A cell (0..4) was chosen: the display takes the cell's text and the next
    // digit starts a new number.
    void chooseCell(int index);
    void pressButton(int number, Kind kind);

    const QString &display() const { return m_display; }
    const QString &cell(int index) const { return m_cells.at(index); }
    int selectedCell() const { return m_selected; }
    const QString &result(int index) const { return m_results.at(index); }
    Operation pendingOperation() const { return m_pending; }
    // "+", "-", "*", "/" or empty.
    QString operationSign() const;
    const QString &storedOperand() const { return m_operand; }

    // a op b as a number text; "/" by zero gives "0". Throws platform::Failure
    // for a result out of range.
    static QString calcOperation(const QString &a, const QString &b, Operation operation);
    // The number a text stands for (0 when it is none).
    static Money read(const QString &text);
    static QString write(Money value) { return value.toShortLocaleText(); }
    // The square root, rounded to four decimals; throws platform::Failure for a
    // negative number.
    static Money squareRoot(Money value);

private:
    void press(int number, Kind kind);
    void refreshResults();

    QString m_display;
    std::array<QString, kCells> m_cells;
    std::array<QString, kResults> m_results;
    int m_selected = 0;
    Operation m_pending = Operation::None;
    QString m_operand;
    bool m_startNew = false;
    Kind m_lastKind = Kind::Special;
};

} // namespace core
