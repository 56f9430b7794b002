#include "script/module_files.h"

#include "script/module.h"

ModuleFiles ChooseModuleFiles(const std::string& moduleFolder, bool (*exists)(const char*)) {
    ModuleFiles files;
    const bool inWorkingFolder = exists(SettingsFileName);
    if (inWorkingFolder || moduleFolder.empty()) {
        files.Settings = SettingsFileName;
        files.Log = LogFileName;
        files.Found = inWorkingFolder ? ModuleFiles::Place::WorkingFolder : ModuleFiles::Place::Nowhere;
        return files;
    }
    files.Settings = moduleFolder + "Brasselin.ini";
    files.Log = moduleFolder + "Brasselin.log";
    files.Found = exists(files.Settings.c_str()) ? ModuleFiles::Place::ModuleFolder
                                                 : ModuleFiles::Place::Nowhere;
    return files;
}
