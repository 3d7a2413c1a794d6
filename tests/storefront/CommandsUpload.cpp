// The upload's commands of "/admin/update.php", working on the store.
#include "Commands.h"
#include "StoreModel.h"

namespace standin {

StoreState &storeState(State &state)
{
    if (!state.store)
        state.store = std::make_shared<StoreState>(state.storeFolder);
    return *state.store;
}

namespace {

const std::string *dataFile(const Call &call)
{
    for (const Part &part : *call.parts) {
        if (part.name == "data_file")
            return &part.content;
    }
    return nullptr;
}

// Counts the run and holds the reply back when a hold says so.
Reply counted(StoreState &store, const std::string &command, Reply reply)
{
    const int call = ++store.calls[command];
    for (const StoreState::Hold &hold : store.holds) {
        if ((hold.command == command || hold.command == "*") && call >= hold.fromCall)
            reply.delayMs = std::max(reply.delayMs, hold.delayMs);
    }
    return reply;
}

Reply fromResult(const StoreResult &result) { return Reply{result.reply.empty() ? "QUERY_EXECUTE" : result.reply}; }

} // namespace

void registerUploadCommands(Commands &commands)
{
    commands.add("LOCK_SHOP", [](const Call &, State &state) {
        StoreState &store = storeState(state);
        store.store.locked = true;
        return counted(store, "LOCK_SHOP", Reply{"QUERY_EXECUTE"});
    });
    commands.add("UNLOCK_SHOP", [](const Call &, State &state) {
        StoreState &store = storeState(state);
        store.store.locked = false;
        return counted(store, "UNLOCK_SHOP", Reply{"QUERY_EXECUTE"});
    });
    commands.add("DO_INSTRUCTIONS", [](const Call &call, State &state) {
        StoreState &store = storeState(state);
        const std::string *packet = dataFile(call);
        const StoreResult result = packet ? store.store.doInstructions(*packet)
                                          : StoreResult{false, "PHP_ERROR no data_file"};
        return counted(store, "DO_INSTRUCTIONS", fromResult(result));
    });
    commands.add("UNPACK_FILES", [](const Call &call, State &state) {
        StoreState &store = storeState(state);
        const std::string *package = dataFile(call);
        const StoreResult result = package ? store.store.unpackFiles(*package)
                                           : StoreResult{false, "PHP_ERROR no data_file"};
        return counted(store, "UNPACK_FILES", fromResult(result));
    });
    commands.add("KILL_FILES", [](const Call &call, State &state) {
        StoreState &store = storeState(state);
        const StoreResult result = call.hasSomeData ? store.store.killFiles(call.someData)
                                                    : StoreResult{false, "PHP_ERROR no string_file"};
        return counted(store, "KILL_FILES", fromResult(result));
    });
    commands.add("GET_DIR_FILES", [](const Call &call, State &state) {
        StoreState &store = storeState(state);
        // The listing is refused while the shop is locked, as the storefront does.
        if (store.store.locked)
            return counted(store, "GET_DIR_FILES", Reply{"SHOP_IS_LOCK"});
        std::string lines;
        const StoreResult result = store.store.dirFiles(call.values, lines);
        return counted(store, "GET_DIR_FILES", result.ok ? Reply{"RETURN_VALUE\n" + lines} : fromResult(result));
    });
    // The price update's reads of the storefront's prices, stock and rates.
    commands.add("GET_PRICE_LIST", [](const Call &call, State &state) {
        StoreState &store = storeState(state);
        std::string document;
        const StoreResult result = store.store.priceList(call.values, document);
        return counted(store, "GET_PRICE_LIST", result.ok ? returnValueDocument(document) : fromResult(result));
    });
}

} // namespace standin
