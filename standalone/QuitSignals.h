#pragma once

#include <functional>

// Turns the signals that ask a program to end (SIGTERM from a logout or shutdown, SIGHUP when
// its terminal goes, SIGINT from Ctrl+C) into a call on the message thread, so the program can
// quit the way closing its window does instead of dying with its session unsaved. The handler
// itself only writes a byte into a pipe; the message loop watches the pipe's other end.
// One object at a time; the earlier handlers are put back when it goes.
class QuitSignals
{
public:
    explicit QuitSignals (std::function<void()> onQuitSignal);
    ~QuitSignals();

    QuitSignals (const QuitSignals&) = delete;
    QuitSignals& operator= (const QuitSignals&) = delete;

private:
    void drain();

    std::function<void()> onQuitSignal;
    int pipeEnds[2] { -1, -1 };
};
