#pragma once

// Control requests on the store, under "/control/store/": seed and dump its
// tables and site files, read the lock and the command counts, hold replies.
// See README.md.

#include "Commands.h"

#include <httplib.h>

#include <string>

namespace standin {

// Handles "/control/store/<what>"; false when `what` is none of its requests.
bool handleStoreControl(const std::string &what, const httplib::Request &req, httplib::Response &res,
                        State &state);

} // namespace standin
