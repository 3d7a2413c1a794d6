// The money calculator: its arithmetic and keys, and the window's keyboard and
// double-click hand-back.
#include "core/base/Calculator.h"
#include "core/widgets/UnitCalc.h"
#include "platform/Failure.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using core::Calculator;
using testsupport::child;

namespace {

// Presses keys written as characters: digits, + - * / % =, "," the separator,
// 'D' "00", 'S' "+/-", 'X' "1/x", 'R' the root, 'B' correction, 'C' reset.
void type(Calculator &calc, QStringView keys)
{
    // Each character becomes one press: a digit passes its own value, and any other key passes its
    // position in one of the two strings below. For example, '*' is Operation 3 and 'C' is Special
    // 6.
    for (const QChar key : keys) {
        const char16_t c = key.unicode();
        if (c >= u'0' && c <= u'9') {
            calc.pressButton(c - u'0', Calculator::Kind::Digit);
            continue;
        }
        // The order of these strings fixes each key's index, so reordering them changes which key
        // the calculator receives.
        const QString operations = u"=+-*/%"_s;
        const QString specials = u",DSXRBC"_s;
        if (operations.contains(key))
            calc.pressButton(int(operations.indexOf(key)), Calculator::Kind::Operation);
        else if (specials.contains(key))
            calc.pressButton(int(specials.indexOf(key)), Calculator::Kind::Special);
        else
            ADD_FAILURE() << "no such key " << int(c);
    }
}

// One parameterised case. The title names the test instance, the keys are typed after open(), and
// display is the text expected at the end.
struct Sequence
{
    const char *title;
    QString keys;
    QString display;
};

// The sequence's title in test listings, instead of its bytes.
void PrintTo(const Sequence &sequence, std::ostream *os)
{
    *os << sequence.title;
}

class CalculatorSequence : public ::testing::TestWithParam<Sequence>
{
};

// The selected cell is checked against the expected display read as Money and written back, so it
// matches in its shortest form rather than as typed.
TEST_P(CalculatorSequence, ShowsTheExpectedDisplay)
{
    Calculator calc;
    calc.open();
    type(calc, GetParam().keys);
    EXPECT_EQ(calc.display(), GetParam().display);
    EXPECT_EQ(calc.cell(0), Calculator::write(Calculator::read(GetParam().display)))
        << "the selected cell mirrors the display";
}

// The name generator uses each title, so titles must be unique, valid test names. For the first
// case, C12+3= gives 15, *15% gives 2,25, and X gives 1/2,25 rounded to four decimals: 0,4444.
INSTANTIATE_TEST_SUITE_P(
    Keys, CalculatorSequence,
    ::testing::Values(Sequence{"SumThenPercentThenReciprocal", u"C12+3=*15%X"_s, u"0,4444"_s},
                      Sequence{"PlusTwiceAppliesThePendingPlus", u"C5++"_s, u"10"_s},
                      Sequence{"DivisionByZeroGivesZero", u"C10/0="_s, u"0"_s},
                      Sequence{"DigitAfterEqualsStartsANewNumber", u"C5+3=7"_s, u"7"_s},
                      Sequence{"SeparatorAfterAnOperationAppendsToTheShownNumber", u"C5+,3"_s, u"5,3"_s},
                      Sequence{"DoubleZeroOnZeroDoesNothing", u"CD"_s, u"0"_s},
                      Sequence{"DoubleZeroAppends", u"C5D"_s, u"500"_s},
                      Sequence{"CorrectionOfOneCharacterGivesZero", u"C7B"_s, u"0"_s},
                      Sequence{"CorrectionLeavesALoneMinus", u"C5SB"_s, u"-"_s},
                      Sequence{"OneThird", u"C1/3="_s, u"0,3333"_s},
                      Sequence{"TwoThirdsRoundUp", u"C2/3="_s, u"0,6667"_s},
                      Sequence{"HalfwayRoundsToEvenZero", u"C0,0001/2="_s, u"0"_s},
                      Sequence{"HalfwayRoundsToEvenTwo", u"C0,0003/2="_s, u"0,0002"_s},
                      Sequence{"ProductRoundsToEven", u"C1,5*0,0001="_s, u"0,0002"_s},
                      Sequence{"RootRoundsToFourDecimals", u"C2R"_s, u"1,4142"_s},
                      Sequence{"RootOfALargeNumber", u"C99980001R"_s, u"9999"_s},
                      Sequence{"ReciprocalOfZeroIsZero", u"C0X"_s, u"0"_s},
                      Sequence{"SignChange", u"C12,5S"_s, u"-12,5"_s},
                      Sequence{"MinusAfterPercent", u"C200%-1="_s, u"1"_s}),
    [](const ::testing::TestParamInfo<Sequence> &info) { return std::string(info.param.title); });

// After "12+", typing 3 replaces the 12 on the display instead of appending to it. "=" then puts
// 15 in both the display and cell 0, and clears the sign.
TEST(Calculator, WorkedSequenceStepByStep)
{
    Calculator calc;
    calc.open();
    type(calc, u"12+");
    EXPECT_EQ(calc.operationSign(), u"+"_s);
    type(calc, u"3");
    EXPECT_EQ(calc.display(), u"3"_s) << "an operation was pending and the last key was an operation";
    type(calc, u"=");
    EXPECT_EQ(calc.display(), u"15"_s);
    EXPECT_EQ(calc.cell(0), u"15"_s);
    EXPECT_EQ(calc.operationSign(), QString());
    type(calc, u"*15%");
    EXPECT_EQ(calc.display(), u"2,25"_s);
    type(calc, u"X");
    EXPECT_EQ(calc.display(), u"0,4444"_s);
}

// Without open() or a leading C, typing goes straight into the newly built calculator. The display
// keeps "12,50" and a trailing separator, but the cell holds the shortest form.
TEST(Calculator, ACellReadsTheDisplayInItsShortestForm)
{
    Calculator calc;
    type(calc, u"12,50");
    EXPECT_EQ(calc.display(), u"12,50"_s);
    EXPECT_EQ(calc.cell(0), u"12,5"_s);
    type(calc, u"C5,");
    EXPECT_EQ(calc.cell(0), u"5"_s);
}

// With 6 in cell 0 and 4 in cell 1, the results are the product 24, the quotient 1,5, the
// difference 2 and the sum of all five cells, 10. Putting 7 in cell 4 raises the sum to 17.
TEST(Calculator, ResultsComeFromTheCellsAndTheSumTakesAllFive)
{
    Calculator calc;
    type(calc, u"C6");
    calc.chooseCell(1);
    type(calc, u"4");
    EXPECT_EQ(calc.result(0), u"24"_s);
    EXPECT_EQ(calc.result(1), u"1,5"_s);
    EXPECT_EQ(calc.result(2), u"2"_s);
    EXPECT_EQ(calc.result(3), u"10"_s) << "cells never chosen hold 0";
    calc.chooseCell(4);
    type(calc, u"7");
    EXPECT_EQ(calc.result(3), u"17"_s) << "the fifth cell is part of the sum of all cells";
    calc.chooseCell(1);
    EXPECT_EQ(calc.display(), u"4"_s) << "choosing a cell shows its value";
    type(calc, u"0");
    // The value restarts here, so the division result falls back to 6/0, which the calculator
    // shows as 0.
    EXPECT_EQ(calc.cell(1), u"0"_s) << "the chosen cell's value starts anew after choosing";
    EXPECT_EQ(calc.result(1), u"0"_s) << "division by an empty cell gives 0";
}

// open() drops the pending "+" but keeps 5 on the display. The later "3=" therefore has nothing to
// apply and shows 3.
TEST(Calculator, OpeningForgetsThePendingOperationButKeepsTheValues)
{
    Calculator calc;
    type(calc, u"C5+");
    calc.open();
    EXPECT_EQ(calc.pendingOperation(), Calculator::Operation::None);
    EXPECT_EQ(calc.display(), u"5"_s);
    type(calc, u"3=");
    EXPECT_EQ(calc.display(), u"3"_s);
}

// A failing key throws platform::Failure and leaves the state as it was. The root of -5 keeps
// "-5", and an overflowing product keeps the second operand and the pending Multiply.
TEST(Calculator, AKeyThatCannotBeComputedChangesNothing)
{
    Calculator calc;
    type(calc, u"C5S");
    const QString before = calc.display();
    EXPECT_THROW(type(calc, u"R"), platform::Failure);
    EXPECT_EQ(calc.display(), before);

    type(calc, u"C900000000000000*");
    type(calc, u"900000000000000");
    EXPECT_THROW(type(calc, u"="), platform::Failure);
    EXPECT_EQ(calc.display(), u"900000000000000"_s);
    EXPECT_EQ(calc.pendingOperation(), Calculator::Operation::Multiply);

    // Cell 0 still holds 900000000000000. With 2 in cell 1, their product is out of range and
    // shows 0, while the sum is 900000000000002.
    calc.chooseCell(1);
    type(calc, u"2");
    EXPECT_EQ(calc.result(0), u"0"_s) << "a result out of range shows 0";
    EXPECT_EQ(calc.result(3), u"900000000000002"_s);
}

// An unreadable operand counts as zero, so 7 plus "x" stays 7. Division by zero gives 0 here as
// well.
TEST(Calculator, UnreadableTextsCountAsZero)
{
    EXPECT_EQ(Calculator::read(u"-"_s), core::Money());
    EXPECT_EQ(Calculator::read(u"abc"_s), core::Money());
    EXPECT_EQ(Calculator::calcOperation(u"7"_s, u"x"_s, Calculator::Operation::Plus), u"7"_s);
    EXPECT_EQ(Calculator::calcOperation(u"7"_s, u"0"_s, Calculator::Operation::Divide), u"0"_s);
}

class CalcWindow : public ::testing::Test
{
protected:
    // The window is shown and exposed before any test, so simulated keys and clicks reach it.
    void SetUp() override
    {
        window = std::make_unique<core::TFCalc>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void keys(std::initializer_list<Qt::Key> list)
    {
        for (Qt::Key key : list)
            QTest::keyClick(window.get(), key);
    }
    std::unique_ptr<core::TFCalc> window;
};

// Return acts as "=", and Escape resets the values to 0 without hiding the window.
TEST_F(CalcWindow, EnterIsEqualsAndEscapeResetsWithoutClosing)
{
    keys({Qt::Key_1, Qt::Key_2, Qt::Key_Plus, Qt::Key_3});
    EXPECT_EQ(child<QLabel>(window.get(), "LOper")->text(), u"+"_s);
    keys({Qt::Key_Return});
    EXPECT_EQ(child<QLabel>(window.get(), "PTablo")->text(), u"15"_s);
    EXPECT_EQ(child<QLineEdit>(window.get(), "EM1")->text(), u"15"_s);
    keys({Qt::Key_Escape});
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(child<QLabel>(window.get(), "PTablo")->text(), u"0"_s);
    EXPECT_EQ(child<QLineEdit>(window.get(), "EM1")->text(), u"0"_s);
    // Period is the separator, so 7, period and 5 give "7,5". Two Backspaces then remove the 5 and
    // the separator, leaving 7.
    keys({Qt::Key_7, Qt::Key_Comma, Qt::Key_Period, Qt::Key_5, Qt::Key_A, Qt::Key_Backspace,
          Qt::Key_Backspace});
    EXPECT_EQ(child<QLabel>(window.get(), "PTablo")->text(), u"7"_s)
        << "the comma key and letters are swallowed";
}

TEST_F(CalcWindow, ButtonsAndCellsWorkWithTheMouse)
{
    // 9 followed by the root button gives 3, which stays in cell 1.
    QTest::mouseClick(child<QPushButton>(window.get(), "B9"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(window.get(), "BSQRT"), Qt::LeftButton);
    EXPECT_EQ(child<QLabel>(window.get(), "PTablo")->text(), u"3"_s);
    // Clicking the third cell's edit selects its radio button, so the next digit, 4, goes into
    // that cell. The fourth result shows the sum, 3+4=7.
    QTest::mouseClick(child<QLineEdit>(window.get(), "EM3"), Qt::LeftButton);
    EXPECT_TRUE(child<QRadioButton>(window.get(), "RBMemory3")->isChecked());
    QTest::mouseClick(child<QPushButton>(window.get(), "B4"), Qt::LeftButton);
    EXPECT_EQ(child<QLineEdit>(window.get(), "EM3")->text(), u"4"_s);
    EXPECT_EQ(child<QLineEdit>(window.get(), "EM1")->text(), u"3"_s);
    EXPECT_EQ(child<QLineEdit>(window.get(), "ER4")->text(), u"7"_s);
}

// pick() runs the window modally, and the scripted responder acts while it is open. The first
// script types 8 and double-clicks the first result, the product of 8 and an empty cell 2, which
// is 0.
TEST(CalcWindowModal, DoubleClickHandsTheTextBack)
{
    core::TFCalc window;
    testsupport::responder().onModal([&](QDialog *) {
        QTest::keyClick(&window, Qt::Key_8);
        QTest::mouseDClick(child<QLineEdit>(&window, "ER1"), Qt::LeftButton);
    });
    EXPECT_EQ(window.pick(), u"0"_s) << "cell 1 x cell 2 with cell 2 empty";

    // The display still holds 8 from the previous showing, and double-clicking it returns that
    // text.
    testsupport::responder().onModal(
        [&](QDialog *) { QTest::mouseDClick(child<QLabel>(&window, "PTablo"), Qt::LeftButton); });
    EXPECT_EQ(window.pick(), u"8"_s) << "the display kept its value between showings";

    // Closed without a double click: no value.
    testsupport::responder().onModal([&](QDialog *) { window.reject(); });
    EXPECT_EQ(window.pick(), std::nullopt);
}

} // namespace
