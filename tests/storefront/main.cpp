// storefront_standin: the storefront's administration scripts for tests.
// Prints "PORT <n>" on its first line once it listens on 127.0.0.1, and ends
// when its standard input closes (so it never outlives the test that started it).
//
// With --store FOLDER it is the sample shop's demonstration storefront instead:
// the store is kept in that folder (seeded from --sample, the sample shop's
// database, when the folder holds none yet), its first line says where, and it
// runs until it is stopped. One such storefront per folder: a second start on
// the same folder finds the first one's lock and ends with status 3.
//
// --terminal-limit-ms N: how long one statement of the database terminal may
// run before it is ended (kTerminalTimeLimit unless given).
#include "StandInServer.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

namespace {

// The folder's lock, held until the process ends; false when another holds it.
bool lockStoreFolder(const std::string &folder)
{
    const int fd = ::open((folder + "/lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

// The store is the user's, like the shop it serves: owner-only, also what an
// earlier version left readable to others.
void keepStorePrivate(const std::string &folder)
{
    ::umask(077);
    ::chmod(folder.c_str(), 0700);
    QDirIterator entries(QString::fromStdString(folder),
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry = entries.nextFileInfo();
        if (!entry.isSymLink())
            ::chmod(entry.filePath().toLocal8Bit().constData(), entry.isDir() ? 0700 : 0600);
    }
}

} // namespace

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
        else if (arg == "--site-user")
            options.siteUser = next();
        else if (arg == "--site-password")
            options.sitePassword = next();
        else if (arg == "--no-record")
            options.record = false;
        else if (arg == "--store")
            options.storeFolder = next();
        else if (arg == "--sample")
            options.sampleShop = next();
        else if (arg == "--port")
            options.port = std::atoi(next().c_str());
        else if (arg == "--terminal-limit-ms") {
            const int limit = std::atoi(next().c_str());
            if (limit <= 0) {
                std::cerr << "--terminal-limit-ms wants a number of milliseconds above 0\n";
                return 2;
            }
            options.terminalTimeLimit = std::chrono::milliseconds(limit);
        } else {
            std::cerr << "unknown option " << arg << '\n';
            return 2;
        }
    }

    const bool demonstration = !options.storeFolder.empty();
    if (demonstration) {
        options.storeFolder = QDir(QString::fromStdString(options.storeFolder)).absolutePath().toStdString();
        QDir().mkpath(QString::fromStdString(options.storeFolder));
        keepStorePrivate(options.storeFolder);
        std::cout << "Storefront store kept in " << options.storeFolder << std::endl;
        if (!lockStoreFolder(options.storeFolder)) {
            std::cerr << "A storefront already runs on this store.\n";
            return 3;
        }
    }

    standin::StandInServer server(options);
    if (!server.storeError().empty()) {
        std::cerr << "cannot seed the store: " << server.storeError() << '\n';
        return 1;
    }
    const int port = server.bind();
    if (port == 0) {
        std::cerr << "cannot listen on 127.0.0.1" << (options.port ? ":" + std::to_string(options.port) : "")
                  << '\n';
        return 1;
    }
    if (!options.certOut.empty()) {
        std::ofstream out(options.certOut, std::ios::binary | std::ios::trunc);
        out << server.certificatePem();
    }
    if (demonstration) {
        std::cout << "Listening on http://127.0.0.1:" << port << std::endl;
        return server.run() ? 0 : 1;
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
