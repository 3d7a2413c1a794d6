/*
 * Every key goes through pressButton, which copies the whole calculator first and restores the
 * copy if press throws. press changes the display, pending operation and operand for the key's
 * kind. After each key that completes, the display is mirrored into the selected cell and
 * refreshResults recomputes the four results from the cells. All arithmetic goes through Money,
 * using read and write to convert texts; the square root is done on integers in 128 bits.
 */
#include "core/base/Calculator.h"

#include "platform/Failure.h"

using namespace Qt::StringLiterals;

namespace core {

namespace {

const QChar kSeparator = u',';

// The largest r with r * r <= n.
unsigned __int128 integerSquareRoot(unsigned __int128 n)
{
    // 0 and 1 are their own roots. As an example of the loop for n = 10: y goes 5, 3, 3, and it
    // stops with 3.
    if (n < 2)
        return n;
    // Newton's iteration from above converges to the floor of the root.
    unsigned __int128 x = n;
    unsigned __int128 y = (x + 1) / 2;
    while (y < x) {
        x = y;
        y = (x + n / x) / 2;
    }
    return x;
}

} // namespace

Calculator::Calculator()
{
    m_display = u"0"_s;
    m_cells.fill(u"0"_s);
    m_results.fill(u"0"_s);
}

Money Calculator::read(const QString &text)
{
    return Money::parseLocale(text).value_or(Money());
}

Money Calculator::squareRoot(Money value)
{
    if (value.isNegative())
        throw platform::Failure(u"Нельзя извлечь корень из отрицательного числа"_s);
    // sqrt(raw / 10^4) in ten-thousandths is sqrt(raw * 10^4), rounded to the
    // nearest integer. A root lies exactly halfway between two integers only if
    // its square were a quarter, which an integer is not, so no tie can occur.
    const unsigned __int128 scaled = static_cast<unsigned __int128>(value.raw()) * Money::kScale;
    unsigned __int128 root = integerSquareRoot(scaled);
    // The root rounds up when scaled > r² + r, that is, when the true root is above r + 0.5. For
    // example, 2 gives scaled 200000000 and r 14142; the remainder 3836 is not above 14142, so the
    // result is 1,4142.
    if (scaled - root * root > root)
        ++root;
    return Money::fromRaw(static_cast<std::int64_t>(root));
}

QString Calculator::calcOperation(const QString &a, const QString &b, Operation operation)
{
    const Money x = read(a);
    const Money y = read(b);
    switch (operation) {
    case Operation::Plus: return write(x + y);
    case Operation::Minus: return write(x - y);
    case Operation::Multiply: return write(x * y);
    // The divisor is checked first, so division by zero gives "0" and never reaches Money's
    // division.
    case Operation::Divide: return y.isZero() ? u"0"_s : write(x / y);
    case Operation::None: break;
    }
    // With no operation, the result is b rewritten in its shortest form.
    return write(y);
}

QString Calculator::operationSign() const
{
    switch (m_pending) {
    case Operation::Plus: return u"+"_s;
    case Operation::Minus: return u"-"_s;
    case Operation::Multiply: return u"*"_s;
    case Operation::Divide: return u"/"_s;
    case Operation::None: break;
    }
    return {};
}

void Calculator::open()
{
    m_pending = Operation::None;
    m_startNew = true;
}

void Calculator::chooseCell(int index)
{
    if (index < 0 || index >= kCells)
        return;
    m_selected = index;
    m_display = m_cells.at(index);
    m_startNew = true;
}

void Calculator::pressButton(int number, Kind kind)
{
    // A key either completes or changes nothing.
    const Calculator before = *this;
    try {
        press(number, kind);
    } catch (...) {
        *this = before;
        throw;
    }
}

void Calculator::press(int number, Kind kind)
{
    switch (kind) {
    case Kind::Digit:
        if (number < 0 || number > 9)
            return;
        // A lone "0" or a finished result is replaced, not appended to.
        if (m_display == u"0"_s || m_startNew)
            m_display.clear();
        // The first digit after an operation key starts the second operand.
        if (m_pending != Operation::None && m_lastKind == Kind::Operation)
            m_display.clear();
        m_startNew = false;
        m_display += QChar(u'0' + number);
        break;
    case Kind::Operation:
        if (number < 0 || number > 5)
            return;
        // A pending operation is done before the new one. For example, 2 + 3 + shows 5 and keeps 5
        // as the operand for the next "+".
        if (m_pending != Operation::None)
            m_display = calcOperation(m_operand, m_display, m_pending);
        if (number == 0) {
            m_pending = Operation::None;
            m_startNew = true;
        } else if (number == 5) {
            // Percent applies any pending operation and then divides by 100. For example, 200 + 10
            // % gives 210 and then "2,1".
            m_display = calcOperation(m_display, u"100"_s, Operation::Divide);
            m_pending = Operation::None;
            m_startNew = true;
        } else {
            m_pending = static_cast<Operation>(number);
        }
        // Every operation key stores the display as the left operand, even "=" and "%".
        m_operand = m_display;
        break;
    case Kind::Special:
        switch (number) {
        case 0:
            // Only one separator is allowed per number.
            if (!m_display.contains(kSeparator))
                m_display += kSeparator;
            break;
        case 1:
            // "00" is not appended to a lone zero, so no leading zeros appear.
            if (m_display != u"0"_s)
                m_display += u"00"_s;
            break;
        case 2:
            m_display = write(-read(m_display));
            m_startNew = true;
            break;
        case 3: {
            const Money x = read(m_display);
            // The reciprocal of zero is "0", like division by zero.
            m_display = x.isZero() ? u"0"_s : write(Money::fromUnits(1) / x);
            m_startNew = true;
            break;
        }
        case 4:
            // squareRoot throws for a negative display, and pressButton then restores the state.
            m_display = write(squareRoot(read(m_display)));
            m_startNew = true;
            break;
        case 5:
            // Removing the only character leaves "0" rather than an empty display.
            if (m_display.size() < 2)
                m_display = u"0"_s;
            else
                m_display.chop(1);
            break;
        case 6:
            m_display = u"0"_s;
            m_pending = Operation::None;
            // The display is "0", so the next digit still replaces it.
            m_startNew = false;
            break;
        // An unknown special key returns before the cell update, so the key changes nothing.
        default:
            return;
        }
        break;
    }
    // The cell holds the display's normalised number. For example, "12,50" is stored as "12,5",
    // and "3," as "3".
    m_cells[m_selected] = write(read(m_display));
    refreshResults();
    // Recorded only for keys that completed; the early returns keep the previous kind.
    m_lastKind = kind;
}

void Calculator::refreshResults()
{
    // An out-of-range result shows as "0" instead of failing the key.
    const auto safely = [](auto compute) {
        try {
            return compute();
        } catch (const platform::Failure &) {
            return u"0"_s;
        }
    };
    m_results[0] = safely([this] { return calcOperation(m_cells[0], m_cells[1], Operation::Multiply); });
    m_results[1] = safely([this] { return calcOperation(m_cells[0], m_cells[1], Operation::Divide); });
    m_results[2] = safely([this] { return calcOperation(m_cells[0], m_cells[1], Operation::Minus); });
    // "Сумма всех ячеек": every one of the five cells.
    m_results[3] = safely([this] {
        Money sum;
        for (const QString &cell : m_cells)
            sum += read(cell);
        return write(sum);
    });
}

} // namespace core
