#pragma once

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <dirent.h>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// Each benchmark starts on a quiet message thread, with no other thread of the process at work. A benchmark
// that calls views and the engine directly leaves behind it every message their listeners were posted (tens
// of thousands after the control pages' benchmarks), and a pool may still be freeing or writing what it
// left: without this the next benchmark that runs the message loop would pay for all of it in its first
// iteration.
//
// The library calls nothing of ours between two benchmarks but the reporter: this one shows the results
// through the reporter the command line chose, and settles the process before the first benchmark and
// after each one (the repetitions of one benchmark run back to back).
class QuietStartReporter : public benchmark::BenchmarkReporter
{
public:
    explicit QuietStartReporter (benchmark::BenchmarkReporter& shownBy) : shown (shownBy) {}

    bool ReportContext (const Context& context) override
    {
        settle();
        return shown.ReportContext (context);
    }

    void ReportRuns (const std::vector<Run>& runs) override
    {
        shown.ReportRuns (runs);
        settle();
    }

    void Finalize() override { shown.Finalize(); }

    // Delivers what was posted to the message thread, and waits until no other thread of the process runs;
    // again while a thread still at work may post more. A thread that never rests is named after a minute.
    static void settle()
    {
        const auto end = juce::Time::getMillisecondCounter() + 60000;
        for (;;)
        {
            deliverPosted();
            const auto busy = busyThreads();
            if (busy.empty())
                return;
            if (juce::Time::getMillisecondCounter() > end)
            {
                std::cerr << "still running before the next benchmark:";
                for (const auto& name : busy)
                    std::cerr << ' ' << name;
                std::cerr << std::endl;
                return;
            }
        }
    }

private:
    // A marker posted behind everything posted so far arrives last.
    static void deliverPosted()
    {
        auto delivered = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([delivered] { *delivered = true; });
        while (! *delivered)
            if (! juce::MessageManager::getInstance()->runDispatchLoopUntil (1))
                return;
    }

    // The names of the process's other threads that are running or waiting for the disk (state R or D in
    // /proc/self/task/<id>/stat; a thread waiting for work, a lock or a timer sleeps).
    static std::vector<std::string> busyThreads()
    {
        std::vector<std::string> busy;
        const auto self = std::to_string (gettid());
        if (auto* tasks = opendir ("/proc/self/task"))
        {
            while (auto* entry = readdir (tasks))
            {
                const std::string id = entry->d_name;
                if (id == "." || id == ".." || id == self)
                    continue;
                std::ifstream stat ("/proc/self/task/" + id + "/stat");
                std::string line;
                std::getline (stat, line);
                // "id (name) state ...": the name may hold spaces and parentheses.
                const auto closing = line.rfind (')');
                if (closing == std::string::npos || closing + 2 >= line.size())
                    continue;
                const char state = line[closing + 2];
                if (state == 'R' || state == 'D')
                    busy.push_back (line.substr (line.find ('(') + 1, closing - line.find ('(') - 1));
            }
            closedir (tasks);
        }
        return busy;
    }

    benchmark::BenchmarkReporter& shown;
};
