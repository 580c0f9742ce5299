#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/types.h>
#include <vector>

extern char** environ;

// Starts a system program, looked up on PATH, with the test's environment: its output and errors go into
// outputFile (created or emptied), and a descriptor of the test's, when one is given, becomes its descriptor 3.
// Its process id, or -1 when it could not be started.
inline pid_t startTool (std::vector<std::string> arguments, const std::string& outputFile, int descriptor3 = -1)
{
    std::vector<char*> argv;
    for (auto& a : arguments)
        argv.push_back (a.data());
    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2 (&actions, 1, 2);
    if (descriptor3 >= 0)
        posix_spawn_file_actions_adddup2 (&actions, descriptor3, 3);
    pid_t pid = -1;
    const int started = posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    return started == 0 ? pid : -1;
}
