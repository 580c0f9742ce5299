#pragma once

// The views the main component hosts. Each is built in its own area of the code; until one is there, the
// main component hosts a stand-in that keeps what the show needs (the workspaces' JSON, the executer
// page) or an empty surface.

#include <juce_gui_basics/juce_gui_basics.h>

#if __has_include("CTabbedView.h") && __has_include("CWorkSpaceView.h")
 #include "CTabbedView.h"
 #include "CWorkSpaceView.h"
using WorkspaceTabs = CTabbedView;
 #define TAVLO_HAS_WORKSPACE_VIEWS 1
#else
 #include "CWorkspaceTabsStandIn.h"
using WorkspaceTabs = CWorkspaceTabsStandIn;
 #define TAVLO_HAS_WORKSPACE_VIEWS 0
#endif

#if __has_include("CExecuterCustomView.h") && __has_include("CMainExecuterView.h")
 #include "CExecuterCustomView.h"
 #include "CMainExecuterView.h"
using ExecuterStrip = CExecuterCustomView;
using MainExecuterView = CMainExecuterView;
#else
 #include "CExecuterStripStandIn.h"
using ExecuterStrip = CExecuterStripStandIn;
using MainExecuterView = juce::Component;
#endif

#if __has_include("CControlView.h") && __has_include("CParameterView.h") && __has_include("CCommandLineView.h")
 #include "CCommandLineView.h"
 #include "CControlView.h"
 #include "CParameterView.h"
 #define TAVLO_HAS_CONTROL_VIEWS 1
#else
 #define TAVLO_HAS_CONTROL_VIEWS 0
class CParameterView;
#endif

#if __has_include("CSettingsView.h")
 #include "CSettingsView.h"
using SettingsView = CSettingsView;
#else
using SettingsView = juce::Component;
#endif
