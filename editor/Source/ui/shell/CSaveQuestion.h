#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// "Do you want to save the project?" with Yes, No and Cancel. Goes through a replaceable handler so that
// tests answer it; the console shows a modal message box with the information icon.
class CSaveQuestion
{
public:
    enum Answer { yes, no, cancel };
    using Handler = std::function<Answer()>;

    static Answer ask();
    // An empty handler restores the message box.
    static void setHandler (Handler newHandler);

private:
    static Handler& handler();
};
