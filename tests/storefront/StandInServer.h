#pragma once

#include "Commands.h"
#include "Documents.h"
#include "ZipMemory.h"

#include <httplib.h>

#include <QJsonArray>

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

namespace standin {

struct Options
{
    std::string password = "secret"; // compared with the "code" part, in Windows-1251
    bool https = false;
    std::string certOut;              // where to write the https certificate (PEM)
    std::string proxyUser;            // when set, absolute-form (proxied) requests
    std::string proxyPassword;        // must carry these basic credentials
    std::string siteUser;             // when set, every "/admin/..." request
    std::string sitePassword;         // must carry these basic credentials (401)
    bool record = true;               // keep every request for /control/requests
    // The demonstration mode: the store kept in this folder (seeded from the
    // sample shop's database when the folder holds none yet), no control
    // interface, nothing recorded.
    std::string storeFolder;
    std::string sampleShop;
    int port = 0;                     // 0: a port the system chooses
    // How long one terminal statement may run; tests shorten it.
    std::chrono::milliseconds terminalTimeLimit = kTerminalTimeLimit;
};

// The most bytes of a request's body the stand-in takes: twice what one
// archive of a request may unpack to, so that a data file and a string file
// both at that bound still fit, while the programs' largest requests (upload
// packets and file packages of a few megabytes) stay far below it. A longer
// body is answered with a "PHP_ERROR" saying so, nothing of it kept.
inline constexpr std::size_t kMaxRequestBytes = 2 * kMaxUnpackedBytes;

// The most the bodies of all the requests being served may hold at once: as
// much as one request may carry, so that one at its bound is still taken when
// it comes alone. A body is counted from before it is read (its stated length)
// or as it comes (in chunks) until its request is answered, while the parts
// read from it hold its bytes; a request whose body does not fit beside the
// others is answered with a "PHP_ERROR" saying so, at once when its length is
// stated.
inline constexpr std::size_t kMaxHeldBytes = kMaxRequestBytes;

// What the bodies of the requests being served hold, shared by all of them.
class BodyAllowance
{
public:
    // Takes `bytes` of the allowance; false, taking nothing, when they do not fit.
    bool take(std::size_t bytes)
    {
        std::lock_guard guard(m_lock);
        if (bytes > kMaxHeldBytes - m_held)
            return false;
        m_held += bytes;
        return true;
    }
    void giveBack(std::size_t bytes)
    {
        std::lock_guard guard(m_lock);
        m_held -= bytes;
    }
    std::size_t held() const
    {
        std::lock_guard guard(m_lock);
        return m_held;
    }

private:
    mutable std::mutex m_lock;
    std::size_t m_held = 0;
};

// The storefront's administration scripts as far as the tests need them:
// "/admin/<script>" takes the multipart request, checks the password, and
// answers with a scripted reply or with the command's handler.
class StandInServer
{
public:
    explicit StandInServer(Options options);
    ~StandInServer();

    // Binds 127.0.0.1 on the options' port (or one the system chooses); 0 on failure.
    int bind();
    // The demonstration store's seeding failure, empty when there is none.
    const std::string &storeError() const { return m_storeError; }
    // Serves until stop(); returns false when the server could not run.
    bool run();
    void stop();
    const std::string &certificatePem() const;

private:
    void handleAdmin(const httplib::Request &req, httplib::Response &res,
                     const httplib::ContentReader &content);
    void handleControl(const httplib::Request &req, httplib::Response &res);
    bool proxyAllowed(const httplib::Request &req, httplib::Response &res) const;
    bool siteAllowed(const httplib::Request &req, httplib::Response &res) const;
    // With m_lock held: whether the request is let in, by its script's own
    // rule or by the one "code"; and the answer to a request let in.
    bool admitted(const Call &call, const std::string &code);
    Reply answer(const Call &call);
    void deliver(const Reply &reply, httplib::Response &res);

    Options m_options;
    struct Tls;
    std::unique_ptr<Tls> m_tls;
    std::unique_ptr<httplib::Server> m_server;
    BodyAllowance m_bodies;
    Commands m_commands;
    Documents m_documents;

    std::mutex m_lock; // guards everything below
    std::deque<Reply> m_queue;
    QJsonArray m_records;
    State m_state;
    std::map<std::string, std::string> m_savedValues; // what the kept store holds
    std::string m_storeError;
};

} // namespace standin
