/*
 * Puts a dialog in front of core::Calculator: every button, typed key and memory choice becomes
 * one call on m_calc, and refresh then copies the display, sign, cells and results back into the
 * widgets, so the widgets hold no state of their own. Every control is made focusless, so keys
 * reach the window; keyPressEvent maps digits directly and other keys through kKeys. Double clicks
 * on the display, a cell or a result pass through eventFilter to returnText, which stores the text
 * and accepts so pick can return it. showEvent calls FormShow, which reopens the calculator on
 * each showing.
 */
#include "core/widgets/UnitCalc.h"

#include "platform/Failure.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace core {

namespace {

using Kind = core::Calculator::Kind;

// The calculator's keys: key code, number, kind.
struct KeyBinding
{
    // key is a Qt key code; number and kind are the arguments handed to PressButton.
    int key;
    int number;
    char kind;
};

// Each key repeats a button's pair: Return and Enter give (0,'O') like "=", '.' gives (0,'S') like
// ",", Backspace (5,'S') like "Корректировка" and Escape (6,'S') like "Сброс".
constexpr KeyBinding kKeys[] = {
    {Qt::Key_Return, 0, 'O'}, {Qt::Key_Enter, 0, 'O'},     {Qt::Key_Plus, 1, 'O'},
    {Qt::Key_Minus, 2, 'O'},  {Qt::Key_Asterisk, 3, 'O'},  {Qt::Key_Slash, 4, 'O'},
    {Qt::Key_Period, 0, 'S'}, {Qt::Key_Backspace, 5, 'S'}, {Qt::Key_Escape, 6, 'S'},
};

void makeFocusless(QWidget *widget)
{
    // Every key goes to the window itself, so Enter is "=" wherever the user clicked.
    widget->setFocusPolicy(Qt::NoFocus);
}

} // namespace

