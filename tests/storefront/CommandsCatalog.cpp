// The catalogue's storefront commands: "GET_HIT_GOODS" of "/admin/hit_goods.php".
#include "Commands.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <map>
#include <set>

namespace standin {

namespace {

// The best-sellers a test put in the state ("7,3,7"), as the statistics would give them.
constexpr const char *kHitGoodsKey = "hit_goods";

std::map<std::string, std::string> valuePairs(const std::string &values)
{
    std::map<std::string, std::string> pairs;
    for (const QByteArray &pair : QByteArray::fromStdString(values).split('&')) {
        const qsizetype eq = pair.indexOf('=');
        if (eq < 0)
            continue;
        pairs[QByteArray::fromPercentEncoding(pair.left(eq)).toStdString()] =
            QByteArray::fromPercentEncoding(pair.mid(eq + 1)).toStdString();
    }
    return pairs;
}

} // namespace

void registerCatalogCommands(Commands &commands)
{
    // The script checks each value as the storefront does and answers any
    // other one with its error, so a client sending a wrong form is caught.
    commands.add("GET_HIT_GOODS", [](const Call &call, State &state) {
        auto pairs = valuePairs(call.values);
        const std::string date = pairs["date"];
        if (date.size() != 10 ||
            !QDate::fromString(QString::fromStdString(date), QStringLiteral("yyyy.MM.dd")).isValid())
            return Reply{"PHP_ERROR Wrong date: " + date};
        const std::string type = pairs["type"];
        if (type != "0" && type != "1")
            return Reply{"PHP_ERROR Wrong type: " + type};
        const std::string fromDate = pairs["from_date"];
        if (fromDate != "True" && fromDate != "False")
            return Reply{"PHP_ERROR Wrong from_date: " + fromDate};
        const std::string how = pairs["how"];
        if (how != "10" && how != "20" && how != "50" && how != "100")
            return Reply{"PHP_ERROR Wrong how: " + how};
        const int limit = std::stoi(how);
        std::string items;
        int count = 0;
        for (const QByteArray &id : QByteArray::fromStdString(state.values[kHitGoodsKey]).split(',')) {
            if (id.trimmed().isEmpty() || count >= limit)
                continue;
            items += "<ITEM id=\"" + id.trimmed().toStdString() + "\"/>";
            ++count;
        }
        return Reply{"RETURN_VALUE\n<HIT_GOODS><GOODS>" + items + "</GOODS></HIT_GOODS>"};
    });
}

bool handleCatalogControl(const std::string &what, const std::string &body, State &state)
{
    if (what != "hit_goods")
        return false;
    state.values[kHitGoodsKey] = body;
    return true;
}

} // namespace standin
