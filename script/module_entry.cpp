// The module entry, the start-up and the shutdown.
#include "panel/aux_win.h"
#include "panel/window_platform.h"
#include "script/lua_api.h"
#include "script/module.h"
#include "script/module_files.h"
#include "support/app_rep.h"
#include "support/settings_file.h"
#include "support/system_platform.h"

#include <new>
#include <string>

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

// This run's settings file and log (read on the script's thread only).
ModuleFiles Files;

// The first lines of the log: the module's version and the settings file read, or why none.
void LogWhatWasRead(const std::string& moduleFolder) {
    if (!TheLog) return;
    TheLog->Log(48, "Tormikade %s", TORMIKADE_VERSION_STRING);
    if (Files.Found == ModuleFiles::Place::Nowhere) {
        TheLog->Log(48, "No settings file: none at %s%s%s; the panel has its defaults, and a moved gauge is saved in %s",
                    SettingsFileName, moduleFolder.empty() ? "" : " nor at ",
                    moduleFolder.empty() ? "" : Files.Settings.c_str(), Files.Settings.c_str());
        return;
    }
    const std::string why = WhyNotReadable(Files.Settings.c_str());
    if (why.empty())
        TheLog->Log(48, "Settings read from %s", Files.Settings.c_str());
    else
        TheLog->Log(48, "Settings file %s cannot be read: %s; the panel has its defaults",
                    Files.Settings.c_str(), why.c_str());
}
}  // namespace

void StartUp() {
    if (Running()) return;  // the script ran again in the same mission: keep what runs
    ModuleEnabled = 1;

    const std::string moduleFolder = ModuleFolder();
    Files = ChooseModuleFiles(moduleFolder, FileExists);
    TheLog = new (std::nothrow) AppRep(Files.Log.c_str());
    if (TheLog) TheLog->SetOptions(TheLog->Options() | AppRep::kOptionClockTime);
    LogWhatWasRead(moduleFolder);

    TheSettings = new (std::nothrow) SETTINGS_FILE(Files.Settings.c_str());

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
    // What the export script tells the pilot: the module's version (to compare with its own),
    // the settings file and the log in use, and whether the log can be written.
    lua_pushstring(L, TORMIKADE_VERSION_STRING);
    lua_setfield(L, -2, "version");
    lua_pushstring(L, Files.Settings.c_str());
    lua_setfield(L, -2, "settingsFile");
    lua_pushstring(L, Files.Log.c_str());
    lua_setfield(L, -2, "logFile");
    lua_pushboolean(L, TheLog && TheLog->FileUsable());
    lua_setfield(L, -2, "logWritable");
    return 1;
}
