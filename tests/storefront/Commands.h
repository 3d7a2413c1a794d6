#pragma once

#include "Multipart.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

struct StoreState; // StoreModel.h
struct CrawlState; // CommandsCrawl.cpp

// What a storefront script answers: the body, and how it is delivered.
struct Reply
{
    std::string body;
    int status = 200;    // any other status is an HTTP failure for the client
    int delayMs = 0;     // wait this long before answering
    bool drop = false;   // close the connection half-way through the body
    bool endless = false; // the body, then blocks of "x" until the client goes away
};

// One authorised request as a command handler sees it.
struct Call
{
    std::string script;            // "/admin/orders.php"
    std::string command;           // the "command" part, empty when absent
    std::string values;            // the "values" part, raw Windows-1251 bytes
    const std::vector<Part> *parts = nullptr;
    std::string someData;          // "SomeData.xml" from "string_file", unzipped
    bool hasSomeData = false;
};

// Data the commands keep between requests (a later command reads what an
// earlier one stored). Handlers run one at a time, under the stand-in's lock.
struct State
{
    std::map<std::string, std::string> values;
    std::shared_ptr<StoreState> store; // the storefront's data, made on first use
    std::string storeFolder;           // where the store is kept; empty: in memory
    std::shared_ptr<CrawlState> crawl; // the price-list updater's rows, made on first use
};

// The value of State::values that, once a command sets it, is the "code"
// every request must carry in place of the one the stand-in started with.
inline constexpr const char *kCodeKey = "code";

using Handler = std::function<Reply(const Call &, State &)>;

// The commands the stand-in knows, by command name. A handler may look at
// Call::script when the same command means different things in two scripts.
class Commands
{
public:
    void add(const std::string &command, Handler handler) { m_handlers[command] = std::move(handler); }
    const Handler *find(const std::string &command) const;
    // A script whose "command" is free text (the terminal's statement) has one
    // handler for every command it gets; it is asked before the commands.
    void addScript(const std::string &script, Handler handler) { m_scripts[script] = std::move(handler); }
    const Handler *findScript(const std::string &script) const;
    // A script that lets a request in by its own rule instead of the one
    // "code" (the order desk's: a manager's login and password).
    using Check = std::function<bool(const Call &, State &)>;
    void addScriptCheck(const std::string &script, Check check) { m_checks[script] = std::move(check); }
    const Check *findScriptCheck(const std::string &script) const
    {
        const auto it = m_checks.find(script);
        return it == m_checks.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, Handler> m_handlers;
    std::map<std::string, Handler> m_scripts;
    std::map<std::string, Check> m_checks;
};

// How long one statement of the database terminal may run before it is ended
// with an "SQL_ERROR": far beyond any statement on a shop's store, and short
// beside the read time-out of the programs whose requests wait behind it.
inline constexpr std::chrono::milliseconds kTerminalTimeLimit{5000};

// Registers every command the stand-in implements. Each group of commands
// lives in a file of its own and is called from here.
void registerAllCommands(Commands &commands,
                         std::chrono::milliseconds terminalTimeLimit = kTerminalTimeLimit);

// The groups.
void registerBasicCommands(Commands &commands);
void registerBackupCommands(Commands &commands);
void registerServerCommands(Commands &commands);
void registerTemplateCommands(Commands &commands);
void registerUploadCommands(Commands &commands);
void registerTerminalCommands(Commands &commands, std::chrono::milliseconds timeLimit);
void registerCatalogCommands(Commands &commands);
void registerOrdersCommands(Commands &commands);

// "POST /control/hit_goods" (body "7,3,7"): the ids "GET_HIT_GOODS" answers
// with, in that order. False for another control request.
bool handleCatalogControl(const std::string &what, const std::string &body, State &state);
// "POST /control/orders/page_size" (body "500"): the most orders one compare
// reply carries. False for another control request.
bool handleOrdersControl(const std::string &what, const std::string &body, State &state);
// The watch agent's seeds (CommandsAgent.cpp); false when `what` is none of them.
void registerAgentCommands(Commands &commands);
bool handleAgentControl(const std::string &what, const std::string &body, State &state);
// The customer catalogue's commands (CommandsClients.cpp). "POST
// /control/clients/transfer_cap" (body "100"): the most customers one query
// reply carries. False for another control request.
void registerClientsCommands(Commands &commands);
bool handleClientsControl(const std::string &what, const std::string &body, State &state);

// The order desk's script "/admin/trader.php" (CommandsClerk.cpp).
void registerClerkCommands(Commands &commands);

// The affiliate programme's script (CommandsPartner.cpp); "partner/cut" sets
// the most rows of one listing reply.
void registerPartnerCommands(Commands &commands);
bool handlePartnerControl(const std::string &what, const std::string &body, State &state);

// The review moderation's script (CommandsReviews.cpp); "reviews/cut" sets the
// most reviews of one GET_COMMENT reply.
void registerReviewCommands(Commands &commands);
bool handleReviewControl(const std::string &what, const std::string &body, State &state);

// The price-list updater's script (CommandsCrawl.cpp); "crawl/rows" (GET)
// dumps what it kept, "crawl/fail" (POST) makes chosen calls fail. `answer`
// is the reply's body; false for another control request.
void registerCrawlCommands(Commands &commands);
bool handleCrawlControl(const std::string &what, const std::string &method, const std::string &body,
                        std::string &answer, State &state);

// Text forms the commands share: Windows-1251 bytes to UTF-8; UTF-8 XML text
// to Windows-1251 bytes, a character the code page lacks becoming a reference;
// a text escaped for an XML attribute; a whole number of at most 18 digits.
std::string decodeWin1251(const std::string &bytes);
std::string encodeWin1251Xml(const std::string &utf8);
std::string xmlAttributeEscaped(const std::string &text);
bool isDigitsText(const std::string &text);
// "yyyy-MM-dd hh:mm:ss" naming a real day and time.
bool isStoreMoment(std::string_view text);

// The XML replies, as the storefront's scripts write them (Replies.cpp): the
// document in Windows-1251 without an XML declaration, a character the code
// page lacks as a numeric reference. `utf8Document` is the document's markup
// in UTF-8, without a declaration; `name32` the 32 characters of the result's
// name. "ZIP_RESULT" + name + the zipped document; "RETURN_VALUE", a line
// break and the document.
std::string storefrontDocument(const std::string &utf8Document);
Reply zipResultReply(const std::string &name32, const std::string &utf8Document);
Reply returnValueDocument(const std::string &utf8Document);
// The text with "&", "<", ">" and '"' as entities, for an element or an attribute.
std::string xmlEscaped(const std::string &text);

} // namespace standin
