// The test game server on its own, for playing in the window against it (scripts/play starts it): it
// prints its address and the CA file to trust, one line each, then serves until it is interrupted.
#include <csignal>
#include <cstdio>
#include <iostream>

#include "TestServer.h"

int main(int argc, char**) {
    if (argc > 1) {
        std::cerr << "usage: sorelume_test_server\n"
                     "Serves the game server's protocol on 127.0.0.1 over TLS until SIGINT or SIGTERM; prints\n"
                     "\"api-url: URL\" and \"api-ca: FILE\" for the game's --api-url and --api-ca.\n";
        return 2;
    }
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Blocked before any thread starts, so only the wait below receives them.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    test_server::TestServer server;
    std::string error;
    if (!server.Start(error)) {
        std::cerr << "sorelume_test_server: " << error << "\n";
        return 1;
    }
    std::cout << "api-url: " << server.Url() << "\n" << "api-ca: " << server.CaFile() << std::endl;
    int received = 0;
    sigwait(&signals, &received);
    server.Stop();
    return 0;
}
