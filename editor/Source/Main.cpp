#include "CApplication.h"

START_JUCE_APPLICATION (CApplication)
