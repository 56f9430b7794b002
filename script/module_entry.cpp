// The module entry, the start-up and the shutdown.
#include "panel/aux_win.h"
#include "panel/window_platform.h"
#include "script/lua_api.h"
#include "script/module.h"
#include "support/app_rep.h"
#include "support/settings_file.h"
#include "support/system_platform.h"

#include <new>

#if defined(_WIN32)
#define TORMIKADE_EXPORT __declspec(dllexport)
#else
#define TORMIKADE_EXPORT __attribute__((visibility("default")))
#endif

LogReference TheLog;
SETTINGS_FILE* TheSettings = nullptr;
ZT4_AUX_WIN* ThePanel = nullptr;
int ModuleEnabled = 1;

const char* const LogFileName = ".\\Config\\Export\\Brasselin.log";
const char* const SettingsFileName = ".\\Config\\Export\\Brasselin.ini";

namespace {
bool Running() { return TheLog != nullptr || TheSettings != nullptr || ThePanel != nullptr; }
// A stop gave up on a window thread: that thread may still write to any log the module makes
// from now on (it logs through TheLog as it finds it), so none is freed any more, nor the
// settings. A log and a settings reader a mission, and only after a hang.
bool ThreadLeftBehind = false;
}  // namespace

void StartUp() {
    if (Running()) return;  // the script ran again in the same mission: keep what runs
    ModuleEnabled = 1;

    TheLog = new (std::nothrow) AppRep(LogFileName);
    if (TheLog) TheLog->SetOptions(TheLog->Options() | AppRep::kOptionClockTime);

    TheSettings = new (std::nothrow) SETTINGS_FILE(SettingsFileName);

    int rect[4] = {0, 0, 0, 0};
    const int found = TheSettings ? TheSettings->ReadFormatted("window", "WindowRect",
                                                               "%d %d %d %d", &rect[0], &rect[1],
                                                               &rect[2], &rect[3])
                                  : 0;
    if (found != 4) {
        if (TheLog) TheLog->Log(238, "Did not find Brasselin.ini");
        rect[0] = 100;
        rect[1] = 100;
        rect[2] = 800;
        rect[3] = 600;
    }
    // A panel on a monitor of its own may go without frame and caption, so that its client
    // area is the whole WindowRect and nothing is stretched.
    int borderless = 0;
    if (found == 4 && TheSettings &&
        TheSettings->ReadFormatted("window", "Borderless", "%d", &borderless) == 1 && borderless != 0 &&
        TheLog)
        TheLog->Log(238, "Borderless window");
    ThePanel = new (std::nothrow) ZT4_AUX_WIN(rect[0], rect[1], rect[2], rect[3], borderless != 0);
}

void ShutDown() {
    ModuleEnabled = 0;
    if (!Running()) return;  // already shut down: nothing to log, nothing to wait for
    if (TheLog) TheLog->Log(48, "EndOfApplication");
    if (TheLog) TheLog->Log(20, "Delete AUXclass");
    SleepMilliseconds(100);

    bool threadEnded = true;
    if (ThePanel) {
        threadEnded = ThePanel->Stop();
        // A window thread that did not end still uses the panel, the log and the settings:
        // they stay alive for the rest of the process rather than be pulled from under it.
        if (threadEnded) {
            delete ThePanel;
        } else {
            PinModuleInProcess();
            ThreadLeftBehind = true;
        }
        ThePanel = nullptr;
    }
    if (TheLog) TheLog->Log(20, "Delete AppRep");
    SleepMilliseconds(100);
    if (!ThreadLeftBehind) {
        delete TheLog;
        delete TheSettings;
    }
    TheSettings = nullptr;
    TheLog = nullptr;
}

extern "C" TORMIKADE_EXPORT int luaopen_Tormikade(lua_State* L) {
    StartUp();
    if (TheLog) TheLog->Log(48, "luaopen_Tormikade");
    RegisterPanelsTable(L);
    return 1;
}
