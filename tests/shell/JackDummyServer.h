#pragma once

#include "ChildProgram.h"

#include <jack/jack.h>

#include <memory>
#include <string>

// A JACK server on the dummy driver (no sound card), under a name of its own that this
// process's JACK clients use too, so that test runs side by side do not meet. Its output goes
// to the file given. The test reads its ports through a client of its own, open while the
// server runs and named after the server, so that no other test's client has its name.
class JackDummyServer
{
public:
    explicit JackDummyServer (const std::string& outputFile);
    ~JackDummyServer();

    JackDummyServer (const JackDummyServer&) = delete;
    JackDummyServer& operator= (const JackDummyServer&) = delete;

    // The name the server of this process takes.
    static std::string nameForThisProcess();

    // Points this process's JACK clients, and those of the programs it starts from now on, at
    // the server of that name, whether it runs or not, and keeps libjack from starting one.
    static void useServer (const std::string& serverName);

    bool isRunning() const { return client != nullptr; }
    const std::string& getName() const { return name; }

    // Every port, each followed by the ports connected to it, as "jack_lsp -c" lists them.
    std::string portsAndConnections() const;

private:
    std::string name;
    std::unique_ptr<ChildProgram> server;
    jack_client_t* client = nullptr;
};

// jack2 names a client's notification socket after the client alone (/dev/shm/jack_NAME_UID_0),
// whatever its server: two clients of one name that open at one moment on two servers take
// each other's socket, and one of them fails or is left deaf to its server. The program's
// clients have fixed names (JUCE's "JuceJackDummy" for a scan, "Glockwave" for its device), so
// a test holds this turn, one for the whole machine, while its program opens them.
class JackClientOpeningTurn
{
public:
    JackClientOpeningTurn(); // waits for the turn
    ~JackClientOpeningTurn() { release(); }

    JackClientOpeningTurn (const JackClientOpeningTurn&) = delete;
    JackClientOpeningTurn& operator= (const JackClientOpeningTurn&) = delete;

    void release();

private:
    int file = -1;
};