TFCalc::TFCalc(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FCalc"_s);
    setWindowTitle(u"Калькулятор для денежных расчетов (с округлением)"_s);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The dialog itself must be able to hold the focus, since all its children refuse it.
    setFocusPolicy(Qt::StrongFocus);

    // The display with the pending operation's sign inside it.
    PTablo = new QLabel(this);
    PTablo->setObjectName(u"PTablo"_s);
    PTablo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PTablo->setFrameShape(QFrame::Panel);
    PTablo->setFrameShadow(QFrame::Sunken);
    PTablo->setAutoFillBackground(true);
    PTablo->setStyleSheet(u"QLabel#PTablo { background: silver; padding-right: 6px; }"_s);
    QFont tabloFont(u"Tahoma"_s);
    tabloFont.setPixelSize(17);
    PTablo->setFont(tabloFont);
    PTablo->setMinimumHeight(30);
    // The sign label is a child of the display placed at its left edge, so the sign sits inside
    // the display while the number is right-aligned.
    LOper = new QLabel(PTablo);
    LOper->setObjectName(u"LOper"_s);
    LOper->setStyleSheet(u"color: green; background: transparent;"_s);
    LOper->setFont(tabloFont);
    LOper->move(6, 5);
    LOper->resize(20, 20);
    // A double click on the display is caught in eventFilter.
    PTablo->installEventFilter(this);

    auto *keys = new QGridLayout;
    keys->setSpacing(3);
    // Digits are laid out as on a keypad: 7 8 9 on row 0, 4 5 6 on row 1, 1 2 3 on row 2, 0 on row
    // 3; e.g. digit 5 goes to row 1, column 1.
    const int digitRow[10] = {3, 2, 2, 2, 1, 1, 1, 0, 0, 0};
    const int digitColumn[10] = {0, 0, 1, 2, 0, 1, 2, 0, 1, 2};
    for (int digit = 0; digit < 10; ++digit) {
        B[digit] = button(u"B%1"_s.arg(digit), QString::number(digit), digit, 'N');
        keys->addWidget(B[digit], digitRow[digit], digitColumn[digit]);
    }
    // Numbers count per kind, so "00" (1,'S') and "+" (1,'O') are different keys.
    B00 = button(u"B00"_s, u"00"_s, 1, 'S');
    BComa = button(u"BComa"_s, u","_s, 0, 'S');
    BPlus = button(u"BPlus"_s, u"+"_s, 1, 'O');
    BMinus = button(u"BMinus"_s, u"-"_s, 2, 'O');
    BMult = button(u"BMult"_s, u"*"_s, 3, 'O');
    BDiv = button(u"BDiv"_s, u"/"_s, 4, 'O');
    BProc = button(u"BProc"_s, u"%"_s, 5, 'O');
    BResult = button(u"BResult"_s, u"="_s, 0, 'O');
    BSign = button(u"BSign"_s, u"+/-"_s, 2, 'S');
    BDivX = button(u"BDivX"_s, u"1/x"_s, 3, 'S');
    BSQRT = button(u"BSQRT"_s, u"Корень"_s, 4, 'S');
    BCE = button(u"BCE"_s, u"Корректировка"_s, 5, 'S');
    BC = button(u"BC"_s, u"Сброс"_s, 6, 'S');
    keys->addWidget(BDiv, 0, 3);
    keys->addWidget(BMult, 1, 3);
    keys->addWidget(BMinus, 2, 3);
    keys->addWidget(B00, 3, 1);
    keys->addWidget(BComa, 3, 2);
    keys->addWidget(BPlus, 3, 3);
    keys->addWidget(BSign, 4, 0);
    keys->addWidget(BProc, 4, 1);
    keys->addWidget(BDivX, 4, 2);
    keys->addWidget(BResult, 4, 3);
    keys->addWidget(BSQRT, 5, 0);
    keys->addWidget(BCE, 5, 1, 1, 2);
    keys->addWidget(BC, 5, 3);

    auto *left = new QVBoxLayout;
    left->addWidget(PTablo);
    left->addLayout(keys);
    left->addStretch(1);

    RGMemory = new QGroupBox(u"Память"_s, this);
    RGMemory->setObjectName(u"RGMemory"_s);
    auto *memory = new QGridLayout(RGMemory);
    memory->setVerticalSpacing(2);
    for (int i = 0; i < core::Calculator::kCells; ++i) {
        RBMemory[i] = new QRadioButton(u"Ячейка №%1"_s.arg(i + 1), RGMemory);
        RBMemory[i]->setObjectName(u"RBMemory%1"_s.arg(i + 1));
        EM[i] = new QLineEdit(RGMemory);
        EM[i]->setObjectName(u"EM%1"_s.arg(i + 1));
        EM[i]->setReadOnly(true);
        // The edit's events are filtered so that a click selects its cell and a double click
        // returns its text.
        EM[i]->installEventFilter(this);
        makeFocusless(RBMemory[i]);
        makeFocusless(EM[i]);
        memory->addWidget(RBMemory[i], i, 0);
        memory->addWidget(EM[i], i, 1);
        // clicked, not toggled: refresh's setChecked does not emit clicked, so it never calls back
        // here.
        connect(RBMemory[i], &QRadioButton::clicked, this, &TFCalc::RGMemoryClick);
    }
    // The first cell starts checked; refresh then sets the check from m_calc.selectedCell().
    RBMemory[0]->setChecked(true);

    // The caption at index i labels result i of the calculator.
    const QString resultCaptions[] = {u"Ячейка №1 * Ячейка №2"_s, u"Ячейка №1 / Ячейка №2"_s,
                                      u"Ячейка №1 - Ячейка №2"_s, u"Сумма всех ячеек"_s};
    auto *results = new QFormLayout;
    results->setVerticalSpacing(2);
    for (int i = 0; i < core::Calculator::kResults; ++i) {
        ER[i] = new QLineEdit(this);
        ER[i]->setObjectName(u"ER%1"_s.arg(i + 1));
        ER[i]->setReadOnly(true);
        ER[i]->installEventFilter(this);
        makeFocusless(ER[i]);
        results->addRow(resultCaptions[i], ER[i]);
    }

    auto *right = new QVBoxLayout;
    right->addWidget(RGMemory);
    right->addLayout(results);

    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto *note =
        new QLabel(u"Двойной щелчок на любой ячейке - возврат в программу с копированием результата"_s, this);
    note->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(columns, 1);
    layout->addWidget(note);

    resize(480, 261);
    // Fills the widgets from the new calculator before the first showing.
    refresh();
}

