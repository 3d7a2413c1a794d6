#pragma once

// A loopback HTTP server that reads each request whole, throws the body away
// and answers "QUERY_EXECUTE". The upload benchmark sends to it, for our
// channel and for curl alike, so the figure shows the client's cost and not
// the cost of a server that parses multipart bodies.

#include <atomic>
#include <thread>
#include <vector>

namespace bench {

class DiscardServer
{
public:
    DiscardServer();  // listens on 127.0.0.1 with a port the system chooses
    ~DiscardServer(); // stops accepting and joins its thread

    int port() const { return m_port; }
    bool isRunning() const { return m_listener >= 0; }

private:
    void serve();
    void serveConnection(int socket);

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;               // accepts
    std::vector<std::thread> m_connections; // one per connection, each until it closes
};

} // namespace bench
