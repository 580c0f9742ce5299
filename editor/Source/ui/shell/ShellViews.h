#pragma once

// The views the main component hosts, each built in its own area of the code.

#include "CCommandLineView.h"
#include "CControlView.h"
#include "CExecuterCustomView.h"
#include "CMainExecuterView.h"
#include "CParameterView.h"
#include "CSettingsView.h"
#include "CTabbedView.h"
#include "CWorkSpaceView.h"

using WorkspaceTabs = CTabbedView;
using ExecuterStrip = CExecuterCustomView;
using MainExecuterView = CMainExecuterView;
using SettingsView = CSettingsView;