TFCalc::~TFCalc() = default;

TFCalc *TFCalc::kept(platform::KeptWindows &windows)
{
    return windows.get<TFCalc>([](QWidget *owner) { return new TFCalc(owner); });
}

QPushButton *TFCalc::button(const QString &name, const QString &text, int number, char kind)
{
    auto *b = new QPushButton(text, this);
    b->setObjectName(name);
    // No button becomes the dialog's default, so QDialog presses none on Enter.
    b->setAutoDefault(false);
    makeFocusless(b);
    b->setMinimumWidth(28);
    // number and kind are captured by value, so each button keeps its own pair.
    connect(b, &QPushButton::clicked, this, [this, number, kind] { PressButton(number, kind); });
    return b;
}

void TFCalc::PressButton(int number, char kind)
{
    try {
        m_calc.pressButton(number, static_cast<Kind>(kind));
    } catch (const platform::Failure &) {
        // Out of range, or the root of a negative number: the key is refused
        // and everything stays as it was.
        QApplication::beep();
    }
    // refresh runs whether the key was taken or refused.
    refresh();
}

void TFCalc::RGMemoryClick()
{
    // The buttons share one group box and are auto-exclusive, so at most one is checked.
    for (int i = 0; i < core::Calculator::kCells; ++i)
        if (RBMemory[i]->isChecked())
            m_calc.chooseCell(i);
    refresh();
}

void TFCalc::FormShow()
{
    m_calc.open();
    refresh();
}

void TFCalc::refresh()
{
    // Reads all of the calculator's visible state in one pass; it is needed after every change to
    // m_calc.
    PTablo->setText(m_calc.display());
    LOper->setText(m_calc.operationSign());
    for (int i = 0; i < core::Calculator::kCells; ++i) {
        EM[i]->setText(m_calc.cell(i));
        RBMemory[i]->setChecked(i == m_calc.selectedCell());
    }
    for (int i = 0; i < core::Calculator::kResults; ++i)
        ER[i]->setText(m_calc.result(i));
}

std::optional<QString> TFCalc::pick()
{
    // Only returnText, which sets m_resultText first, accepts the dialog; any other close gives
    // nothing.
    if (platform::Messages::runModal(this) != QDialog::Accepted)
        return std::nullopt;
    return m_resultText;
}

void TFCalc::returnText(const QString &text)
{
    m_resultText = text;
    accept();
}

void TFCalc::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow runs after the base handler, and setFocus then puts the keyboard on the window
    // itself.
    FormShow();
    setFocus();
}

void TFCalc::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Key_0..Key_9 are consecutive codes, so Key_7 gives digit 7.
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        PressButton(key - Qt::Key_0, 'N');
        return;
    }
    for (const KeyBinding &binding : kKeys) {
        if (binding.key == key) {
            PressButton(binding.number, binding.kind);
            return;
        }
    }
    // Every other key is swallowed; the window's close button still closes it.
    event->accept();
}

bool TFCalc::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == PTablo) {
            // The display's text is returned exactly as it is shown.
            returnText(PTablo->text());
            return true;
        }
        for (QLineEdit *edit : EM) {
            if (watched == edit) {
                returnText(edit->text());
                return true;
            }
        }
        for (QLineEdit *edit : ER) {
            if (watched == edit) {
                returnText(edit->text());
                return true;
            }
        }
    } else if (event->type() == QEvent::MouseButtonPress) {
        // A click on a cell's edit chooses its cell first.
        for (int i = 0; i < core::Calculator::kCells; ++i) {
            if (watched == EM[i]) {
                // setChecked emits no clicked, so the cell choice is passed on explicitly.
                RBMemory[i]->setChecked(true);
                RGMemoryClick();
                break;
            }
        }
    }
    // The event still reaches the edit, so the filter only observes it.
    return QDialog::eventFilter(watched, event);
}

} // namespace core
