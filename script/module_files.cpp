#include "script/module_files.h"

#include "script/module.h"

ModuleFiles ChooseModuleFiles(const std::string& moduleFolder, bool (*exists)(const char*)) {
    ModuleFiles files;
    if (exists(SettingsFileName) || moduleFolder.empty()) {
        files.Settings = SettingsFileName;
        files.Log = LogFileName;
        files.Found = exists(SettingsFileName) ? ModuleFiles::Place::WorkingFolder
                                               : ModuleFiles::Place::Nowhere;
        return files;
    }
    files.Settings = moduleFolder + "Brasselin.ini";
    files.Log = moduleFolder + "Brasselin.log";
    files.Found = exists(files.Settings.c_str()) ? ModuleFiles::Place::ModuleFolder
                                                 : ModuleFiles::Place::Nowhere;
    return files;
}
