#pragma once

// The demonstration mode's store: a storefront for the sample shop, kept in a
// folder of its own and seeded once from the sample shop's database with what
// every storefront function of the four programs shows: the catalogue the
// sample publishes, placed orders with their lines and customer fields (every
// status; the accepted ones owned by the sample's manager, the new ones free),
// the customers who placed them, reviews and blocked addresses, affiliate
// partners with their accounts and statistics. The watch agent's statistics
// and visits are made afresh at every start, so they always cover the last days.

#include "Commands.h"

#include <string>

namespace standin {

// The login and password of the sample's manager on this storefront: what the
// order desk signs in with. A demonstration store on the loopback only.
inline constexpr const char *kDemoManagerLogin = "irina";
inline constexpr const char *kDemoManagerPassword = "demo2024";

// The value that marks a store seeded.
inline constexpr const char *kSeededKey = "demo:seeded";

// Seeds a new store from the sample shop's database file; the error text, or
// empty. Changes nothing when the sample cannot be read.
std::string seedDemoStore(State &state, const std::string &sampleShopDatabase);

// Puts the agent's statistics and visits of the last days (around now) into
// the state, over the goods and sections the store holds.
void seedDemoAgent(State &state);

} // namespace standin
