// storefront_standin: the storefront's administration scripts for tests.
// Prints "PORT <n>" on its first line once it listens on 127.0.0.1, and ends
// when its standard input closes (so it never outlives the test that started it).
#include "StandInServer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

int main(int argc, char **argv)
{
    standin::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (arg == "--password")
            options.password = next();
        else if (arg == "--https")
            options.https = true;
        else if (arg == "--cert-out")
            options.certOut = next();
        else if (arg == "--proxy-user")
            options.proxyUser = next();
        else if (arg == "--proxy-password")
            options.proxyPassword = next();
        else if (arg == "--no-record")
            options.record = false;
        else {
            std::cerr << "unknown option " << arg << '\n';
            return 2;
        }
    }

    standin::StandInServer server(options);
    const int port = server.bind();
    if (port == 0) {
        std::cerr << "cannot listen on 127.0.0.1\n";
        return 1;
    }
    if (!options.certOut.empty()) {
        std::ofstream out(options.certOut, std::ios::binary | std::ios::trunc);
        out << server.certificatePem();
    }
    std::cout << "PORT " << port << std::endl;

    std::thread watcher([] {
        char buffer[256];
        while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
        }
        // Nothing is kept beyond the process: end at once rather than wait for
        // idle keep-alive connections and delayed replies to run out.
        std::fflush(stdout);
        std::_Exit(0);
    });
    watcher.detach();
    return server.run() ? 0 : 1;
}
