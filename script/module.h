#pragma once
// Module-wide values that tie the parts together, and the start-up and shutdown.

#include "support/log_reference.h"

class AppRep;
class SETTINGS_FILE;
class ZT4_AUX_WIN;
struct lua_State;

extern LogReference TheLog;
extern SETTINGS_FILE* TheSettings;
extern ZT4_AUX_WIN* ThePanel;
extern int ModuleEnabled;  // 0 after EOapp: most script functions then do nothing

extern const char* const LogFileName;
extern const char* const SettingsFileName;

// Brings up log, settings and panel. A second call while the module runs keeps what runs;
// a call after the shutdown starts the module anew.
void StartUp();
// Takes everything down again (the script function EOapp).
void ShutDown();
// Registers the table Panels and leaves it on the stack.
void RegisterPanelsTable(lua_State* L);
